#pragma once

#include "workspace.h"

/// Shows the loaded picture through `view`: repaints the window from the clean picture (one
/// window's worth of pixels whatever the picture's size), tells the window where the picture
/// now lies and draws the frame again.
void Show_Picture(Workspace& workspace, const View_Transform& view);

/// Zooms by `steps` powers of two (held within 1/16 .. 16), keeping the picture point under
/// window pixel (x, y) in place.
void Zoom_View(Workspace& workspace, int steps, int x, int y);

/// Zooms by `steps` powers of two about the middle of the picture room below the toolbar.
void Zoom_View_About_Centre(Workspace& workspace, int steps);

/// The largest zoom at which the whole picture fits below the toolbar, centred there.
void Fit_View(Workspace& workspace);

/// 100 %, keeping the picture point in the middle of the picture room where it is.
void Actual_Size_View(Workspace& workspace);

/// Moves the picture by (dx, dy) window pixels.
void Pan_View(Workspace& workspace, int dx, int dy);

/// After the surface took a new size (it was `old_width` x `old_height`): a picture the user
/// has not zoomed or panned is centred again as a load centres it; otherwise the view keeps
/// the point in the window's middle. Then the frame is drawn again.
void Window_Resized(Workspace& workspace, int old_width, int old_height);
