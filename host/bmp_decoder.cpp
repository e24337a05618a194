// BMP with a reader of our own: 1, 4 and 8 bits through a palette (uncompressed or run-length
// coded), 16, 24 and 32 bits (with bit fields), rows stored from the bottom up or the top down.
// Of an area only its rows are read. Pixels the file does not give show the background.

#include "format_decoders.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

std::uint32_t U16(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}
std::uint32_t U32(std::string_view b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

constexpr std::uint32_t Rgb = 0, Rle8 = 1, Rle4 = 2, Bit_Fields = 3;

// One channel of a bit field: where it lies and how its values widen to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t largest = 0; // the mask's value shifted down

    static Channel Of(std::uint32_t mask) {
        Channel c;
        c.mask = mask;
        if (mask == 0)
            return c;
        while (!((mask >> c.shift) & 1))
            ++c.shift;
        c.largest = mask >> c.shift;
        return c;
    }
    // Fields of up to 8 bits are widened by a shift alone (5 bits of 31 give 248), as BMPs of
    // them have always been shown; wider ones are scaled down to 8 bits, rounded.
    unsigned Value(std::uint32_t pixel) const {
        if (largest == 0)
            return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        if (largest < 256)
            return unsigned(v * (256 / (largest + 1)));
        return unsigned((v * 255 + largest / 2) / largest);
    }
};

struct Bmp_Header {
    std::uint32_t header_size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0; // as stored: negative for rows top to bottom
    std::uint32_t planes = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t colours_used = 0;
    std::uint64_t data_offset = 0;
    std::uint64_t table_at = 0; // where the palette or the bit fields start
    bool has_masks = false;     // in the header (version 4 and 5)
    std::uint32_t masks[4] = {};
};

// Reads the header; false when the file is too short for it or of a form no reader knows.
bool Read_Header(std::string_view b, Bmp_Header& h) {
    if (b.size() < 26)
        return false;
    h.data_offset = U32(b, 10);
    h.header_size = U32(b, 14);
    h.table_at = 14 + std::uint64_t(h.header_size);
    if (h.header_size == 12) {
        h.width = std::int16_t(U16(b, 18));
        h.height = std::int16_t(U16(b, 20));
        h.planes = U16(b, 22);
        h.bits = U16(b, 24);
        return true;
    }
    if (h.header_size != 40 && h.header_size != 64 && h.header_size != 108 && h.header_size != 124)
        return false;
    if (b.size() < 14 + std::uint64_t(std::min<std::uint32_t>(h.header_size, 56)))
        return false;
    h.width = std::int32_t(U32(b, 18));
    h.height = std::int32_t(U32(b, 22));
    h.planes = U16(b, 26);
    h.bits = U16(b, 28);
    h.compression = U32(b, 30);
    h.colours_used = U32(b, 46);
    if (h.header_size >= 108 && b.size() >= 14 + 56) {
        h.has_masks = true;
        for (int i = 0; i < 4; ++i)
            h.masks[i] = U32(b, 54 + 4 * std::size_t(i));
    }
    return true;
}

struct Bmp_Plan {
    int width = 0;
    int height = 0;
    bool top_down = false;
    int bits = 0;
    std::uint32_t compression = Rgb;
    std::array<Colour, 256> palette{};
    bool alpha = false;
    Channel red, green, blue, opacity;
    std::uint64_t data_at = 0;
    std::uint64_t stride = 0;
    Colour missing = Background_Colour; // what pixels the file does not give show
};

} // namespace

