#include "pointer_area.h"

#include "input_codes.h"

#include <QMouseEvent>

#include <cmath>

Pointer_Area::Pointer_Area(QWidget* parent, Handler on_pointer)
    : QWidget(parent), on_pointer_(std::move(on_pointer)) {
    setCursor(Qt::CrossCursor);
    // Moves without a button pressed are tracked too: they colour the frame.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void Pointer_Area::mousePressEvent(QMouseEvent* event) { Report(event); }

void Pointer_Area::mouseMoveEvent(QMouseEvent* event) { Report(event); }

void Pointer_Area::Report(QMouseEvent* event) {
    event->accept();
    if (!on_pointer_)
        return;
    const QPointF at = event->position();
    on_pointer_(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())),
                Button_State_Of(event->buttons()));
}
