#include "track_frame.h"

#include "host/colour.h"
#include "paint_preview.h"
#include "sheet_frames.h"

#include <algorithm>
#include <string>

namespace {

namespace Layout = Window_Layout;

// The toolkit's print form of a number: a blank in front of a non-negative value.
std::string Print_Form(int n) {
    std::string text = n < 0 ? "" : " ";
    text += std::to_string(n);
    return text;
}

// Ring i lies exactly i window pixels outside the area on every side: the area's window
// pixels run from (left, top) to (right - 1, bottom - 1).
void Draw_Frame(Window_Surface& surface, const Editor_State& state, const Rect& area) {
    const int left = area.left;
    const int top = area.top;
    const int right = area.Right() - 1;
    const int bottom = area.Bottom() - 1;
    for (int i = 1; i <= 3; ++i) {
        const Colour c = Frame_Ring_Colour(state, i);
        surface.Draw_Line(left - i, top - i, right + i, top - i, c);
        surface.Draw_Line(right + i, top - i, right + i, bottom + i, c);
        surface.Draw_Line(right + i, bottom + i, left - i, bottom + i, c);
        surface.Draw_Line(left - i, bottom + i, left - i, top - i, c);
    }
}

bool Pointer_Inside(const Editor_State& state) {
    const int w = state.Sprite.width * state.Sprite.scale;
    const int h = state.Sprite.height * state.Sprite.scale;
    return state.Sprite.left <= state.Pointer_X && state.Pointer_X < state.Sprite.left + w &&
           state.Sprite.top <= state.Pointer_Y && state.Pointer_Y < state.Sprite.top + h;
}

void Draw_Status_Row(Workspace& workspace) {
    const Editor_State& state = workspace.state;
    Window_Surface& surface = workspace.surface;
    const Rect& box = Layout::Status_Row_Box;
    surface.Fill_Box(box.left, box.top, box.Right() - 1, box.Bottom() - 1, Background_Colour);
    const int y = Layout::Text_Top;
    surface.Draw_Text(Layout::Position_Label_X, y, "Image Position:");
    if (state.Pointer_Seen) {
        surface.Draw_Text(Layout::Position_X_X, y, "X =" + Print_Form(state.Pointer_X));
        surface.Draw_Text(Layout::Position_Y_X, y, "Y =" + Print_Form(state.Pointer_Y));
    }
    surface.Draw_Text(Layout::Size_Label_X, y, "Sprite Size:");
    surface.Draw_Text(Layout::Width_Label_X, y, "X=");
    surface.Draw_Text(Layout::Height_Label_X, y, "Y=");
    surface.Draw_Text(Layout::Scale_Label_X, y, "Scale=");

    const Rect& area_box = Layout::Area_Text_Box;
    surface.Fill_Box(area_box.left, area_box.top, area_box.Right() - 1, area_box.Bottom() - 1,
                     Background_Colour);
    if (state.Picture_Loaded) {
        // The area as the converter's options take it, so a conversion can be repeated.
        const Rect text = surface.Draw_Text(area_box.left, y,
                                            "--left " + std::to_string(state.Sprite.left) +
                                                " --top " + std::to_string(state.Sprite.top));
        const int zoom_x = std::max(text.Right(), area_box.left) + 12;
        surface.Draw_Text(zoom_x, y,
                          std::to_string(surface.Clean_Scene().Current_View().Percent()) + " %");
    }
}

} // namespace

Colour Frame_Ring_Colour(const Editor_State& state, int ring) {
    // Black inside the middle ring and white outside it: its colour stands out on any
    // picture.
    if (ring == 1)
        return Make_Colour(0, 0, 0);
    if (ring == 3)
        return Make_Colour(255, 255, 255);
    switch (state.Frame) {
    case Frame_Look::Held:
        return Make_Colour(0, 0, 255);
    case Frame_Look::Pointer_Inside:
        return Make_Colour(0, 255, 0);
    case Frame_Look::Pointer_Outside:
        break;
    }
    return Make_Colour(255, 0, 0);
}

