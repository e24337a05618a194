#pragma once

#include "convert_area.h"
#include "host/clock.h"
#include "host/colour.h"
#include "host/result.h"
#include "host/text_file_output.h"

#include <array>
#include <string>
#include <string_view>

/// The sprite file's path for a picture: the folder is kept whole, and the file name up to its
/// first dot (a hidden name's leading dot aside) gets ".Sprite": /art/ship.bmp gives
/// /art/ship.Sprite, /my.art/ship.v2.bmp gives /my.art/ship.Sprite, /art/ship gives
/// /art/ship.Sprite.
std::string Derive_Sprite_Path(const std::string& image_path);

/// The complete sprite file for these levels, every line ending in CR LF; the header's X and
/// Y are the levels' width and height.
std::string Sprite_File_Text(const Sprite_Levels& levels, const std::string& picture_path,
                             const std::string& sprite_path, const Date_Time& when,
                             std::string_view label = Default_Sprite_Label);

/// Refuses, naming the sprite file, a sprite path that is the picture itself.
Status Check_Sprite_Target(const std::string& picture_path, const std::string& sprite_path,
                           const Text_File_Output& output);

/// Writes the sprite file for these levels to `sprite_path`. Refuses, naming the file, levels
/// no steppers could make (a width that is no multiple of 8, no rows, a level above 3), a bad
/// label, and a sprite path that is the picture itself. On failure an earlier file of that
/// name is left as it was.
Status Write_Sprite_File(const Sprite_Levels& levels, const std::string& picture_path,
                         const std::string& sprite_path, const Clock& clock,
                         Text_File_Output& output, std::string_view label = Default_Sprite_Label);

/// How the lines of a sprite file end.
enum class Line_Ends { CR_LF, LF, Mixed };

/// A sprite file read back.
struct Sprite_File {
    /// Line 1 without its quote and blank: "Tavimo v1.0".
    std::string title;
    /// Line 3's date and time as written: "01-31-2007 at 14:05:09".
    std::string created;
    /// The picture's path from line 5.
    std::string picture_path;
    /// Line 13's label and the sprite file's own path from its comment.
    std::string label;
    std::string sprite_path;
    /// The colour of each level as lines 8 to 11 give it.
    std::array<Colour, 4> colours{};
    Sprite_Levels levels;
    Line_Ends line_ends = Line_Ends::CR_LF;
};

/// Reads a sprite file's text, checking every line; lines may end in CR LF or LF. A failure
/// says "line N: " and what is wrong there.
Result<Sprite_File> Read_Sprite_File_Text(std::string_view text);
