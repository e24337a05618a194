#pragma once

#include "core/editor_state.h"
#include "host/rect.h"
#include "workspace/window_surface.h"

#include <QPoint>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QScrollBar;
class QTimer;

/// The picture view: the room between the toolbar row and the status line, beside the sprite
/// panel. It shows the window surface's pixels for its place (the picture through the view,
/// with the frame and the preview over it; the picture itself is never drawn into), reports
/// presses, moves and releases in window pixels with the buttons held (the pointer is
/// grabbed from a press to its release, also past the window's edge), pans with the middle
/// button, the wheel and its scroll bars, and zooms with Ctrl + wheel.
class Picture_View_Widget final : public QWidget {
public:
    using Pointer_Handler = std::function<void(int x, int y, Pointer_Buttons buttons)>;
    /// A pan by (dx, dy) window pixels.
    using Pan_Handler = std::function<void(int dx, int dy)>;
    /// Ctrl + wheel: `steps` powers of two in (positive) or out about window pixel (x, y).
    using Zoom_Handler = std::function<void(int steps, int x, int y)>;

    Picture_View_Widget(QWidget* parent, const Window_Surface& surface);

    Pointer_Handler On_Pointer;
    Pan_Handler On_Pan;
    Zoom_Handler On_Zoom;
    /// Called before a press is reported, so a value typed into a box counts for it.
    std::function<void()> On_Press;
    /// A step of a drag held near the view's edge, at window pixel (x, y), while the button
    /// stays down; false when nothing scrolls there, which ends the steps.
    std::function<bool(int x, int y)> On_Held_At_Edge;
    /// A double-click at window pixel (x, y); false to take it as a press.
    std::function<bool(int x, int y)> On_Double_Click;

    /// How often a drag held near the edge scrolls the view, in milliseconds.
    static constexpr int Edge_Scroll_Interval = 30;

    /// Window pixels the picture moves for one notch of the wheel.
    static constexpr int Wheel_Pan_Pixels = 64;

    /// The view's place in window pixels.
    Rect Room() const { return {x(), y(), width(), height()}; }
    /// The room without the places of its scroll bars, shown or not: held at an edge, the
    /// picture reaches past the room and they show.
    Rect Uncovered_Room() const;
    /// Shows the scroll bars for a picture lying at `area` (window pixels) when it reaches past
    /// the room; hidden without a picture.
    void Show_Scroll_Bars(const Rect& area, bool picture_loaded);
    /// Where the pointer was last reported, in window pixels, while it is over the view.
    std::optional<QPoint> Pointer_Over() const {
        if (!last_pointer_ || !rect().contains(*last_pointer_ - pos()))
            return std::nullopt;
        return last_pointer_;
    }
    /// Repaints the parts of these window rectangles that lie in the view.
    void Show_Changed(const std::vector<Rect>& changed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const Window_Surface& surface_;
    QScrollBar* Horizontal_ = nullptr;
    QScrollBar* Vertical_ = nullptr;
    Rect area_;
    bool loaded_ = false;
    bool setting_bars_ = false;
    QPoint pan_from_;
    bool panning_ = false;
    // Wheel deltas below one notch (touchpads) add up until they make a step.
    int zoom_delta_ = 0;
    std::optional<QPoint> last_pointer_;
    // The rectangles changed since the last paint, in the view's pixels, as the surface gave
    // them: a paint event's region cuts each of a sheet's tall outlines into pieces at every
    // row where another outline starts or ends.
    std::vector<QRect> changed_;
    // More were changed than changed_ holds.
    bool changed_overflowed_ = false;
    // The region asked to be painted since the last paint: when the paint's region is just
    // that, the changed rectangles are what it paints, with no sums of regions.
    QRegion asked_;
    // Runs while the left button is held near the edge, so the view goes on scrolling with
    // the pointer still.
    QTimer* edge_timer_ = nullptr;

    void Report(QMouseEvent* event);
    /// Starts or stops the edge's steps for the pointer's place and buttons.
    void Follow_Edge(QMouseEvent* event);
    void Edge_Step();
    void Place_Scroll_Bars();
    void Scrolled();
};
