// GIF through giflib: the first frame of the file laid on the logical screen, the screen
// around it the window's background, the transparent index (from the control block before the
// image) showing the background too. Rows the data does not give, because it ends early or
// breaks off, show the background: the pixels are the same every run.

#include "format_decoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Gif_Source {
    std::string_view bytes;
    std::size_t at = 0;
};

int Read_Bytes(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<Gif_Source*>(gif->UserData);
    const std::size_t n =
        std::min(std::size_t(std::max(count, 0)), source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
    return int(n);
}

struct Gif_Closer {
    GifFileType* gif;
    ~Gif_Closer() {
        if (gif) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

std::uint32_t Little_16(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

// The rows of an interlaced image in the order they are stored.
int Interlaced_Row(int stored, int height) {
    static constexpr int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int rows =
            height > starts[pass] ? (height - starts[pass] + steps[pass] - 1) / steps[pass] : 0;
        if (stored < rows)
            return starts[pass] + stored * steps[pass];
        stored -= rows;
    }
    return -1;
}

// The first image as the file's structure places it, read before any decoding: its size is
// what the limits are checked against, and a file that ends before the image's data begins is
// told apart from damage.
struct Gif_Layout {
    std::int64_t screen_width = 0;
    std::int64_t screen_height = 0;
    bool has_image = false;
    std::int64_t image_right = 0;
    std::int64_t image_bottom = 0;
    bool ends_before_data = false;
};

Gif_Layout Layout_Of(std::string_view b) {
    Gif_Layout layout;
    layout.screen_width = Little_16(b, 6);
    layout.screen_height = Little_16(b, 8);
    const auto flags = std::uint8_t(b[10]);
    std::size_t at = 13;
    if (flags & 0x80)
        at += std::size_t(3) << ((flags & 7) + 1);
    while (at < b.size()) {
        const auto introducer = std::uint8_t(b[at]);
        if (introducer == 0x21) {
            at += 2;
            while (at < b.size() && b[at] != 0)
                at += std::uint8_t(b[at]) + 1;
            ++at;
        } else if (introducer == 0x2C) {
            if (at + 10 > b.size())
                break;
            layout.has_image = true;
            layout.image_right = std::int64_t(Little_16(b, at + 1)) + Little_16(b, at + 5);
            layout.image_bottom = std::int64_t(Little_16(b, at + 3)) + Little_16(b, at + 7);
            const auto image_flags = std::uint8_t(b[at + 9]);
            at += 10;
            if (image_flags & 0x80)
                at += std::size_t(3) << ((image_flags & 7) + 1);
            // The colour table and the byte of the code size must be there.
            layout.ends_before_data = at + 1 > b.size();
            return layout;
        } else {
            return layout;
        }
    }
    layout.ends_before_data = true;
    return layout;
}

// giflib reads codes whose first size is at most 8 bits; the format allows first sizes up to
// 11 bits, which a few encoders write. Such data is read here. Calls `put` with each pixel's
// index in stored order; false on a code that cannot be (the data is damaged). Data that stops
// early just stops.
template <class Put>
bool Read_Wide_Lzw(std::string_view b, std::size_t at, int first_size, std::int64_t pixels,
                   Put put) {
    const int clear = 1 << first_size, end = clear + 1;
    std::vector<std::uint16_t> prefix(4096);
    std::vector<std::uint8_t> suffix(4096), stack(4097);
    int size = first_size + 1, next = clear + 2, previous = -1;
    std::uint8_t first = 0;
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t block_end = at;
    for (std::int64_t written = 0; written < pixels;) {
        while (held < size) {
            if (at >= block_end) {
                if (at >= b.size() || b[at] == 0)
                    return true;
                block_end = at + 1 + std::uint8_t(b[at]);
                ++at;
                if (block_end > b.size())
                    block_end = b.size();
                continue;
            }
            bits |= std::uint32_t(std::uint8_t(b[at++])) << held;
            held += 8;
        }
        const int code = int(bits & ((1u << size) - 1));
        bits >>= size;
        held -= size;
        if (code == clear) {
            size = first_size + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            return true;
        int depth = 0, walk = code;
        if (previous < 0) {
            if (code >= clear)
                return false;
        } else if (code > next || (code == next && next >= 4096)) {
            return false;
        }
        if (previous >= 0 && code == next) {
            stack[std::size_t(depth++)] = first;
            walk = previous;
        }
        while (walk > end) {
            stack[std::size_t(depth++)] = suffix[std::size_t(walk)];
            walk = prefix[std::size_t(walk)];
        }
        if (walk >= clear)
            return false;
        first = std::uint8_t(walk);
        stack[std::size_t(depth++)] = first;
        if (previous >= 0 && next < 4096) {
            prefix[std::size_t(next)] = std::uint16_t(previous);
            suffix[std::size_t(next)] = first;
            ++next;
            if (next == 1 << size && size < 12)
                ++size;
        }
        previous = code;
        while (depth > 0 && written < pixels) {
            put(stack[std::size_t(--depth)]);
            ++written;
        }
    }
    return true;
}

// An image without a graphic control block asks for no wait, so a player draws the next one
// over it at once: the first frame is every image up to one with such a block, or up to one
// that covers the whole screen, which starts a frame of its own as players show such files.
// Each is drawn over the screen so far, its transparent pixels leaving what lies under them.
// Damage in a later image ends the frame where it is, as a player would show it.
void Draw_Rest_Of_First_Frame(GifFileType* gif, Pixel_Image& pixels, const Rect& shown,
                              const Gif_Layout& layout) {
    std::vector<GifPixelType> line;
    while (true) {
        int transparent = -1;
        bool had_control = false;
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        while (true) {
            if (DGifGetRecordType(gif, &record) == GIF_ERROR || record != EXTENSION_RECORD_TYPE)
                break;
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                transparent = (block[1] & 1) ? int(block[4]) : -1;
                had_control = true;
            }
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return;
        }
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
            return;
        const GifImageDesc& image = gif->Image;
        if (image.Left == 0 && image.Top == 0 && image.Width >= layout.screen_width &&
            image.Height >= layout.screen_height)
            return;
        const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
        const Rect inside =
            Rect{image.Left, image.Top, image.Width, image.Height}.Intersected(shown);
        line.assign(std::size_t(std::max(image.Width, 1)), 0);
        for (int stored = 0; stored < image.Height; ++stored) {
            if (DGifGetLine(gif, line.data(), image.Width) == GIF_ERROR)
                return;
            const int y =
                image.Top + (image.Interlace ? Interlaced_Row(stored, image.Height) : stored);
            if (y < inside.top || y >= inside.Bottom())
                continue;
            Colour* out = pixels.Row(y - shown.top);
            for (int x = inside.left; x < inside.Right(); ++x) {
                const int index = line[std::size_t(x - image.Left)];
                if (index == transparent || !map || index >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[index];
                out[x - shown.left] = Make_Colour(c.Red, c.Green, c.Blue);
            }
        }
        if (had_control)
            return;
    }
}

// The logical screen as the file states it, checked as every GIF is before it is decoded.
struct Gif_Screen {
    Gif_Layout layout;
    std::int64_t width = 0;
    std::int64_t height = 0;
    /// The screen widened to the image, which a reader might allocate.
    std::int64_t stated_width = 0;
    std::int64_t stated_height = 0;
};

Result<Gif_Screen> Check_Gif_Screen(const std::string& path, std::string_view bytes) {
    if (bytes.size() < 13)
        return Refuse_Picture(path, Ends_Early());
    Gif_Screen screen{Layout_Of(bytes)};
    const Gif_Layout& layout = screen.layout;
    // A screen of no width or height takes the image's.
    screen.width = layout.screen_width > 0 ? layout.screen_width : layout.image_right;
    screen.height = layout.screen_height > 0 ? layout.screen_height : layout.image_bottom;
    screen.stated_width = std::max(layout.screen_width, layout.image_right);
    screen.stated_height = std::max(layout.screen_height, layout.image_bottom);
    if (Status size = Check_Stated_Size(path, screen.stated_width, screen.stated_height); !size)
        return size;
    if (layout.ends_before_data)
        return Refuse_Picture(path, layout.has_image ? Ends_Early() : Damaged_Or_Unreadable("GIF"));
    return screen;
}

} // namespace

Result<Picture_Part> Decode_Gif(const std::string& path, const Picture_File& file,
                                const Decode_Request& request) {
    const std::string_view bytes = file.Bytes();
    const auto damaged = [&] { return Refuse_Picture(path, Damaged_Or_Unreadable("GIF")); };
    const Result<Gif_Screen> screen = Check_Gif_Screen(path, bytes);
    if (!screen)
        return screen.status();
    const Gif_Layout& layout = screen.value().layout;
    const std::int64_t width = screen.value().width;
    const std::int64_t height = screen.value().height;

    Gif_Source source{bytes, 0};
    int error = 0;
    const Gif_Closer gif{DGifOpen(&source, Read_Bytes, &error)};
    if (!gif.gif)
        return damaged();
    // The blocks up to the first image: only the control block just before it counts.
    int transparent = -1;
    bool had_control = false;
    bool wide_codes = false;
    while (true) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.gif, &record) == GIF_ERROR)
            return damaged();
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.gif) != GIF_ERROR)
                break;
            // giflib stops at the code size, the byte before the data, when it is over 8 bits.
            const int code_size = source.at > 0 ? std::uint8_t(bytes[source.at - 1]) : 0;
            if (code_size <= 8 || code_size > 11)
                return damaged();
            wide_codes = true;
            break;
        }
        if (record != EXTENSION_RECORD_TYPE)
            return damaged();
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.gif, &code, &block) == GIF_ERROR)
            return damaged();
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            transparent = (block[1] & 1) ? int(block[4]) : -1;
            had_control = true;
        }
        while (block)
            if (DGifGetExtensionNext(gif.gif, &block) == GIF_ERROR)
                return damaged();
    }

    const GifImageDesc& image = gif.gif->Image;
    Picture_Part part;
    part.picture_width = int(width);
    part.picture_height = int(height);
    part.placed = Area_Needed(request, part.picture_width, part.picture_height);
    if (part.placed.Empty())
        return part;
    const std::int64_t peak = std::int64_t(part.placed.width) * part.placed.height * 4 +
                              std::int64_t(image.Width) + file.Bytes_Held();
    if (Status fits =
            Check_Peak_Bytes(path, screen.value().stated_width, screen.value().stated_height, peak);
        !fits)
        return fits;

    // Outside the first image the screen shows the window's background, see-through (as
    // players show it) when transparency is asked for; inside, what the data does not give (or
    // gives no colour) shows it too, and counts as transparent where the picture has
    // transparency at all.
    const Colour clear = request.mark_transparent && transparent >= 0
                             ? Marked_Transparent(Background_Colour)
                             : Background_Colour;
    const Rect shown = part.placed;
    const Rect inside = Rect{image.Left, image.Top, image.Width, image.Height}.Intersected(shown);
    part.pixels = Pixel_Image(shown.width, shown.height,
                              request.mark_transparent ? Marked_Transparent(Background_Colour)
                                                       : Background_Colour);
    for (int y = inside.top; y < inside.Bottom(); ++y)
        std::fill_n(part.pixels.Row(y - shown.top) + (inside.left - shown.left), inside.width,
                    clear);
    const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif.gif->SColorMap;
    std::array<Colour, 256> colours;
    colours.fill(clear);
    if (map)
        for (int i = 0; i < map->ColorCount && i < 256; ++i)
            colours[std::size_t(i)] =
                Make_Colour(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0)
        colours[std::size_t(transparent)] = clear;

    const auto put_row = [&](int stored, const GifPixelType* line) {
        const int y = image.Top + (image.Interlace ? Interlaced_Row(stored, image.Height) : stored);
        if (y < inside.top || y >= inside.Bottom())
            return;
        Colour* out = part.pixels.Row(y - shown.top);
        for (int x = inside.left; x < inside.Right(); ++x)
            out[x - shown.left] = colours[line[std::size_t(x - image.Left)]];
    };
    // Rows stored after the area's last one are not read (unless the image is interlaced, when
    // any row may come last, or another image of the first frame follows it).
    const bool more_may_follow = !had_control && !wide_codes;
    const int stored_rows = image.Interlace || more_may_follow
                                ? image.Height
                                : std::min(image.Height, std::max(0, inside.Bottom() - image.Top));
    std::vector<GifPixelType> line(std::size_t(std::max(image.Width, 1)));
    if (wide_codes) {
        int stored = 0, x = 0;
        const bool whole =
            Read_Wide_Lzw(bytes, source.at, std::uint8_t(bytes[source.at - 1]),
                          std::int64_t(image.Width) * stored_rows, [&](std::uint8_t index) {
                              line[std::size_t(x++)] = index;
                              if (x == image.Width) {
                                  put_row(stored++, line.data());
                                  x = 0;
                              }
                          });
        if (!whole)
            return damaged();
        return part;
    }
    for (int stored = 0; stored < stored_rows; ++stored) {
        if (DGifGetLine(gif.gif, line.data(), image.Width) == GIF_ERROR) {
            // Data that stops early leaves the rest clear; a code that cannot be is damage.
            if (gif.gif->Error == D_GIF_ERR_IMAGE_DEFECT)
                return damaged();
            return part;
        }
        put_row(stored, line.data());
    }
    if (more_may_follow)
        Draw_Rest_Of_First_Frame(gif.gif, part.pixels, shown, layout);
    return part;
}

