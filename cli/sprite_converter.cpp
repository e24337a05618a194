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
#include <utility>

#include <sys/stat.h>

namespace {

// Far more than any sprite file Tavimo writes (about 25 KB at 128 x 96).
constexpr std::uintmax_t Largest_Sprite_File = 1 << 20;

// What this run has read and written so far, so that no output replaces a file it was given:
// a later picture (ship.bmp ship.Sprite, where ship.Sprite is a picture) or an earlier one, and
// two pictures of one name up to the dot (ship.bmp and ship.gif) do not leave only the last
// one's sprite.
struct Run_Files {
    /// The files given, as absolute paths and as the files they are on disk.
    std::set<std::string> input_paths;
    std::set<std::pair<dev_t, ino_t>> input_files;
    /// The files written, each recorded once it was.
    std::set<std::string> written;
};

Run_Files Files_Of_Run(const std::vector<std::string>& files) {
    Run_Files run;
    for (const std::string& file : files) {
        const std::string path = Absolute_Path(file);
        run.input_paths.insert(path);
        struct stat info {};
        if (stat(path.c_str(), &info) == 0)
            run.input_files.insert({info.st_dev, info.st_ino});
    }
    return run;
}

// False, with the reason on `err`, when `path` may not be written for `source`: it is a file
// this run was given (other than `source` itself, which the write refuses with its own words)
// or one this run has written already.
bool May_Write(const std::string& path, const std::string& source, const Run_Files& run,
               std::ostream& err) {
    if (Stream_Descriptor_Of(path) >= 0)
        return true;
    bool given = path != source && run.input_paths.count(path) > 0;
    struct stat info {};
    struct stat source_info {};
    if (!given && stat(path.c_str(), &info) == 0 &&
        run.input_files.count({info.st_dev, info.st_ino}) > 0)
        given = stat(source.c_str(), &source_info) != 0 || source_info.st_dev != info.st_dev ||
                source_info.st_ino != info.st_ino;
    if (given) {
        err << "tavimo-sprite: Cannot write \"" << path << "\" for \"" << source
            << "\": it is one of the files given in this run, which would be lost.\n";
        return false;
    }
    if (run.written.count(path) > 0) {
        err << "tavimo-sprite: Cannot write \"" << path << "\" for \"" << source
            << "\": this run has written it already for another file.\n";
        return false;
    }
    return true;
}

// Hands every write to one target, whatever path it is asked for: the sprite file names
// itself (line 13) as it would lie beside its picture while its bytes go to standard output.
class Redirected_Output final : public Text_File_Output {
public:
    Redirected_Output(Text_File_Output& to, std::string target)
        : to_(to), target_(std::move(target)) {}
    Status Write_Text_File(const std::string&, std::string_view content) override {
        return to_.Write_Text_File(target_, content);
    }
    bool Same_File(const std::string&, const std::string& b) const override {
        return to_.Same_File(target_, b);
    }

private:
    Text_File_Output& to_;
    std::string target_;
};

// Decodes one picture, converts its area and writes the sprite file; false when it failed,
// with the reason on `err`.
bool Convert_Picture(const std::string& picture_name, const Sprite_Options& options,
                     const Converter_Host& host, Run_Files& run, std::ostream& out,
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
    // "-" is standard output; the file then names itself as it would lie beside the picture.
    const bool to_standard_output = options.output == "-";
    const std::string sprite_path = options.output.empty() || to_standard_output
                                        ? Derive_Sprite_Path(picture_path)
                                        : Absolute_Path(options.output);
    if (!levels) {
        err << "tavimo-sprite: Cannot convert \"" << picture_path << "\": " << levels.message()
            << ".\n";
        return false;
    }
    if (!to_standard_output && !May_Write(sprite_path, picture_path, run, err))
        return false;
    Redirected_Output standard_output(host.output, "-");
    Text_File_Output& output = to_standard_output ? standard_output : host.output;
    const Status written = Write_Sprite_File(levels.value(), picture_path, sprite_path, host.clock,
                                             output, options.conversion.Label);
    if (!written) {
        err << "tavimo-sprite: " << written.message() << '\n';
        return false;
    }
    // Standard output carries the file itself and nothing else.
    if (to_standard_output || Stream_Descriptor_Of(sprite_path) == 1)
        return true;
    run.written.insert(sprite_path);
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
                        const Converter_Host& host, Run_Files& run, std::ostream& out,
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
    const std::string picture_path = options.output.empty()  ? sprite_path + ".png"
                                     : options.output == "-" ? options.output
                                                             : Absolute_Path(options.output);
    if (host.pictures.Same_File(picture_path, sprite_path)) {
        err << "tavimo-sprite: Cannot write the picture \"" << picture_path
            << "\": it is the sprite file itself, which would be lost.\n";
        return false;
    }
    if (!May_Write(picture_path, sprite_path, run, err))
        return false;
    const Status written =
        host.pictures.Write_Png(picture_path, Render_Sprite(file.value(), options.zoom));
    if (!written) {
        err << "tavimo-sprite: " << written.message() << '\n';
        return false;
    }
    if (Stream_Descriptor_Of(picture_path) == 1)
        return true;
    run.written.insert(picture_path);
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
    Run_Files run = Files_Of_Run(options.files);
    for (const std::string& file : options.files) {
        const bool written = render ? Render_Sprite_File(file, options, host, run, out, err)
                                    : Convert_Picture(file, options, host, run, out, err);
        all_written = all_written && written;
    }
    return all_written ? Exit_Written : Exit_Failed;
}
