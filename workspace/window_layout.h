#pragma once

#include "host/rect.h"

/// Where the main window's controls and status texts sit, in window pixels: the one place the
/// toolbar's geometry is written down, for the window, the workspace and the tests.
namespace Window_Layout {

/// The toolbar row's height; the picture view starts below it.
inline constexpr int Toolbar_Height = 24;
/// The status line along the window's bottom, under the picture view and the panel.
inline constexpr int Status_Line_Height = 20;

inline constexpr Rect Exit_Button{0, 0, 73, 25};
inline constexpr Rect Load_Button{72, 0, 73, 25};
inline constexpr Rect Width_Box{440, 3, 25, 19};
inline constexpr Rect Width_Up{468, 4, 15, 9};
inline constexpr Rect Width_Down{468, 14, 15, 9};
inline constexpr Rect Height_Box{504, 3, 25, 19};
inline constexpr Rect Height_Up{532, 4, 15, 9};
inline constexpr Rect Height_Down{532, 14, 15, 9};
inline constexpr Rect Scale_Box{592, 3, 25, 19};
inline constexpr Rect Scale_Up{620, 4, 15, 9};
inline constexpr Rect Scale_Down{620, 14, 15, 9};
inline constexpr Rect Preview_Button{648, 0, 89, 25};
inline constexpr Rect Create_Button{744, 0, 89, 25};

/// The picture browser's three lists; the picture list is cut short in a low window.
inline constexpr Rect Drive_List{0, 24, 169, 21};
inline constexpr Rect Folder_List{0, 45, 169, 167};
inline constexpr Rect Picture_List{0, 212, 169, 264};

/// The status row between the controls: its erase box and where each text starts.
inline constexpr Rect Status_Row_Box{150, 5, 442, 13};
inline constexpr int Text_Top = 5;
inline constexpr int Position_Label_X = 150;
inline constexpr int Position_X_X = 240;
inline constexpr int Position_Y_X = 290;
inline constexpr int Size_Label_X = 360;
inline constexpr int Width_Label_X = 425;
inline constexpr int Height_Label_X = 490;
inline constexpr int Scale_Label_X = 555;
/// Right of Create Sprite: the frame's area as the converter's options take it, and the zoom.
inline constexpr Rect Area_Text_Box{845, 5, 170, 13};

/// The window before it is maximized, and the least size that keeps the toolbar, the area
/// text and some of the picture list in view; it fits a 1024 x 600 screen with the window's
/// frame.
inline constexpr Rect Normal_Window{420, 194, 1110, 536};
inline constexpr int Minimum_Width = Area_Text_Box.Right() + 3;
inline constexpr int Minimum_Height = 360;
/// The toolbar's controls, up to Create Sprite's right edge: the least width of any window.
inline constexpr int Toolbar_Width = Create_Button.Right();
/// What a window manager's frame takes on each side and below the client area, and its title
/// bar above it, which a screen smaller than the least size leaves for it.
inline constexpr int Frame_Side = 3;
inline constexpr int Frame_Title = 37;
inline constexpr int Frame_Allowance_Width = 2 * Frame_Side;
inline constexpr int Frame_Allowance_Height = Frame_Title + Frame_Side;

} // namespace Window_Layout
