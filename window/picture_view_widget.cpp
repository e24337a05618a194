#include "picture_view_widget.h"

#include "input_codes.h"

#include "workspace/picture_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Past so many changed rectangles before a paint, the paint takes its region's own.
constexpr std::size_t Most_Changed = 1024;

QColor To_QColor(Colour c) { return QColor(Red_Of(c), Green_Of(c), Blue_Of(c)); }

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
    QRegion region;
    for (const Rect& r : changed) {
        const Rect in_view = r.Intersected(Room());
        if (in_view.Empty())
            continue;
        const QRect shown(in_view.left - x(), in_view.top - y(), in_view.width, in_view.height);
        region += shown;
        if (changed_.size() < Most_Changed)
            changed_.push_back(shown);
    }
    // A shown scroll bar covers the surface under it, and painting one costs more than a
    // preview's worth of picture: it is left alone unless its style lets the picture through.
    for (const QScrollBar* bar : {Horizontal_, Vertical_})
        if (!bar->isHidden() && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
            region -= bar->geometry();
    if (!region.isEmpty())
        update(region);
}

void Picture_View_Widget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const Pixel_Image& buffer = surface_.Buffer();
    // The buffer's pixels are Qt's own 32-bit RGB: shown without a copy.
    const QImage shown(reinterpret_cast<const uchar*>(buffer.pixels.data()), buffer.width,
                       buffer.height, qsizetype(buffer.width) * 4, QImage::Format_RGB32);
    const QPoint at = pos();
    const QRect on_surface = shown.rect().translated(-at);
    // Each rectangle is drawn under a clip of itself alone: under a region's clip Qt's raster
    // painter blends every row through the region's spans, while under a plain rectangle it
    // copies the rows. The rectangles the surface changed go first, each in one piece where
    // the region holds it so (not cut at every row where another rectangle starts or ends);
    // what else the region holds goes by its own rectangles.
    const auto draw = [&](const QRect& area) {
        const QRect part = area.intersected(on_surface);
        if (part.isEmpty())
            return;
        painter.setClipRect(part);
        painter.drawImage(part.topLeft(), shown, part.translated(at));
    };
    QRegion rest = event->region();
    for (const QRect& area : changed_)
        if (const QRegion inside = event->region().intersected(area);
            inside.rectCount() == 1 && rest.intersects(area)) {
            draw(inside.boundingRect());
            rest -= area;
        }
    changed_.clear();
    for (const QRect& area : rest)
        draw(area);
    painter.setClipping(false);
    // Between a resize and the surface's matching resize nothing else is there to show.
    for (const QRect& area : event->region().subtracted(QRegion(on_surface)))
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
