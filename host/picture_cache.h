#pragma once

#include "picture_areas.h"
#include "picture_decoder.h"
#include "pixel_image.h"

#include <memory>
#include <string>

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
    /// Where the exact areas of the pictures held reduced from now on are read ahead; null:
    /// on the thread that asks for them.
    void Set_Area_Runner(Decode_Runner* runner) { area_runner_ = runner; }
    Decode_Runner* Area_Runner() const { return area_runner_; }

private:
    std::shared_ptr<const Pixel_Image> picture_;
    int width_ = 0;
    int height_ = 0;
    int reduction_log2_ = 0;
    std::shared_ptr<Picture_Areas> areas_;
    Decode_Runner* area_runner_ = nullptr;
};
