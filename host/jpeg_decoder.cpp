// JPEG through libjpeg-turbo with its default decoding (accurate integer transform, smooth
// upsampling), as viewers decode it. Of an area only its rectangle is decoded
// (jpeg_crop_scanline, jpeg_skip_scanlines), mapped through the EXIF orientation, so an area
// of a picture far larger than the limit still decodes; the library's own memory is held to
// what the limit leaves.

#include "format_decoders.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// The library's error codes, to tell its memory limit from damage.
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::uint32_t Big_16(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]);
}

// Whether the file stops before its end-of-image marker, told from the markers alone: from the
// start of image across each segment and each scan's data. When every segment before the
// first scan is whole and the file ends with the end marker, the scans (most of the file) need
// no walk. Bytes after the end of image are the file's business.
bool Markers_End_Early(std::string_view b) {
    std::size_t at = 2;
    while (true) {
        while (at < b.size() && std::uint8_t(b[at]) != 0xFF)
            ++at; // stray bytes between segments, which the reader skips
        while (at < b.size() && std::uint8_t(b[at]) == 0xFF)
            ++at;
        if (at >= b.size())
            return true;
        const auto marker = std::uint8_t(b[at++]);
        if (marker == 0xD9)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > b.size())
            return true;
        const std::uint32_t length = Big_16(b, at);
        if (length < 2)
            return false; // the reader says what is wrong with it
        at += length;
        if (at > b.size())
            return true;
        if (marker != 0xDA)
            continue;
        if (b.size() >= 2 && b.substr(b.size() - 2) == "\xFF\xD9")
            return false;
        // The scan's data runs to the next marker that is neither a stuffed zero nor a restart.
        while (true) {
            const void* found = std::memchr(b.data() + at, 0xFF, b.size() - at);
            if (!found)
                return true;
            at = std::size_t(static_cast<const char*>(found) - b.data());
            if (at + 1 >= b.size())
                return true;
            const auto next = std::uint8_t(b[at + 1]);
            if (next == 0x00 || next == 0xFF || (next >= 0xD0 && next <= 0xD7)) {
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
}

// ---- The EXIF orientation: which way the stored picture is to be shown.

// Mirrored (left and right swapped), then flipped (top and bottom), then turned a quarter
// clockwise, in that order.
struct Turn {
    bool mirror = false;
    bool flip = false;
    bool quarter = false;
};

Turn Turn_Of(int orientation) {
    switch (orientation) {
    case 2:
        return {true, false, false};
    case 3:
        return {true, true, false};
    case 4:
        return {false, true, false};
    case 5:
        return {false, true, true};
    case 6:
        return {false, false, true};
    case 7:
        return {true, false, true};
    case 8:
        return {true, true, true};
    default:
        return {};
    }
}

// The orientation tag of the first image's directories in the EXIF block (TIFF data after
// "Exif\0\0"); 0 when there is none that reads.
int Exif_Orientation(std::string_view exif) {
    if (exif.size() < 6 || exif.substr(0, 6) != std::string_view("Exif\0\0", 6))
        return 0;
    const std::string_view tiff = exif.substr(6);
    bool little = false;
    if (tiff.substr(0, 2) == "II")
        little = true;
    else if (tiff.substr(0, 2) != "MM")
        return 0;
    const auto u16 = [&](std::size_t at, bool& ok) -> std::uint32_t {
        if (at + 2 > tiff.size()) {
            ok = false;
            return 0;
        }
        const auto a = std::uint8_t(tiff[at]), b = std::uint8_t(tiff[at + 1]);
        return little ? std::uint32_t(a | b << 8) : std::uint32_t(a << 8 | b);
    };
    const auto u32 = [&](std::size_t at, bool& ok) -> std::uint32_t {
        const std::uint32_t a = u16(at, ok), b = u16(at + 2, ok);
        return little ? a | b << 16 : a << 16 | b;
    };
    bool ok = true;
    if (u16(2, ok) != 42 || !ok)
        return 0;
    std::uint64_t ifd = u32(4, ok);
    // Readers follow a few directories at most; a loop among them ends here too.
    for (int count = 0; count < 10 && ok && ifd != 0; ++count) {
        const std::uint32_t entries = u16(std::size_t(ifd), ok);
        for (std::uint32_t i = 0; i < entries && ok; ++i) {
            const std::size_t entry = std::size_t(ifd) + 2 + 12 * std::size_t(i);
            if (u16(entry, ok) != 0x0112)
                continue;
            const std::uint32_t type = u16(entry + 2, ok), values = u32(entry + 4, ok);
            const std::uint32_t value = u16(entry + 8, ok);
            if (!ok || type != 3 || values != 1)
                return 0;
            return int(value);
        }
        if (!ok)
            return 0;
        ifd = u32(std::size_t(ifd) + 2 + 12 * std::size_t(entries), ok);
    }
    return 0;
}

// ---- libjpeg's side: the bytes, its errors by longjmp, warnings kept quiet.

struct Jpeg_Job {
    jpeg_source_mgr source{};
    jpeg_error_mgr errors{};
    std::string_view bytes;
    bool ended_early = false;
    bool over_limit = false; // the library's memory would pass what it was given
    /// Looked at between the library's steps; `stopped` once it ended the decode.
    const Stop_Flag* stop = nullptr;
    bool stopped = false;
    jpeg_progress_mgr progress{};
    std::jmp_buf jump;
};

const JOCTET Fake_End[2] = {0xFF, JPEG_EOI};

void Init_Source(j_decompress_ptr) {}
void Term_Source(j_decompress_ptr) {}

// Past the end of the file: an end marker, as the library's own readers insert, and a note
// that the file stopped short.
boolean Fill_Input(j_decompress_ptr info) {
    auto* job = reinterpret_cast<Jpeg_Job*>(info->src);
    job->ended_early = true;
    info->src->next_input_byte = Fake_End;
    info->src->bytes_in_buffer = 2;
    return TRUE;
}

void Skip_Input(j_decompress_ptr info, long count) {
    if (count <= 0)
        return;
    jpeg_source_mgr* source = info->src;
    if (std::size_t(count) > source->bytes_in_buffer) {
        Fill_Input(info);
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= std::size_t(count);
}

[[noreturn]] void On_Error(j_common_ptr info) {
    auto* job = static_cast<Jpeg_Job*>(info->client_data);
    const int code = info->err->msg_code;
    job->over_limit = code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY;
    std::longjmp(job->jump, 1);
}

void On_Message(j_common_ptr) {}

// The library reports its progress often, also within a progressive picture's scans, so a
// decode asked to stop ends there as an error would end it.
void On_Progress(j_common_ptr info) {
    auto* job = static_cast<Jpeg_Job*>(info->client_data);
    if (!job->stop || !job->stop->load(std::memory_order_relaxed))
        return;
    job->stopped = true;
    std::longjmp(job->jump, 1);
}

// Which output the colour space calls for.
enum class Output { Grey, Colour, Cmyk };

struct Jpeg_Decode {
    Jpeg_Job job;
    jpeg_decompress_struct info{};
    bool created = false;
    int orientation = 0;
    Output output = Output::Colour;
};

bool Read_Header(Jpeg_Decode& d) {
    if (setjmp(d.job.jump))
        return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.job.source.next_input_byte = reinterpret_cast<const JOCTET*>(d.job.bytes.data());
    d.job.source.bytes_in_buffer = d.job.bytes.size();
    d.job.source.init_source = Init_Source;
    d.job.source.fill_input_buffer = Fill_Input;
    d.job.source.skip_input_data = Skip_Input;
    d.job.source.resync_to_restart = jpeg_resync_to_restart;
    d.job.source.term_source = Term_Source;
    d.info.src = &d.job.source;
    jpeg_save_markers(&d.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d.info, TRUE);
    switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        d.output = Output::Grey;
        d.info.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        d.output = Output::Cmyk;
        d.info.out_color_space = JCS_CMYK;
        break;
    default:
        d.output = Output::Colour;
        // Straight into the program's pixels, 0xffrrggbb in memory order B, G, R, A.
        d.info.out_color_space = JCS_EXT_BGRA;
        break;
    }
    jpeg_calc_output_dimensions(&d.info);
    return true;
}

// Output at 1 / 2^halvings of the stored size.
bool Scale_Output(Jpeg_Decode& d, int halvings) {
    if (setjmp(d.job.jump))
        return false;
    d.info.scale_num = 1;
    d.info.scale_denom = 1u << halvings;
    jpeg_calc_output_dimensions(&d.info);
    return true;
}

// The EXIF blocks read as one, as they would be written back to back. Outside the reader's
// calls: nothing here may be left by longjmp.
int Orientation_Of(const jpeg_decompress_struct& info) {
    std::string exif;
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1)
            exif.append(reinterpret_cast<const char*>(m->data), m->data_length);
    return Exif_Orientation(exif);
}

// One decoded row of `count` pixels from `first` to the program's pixels. Adobe's CMYK is
// stored inverted: each ink times the black, as screens show it.
void Convert_Row(Output output, const JSAMPLE* in, int first, int count, Colour* out) {
    switch (output) {
    case Output::Grey:
        for (int x = 0; x < count; ++x)
            out[x] = Grey(in[first + x]);
        return;
    case Output::Cmyk:
        for (int x = 0; x < count; ++x) {
            const JSAMPLE* p = in + 4 * (first + x);
            const unsigned k = p[3];
            out[x] = Make_Colour(int(k * p[0] / 255), int(k * p[1] / 255), int(k * p[2] / 255));
        }
        return;
    case Output::Colour:
        std::memcpy(out, in + 4 * first, std::size_t(count) * 4);
        return;
    }
}

// Decodes the stored rectangle `stored` (all of the picture, or a part) into `out`, whose size
// it has. `row` holds one decoded row of the widest output.
bool Read_Rows(Jpeg_Decode& d, Rect stored, bool whole, JSAMPLE* row, Pixel_Image* out) {
    if (setjmp(d.job.jump))
        return false;
    jpeg_start_decompress(&d.info);
    JDIMENSION first_column = 0;
    int skipped = 0;
    if (!whole) {
        // Smooth upsampling reads the colour of the blocks around a pixel: a margin of one block
        // row and column on every side gives the pixels of the area what a whole decode gives.
        const int block_width = d.info.max_h_samp_factor * DCTSIZE;
        const int block_height = d.info.max_v_samp_factor * DCTSIZE;
        const int from = std::max(0, stored.left - block_width);
        const int to = std::min(int(d.info.output_width), stored.Right() + block_width);
        JDIMENSION left = JDIMENSION(from), width = JDIMENSION(to - from);
        // Widened to whole blocks, never narrowed.
        jpeg_crop_scanline(&d.info, &left, &width);
        first_column = JDIMENSION(stored.left) - left;
        skipped = std::max(0, stored.top - block_height);
        // In steps, so that a file that ends far above the area is given up where it ends
        // rather than made up row by row down to it.
        constexpr int skip_step = 1024;
        for (int done = 0; done < skipped && !d.job.ended_early; done += skip_step)
            jpeg_skip_scanlines(&d.info, JDIMENSION(std::min(skip_step, skipped - done)));
        if (d.job.ended_early)
            return false;
        for (int y = skipped; y < stored.top; ++y) {
            JSAMPROW target = row;
            if (jpeg_read_scanlines(&d.info, &target, 1) != 1)
                return false;
        }
    }
    const bool straight =
        d.output == Output::Colour && first_column == 0 && int(d.info.output_width) == stored.width;
    for (int y = 0; y < stored.height; ++y) {
        JSAMPROW target = straight ? reinterpret_cast<JSAMPROW>(out->Row(y)) : row;
        if (jpeg_read_scanlines(&d.info, &target, 1) != 1)
            return false;
        if (!straight)
            Convert_Row(d.output, row, int(first_column), stored.width, out->Row(y));
    }
    if (whole)
        jpeg_finish_decompress(&d.info);
    return true;
}

// The whole picture's coefficients, which a picture of several scans (progressive ones) keeps
// while it is decoded, whatever part of it is asked for; none for a single scan.
std::int64_t Coefficient_Bytes(jpeg_decompress_struct& info) {
    if (!jpeg_has_multiple_scans(&info))
        return 0;
    std::int64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const auto round_up = [](std::int64_t n, std::int64_t step) {
            return (n + step - 1) / step * step;
        };
        bytes += round_up(component.width_in_blocks, component.h_samp_factor) *
                 round_up(component.height_in_blocks, component.v_samp_factor) *
                 std::int64_t(sizeof(JBLOCK));
    }
    return bytes;
}

