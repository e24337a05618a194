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

Scene Picture_Scene(const Window_Surface& surface) {
    const Scene& scene = surface.Clean_Scene();
    // The conversion works in picture pixels, as the area is held: the picture's top-left
    // corner is (0, 0), whatever the view shows.
    Scene picture;
    picture.picture = scene.picture;
    picture.background = scene.background;
    if (picture.picture)
        picture.picture_area = {0, 0, picture.picture->width, picture.picture->height};
    return picture;
}

Result<Area_Conversion> Convert_Frame_Area(const Editor_State& state,
                                           const Window_Surface& surface) {
    return Convert_Area_With_Means(Picture_Scene(surface), state.Sprite_Left, state.Sprite_Top,
                                   Settings_Of(state));
}

Sprite_Levels Paint_Preview(Editor_State& state, Window_Surface& surface, Action_Buttons* buttons) {
    const Scene& scene = surface.Clean_Scene();
    const Scene picture = Picture_Scene(surface);
    Result<Sprite_Levels> converted =
        Convert_Area(picture, state.Sprite_Left, state.Sprite_Top, Settings_Of(state));
    if (buttons)
        buttons->Set_Create_Sprite_Visible(true);
    if (!converted)
        return {};
    Sprite_Levels levels = std::move(converted).value();

    const int s = state.Sprite_Scale;
    const int left = state.Sprite_Left;
    const int top = state.Sprite_Top;
    const int right = left + levels.width * s;  // the gap column
    const int bottom = top + levels.height * s; // the gap row
    // The last pixel that the grey pass converts lies at the gap's corner.
    const Colour last = picture.At(right, bottom);
    state.Channel_Red = Red_Of(last);
    state.Channel_Green = Green_Of(last);
    state.Channel_Blue = Blue_Of(last);

    // Painted through the view: every window pixel over the area shows the level of the sprite
    // pixel under it, the gap column and row their unquantised grey, so the cost follows the
    // window pixels the area covers.
    const View_Transform view = scene.Current_View();
    const Rect shown = Rect{view.Window_X(left), view.Window_Y(top),
                            view.Window_X(right + 1) - view.Window_X(left),
                            view.Window_Y(bottom + 1) - view.Window_Y(top)}
                           .Intersected(surface.Bounds());
    if (shown.Empty())
        return levels;
    // Which picture column each window column shows, worked out once: along a row only the
    // level changes, and window rows over the same sprite row repeat it but for the gap.
    const std::size_t count = static_cast<std::size_t>(shown.width);
    std::vector<int> picture_x(count);
    std::vector<int> sprite_column(count);
    std::vector<std::size_t> gap_columns;
    for (std::size_t i = 0; i < count; ++i) {
        picture_x[i] = std::clamp(view.Picture_X(shown.left + static_cast<int>(i)), left, right);
        sprite_column[i] = picture_x[i] < right ? (picture_x[i] - left) / s : -1;
        if (sprite_column[i] < 0)
            gap_columns.push_back(i);
    }
    const Colour level_grey[4] = {Grey(0), Grey(64), Grey(128), Grey(192)};
    std::vector<Colour> out(count);
    int painted_row = -1;
    for (int y = shown.top; y < shown.Bottom(); ++y) {
        const int py = std::clamp(view.Picture_Y(y), top, bottom);
        if (py < bottom) {
            const int row = (py - top) / s;
            if (row != painted_row) {
                for (std::size_t i = 0; i < count; ++i)
                    if (sprite_column[i] >= 0)
                        out[i] = level_grey[levels.At(sprite_column[i], row) & 3];
                painted_row = row;
            }
            const Colour gap = Grey(Grey_Of(picture.At(right, py)));
            for (const std::size_t i : gap_columns)
                out[i] = gap;
        } else {
            for (std::size_t i = 0; i < count; ++i)
                out[i] = Grey(Grey_Of(picture.At(picture_x[i], py)));
            painted_row = -1;
        }
        surface.Blit({shown.left, y, shown.width, 1}, out.data());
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
