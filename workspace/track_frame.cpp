#include "track_frame.h"

#include "host/colour.h"

#include <cmath>
#include <string>

namespace {

// The toolkit's print form of a number: a blank in front of a non-negative value.
std::string Print_Form(int n) {
    std::string text = n < 0 ? "" : " ";
    text += std::to_string(n);
    return text;
}

// Rounds to nearest with halves to even, as the pointer offsets are rounded.
long Round_Even(float v) { return std::lrint(v); }

void Draw_Frame(Window_Surface& surface, const Editor_State& state, int left, int top, int w,
                int h) {
    for (int i = 1; i <= 3; ++i) {
        const auto ring = static_cast<std::size_t>(i - 1);
        const Colour c =
            Make_Colour(state.Ring_Red[ring], state.Ring_Green[ring], state.Ring_Blue[ring]);
        surface.Draw_Line(left - i, top - i, left + w + i, top - i, c);
        surface.Draw_Line(left + w + i, top - i, left + w + i, top + h + i, c);
        surface.Draw_Line(left + w + i, top + h + i, left - i, top + h + i, c);
        surface.Draw_Line(left - i, top + h + i, left - i, top - i, c);
    }
}

void Set_Ring(Editor_State& state, std::size_t ring, int red, int green, int blue) {
    state.Ring_Red[ring] = red;
    state.Ring_Green[ring] = green;
    state.Ring_Blue[ring] = blue;
}

void Draw_Status_Labels(Window_Surface& surface) {
    surface.Fill_Box(Status_Row_Box.left, Status_Row_Box.top, Status_Row_Box.Right() - 1,
                     Status_Row_Box.Bottom() - 1, Background_Colour);
    surface.Draw_Text(360, 5, "Sprite Size:");
    surface.Draw_Text(425, 5, "X=");
    surface.Draw_Text(490, 5, "Y=");
    surface.Draw_Text(555, 5, "Scale=");
}

} // namespace

void Track_Frame(Workspace& workspace, double x_twips, double y_twips, int button) {
    Editor_State& state = workspace.state;
    Window_Surface& surface = workspace.surface;
    const Rect picture = surface.Clean_Scene().picture_area;
    const int w = state.Sprite_Width * state.Sprite_Scale;
    const int h = state.Sprite_Height * state.Sprite_Scale;

    if (state.Nudge_Y == 0 && state.Nudge_X == 0) {
        // The toolkit reports the offsets in single precision and the sum with 360 is taken
        // there too; a sum that lands on a half then rounds to even as the toolkit's does.
        const float x = static_cast<float>(x_twips);
        const float y = static_cast<float>(y_twips);
        state.Pointer_X = static_cast<int>(Round_Even(x) / 15) + picture.left;
        const int offset_y = static_cast<int>(Round_Even(y + 360.0f) / 15);
        state.Pointer_Y = offset_y + picture.top - 24;
    } else {
        state.Pointer_X += state.Nudge_X;
        state.Pointer_Y += state.Nudge_Y;
        state.Nudge_X = 0;
        state.Nudge_Y = 0;
    }

    const bool moved =
        state.Last_Pointer_Y != state.Pointer_Y || state.Pointer_X != state.Last_Pointer_X;
    if (moved) {
        Set_Ring(state, 0, 0, 0, 0);
        Set_Ring(state, 2, 0, 0, 0);
        const bool inside =
            state.Sprite_Left <= state.Pointer_X && state.Pointer_X <= state.Sprite_Left + w &&
            state.Sprite_Top <= state.Pointer_Y && state.Pointer_Y <= state.Sprite_Top + h;
        if (inside) {
            Set_Ring(state, 1, 0, 255, 0);
            if (button == 1) {
                Set_Ring(state, 1, 0, 0, 255);
                state.Sprite_Left += state.Pointer_X - state.Anchor_X;
                state.Sprite_Top += state.Pointer_Y - state.Anchor_Y;
            }
            state.Anchor_X = state.Pointer_X;
            state.Anchor_Y = state.Pointer_Y;
            state.Key_Nudge = 0;
        } else if (state.Key_Nudge == 1) {
            state.Key_Nudge = 0;
            Set_Ring(state, 1, 0, 255, 0);
            state.Sprite_Left += state.Pointer_X - state.Anchor_X;
            state.Sprite_Top += state.Pointer_Y - state.Anchor_Y;
            state.Anchor_X = state.Pointer_X;
            state.Anchor_Y = state.Pointer_Y;
        } else {
            Set_Ring(state, 1, 255, 0, 0);
        }
        // Erase the last frame and any preview: only what was drawn is repainted, so the
        // cost follows the frame, not the picture.
        surface.Restore_Drawn();
    }

    // The status row goes on after the restore so that a picture reaching under the toolbar
    // never hides it.
    Draw_Status_Labels(surface);

    if (moved) {
        surface.Draw_Text(150, 5, "Image Position:");
        std::string x_text = "X =";
        x_text += Print_Form(state.Pointer_X);
        surface.Draw_Text(240, 5, x_text);
        std::string y_text = "Y =";
        y_text += Print_Form(state.Pointer_Y);
        surface.Draw_Text(290, 5, y_text);

        const int dx = state.Sprite_Left - picture.left;
        const int dy = state.Sprite_Top - picture.top;
        const bool out_x = dx - 2 <= 0 || picture.width - dx - w - 3 <= 0;
        const bool out_y = dy - 2 <= 0 || picture.height - dy - h - 2 <= 0;
        if (state.Picture_Loaded == 1) {
            if (!out_x && !out_y) {
                Draw_Frame(surface, state, state.Sprite_Left, state.Sprite_Top, w, h);
                state.Drawn_Left = state.Sprite_Left;
                state.Drawn_Top = state.Sprite_Top;
            } else if (out_x && !out_y) {
                Draw_Frame(surface, state, state.Drawn_Left, state.Sprite_Top, w, h);
                state.Drawn_Top = state.Sprite_Top;
            } else if (!out_x && out_y) {
                Draw_Frame(surface, state, state.Sprite_Left, state.Drawn_Top, w, h);
                state.Drawn_Left = state.Sprite_Left;
            }
        }
    }

    state.Last_Pointer_X = state.Pointer_X;
    state.Last_Pointer_Y = state.Pointer_Y;
}
