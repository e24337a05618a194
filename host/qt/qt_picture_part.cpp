// The converter's fast path: of a large picture only the area it converts is read.

#include "qt_picture_decoder.h"

#include "host/bmp_rows.h"
#include "host/picture_structure.h"

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace {

// A file whose name survives the trip through text, that is a regular file and not empty;
// anything else goes the whole decoder's way, which says what is wrong with it.
bool Plain_File(const std::string& path, std::uint64_t& size) {
    if (QFile::encodeName(QFile::decodeName(path.c_str())) != QByteArray::fromStdString(path))
        return false;
    std::error_code failed;
    if (!std::filesystem::is_regular_file(path, failed) || failed)
        return false;
    size = std::filesystem::file_size(path, failed);
    return !failed && size > 0;
}

bool Within_Limit(std::int64_t width, std::int64_t height) {
    return width * height <= (std::int64_t(Qt_Picture_Decoder::Allocation_Limit_MiB) << 20) / 4;
}

// A point of the picture as shown back to where it lies in the file: Qt first mirrors and
// flips, then turns a quarter clockwise (or three quarters, alone).
QPoint Stored_Point(QPoint shown, QSize stored, QImageIOHandler::Transformations turn) {
    const int w = stored.width();
    const int h = stored.height();
    if (turn == QImageIOHandler::TransformationRotate270)
        return {w - 1 - shown.y(), shown.x()};
    QPoint p = shown;
    if (turn & QImageIOHandler::TransformationRotate90)
        p = {shown.y(), h - 1 - shown.x()};
    if (turn & QImageIOHandler::TransformationMirror)
        p.setX(w - 1 - p.x());
    if (turn & QImageIOHandler::TransformationFlip)
        p.setY(h - 1 - p.y());
    return p;
}

QRect Stored_Rect(const Rect& shown, QSize stored, QImageIOHandler::Transformations turn) {
    const QPoint a = Stored_Point({shown.left, shown.top}, stored, turn);
    const QPoint b = Stored_Point({shown.Right() - 1, shown.Bottom() - 1}, stored, turn);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// The two forms Qt's JPEG reader gives, turned into the program's pixels as the whole decode
// turns them; nothing for any other form.
std::optional<Pixel_Image> Jpeg_Pixels(const QImage& image) {
    Pixel_Image pixels(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        Colour* out = pixels.Row(y);
        if (image.format() == QImage::Format_RGB32) {
            const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out[x] = in[x] | Opaque;
        } else if (image.format() == QImage::Format_Grayscale8) {
            const uchar* in = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                out[x] = Grey(in[x]);
        } else {
            return std::nullopt;
        }
    }
    return pixels;
}

} // namespace

Result<Picture_Part> Qt_Picture_Decoder::Load_Picture_Part(const std::string& path,
                                                           const Area_For_Size& area_for) {
    const auto whole = [&]() { return Picture_Decoder::Load_Picture_Part(path, area_for); };
    std::uint64_t file_size = 0;
    if (!Plain_File(path, file_size))
        return whole();

    Picture_Part part;
    // Uncompressed BMP: the rows are where the header says.
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return whole();
        if (const std::optional<Bmp_Layout> layout = Plain_Bmp_Layout(file, file_size)) {
            if (!Within_Limit(layout->width, layout->height))
                return whole();
            part.picture_width = layout->width;
            part.picture_height = layout->height;
            part.placed = area_for(layout->width, layout->height)
                              .Intersected({0, 0, layout->width, layout->height});
            if (part.placed.Empty())
                return part;
            std::optional<Pixel_Image> pixels = Read_Bmp_Part(file, *layout, part.placed);
            if (!pixels)
                return whole();
            part.pixels = std::move(*pixels);
            return part;
        }
    }

    // JPEG: Qt's reader decodes no further down than the rectangle it is asked for.
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return whole();
    QImageReader reader(&file);
    QByteArray format = reader.format();
    if (format != "jpeg" && format != "jpg")
        return whole();
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty() || !Within_Limit(stored.width(), stored.height()))
        return whole();
    // A file whose data ends early is refused whole, even where the area lies in the part
    // that is there.
    if (uchar* mapped = file.map(0, file.size())) {
        const Completeness completeness = Jpeg_Completeness(
            std::string_view(reinterpret_cast<const char*>(mapped), std::size_t(file.size())));
        file.unmap(mapped);
        if (completeness != Completeness::Complete)
            return whole();
    } else {
        return whole();
    }
    const QImageIOHandler::Transformations turn = reader.transformation();
    const bool quarter = turn & QImageIOHandler::TransformationRotate90;
    const int width = quarter ? stored.height() : stored.width();
    const int height = quarter ? stored.width() : stored.height();
    part.picture_width = width;
    part.picture_height = height;
    part.placed = area_for(width, height).Intersected({0, 0, width, height});
    if (part.placed.Empty())
        return part;
    if (part.placed == Rect{0, 0, width, height})
        return whole();
    QImageReader::setAllocationLimit(Allocation_Limit_MiB);
    reader.setAutoTransform(true);
    reader.setClipRect(Stored_Rect(part.placed, stored, turn));
    const QImage image = reader.read();
    if (image.isNull() || image.width() != part.placed.width ||
        image.height() != part.placed.height)
        return whole();
    std::optional<Pixel_Image> pixels = Jpeg_Pixels(image);
    if (!pixels)
        return whole();
    part.pixels = std::move(*pixels);
    return part;
}
