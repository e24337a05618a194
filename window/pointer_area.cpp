/*
 * Turns Qt mouse and wheel events into callbacks in the widget's own pixels. Presses and moves go
 * through Report; while the middle button is held, a move first calls On_Pan with the distance
 * since the last event. Wheel turns go to On_Zoom or On_Pan and do not reach Report. A callback
 * that is not set is skipped.
 */
#include "pointer_area.h"

#include "input_codes.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

Pointer_Area::Pointer_Area(QWidget* parent, Handler on_pointer)
    : QWidget(parent), on_pointer_(std::move(on_pointer)) {
    setCursor(Qt::CrossCursor);
    // Moves without a button pressed are tracked too: they colour the frame.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void Pointer_Area::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        pan_from_ = event->position().toPoint();
        panning_ = true;
    }
    Report(event);
}

void Pointer_Area::mouseMoveEvent(QMouseEvent* event) {
    // The button is checked again on each move, because the first move without it is what ends a
    // pan.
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
}

void Pointer_Area::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint delta = event->angleDelta();
    const QPointF at = event->position();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        zoom_delta_ += delta.y() != 0 ? delta.y() : delta.x();
        // Whole notches of 120 are taken out and the rest waits: 50, 50 and 50 add up to 150,
        // which gives one step and leaves 30.
        const int steps = zoom_delta_ / 120;
        zoom_delta_ -= steps * 120;
        if (On_Zoom && steps != 0)
            On_Zoom(steps, static_cast<int>(std::floor(at.x())),
                    static_cast<int>(std::floor(at.y())));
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

void Pointer_Area::Report(QMouseEvent* event) {
    event->accept();
    if (!on_pointer_)
        return;
    const QPointF at = event->position();
    // Rounded down, since a cast alone would turn -0.5 into 0 instead of -1.
    on_pointer_(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())),
                Button_State_Of(event->buttons()));
}
