#include "qt_picture_decoder.h"

#include "host/closed_folder.h"

#include "host/picture_kinds.h"
#include "host/picture_structure.h"
#include "host/system_error_text.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t Limit_Bytes = std::int64_t(Qt_Picture_Decoder::Allocation_Limit_MiB) << 20;

Status Refuse(const std::string& path, const std::string& reason) {
    return Status::Failed("Cannot open \"" + path + "\": " + reason);
}

std::string Not_Supported() {
    return "it is not a picture of a supported kind (" + Picture_Kinds_Text() + ").";
}

// Widths and heights as a header states them, before anything trusts them.
struct Claimed_Size {
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    std::int64_t Pixels() const { return Empty() ? 0 : width * height; }
    // Each side is below 2^32, so the product cannot overflow.
    bool Too_Large() const { return Pixels() > Limit_Bytes / 4; }
    std::string Text() const { return std::to_string(width) + " x " + std::to_string(height); }
};

std::uint32_t Read_U16(const QByteArray& b, qsizetype at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

std::uint32_t Read_U32(const QByteArray& b, qsizetype at) {
    return Read_U16(b, at) | Read_U16(b, at + 2) << 16;
}

// Qt's BMP reader gives no size for a header it rejects, and a negative one for rows stored
// top to bottom; reading the two fields ourselves lets the message say what is really wrong
// and the canvas below have the size the reader fills.
std::optional<Claimed_Size> Bmp_Claim(const QByteArray& head) {
    if (head.size() < 26 || !head.startsWith("BM"))
        return std::nullopt;
    const std::uint32_t header_size = Read_U32(head, 14);
    if (header_size == 12)
        return Claimed_Size{Read_U16(head, 18), Read_U16(head, 20)};
    const auto width = std::int32_t(Read_U32(head, 18));
    const auto height = std::int32_t(Read_U32(head, 22));
    if (header_size < 16 || width <= 0)
        return std::nullopt;
    // A negative height means rows stored top to bottom.
    return Claimed_Size{width, height < 0 ? -std::int64_t(height) : std::int64_t(height)};
}

// A GIF's logical screen and where its first image lies on it.
struct Gif_Layout {
    Claimed_Size screen;
    std::optional<QRect> first_image;
};

std::optional<Gif_Layout> Gif_Layout_Of(const QByteArray& head) {
    if (head.size() < 13 || !head.startsWith("GIF8"))
        return std::nullopt;
    Gif_Layout layout{{Read_U16(head, 6), Read_U16(head, 8)}, std::nullopt};
    const auto flags = std::uint8_t(head[10]);
    qsizetype at = 13;
    if (flags & 0x80)
        at += qsizetype(3) << ((flags & 7) + 1);
    while (at < head.size()) {
        const auto introducer = std::uint8_t(head[at]);
        if (introducer == 0x21) {
            at += 2;
            while (at < head.size() && head[at] != 0)
                at += std::uint8_t(head[at]) + 1;
            ++at;
        } else if (introducer == 0x2C && at + 10 <= head.size()) {
            layout.first_image = QRect(int(Read_U16(head, at + 1)), int(Read_U16(head, at + 3)),
                                       int(Read_U16(head, at + 5)), int(Read_U16(head, at + 7)));
            break;
        } else {
            break;
        }
    }
    return layout;
}

// The screen, widened to the first image where that reaches beyond it: Qt reports only the
// screen, yet the image is what gets allocated.
std::optional<Claimed_Size> Gif_Claim(const QByteArray& head) {
    std::optional<Gif_Layout> layout = Gif_Layout_Of(head);
    if (!layout)
        return std::nullopt;
    Claimed_Size claim = layout->screen;
    if (const auto image = layout->first_image) {
        claim.width =
            std::max<std::int64_t>(claim.width, std::int64_t(image->x()) + image->width());
        claim.height =
            std::max<std::int64_t>(claim.height, std::int64_t(image->y()) + image->height());
    }
    return claim;
}

// Qt paints the screen outside the images of the frame in the GIF's background colour;
// viewers leave it transparent, and so it shows the window's background here too.
void Clear_Outside_Images(Pixel_Image& picture, const std::vector<Gif_Image_Place>& images) {
    std::vector<QRect> rects;
    const QRect all(0, 0, picture.width, picture.height);
    for (const Gif_Image_Place& place : images)
        rects.push_back(QRect(place.left, place.top, place.width, place.height) & all);
    if (std::any_of(rects.begin(), rects.end(), [&](const QRect& r) { return r == all; }))
        return;
    for (int y = 0; y < picture.height; ++y) {
        Colour* row = picture.Row(y);
        for (int x = 0; x < picture.width; ++x)
            if (std::none_of(rects.begin(), rects.end(),
                             [&](const QRect& r) { return r.contains(x, y); }))
                row[x] = Background_Colour;
    }
}

std::optional<Claimed_Size> Claim_Of(QImageReader& reader, const Picture_Kind& kind,
                                     const QByteArray& head) {
    std::optional<Claimed_Size> own = kind.name == "BMP"   ? Bmp_Claim(head)
                                      : kind.name == "GIF" ? Gif_Claim(head)
                                                           : std::nullopt;
    const QSize qt_size = reader.size();
    if (!qt_size.isValid())
        return own;
    if (!own)
        return Claimed_Size{qt_size.width(), qt_size.height()};
    return Claimed_Size{std::max<std::int64_t>(own->width, qt_size.width()),
                        std::max<std::int64_t>(own->height, qt_size.height())};
}

// Qt 6.4's PNG reader misplaces the channels of 16-bit colour pictures whose transparency is
// one key colour (a tRNS chunk): it shows them garbled. Without the chunk it reads them
// right, and the key is applied here, on the 16-bit values, as the file means it.
struct Png_Key_Colour {
    QByteArray without_key; // the file's bytes less its tRNS chunk
    std::array<quint16, 3> rgb{};
};

std::optional<Png_Key_Colour> Png_Rgb16_Key(std::string_view b) {
    if (b.size() < 33 || b.substr(12, 4) != "IHDR")
        return std::nullopt;
    const auto depth = std::uint8_t(b[24]), colour_type = std::uint8_t(b[25]);
    if (depth != 16 || colour_type != 2)
        return std::nullopt;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint64_t length = Big_U32(b, at);
        const std::string_view type = b.substr(at + 4, 4);
        const std::uint64_t end = at + 12 + length;
        if (end > b.size() || type == "IDAT" || type == "IEND")
            return std::nullopt;
        if (type == "tRNS") {
            if (length != 6)
                return std::nullopt;
            Png_Key_Colour key;
            for (std::size_t c = 0; c < 3; ++c)
                key.rgb[c] = quint16(Big_U16(b, at + 8 + 2 * c));
            key.without_key = QByteArray(b.data(), qsizetype(at));
            key.without_key.append(b.data() + end, qsizetype(b.size() - end));
            return key;
        }
        at = std::size_t(end);
    }
    return std::nullopt;
}