// Shows the stored pixels as the orientation asks, the turned copy made once.
void Apply_Turn(Pixel_Image& picture, Turn turn) {
    if (turn.mirror)
        for (int y = 0; y < picture.height; ++y)
            std::reverse(picture.Row(y), picture.Row(y) + picture.width);
    if (turn.flip)
        for (int y = 0; y < picture.height / 2; ++y)
            std::swap_ranges(picture.Row(y), picture.Row(y) + picture.width,
                             picture.Row(picture.height - 1 - y));
    if (!turn.quarter)
        return;
    Pixel_Image turned(picture.height, picture.width);
    for (int y = 0; y < picture.height; ++y) {
        const Colour* in = picture.Row(y);
        const int column = picture.height - 1 - y;
        for (int x = 0; x < picture.width; ++x)
            turned.Row(x)[column] = in[x];
    }
    picture = std::move(turned);
}

// Where a rectangle of the shown picture lies in the stored one: the turn undone.
Rect Stored_Rect(Rect shown, int stored_width, int stored_height, Turn turn) {
    Rect r = shown;
    if (turn.quarter) // shown (x, y) came from stored (y, H - 1 - x) after mirror and flip
        r = {shown.top, stored_height - shown.Right(), shown.height, shown.width};
    if (turn.mirror)
        r.left = stored_width - r.Right();
    if (turn.flip)
        r.top = stored_height - r.Bottom();
    return r;
}

} // namespace

