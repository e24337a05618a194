#pragma once

#include "host/clock.h"
#include "host/picture_decoder.h"
#include "host/text_file_output.h"

#include <iosfwd>
#include <string>
#include <vector>

/// Exit codes of the converter.
inline constexpr int Exit_Written = 0;
inline constexpr int Exit_Failed = 1;
inline constexpr int Exit_Usage = 2;

/// Runs the converter on the arguments that follow the program's name: decodes the picture,
/// places it at (0, 0) on the window's background, previews the sprite area and writes the
/// sprite file. Help and version go to `out`, every message about a failure to `err`.
/// Returns the exit code; nothing is written unless the code is Exit_Written.
int Run_Sprite_Converter(const std::vector<std::string>& arguments, Picture_Decoder& decoder,
                         Text_File_Output& output, const Clock& clock, std::ostream& out,
                         std::ostream& err);

/// The absolute form of a path, without "." and ".." steps; paths in the sprite file and in
/// messages use it so that they say which file was meant wherever the converter ran.
std::string Absolute_Path(const std::string& path);
