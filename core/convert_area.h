#pragma once

#include "conversion_options.h"
#include "host/colour.h"
#include "host/result.h"
#include "picture.h"

#include <array>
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
    /// The most threads a large area is shared out over, the calling one among them; 0 for as
    /// many as the processors this process may use. The levels are the same either way.
    int threads = 0;
};

/// Converts the area whose top-left corner is (left, top), in picture pixels: width x scale by
/// height x scale pixels of `picture`, where any pixel the picture does not hold (beyond its
/// edges, or outside the part a decoder read) is converted as the colour `beyond`. Each pixel's
/// grey is (r + g + b) / 3, each scale x scale block's truncated mean becomes a level by the
/// options (which may weigh the channels as luma or average in linear light instead). Large areas
/// are shared out over a few threads; the levels are the same. Refuses sizes and options that
/// Check_Sprite_Settings refuses.
Result<Sprite_Levels> Convert_Area(const Picture& picture, int left, int top,
                                   const Conversion_Settings& settings, Colour beyond);

/// A conversion with what led to each level: the block means as the cuts meet them (after
/// auto-levels and invert) and which blocks were transparent.
struct Area_Conversion {
    Sprite_Levels levels;
    /// One mean 0..255 per sprite pixel, row-major; meaningless where `clear` is set.
    std::vector<int> means;
    /// 1 for a block that took the transparent level.
    std::vector<std::uint8_t> clear;
};

/// Convert_Area, keeping the block means; its levels are Convert_Area's exactly.
Result<Area_Conversion> Convert_Area_With_Means(const Picture& picture, int left, int top,
                                                const Conversion_Settings& settings, Colour beyond);

/// How far from a cut a block mean may lie and still be near it.
inline constexpr int Near_Cut_Distance = 4;

/// Marks (1) each opaque block whose mean lies within Near_Cut_Distance of one of the cuts,
/// where a small change in the picture could give it another level; returns how many.
int Mark_Near_Cuts(const Area_Conversion& conversion, const std::array<int, 3>& cuts,
                   std::vector<std::uint8_t>& marks);
