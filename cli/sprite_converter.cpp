#include "sprite_converter.h"

#include "sprite_options.h"

#include "core/convert_area.h"
#include "core/sprite_file.h"
#include "host/scene.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>

namespace {

// Far more than any sprite file Tavimo writes (about 25 KB at 128 x 96).
constexpr std::uintmax_t Largest_Sprite_File = 1 << 20;

// Decodes one picture, converts its area and writes the sprite file; false when it failed,
// with the reason on `err`.
// The files this run has written so far: two pictures of one name up to the dot (ship.bmp and
// ship.gif) would otherwise leave only the last one's sprite.
using Written_Files = std::set<std::string>;

bool Already_Written(const std::string& path, const std::string& source, Written_Files& written,
                     std::ostream& err) {
    if (written.insert(path).second)
        return false;
    err << "tavimo-sprite: Cannot write \"" << path << "\" for \"" << source
        << "\": this run has written it already for another file.\n";
    return true;
}

bool Convert_Picture(const std::string& picture_name, const Sprite_Options& options,
                     const Converter_Host& host, Written_Files& written_files, std::ostream& out,
                     std::ostream& err) {
    const std::string picture_path = Absolute_Path(picture_name);
    const int area_width = options.width * options.scale;
    const int area_height = options.height * options.scale;
    // Centred means (picture - area) / 2, truncated, on each side.
    const auto area_for = [&](int picture_width, int picture_height) {
        return Rect{options.left.value_or((picture_width - area_width) / 2),
                    options.top.value_or((picture_height - area_height) / 2), area_width,
                    area_height};
    };
    // Only the part of the picture under the area is decoded where the kind allows; the rest
    // is background in the scene either way, so the sprite is the same.
    Result<Picture_Part> decoded = host.decoder.Load_Picture_Part(picture_path, area_for);
    if (!decoded) {
        err << "tavimo-sprite: " << decoded.message() << '\n';
        return false;
    }
    Picture_Part part = std::move(decoded).value();
    const Rect area = area_for(part.picture_width, part.picture_height);

    // The picture's part at its place, in picture pixels, with the background around it.
    Scene scene;
    scene.picture_area = part.placed;
    scene.picture = std::make_shared<const Pixel_Image>(std::move(part.pixels));
    const Result<Sprite_Levels> levels =
        Convert_Area(scene, area.left, area.top,
                     {options.width, options.height, options.scale, options.conversion});
    const std::string sprite_path =
        options.output.empty() ? Derive_Sprite_Path(picture_path) : Absolute_Path(options.output);
    if (!levels) {
        err << "tavimo-sprite: Cannot convert \"" << picture_path << "\": " << levels.message()
            << ".\n";
        return false;
    }
    if (Already_Written(sprite_path, picture_path, written_files, err))
        return false;
    const Status written = Write_Sprite_File(levels.value(), picture_path, sprite_path, host.clock,
                                             host.output, options.conversion.Label);
    if (!written) {
        err << "tavimo-sprite: " << written.message() << '\n';
        return false;
    }
    out << "Wrote " << sprite_path << '\n';
    return true;
}

Result<std::string> Read_Sprite_Bytes(const std::string& path) {
    const auto refuse = [&](const std::string& reason) {
        return Status::Failed("Cannot read the sprite file \"" + path + "\": " + reason);
    };
    std::error_code failed;
    const std::filesystem::file_status status = std::filesystem::status(path, failed);
    if (!std::filesystem::exists(status))
        return refuse("the file does not exist.");
    if (std::filesystem::is_directory(status))
        return refuse("it is a folder.");
    // A pipe or device would block the read or never end.
    if (!std::filesystem::is_regular_file(status))
        return refuse("it is not a regular file.");
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    if (failed)
        return refuse(failed.message() + ".");
    if (size > Largest_Sprite_File)
        return refuse("at " + std::to_string(size) + " bytes it is too large to be a sprite file.");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return refuse("it cannot be opened.");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return refuse("it cannot be read.");
    return text;
}

// Reads one sprite file and writes its rendering; false when it failed, with the reason on
// `err`.
bool Render_Sprite_File(const std::string& sprite_name, const Sprite_Options& options,
                        const Converter_Host& host, Written_Files& written_files, std::ostream& out,
                        std::ostream& err) {
    const std::string sprite_path = Absolute_Path(sprite_name);
    const Result<std::string> text = Read_Sprite_Bytes(sprite_path);
    if (!text) {
        err << "tavimo-sprite: " << text.message() << '\n';
        return false;
    }
    const Result<Sprite_File> file = Read_Sprite_File_Text(text.value());
    if (!file) {
        err << "tavimo-sprite: Cannot read the sprite file \"" << sprite_path
            << "\": " << file.message() << ".\n";
        return false;
    }
    const std::string picture_path =
        options.output.empty() ? sprite_path + ".png" : Absolute_Path(options.output);
    if (host.pictures.Same_File(picture_path, sprite_path)) {
        err << "tavimo-sprite: Cannot write the picture \"" << picture_path
            << "\": it is the sprite file itself, which would be lost.\n";
        return false;
    }
    if (Already_Written(picture_path, sprite_path, written_files, err))
        return false;
    const Status written =
        host.pictures.Write_Png(picture_path, Render_Sprite(file.value(), options.zoom));
    if (!written) {
        err << "tavimo-sprite: " << written.message() << '\n';
        return false;
    }
    out << "Wrote " << picture_path << '\n';
    return true;
}

} // namespace

std::string Absolute_Path(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed)
        return path;
    return absolute.lexically_normal().string();
}

Pixel_Image Render_Sprite(const Sprite_File& file, int zoom) {
    const Sprite_Levels& levels = file.levels;
    Pixel_Image picture(levels.width * zoom, levels.height * zoom);
    for (int y = 0; y < picture.height; ++y) {
        Colour* row = picture.Row(y);
        for (int x = 0; x < picture.width; ++x)
            row[x] = file.colours[static_cast<std::size_t>(levels.At(x / zoom, y / zoom))];
    }
    return picture;
}

int Run_Sprite_Converter(const std::vector<std::string>& arguments, const Converter_Host& host,
                         std::ostream& out, std::ostream& err) {
    const Parsed_Command parsed = Parse_Sprite_Options(arguments);
    switch (parsed.command) {
    case Sprite_Command::Help:
        out << Sprite_Usage_Text();
        return Exit_Written;
    case Sprite_Command::Version:
        out << Sprite_Version_Text() << '\n';
        return Exit_Written;
    case Sprite_Command::Usage_Error:
        err << "tavimo-sprite: " << parsed.error << "\n\n" << Sprite_Usage_Text();
        return Exit_Usage;
    case Sprite_Command::Convert:
    case Sprite_Command::Render:
        break;
    }
    const Sprite_Options& options = parsed.options;
    const bool render = parsed.command == Sprite_Command::Render;
    // Transparency survives decoding only when a conversion asks for it.
    host.decoder.Mark_Transparent_Pixels(options.conversion.Transparent_Level.has_value());
    bool all_written = true;
    Written_Files written_files;
    for (const std::string& file : options.files) {
        const bool written = render
                                 ? Render_Sprite_File(file, options, host, written_files, out, err)
                                 : Convert_Picture(file, options, host, written_files, out, err);
        all_written = all_written && written;
    }
    return all_written ? Exit_Written : Exit_Failed;
}
