#pragma once

#include "picture_decoder.h"
#include "picture_file.h"

#include <string>
#include <vector>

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

/// Every frame of a GIF as a player shows them, each the request's area of the logical screen:
/// the images drawn one over another, a frame ending after an image with a graphic control
/// block (whatever its delay, which players show as a short wait when it is 0) and before an
/// image that covers the whole screen, so that frame 0 is Decode_Gif's picture. Between frames
/// the last image is disposed of as its control block says: 2 gives its rectangle the
/// background (marked transparent, when marks are asked for, if the image has a transparent
/// index), 3 what lay there before it was drawn; 0, 1 and the others keep it. Damage after the
/// first image ends the frames where it is, the frame under way shown as far as it was drawn.
/// Refuses more than `most_frames` frames and frames that would pass the memory limit.
Result<std::vector<Picture_Part>> Decode_Gif_Frames(const std::string& path,
                                                    const Picture_File& file,
                                                    const Decode_Request& request, int most_frames);