// ---- Library messages. Qt's readers warn on standard error about what they met in a damaged
// file ("Premature end of JPEG file", "QImage::setColor: Index out of bound"); the refusal or
// the picture already says what matters, so while a picture is decoded the messages of this
// thread are kept off the output. Others go to the handler that was there before.

class Quiet_Decoding {
public:
    Quiet_Decoding() : thread_(std::this_thread::get_id()) {
        active_.store(this);
        previous_ = qInstallMessageHandler(&Handle);
    }
    ~Quiet_Decoding() {
        qInstallMessageHandler(previous_);
        active_.store(nullptr);
    }
    Quiet_Decoding(const Quiet_Decoding&) = delete;
    Quiet_Decoding& operator=(const Quiet_Decoding&) = delete;

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const Quiet_Decoding* quiet = active_.load();
        if (quiet && type != QtFatalMsg && std::this_thread::get_id() == quiet->thread_)
            return;
        if (quiet && quiet->previous_)
            quiet->previous_(type, context, text);
    }

    static inline std::atomic<Quiet_Decoding*> active_{nullptr};
    std::thread::id thread_;
    QtMessageHandler previous_ = nullptr;
};

// ---- From Qt's decoded form to the program's pixels.

// Qt's 0xAARRGGBB made opaque over the window's background, rounded to nearest.
constexpr Colour Over_Background(QRgb p) {
    const unsigned alpha = qAlpha(p);
    if (alpha == 255)
        return p;
    // A clear pixel's colour bytes may be ones the reader never wrote; they count for nothing.
    if (alpha == 0)
        return Background_Colour;
    const unsigned under = 0x40u * (255 - alpha) + 127;
    return Make_Colour(int((unsigned(qRed(p)) * alpha + under) / 255),
                       int((unsigned(qGreen(p)) * alpha + under) / 255),
                       int((unsigned(qBlue(p)) * alpha + under) / 255));
}

