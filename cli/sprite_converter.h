#pragma once

#include "core/sprite_file.h"
#include "host/clock.h"
#include "host/file_watcher.h"
#include "host/picture_decoder.h"
#include "host/picture_output.h"
#include "host/text_file_output.h"

#include <chrono>
#include <iosfwd>
#include <string>
#include <vector>

/// Exit codes of the converter.
inline constexpr int Exit_Written = 0;
inline constexpr int Exit_Failed = 1;
inline constexpr int Exit_Usage = 2;

/// The services a converter run uses.
struct Converter_Host {
    Picture_Decoder& decoder;
    Text_File_Output& output;
    Picture_Output& pictures;
    const Clock& clock;
};

/// Runs the converter on the arguments that follow the program's name. For each picture:
/// decodes it, converts its sprite area and writes the sprite file, with one "Wrote" line
/// each; with --render, reads each sprite file and writes it as a PNG picture. Help and version
/// go to `out`, every message about a failure to `err`. A file that fails is named and the
/// others are still done; no output replaces a file named in the run. With "--output -" the
/// file goes to the host's output as "-" (standard output) and no "Wrote" line is printed.
/// Returns Exit_Written when all were written, Exit_Failed when any failed, Exit_Usage
/// (nothing written) for a bad command line.
/// With a recipe (--recipe, or tavimo.toml in the current folder when nothing is named) makes
/// every sprite it lists in order, each picture decoded once; a malformed recipe gives
/// Exit_Usage with its line and key, nothing made. With --watch, follows the pictures through
/// `watcher` after the first round and makes the sprites of each changed picture again, until
/// the program is ended or `watch_timeout` passes without a change (tests only; negative waits
/// for ever).
int Run_Sprite_Converter(const std::vector<std::string>& arguments, const Converter_Host& host,
                         std::ostream& out, std::ostream& err, File_Watcher* watcher = nullptr,
                         std::chrono::milliseconds watch_timeout = std::chrono::milliseconds(-1));

/// The recipe made when no picture is named.
inline constexpr std::string_view Default_Recipe = "tavimo.toml";

/// The absolute form of a path, without "." and ".." steps; paths in the sprite file and in
/// messages use it so that they say which file was meant wherever the converter ran.
std::string Absolute_Path(const std::string& path);

/// The picture a sprite file shows: each sprite pixel `zoom` x `zoom` pixels of the colour
/// the file gives its level.
Pixel_Image Render_Sprite(const Sprite_File& file, int zoom);
