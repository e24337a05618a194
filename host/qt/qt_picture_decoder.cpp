#include "qt_picture_decoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace {

Status Refuse(const std::string& path, const std::string& reason) {
    return Status::Failed("Cannot open \"" + path + "\": " + reason);
}

bool Too_Large(const QSize& size) {
    if (!size.isValid())
        return false;
    const qint64 bytes = qint64(size.width()) * qint64(size.height()) * 4;
    return bytes > qint64(Qt_Picture_Decoder::Allocation_Limit_MiB) * 1024 * 1024;
}

std::string Size_Text(const QSize& size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// Qt hands out 0xAARRGGBB; the program's colours are 0x00bbggrr.
Pixel_Image To_Pixel_Image(const QImage& rgb32) {
    Pixel_Image out(rgb32.width(), rgb32.height());
    for (int y = 0; y < out.height; ++y) {
        const auto* src = reinterpret_cast<const quint32*>(rgb32.constScanLine(y));
        Colour* dst = out.Row(y);
        for (int x = 0; x < out.width; ++x) {
            const quint32 p = src[x];
            dst[x] = ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
        }
    }
    return out;
}

} // namespace

Result<Pixel_Image> Qt_Picture_Decoder::Load_Picture(const std::string& path) {
    const QString name = QFile::decodeName(path.c_str());
    const QFileInfo info(name);
    if (!info.exists())
        return Refuse(path, "the file does not exist.");
    if (info.isDir())
        return Refuse(path, "it is a folder, not a picture.");

    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::PermissionsError || !info.isReadable())
            return Refuse(path, "there is no permission to read it.");
        return Refuse(path, file.errorString().toStdString() + ".");
    }
    if (file.size() == 0)
        return Refuse(path, "the file is empty.");

    QImageReader::setAllocationLimit(Allocation_Limit_MiB);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);

    const QByteArray format = reader.format();
    if (format != "bmp" && format != "jpeg" && format != "gif")
        return Refuse(path, "it is not a BMP, JPEG or GIF picture.");

    const QSize claimed = reader.size();
    if (Too_Large(claimed))
        return Refuse(path, "the picture is too large (" + Size_Text(claimed) + " pixels).");

    QImage image = reader.read();
    if (image.isNull()) {
        if (claimed.isValid() && claimed.isEmpty())
            return Refuse(path, "the picture is damaged: it has no pixels (" +
                                    Size_Text(claimed) + ").");
        return Refuse(path, "the picture is damaged or incomplete.");
    }

    if (image.hasAlphaChannel()) {
        // Transparent pixels show the window's background, as they would in a viewer.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(QColor(0x40, 0x40, 0x40));
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = std::move(flat);
    } else if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    return To_Pixel_Image(image);
}
