/*
 * Encodes the picture as a PNG in memory with Qt, then hands the finished bytes to the shared file
 * output, so a failed encoding never touches the target. A failure of either stage comes back as
 * one message about the picture. The question whether two paths are the same file goes to that
 * file output too.
 */
#include "qt_png_output.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <string_view>

Status Qt_Png_Output::Write_Png(const std::string& path, const Pixel_Image& picture) {
    const bool to_output = path == "-";
    const std::string refused = to_output
                                    ? std::string("Cannot write the picture to standard output: ")
                                    : "Cannot write the picture \"" + path + "\": ";
    if (picture.Empty())
        return Status::Failed(refused + "it has no pixels.");
    // The pixels are in Qt's own 32-bit RGB layout, read without a copy.
    const QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                       picture.height, qsizetype(picture.width) * 4, QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return Status::Failed(refused + "the PNG writer failed.");
    const Status written =
        file_.Write_Text_File(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (written)
        return written;
    // The file output speaks of a sprite file; the reason after the name is what counts.
    const std::string& message = written.message();
    // For the path a.png, a message ending in `"a.png": the disk is read-only.` is cut after
    // `"a.png": `, so only the reason follows this method's own opening. Without a match the whole
    // message is kept.
    const std::string named = to_output ? std::string("standard output: ") : "\"" + path + "\": ";
    const std::size_t at = message.find(named);
    return Status::Failed(refused +
                          (at == std::string::npos ? message : message.substr(at + named.size())));
}

bool Qt_Png_Output::Same_File(const std::string& a, const std::string& b) const {
    return file_.Same_File(a, b);
}