Result<Picture_Part> Decode_Jpeg(const std::string& path, const Picture_File& file,
                                 const Decode_Request& request) {
    const std::string_view bytes = file.Bytes();
    if (Markers_End_Early(bytes))
        return Refuse_Picture(path, Ends_Early());

    Jpeg_Decode d;
    d.job.bytes = bytes;
    d.info.err = jpeg_std_error(&d.job.errors);
    // Kept by jpeg_create_decompress, so that errors find their way out from the start.
    d.info.client_data = &d.job;
    d.job.errors.error_exit = On_Error;
    d.job.errors.output_message = On_Message;
    struct Release {
        Jpeg_Decode& d;
        ~Release() {
            if (d.created)
                jpeg_destroy_decompress(&d.info);
        }
    } release{d};
    const auto failed = [&] {
        return Refuse_Picture(path, d.job.stopped       ? Stopped_Early()
                                    : d.job.over_limit  ? Too_Large_To_Decode()
                                    : d.job.ended_early ? Ends_Early()
                                                        : Damaged_Or_Unreadable("JPEG"));
    };
    if (!Read_Header(d))
        return failed();
    // After the header, since creating the decompressor clears the field.
    if (request.stop) {
        d.job.stop = request.stop;
        d.job.progress.progress_monitor = On_Progress;
        d.info.progress = &d.job.progress;
    }
    d.orientation = Orientation_Of(d.info);

    const int full_width = int(d.info.output_width), full_height = int(d.info.output_height);
    // A picture of several scans keeps all of its coefficients, also for a view.
    const std::int64_t library = Coefficient_Bytes(d.info);
    const int halvings = Reduction_For(request, full_width, full_height,
                                       library + std::int64_t(full_width) * 4 + file.Bytes_Held());
    if (Status size = halvings > 0 ? Check_Has_Pixels(path, full_width, full_height)
                                   : Check_Size_For(request, path, full_width, full_height);
        !size)
        return size;
    // A view of a picture too large to hold: the transform gives each block's pixels at a
    // half, a quarter or an eighth of their size, so the whole picture never exists at once.
    if (halvings > 0 && !Scale_Output(d, halvings))
        return failed();
    const int stored_width = int(d.info.output_width), stored_height = int(d.info.output_height);
    const Turn turn = Turn_Of(d.orientation);
    const int width = turn.quarter ? full_height : full_width;
    const int height = turn.quarter ? full_width : full_height;
    Picture_Part part;
    part.picture_width = width;
    part.picture_height = height;
    part.reduction_log2 = halvings;
    part.placed = Area_Needed(request, width, height);
    if (part.placed.Empty())
        return part;
    const bool whole = part.placed == Rect{0, 0, width, height};
    const Rect stored = halvings > 0
                            ? Rect{0, 0, stored_width, stored_height}
                            : Stored_Rect(part.placed, stored_width, stored_height, turn);
    const std::int64_t ours = std::int64_t(stored.width) * stored.height * 4;
    const std::int64_t row_bytes = std::int64_t(stored_width) * 4;
    const std::int64_t held = (turn.quarter ? 2 * ours : ours) + row_bytes + file.Bytes_Held();
    if (Status fits = Check_Peak_Bytes(path, full_width, full_height, held + library); !fits)
        return fits;
    // What the library asks for beyond that (a hostile file's stated scans) fails instead of
    // taking the machine's memory.
    d.info.mem->max_memory_to_use = long(std::max<std::int64_t>(Decode_Limit_Bytes - held, 0));

    part.pixels = Pixel_Image(stored.width, stored.height);
    std::vector<JSAMPLE> row(std::size_t(row_bytes) + 64);
    if (!Read_Rows(d, stored, whole, row.data(), &part.pixels))
        return failed();
    // The data ran out before the rows were decoded: the library made up the rest.
    if (d.job.ended_early)
        return Refuse_Picture(path, Ends_Early());
    Apply_Turn(part.pixels, turn);
    return part;
}
