#pragma once

#include "workspace.h"

/// The platform's virtual-key codes of the nudging keys.
namespace Virtual_Key {
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Numpad2 = 98;
inline constexpr int Numpad4 = 100;
inline constexpr int Numpad6 = 102;
inline constexpr int Numpad8 = 104;
} // namespace Virtual_Key

/// The main window's key-down handler, seen before the focused control: a nudging key
/// releases the buttons' default and pressed marks and moves the frame by one picture pixel,
/// wherever the pointer is; other keys, and every key while the browser is shown, do nothing
/// here. The key is not consumed.
void Key_Down(Workspace& workspace, int virtual_key);
