#pragma once

#include "workspace.h"

/// Shows the loaded picture through `view`: repaints the window from the clean picture (one
/// window's worth of pixels whatever the picture's size), tells the window where the picture
/// now lies and draws the frame again.
void Show_Picture(Workspace& workspace, const View_Transform& view);

/// Zooms by `steps` powers of two (held within 1/16 .. 16), keeping the picture point under
/// window pixel (x, y) in place.
void Zoom_View(Workspace& workspace, int steps, int x, int y);

/// Zooms by `steps` powers of two about the middle of the picture room.
void Zoom_View_About_Centre(Workspace& workspace, int steps);

/// The largest zoom at which the whole picture fits the picture room, centred there.
void Fit_View(Workspace& workspace);

/// 100 %, keeping the picture point in the middle of the picture room where it is.
void Actual_Size_View(Workspace& workspace);

/// Moves the picture by (dx, dy) window pixels, as far as some of it stays in the room.
void Pan_View(Workspace& workspace, int dx, int dy);

/// Pans so that the frame's area lies in the middle of the picture room (as far as the
/// picture may be moved).
void Centre_On_Frame(Workspace& workspace);

/// Window pixels of the picture that a pan or zoom always leaves in the room (all of a
/// picture shown smaller).
inline constexpr int Picture_Kept_In_View = 64;

/// The view moved as little as needed to keep Picture_Kept_In_View of the picture in the room
/// along both axes.
View_Transform Held_In_Room(const Workspace& workspace, const View_Transform& view);

/// How far from the room's edge, in window pixels, a held drag starts scrolling the view.
inline constexpr int Drag_Scroll_Band = 24;
/// The most window pixels one step of a held drag scrolls the view by.
inline constexpr int Drag_Scroll_Most = 32;

/// A scroll of the view in window pixels (the picture moves by it).
struct Scroll_Step {
    int dx = 0;
    int dy = 0;
    bool operator==(const Scroll_Step&) const = default;
};

/// One step of a drag held at window pixel (x, y): toward each edge of `room` the pointer lies
/// within Drag_Scroll_Band of (or past), the faster the deeper; none away from the edges.
Scroll_Step Drag_Scroll_Step(const Rect& room, int x, int y);

/// One step of a frame held at window pixel (x, y) near the room's edge: the view scrolls
/// toward it, the frame goes along with the pointer and stays inside the room. False, and
/// nothing done, with no frame held or the pointer away from the edges.
bool Scroll_Held_Frame(Workspace& workspace, int x, int y);

/// A double-click at window pixel (x, y) outside the frame puts the frame's middle on the
/// picture pixel there; false (and nothing moved) inside the frame or without a picture.
bool Centre_Frame_At(Workspace& workspace, int x, int y);

/// After the window took a new size or the room moved (it was `old_room`): a picture the user
/// has not zoomed or panned is centred again as a load centres it; otherwise the view keeps
/// the point in the room's middle. Then the frame is drawn again.
void Window_Resized(Workspace& workspace, const Rect& old_room);
