#include "picture_structure.h"

#include <zlib.h>

#include <algorithm>
#include <array>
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
    const bool depth_fits =
        colour_type == 0   ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
        : colour_type == 3 ? depth == 1 || depth == 2 || depth == 4 || depth == 8
        : colour_type == 2 || colour_type == 4 || colour_type == 6 ? depth == 8 || depth == 16
                                                                   : false;
    return width > 0 && height > 0 && width <= 0x7FFFFFFFu && height <= 0x7FFFFFFFu && depth_fits &&
           b[26] == 0 && b[27] == 0 && std::uint8_t(b[28]) <= 1;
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

namespace {

struct Gif_Block_Walk {
    struct Image {
        std::size_t start = 0; // its graphic control block, or the image descriptor
        std::size_t end = 0;   // past its last sub-block, or the end of the file
        std::string control;   // a plain graphic control block for it, or nothing
        Gif_Image_Place place;
        bool own_colours = false;
        unsigned colour_count = 0;
        bool complete = false; // its last sub-block is closed within the file
    };
    std::vector<Image> images;
    bool junk_before_first_image = false;
};

// Walks the blocks by their sub-block lengths to the trailer, the end of the file or the
// first byte that starts no block.
Gif_Block_Walk Walk_Gif(std::string_view b, std::size_t at) {
    Gif_Block_Walk walk;
    const auto byte = [&](std::size_t i) { return unsigned(std::uint8_t(b[i])); };
    const auto skip_sub_blocks = [&](std::size_t i) {
        while (i < b.size() && byte(i) != 0)
            i += byte(i) + 1;
        return std::min(i + 1, b.size());
    };
    const auto sub_blocks_closed = [&](std::size_t i) {
        while (i < b.size() && byte(i) != 0)
            i += byte(i) + 1;
        return i < b.size();
    };
    std::string control;
    while (at < b.size()) {
        const unsigned introducer = byte(at);
        if (introducer == 0x21 && at + 1 < b.size()) {
            const unsigned label = byte(at + 1);
            const std::size_t first = at + 2;
            if (label == 0xF9 && first + 5 <= b.size() && byte(first) >= 4) {
                control = std::string("\x21\xF9\x04", 3);
                control.append(b.substr(first + 1, 4));
                control += '\0';
            }
            at = skip_sub_blocks(first);
        } else if (introducer == 0x2C) {
            Gif_Block_Walk::Image image;
            image.start = at;
            image.control = control;
            control.clear();
            if (at + 10 <= b.size()) {
                const auto u16 = [&](std::size_t i) { return int(byte(i) | byte(i + 1) << 8); };
                image.place = {u16(at + 1), u16(at + 3), u16(at + 5), u16(at + 7)};
                image.own_colours = (byte(at + 9) & 0x80) != 0;
                image.colour_count = 2u << (byte(at + 9) & 7);
            }
            std::size_t i = at + 10;
            if (image.own_colours)
                i += 3 * std::size_t(image.colour_count);
            i += 1; // the LZW code size
            image.complete = i < b.size() && sub_blocks_closed(i);
            image.end = i >= b.size() ? b.size() : skip_sub_blocks(i);
            walk.images.push_back(image);
            at = image.end;
        } else {
            if (walk.images.empty() && introducer != 0x3B)
                walk.junk_before_first_image = true;
            break;
        }
    }
    return walk;
}

} // namespace

