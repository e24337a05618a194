#include "sprite_actions.h"

#include "core/sprite_file.h"

#include <algorithm>
#include <vector>

namespace {

// The conversion's input: the clean picture in picture pixels, the background beyond it.
Scene Picture_Source(const Workspace& workspace) {
    Scene source;
    source.picture = workspace.cache.Get();
    if (source.picture)
        source.picture_area = {0, 0, source.picture->width, source.picture->height};
    source.background = workspace.surface.Clean_Scene().background;
    return source;
}

// Every conversion the window makes goes through here. An empty surface takes no painting,
// so only the levels come back.
Sprite_Levels Convert_Frame_Area(Workspace& workspace) {
    Window_Surface source(0, 0);
    source.Set_Scene(Picture_Source(workspace));
    return Render_Preview(workspace.state, source);
}

Colour Grey_Shown(Colour c) {
    return Grey(static_cast<int>((Red_Of(c) + Green_Of(c) + Blue_Of(c)) / 3));
}

// Paints the levels over the area and the gap column and row through the view; the cost
// follows the window pixels the area covers, not the picture pixels.
void Paint_Levels(Workspace& workspace, const Sprite_Levels& levels) {
    const Editor_State& state = workspace.state;
    const int s = state.Sprite_Scale;
    if (levels.width <= 0 || levels.height <= 0 || s < 1)
        return;
    Window_Surface& surface = workspace.surface;
    const View_Transform& view = surface.Clean_Scene().view;
    const Scene source = Picture_Source(workspace);
    const int left = state.Sprite_Left;
    const int top = state.Sprite_Top;
    const int right = left + levels.width * s;  // the gap column
    const int bottom = top + levels.height * s; // the gap row
    const Rect shown = Rect{view.Window_X(left), view.Window_Y(top),
                            view.Window_X(right + 1) - view.Window_X(left),
                            view.Window_Y(bottom + 1) - view.Window_Y(top)}
                           .Intersected(surface.Bounds());
    if (shown.Empty())
        return;
    std::vector<Colour> out(static_cast<std::size_t>(shown.width));
    for (int y = shown.top; y < shown.Bottom(); ++y) {
        const int py = std::clamp(view.Picture_Y(y), top, bottom);
        for (int x = shown.left; x < shown.Right(); ++x) {
            const int px = std::clamp(view.Picture_X(x), left, right);
            Colour& put = out[static_cast<std::size_t>(x - shown.left)];
            if (px < right && py < bottom)
                put = Grey(levels.At((px - left) / s, (py - top) / s) * 64);
            else
                put = Grey_Shown(source.At(px, py));
        }
        surface.Blit({shown.left, y, shown.width, 1}, out.data());
    }
}

} // namespace

Sprite_Levels Preview_Sprite(Workspace& workspace) {
    Sprite_Levels levels = Convert_Frame_Area(workspace);
    Paint_Levels(workspace, levels);
    workspace.view.Set_Create_Sprite_Visible(true);
    return levels;
}

Status Create_Sprite(Workspace& workspace, const Clock& clock, Text_File_Output& output) {
    Preview_Sprite(workspace);
    // Every sprite file the window writes goes through here.
    Window_Surface source(0, 0);
    source.Set_Scene(Picture_Source(workspace));
    return Write_Sprite_File(workspace.state, source, clock, output, &workspace.view);
}
