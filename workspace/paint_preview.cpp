#include "paint_preview.h"

#include "core/sprite_file.h"

#include <algorithm>
#include <vector>

namespace {

int Grey_Of(Colour c) { return (Red_Of(c) + Green_Of(c) + Blue_Of(c)) / 3; }

} // namespace

Conversion_Settings Settings_Of(const Editor_State& state) {
    return {state.Sprite_Width, state.Sprite_Height, state.Sprite_Scale, state.Options};
}

Sprite_Levels Paint_Preview(Editor_State& state, Window_Surface& surface, Action_Buttons* buttons) {
    const Scene& scene = surface.Clean_Scene();
    // The conversion works in picture pixels: the picture's top-left corner is (0, 0).
    const int origin_x = scene.picture_area.left;
    const int origin_y = scene.picture_area.top;
    Scene picture = scene;
    picture.picture_area.left = 0;
    picture.picture_area.top = 0;
    Result<Sprite_Levels> converted = Convert_Area(picture, state.Sprite_Left - origin_x,
                                                   state.Sprite_Top - origin_y, Settings_Of(state));
    if (buttons)
        buttons->Set_Create_Sprite_Visible(true);
    if (!converted)
        return {};
    Sprite_Levels levels = std::move(converted).value();

    const int s = state.Sprite_Scale;
    const Rect sprite = Sprite_Area(state);
    const int L = sprite.left;
    const int T = sprite.top;
    const int W = sprite.width;
    const int H = sprite.height;
    const std::size_t columns = static_cast<std::size_t>(W);
    const Rect painted = Rect{L, T, W + 1, H + 1}.Intersected(surface.Bounds());
    const auto shown = [&](int y) { return y >= painted.top && y < painted.Bottom(); };

    // Each block row looks the same on its s rows but for the gap column on the right, which
    // stays grey and unquantised.
    std::vector<Colour> out(columns + 1);
    for (int by = 0; by < levels.height; ++by) {
        for (int bx = 0; bx < levels.width; ++bx)
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(bx * s), s,
                        Grey(64 * levels.At(bx, by)));
        for (int yy = 0; yy < s; ++yy) {
            const int y = T + by * s + yy;
            if (!shown(y))
                continue;
            out[columns] = Grey(Grey_Of(scene.At(L + W, y)));
            surface.Blit({L, y, W + 1, 1}, out.data());
        }
    }

    // The gap row below the sprite, grey and unquantised; it also holds the last pixel that
    // the grey pass converts.
    scene.Fill_Row(L, T + H, W + 1, out.data());
    const Colour last = out[columns];
    state.Channel_Red = Red_Of(last);
    state.Channel_Green = Green_Of(last);
    state.Channel_Blue = Blue_Of(last);
    if (shown(T + H)) {
        for (Colour& c : out)
            c = Grey(Grey_Of(c));
        surface.Blit({L, T + H, W + 1, 1}, out.data());
    }
    return levels;
}

Status Create_Sprite_File(Editor_State& state, Window_Surface& surface, const Clock& clock,
                          Text_File_Output& output, Action_Buttons* buttons) {
    // Refused before anything is painted: the window stays as it was.
    if (Status target = Check_Sprite_Target(state.Image_Path, state.Sprite_Path, output); !target)
        return target;
    const Sprite_Levels levels = Paint_Preview(state, surface, buttons);
    const Status written = Write_Sprite_File(levels, state.Image_Path, state.Sprite_Path, clock,
                                             output, state.Options.Label);
    if (written && buttons)
        buttons->Set_Create_Sprite_Visible(false);
    return written;
}
