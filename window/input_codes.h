#pragma once

#include "core/editor_state.h"
#include "workspace/keyboard_nudge.h"

#include <Qt>

#include <optional>

/// Where a key nudges the frame: the arrows (with or without Num Lock's keypad arrows) and
/// the keypad's 8, 2, 4 and 6; none for any other key. The keypad digits count only with
/// Qt::KeypadModifier, so the digits above the letters do not nudge.
std::optional<Nudge_Direction> Nudge_Direction_Of(int qt_key, Qt::KeyboardModifiers modifiers);

/// The pointer's buttons as the workspace takes them: left the primary, right the secondary,
/// the middle one, and any other button as Other, so that the left button alone is never
/// confused with a chord.
Pointer_Buttons Pointer_Buttons_Of(Qt::MouseButtons buttons);
