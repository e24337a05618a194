#include "qt_text_renderer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

Rect Qt_Text_Renderer::Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                                 Colour colour) {
    if (target.Empty())
        return {};
    // 0x00bbggrr in little-endian memory is R, G, B, X: Qt's RGBX8888.
    QImage view(reinterpret_cast<uchar*>(target.pixels.data()), target.width, target.height,
                target.width * 4, QImage::Format_RGBX8888);
    const QString words = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const Rect touched =
        Rect{x - 1, y, metrics.horizontalAdvance(words) + 2, metrics.height()}.Intersected(
            {0, 0, target.width, target.height});
    // Qt blends over RGBX8888 as if the unused byte were opaque; with it zero, anti-aliased
    // text comes out brighter than its colour. Set it for the drawing, clear it after, so
    // the buffer holds exact colours.
    const auto set_unused_byte = [&](Colour unused) {
        for (int row = touched.top; row < touched.Bottom(); ++row) {
            Colour* p = target.Row(row);
            for (int col = touched.left; col < touched.Right(); ++col)
                p[col] = (p[col] & 0x00FFFFFFu) | unused;
        }
    };
    set_unused_byte(0xFF000000u);
    QPainter painter(&view);
    painter.setFont(font);
    painter.setPen(QColor(Red_Of(colour), Green_Of(colour), Blue_Of(colour)));
    painter.drawText(x, y + metrics.ascent(), words);
    painter.end();
    set_unused_byte(0);
    return touched;
}
