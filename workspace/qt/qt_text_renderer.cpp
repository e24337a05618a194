/*
 * Draws a line of text into the caller's pixels and returns the rectangle it may have changed,
 * clipped to the image. A text is first turned into its shown words, then measured, and both
 * results are remembered under the source text. If the same drawing was done before over identical
 * pixels, its result is copied in; otherwise Qt paints it and the pixels before and after are kept
 * for next time. A change of the application's font drops the widths and drawings but not the
 * words, which do not depend on it.
 */
#include "qt_text_renderer.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Past this many texts the remembered ones are dropped; the status row uses a handful.
constexpr std::size_t Most_Remembered = 256;

// Packs the area's rows together without gaps, so row r starts at r * area.width in the buffer.
// The area must lie inside the image.
void Copy_Out(const Pixel_Image& from, const Rect& area, std::vector<Colour>& to) {
    to.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int row = 0; row < area.height; ++row)
        std::memcpy(to.data() + static_cast<std::size_t>(row) * area.width,
                    from.Row(area.top + row) + area.left,
                    static_cast<std::size_t>(area.width) * sizeof(Colour));
}

bool Same_Pixels(const Pixel_Image& target, const Rect& area, const std::vector<Colour>& pixels) {
    for (int row = 0; row < area.height; ++row)
        if (std::memcmp(pixels.data() + static_cast<std::size_t>(row) * area.width,
                        target.Row(area.top + row) + area.left,
                        static_cast<std::size_t>(area.width) * sizeof(Colour)) != 0)
            return false;
    return true;
}

} // namespace

Rect Qt_Text_Renderer::Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                                 Colour colour) {
    if (target.Empty())
        return {};
    const QFont font = QGuiApplication::font();
    // A height of 0 marks the first call, when font_ may already equal the application's font
    // though nothing has been measured.
    if (font != font_ || font_height_ == 0) {
        drawn_.clear();
        advances_.clear();
        font_ = font;
        const QFontMetrics metrics(font);
        font_height_ = metrics.height();
        font_ascent_ = metrics.ascent();
    }
    // The status row's labels are looked up among the window's translations; any other text
    // (numbers, the area's options) is drawn as it is.
    const std::string source(text);
    auto shown = words_.find(source);
    if (shown == words_.end()) {
        // Cleared before the new entry goes in, so that the iterator taken from emplace stays
        // valid.
        if (words_.size() >= Most_Remembered)
            words_.clear();
        QString translated = QCoreApplication::translate("Status_Row", source.c_str());
        // Without a translation, translate returns the source read as UTF-8. The text is then
        // decoded again from the system's local encoding.
        if (translated == QString::fromUtf8(source))
            translated = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
        shown = words_.emplace(source, std::move(translated)).first;
    }
    const QString& words = shown->second;
    auto advance = advances_.find(source);
    if (advance == advances_.end()) {
        if (advances_.size() >= Most_Remembered)
            advances_.clear();
        advance = advances_.emplace(source, QFontMetrics(font).horizontalAdvance(words)).first;
    }
    // One pixel is added on each side for glyph edges: x = 240 with an advance of 90 covers
    // columns 239 to 330.
    const Rect touched = Rect{x - 1, y, advance->second + 2, font_height_}.Intersected(
        {0, 0, target.width, target.height});

    // The same text, colour and place, over the same pixels, draws the same.
    std::string key = source;
    // The zero byte keeps digits at the end of the text apart from the colour that follows.
    key += '\0';
    // The clipped size belongs in the key because the remembered buffers are read with the current
    // row width and height.
    key += std::to_string(colour) + ',' + std::to_string(x) + ',' + std::to_string(y) + ',' +
           std::to_string(touched.left) + ',' + std::to_string(touched.width) + ',' +
           std::to_string(touched.height);
    if (touched.Empty())
        return touched;
    const auto known = drawn_.find(key);
    if (known != drawn_.end() && Same_Pixels(target, touched, known->second.before)) {
        const std::vector<Colour>& after = known->second.after;
        for (int row = 0; row < touched.height; ++row)
            std::memcpy(target.Row(touched.top + row) + touched.left,
                        after.data() + static_cast<std::size_t>(row) * touched.width,
                        static_cast<std::size_t>(touched.width) * sizeof(Colour));
        return touched;
    }
    Drawn remembered;
    remembered.width = touched.width;
    remembered.height = touched.height;
    // Taken before the top bytes are set below, since a later call compares its pixels as they
    // arrive.
    Copy_Out(target, touched, remembered.before);

    // The image wraps the target's own memory, so painting writes straight into it without a copy
    // back.
    QImage view(reinterpret_cast<uchar*>(target.pixels.data()), target.width, target.height,
                target.width * 4, QImage::Format_RGB32);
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
    // Qt places text by its baseline, so the ascent is added to make y the top of the line.
    painter.drawText(x, y + font_ascent_, words);
    painter.end();

    Copy_Out(target, touched, remembered.after);
    if (drawn_.size() >= Most_Remembered)
        drawn_.clear();
    // Replaces an entry under the same key whose earlier pixels no longer matched.
    drawn_[key] = std::move(remembered);
    return touched;
}
