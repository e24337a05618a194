#include "picture_view.h"

#include "picture_browser.h"
#include "track_frame.h"

#include <algorithm>
#include <cstdint>

namespace {

Rect Room_Of(const Workspace& workspace) { return workspace.view.Picture_Room(); }

// The middle of the picture room, where keyboard zooms centre.
int Room_Middle_X(const Workspace& workspace) {
    const Rect room = Room_Of(workspace);
    return room.left + room.width / 2;
}
int Room_Middle_Y(const Workspace& workspace) {
    const Rect room = Room_Of(workspace);
    return room.top + room.height / 2;
}

// How far the shown picture must be moved along one axis so that at least `keep` of its
// window pixels (or all of it, when it is smaller) stay inside the room.
int Held_Step(int picture_start, int picture_end, int room_start, int room_end) {
    // A picture shown 40 pixels wide in a room of 500 gives 40, so all of it must stay inside. The
    // max with 0 keeps a room whose end lies before its start from giving a negative amount.
    const int keep = std::min(
        {Picture_Kept_In_View, picture_end - picture_start, std::max(0, room_end - room_start)});
    // With a room of 100 to 600 and 64 to keep, a picture ending at 120 is moved by 600's opposite
    // side rule: 100 + 64 - 120 = 44. One starting at 580 gets 600 - 64 - 580 = -44 below.
    if (picture_end < room_start + keep)
        return room_start + keep - picture_end;
    if (picture_start > room_end - keep)
        return room_end - keep - picture_start;
    return 0;
}

// One axis of Drag_Scroll_Step: the room runs from `start` up to `end` (exclusive).
int Edge_Step(int at, int start, int end) {
    const int from_start = at - start;
    const int from_end = end - 1 - at;
    const int nearer = std::min(from_start, from_end);
    if (end <= start || nearer >= Drag_Scroll_Band)
        return 0;
    // 1 at the band's inner side, growing toward the edge and past it.
    const int depth = Drag_Scroll_Band - nearer;
    const int step = std::min(Drag_Scroll_Most, (depth + 1) / 2);
    // Near the start the picture moves toward the end, bringing in what lies before.
    return from_start <= from_end ? step : -step;
}

// Where an area of `length` picture pixels from `start` begins once it is moved as little as
// needed for its window pixels to lie from `low` up to `high` (exclusive); `picture_of` maps a
// window pixel to the picture pixel under it. An area larger than that stays.
template <class Picture_Of>
int Held_Start(int start, int length, int low, int high, const Picture_Of& picture_of) {
    // The first picture pixel that begins at `low` or later, and the last pixel before which
    // the area may end.
    const int least = picture_of(low - 1) + 1;
    const int most = picture_of(high) - length;
    if (most < least)
        return start;
    return std::clamp(start, least, most);
}

// The frame's rings lie this far outside the area, and stay in the room with it.
constexpr int Ring_Width = 3;

void Moved_By_User(Workspace& workspace, const View_Transform& view) {
    workspace.state.View_Moved = true;
    Show_Picture(workspace, Held_In_Room(workspace, view));
}

} // namespace

View_Transform Held_In_Room(const Workspace& workspace, const View_Transform& view) {
    const Picture_Cache& picture = workspace.cache;
    if (!picture.Get() || !workspace.state.Picture_Loaded)
        return view;
    // Scroll bars show as soon as the picture reaches past the room; what they cover does not
    // count as shown.
    const Rect room = workspace.view.Picture_Uncovered_Room();
    const int dx =
        Held_Step(view.Window_X(0), view.Window_X(picture.Width()), room.left, room.Right());
    const int dy =
        Held_Step(view.Window_Y(0), view.Window_Y(picture.Height()), room.top, room.Bottom());
    return view.Panned(dx, dy);
}

void Show_Picture(Workspace& workspace, const View_Transform& view) {
    Window_Surface& surface = workspace.surface;
    // Everything drawn is repainted from the picture below: a preview goes on again after.
    surface.Forget_Preview_Painting();
    const View_Transform before = surface.Clean_Scene().Current_View();
    Scene scene = Scene::Showing(workspace.cache, view);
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
    // At a zoom limit the view comes back unchanged, and then View_Moved is not set either.
    if (next != now)
        Moved_By_User(workspace, next);
}

void Zoom_View_About_Centre(Workspace& workspace, int steps) {
    Zoom_View(workspace, steps, Room_Middle_X(workspace), Room_Middle_Y(workspace));
}

void Fit_View(Workspace& workspace) {
    const Picture_Cache& picture = workspace.cache;
    if (!picture.Get())
        return;
    const Rect room = Room_Of(workspace);
    int zoom = View_Transform::Max_Zoom_Log2;
    for (; zoom > View_Transform::Min_Zoom_Log2; --zoom) {
        const View_Transform at{0, 0, zoom};
        if (at.Window_X(picture.Width()) <= room.width &&
            at.Window_Y(picture.Height()) <= room.height)
            break;
    }
    const View_Transform at{0, 0, zoom};
    const int left = room.left + (room.width - at.Window_X(picture.Width())) / 2;
    const int top = room.top + (room.height - at.Window_Y(picture.Height())) / 2;
    View_Transform fitted = View_Transform::At(left, top);
    fitted.Zoom_Log2 = zoom;
    Moved_By_User(workspace, fitted);
}

