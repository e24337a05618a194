#include "qt_text_renderer.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

Rect Qt_Text_Renderer::Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                                 Colour colour) {
    if (target.Empty())
        return {};
    QImage view(reinterpret_cast<uchar*>(target.pixels.data()), target.width, target.height,
                target.width * 4, QImage::Format_RGB32);
    const QString words = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const Rect touched =
        Rect{x - 1, y, metrics.horizontalAdvance(words) + 2, metrics.height()}.Intersected(
            {0, 0, target.width, target.height});
    // Qt blends over its RGB images as if the top byte were opaque; where it is not,
    // anti-aliased text would come out brighter than its colour.
    for (int row = touched.top; row < touched.Bottom(); ++row) {
        Colour* p = target.Row(row);
        for (int col = touched.left; col < touched.Right(); ++col)
            p[col] |= Opaque;
    }
    QPainter painter(&view);
    painter.setFont(font);
    painter.setPen(QColor(Red_Of(colour), Green_Of(colour), Blue_Of(colour)));
    painter.drawText(x, y + metrics.ascent(), words);
    painter.end();
    return touched;
}
