#pragma once

#include "window_layout.h"
#include "workspace.h"

/// A pointer press or move at window pixel (x, y) of the client area, with the buttons held
/// (a drag takes the primary button alone). The pointer is taken to the picture pixel under
/// it; when that changed, the frame is coloured by where the pointer is (green inside, red
/// outside, blue while dragged), a drag moves the area by the pointer's movement in picture
/// pixels, and the status row and the frame are drawn again.
void Track_Frame(Workspace& workspace, int x, int y, Pointer_Buttons buttons);

/// Moves the area by (dx, dy) picture pixels wherever the pointer is, and redraws.
void Move_Frame_By(Workspace& workspace, int dx, int dy);

/// Erases what was drawn and draws the status row and, once a picture is loaded, the frame
/// exactly where the area lies through the view, clipped to the window, also beyond the
/// picture. Called after anything that moves the area, the picture or the view.
void Show_Frame(Workspace& workspace);

/// The colour of ring 1 (innermost, black), 2 (red with the pointer outside the frame, green
/// inside, blue while the frame is held) or 3 (white).
Colour Frame_Ring_Colour(const Editor_State& state, int ring);

/// The window pixels the area covers through the view (its frame's inner edge).
Rect Area_On_Window(const Workspace& workspace);

/// The status row's erase box, from (150, 5) to (591, 17) inclusive: up to the Scale box.
inline constexpr Rect Status_Row_Box = Window_Layout::Status_Row_Box;