// Indices beyond a short table are the pixels the reader never wrote (see Blank_Canvas):
// they show the background, as transparent ones do.
std::array<Colour, 256> Palette_Of(const QImage& indexed) {
    std::array<Colour, 256> palette;
    palette.fill(Background_Colour);
    const QList<QRgb> table = indexed.colorTable();
    for (qsizetype i = 0; i < std::min<qsizetype>(table.size(), 256); ++i)
        palette[std::size_t(i)] = Over_Background(table[i]);
    return palette;
}

std::array<Colour, 256> Grey_Ramp() {
    std::array<Colour, 256> ramp{};
    for (int level = 0; level < 256; ++level)
        ramp[std::size_t(level)] = Grey(level);
    return ramp;
}

template <class Pixel_Of>
void Map_Rows(const QImage& image, int first_row, Pixel_Image& out, Pixel_Of pixel_of) {
    for (int y = 0; y < image.height(); ++y) {
        const uchar* src = image.constScanLine(y);
        Colour* dst = out.Row(first_row + y);
        for (int x = 0; x < out.width; ++x)
            dst[x] = pixel_of(src, x);
    }
}

// A 16-bit channel to 8 bits, rounded to nearest.
constexpr unsigned Narrow(unsigned c16) { return (c16 * 255u + 32767u) / 65535u; }

// How to read what Qt decoded, beyond its form.
struct Flatten_Notes {
    // The reader leaves the pixels it never wrote clear, even in a form without alpha (GIF).
    bool unwritten_clear = false;
    // 16-bit colour of this value is transparent.
    std::optional<std::array<quint16, 3>> key_rgb16;
};

// Turns rows of `image` into rows of `out` from `first_row` on.
void Flatten_Into(const QImage& image, int first_row, Pixel_Image& out,
                  const Flatten_Notes& notes) {
    switch (image.format()) {
    case QImage::Format_RGB32:
        if (notes.unwritten_clear) {
            Map_Rows(image, first_row, out, [](const uchar* row, int x) {
                return Over_Background(reinterpret_cast<const QRgb*>(row)[x]);
            });
        } else {
            Map_Rows(image, first_row, out, [](const uchar* row, int x) {
                return reinterpret_cast<const QRgb*>(row)[x] | Opaque;
            });
        }
        return;
    case QImage::Format_ARGB32:
        Map_Rows(image, first_row, out, [](const uchar* row, int x) {
            return Over_Background(reinterpret_cast<const QRgb*>(row)[x]);
        });
        return;
    case QImage::Format_Indexed8: {
        const std::array<Colour, 256> palette = Palette_Of(image);
        Map_Rows(image, first_row, out,
                 [&palette](const uchar* row, int x) { return palette[row[x]]; });
        return;
    }
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
        const std::array<Colour, 256> palette = Palette_Of(image);
        const bool msb = image.format() == QImage::Format_Mono;
        Map_Rows(image, first_row, out, [&palette, msb](const uchar* row, int x) {
            const unsigned byte = row[x >> 3];
            const unsigned bit = msb ? (byte >> (7 - (x & 7))) & 1u : (byte >> (x & 7)) & 1u;
            return palette[bit];
        });
        return;
    }
    case QImage::Format_Grayscale8: {
        const std::array<Colour, 256> ramp = Grey_Ramp();
        Map_Rows(image, first_row, out, [&ramp](const uchar* row, int x) { return ramp[row[x]]; });
        return;
    }
    case QImage::Format_RGBA64:
    case QImage::Format_RGBX64: {
        const auto key = notes.key_rgb16;
        Map_Rows(image, first_row, out, [key](const uchar* row, int x) {
            const auto* p = reinterpret_cast<const quint16*>(row) + 4 * x;
            if (key && p[0] == (*key)[0] && p[1] == (*key)[1] && p[2] == (*key)[2])
                return Background_Colour;
            return Over_Background(
                qRgba(int(Narrow(p[0])), int(Narrow(p[1])), int(Narrow(p[2])), int(Narrow(p[3]))));
        });
        return;
    }
    default: {
        // Rarer forms go through Qt's conversion a band of rows at a time, so that no second
        // whole copy of the picture is ever made.
        const QImage::Format plain =
            image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        const int band = std::max(1, (1 << 20) / std::max(1, image.width()));
        for (int y = 0; y < image.height(); y += band) {
            const int rows = std::min(band, image.height() - y);
            Flatten_Into(image.copy(0, y, image.width(), rows).convertToFormat(plain),
                         first_row + y, out, Flatten_Notes{});
        }
        return;
    }
    }
}

