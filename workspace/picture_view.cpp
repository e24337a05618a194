#include "picture_view.h"

#include "picture_browser.h"
#include "track_frame.h"
#include "window_layout.h"

#include <cstdint>

namespace {

constexpr int Toolbar = Window_Layout::Toolbar_Height;

// The middle of the room below the toolbar, where keyboard zooms centre.
int Room_Middle_X(const Workspace& workspace) { return workspace.surface.Width() / 2; }
int Room_Middle_Y(const Workspace& workspace) {
    return Toolbar + (workspace.surface.Height() - Toolbar) / 2;
}

void Moved_By_User(Workspace& workspace, const View_Transform& view) {
    workspace.state.View_Moved = 1;
    Show_Picture(workspace, view);
}

} // namespace

void Show_Picture(Workspace& workspace, const View_Transform& view) {
    Window_Surface& surface = workspace.surface;
    const View_Transform before = surface.Clean_Scene().Current_View();
    Scene scene = Scene::Showing(workspace.cache.Get(), view);
    scene.background = surface.Clean_Scene().background;
    const std::int64_t dx = view.Origin_X - before.Origin_X;
    const std::int64_t dy = view.Origin_Y - before.Origin_Y;
    const bool whole_pixels = view.Zoom_Log2 == before.Zoom_Log2 &&
                              dx % View_Transform::Unit == 0 && dy % View_Transform::Unit == 0 &&
                              surface.Clean_Scene().picture == scene.picture;
    if (whole_pixels) {
        // A pan: what is shown moves as it is, and only the strips it uncovers are painted
        // from the picture, so the step costs less than repainting the window.
        const int step_x = static_cast<int>(dx / View_Transform::Unit);
        const int step_y = static_cast<int>(dy / View_Transform::Unit);
        surface.Restore_Drawn();
        surface.Scroll(step_x, step_y);
        surface.Set_Scene(scene);
        const int w = surface.Width();
        const int h = surface.Height();
        if (step_x > 0)
            surface.Restore({0, 0, step_x, h});
        else if (step_x < 0)
            surface.Restore({w + step_x, 0, -step_x, h});
        if (step_y > 0)
            surface.Restore({0, 0, w, step_y});
        else if (step_y < 0)
            surface.Restore({0, h + step_y, w, -step_y});
    } else {
        surface.Set_Scene(scene);
        surface.Restore(surface.Bounds());
    }
    workspace.view.Picture_Area_Moved(scene.picture_area);
    Show_Frame(workspace);
}

void Zoom_View(Workspace& workspace, int steps, int x, int y) {
    const View_Transform now = workspace.surface.Clean_Scene().Current_View();
    const View_Transform next = now.Zoomed_About(x, y, now.Zoom_Log2 + steps);
    if (next != now)
        Moved_By_User(workspace, next);
}

void Zoom_View_About_Centre(Workspace& workspace, int steps) {
    Zoom_View(workspace, steps, Room_Middle_X(workspace), Room_Middle_Y(workspace));
}

void Fit_View(Workspace& workspace) {
    const auto& picture = workspace.cache.Get();
    if (!picture)
        return;
    const int room_width = workspace.surface.Width();
    const int room_height = workspace.surface.Height() - Toolbar;
    int zoom = View_Transform::Max_Zoom_Log2;
    for (; zoom > View_Transform::Min_Zoom_Log2; --zoom) {
        const View_Transform at{0, 0, zoom};
        if (at.Window_X(picture->width) <= room_width &&
            at.Window_Y(picture->height) <= room_height)
            break;
    }
    const View_Transform at{0, 0, zoom};
    const int left = (room_width - at.Window_X(picture->width)) / 2;
    const int top = Toolbar + (room_height - at.Window_Y(picture->height)) / 2;
    View_Transform fitted = View_Transform::At(left, top);
    fitted.Zoom_Log2 = zoom;
    Moved_By_User(workspace, fitted);
}

void Actual_Size_View(Workspace& workspace) {
    const View_Transform now = workspace.surface.Clean_Scene().Current_View();
    Zoom_View(workspace, -now.Zoom_Log2, Room_Middle_X(workspace), Room_Middle_Y(workspace));
}

void Pan_View(Workspace& workspace, int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    Moved_By_User(workspace, workspace.surface.Clean_Scene().Current_View().Panned(dx, dy));
}

void Window_Resized(Workspace& workspace, int old_width, int old_height) {
    const auto& picture = workspace.cache.Get();
    if (!picture || workspace.state.Picture_Loaded != 1) {
        Show_Frame(workspace);
        return;
    }
    View_Transform view = workspace.surface.Clean_Scene().Current_View();
    if (workspace.state.View_Moved == 0) {
        const Picture_Placement placed =
            Centre_Picture(workspace.view.Outer_Width(), workspace.view.Outer_Height(),
                           picture->width, picture->height, 0, 0);
        view = View_Transform::At(placed.picture_left, placed.picture_top);
    } else {
        view = view.Panned((workspace.surface.Width() - old_width) / 2,
                           (workspace.surface.Height() - old_height) / 2);
    }
    Show_Picture(workspace, view);
}
