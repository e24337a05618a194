#include "editor_state.h"

#include <algorithm>

void Apply_Start_Up_Values(Editor_State& state) {
    state.Sprite_Left = 400;
    state.Sprite_Top = 400;
    state.Sprite_Width = 48;
    state.Sprite_Height = 48;
    state.Sprite_Scale = 1;
}

namespace {

int Stepped(int value, Step_Direction direction, int step, int low, int high) {
    const int next = direction == Step_Direction::Up ? value + step : value - step;
    return std::clamp(next, low, high);
}

} // namespace

void Step_Sprite_Width(Editor_State& state, Step_Direction direction) {
    state.Sprite_Width = Stepped(state.Sprite_Width, direction, Sprite_Width_Step, Min_Sprite_Width,
                                 Max_Sprite_Width);
}

void Step_Sprite_Height(Editor_State& state, Step_Direction direction) {
    state.Sprite_Height =
        Stepped(state.Sprite_Height, direction, 1, Min_Sprite_Height, Max_Sprite_Height);
}

void Step_Sprite_Scale(Editor_State& state, Step_Direction direction) {
    state.Sprite_Scale =
        Stepped(state.Sprite_Scale, direction, 1, Min_Sprite_Scale, Max_Sprite_Scale);
}

bool Sprite_Settings_Valid(int width, int height, int scale) {
    return Check_Sprite_Settings(width, height, scale, {}).ok();
}

Area_Settings Area_Settings_Of(const Editor_State& state) {
    return {state.Sprite_Left,  state.Sprite_Top, state.Sprite_Width, state.Sprite_Height,
            state.Sprite_Scale, state.Options,    state.Frames,       state.Gif_Frames};
}

Rect Sprite_Area(const Editor_State& state) {
    return {state.Sprite_Left, state.Sprite_Top, state.Sprite_Width * state.Sprite_Scale,
            state.Sprite_Height * state.Sprite_Scale};
}
