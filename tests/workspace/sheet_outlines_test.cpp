// A sheet's outlines follow the area: after every drag step and nudge, at 1/2, 1 and 2, the
// surface is exactly the clean scene with a one-pixel magenta outline round every frame but
// the first where its ring 1 would lie, the area's rings over them and the status row on top;
// nothing of the outlines' last places is left behind.

#include "tracking_support.h"

#include "core/frame_grid.h"
#include "workspace/picture_view.h"
#include "workspace/sheet_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tracking_test {
namespace {

struct Sheet_Case {
    const char* name;
    Frame_Grid grid;
    int zoom_log2;
    /// Every third column of the picture transparent, shown over the checkerboard.
    bool checkerboard = false;
};

void PrintTo(const Sheet_Case& c, std::ostream* out) { *out << c.name; }

// The rule written out pixel by pixel over the clean scene.
Pixel_Image Expected(const Window_Surface& surface, const Editor_State& s, bool checkerboard) {
    Window_Surface clean(surface.Width(), surface.Height());
    clean.Set_Scene(surface.Clean_Scene());
    clean.Set_Checkerboard(checkerboard);
    clean.Restore(clean.Bounds());
    Pixel_Image image = clean.Buffer();
    const View_Transform& view = surface.Clean_Scene().view;
    const auto put = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < image.width && y < image.height)
            image.At(x, y) = Sheet_Outline_Colour;
    };
    const std::vector<Rect> areas = Frame_Areas(s.Sprite.frames, Sprite_Area(s));
    for (std::size_t k = 1; k < areas.size(); ++k) {
        const int left = view.Window_X(areas[k].left) - 1;
        const int top = view.Window_Y(areas[k].top) - 1;
        const int right = view.Window_X(areas[k].Right());
        const int bottom = view.Window_Y(areas[k].Bottom());
        for (int x = left; x <= right; ++x) {
            put(x, top);
            put(x, bottom);
        }
        for (int y = top; y <= bottom; ++y) {
            put(left, y);
            put(right, y);
        }
    }
    const int left = view.Window_X(s.Sprite.left);
    const int top = view.Window_Y(s.Sprite.top);
    Paint_Frame(image, left, top,
                view.Window_X(s.Sprite.left + s.Sprite.width * s.Sprite.scale) - left,
                view.Window_Y(s.Sprite.top + s.Sprite.height * s.Sprite.scale) - top,
                Frame_Ring_Colour(s, 2));
    Paint_Status_Row(image, s, view.Percent());
    return image;
}

class Sheet_Outlines : public testing::TestWithParam<Sheet_Case> {};

TEST_P(Sheet_Outlines, Follow_Every_Drag_Step_And_Nudge_Exactly) {
    // A picture wider than the window, with background below it.
    const bool checkerboard = GetParam().checkerboard;
    auto picture = std::make_shared<Pixel_Image>(*Pattern_Picture(700, 230));
    if (checkerboard)
        for (int y = 0; y < picture->height; ++y)
            for (int x = 0; x < picture->width; x += 3)
                picture->At(x, y) = Marked_Transparent(picture->At(x, y));
    Tracking_World world(640, 300, {20, 30, 700, 230}, picture);
    world.surface.Set_Checkerboard(checkerboard);
    world.surface.Restore(world.surface.Bounds());
    Editor_State& s = world.state;
    Apply_Start_Up_Values(s);
    s.Picture_Loaded = true;
    s.Sprite.width = 16;
    s.Sprite.height = 12;
    s.Sprite.scale = 1;
    s.Sprite.left = 30;
    s.Sprite.top = 20;
    s.Sprite.frames = GetParam().grid;
    View_Transform view = View_Transform::At(20, 30);
    view.Zoom_Log2 = GetParam().zoom_log2;
    Show_Picture(world.workspace, view);
    ASSERT_EQ(world.surface.Clean_Scene().view.Zoom_Log2, GetParam().zoom_log2);
    ASSERT_TRUE(Same_Pixels(world.surface.Buffer(), Expected(world.surface, s, checkerboard)));

    // Grab the area in its middle, then drag it about, over the picture's edge too.
    const View_Transform& shown = world.surface.Clean_Scene().view;
    int x = shown.Window_X(s.Sprite.left + 8);
    int y = shown.Window_Y(s.Sprite.top + 6);
    world.Pointer(x, y, 0);
    world.Pointer(x, y, 1);
    ASSERT_TRUE(s.Frame_Grabbed);
    const std::vector<std::pair<int, int>> steps = {{1, 0},  {1, 0},  {0, 1},   {-1, -1}, {3, 2},
                                                    {-7, 5}, {0, -9}, {40, 30}, {-1, 0},  {0, 1}};
    for (const auto& [dx, dy] : steps) {
        x += dx;
        y += dy;
        world.Pointer(x, y, 1);
        ASSERT_TRUE(Same_Pixels(world.surface.Buffer(), Expected(world.surface, s, checkerboard)))
            << "after a drag step by " << dx << "," << dy;
    }
    world.Pointer(x, y, 0);
    for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 0}, {0, -1}, {-1, 1}}) {
        Move_Frame_By(world.workspace, dx, dy);
        ASSERT_TRUE(Same_Pixels(world.surface.Buffer(), Expected(world.surface, s, checkerboard)))
            << "after a nudge by " << dx << "," << dy;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, Sheet_Outlines,
    testing::Values(Sheet_Case{"side_by_side", {16, 16, 0, 0}, 0},
                    Sheet_Case{"gaps_between_frames", {5, 3, 30, 25}, 0},
                    Sheet_Case{"overlapping_frames", {4, 5, 10, 7}, 0},
                    Sheet_Case{"one_row_far_past_the_window", {256, 1, 0, 0}, 0},
                    Sheet_Case{"one_column", {1, 9, 0, 20}, 0},
                    Sheet_Case{"at_half_size", {16, 16, 0, 0}, -1},
                    Sheet_Case{"at_half_size_with_odd_steps", {7, 6, 17, 13}, -1},
                    Sheet_Case{"at_double_size", {6, 4, 20, 0}, 1},
                    Sheet_Case{"over_transparent_pixels", {9, 7, 0, 0}, 0, true},
                    Sheet_Case{"over_transparent_pixels_at_half_size", {9, 7, 0, 0}, -1, true}),
    [](const testing::TestParamInfo<Sheet_Case>& one) { return std::string(one.param.name); });

} // namespace
} // namespace tracking_test
