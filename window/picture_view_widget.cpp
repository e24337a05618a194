#include "picture_view_widget.h"

#include "input_codes.h"

#include "workspace/picture_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Past so many changed rectangles before a paint, the paint takes its region's own.
constexpr std::size_t Most_Changed = 1024;

QColor To_QColor(Colour c) { return QColor(Red_Of(c), Green_Of(c), Blue_Of(c)); }

// Adds what of `area` no rectangle of `covered` covers, in rectangles.
void Add_Uncovered(std::vector<QRect>& shown, const QRect& area, const std::vector<QRect>& covered,
                   std::size_t from = 0) {
    if (area.isEmpty())
        return;
    for (std::size_t i = from; i < covered.size(); ++i) {
        const QRect over = area.intersected(covered[i]);
        if (over.isEmpty())
            continue;
        // The rows above and below the covered part, and the columns beside it.
        const QRect parts[] = {
            QRect(area.left(), area.top(), area.width(), over.top() - area.top()),
            QRect(area.left(), over.bottom() + 1, area.width(), area.bottom() - over.bottom()),
            QRect(area.left(), over.top(), over.left() - area.left(), over.height()),
            QRect(over.right() + 1, over.top(), area.right() - over.right(), over.height())};
        for (const QRect& part : parts)
            Add_Uncovered(shown, part, covered, i + 1);
        return;
    }
    shown.push_back(area);
}

// The union of the rectangles, taken in halves: adding the tall, narrow sides of a sheet's
// outlines one by one to a region cut across by its long rows costs in the square of their
// number.
QRegion United(const QRect* rects, std::size_t count) {
    if (count == 1)
        return QRegion(rects[0]);
    const std::size_t half = count / 2;
    return United(rects, half).united(United(rects + half, count - half));
}

// The image the painter writes into, when it is one of 32-bit pixels that takes the surface's
// 0xffrrggbb words as they are, one pixel for one pixel, and where the widget lies in it.
QImage* Plain_Target(QPainter& painter, QPoint& offset) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    // Shared, its pixels would be copied away from under the painter by the first write.
    if (!image->isDetached() || image->devicePixelRatio() != 1.0)
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return nullptr;
    offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    return image;
}

// Copies the pieces (widget pixels) from the surface's buffer, which lies at -`at` in the
// widget, to the target, where the widget lies at `offset`. Row by row across all the pieces,
// those on the same rows together, not piece by piece: a sheet's outlines are many tall
// columns a pixel or two wide, and taken one after the other each would fetch every row's
// memory again.
void Copy_Pieces(const Pixel_Image& buffer, QPoint at, QImage& target, QPoint offset,
                 std::vector<QRect> pieces) {
    const QRect into = target.rect().translated(-offset);
    for (QRect& piece : pieces)
        piece = piece.intersected(into);
    std::erase_if(pieces, [](const QRect& piece) { return piece.isEmpty(); });
    std::sort(pieces.begin(), pieces.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.bottom() < b.bottom();
    });
    // Pieces on the same rows: their rows, and each piece's left and width.
    struct Same_Rows {
        int top;
        int bottom;
        std::vector<std::pair<int, int>> spans;
    };
    std::vector<Same_Rows> groups;
    for (const QRect& piece : pieces) {
        if (groups.empty() || groups.back().top != piece.top() ||
            groups.back().bottom != piece.bottom())
            groups.push_back({piece.top(), piece.bottom(), {}});
        groups.back().spans.emplace_back(piece.left(), piece.width());
    }
    uchar* const bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const bool with_alpha = target.format() != QImage::Format_RGB32;
    std::vector<const Same_Rows*> active;
    std::size_t next = 0;
    int y = 0;
    while (next < groups.size() || !active.empty()) {
        if (active.empty())
            y = groups[next].top;
        while (next < groups.size() && groups[next].top <= y)
            active.push_back(&groups[next++]);
        const Colour* from = buffer.Row(y + at.y()) + at.x();
        Colour* to = reinterpret_cast<Colour*>(bits + (y + offset.y()) * stride) + offset.x();
        for (const Same_Rows* group : active)
            for (const auto& [left, width] : group->spans) {
                // As Qt's own copy does: the pixels as they are into 32-bit RGB, whose top
                // byte it does not read, the top byte set into the formats with alpha, where
                // the surface may leave it clear (a transparent pixel without the checkerboard).
                if (with_alpha || width <= 8)
                    for (int x = left; x < left + width; ++x)
                        to[x] = from[x] | Opaque;
                else
                    std::memcpy(to + left, from + left,
                                static_cast<std::size_t>(width) * sizeof(Colour));
            }
        ++y;
        std::erase_if(active, [y](const Same_Rows* group) { return group->bottom < y; });
    }
}

} // namespace

