#pragma once

#include "core/conversion_options.h"
#include "core/frame_grid.h"
#include "core/sprite_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// What a command line asks the converter to do.
enum class Sprite_Command { Convert, Render, Help, Version, Usage_Error };

/// The converter's settings: the sprite's, and those of the run.
struct Sprite_Options {
    /// The pictures to convert, or with --render the sprite files to render.
    std::vector<std::string> files;
    /// The sprite's settings, read by the core's table as a recipe's are.
    Sprite_Settings sprite;
    /// Picture pixels per sprite pixel along each side of a rendering.
    int zoom = 1;
    /// Where to write the sprite (or the rendering); empty writes it beside its source.
    std::string output;
    /// Lines 5 and 13 name the files relative to the sprite file's folder.
    bool relative_paths = false;
    /// With --render, one PNG picture per frame instead of the frames side by side.
    bool output_each = false;
    /// The recipe to make, when given.
    std::string recipe;
    /// Convert again whenever a picture changes, until interrupted.
    bool watch = false;
};

struct Parsed_Command {
    Sprite_Command command = Sprite_Command::Usage_Error;
    Sprite_Options options;
    /// Why the command line was refused, for Usage_Error.
    std::string error;
    /// Neither a picture nor a recipe was named (the folder's tavimo.toml may then serve).
    bool nothing_named = false;
};

inline constexpr int Min_Zoom = 1;
inline constexpr int Max_Zoom = 32;

/// Reads the arguments that follow the program's name. Values come as "--width 48" or
/// "--width=48"; "--" ends the options.
Parsed_Command Parse_Sprite_Options(const std::vector<std::string>& arguments);

/// The usage message, several lines, ending in a line break: every option of the core's table
/// of sprite settings and of the run.
std::string Sprite_Usage_Text();

/// "tavimo-sprite" and the version, as --version prints it.
std::string Sprite_Version_Text();
