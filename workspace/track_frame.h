#pragma once

#include "workspace.h"

/// The status row's erase box, from (150, 5) to (565, 17) inclusive.
inline constexpr Rect Status_Row_Box{150, 5, 416, 13};

/// A pointer press or move over the picture area, with the offsets inside the area in twips
/// (15 to a pixel) and the toolkit's button state (1: the primary button alone); also the
/// keyboard's step, called as Track_Frame(workspace, 0, 0, 1) with a nudge pending. Redraws the
/// status row, colours the frame by where the pointer is, drags or nudges it, erases what the
/// last call drew and draws the frame again, held inside the picture's edges.
void Track_Frame(Workspace& workspace, double x_twips, double y_twips, int button);
