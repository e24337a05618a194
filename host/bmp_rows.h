#pragma once

#include "pixel_image.h"
#include "rect.h"

#include <cstdint>
#include <istream>
#include <optional>

/// Where the pixels of an uncompressed full-colour BMP lie in its file.
struct Bmp_Layout {
    int width = 0;
    int height = 0;
    int bits = 0;
    bool top_down = false;
    std::uint64_t data_offset = 0;
    std::uint64_t stride = 0;
};

/// The layout of a BMP whose rows can be read one by one: uncompressed, 24 bits (or 32 bits
/// under the plain 40-byte header, where the fourth byte means nothing) and every row present
/// in the file. Anything else (palettes, run lengths, bit fields, alpha, a short file) gives
/// nothing, and the picture is decoded whole instead.
std::optional<Bmp_Layout> Plain_Bmp_Layout(std::istream& file, std::uint64_t file_size);

/// The pixels of `part`, which lies within the picture, read straight from their rows; the
/// same pixels a whole decode gives there. Nothing when the file cannot be read.
std::optional<Pixel_Image> Read_Bmp_Part(std::istream& file, const Bmp_Layout& layout, Rect part);
