/*
 * Turns arrow and numpad key codes into one-pixel moves of the frame through a shared helper,
 * which releases the buttons first.
 */
#include "keyboard_nudge.h"

#include "track_frame.h"

namespace {

void Nudge(Workspace& workspace, int step_x, int step_y) {
    workspace.view.Release_Buttons_For_Nudge();
    Move_Frame_By(workspace, step_x, step_y);
}

} // namespace

void Key_Down(Workspace& workspace, int virtual_key) {
    if (workspace.state.Browser_Shown)
        return;
    // Y grows downward, so Up steps by -1 and Down by +1.
    if (virtual_key == Virtual_Key::Up || virtual_key == Virtual_Key::Numpad8)
        Nudge(workspace, 0, -1);
    if (virtual_key == Virtual_Key::Down || virtual_key == Virtual_Key::Numpad2)
        Nudge(workspace, 0, 1);
    if (virtual_key == Virtual_Key::Left || virtual_key == Virtual_Key::Numpad4)
        Nudge(workspace, -1, 0);
    if (virtual_key == Virtual_Key::Right || virtual_key == Virtual_Key::Numpad6)
        Nudge(workspace, 1, 0);
}
