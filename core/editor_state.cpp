/*
 * Gives the sprite its starting corner and size, steps one size field at a time within its limits,
 * and works out the picture area from whatever the fields then hold.
 */
#include "editor_state.h"

#include <algorithm>

void Apply_Start_Up_Values(Editor_State& state) {
    state.Sprite.left = 400;
    state.Sprite.top = 400;
    state.Sprite.width = 48;
    state.Sprite.height = 48;
    state.Sprite.scale = 1;
}

namespace {

// Clamps after stepping without snapping to a multiple: width 12 goes up to 20, while 8 stepped
// down gives 0 and is held at 8.
int Stepped(int value, Step_Direction direction, int step, int low, int high) {
    const int next = direction == Step_Direction::Up ? value + step : value - step;
    return std::clamp(next, low, high);
}

} // namespace

void Step_Sprite_Width(Editor_State& state, Step_Direction direction) {
    state.Sprite.width = Stepped(state.Sprite.width, direction, Sprite_Width_Step, Min_Sprite_Width,
                                 Max_Sprite_Width);
}

void Step_Sprite_Height(Editor_State& state, Step_Direction direction) {
    state.Sprite.height =
        Stepped(state.Sprite.height, direction, 1, Min_Sprite_Height, Max_Sprite_Height);
}

void Step_Sprite_Scale(Editor_State& state, Step_Direction direction) {
    state.Sprite.scale =
        Stepped(state.Sprite.scale, direction, 1, Min_Sprite_Scale, Max_Sprite_Scale);
}

bool Sprite_Settings_Valid(int width, int height, int scale) {
    // Default options are passed, so the options held in the editor's state play no part in the
    // answer.
    return Check_Sprite_Settings(width, height, scale, {}).ok();
}

Rect Sprite_Area(const Editor_State& state) {
    // At the start-up values with scale 2, this gives 96 x 96 pixels at (400, 400); nothing here
    // trims it to the picture.
    return {state.Sprite.left, state.Sprite.top, state.Sprite.width * state.Sprite.scale,
            state.Sprite.height * state.Sprite.scale};
}
