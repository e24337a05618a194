/*
 * Keeps a picture in one contiguous vector, row after row, which pixel and row access both reach
 * through the same unchecked index.
 */
#pragma once

#include "colour.h"

#include <cstddef>
#include <vector>

/// A plain 32-bit picture, rows top to bottom, pixels 0xffrrggbb (see colour.h).
struct Pixel_Image {
    int width = 0;
    int height = 0;
    // Holds width * height entries; changing either size alone breaks the indexing.
    std::vector<Colour> pixels;

    Pixel_Image() = default;
    Pixel_Image(int w, int h, Colour fill = 0)
        : width(w), height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    Colour At(int x, int y) const { return pixels[Index(x, y)]; }
    Colour& At(int x, int y) { return pixels[Index(x, y)]; }
    const Colour* Row(int y) const { return pixels.data() + Index(0, y); }
    Colour* Row(int y) { return pixels.data() + Index(0, y); }

    friend bool operator==(const Pixel_Image&, const Pixel_Image&) = default;

private:
    std::size_t Index(int x, int y) const {
        // Widened before multiplying, so large pictures don't overflow int; at width 100, x 5, y 2
        // gives 205.
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
};