std::optional<Gif_First_Frame> Gif_First_Frame_Of(std::string_view b) {
    if (b.size() < 13 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a"))
        return std::nullopt;
    const unsigned flags = std::uint8_t(b[10]);
    const std::size_t table_bytes = (flags & 0x80) ? std::size_t(3) << ((flags & 7) + 1) : 0;
    const std::size_t table_end = std::min(b.size(), 13 + table_bytes);
    const Gif_Block_Walk walk = Walk_Gif(b, table_end);
    if (walk.junk_before_first_image)
        return std::nullopt;

    const int screen_width = int(std::uint8_t(b[6]) | std::uint8_t(b[7]) << 8);
    const int screen_height = int(std::uint8_t(b[8]) | std::uint8_t(b[9]) << 8);
    const auto whole_screen = [&](const Gif_Image_Place& place) {
        return place.left == 0 && place.top == 0 && place.width >= screen_width &&
               place.height >= screen_height;
    };
    // An image without a graphic control block asks for no wait, and the next one is drawn
    // over it at once; one with such a block is a frame of its own however short its delay,
    // since players show a delay of 0 for a default time of their own. An image that covers
    // the whole screen starts a new frame too, as players show such files.
    std::size_t count = walk.images.empty() ? 0 : 1;
    while (count < walk.images.size() && walk.images[count - 1].control.empty() &&
           !whole_screen(walk.images[count].place))
        ++count;

    // Qt's reader paints a first image smaller than the screen onto the screen's background
    // colour, which it looks up in the image's own colour table before it has read that table.
    // Without the global table there is no background colour to paint; so the table is left
    // out when no image of the frame uses it, and the frame is the first image alone when one
    // would.
    bool keep_table = table_bytes > 0;
    if (count > 0 && keep_table) {
        if (walk.images[0].own_colours && !whole_screen(walk.images[0].place)) {
            const bool later_use_table =
                std::any_of(walk.images.begin() + 1, walk.images.begin() + std::ptrdiff_t(count),
                            [](const auto& image) { return !image.own_colours; });
            if (later_use_table)
                count = 1;
            keep_table = false;
        }
    }

    Gif_First_Frame frame;
    frame.stream = std::string(b.substr(0, 13));
    if (keep_table)
        frame.stream.append(b.substr(13, table_end - 13));
    else
        frame.stream[10] = char(flags & 0x7F);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& image = walk.images[i];
        frame.stream += image.control;
        frame.stream.append(b.substr(image.start, image.end - image.start));
        frame.images.push_back(image.place);
    }
    // An image the file cuts short is handed over cut short, as the reader would meet it.
    if (count == 0 || walk.images[count - 1].complete)
        frame.stream += ';';
    return frame;
}

namespace {

// The bytes the filtered rows of a PNG make once inflated: a filter byte before each row of
// each of the seven passes of an interlaced picture, or of the one pass of a plain one.
std::optional<std::uint64_t> Png_Row_Bytes(std::string_view b) {
    const std::uint64_t width = Big_U32(b, 16), height = Big_U32(b, 20);
    const unsigned depth = std::uint8_t(b[24]), colour_type = std::uint8_t(b[25]);
    const unsigned channels = colour_type == 0   ? 1
                              : colour_type == 2 ? 3
                              : colour_type == 3 ? 1
                              : colour_type == 4 ? 2
                              : colour_type == 6 ? 4
                                                 : 0;
    if (channels == 0)
        return std::nullopt;
    const std::uint64_t bits = std::uint64_t(depth) * channels;
    const auto pass_bytes = [&](std::uint64_t columns, std::uint64_t rows) -> std::uint64_t {
        return columns == 0 || rows == 0 ? 0 : rows * (1 + (columns * bits + 7) / 8);
    };
    if (std::uint8_t(b[28]) == 0)
        return pass_bytes(width, height);
    static constexpr std::array<std::array<unsigned, 4>, 7> passes{
        {{0, 0, 8, 8},
         {4, 0, 8, 8},
         {0, 4, 4, 8},
         {2, 0, 4, 4},
         {0, 2, 2, 4},
         {1, 0, 2, 2},
         {0, 1, 1, 2}}}; // first column, first row, column step, row step
    std::uint64_t total = 0;
    for (const auto& p : passes)
        total += pass_bytes(width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0,
                            height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0);
    return total;
}

// Feeds the image data of the chunks to zlib one chunk at a time.
class Idat_Inflater {
public:
    Idat_Inflater(std::string_view b, std::vector<std::pair<std::size_t, std::size_t>> chunks)
        : b_(b), chunks_(std::move(chunks)) {
        ok_ = inflateInit(&stream_) == Z_OK;
    }
    ~Idat_Inflater() {
        if (ok_)
            inflateEnd(&stream_);
    }
    Idat_Inflater(const Idat_Inflater&) = delete;
    Idat_Inflater& operator=(const Idat_Inflater&) = delete;

