#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether a picture file holds all of its data, told from its structure alone. Qt's JPEG and
// PNG readers hand back a picture cut short with the missing part grey and only a warning,
// and its BMP reader writes bytes it never read when a run-length code is cut; the structure
// says so whatever the logging settings.

/// What a file's structure shows.
enum class Completeness { Complete, Ends_Early, Unknown };

/// Big-endian 16 and 32-bit fields, as JPEG and PNG store them; the bytes must be there.
std::uint32_t Big_U16(std::string_view bytes, std::size_t at);
std::uint32_t Big_U32(std::string_view bytes, std::size_t at);

/// A JPEG's markers from the start of image to the end of image, across each scan's data.
/// Bytes after the end of image are the file's business.
Completeness Jpeg_Completeness(std::string_view file);

/// A PNG's chunks, by their lengths, to the closing IEND chunk.
Completeness Png_Completeness(std::string_view file);

/// A run-length coded BMP's codes to where the file ends: ending between two codes is
/// complete (the rest is simply not given), ending inside one is not. Other BMPs are complete.
Completeness Bmp_Rle_Completeness(std::string_view file);

/// Where a BMP of 1, 4 or 8 bits per pixel, under the 12-byte or a 40-byte or longer header,
/// has its colour table and its pixel data. The pixels start at the stated offset, even where
/// that lies inside the colour table (whose last entries then are pixel bytes, as the file
/// says); an offset inside the headers cannot be meant, and the pixels follow the table there.
struct Bmp_Palette_Layout {
    std::uint64_t table_end = 0;
    std::uint64_t pixels_start = 0;
};
std::optional<Bmp_Palette_Layout> Bmp_Palette_Layout_Of(std::string_view head);

/// The bytes to hand a reader that starts a palette BMP's pixels right after its colour table
/// whatever the stated offset says, as Qt's does: the same picture with its pixel data moved
/// to where that reader looks. Nothing when the offset already lies there or beyond.
std::optional<std::string> Bmp_With_Pixels_After_Table(std::string_view file);

/// Rows stored in the file of an uncompressed BMP of 1, 4 or 8 bits per pixel that ends before
/// its last row, counted from the first row stored; nothing for any other file. Qt's reader
/// leaves the rest at palette index 0 or 255, colours of the picture's own, so they are
/// painted over with the background.
struct Bmp_Rows_Given {
    int rows = 0;
    bool top_down = false;
};
std::optional<Bmp_Rows_Given> Bmp_Short_Rows(std::string_view head, std::uint64_t file_size);

/// Whether a PNG's header chunk is one libpng accepts (sizes, depth for the colour type,
/// methods, checksum). libpng reports a bad one on standard error by itself, past any message
/// handler, so such a file is refused before it gets there.
bool Png_Header_Valid(std::string_view file);

/// Where one image of a GIF lies on its screen.
struct Gif_Image_Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

/// A GIF's first frame as a reader is handed it: the header, the screen and, when an image
/// uses it, the global colour table; then each image block of the frame after its graphic
/// control block, whole or as far as the file holds it; then the end. Every other block is
/// left out. Qt's reader counts the first sub-block of an application or graphic control block
/// even when its length is 0, where the block ends, and from there reads image data as blocks
/// of its own; in the stream here no block can be read two ways.
///
/// The frame is the first image and those drawn over it with no wait: each image after one
/// that has no graphic control block, unless it covers the whole screen, which players take
/// for a new frame.
struct Gif_First_Frame {
    std::string stream;
    std::vector<Gif_Image_Place> images;
};

/// Nothing when the file is no GIF or has something other than a block before its first
/// image, which no reader can place.
std::optional<Gif_First_Frame> Gif_First_Frame_Of(std::string_view file);

/// A PNG whose compressed image data goes on past the picture's last row (libpng inflates all
/// of it, however much, before it is done with the picture), with that data cut to the rows:
/// the same chunks, the image data inflated up to its last row and stored again uncompressed
/// in one stream that ends there. Nothing for a PNG whose data ends with its rows, or that
/// cannot be measured (damaged data is left to the reader), or whose rows need more than
/// `limit_bytes`.
std::optional<std::string> Png_Cut_To_Its_Rows(std::string_view file, std::uint64_t limit_bytes);