namespace {

// The frames the file's structure holds by the rule of Decode_Gif_Frames, read before any
// decoding so that the limits are checked before anything is allocated. Counting stops past
// `most`.
int Count_Gif_Frames(std::string_view b, const Gif_Layout& layout, int most) {
    const auto flags = std::uint8_t(b[10]);
    std::size_t at = 13;
    if (flags & 0x80)
        at += std::size_t(3) << ((flags & 7) + 1);
    const auto skip_blocks = [&] {
        while (at < b.size() && b[at] != 0)
            at += std::uint8_t(b[at]) + 1;
        ++at;
    };
    int frames = 0;
    bool in_frame = false, control = false;
    while (at < b.size() && frames <= most) {
        const auto introducer = std::uint8_t(b[at]);
        if (introducer == 0x21) {
            if (at + 1 < b.size() && std::uint8_t(b[at + 1]) == 0xF9)
                control = true;
            at += 2;
            skip_blocks();
        } else if (introducer == 0x2C) {
            if (at + 10 > b.size())
                break;
            const bool whole = Little_16(b, at + 1) == 0 && Little_16(b, at + 3) == 0 &&
                               Little_16(b, at + 5) >= layout.screen_width &&
                               Little_16(b, at + 7) >= layout.screen_height;
            if (!in_frame || whole)
                ++frames;
            in_frame = !control;
            control = false;
            const auto image_flags = std::uint8_t(b[at + 9]);
            at += 10;
            if (image_flags & 0x80)
                at += std::size_t(3) << ((image_flags & 7) + 1);
            ++at; // the first code size
            skip_blocks();
        } else {
            break;
        }
    }
    return frames;
}

// What the graphic control block before an image asks for.
struct Image_Control {
    int transparent = -1;
    bool present = false;
    int disposal = 0;
};

void Take_Control_Block(const GifByteType* block, Image_Control& control) {
    if (block && block[0] >= 4) {
        control.transparent = (block[1] & 1) ? int(block[4]) : -1;
        control.present = true;
        control.disposal = (block[1] >> 2) & 7;
    }
}

// How reading an image's rows ended: all read, or at which stored row and how.
struct Rows_Read {
    bool whole = true;
    int stopped_at = 0;
    bool defect = false;
};

// Draws the current image over `canvas` (which holds `shown` of the screen), its transparent
// pixels and those without a colour leaving what lies under them; every row is read so that
// the next image can follow.
Rows_Read Draw_Image(GifFileType* gif, Pixel_Image& canvas, const Rect& shown, int transparent,
                     std::vector<GifPixelType>& line) {
    const GifImageDesc& image = gif->Image;
    const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
    const Rect inside = Rect{image.Left, image.Top, image.Width, image.Height}.Intersected(shown);
    line.assign(std::size_t(std::max(image.Width, 1)), 0);
    for (int stored = 0; stored < image.Height; ++stored) {
        if (DGifGetLine(gif, line.data(), image.Width) == GIF_ERROR)
            return {false, stored, gif->Error == D_GIF_ERR_IMAGE_DEFECT};
        const int y = image.Top + (image.Interlace ? Interlaced_Row(stored, image.Height) : stored);
        if (y < inside.top || y >= inside.Bottom())
            continue;
        Colour* out = canvas.Row(y - shown.top);
        for (int x = inside.left; x < inside.Right(); ++x) {
            const int index = line[std::size_t(x - image.Left)];
            if (index == transparent || !map || index >= map->ColorCount)
                continue;
            const GifColorType& c = map->Colors[index];
            out[x - shown.left] = Make_Colour(c.Red, c.Green, c.Blue);
        }
    }
    return {};
}

void Fill(Pixel_Image& canvas, const Rect& shown, const Rect& rect, Colour colour) {
    const Rect inside = rect.Intersected(shown);
    for (int y = inside.top; y < inside.Bottom(); ++y)
        std::fill_n(canvas.Row(y - shown.top) + (inside.left - shown.left), inside.width, colour);
}

} // namespace

