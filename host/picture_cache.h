#pragma once

#include "picture_decoder.h"
#include "pixel_image.h"

#include <algorithm>
#include <memory>
#include <string>

/// Exact areas of a picture that is shown reduced, decoded from its file at full size when
/// they are asked for; the last room decoded is kept, so that an area moved within it costs
/// no decode.
class Picture_Areas {
public:
    Picture_Areas(Picture_Decoder& decoder, std::string path, int width, int height)
        : decoder_(decoder), path_(std::move(path)), width_(width), height_(height) {}

    /// At least the pixels of `area` (in picture pixels) as a whole decode would give them,
    /// with what lies around it; the decoder's refusal when the file no longer reads.
    Result<std::shared_ptr<const Picture_Part>> Part_For(const Rect& area) {
        const Rect whole{0, 0, width_, height_};
        const Rect needed = area.Intersected(whole);
        if (kept_ && (needed.Empty() || kept_->placed.Intersected(needed) == needed))
            return kept_;
        // As much again on every side, from a few hundred pixels to a thousand, so that a drag
        // decodes again only now and then and the largest area's room stays well in memory.
        const int side_x = std::clamp(area.width, Least_Margin, Most_Margin);
        const int side_y = std::clamp(area.height, Least_Margin, Most_Margin);
        const Rect room = Rect{area.left - side_x, area.top - side_y, area.width + 2 * side_x,
                               area.height + 2 * side_y}
                              .Intersected(whole);
        Result<Picture_Part> part =
            decoder_.Load_Picture_Part(path_, [room](int, int) { return room; });
        if (!part)
            return part.status();
        kept_ = std::make_shared<const Picture_Part>(std::move(part).value());
        return kept_;
    }

private:
    static constexpr int Least_Margin = 256;
    static constexpr int Most_Margin = 1024;
    Picture_Decoder& decoder_;
    std::string path_;
    int width_;
    int height_;
    std::shared_ptr<const Picture_Part> kept_;
};

/// The clean copy of the loaded picture, kept in memory; frames and previews are erased by
/// copying from it. It never touches the system clipboard. A picture too large to hold is
/// kept as a reduced view, its exact areas read from the file as they are needed.
class Picture_Cache {
public:
    void Clear() {
        picture_.reset();
        areas_.reset();
        width_ = height_ = reduction_log2_ = 0;
    }
    /// The whole picture at its size.
    void Put(std::shared_ptr<const Pixel_Image> picture) {
        width_ = picture ? picture->width : 0;
        height_ = picture ? picture->height : 0;
        reduction_log2_ = 0;
        areas_.reset();
        picture_ = std::move(picture);
    }
    /// A view of a picture of `width` x `height` reduced by 2^reduction_log2 on each side,
    /// and where its exact areas come from.
    void Put_Reduced(std::shared_ptr<const Pixel_Image> view, int width, int height,
                     int reduction_log2, std::shared_ptr<Picture_Areas> areas) {
        picture_ = std::move(view);
        width_ = width;
        height_ = height;
        reduction_log2_ = reduction_log2;
        areas_ = std::move(areas);
    }
    /// The cached picture, or none; a reduced view's pixels when the picture is shown reduced.
    const std::shared_ptr<const Pixel_Image>& Get() const { return picture_; }
    /// The picture's own size, in picture pixels, also when it is held reduced.
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// 0 for a picture held whole; k when each held pixel stands for 2^k x 2^k of the picture.
    int Reduction_Log2() const { return reduction_log2_; }
    /// The exact areas of a picture held reduced; none for a picture held whole.
    const std::shared_ptr<Picture_Areas>& Areas() const { return areas_; }

private:
    std::shared_ptr<const Pixel_Image> picture_;
    int width_ = 0;
    int height_ = 0;
    int reduction_log2_ = 0;
    std::shared_ptr<Picture_Areas> areas_;
};
