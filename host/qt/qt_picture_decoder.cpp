#include "qt_picture_decoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

Status Refuse(const std::string& path, const std::string& reason) {
    return Status::Failed("Cannot open \"" + path + "\": " + reason);
}

// Widths and heights as a header states them, before anything trusts them.
struct Claimed_Size {
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Too_Large() const {
        const std::int64_t limit = std::int64_t(Qt_Picture_Decoder::Allocation_Limit_MiB) << 20;
        // Each side is below 2^32, so the product cannot overflow.
        return !Empty() && width * height > limit / 4;
    }
    std::string Text() const { return std::to_string(width) + " x " + std::to_string(height); }
};

std::uint32_t Read_U16(const QByteArray& b, qsizetype at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

std::uint32_t Read_U32(const QByteArray& b, qsizetype at) {
    return Read_U16(b, at) | Read_U16(b, at + 2) << 16;
}

// Qt's BMP reader gives no size for a header it rejects, so a giant claim would only be called
// damaged; reading the two fields ourselves lets the message say what is really wrong.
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
        at += 3 << ((flags & 7) + 1);
    while (at < head.size()) {
        const auto introducer = std::uint8_t(head[at]);
        if (introducer == 0x21) {
            at += 2;
            while (at < head.size() && head[at] != 0)
                at += std::uint8_t(head[at]) + 1;
            ++at;
        } else if (introducer == 0x2C && at + 9 <= head.size()) {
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

// Qt paints the screen outside the first image in the GIF's background colour; viewers leave
// it transparent, and so it shows the window's background here too.
void Clear_Outside_First_Image(Pixel_Image& picture, const QByteArray& head) {
    const std::optional<Gif_Layout> layout = Gif_Layout_Of(head);
    if (!layout || !layout->first_image)
        return;
    const QRect image = *layout->first_image & QRect(0, 0, picture.width, picture.height);
    if (image == QRect(0, 0, picture.width, picture.height))
        return;
    for (int y = 0; y < picture.height; ++y) {
        Colour* row = picture.Row(y);
        const bool crossed = y >= image.top() && y <= image.bottom();
        for (int x = 0; x < picture.width; ++x)
            if (!crossed || x < image.left() || x > image.right())
                row[x] = Background_Colour;
    }
}

std::optional<Claimed_Size> Claim_Of(QImageReader& reader, const QByteArray& format,
                                     const QByteArray& head) {
    std::optional<Claimed_Size> own = format == "bmp"   ? Bmp_Claim(head)
                                      : format == "gif" ? Gif_Claim(head)
                                                        : std::nullopt;
    const QSize qt_size = reader.size();
    if (!qt_size.isValid())
        return own;
    if (!own)
        return Claimed_Size{qt_size.width(), qt_size.height()};
    return Claimed_Size{std::max<std::int64_t>(own->width, qt_size.width()),
                        std::max<std::int64_t>(own->height, qt_size.height())};
}

std::string Kind_Name(const QByteArray& format) {
    return format == "gif" ? "GIF" : format == "bmp" ? "BMP" : "JPEG";
}

// Qt's 0xAARRGGBB made opaque over the window's background, rounded to nearest.
constexpr Colour Over_Background(QRgb p) {
    const unsigned alpha = qAlpha(p);
    if (alpha == 255)
        return p;
    const unsigned under = 0x40u * (255 - alpha) + 127;
    return Make_Colour(int((unsigned(qRed(p)) * alpha + under) / 255),
                       int((unsigned(qGreen(p)) * alpha + under) / 255),
                       int((unsigned(qBlue(p)) * alpha + under) / 255));
}

// Indices beyond a short table are the pixels the reader never wrote (see Blank_Bmp_Canvas):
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

template <class Pixel_Of> Pixel_Image Map_Rows(const QImage& image, Pixel_Of pixel_of) {
    Pixel_Image out(image.width(), image.height());
    for (int y = 0; y < out.height; ++y) {
        const uchar* src = image.constScanLine(y);
        Colour* dst = out.Row(y);
        for (int x = 0; x < out.width; ++x)
            dst[x] = pixel_of(src, x);
    }
    return out;
}

// The one pass from Qt's decoded form to the program's pixels; transparency is settled here,
// once, so nothing later has to know about it.
Pixel_Image Flatten(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_RGB32:
        return Map_Rows(image, [](const uchar* row, int x) {
            return reinterpret_cast<const QRgb*>(row)[x] | Opaque;
        });
    case QImage::Format_ARGB32:
        return Map_Rows(image, [](const uchar* row, int x) {
            return Over_Background(reinterpret_cast<const QRgb*>(row)[x]);
        });
    case QImage::Format_Indexed8: {
        const std::array<Colour, 256> palette = Palette_Of(image);
        return Map_Rows(image, [&palette](const uchar* row, int x) { return palette[row[x]]; });
    }
    case QImage::Format_Grayscale8: {
        const std::array<Colour, 256> ramp = Grey_Ramp();
        return Map_Rows(image, [&ramp](const uchar* row, int x) { return ramp[row[x]]; });
    }
    default:
        // Rare forms (one bit per pixel, 16-bit channels) go through Qt's conversion first.
        return Flatten(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB32));
    }
}

// Marks the pixels whose alpha is below 128, for a conversion that treats them apart. Indices
// past a short palette are the pixels a BMP does not give, transparent as in Palette_Of.
void Mark_Transparent(Pixel_Image& picture, const QImage& image) {
    if (image.width() != picture.width || image.height() != picture.height)
        return;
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
QImage Blank_Bmp_Canvas(const QSize& size, QImage::Format format) {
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

} // namespace

Result<Pixel_Image> Qt_Picture_Decoder::Load_Picture(const std::string& path) {
    const QString name = QFile::decodeName(path.c_str());
    // Qt opens files by text; bytes that are no text in the system's encoding would come back
    // as replacement characters and name another file, which must never be read instead.
    if (QFile::encodeName(name) != QByteArray::fromStdString(path))
        return Refuse(path, "its name is not valid text in the system's encoding (UTF-8); "
                            "rename the file to open it.");
    const QFileInfo info(name);
    if (!info.exists())
        return Refuse(path, "the file does not exist.");
    if (info.isDir())
        return Refuse(path, "it is a folder, not a picture.");
    // A pipe or device would block the read or never end.
    if (!info.isFile())
        return Refuse(path, "it is not a picture of a supported kind (BMP, JPEG or GIF).");

    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError || !info.isReadable())
            return Refuse(path, "there is no permission to read it.");
        if (!file.exists())
            return Refuse(path, "the file does not exist.");
        return Refuse(path, "it cannot be read (" + file.errorString().toStdString() + ").");
    }
    if (file.size() == 0)
        return Refuse(path, "the file is empty.");
    // Enough for the headers and the GIF blocks that usually come before the first image; the
    // reader then takes these bytes from the buffer rather than the disk.
    const QByteArray head = file.peek(64 * 1024);

    QImageReader::setAllocationLimit(Allocation_Limit_MiB);
    QImageReader reader(&file);
    reader.setAutoTransform(true);

    QByteArray format = reader.format();
    if (format == "jpg")
        format = "jpeg";
    if (format != "bmp" && format != "jpeg" && format != "gif")
        return Refuse(path, "it is not a picture of a supported kind (BMP, JPEG or GIF).");

    const std::optional<Claimed_Size> claim = Claim_Of(reader, format, head);
    if (claim && claim->Too_Large())
        return Refuse(path, "the picture is too large (" + claim->Text() + " pixels, more than " +
                                std::to_string(Allocation_Limit_MiB) + " MiB).");
    if (claim && claim->Empty())
        return Refuse(path, "the picture is damaged: it has no pixels (" + claim->Text() + ").");

    // Qt's BMP and JPEG readers decode into the image they are given when its size and form
    // are the ones they would choose. For full colour that image is the program's own buffer,
    // whose pixels are Qt's: nothing is left to convert.
    const QSize size = reader.size();
    const QImage::Format decoded_as = reader.imageFormat();
    Pixel_Image picture;
    QImage image;
    if (format != "gif" && decoded_as == QImage::Format_RGB32 && size.isValid() &&
        !size.isEmpty()) {
        picture = Pixel_Image(size.width(), size.height(), Background_Colour);
        image = QImage(reinterpret_cast<uchar*>(picture.pixels.data()), size.width(), size.height(),
                       qsizetype(size.width()) * 4, QImage::Format_RGB32);
    } else if (format == "bmp") {
        image = Blank_Bmp_Canvas(size, decoded_as);
    }
    if (!reader.read(&image) || image.isNull())
        return Refuse(path, "the picture is damaged, or is a kind of " + Kind_Name(format) +
                                " that cannot be read.");
    const bool in_place =
        !picture.Empty() && image.format() == QImage::Format_RGB32 &&
        image.constBits() == reinterpret_cast<const uchar*>(picture.pixels.data());
    // A turned JPEG, a GIF, a palette or grey picture: Qt made an image of its own.
    if (!in_place) {
        picture = Flatten(image);
        if (Marks_Transparent_Pixels())
            Mark_Transparent(picture, image);
    }
    if (format == "gif")
        Clear_Outside_First_Image(picture, head);
    return picture;
}
