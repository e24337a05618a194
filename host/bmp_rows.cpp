/*
 * Reads a rectangle of an uncompressed BMP by seeking to the rows it touches, so the memory used
 * grows with the rectangle and not with the picture. Plain_Bmp_Layout checks the first 54 bytes
 * and gives a layout only if all rows fit in the stated file size. Read_Bmp_Part takes that layout
 * as given and reads one row at a time. Both move the position of the stream they are handed.
 */
#include "bmp_rows.h"

#include <array>
#include <limits>
#include <vector>

namespace {

// Least significant byte first, whatever the host's own order: the bytes 0x28 0x00 give 40.
std::uint32_t U16(const unsigned char* b) { return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8; }
std::uint32_t U32(const unsigned char* b) { return U16(b) | U16(b + 2) << 16; }

} // namespace

std::optional<Bmp_Layout> Plain_Bmp_Layout(std::istream& file, std::uint64_t file_size) {
    std::array<unsigned char, 54> head{};
    // An earlier read that hit the end leaves the stream failed, and seekg would then do nothing.
    file.clear();
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(head.data()), head.size()))
        return std::nullopt;
    if (head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    const std::uint32_t header_size = U32(&head[14]);
    const auto width = std::int32_t(U32(&head[18]));
    const auto height = std::int32_t(U32(&head[22]));
    const std::uint32_t planes = U16(&head[26]);
    const std::uint32_t bits = U16(&head[28]);
    const std::uint32_t compression = U32(&head[30]);
    const bool plain_header = header_size == 40 || header_size == 108 || header_size == 124;
    if (!plain_header || planes != 1 || compression != 0)
        return std::nullopt;
    // With a newer header a 32-bit picture may carry alpha; only the plain one is certain.
    if (bits != 24 && !(bits == 32 && header_size == 40))
        return std::nullopt;
    // The smallest 32-bit value has no positive counterpart, so negating it below would overflow.
    if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return std::nullopt;

    Bmp_Layout layout;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.bits = int(bits);
    layout.top_down = height < 0;
    // Rows are padded to whole groups of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 = 3 groups, 12 bytes.
    layout.stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    // The rows start at the stated offset, or right after the headers where that offset
    // points back into them, as readers take it.
    const std::uint64_t after_headers = 14 + std::uint64_t(header_size);
    const auto offset = std::int32_t(U32(&head[10]));
    layout.data_offset =
        offset >= 0 && std::uint64_t(offset) > after_headers ? std::uint64_t(offset) : after_headers;
    if (layout.data_offset + layout.stride * std::uint64_t(layout.height) > file_size)
        return std::nullopt;
    return layout;
}

std::optional<Pixel_Image> Read_Bmp_Part(std::istream& file, const Bmp_Layout& layout, Rect part) {
    const Rect whole{0, 0, layout.width, layout.height};
    if (part.Empty() || part.Intersected(whole) != part)
        return std::nullopt;
    const std::size_t bytes_per_pixel = std::size_t(layout.bits / 8);
    std::vector<unsigned char> row(std::size_t(part.width) * bytes_per_pixel);
    Pixel_Image pixels(part.width, part.height);
    for (int y = 0; y < part.height; ++y) {
        const int picture_row = part.top + y;
        // Bottom-up files store the lowest row first: with a height of 10, picture row 0 is stored
        // row 9.
        const std::uint64_t stored_row =
            layout.top_down ? std::uint64_t(picture_row) : std::uint64_t(layout.height - 1 - picture_row);
        const std::uint64_t at = layout.data_offset + stored_row * layout.stride +
                                 std::uint64_t(part.left) * bytes_per_pixel;
        file.clear();
        file.seekg(std::streamoff(at));
        if (!file.read(reinterpret_cast<char*>(row.data()), std::streamsize(row.size())))
            return std::nullopt;
        Colour* out = pixels.Row(y);
        const unsigned char* in = row.data();
        for (int x = 0; x < part.width; ++x, in += bytes_per_pixel)
            out[x] = Make_Colour(in[2], in[1], in[0]);
    }
    return pixels;
}
