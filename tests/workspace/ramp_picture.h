#pragma once

// A small picture for the tests of the dither comparison, in the workspace and in the window.

#include "core/picture.h"

#include <cstdint>
#include <memory>
#include <utility>

/// A ramp of colours with a few transparent patches.
inline Picture Ramp_Picture(int width, int height) {
    auto image = std::make_shared<Pixel_Image>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto grey = static_cast<std::uint8_t>((x * 255 / width + y * 3) & 255);
            image->At(x, y) = Make_Colour(grey, static_cast<std::uint8_t>((grey * 3) & 255),
                                          static_cast<std::uint8_t>(255 - grey));
            // Marked transparent, as the window's decoder marks them: a clear top byte.
            if ((x / 5 + y / 4) % 7 == 0)
                image->At(x, y) &= 0x00FFFFFFu;
        }
    return Picture::Whole(std::move(image));
}
