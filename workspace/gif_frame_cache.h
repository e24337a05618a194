#pragma once

#include "core/picture.h"
#include "host/picture_decoder.h"
#include "host/rect.h"
#include "host/result.h"

#include <string>
#include <vector>

/// An animated GIF's own frames, as --gif-frames takes them, decoded for the areas asked for
/// and kept while the area stays within what was decoded.
class Gif_Frame_Cache {
public:
    /// Frames of the whole picture are kept only while they take no more than this; a larger
    /// animation is decoded for the room around the area, again when the area leaves it.
    static constexpr long long Most_Whole_Frames_Bytes = 64LL << 20;

    explicit Gif_Frame_Cache(Picture_Decoder& decoder) : decoder_(decoder) {}

    /// Forgets every frame and takes the picture at `path`, `width` by `height`, counting its
    /// frames by a decode of no area. Not animated: `Forget` alone.
    void Take_Animation(const std::string& path, int width, int height);
    /// No animation: one frame, nothing refused, nothing decoded.
    void Forget();

    /// How many frames the picture holds (1 for any picture that is not animated).
    int Count() const { return count_; }
    /// Why the picture's frames cannot be taken at all; Ok when they can.
    const Status& Refusal() const { return refusal_; }

    /// Every frame holding at least `area`, decoded when the area leaves what is kept; null
    /// with `why` set when the decoder refuses them.
    const std::vector<Picture>* Frames_For_Area(const Rect& area, Status& why);

private:
    Result<std::vector<Picture_Part>> Decode(const Rect& wanted);

    Picture_Decoder& decoder_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int count_ = 1;
    Status refusal_ = Status::Ok();
    bool decoded_ = false;
    /// What the frames hold, in picture pixels; empty: the whole picture.
    Rect area_;
    std::vector<Picture> frames_;
    Status failure_ = Status::Ok();
};