Picture_View_Widget::Picture_View_Widget(QWidget* parent, const Window_Surface& surface)
    : QWidget(parent), surface_(surface) {
    setObjectName(QStringLiteral("Picture_View"));
    setAccessibleName(QCoreApplication::translate("Picture_View_Widget", "Picture"));
    setCursor(Qt::CrossCursor);
    // Moves without a button pressed are tracked too: they colour the frame.
    setMouseTracking(true);
    // A click takes the focus from a value box, which then takes what was typed; the arrow
    // keys then move the frame.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Shown only while the picture reaches past the room; they pan as the wheel does.
    Horizontal_ = new QScrollBar(Qt::Horizontal, this);
    Horizontal_->setObjectName(QStringLiteral("Horizontal_Scroll"));
    Vertical_ = new QScrollBar(Qt::Vertical, this);
    Vertical_->setObjectName(QStringLiteral("Vertical_Scroll"));
    for (QScrollBar* bar : {Horizontal_, Vertical_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setToolTip(QCoreApplication::translate("Picture_View_Widget", "Moves the picture"));
        bar->setCursor(Qt::ArrowCursor);
        // Drawn over their whole place, so what the surface holds under them never shows.
        bar->setAutoFillBackground(true);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
    }

    edge_timer_ = new QTimer(this);
    edge_timer_->setObjectName(QStringLiteral("Edge_Scroll_Timer"));
    edge_timer_->setInterval(Edge_Scroll_Interval);
    connect(edge_timer_, &QTimer::timeout, this, [this] { Edge_Step(); });
}

void Picture_View_Widget::Show_Changed(const std::vector<Rect>& changed) {
    // A shown scroll bar covers the surface under it, and painting one costs more than a
    // preview's worth of picture: it is left alone unless its style lets the picture through.
    std::vector<QRect> covered;
    for (const QScrollBar* bar : {Horizontal_, Vertical_})
        if (!bar->isHidden() && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
            covered.push_back(bar->geometry());
    std::vector<QRect> shown;
    shown.reserve(changed.size());
    for (const Rect& r : changed) {
        const Rect in_view = r.Intersected(Room());
        if (!in_view.Empty())
            Add_Uncovered(
                shown, QRect(in_view.left - x(), in_view.top - y(), in_view.width, in_view.height),
                covered);
    }
    if (shown.empty())
        return;
    const QRegion region = United(shown.data(), shown.size());
    if (asked_.isEmpty())
        asked_ = region;
    else
        asked_ += region;
    for (const QRect& r : shown) {
        if (changed_.size() >= Most_Changed) {
            changed_overflowed_ = true;
            break;
        }
        changed_.push_back(r);
    }
    update(region);
}

void Picture_View_Widget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const Pixel_Image& buffer = surface_.Buffer();
    const QPoint at = pos();
    const QRect on_surface = QRect(0, 0, buffer.width, buffer.height).translated(-at);
    const QRegion& region = event->region();
    // What is painted, in pieces that each lie whole inside the region. Usually the region is
    // just what the surface changed, and its rectangles are the pieces. Otherwise the changed
    // rectangles go first, each in one piece where the region holds it so (not cut at every
    // row where another rectangle starts or ends), and what else the region holds goes by its
    // own rectangles.
    std::vector<QRect> pieces;
    if (!changed_overflowed_ && !changed_.empty() && region == asked_) {
        pieces.swap(changed_);
    } else {
        QRegion rest = region;
        for (const QRect& area : changed_)
            if (const QRegion inside = region.intersected(area);
                inside.rectCount() == 1 && rest.intersects(area)) {
                pieces.push_back(inside.boundingRect());
                rest -= area;
            }
        pieces.insert(pieces.end(), rest.begin(), rest.end());
    }
    changed_.clear();
    changed_overflowed_ = false;
    asked_ = QRegion();
    for (QRect& piece : pieces)
        piece = piece.intersected(on_surface);
    std::erase_if(pieces, [](const QRect& piece) { return piece.isEmpty(); });
    // A few pieces Qt copies as fast; past some dozens its clip and copy for each is what
    // the paint costs.
    constexpr std::size_t Fewest_Copied = 24;
    QPoint offset;
    QImage* target = pieces.size() >= Fewest_Copied ? Plain_Target(painter, offset) : nullptr;
    if (target) {
        Copy_Pieces(buffer, at, *target, offset, std::move(pieces));
    } else {
        // The buffer's pixels are Qt's own 32-bit RGB: shown without a copy.
        const QImage shown(reinterpret_cast<const uchar*>(buffer.pixels.data()), buffer.width,
                           buffer.height, qsizetype(buffer.width) * 4, QImage::Format_RGB32);
        // Each piece under a clip of itself alone: under a region's clip Qt's raster painter
        // blends every row through the region's spans, while under a plain rectangle it
        // copies the rows.
        for (const QRect& piece : pieces) {
            painter.setClipRect(piece);
            painter.drawImage(piece.topLeft(), shown, piece.translated(at));
        }
        painter.setClipping(false);
    }
    // Between a resize and the surface's matching resize nothing else is there to show.
    for (const QRect& area : region.subtracted(QRegion(on_surface)))
        painter.fillRect(area, To_QColor(surface_.Clean_Scene().background));
}

void Picture_View_Widget::mousePressEvent(QMouseEvent* event) {
    if (On_Press)
        On_Press();
    if (event->button() == Qt::MiddleButton) {
        pan_from_ = event->position().toPoint();
        panning_ = true;
    }
    Report(event);
    Follow_Edge(event);
}

void Picture_View_Widget::mouseMoveEvent(QMouseEvent* event) {
    if (panning_ && event->buttons().testFlag(Qt::MiddleButton)) {
        const QPoint at = event->position().toPoint();
        const QPoint by = at - pan_from_;
        pan_from_ = at;
        if (On_Pan && !by.isNull())
            On_Pan(by.x(), by.y());
    } else {
        panning_ = false;
    }
    Report(event);
    Follow_Edge(event);
}

void Picture_View_Widget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton)
        panning_ = false;
    Report(event);
    Follow_Edge(event);
}

