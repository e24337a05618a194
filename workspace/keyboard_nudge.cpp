/*
 * Turns a nudge direction into a one-pixel step for Move_Frame_By.
 */
#include "keyboard_nudge.h"

#include "track_frame.h"

void Key_Down(Workspace& workspace, Nudge_Direction direction) {
    if (workspace.state.Browser_Shown)
        return;
    // Comes after the browser check, so an ignored key leaves the buttons' marks alone.
    workspace.view.Release_Buttons_For_Nudge();
    switch (direction) {
    // Picture rows count downward, so up is -1.
    case Nudge_Direction::Up:
        return Move_Frame_By(workspace, 0, -1);
    case Nudge_Direction::Down:
        return Move_Frame_By(workspace, 0, 1);
    case Nudge_Direction::Left:
        return Move_Frame_By(workspace, -1, 0);
    case Nudge_Direction::Right:
        return Move_Frame_By(workspace, 1, 0);
    }
}