void Actual_Size_View(Workspace& workspace) {
    const View_Transform now = workspace.surface.Clean_Scene().Current_View();
    // Stepping by the negated exponent lands on 0, which is 100 %: from 400 % (2) the step is -2.
    Zoom_View(workspace, -now.Zoom_Log2, Room_Middle_X(workspace), Room_Middle_Y(workspace));
}

void Pan_View(Workspace& workspace, int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    Moved_By_User(workspace, workspace.surface.Clean_Scene().Current_View().Panned(dx, dy));
}

void Centre_On_Frame(Workspace& workspace) {
    if (!workspace.state.Picture_Loaded)
        return;
    const Rect area = Area_On_Window(workspace);
    const int dx = Room_Middle_X(workspace) - (area.left + area.width / 2);
    const int dy = Room_Middle_Y(workspace) - (area.top + area.height / 2);
    Moved_By_User(workspace, workspace.surface.Clean_Scene().Current_View().Panned(dx, dy));
}

Scroll_Step Drag_Scroll_Step(const Rect& room, int x, int y) {
    return {Edge_Step(x, room.left, room.Right()), Edge_Step(y, room.top, room.Bottom())};
}

bool Scroll_Held_Frame(Workspace& workspace, int x, int y) {
    Editor_State& state = workspace.state;
    if (!state.Frame_Grabbed || !state.Picture_Loaded)
        return false;
    const Rect room = Room_Of(workspace);
    const Scroll_Step step = Drag_Scroll_Step(room, x, y);
    if (step == Scroll_Step{})
        return false;
    Pan_View(workspace, step.dx, step.dy);
    // The pointer now lies over other picture pixels, and the held frame goes with it.
    Track_Frame(workspace, x, y, Pointer_Button::Primary);
    // Past the room's edge (under the panel, or where the picture may scroll no further) the
    // frame would go out of sight: it waits at the edge instead, and the pointer's next move
    // takes it from there.
    const View_Transform view = workspace.surface.Clean_Scene().Current_View();
    const int left = Held_Start(state.Sprite.left, state.Sprite.width * state.Sprite.scale,
                                room.left + Ring_Width, room.Right() - Ring_Width,
                                [&view](int w) { return view.Picture_X(w); });
    const int top = Held_Start(state.Sprite.top, state.Sprite.height * state.Sprite.scale,
                               room.top + Ring_Width, room.Bottom() - Ring_Width,
                               [&view](int w) { return view.Picture_Y(w); });
    if (left != state.Sprite.left || top != state.Sprite.top)
        Move_Frame_By(workspace, left - state.Sprite.left, top - state.Sprite.top);
    return true;
}

bool Centre_Frame_At(Workspace& workspace, int x, int y) {
    Editor_State& state = workspace.state;
    if (!state.Picture_Loaded)
        return false;
    const View_Transform view = workspace.surface.Clean_Scene().Current_View();
    const int px = view.Picture_X(x);
    const int py = view.Picture_Y(y);
    const int w = state.Sprite.width * state.Sprite.scale;
    const int h = state.Sprite.height * state.Sprite.scale;
    // Inside the frame a press grabs it, as for a single click.
    if (state.Sprite.left <= px && px < state.Sprite.left + w && state.Sprite.top <= py &&
        py < state.Sprite.top + h)
        return false;
    Move_Frame_By(workspace, px - w / 2 - state.Sprite.left, py - h / 2 - state.Sprite.top);
    return true;
}

void Window_Resized(Workspace& workspace, const Rect& old_room) {
    // The surface took its new size showing the picture alone: a preview is painted again.
    workspace.surface.Forget_Preview_Painting();
    const Picture_Cache& picture = workspace.cache;
    if (!picture.Get() || !workspace.state.Picture_Loaded) {
        Show_Frame(workspace);
        return;
    }
    View_Transform view = workspace.surface.Clean_Scene().Current_View();
    const Rect room = Room_Of(workspace);
    if (!workspace.state.View_Moved) {
        const Picture_Placement placed =
            Centre_Picture(room, picture.Width(), picture.Height(), 0, 0);
        view = View_Transform::At(placed.picture_left, placed.picture_top);
    } else {
        // The point in the room's middle stays there.
        view = Held_In_Room(
            workspace,
            view.Panned((room.left + room.width / 2) - (old_room.left + old_room.width / 2),
                        (room.top + room.height / 2) - (old_room.top + old_room.height / 2)));
    }
    Show_Picture(workspace, view);
}
