#pragma once

#include <Qt>

/// The platform's virtual-key code of a nudging key (arrows 37 to 40, keypad 2, 4, 6 and 8 as
/// 98, 100, 102 and 104), or 0 for any other key. The keypad digits count only with
/// Qt::KeypadModifier, so the digits above the letters do not nudge.
int Virtual_Key_Of(int qt_key, Qt::KeyboardModifiers modifiers);

/// The pointer's button state with the classic bit values: left 1, right 2, middle 4; any
/// other button adds 8, so that 1 always means the left button alone.
int Button_State_Of(Qt::MouseButtons buttons);
