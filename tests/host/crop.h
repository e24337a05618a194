#pragma once

#include "host/pixel_image.h"
#include "host/rect.h"

/// The pixels of `part`, which lies within `whole`, as a picture of their own.
inline Pixel_Image Crop(const Pixel_Image& whole, Rect part) {
    Pixel_Image cut(part.width, part.height);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            cut.At(x, y) = whole.At(part.left + x, part.top + y);
    return cut;
}