Rect Area_On_Window(const Workspace& workspace) {
    const Editor_State& state = workspace.state;
    const View_Transform view = workspace.surface.Clean_Scene().Current_View();
    const int left = view.Window_X(state.Sprite.left);
    const int top = view.Window_Y(state.Sprite.top);
    const int right = view.Window_X(state.Sprite.left + state.Sprite.width * state.Sprite.scale);
    const int bottom = view.Window_Y(state.Sprite.top + state.Sprite.height * state.Sprite.scale);
    return {left, top, right - left, bottom - top};
}

void Show_Frame(Workspace& workspace) {
    Editor_State& state = workspace.state;
    Window_Surface& surface = workspace.surface;
    if (!Preview_Still_Shows_The_Area(state))
        state.Preview.reset();
    // Erase the last frame: only what was drawn is repainted, so the cost follows the frame,
    // not the picture. A preview that still shows the area stays as it is painted.
    if (state.Preview && surface.Preview_Painted_Through(surface.Clean_Scene().Current_View()))
        surface.Restore_Drawn_Outside(Area_On_Window(workspace));
    else {
        surface.Restore_Drawn();
        Paint_Preview_Levels(state, surface);
    }
    // The sheet's other frames first: the area's own rings stay whole over them.
    if (state.Picture_Loaded) {
        Draw_Sheet_Outlines(surface, state);
        Draw_Frame(surface, state, Area_On_Window(workspace));
    }
    // The status row goes on last so that nothing reaching under the toolbar hides it.
    Draw_Status_Row(workspace);
}

void Track_Frame(Workspace& workspace, int x, int y, Pointer_Buttons buttons) {
    Editor_State& state = workspace.state;
    const View_Transform view = workspace.surface.Clean_Scene().Current_View();
    state.Pointer_X = view.Picture_X(x);
    state.Pointer_Y = view.Picture_Y(y);
    const bool moved = !state.Pointer_Seen || state.Last_Pointer_Y != state.Pointer_Y ||
                       state.Pointer_X != state.Last_Pointer_X;
    state.Pointer_Seen = true;
    state.Last_Pointer_X = state.Pointer_X;
    state.Last_Pointer_Y = state.Pointer_Y;
    // A press inside the frame grabs it; it follows the pointer, however fast and far it
    // goes, until the button comes up.
    const bool pressed = buttons.Primary_Alone() && !state.Last_Buttons.Primary_Alone();
    const bool released = !buttons.Primary_Alone() && state.Frame_Grabbed;
    state.Last_Buttons = buttons;
    const bool grabbed = pressed && state.Picture_Loaded && Pointer_Inside(state);
    if (grabbed) {
        state.Frame_Grabbed = true;
        state.Anchor_X = state.Pointer_X;
        state.Anchor_Y = state.Pointer_Y;
    }
    if (released)
        state.Frame_Grabbed = false;
    if (!moved && !grabbed && !released)
        return;

    if (state.Frame_Grabbed) {
        state.Frame = Frame_Look::Held;
        state.Sprite.left += state.Pointer_X - state.Anchor_X;
        state.Sprite.top += state.Pointer_Y - state.Anchor_Y;
        state.Anchor_X = state.Pointer_X;
        state.Anchor_Y = state.Pointer_Y;
    } else {
        state.Frame =
            Pointer_Inside(state) ? Frame_Look::Pointer_Inside : Frame_Look::Pointer_Outside;
    }
    Show_Frame(workspace);
}

void Move_Frame_By(Workspace& workspace, int dx, int dy) {
    Editor_State& state = workspace.state;
    state.Sprite.left += dx;
    state.Sprite.top += dy;
    // The pointer stays where it is; the frame may have come to it or left it.
    if (!state.Frame_Grabbed)
        state.Frame = state.Pointer_Seen && Pointer_Inside(state) ? Frame_Look::Pointer_Inside
                                                                  : Frame_Look::Pointer_Outside;
    Show_Frame(workspace);
}
