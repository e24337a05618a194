#pragma once

#include "convert_area.h"
#include "host/clock.h"
#include "host/colour.h"
#include "host/result.h"
#include "host/text_file_output.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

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

/// The most frames one sprite file holds.
inline constexpr int Max_Frames = 256;

/// The label of frame `frame` (from 0) of `frames`: the label itself for a single frame,
/// otherwise the label shortened so that "_" and the frame's number keep within the label's 17
/// characters, the same shortening for every frame of the file: Ship_0, Ship_1 ...
std::string Frame_Label(std::string_view label, int frame, int frames);

/// The sprite file for several frames of one size: the header once, line 7 ending in
/// " Frames= N" when there is more than one, then one labelled data block per frame
/// (Frame_Label). Lines 5 and 13 hold `picture_text` and `sprite_text` as given. With one frame
/// it is Sprite_File_Text's file.
std::string Sprite_Frames_Text(const std::vector<Sprite_Levels>& frames,
                               const std::string& picture_text, const std::string& sprite_text,
                               const Date_Time& when, std::string_view label);

/// Refuses, naming the sprite file, frames no steppers could make (a width that is no multiple
/// of 8, no rows, a level above 3, frames of different sizes, none or too many) and a label
/// that is not valid.
Status Check_Sprite_Frames(const std::vector<Sprite_Levels>& frames, const std::string& sprite_path,
                           std::string_view label);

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
    /// Every frame in the order of the file, the first being `levels`, with its label.
    std::vector<Sprite_Levels> frames;
    std::vector<std::string> labels;
    Line_Ends line_ends = Line_Ends::CR_LF;
};

/// Reads a sprite file's text, checking every line, of one frame or of the frames line 7
/// names; lines may end in CR LF or LF. A failure
/// says "line N: " and what is wrong there.
Result<Sprite_File> Read_Sprite_File_Text(std::string_view text);