// Marks the pixels whose alpha is below 128, for a conversion that treats them apart. Indices
// past a short palette are the pixels a BMP does not give, transparent as in Palette_Of.
void Mark_Transparent(Pixel_Image& picture, const QImage& image, const Flatten_Notes& notes) {
    if (image.width() != picture.width || image.height() != picture.height)
        return;
    if (notes.key_rgb16 &&
        (image.format() == QImage::Format_RGBA64 || image.format() == QImage::Format_RGBX64)) {
        // The key was taken out of the file, so Qt's image has no alpha to tell it by.
        const std::array<quint16, 3> key = *notes.key_rgb16;
        for (int y = 0; y < picture.height; ++y) {
            const auto* in = reinterpret_cast<const quint16*>(image.constScanLine(y));
            Colour* out = picture.Row(y);
            for (int x = 0; x < picture.width; ++x, in += 4)
                if (in[0] == key[0] && in[1] == key[1] && in[2] == key[2])
                    out[x] = Marked_Transparent(out[x]);
        }
        return;
    }
    if (image.format() == QImage::Format_Indexed8) {
        std::array<bool, 256> clear;
        clear.fill(true);
        const QList<QRgb> table = image.colorTable();
        for (qsizetype i = 0; i < std::min<qsizetype>(table.size(), 256); ++i)
            clear[std::size_t(i)] = qAlpha(table[i]) < 128;
        for (int y = 0; y < picture.height; ++y) {
            const uchar* in = image.constScanLine(y);
            Colour* out = picture.Row(y);
            for (int x = 0; x < picture.width; ++x)
                if (clear[in[x]])
                    out[x] = Marked_Transparent(out[x]);
        }
        return;
    }
    if (!image.hasAlphaChannel())
        return;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        Colour* out = picture.Row(y);
        for (int x = 0; x < picture.width; ++x)
            if (qAlpha(in[x]) < 128)
                out[x] = Marked_Transparent(out[x]);
    }
}

// Qt's BMP reader leaves alone the pixels that run-length codes skip or a short file lacks; in
// an image of its own they would be whatever that memory held before. Handing it a cleared
// image makes them transparent: an index past any short palette, or clear in full colour with
// alpha. (Full colour without alpha decodes into a buffer filled with the background.)
QImage Blank_Canvas(const QSize& size, QImage::Format format) {
    if (!size.isValid() || size.isEmpty())
        return QImage();
    QImage canvas(size, format);
    if (format == QImage::Format_Indexed8) {
        canvas.setColorCount(256);
        canvas.fill(255u);
    } else {
        canvas.fill(0u);
    }
    return canvas;
}

std::int64_t Image_Bytes(QImage::Format format, const Claimed_Size& size) {
    const int bits =
        format == QImage::Format_Invalid ? 32 : int(QImage::toPixelFormat(format).bitsPerPixel());
    return (size.width * bits + 31) / 32 * 4 * size.height;
}

// The most bytes of pixels alive at once on the way to the program's picture: the reader's
// own image unless it decodes into the program's buffer, then the program's picture, then a
// turned copy of it when the file asks to be shown on its side.
std::int64_t Peak_Bytes(const Claimed_Size& size, QImage::Format decoded_as, bool in_place,
                        bool on_its_side) {
    const std::int64_t ours = size.Pixels() * 4;
    const std::int64_t decoding = in_place ? ours : Image_Bytes(decoded_as, size) + ours;
    return std::max(decoding, on_its_side ? 2 * ours : 0);
}

