#include "paint_preview.h"

#include "core/sprite_file.h"
#include "sheet_frames.h"

#include <algorithm>
#include <vector>

Conversion_Settings Settings_Of(const Editor_State& state) {
    return {state.Sprite.width, state.Sprite.height, state.Sprite.scale, state.Sprite.options};
}

Picture Shown_Picture(const Window_Surface& surface) {
    return Picture::Whole(surface.Clean_Scene().picture);
}

Result<Picture> Exact_Picture(const Window_Surface& surface, const Rect& area) {
    const Scene& scene = surface.Clean_Scene();
    if (!scene.areas)
        return Shown_Picture(surface);
    Result<std::shared_ptr<const Picture_Part>> part = scene.areas->Part_For(area);
    if (!part)
        return part.status();
    return Picture::Of_Part(std::move(part).value());
}

bool Preview_Still_Shows_The_Area(const Editor_State& state) {
    return state.Preview && state.Preview->made_of == state.Sprite;
}

void Paint_Preview_Levels(Editor_State& state, Window_Surface& surface) {
    if (!state.Preview)
        return;
    Shown_Preview& preview = *state.Preview;
    const Sprite_Levels& levels = preview.levels;
    const View_Transform view = surface.Clean_Scene().Current_View();
    surface.Note_Preview_Painted(view);
    const int s = preview.made_of.scale;
    const int left = preview.made_of.left;
    const int top = preview.made_of.top;
    const int right = left + levels.width * s;
    const int bottom = top + levels.height * s;
    // Painted through the view: every window pixel over the area shows the level of the sprite
    // pixel under it, and nothing outside the area is touched, so the frame's rings stay
    // visible around it at every zoom. The cost follows the window pixels the area covers.
    const Rect shown =
        Rect{view.Window_X(left), view.Window_Y(top), view.Window_X(right) - view.Window_X(left),
             view.Window_Y(bottom) - view.Window_Y(top)}
            .Intersected(surface.Bounds());
    if (shown.Empty() || levels.width <= 0 || levels.height <= 0)
        return;
    // Which sprite column each window column shows, worked out once: window rows over the same
    // sprite row repeat it.
    const std::size_t count = static_cast<std::size_t>(shown.width);
    std::vector<int> sprite_column(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int px =
            std::clamp(view.Picture_X(shown.left + static_cast<int>(i)), left, right - 1);
        sprite_column[i] = (px - left) / s;
    }
    const Colour level_grey[4] = {Grey(0), Grey(64), Grey(128), Grey(192)};
    std::vector<Colour> out(count);
    int painted_row = -1;
    for (int y = shown.top; y < shown.Bottom(); ++y) {
        const int row = (std::clamp(view.Picture_Y(y), top, bottom - 1) - top) / s;
        if (row != painted_row) {
            for (std::size_t i = 0; i < count; ++i)
                out[i] = level_grey[levels.At(sprite_column[i], row) & 3];
            painted_row = row;
        }
        surface.Blit({shown.left, y, shown.width, 1}, out.data());
    }
}

Sprite_Levels Paint_Preview(Editor_State& state, Window_Surface& surface, Action_Buttons* buttons,
                            const Picture* frame) {
    Result<Picture> picture = frame ? Result<Picture>(*frame) : Exact_Picture(surface, Sprite_Area(state));
    Result<Sprite_Levels> converted =
        picture ? Convert_Area(picture.value(), state.Sprite.left, state.Sprite.top,
                               Settings_Of(state), Background_Colour)
                : Result<Sprite_Levels>(picture.status());
    if (buttons)
        buttons->Set_Create_Sprite_Visible(true);
    if (!converted) {
        state.Preview.reset();
        return {};
    }
    Shown_Preview preview;
    preview.made_of = state.Sprite;
    preview.levels = std::move(converted).value();
    state.Preview = std::move(preview);
    Paint_Preview_Levels(state, surface);
    return state.Preview->levels;
}

Status Create_Sprite_File(Editor_State& state, Window_Surface& surface, const Clock& clock,
                          Text_File_Output& output, Action_Buttons* buttons,
                          const std::vector<Picture>& gif_frames, int shown_frame) {
    // Refused before anything is painted: the window stays as it was.
    if (Status target = Check_Sprite_Target(state.Image_Path, state.Sprite_Path, output); !target)
        return target;
    // A sheet's frames go into one file, as the converter's --frames and --gif-frames write
    // them; a GIF of one frame is the single sprite, its frame being the picture shown.
    const bool sheet =
        state.Sprite.frames.Count() > 1 || (state.Sprite.gif_frames && gif_frames.size() != 1);
    const bool other_frame = state.Sprite.gif_frames && sheet && shown_frame > 0 &&
                             static_cast<std::size_t>(shown_frame) < gif_frames.size();
    // A picture shown reduced whose area can no longer be read writes nothing.
    if (!other_frame && !(state.Sprite.gif_frames && sheet))
        if (Result<Picture> exact = Exact_Picture(surface, Sprite_Area(state)); !exact)
            return exact.status();
    const Sprite_Levels levels =
        Paint_Preview(state, surface, buttons,
                      other_frame ? &gif_frames[static_cast<std::size_t>(shown_frame)] : nullptr);
    const Status written = sheet ? Write_Sheet_File(state, surface, clock, output, gif_frames)
                                 : Write_Sprite_File(levels, state.Image_Path, state.Sprite_Path,
                                                     clock, output, state.Sprite.options.Label);
    if (written && buttons)
        buttons->Set_Create_Sprite_Visible(false);
    return written;
}