Result<Picture_Part> Decode_Bmp(const std::string& path, const Picture_File& file,
                                const Decode_Request& request) {
    const std::string_view b = file.Bytes();
    const auto damaged = [&] { return Refuse_Picture(path, Damaged_Or_Unreadable("BMP")); };
    Bmp_Header h;
    if (!Read_Header(b, h))
        return b.size() < 26 ? Refuse_Picture(path, Ends_Early()) : damaged();
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    const bool rle = h.compression == Rle8 || h.compression == Rle4;
    const bool known_form =
        h.planes == 1 && (h.compression == Rgb ? h.bits == 1 || h.bits == 4 || h.bits == 8 ||
                                                     h.bits == 16 || h.bits == 24 || h.bits == 32
                          : h.compression == Rle8       ? h.bits == 8
                          : h.compression == Rle4       ? h.bits == 4
                          : h.compression == Bit_Fields ? h.bits == 16 || h.bits == 32
                                                        : false);
    // Stored rows can be read in any order, so an area of a picture too large to hold whole
    // holds only its own rows, and a view of it is reduced as its rows are read. That takes a
    // file that holds the rows it states: a header's claim alone, and run-length codes, whose
    // extent only a decode tells, are held to the whole picture's limit.
    const bool holds_rows = [&] {
        // A row's byte offsets stay within an int, as the readers index them.
        constexpr std::int64_t widest = std::int64_t(1) << 28;
        if (!known_form || rle || h.width <= 0 || h.width > widest || rows <= 0 ||
            h.data_offset > b.size())
            return false;
        const std::uint64_t stride = (std::uint64_t(h.width) * h.bits + 31) / 32 * 4;
        return (b.size() - h.data_offset) / stride >= std::uint64_t(rows);
    }();
    const int halvings = holds_rows ? Reduction_For(request, h.width, rows) : 0;
    if (h.width > 0 || h.header_size == 12)
        if (Status size = halvings > 0 ? Check_Has_Pixels(path, h.width, rows)
                          : holds_rows ? Check_Size_For(request, path, h.width, rows)
                                       : Check_Stated_Size(path, h.width, rows);
            !size)
            return size;
    if (!known_form || h.width <= 0 || rows == 0)
        return damaged();

    const bool mark = request.mark_transparent;
    const Colour clear = mark ? Marked_Transparent(Background_Colour) : Background_Colour;
    Bmp_Plan plan;
    plan.width = int(h.width);
    plan.height = int(rows);
    plan.top_down = h.height < 0;
    plan.bits = int(h.bits);
    plan.compression = h.compression;
    std::uint64_t after_table = h.table_at;
    if (h.bits <= 8) {
        const std::uint32_t count = h.colours_used ? h.colours_used : 1u << h.bits;
        if (count > 256)
            return damaged();
        const std::uint64_t entry = h.header_size == 12 ? 3 : 4;
        if (h.table_at + entry * count > b.size())
            return Refuse_Picture(path, Ends_Early());
        // Indices past the table are pixels the file does not give.
        plan.palette.fill(clear);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = std::size_t(h.table_at + entry * i);
            plan.palette[i] =
                Make_Colour(std::uint8_t(b[at + 2]), std::uint8_t(b[at + 1]), std::uint8_t(b[at]));
        }
        after_table += entry * count;
        // Run-length codes that skip pixels leave them as clear as a short palette's.
        plan.missing = rle ? clear : Background_Colour;
    } else {
        std::uint32_t masks[4] = {0, 0, 0, 0};
        if (h.compression == Bit_Fields) {
            if (h.has_masks) {
                std::copy(h.masks, h.masks + 4, masks);
            } else {
                if (h.table_at + 12 > b.size())
                    return Refuse_Picture(path, Ends_Early());
                for (int i = 0; i < 3; ++i)
                    masks[i] = U32(b, std::size_t(h.table_at) + 4 * std::size_t(i));
                after_table += 12;
            }
        } else if (h.bits == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
            if (h.has_masks && h.bits == 32)
                masks[3] = h.masks[3];
        }
        plan.red = Channel::Of(masks[0]);
        plan.green = Channel::Of(masks[1]);
        plan.blue = Channel::Of(masks[2]);
        plan.opacity = Channel::Of(masks[3]);
        plan.alpha = masks[3] != 0;
        plan.missing = plan.alpha ? clear : Background_Colour;
    }
    // The rows start at the stated offset. One that points back into the headers cannot be
    // meant, and then the rows follow the table; one inside a palette is taken as stated (the
    // table's last entries are then pixel bytes), while bit fields are always skipped.
    const bool offset_in_palette = h.bits <= 8 && h.data_offset >= h.table_at;
    plan.data_at = offset_in_palette ? h.data_offset : std::max(h.data_offset, after_table);
    plan.stride = (std::uint64_t(plan.width) * h.bits + 31) / 32 * 4;

    Picture_Part part;
    part.picture_width = plan.width;
    part.picture_height = plan.height;
    part.reduction_log2 = halvings;
    part.placed = Area_Needed(request, plan.width, plan.height);
    if (part.placed.Empty())
        return part;
    const Rect area = part.placed;
    const int block = 1 << halvings;
    const int held_width = (area.width + block - 1) / block;
    const int held_height = (area.height + block - 1) / block;
    const std::int64_t reducing = halvings > 0 ? std::int64_t(plan.width) * 4 +
                                                     Block_Reducer::Bytes_Held(plan.width, halvings)
                                               : 0;
    const std::int64_t peak =
        std::int64_t(held_width) * held_height * 4 + reducing + file.Bytes_Held();
    if (Status fits = Check_Peak_Bytes(path, plan.width, plan.height, peak); !fits)
        return fits;
    part.pixels = Pixel_Image(held_width, held_height, plan.missing);

    // The picture row that the n-th stored row is.
    const auto picture_row = [&](std::int64_t stored) {
        return plan.top_down ? stored : std::int64_t(plan.height) - 1 - stored;
    };
    if (!rle) {
        const std::uint64_t given =
            b.size() > plan.data_at ? (b.size() - plan.data_at) / plan.stride : 0;
        // Row y's pixels from `left` on, `count` of them; those of a row the file does not
        // give show what missing pixels show.
        const auto read_row = [&](int y, int left, int count, Colour* out) {
            const std::uint64_t stored =
                plan.top_down ? std::uint64_t(y) : std::uint64_t(plan.height - 1 - y);
            if (stored >= given) {
                std::fill(out, out + count, plan.missing);
                return;
            }
            const auto* row = reinterpret_cast<const std::uint8_t*>(b.data()) + plan.data_at +
                              stored * plan.stride;
            for (int x = left; x < left + count; ++x) {
                Colour c = 0;
                switch (plan.bits) {
                case 1:
                    c = plan.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    c = plan.palette[(row[x >> 1] >> (x & 1 ? 0 : 4)) & 15];
                    break;
                case 8:
                    c = plan.palette[row[x]];
                    break;
                case 24:
                    c = Make_Colour(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                    break;
                default: {
                    const std::uint32_t v = plan.bits == 16
                                                ? std::uint32_t(row[2 * x] | row[2 * x + 1] << 8)
                                                : std::uint32_t(row[4 * x]) |
                                                      std::uint32_t(row[4 * x + 1]) << 8 |
                                                      std::uint32_t(row[4 * x + 2]) << 16 |
                                                      std::uint32_t(row[4 * x + 3]) << 24;
                    c = Over_Background(plan.red.Value(v), plan.green.Value(v), plan.blue.Value(v),
                                        plan.alpha ? plan.opacity.Value(v) : 255u, mark);
                }
                }
                out[x - left] = c;
            }
        };
        if (halvings == 0) {
            for (int y = area.top; y < area.Bottom(); ++y)
                read_row(y, area.left, area.width, part.pixels.Row(y - area.top));
            return part;
        }
        std::vector<Colour> full_row(std::size_t(plan.width));
        Block_Reducer reducer(part.pixels, plan.width, plan.height, halvings);
        for (int y = 0; y < plan.height; ++y) {
            if (Stop_Asked(request))
                return Refuse_Picture(path, Stopped_Early());
            read_row(y, 0, plan.width, full_row.data());
            reducer.Add_Row(y, full_row.data());
        }
        return part;
    }

    // Run-length codes, from the bottom row up (or the top down); only the area's pixels are
    // kept, and the codes are followed no further than the area's last row in their order.
    const bool four = h.compression == Rle4;
    std::int64_t x = 0, stored = 0;
    const auto put = [&](unsigned index) {
        const std::int64_t y = picture_row(stored);
        if (x < plan.width && y >= area.top && y < area.Bottom() && x >= area.left &&
            x < area.Right())
            part.pixels.Row(int(y - area.top))[x - area.left] = plan.palette[index & 255];
        ++x;
    };
    std::size_t at = std::size_t(plan.data_at);
    const auto past_area = [&] {
        return plan.top_down ? picture_row(stored) >= area.Bottom()
                             : picture_row(stored) < area.top;
    };
    while (at < b.size() && stored < plan.height && !past_area()) {
        const auto count = std::uint8_t(b[at++]);
        if (count != 0) {
            if (at >= b.size())
                return Refuse_Picture(path, Ends_Early());
            const auto value = std::uint8_t(b[at++]);
            for (unsigned i = 0; i < count && x < plan.width; ++i)
                put(four ? (i & 1 ? value & 15u : value >> 4) : value);
            continue;
        }
        if (at >= b.size())
            break;
        const auto escape = std::uint8_t(b[at++]);
        if (escape == 0) { // end of the row
            x = 0;
            ++stored;
        } else if (escape == 1) { // end of the picture
            break;
        } else if (escape == 2) { // a move right and up
            if (at + 2 > b.size())
                return Refuse_Picture(path, Ends_Early());
            x += std::uint8_t(b[at]);
            stored += std::uint8_t(b[at + 1]);
            at += 2;
        } else { // pixels given as they are, padded to whole words
            const std::size_t bytes = four ? (escape + 1u) / 2u : escape;
            const std::size_t padded = (bytes + 1) & ~std::size_t(1);
            if (at + bytes > b.size())
                return Refuse_Picture(path, Ends_Early());
            for (unsigned i = 0; i < escape && x < plan.width; ++i) {
                const auto value = std::uint8_t(b[at + (four ? i / 2 : i)]);
                put(four ? (i & 1 ? value & 15u : value >> 4) : value);
            }
            at += std::min(padded, b.size() - at);
        }
    }
    return part;
}
