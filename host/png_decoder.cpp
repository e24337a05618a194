// PNG through libpng. Rows are read one by one up to the last one the area needs and no
// further, so the image data after them is never inflated; the chunks are walked by their
// lengths alone to tell a file that stops short.

#include "format_decoders.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint32_t Big_32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Whether the chunks, followed by their lengths, stop before the closing IEND chunk. A file that
// ends with a whole IEND chunk was not cut, and its chunks (one every few kilobytes of a large
// picture) need no walk. A length no PNG may have leaves the question to the reader.
bool Chunks_End_Early(std::string_view b) {
    static constexpr std::string_view closing("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    if (b.size() >= 8 + 25 + closing.size() && b.substr(b.size() - closing.size()) == closing)
        return false;
    std::uint64_t at = 8;
    while (true) {
        if (at + 8 > b.size())
            return true;
        const std::uint64_t length = Big_32(b, std::size_t(at));
        if (length > 0x7FFFFFFFu)
            return false;
        const bool end = b.substr(std::size_t(at) + 4, 4) == "IEND";
        at += 12 + length;
        if (at > b.size())
            return true;
        if (end)
            return false;
    }
}

// What libpng's callbacks share with the code around them. Only plain data: libpng leaves
// by longjmp, past anything that would need destroying.
struct Png_Job {
    std::jmp_buf jump;
};

[[noreturn]] void On_Error(png_structp png, png_const_charp) {
    auto* job = static_cast<Png_Job*>(png_get_error_ptr(png));
    std::longjmp(job->jump, 1);
}

// Warnings say what libpng already mended; the picture shows the rest.
void On_Warning(png_structp, png_const_charp) {}

// The stored samples of one row (after packing, one byte per sample below 8 bits) to pixels.
struct Row_Rules {
    int colour_type = 0;
    int depth = 0;
    bool mark = false;
    bool has_key = false;
    std::array<unsigned, 3> key{};     // grey, or red, green, blue, at the stored depth
    std::array<Colour, 256> palette{}; // palette pictures: each entry over the background
};

unsigned Sample_16(const png_byte* p) { return unsigned(p[0]) << 8 | p[1]; }

void Convert_Row(const Row_Rules& rules, const png_byte* in, int first, int count, Colour* out) {
    const bool deep = rules.depth == 16;
    const Colour key_colour =
        rules.mark ? Marked_Transparent(Background_Colour) : Background_Colour;
    switch (rules.colour_type) {
    case PNG_COLOR_TYPE_PALETTE:
        for (int x = 0; x < count; ++x)
            out[x] = rules.palette[in[first + x]];
        return;
    case PNG_COLOR_TYPE_GRAY: {
        const int levels = rules.depth >= 8 ? 256 : 1 << rules.depth;
        for (int x = 0; x < count; ++x) {
            const int i = first + x;
            const unsigned stored = deep ? Sample_16(in + 2 * i) : in[i];
            if (rules.has_key && stored == rules.key[0]) {
                out[x] = key_colour;
                continue;
            }
            const unsigned level = deep ? Narrow_16(stored) : stored * 255 / unsigned(levels - 1);
            out[x] = Grey(int(level));
        }
        return;
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        for (int x = 0; x < count; ++x) {
            const int i = first + x;
            const unsigned g = deep ? Narrow_16(Sample_16(in + 4 * i)) : in[2 * i];
            const unsigned a = deep ? Narrow_16(Sample_16(in + 4 * i + 2)) : in[2 * i + 1];
            out[x] = Over_Background(g, g, g, a, rules.mark);
        }
        return;
    case PNG_COLOR_TYPE_RGB:
        for (int x = 0; x < count; ++x) {
            const int i = first + x;
            unsigned c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = deep ? Sample_16(in + 6 * i + 2 * k) : in[3 * i + k];
            if (rules.has_key && c[0] == rules.key[0] && c[1] == rules.key[1] &&
                c[2] == rules.key[2]) {
                out[x] = key_colour;
                continue;
            }
            if (deep)
                for (unsigned& v : c)
                    v = Narrow_16(v);
            out[x] = Make_Colour(int(c[0]), int(c[1]), int(c[2]));
        }
        return;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        for (int x = 0; x < count; ++x) {
            const int i = first + x;
            unsigned c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = deep ? Narrow_16(Sample_16(in + 8 * i + 2 * k)) : in[4 * i + k];
            out[x] = Over_Background(c[0], c[1], c[2], c[3], rules.mark);
        }
        return;
    default:
        return;
    }
}

// Everything the progressive reader's callbacks work on: plain data only, set up before the
// first byte is fed, since libpng leaves by longjmp past anything that would need destroying.
struct Png_Decode {
    Png_Job job;
    png_structp png = nullptr;
    png_infop info = nullptr;
    Row_Rules rules;
    bool interlaced = false;
    std::size_t row_bytes = 0; // as the header says, checked against libpng's
    bool header_read = false;
    bool rows_match = true;
    Rect area;
    Pixel_Image* out = nullptr;
    png_bytep stored = nullptr; // an interlaced picture's rows, those of the area
    int height = 0;
    bool done = false;
    // A view reduced by 2^halvings: each row in full, then added into its row of blocks.
    int halvings = 0;
    Colour* full_row = nullptr;
    Block_Reducer* reducer = nullptr;
    // An interlaced picture's view: every pixel comes in one pass, added where it comes into
    // the sums of its block (red, green, blue and the marked pixels), all blocks at once.
    std::uint16_t* block_sums = nullptr;
};

Png_Decode* Decode_Of(png_structp png) {
    return static_cast<Png_Decode*>(png_get_progressive_ptr(png));
}

// The chunks before the image data are read: the transformations are set.
void On_Header(png_structp png, png_infop info) {
    Png_Decode& d = *Decode_Of(png);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour_type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour_type, &interlace, nullptr, nullptr);
    if (depth < 8)
        png_set_packing(png);
    if (d.interlaced)
        png_set_interlace_handling(png);
    png_bytep alphas = nullptr;
    int alpha_count = 0;
    png_color_16p key = nullptr;
    const bool has_trns = png_get_tRNS(png, info, &alphas, &alpha_count, &key) != 0;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int entry_count = 0;
        png_get_PLTE(png, info, &entries, &entry_count);
        // Indices past the table are pixels the file does not give: the background.
        d.rules.palette.fill(d.rules.mark ? Marked_Transparent(Background_Colour)
                                          : Background_Colour);
        for (int i = 0; i < entry_count && i < 256; ++i) {
            const unsigned alpha = has_trns && alphas && i < alpha_count ? alphas[i] : 255u;
            d.rules.palette[std::size_t(i)] = Over_Background(entries[i].red, entries[i].green,
                                                              entries[i].blue, alpha, d.rules.mark);
        }
    } else if (has_trns && key) {
        d.rules.has_key = true;
        if (colour_type == PNG_COLOR_TYPE_GRAY)
            d.rules.key = {key->gray, 0, 0};
        else
            d.rules.key = {key->red, key->green, key->blue};
    }
    png_read_update_info(png, info);
    d.rows_match = png_get_rowbytes(png, info) == d.row_bytes;
    if (!d.rows_match)
        png_error(png, "unexpected row size");
}

