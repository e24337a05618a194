#pragma once

#include "picture_decoder.h"
#include "picture_file.h"

#include <string>

// One reader per kind of picture, each over the file's bytes: the part of the picture the
// request needs (all of it when it names no area), every pixel written, transparency over the
// window's background. A file a reader cannot show is refused with `Cannot open "PATH":
// reason.` in plain words: "its data ends early" when the file stops short, "damaged"
// otherwise.

Result<Picture_Part> Decode_Png(const std::string& path, const Picture_File& file,
                                const Decode_Request& request);
Result<Picture_Part> Decode_Jpeg(const std::string& path, const Picture_File& file,
                                 const Decode_Request& request);
Result<Picture_Part> Decode_Gif(const std::string& path, const Picture_File& file,
                                const Decode_Request& request);
Result<Picture_Part> Decode_Bmp(const std::string& path, const Picture_File& file,
                                const Decode_Request& request);
