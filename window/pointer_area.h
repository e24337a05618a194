#pragma once

#include <QWidget>

#include <functional>

/// The picture area's pointer side: a transparent widget over the picture's rectangle of the
/// window's surface. It paints nothing and reports presses and moves, with or without a
/// button, as pixel offsets inside itself and the classic button state.
class Pointer_Area final : public QWidget {
public:
    using Handler = std::function<void(int x, int y, int button)>;

    Pointer_Area(QWidget* parent, Handler on_pointer);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Handler on_pointer_;
    void Report(QMouseEvent* event);
};