void On_Row(png_structp png, png_bytep row, png_uint_32 number, int pass) {
    Png_Decode& d = *Decode_Of(png);
    if (d.done)
        return;
    const int y = int(number);
    if (d.interlaced && d.halvings > 0) {
        if (row && PNG_ROW_IN_INTERLACE_PASS(y, pass)) {
            Convert_Row(d.rules, row, 0, d.area.width, d.full_row);
            const int columns = d.out->width;
            std::uint16_t* sums = d.block_sums + std::size_t(y >> d.halvings) * columns * 4;
            for (int x = PNG_PASS_START_COL(pass); x < d.area.width;
                 x += 1 << PNG_PASS_COL_SHIFT(pass)) {
                const Colour c = d.full_row[x];
                std::uint16_t* sum = sums + 4 * (x >> d.halvings);
                sum[0] = std::uint16_t(sum[0] + ((c >> 16) & 0xFF));
                sum[1] = std::uint16_t(sum[1] + ((c >> 8) & 0xFF));
                sum[2] = std::uint16_t(sum[2] + (c & 0xFF));
                sum[3] = std::uint16_t(sum[3] + (Is_Marked_Transparent(c) ? 1 : 0));
            }
        }
        d.done = pass == 6 && y + 1 == d.height;
        return;
    }
    if (d.interlaced) {
        // Every pass calls for every row of the picture (without pixels where the pass has
        // none), so the last pass's last row is the end.
        // Each pass adds to the rows of the earlier ones; only the area's rows are kept.
        if (row && y >= d.area.top && y < d.area.Bottom())
            png_progressive_combine_row(
                png, d.stored + std::size_t(y - d.area.top) * d.row_bytes, row);
        d.done = pass == 6 && y + 1 == d.height;
        return;
    }
    if (!row)
        return;
    if (d.halvings > 0) {
        Convert_Row(d.rules, row, 0, d.area.width, d.full_row);
        d.reducer->Add_Row(y, d.full_row);
    } else if (y >= d.area.top && y < d.area.Bottom())
        Convert_Row(d.rules, row, d.area.left, d.area.width, d.out->Row(y - d.area.top));
    // Rows below the area are never read: the data after them is not even inflated.
    if (y + 1 >= d.area.Bottom())
        d.done = true;
}

// Feeds bytes to the reader; false when libpng refused them.
bool Feed(Png_Decode& d, std::string_view bytes) {
    if (setjmp(d.job.jump))
        return false;
    png_process_data(d.png, d.info, reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data())),
                     bytes.size());
    return true;
}

bool Start(Png_Decode& d) {
    if (setjmp(d.job.jump))
        return false;
    png_set_progressive_read_fn(d.png, &d, On_Header, On_Row, nullptr);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // Files whose compressed stream states too small a window still read, as viewers read them.
    png_set_option(d.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    return true;
}

} // namespace

