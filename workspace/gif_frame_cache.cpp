#include "gif_frame_cache.h"

#include "core/sprite_file.h"

#include <algorithm>
#include <memory>
#include <utility>

void Gif_Frame_Cache::Forget() {
    path_.clear();
    width_ = 0;
    height_ = 0;
    count_ = 1;
    refusal_ = Status::Ok();
    decoded_ = false;
    area_ = {};
    frames_.clear();
    failure_ = Status::Ok();
}

void Gif_Frame_Cache::Take_Animation(const std::string& path, int width, int height) {
    Forget();
    path_ = path;
    width_ = width;
    height_ = height;
    // No area: the decoder counts the frames and decodes none of them.
    const Result<std::vector<Picture_Part>> counted =
        decoder_.Load_Picture_Frames(path, [](int, int) { return Rect{}; }, Max_Frames);
    if (counted)
        count_ = std::max(1, static_cast<int>(counted.value().size()));
    else
        refusal_ = counted.status();
}

Result<std::vector<Picture_Part>> Gif_Frame_Cache::Decode(const Rect& wanted) {
    return decoder_.Load_Picture_Frames(
        path_,
        [wanted](int width, int height) {
            return wanted.Empty() ? Rect{0, 0, width, height} : wanted;
        },
        Max_Frames);
}

const std::vector<Picture>* Gif_Frame_Cache::Frames_For_Area(const Rect& area, Status& why) {
    if (!refusal_.ok()) {
        why = refusal_;
        return nullptr;
    }
    const bool kept = decoded_ && (area_.Empty() || area_.United(area) == area_);
    if (!kept) {
        const long long whole_bytes = 4LL * width_ * height_ * count_;
        // Past that, the area and as much again on every side, so that a drag of the area
        // while a later frame is shown need not decode the GIF at every step; the pixels in
        // the area are the same either way, as the converter decodes its area alone.
        const Rect around{area.left - area.width, area.top - area.height, 3 * area.width,
                          3 * area.height};
        area_ = whole_bytes <= Most_Whole_Frames_Bytes ? Rect{} : around;
        Result<std::vector<Picture_Part>> decoded = Decode(area_);
        // Refused for the room around it, the area alone may still fit the memory limit; its
        // refusal is the one the converter gives.
        if (!decoded) {
            area_ = area;
            decoded = Decode(area);
        }
        decoded_ = true;
        frames_.clear();
        failure_ = decoded ? Status::Ok() : decoded.status();
        if (decoded)
            for (Picture_Part& part : decoded.value())
                frames_.push_back(
                    Picture::Of_Part(std::make_shared<const Picture_Part>(std::move(part))));
    }
    if (!failure_.ok()) {
        why = failure_;
        return nullptr;
    }
    return &frames_;
}
