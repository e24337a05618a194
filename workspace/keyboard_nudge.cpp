#include "keyboard_nudge.h"

#include "track_frame.h"

namespace {

void Nudge(Workspace& workspace, int step_x, int step_y) {
    Arm_Key_Nudge(workspace);
    if (step_x != 0)
        workspace.state.Nudge_X = step_x;
    if (step_y != 0)
        workspace.state.Nudge_Y = step_y;
    Track_Frame(workspace, 0, 0, 1);
}

} // namespace

void Arm_Key_Nudge(Workspace& workspace) {
    workspace.view.Release_Buttons_For_Nudge();
    workspace.state.Key_Nudge = 1;
}

void Key_Down(Workspace& workspace, int virtual_key) {
    if (workspace.state.Browser_State != 0)
        return;
    if (virtual_key == Virtual_Key::Up || virtual_key == Virtual_Key::Numpad8)
        Nudge(workspace, 0, -1);
    if (virtual_key == Virtual_Key::Down || virtual_key == Virtual_Key::Numpad2)
        Nudge(workspace, 0, 1);
    if (virtual_key == Virtual_Key::Left || virtual_key == Virtual_Key::Numpad4)
        Nudge(workspace, -1, 0);
    if (virtual_key == Virtual_Key::Right || virtual_key == Virtual_Key::Numpad6)
        Nudge(workspace, 1, 0);
}