// Shows the picture as its file asks (EXIF orientation): mirrored and flipped where it lies,
// then turned a quarter clockwise into a new picture, the old one freed at once. Qt's own turn
// would keep up to three copies alive.
void Apply_Orientation(Pixel_Image& picture, QImageIOHandler::Transformations turn) {
    if (turn & QImageIOHandler::TransformationMirror)
        for (int y = 0; y < picture.height; ++y)
            std::reverse(picture.Row(y), picture.Row(y) + picture.width);
    if (turn & QImageIOHandler::TransformationFlip)
        for (int y = 0; y < picture.height / 2; ++y)
            std::swap_ranges(picture.Row(y), picture.Row(y) + picture.width,
                             picture.Row(picture.height - 1 - y));
    if (!(turn & QImageIOHandler::TransformationRotate90))
        return;
    Pixel_Image turned(picture.height, picture.width);
    for (int y = 0; y < picture.height; ++y) {
        const Colour* row = picture.Row(y);
        const int column = picture.height - 1 - y;
        for (int x = 0; x < picture.width; ++x)
            turned.Row(x)[column] = row[x];
    }
    picture = std::move(turned);
}

// The path up to its first part that exists and is not a folder, when there is one.
std::optional<std::string> First_Non_Folder(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat info {};
        if (stat(part.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return part;
    }
    return std::nullopt;
}

std::string Reason_For_Error(const std::string& path, int error_number) {
    if (error_number == ENOENT)
        return "the file does not exist.";
    if (error_number == EACCES) {
        if (const auto closed = First_Closed_Folder(path))
            return "there is no permission to open the folder \"" + *closed + "\" it lies in.";
        return "there is no permission to read it.";
    }
    if (error_number == ENOTDIR)
        if (const auto part = First_Non_Folder(path))
            return "\"" + *part + "\" is not a folder.";
    return System_Error_Text(error_number) + ".";
}

} // namespace

