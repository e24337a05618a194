#pragma once

#include "conversion_options.h"
#include "host/result.h"
#include "host/scene.h"

#include <cstdint>
#include <vector>

/// The four-level sprite a conversion produced: one level 0..3 per sprite pixel, row-major.
struct Sprite_Levels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;

    int At(int x, int y) const { return levels[static_cast<std::size_t>(y * width + x)]; }
};

/// The sprite's size and how it is taken from the picture.
struct Conversion_Settings {
    int width = 48;
    int height = 48;
    int scale = 1;
    Conversion_Options options;
};

/// Converts the area whose top-left corner is (left, top): width x scale by height x scale
/// pixels of `picture`, a scene in picture pixels (its picture_area says where its pixels lie in
/// the picture; beyond them the background is converted). Each pixel's grey is (r + g + b) / 3,
/// each scale x scale block's truncated mean becomes a level by the options. Refuses sizes and
/// options that Check_Sprite_Settings refuses.
Result<Sprite_Levels> Convert_Area(const Scene& picture, int left, int top,
                                   const Conversion_Settings& settings);
