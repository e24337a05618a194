#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

/// The picture room's pointer side: a transparent widget over the client area below the
/// toolbar, under every control. It paints nothing and reports presses and moves, with or
/// without a button, in its own pixels with the classic button state; a drag with the middle button
/// pans, and the wheel pans or, with Ctrl, zooms.
class Pointer_Area final : public QWidget {
public:
    using Handler = std::function<void(int x, int y, int button)>;
    /// A pan by (dx, dy) window pixels.
    using Pan_Handler = std::function<void(int dx, int dy)>;
    /// Ctrl + wheel: `steps` powers of two in (positive) or out about window pixel (x, y).
    using Zoom_Handler = std::function<void(int steps, int x, int y)>;

    Pointer_Area(QWidget* parent, Handler on_pointer);

    Pan_Handler On_Pan;
    Zoom_Handler On_Zoom;

    /// Window pixels the picture moves for one notch of the wheel.
    static constexpr int Wheel_Pan_Pixels = 64;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Handler on_pointer_;
    QPoint pan_from_;
    bool panning_ = false;
    // Wheel deltas below one notch (touchpads) add up until they make a step.
    int zoom_delta_ = 0;
    void Report(QMouseEvent* event);
};