Result<Pixel_Image> Qt_Picture_Decoder::Load_Picture(const std::string& path) {
    // The file is opened by its bytes, never through text: a name that is no text in the
    // system's encoding would come back with replacement characters and name another file.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return Refuse(path, Reason_For_Error(path, errno));
    if (S_ISDIR(info.st_mode))
        return Refuse(path, "it is a folder, not a picture.");
    // A pipe or device would block the read or never end.
    if (!S_ISREG(info.st_mode))
        return Refuse(path, Not_Supported());

    // Opened without waiting, in case the name came to stand for a pipe since it was looked at.
    const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (handle < 0)
        return Refuse(path, Reason_For_Error(path, errno));
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(handle);
        return Refuse(path, "it cannot be read (" + file.errorString().toStdString() + ").");
    }
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
        return Refuse(path, Not_Supported());

    // Files of the system's own (under /proc) report no size yet have content; those are
    // read whole, and only a file with nothing in it is empty.
    QByteArray whole;
    QBuffer whole_buffer;
    QIODevice* source = &file;
    if (info.st_size == 0) {
        whole = file.read(Limit_Bytes + 1);
        if (whole.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return Refuse(path,
                              "it cannot be read (" + file.errorString().toStdString() + ").");
            return Refuse(path, "the file is empty.");
        }
        whole_buffer.setBuffer(&whole);
        whole_buffer.open(QIODevice::ReadOnly);
        source = &whole_buffer;
    }

    // Enough for the headers and the GIF blocks that usually come before the first image; the
    // reader then takes these bytes from the buffer rather than the disk.
    const QByteArray head = source->peek(64 * 1024);
    const Picture_Kind* const kind =
        Picture_Kind_Of_Content(std::string_view(head.constData(), std::size_t(head.size())));
    if (!kind)
        return Refuse(path, Not_Supported());
    const bool is_gif = kind->name == "GIF";
    Flatten_Notes notes;
    notes.unwritten_clear = is_gif;

    if (kind->name == "JPEG" || kind->name == "PNG" || kind->name == "BMP") {
        std::string_view bytes(whole.constData(), std::size_t(whole.size()));
        uchar* mapped = nullptr;
        if (source == &file) {
            mapped = file.map(0, file.size());
            if (mapped)
                bytes = std::string_view(reinterpret_cast<const char*>(mapped),
                                         std::size_t(file.size()));
        }
        if (!bytes.empty()) {
            const Completeness completeness = kind->name == "JPEG"  ? Jpeg_Completeness(bytes)
                                              : kind->name == "PNG" ? Png_Completeness(bytes)
                                                                    : Bmp_Rle_Completeness(bytes);
            if (completeness == Completeness::Ends_Early) {
                if (mapped)
                    file.unmap(mapped);
                return Refuse(path, "the picture is damaged: its data ends early.");
            }
            if (kind->name == "PNG" && !Png_Header_Valid(bytes)) {
                if (mapped)
                    file.unmap(mapped);
                return Refuse(path, "the picture is damaged, or is a kind of PNG that cannot be "
                                    "read.");
            }
            if (kind->name == "BMP")
                if (std::optional<std::string> moved = Bmp_With_Pixels_After_Table(bytes)) {
                    // Qt's reader starts the pixels after the colour table, never back inside it.
                    whole = QByteArray(moved->data(), qsizetype(moved->size()));
                    whole_buffer.close();
                    whole_buffer.setBuffer(&whole);
                    whole_buffer.open(QIODevice::ReadOnly);
                    source = &whole_buffer;
                }
            if (kind->name == "PNG")
                if (std::optional<std::string> cut = Png_Cut_To_Its_Rows(bytes, Limit_Bytes)) {
                    // libpng would inflate every byte past the last row, however many.
                    whole = QByteArray(cut->data(), qsizetype(cut->size()));
                    bytes = std::string_view(whole.constData(), std::size_t(whole.size()));
                    whole_buffer.close();
                    whole_buffer.setBuffer(&whole);
                    whole_buffer.open(QIODevice::ReadOnly);
                    source = &whole_buffer;
                }
            if (kind->name == "PNG")
                if (std::optional<Png_Key_Colour> key = Png_Rgb16_Key(bytes)) {
                    notes.key_rgb16 = key->rgb;
                    whole = std::move(key->without_key);
                    whole_buffer.close();
                    whole_buffer.setBuffer(&whole);
                    whole_buffer.open(QIODevice::ReadOnly);
                    source = &whole_buffer;
                }
            if (mapped)
                file.unmap(mapped);
        }
    }
    std::vector<Gif_Image_Place> gif_images;
    if (is_gif) {
        if (whole.isEmpty()) {
            whole = file.readAll();
            file.close();
        }
        std::optional<Gif_First_Frame> frame =
            Gif_First_Frame_Of(std::string_view(whole.constData(), std::size_t(whole.size())));
        if (!frame)
            return Refuse(path, "the picture is damaged: something other than a block comes "
                                "before its first image.");
        whole = QByteArray(frame->stream.data(), qsizetype(frame->stream.size()));
        gif_images = std::move(frame->images);
        whole_buffer.close();
        whole_buffer.setBuffer(&whole);
        whole_buffer.open(QIODevice::ReadOnly);
        source = &whole_buffer;
    }

    QImageReader::setAllocationLimit(Allocation_Limit_MiB);
    const Quiet_Decoding quiet;
    QImageReader reader(
        source, QByteArray(kind->reader_format.data(), qsizetype(kind->reader_format.size())));
    // Only the reader of the kind the content shows, never another that Qt would try.
    reader.setAutoDetectImageFormat(false);
    // The EXIF turn is applied below, with no more than two copies alive.
    reader.setAutoTransform(false);

    const std::optional<Claimed_Size> claim = Claim_Of(reader, *kind, head);
    if (claim && claim->Too_Large())
        return Refuse(path, "the picture is too large (" + claim->Text() + " pixels, more than " +
                                std::to_string(Allocation_Limit_MiB) + " MiB).");
    if (claim && claim->Empty())
        return Refuse(path, "the picture is damaged: it has no pixels (" + claim->Text() + ").");

    // The form and turn are only asked for once the header has given a size: a JPEG whose
    // scan comes before its frame header answers them with whatever memory held.
    const Claimed_Size known = claim.value_or(Claimed_Size{});
    const QSize size(int(known.width), int(known.height));
    const bool sized = size.isValid() && !size.isEmpty();
    const QImage::Format decoded_as = sized ? reader.imageFormat() : QImage::Format_Invalid;
    const QImageIOHandler::Transformations turn =
        sized ? reader.transformation() : QImageIOHandler::TransformationNone;
    const bool on_its_side = (turn & QImageIOHandler::TransformationRotate90) != 0;
    // Qt's BMP, JPEG and PNG readers decode into the image they are given when its size and
    // form are the ones they would choose. For full colour that image is the program's own
    // buffer, whose pixels are Qt's: nothing is left to convert.
    const bool offer_buffer =
        sized && !is_gif &&
        (decoded_as == QImage::Format_RGB32 || decoded_as == QImage::Format_ARGB32);

    const std::int64_t peak = Peak_Bytes(known, decoded_as, offer_buffer, on_its_side) +
                              (source == &whole_buffer ? whole.size() : 0);
    if (peak > Limit_Bytes)
        return Refuse(path, "the picture is too large to decode (" + known.Text() +
                                " pixels need " + std::to_string((peak + (1 << 20) - 1) >> 20) +
                                " MiB at once, more than " + std::to_string(Allocation_Limit_MiB) +
                                " MiB).");

    Pixel_Image picture;
    QImage image;
    if (offer_buffer) {
        // Pixels the file does not give keep this: the background, or clear where alpha counts.
        const Colour fill = decoded_as == QImage::Format_RGB32 ? Background_Colour : 0u;
        picture = Pixel_Image(size.width(), size.height(), fill);
        image = QImage(reinterpret_cast<uchar*>(picture.pixels.data()), size.width(), size.height(),
                       qsizetype(size.width()) * 4, decoded_as);
    } else if (kind->name == "BMP" || kind->name == "PNG") {
        // libpng writes an interlaced picture of under 8 bits a pixel pass by pass into bytes
        // it never cleared; a canvas of defined bytes keeps every bit it leaves defined.
        image = Blank_Canvas(size, decoded_as);
    }
    if (!reader.read(&image) || image.isNull())
        return Refuse(path, "the picture is damaged, or is a kind of " + std::string(kind->name) +
                                " that cannot be read.");
    // The later images of a GIF's first frame, each drawn over the screen so far.
    for (std::size_t i = 1; i < gif_images.size(); ++i) {
        QImage next;
        if (!reader.read(&next) || next.size() != image.size())
            break;
        image = std::move(next);
    }
    const bool in_place =
        !picture.Empty() && image.format() == decoded_as &&
        image.constBits() == reinterpret_cast<const uchar*>(picture.pixels.data());
    if (in_place) {
        // Full colour is already the program's pixels; with alpha, it is laid over the
        // background where it lies.
        image = QImage();
        if (decoded_as == QImage::Format_ARGB32) {
            const bool mark = Marks_Transparent_Pixels();
            for (Colour& c : picture.pixels)
                c = mark && qAlpha(c) < 128 ? Marked_Transparent(Over_Background(c))
                                            : Over_Background(c);
        }
    } else {
        // A GIF, a palette or grey picture: Qt made an image of its own. The buffer it did not
        // use goes before the program's copy is made, and its image as soon as that exists.
        picture = Pixel_Image();
        Pixel_Image flat(image.width(), image.height());
        Flatten_Into(image, 0, flat, notes);
        if (Marks_Transparent_Pixels())
            Mark_Transparent(flat, image, notes);
        image = QImage();
        picture = std::move(flat);
    }
    if (kind->name == "BMP")
        if (const auto given =
                Bmp_Short_Rows(std::string_view(head.constData(), std::size_t(head.size())),
                               std::uint64_t(info.st_size ? info.st_size : whole.size()))) {
            // Rows are stored from the bottom up unless the height says otherwise.
            const int missing = picture.height - std::min(given->rows, picture.height);
            const int first = given->top_down ? picture.height - missing : 0;
            for (int y = first; y < first + missing; ++y)
                std::fill(picture.Row(y), picture.Row(y) + picture.width, Background_Colour);
        }
    Apply_Orientation(picture, turn);
    if (is_gif)
        Clear_Outside_Images(picture, gif_images);
    return picture;
}
