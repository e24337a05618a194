#pragma once

#include "pixel_image.h"

#include <memory>

/// The clean copy of the loaded picture, kept in memory; frames and previews are erased by
/// copying from it. It never touches the system clipboard.
class Picture_Cache {
public:
    void Clear() { picture_.reset(); }
    void Put(std::shared_ptr<const Pixel_Image> picture) { picture_ = std::move(picture); }
    /// The cached picture, or none.
    const std::shared_ptr<const Pixel_Image>& Get() const { return picture_; }

private:
    std::shared_ptr<const Pixel_Image> picture_;
};