Result<std::vector<Picture_Part>> Decode_Gif_Frames(const std::string& path,
                                                    const Picture_File& file,
                                                    const Decode_Request& request,
                                                    int most_frames) {
    const std::string_view bytes = file.Bytes();
    const auto damaged = [&] { return Refuse_Picture(path, Damaged_Or_Unreadable("GIF")); };
    const auto first_frame_only = [&]() -> Result<std::vector<Picture_Part>> {
        Result<Picture_Part> first = Decode_Gif(path, file, request);
        if (!first)
            return first.status();
        std::vector<Picture_Part> frames;
        frames.push_back(std::move(first).value());
        return frames;
    };
    // Decode_Gif's own checks, so that a file is refused in the same words either way.
    const Result<Gif_Screen> screen = Check_Gif_Screen(path, bytes);
    if (!screen)
        return screen.status();
    const Gif_Layout& layout = screen.value().layout;
    const std::int64_t width = screen.value().width;
    const std::int64_t height = screen.value().height;

    const int count = Count_Gif_Frames(bytes, layout, most_frames);
    if (count > most_frames)
        return Refuse_Picture(
            path,
            Message(TAVIMO_TEXT("Picture_File",
                                "it holds more than %1 frames, the most that are taken at once."))
                .Arg(most_frames));
    // One frame is the picture itself, under Decode_Gif's own limits.
    if (count <= 1)
        return first_frame_only();

    Gif_Source source{bytes, 0};
    int error = 0;
    const Gif_Closer gif{DGifOpen(&source, Read_Bytes, &error)};
    if (!gif.gif)
        return damaged();
    Image_Control control;
    while (true) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.gif, &record) == GIF_ERROR)
            return damaged();
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.gif) != GIF_ERROR)
                break;
            // Codes wider than giflib reads: Decode_Gif reads the first image, and giflib
            // cannot go on past it to the frames after.
            const int code_size = source.at > 0 ? std::uint8_t(bytes[source.at - 1]) : 0;
            if (code_size <= 8 || code_size > 11)
                return damaged();
            return first_frame_only();
        }
        if (record != EXTENSION_RECORD_TYPE)
            return damaged();
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.gif, &code, &block) == GIF_ERROR)
            return damaged();
        if (code == GRAPHICS_EXT_FUNC_CODE)
            Take_Control_Block(block, control);
        while (block)
            if (DGifGetExtensionNext(gif.gif, &block) == GIF_ERROR)
                return damaged();
    }

    const Picture_Part empty{int(width), int(height), {}, {}};
    const Rect shown = Area_Needed(request, empty.picture_width, empty.picture_height);
    if (shown.Empty())
        return std::vector<Picture_Part>(std::size_t(std::max(count, 1)), empty);
    // Each frame kept, the canvas they are drawn on and the copy disposal 3 restores.
    const std::int64_t frame_bytes = std::int64_t(shown.width) * shown.height * 4;
    const std::int64_t peak = frame_bytes * (count + 2) + 65536 + file.Bytes_Held();
    if (peak > Decode_Limit_Bytes)
        return Refuse_Picture(
            path, Message(TAVIMO_TEXT("Picture_File",
                                      "its %1 frames are too large to decode at once (%1 frames of "
                                      "%2 x %3 pixels need %4 MiB, more than %5 MiB)."))
                      .Arg(count)
                      .Arg(shown.width)
                      .Arg(shown.height)
                      .Arg((peak + (1 << 20) - 1) >> 20)
                      .Arg(Decode_Limit_MiB));

    // With transparency asked for, the screen that no image has drawn yet is see-through, as
    // players show it, and so is what disposal 2 gives back, whether or not the image it takes
    // away had a transparent colour; without, both are the background, opaque.
    const Colour given_back =
        request.mark_transparent ? Marked_Transparent(Background_Colour) : Background_Colour;
    std::vector<Picture_Part> frames;
    Pixel_Image canvas(shown.width, shown.height, given_back);
    Pixel_Image before; // the canvas before an image that disposal 3 takes away again
    const auto end_frame = [&] {
        Picture_Part part = empty;
        part.placed = shown;
        part.pixels = canvas;
        frames.push_back(std::move(part));
    };
    // The first image's rectangle shows the background where the data gives no colour, marked
    // transparent where the picture has transparency; Decode_Gif's rule.
    {
        const GifImageDesc& image = gif.gif->Image;
        const Colour clear = request.mark_transparent && control.transparent >= 0
                                 ? Marked_Transparent(Background_Colour)
                                 : Background_Colour;
        Fill(canvas, shown, {image.Left, image.Top, image.Width, image.Height}, clear);
    }
    // The rows of the first image Decode_Gif reads: damage there refuses the file.
    const int first_rows_read = [&] {
        const GifImageDesc& image = gif.gif->Image;
        const Rect inside =
            Rect{image.Left, image.Top, image.Width, image.Height}.Intersected(shown);
        return image.Interlace || !control.present
                   ? image.Height
                   : std::min(image.Height, std::max(0, inside.Bottom() - image.Top));
    }();

    std::vector<GifPixelType> line;
    bool first_image = true;
    bool frame_open = false;
    Image_Control last; // the control of the image that ended the last frame
    Rect last_rect;
    while (true) {
        const GifImageDesc& image = gif.gif->Image;
        const Rect rect{image.Left, image.Top, image.Width, image.Height};
        const bool whole_screen = image.Left == 0 && image.Top == 0 &&
                                  image.Width >= layout.screen_width &&
                                  image.Height >= layout.screen_height;
        if (frame_open && whole_screen) {
            end_frame();
            frame_open = false;
            last = {};
        }
        if (!frame_open) {
            if (std::ssize(frames) >= count)
                return frames;
            if (last.present && last.disposal == 2)
                Fill(canvas, shown, last_rect, given_back);
            else if (last.present && last.disposal == 3 && !before.pixels.empty())
                canvas = before;
            last = {};
        }
        if (control.present && control.disposal == 3)
            before = canvas;
        frame_open = true;
        const Rows_Read read = Draw_Image(gif.gif, canvas, shown, control.transparent, line);
        if (!read.whole) {
            if (first_image && read.defect && read.stopped_at < first_rows_read)
                return damaged();
            end_frame();
            return frames;
        }
        first_image = false;
        if (control.present) {
            end_frame();
            frame_open = false;
            last = control;
            last_rect = rect;
        }

        // The blocks up to the next image; damage or the file's end ends the frames.
        control = {};
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        bool broken = false;
        while (!broken) {
            if (DGifGetRecordType(gif.gif, &record) == GIF_ERROR || record != EXTENSION_RECORD_TYPE)
                break;
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.gif, &code, &block) == GIF_ERROR) {
                broken = true;
                break;
            }
            if (code == GRAPHICS_EXT_FUNC_CODE)
                Take_Control_Block(block, control);
            while (block)
                if (DGifGetExtensionNext(gif.gif, &block) == GIF_ERROR) {
                    broken = true;
                    break;
                }
        }
        if (broken || record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.gif) == GIF_ERROR) {
            if (frame_open)
                end_frame();
            return frames;
        }
    }
}
