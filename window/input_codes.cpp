/*
 * Translates Qt's input values into the workspace's own without keeping state: a key gives at most
 * one direction, while held buttons give a set that may combine several.
 */
#include "input_codes.h"

std::optional<Nudge_Direction> Nudge_Direction_Of(int qt_key, Qt::KeyboardModifiers modifiers) {
    switch (qt_key) {
    // The keypad's arrows with Num Lock off arrive as these too, as they should.
    case Qt::Key_Left:
        return Nudge_Direction::Left;
    case Qt::Key_Up:
        return Nudge_Direction::Up;
    case Qt::Key_Right:
        return Nudge_Direction::Right;
    case Qt::Key_Down:
        return Nudge_Direction::Down;
    default:
        break;
    }
    // The arrows have returned by now whatever the modifiers, so Shift+Left still nudges; only the
    // digits depend on this flag.
    if (!modifiers.testFlag(Qt::KeypadModifier))
        return std::nullopt;
    switch (qt_key) {
    case Qt::Key_2:
        return Nudge_Direction::Down;
    case Qt::Key_4:
        return Nudge_Direction::Left;
    case Qt::Key_6:
        return Nudge_Direction::Right;
    case Qt::Key_8:
        return Nudge_Direction::Up;
    default:
        return std::nullopt;
    }
}

Pointer_Buttons Pointer_Buttons_Of(Qt::MouseButtons buttons) {
    Pointer_Buttons held;
    if (buttons.testFlag(Qt::LeftButton))
        held = held | Pointer_Button::Primary;
    if (buttons.testFlag(Qt::RightButton))
        held = held | Pointer_Button::Secondary;
    if (buttons.testFlag(Qt::MiddleButton))
        held = held | Pointer_Button::Middle;
    // Masking off the three named buttons folds all others into one flag: left held with
    // Qt::BackButton gives Primary and Other.
    if (buttons & ~(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))
        held = held | Pointer_Button::Other;
    return held;
}