Result<Picture_Part> Decode_Png(const std::string& path, const Picture_File& file,
                                const Decode_Request& request) {
    const std::string_view bytes = file.Bytes();
    if (Chunks_End_Early(bytes))
        return Refuse_Picture(path, Ends_Early());
    const auto damaged = [&] { return Refuse_Picture(path, Damaged_Or_Unreadable("PNG")); };

    Png_Decode d;
    d.rules.mark = request.mark_transparent;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.job, On_Error, On_Warning);
    if (!d.png)
        return damaged();
    d.info = png_create_info_struct(d.png);
    struct Release {
        Png_Decode& d;
        ~Release() { png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr); }
    } release{d};
    if (!d.info || !Start(d))
        return damaged();
    // The signature and the header chunk first: libpng checks the header before anything
    // trusts its size.
    constexpr std::size_t header_end = 33;
    if (bytes.size() < header_end || !Feed(d, bytes.substr(0, header_end)))
        return damaged();
    const std::int64_t width = Big_32(bytes, 16), height = Big_32(bytes, 20);
    const int depth = std::uint8_t(bytes[24]), colour_type = std::uint8_t(bytes[25]);
    d.rules.colour_type = colour_type;
    d.rules.depth = depth;
    d.interlaced = bytes[28] != 0;
    const int channels = colour_type == PNG_COLOR_TYPE_RGB          ? 3
                         : colour_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                    : 1;
    d.row_bytes = std::size_t(width) * std::size_t(channels) * (depth == 16 ? 2 : 1);

    // An interlaced picture's passes need its rows in full before any row is whole: its area
    // is held as stored, and a view of it in sums for every block until the last pass.
    d.halvings = Reduction_For(request, width, height);
    if (Status size = d.halvings > 0 ? Check_Has_Pixels(path, width, height)
                                     : Check_Size_For(request, path, width, height);
        !size)
        return size;
    Picture_Part part;
    part.picture_width = int(width);
    part.picture_height = int(height);
    part.reduction_log2 = d.halvings;
    part.placed = Area_Needed(request, part.picture_width, part.picture_height);
    if (part.placed.Empty())
        return part;
    const int block = 1 << d.halvings;
    const int held_width = (part.placed.width + block - 1) / block;
    const int held_height = (part.placed.height + block - 1) / block;
    const bool view_in_passes = d.interlaced && d.halvings > 0;
    const std::int64_t stored =
        std::int64_t(d.row_bytes) * (d.interlaced && !view_in_passes ? part.placed.height : 1);
    const std::int64_t block_sums = view_in_passes ? std::int64_t(held_width) * held_height * 8 : 0;
    const std::int64_t reducing =
        d.halvings == 0 ? 0
        : view_in_passes
            ? std::int64_t(width) * 4 + block_sums
            : std::int64_t(width) * 4 + Block_Reducer::Bytes_Held(int(width), d.halvings);
    const std::int64_t peak =
        std::int64_t(held_width) * held_height * 4 + stored + reducing + file.Bytes_Held();
    if (Status fits = Check_Peak_Bytes(path, width, height, peak); !fits)
        return fits;

    part.pixels = Pixel_Image(held_width, held_height);
    std::vector<Colour> full_row(d.halvings > 0 ? std::size_t(width) : 0);
    Block_Reducer reducer(part.pixels, part.placed.width, part.placed.height, d.halvings);
    d.full_row = full_row.data();
    d.reducer = &reducer;
    std::vector<png_byte> all(d.interlaced && !view_in_passes ? static_cast<std::size_t>(stored)
                                                              : 0);
    std::vector<std::uint16_t> sums(static_cast<std::size_t>(block_sums / 2));
    d.block_sums = sums.data();
    d.area = part.placed;
    d.out = &part.pixels;
    d.stored = all.data();
    d.height = int(height);
    // Fed a little at a time, so that once the area's rows are in, little more is inflated.
    constexpr std::size_t step = 16 * 1024;
    for (std::size_t at = header_end; at < bytes.size() && !d.done; at += step) {
        if (Stop_Asked(request))
            return Refuse_Picture(path, Stopped_Early());
        if (!Feed(d, bytes.substr(at, step)))
            return damaged();
    }
    // Damaged data may end the image early with no more than a warning from libpng: every row
    // the area needs must have come.
    if (!d.done)
        return damaged();
    if (view_in_passes) {
        // Each block's mean, as Block_Reducer gives it.
        for (int by = 0; by < held_height; ++by)
            for (int bx = 0; bx < held_width; ++bx) {
                const std::uint16_t* sum = d.block_sums + (std::size_t(by) * held_width + bx) * 4;
                const std::uint32_t count =
                    std::uint32_t(std::min(block, part.placed.width - bx * block)) *
                    std::uint32_t(std::min(block, part.placed.height - by * block));
                part.pixels.Row(by)[bx] = Block_Mean(sum[0], sum[1], sum[2], sum[3], count);
            }
    } else if (d.interlaced)
        for (int y = 0; y < part.placed.height; ++y)
            Convert_Row(d.rules, d.stored + std::size_t(y) * d.row_bytes,
                        part.placed.left, part.placed.width, part.pixels.Row(y));
    return part;
}
