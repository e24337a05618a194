#include "sprite_converter.h"

#include "sprite_options.h"

#include "core/editor_state.h"
#include "core/sprite_file.h"
#include "host/scene.h"
#include "host/window_surface.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <system_error>

std::string Absolute_Path(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed)
        return path;
    return absolute.lexically_normal().string();
}

int Run_Sprite_Converter(const std::vector<std::string>& arguments, Picture_Decoder& decoder,
                         Text_File_Output& output, const Clock& clock, std::ostream& out,
                         std::ostream& err) {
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
        break;
    }
    const Sprite_Options& options = parsed.options;

    const std::string picture_path = Absolute_Path(options.picture);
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
    Result<Picture_Part> decoded = decoder.Load_Picture_Part(picture_path, area_for);
    if (!decoded) {
        err << "tavimo-sprite: " << decoded.message() << '\n';
        return Exit_Failed;
    }
    Picture_Part part = std::move(decoded).value();
    const Rect area = area_for(part.picture_width, part.picture_height);

    // The picture's part at its place with the background around it. The preview reads
    // this clean scene, so the surface itself needs no pixels.
    Scene scene;
    scene.picture_area = part.placed;
    scene.picture = std::make_shared<const Pixel_Image>(std::move(part.pixels));
    Window_Surface surface;
    surface.Set_Scene(std::move(scene));

    Editor_State state;
    Apply_Start_Up_Values(state);
    state.Sprite_Width = options.width;
    state.Sprite_Height = options.height;
    state.Sprite_Scale = options.scale;
    state.Sprite_Left = area.left;
    state.Sprite_Top = area.top;
    state.Picture_Loaded = 1;
    state.Image_Path = picture_path;
    state.Sprite_Path =
        options.output.empty() ? Derive_Sprite_Path(picture_path) : Absolute_Path(options.output);

    const Status written = Write_Sprite_File(state, surface, clock, output);
    if (!written) {
        err << "tavimo-sprite: " << written.message() << '\n';
        return Exit_Failed;
    }
    out << "Wrote " << state.Sprite_Path << '\n';
    return Exit_Written;
}