void Picture_View_Widget::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (event->button() == Qt::LeftButton && On_Double_Click &&
        On_Double_Click(static_cast<int>(std::floor(at.x())) + x(),
                        static_cast<int>(std::floor(at.y())) + y())) {
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void Picture_View_Widget::Follow_Edge(QMouseEvent* event) {
    const bool held =
        event->buttons().testFlag(Qt::LeftButton) && last_pointer_ &&
        Drag_Scroll_Step(Room(), last_pointer_->x(), last_pointer_->y()) != Scroll_Step{};
    if (!held)
        edge_timer_->stop();
    else if (!edge_timer_->isActive())
        edge_timer_->start();
}

void Picture_View_Widget::Edge_Step() {
    if (!last_pointer_ || !On_Held_At_Edge ||
        !On_Held_At_Edge(last_pointer_->x(), last_pointer_->y()))
        edge_timer_->stop();
}

void Picture_View_Widget::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint delta = event->angleDelta();
    const QPointF at = event->position();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        zoom_delta_ += delta.y() != 0 ? delta.y() : delta.x();
        const int steps = zoom_delta_ / 120;
        zoom_delta_ -= steps * 120;
        if (On_Zoom && steps != 0)
            On_Zoom(steps, static_cast<int>(std::floor(at.x())) + x(),
                    static_cast<int>(std::floor(at.y())) + y());
        return;
    }
    // Shift turns a plain wheel sideways, as in most picture viewers.
    int dx = delta.x() * Wheel_Pan_Pixels / 120;
    int dy = delta.y() * Wheel_Pan_Pixels / 120;
    if (event->modifiers().testFlag(Qt::ShiftModifier) && dx == 0)
        std::swap(dx, dy);
    if (On_Pan && (dx != 0 || dy != 0))
        On_Pan(dx, dy);
}

