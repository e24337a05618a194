#pragma once

#include "workspace.h"

/// Where a nudging key moves the frame: the arrow keys and the keypad's 8, 2, 4 and 6, as the
/// window tells them from the toolkit's keys.
enum class Nudge_Direction { Up, Down, Left, Right };

/// The main window's key-down handler for a nudging key, seen before the focused control: it
/// releases the buttons' default and pressed marks and moves the frame by one picture pixel,
/// wherever the pointer is; while the browser is shown it does nothing. The key is not
/// consumed.
void Key_Down(Workspace& workspace, Nudge_Direction direction);
