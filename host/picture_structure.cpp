#include "picture_structure.h"

#include <algorithm>
#include <cstring>

std::uint32_t Big_U16(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]);
}

std::uint32_t Big_U32(std::string_view b, std::size_t at) {
    return Big_U16(b, at) << 16 | Big_U16(b, at + 2);
}

// Walks the markers from the start of image to the end of image, across each scan's
// entropy-coded data. Bytes after the end of image are the file's business.
Completeness Jpeg_Completeness(std::string_view b) {
    std::size_t at = 2;
    while (true) {
        while (at < b.size() && std::uint8_t(b[at]) != 0xFF)
            ++at; // stray bytes between segments, which the reader skips with a warning
        while (at < b.size() && std::uint8_t(b[at]) == 0xFF)
            ++at;
        if (at >= b.size())
            return Completeness::Ends_Early;
        const auto marker = std::uint8_t(b[at++]);
        if (marker == 0xD9)
            return Completeness::Complete;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > b.size())
            return Completeness::Ends_Early;
        const std::uint32_t length = Big_U16(b, at);
        if (length < 2)
            return Completeness::Unknown;
        at += length;
        if (at > b.size())
            return Completeness::Ends_Early;
        if (marker != 0xDA)
            continue;
        // Every segment before the first scan is whole; a file that then ends with the end
        // marker was not cut, so the scans need no walk (they are most of the file).
        if (b.size() >= 2 && b.substr(b.size() - 2) == "\xFF\xD9")
            return Completeness::Complete;
        // The scan's data runs to the next marker that is neither a stuffed zero nor a
        // restart.
        while (true) {
            const void* found = std::memchr(b.data() + at, 0xFF, b.size() - at);
            if (!found)
                return Completeness::Ends_Early;
            at = std::size_t(static_cast<const char*>(found) - b.data());
            if (at + 1 >= b.size())
                return Completeness::Ends_Early;
            const auto next = std::uint8_t(b[at + 1]);
            if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) {
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
}

// Walks the chunks by their lengths to the closing IEND chunk.
Completeness Png_Completeness(std::string_view b) {
    std::size_t at = 8;
    while (true) {
        if (at + 8 > b.size())
            return Completeness::Ends_Early;
        const std::uint64_t length = Big_U32(b, at);
        if (length > 0x7FFFFFFFu)
            return Completeness::Unknown;
        const std::string_view type = b.substr(at + 4, 4);
        at += 12 + length;
        if (at > b.size())
            return Completeness::Ends_Early;
        if (type == "IEND")
            return Completeness::Complete;
    }
}

// Follows a run-length coded BMP's codes to where the file ends. A file that ends between two
// codes leaves the rest unwritten, which the blank canvas shows as the background; one that
// ends inside a code makes Qt's reader write a byte it never read.
Completeness Bmp_Rle_Completeness(std::string_view b) {
    if (b.size() < 54)
        return Completeness::Unknown;
    const auto u16 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::uint32_t header_size = u32(14), bits = u16(28), compression = u32(30);
    const bool rle4 = bits == 4 && compression == 2, rle8 = bits == 8 && compression == 1;
    if (header_size < 40 || (!rle4 && !rle8))
        return Completeness::Complete;
    const std::optional<Bmp_Palette_Layout> layout = Bmp_Palette_Layout_Of(b);
    if (!layout)
        return Completeness::Unknown;
    std::size_t at = std::size_t(std::min<std::uint64_t>(layout->pixels_start, b.size()));
    while (at < b.size()) {
        const auto count = std::uint8_t(b[at++]);
        if (count != 0) {
            if (at++ >= b.size())
                return Completeness::Ends_Early;
            continue;
        }
        if (at >= b.size())
            return Completeness::Complete;
        const auto escape = std::uint8_t(b[at++]);
        if (escape == 1)
            return Completeness::Complete;
        if (escape == 0)
            continue;
        if (escape == 2) {
            at += 2;
            if (at > b.size())
                return Completeness::Ends_Early;
            continue;
        }
        const std::size_t data = rle4 ? (escape + 1u) / 2u : escape;
        if (at + data > b.size())
            return Completeness::Ends_Early;
        at += data;
        at += rle4 ? (((escape & 3u) + 1u) & 2u) / 2u : (escape & 1u);
    }
    return Completeness::Complete;
}

// Whether the header chunk is one libpng accepts. libpng reports a bad one on standard error
// by itself, past any message handler, so such a file never reaches it.
bool Png_Header_Valid(std::string_view b) {
    if (b.size() < 33 || Big_U32(b, 8) != 13 || b.substr(12, 4) != "IHDR")
        return false;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t at = 12; at < 29; ++at) {
        crc ^= std::uint8_t(b[at]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    if (~crc != Big_U32(b, 29))
        return false;
    const std::uint32_t width = Big_U32(b, 16), height = Big_U32(b, 20);
    const unsigned depth = std::uint8_t(b[24]), colour_type = std::uint8_t(b[25]);
    const bool depth_fits = colour_type == 0   ? depth == 1 || depth == 2 || depth == 4 ||
                                                     depth == 8 || depth == 16
                            : colour_type == 3 ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                            : colour_type == 2 || colour_type == 4 || colour_type == 6
                                ? depth == 8 || depth == 16
                                : false;
    return width > 0 && height > 0 && width <= 0x7FFFFFFFu && height <= 0x7FFFFFFFu &&
           depth_fits && b[26] == 0 && b[27] == 0 && std::uint8_t(b[28]) <= 1;
}

std::optional<Bmp_Rows_Given> Bmp_Short_Rows(std::string_view b, std::uint64_t file_size) {
    if (b.size() < 54 || b.substr(0, 2) != "BM")
        return std::nullopt;
    const auto u16 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::uint32_t header_size = u32(14), bits = u16(28), compression = u32(30);
    if (header_size < 40 || compression != 0 || (bits != 1 && bits != 4 && bits != 8))
        return std::nullopt;
    const auto width = std::int32_t(u32(18)), height = std::int32_t(u32(22));
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return std::nullopt;
    const std::uint64_t rows = height < 0 ? std::uint64_t(-std::int64_t(height)) : height;
    const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    const std::optional<Bmp_Palette_Layout> layout = Bmp_Palette_Layout_Of(b);
    if (!layout)
        return std::nullopt;
    const std::uint64_t start = layout->pixels_start;
    const std::uint64_t given = file_size > start ? (file_size - start) / stride : 0;
    if (given >= rows)
        return std::nullopt;
    return Bmp_Rows_Given{int(given), height < 0};
}

std::optional<Bmp_Palette_Layout> Bmp_Palette_Layout_Of(std::string_view b) {
    if (b.size() < 26 || b.substr(0, 2) != "BM")
        return std::nullopt;
    const auto u16 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    const std::uint32_t header_size = u32(14);
    const bool old_header = header_size == 12;
    if (!old_header && (header_size < 40 || b.size() < 54))
        return std::nullopt;
    const std::uint32_t bits = old_header ? u16(24) : u16(28);
    if (bits != 1 && bits != 4 && bits != 8)
        return std::nullopt;
    const std::uint32_t stated_colours = old_header ? 0 : u32(46);
    const std::uint32_t colours = stated_colours ? stated_colours : 1u << bits;
    if (colours > 256)
        return std::nullopt;
    const std::uint64_t headers_end = 14 + std::uint64_t(header_size);
    Bmp_Palette_Layout layout;
    layout.table_end = headers_end + (old_header ? 3u : 4u) * std::uint64_t(colours);
    const std::uint64_t offset = u32(10);
    layout.pixels_start = offset >= headers_end ? offset : layout.table_end;
    return layout;
}

std::optional<std::string> Bmp_With_Pixels_After_Table(std::string_view b) {
    const std::optional<Bmp_Palette_Layout> layout = Bmp_Palette_Layout_Of(b);
    if (!layout || layout->pixels_start >= layout->table_end || layout->table_end > b.size() ||
        layout->table_end > 0xFFFFFFFFu)
        return std::nullopt;
    std::string moved(b.substr(0, std::size_t(layout->table_end)));
    moved.append(b.substr(std::size_t(layout->pixels_start)));
    const auto start = std::uint32_t(layout->table_end);
    for (int i = 0; i < 4; ++i)
        moved[std::size_t(10 + i)] = char((start >> (8 * i)) & 0xFFu);
    return moved;
}
