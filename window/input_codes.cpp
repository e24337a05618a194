/*
 * Translates Qt's keys and mouse buttons into the plain numbers the workspace code works with;
 * both functions depend on their arguments alone.
 */
#include "input_codes.h"

#include "workspace/keyboard_nudge.h"

int Virtual_Key_Of(int qt_key, Qt::KeyboardModifiers modifiers) {
    switch (qt_key) {
    // The keypad's arrows with Num Lock off arrive as these too, as they should.
    case Qt::Key_Left:
        return Virtual_Key::Left;
    case Qt::Key_Up:
        return Virtual_Key::Up;
    case Qt::Key_Right:
        return Virtual_Key::Right;
    case Qt::Key_Down:
        return Virtual_Key::Down;
    default:
        break;
    }
    // Checked only after the arrows, which count with or without the keypad flag; a digit needs
    // it.
    if (!modifiers.testFlag(Qt::KeypadModifier))
        return 0;
    switch (qt_key) {
    case Qt::Key_2:
        return Virtual_Key::Numpad2;
    case Qt::Key_4:
        return Virtual_Key::Numpad4;
    case Qt::Key_6:
        return Virtual_Key::Numpad6;
    case Qt::Key_8:
        return Virtual_Key::Numpad8;
    default:
        return 0;
    }
}

int Button_State_Of(Qt::MouseButtons buttons) {
    int state = 0;
    if (buttons.testFlag(Qt::LeftButton))
        state |= 1;
    if (buttons.testFlag(Qt::RightButton))
        state |= 2;
    if (buttons.testFlag(Qt::MiddleButton))
        state |= 4;
    // Further buttons share one bit: left held with two side buttons gives 1 + 8 = 9.
    if (buttons & ~(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton))
        state |= 8;
    return state;
}
