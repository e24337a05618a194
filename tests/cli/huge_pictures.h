// Pictures far larger than the memory limit, made at test time row by row through libjpeg
// and libpng: flat cells compress them to a few megabytes, so nothing huge is kept in the
// repository. A BMP is not compressed: of 8 bits through a palette, it takes a byte a pixel.

#pragma once

#include "host/colour.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline constexpr int Huge_Width = 16000;
inline constexpr int Huge_Height = 12000;

// Flat cells of 16 x 16 pixels, each of its own colour: a JPEG's blocks then hold one value
// each and compress to almost nothing, and an area off by a pixel reads other colours.
inline Colour Pattern(int x, int y) {
    const int cx = x >> 4, cy = y >> 4;
    return Make_Colour((cx * 37 + cy * 11) & 255, (cx * 5 + cy * 71) & 255, (cx * 13 + cy * 3) & 255);
}

inline void Pattern_Row(int y, int width, std::vector<std::uint8_t>& rgb) {
    rgb.resize(std::size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const Colour c = Pattern(x, y);
        rgb[3 * std::size_t(x)] = std::uint8_t(c >> 16);
        rgb[3 * std::size_t(x) + 1] = std::uint8_t(c >> 8);
        rgb[3 * std::size_t(x) + 2] = std::uint8_t(c);
    }
}

/// Baseline, or progressive (whose decode keeps every coefficient of the picture).
inline bool Write_Jpeg(const std::string& path, int width, int height, bool progressive = false) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
        Pattern_Row(y, width, rgb);
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

/// Stored in one pass, or interlaced (Adam7), its rows then given once for each pass.
inline bool Write_Png(const std::string& path, int width, int height, bool interlaced = false) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Rows within a cell repeat the one above: the up filter makes them zeros.
    png_set_filter(png, 0, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    std::vector<std::uint8_t> rgb;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            Pattern_Row(y, width, rgb);
            png_write_row(png, rgb.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

// The BMP's cells index a palette of 256 colours of their own.
inline Colour Bmp_Palette(int index) {
    return Make_Colour(index, (index * 5 + 40) & 255, (index * 13 + 90) & 255);
}
inline int Bmp_Index(int x, int y) { return ((x >> 4) * 37 + (y >> 4) * 11) & 255; }
inline Colour Bmp_Pattern(int x, int y) { return Bmp_Palette(Bmp_Index(x, y)); }

/// 8 bits a pixel through a palette, stored from the bottom row up.
inline bool Write_Bmp(const std::string& path, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t stride = (std::uint32_t(width) + 3) & ~3u;
    const std::uint32_t data_at = 14 + 40 + 1024;
    const std::uint64_t size = data_at + std::uint64_t(stride) * std::uint64_t(height);
    std::vector<std::uint8_t> head(data_at, 0);
    const auto put = [&head](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            head[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
    };
    head[0] = 'B';
    head[1] = 'M';
    put(2, std::uint32_t(size), 4);
    put(10, data_at, 4);
    put(14, 40, 4);
    put(18, std::uint32_t(width), 4);
    put(22, std::uint32_t(height), 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(46, 256, 4);
    for (int i = 0; i < 256; ++i) {
        const Colour c = Bmp_Palette(i);
        put(54 + 4 * std::size_t(i), c & 0xFFFFFF, 4);
    }
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    std::vector<std::uint8_t> row(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            row[std::size_t(x)] = std::uint8_t(Bmp_Index(x, y));
        out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(row.size()));
    }
    return bool(out.flush());
}

inline bool Write_Interlaced_Png(const std::string& path, int width, int height) {
    return Write_Png(path, width, height, true);
}