void Picture_View_Widget::Report(QMouseEvent* event) {
    event->accept();
    if (!On_Pointer)
        return;
    const QPointF at = event->position();
    const QPoint window_pixel(static_cast<int>(std::floor(at.x())) + x(),
                              static_cast<int>(std::floor(at.y())) + y());
    last_pointer_ = window_pixel;
    On_Pointer(window_pixel.x(), window_pixel.y(), Pointer_Buttons_Of(event->buttons()));
}

void Picture_View_Widget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Place_Scroll_Bars();
}

Rect Picture_View_Widget::Uncovered_Room() const {
    const Rect room = Room();
    return {room.left, room.top, std::max(0, room.width - Vertical_->sizeHint().width()),
            std::max(0, room.height - Horizontal_->sizeHint().height())};
}

void Picture_View_Widget::Show_Scroll_Bars(const Rect& area, bool picture_loaded) {
    area_ = area;
    loaded_ = picture_loaded;
    Place_Scroll_Bars();
}

void Picture_View_Widget::Place_Scroll_Bars() {
    const Rect room = Room();
    const bool wide = loaded_ && (area_.left < room.left || area_.Right() > room.Right());
    const bool tall = loaded_ && (area_.top < room.top || area_.Bottom() > room.Bottom());
    const int bar_w = Vertical_->sizeHint().width();
    const int bar_h = Horizontal_->sizeHint().height();
    setting_bars_ = true;
    // A bar's value is how far the room's corner lies into the shown picture.
    const auto set = [](QScrollBar* bar, bool shown, int value, int length, int room_length) {
        bar->setVisible(shown);
        if (!shown)
            return;
        bar->setRange(std::min(0, value), std::max(length - room_length, value));
        bar->setPageStep(room_length);
        bar->setSingleStep(Wheel_Pan_Pixels);
        bar->setValue(value);
    };
    set(Horizontal_, wide, room.left - area_.left, area_.width, room.width);
    set(Vertical_, tall, room.top - area_.top, area_.height, room.height);
    Horizontal_->setGeometry(0, height() - bar_h, width() - (tall ? bar_w : 0), bar_h);
    Vertical_->setGeometry(width() - bar_w, 0, bar_w, height() - (wide ? bar_h : 0));
    setting_bars_ = false;
}

void Picture_View_Widget::Scrolled() {
    if (setting_bars_ || !On_Pan)
        return;
    const Rect room = Room();
    const int want_x = Horizontal_->isVisible() ? Horizontal_->value() : room.left - area_.left;
    const int want_y = Vertical_->isVisible() ? Vertical_->value() : room.top - area_.top;
    const int dx = (room.left - area_.left) - want_x;
    const int dy = (room.top - area_.top) - want_y;
    if (dx != 0 || dy != 0)
        On_Pan(dx, dy);
}