    // Inflates into `out` up to `size` bytes; the count given, or nothing on damaged data.
    // `ended` tells whether the stream's end was met.
    std::optional<std::size_t> Inflate(unsigned char* out, std::size_t size, bool& ended) {
        ended = false;
        if (!ok_)
            return std::nullopt;
        stream_.next_out = out;
        stream_.avail_out = uInt(size);
        while (stream_.avail_out > 0) {
            if (stream_.avail_in == 0) {
                if (next_ == chunks_.size())
                    break;
                const auto [at, length] = chunks_[next_++];
                stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b_.data() + at));
                stream_.avail_in = uInt(length);
                continue;
            }
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (result != Z_OK)
                return std::nullopt;
        }
        return size - stream_.avail_out;
    }

private:
    std::string_view b_;
    std::vector<std::pair<std::size_t, std::size_t>> chunks_;
    std::size_t next_ = 0;
    z_stream stream_{};
    bool ok_ = false;
};

void Put_Big_U32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFFu);
}

} // namespace

std::optional<std::string> Png_Cut_To_Its_Rows(std::string_view b, std::uint64_t limit_bytes) {
    if (!Png_Header_Valid(b) || Png_Completeness(b) != Completeness::Complete)
        return std::nullopt;
    const std::optional<std::uint64_t> row_bytes = Png_Row_Bytes(b);
    if (!row_bytes)
        return std::nullopt;
    // The image data chunks, which follow one another.
    std::vector<std::pair<std::size_t, std::size_t>> chunks;
    std::size_t first = 0, after = 0;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::size_t length = Big_U32(b, at);
        const std::string_view type = b.substr(at + 4, 4);
        if (type == "IDAT") {
            if (chunks.empty())
                first = at;
            else if (after != at)
                return std::nullopt;
            chunks.emplace_back(at + 8, length);
            after = at + 12 + length;
        }
        if (type == "IEND")
            break;
        at += 12 + length;
    }
    if (chunks.empty())
        return std::nullopt;

    // Through the rows, then one byte more: the stream must end there.
    {
        Idat_Inflater inflater(b, chunks);
        std::array<unsigned char, 1 << 16> scratch;
        std::uint64_t left = *row_bytes;
        bool ended = false;
        while (left > 0) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(left, scratch.size()));
            const std::optional<std::size_t> got = inflater.Inflate(scratch.data(), want, ended);
            if (!got || *got == 0)
                return std::nullopt; // damaged or short: the reader says so
            left -= *got;
            if (ended && left > 0)
                return std::nullopt;
        }
        if (ended)
            return std::nullopt;
        const std::optional<std::size_t> more = inflater.Inflate(scratch.data(), 1, ended);
        if (!more || *more == 0)
            return std::nullopt;
    }
    if (*row_bytes > limit_bytes)
        return std::nullopt;

    // The rows again, stored in blocks of at most 65535 bytes, in a stream that ends with them.
    std::string data = std::string("\x78\x01", 2);
    data.reserve(std::size_t(*row_bytes + *row_bytes / 65535 * 5 + 16));
    uLong adler = adler32(0, nullptr, 0);
    {
        Idat_Inflater inflater(b, chunks);
        std::array<unsigned char, 65535> block;
        std::uint64_t left = *row_bytes;
        bool ended = false;
        while (left > 0) {
            const std::size_t want = std::size_t(std::min<std::uint64_t>(left, block.size()));
            std::size_t filled = 0;
            while (filled < want) {
                const std::optional<std::size_t> got =
                    inflater.Inflate(block.data() + filled, want - filled, ended);
                if (!got || *got == 0)
                    return std::nullopt;
                filled += *got;
            }
            left -= want;
            data += char(left == 0 ? 1 : 0);
            data += char(want & 0xFF);
            data += char(want >> 8);
            data += char(~want & 0xFF);
            data += char((~want >> 8) & 0xFF);
            data.append(reinterpret_cast<const char*>(block.data()), want);
            adler = adler32(adler, block.data(), uInt(want));
        }
    }
    Put_Big_U32(data, std::uint32_t(adler));

    std::string cut(b.substr(0, first));
    for (std::size_t at = 0; at < data.size(); at += 0x40000000u) {
        const std::string_view part =
            std::string_view(data).substr(at, std::min<std::size_t>(0x40000000u, data.size() - at));
        std::string chunk = "IDAT";
        chunk.append(part);
        Put_Big_U32(cut, std::uint32_t(part.size()));
        cut += chunk;
        Put_Big_U32(cut, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()),
                                             uInt(chunk.size()))));
    }
    cut.append(b.substr(after));
    return cut;
}
