#include "tracking_support.h"

#include "workspace/paint_preview.h"
#include "workspace/picture_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tracking_test {
namespace {

// The status row after a move, in picture pixels, up to the area text.
std::vector<Text_Call> Moved_Calls(int pointer_x, int pointer_y) {
    return {{150, 5, "Image Position:"},
            {240, 5, Labelled("X =", pointer_x)},
            {290, 5, Labelled("Y =", pointer_y)},
            {360, 5, "Sprite Size:"},
            {425, 5, "X="},
            {490, 5, "Y="},
            {555, 5, "Scale="}};
}

// The calls up to the area text, which follows them once a picture is loaded.
std::vector<Text_Call> Row_Calls(const std::vector<Text_Call>& calls) {
    return {calls.begin(),
            calls.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(calls.size(), 7))};
}

long Area_Of(const std::vector<Rect>& rects) {
    long area = 0;
    for (const Rect& r : rects)
        area += static_cast<long>(r.width) * r.height;
    return area;
}

bool Covered(const std::vector<Rect>& rects, int x, int y) {
    for (const Rect& r : rects)
        if (r.Contains(x, y))
            return true;
    return false;
}

// Pixels on the three rings of a w x h frame.
long Outline_Pixels(int w, int h) {
    long n = 0;
    for (int i = 1; i <= 3; ++i)
        n += 2L * (w + 2 * i + 1) + 2L * (h + 2 * i + 1) - 4;
    return n;
}

// ---------------------------------------------------------------------------------------------
// The table of pointer cases. The sprite is 16 x 10 at scale 1 (W = 16, H = 10); positions are
// window pixels at 100 %, where the user sees them, and the state is checked in picture pixels:
// the window less the picture's corner. Every call but the last prepares; the last one is
// checked.

struct Call {
    int x;
    int y;
    unsigned button;
};

struct Frame_Seen {
    int left;
    int top;
};

struct Tracking_Case {
    const char* name;
    bool picture_loaded;
    int sprite_left;
    int sprite_top;
    std::vector<Call> calls;
    int want_left;
    int want_top;
    int want_anchor_x;
    int want_anchor_y;
    Colour want_ring2;
    /// Where the surface shows the frame after the last call; none: nowhere.
    std::optional<Frame_Seen> frame;
    /// Whether the last call saw the pointer move (and so redrew the status row and the frame).
    bool moved = true;
};

std::ostream& operator<<(std::ostream& out, const Tracking_Case& c) { return out << c.name; }

const std::vector<Tracking_Case>& Tracking_Cases() {
    static const std::vector<Tracking_Case> cases = {
        // A press where the last move was: nothing to redraw.
        {"press_without_movement",
         true,
         260,
         100,
         {{300, 180, 0}, {300, 180, 1}},
         260,
         100,
         0,
         0,
         Red,
         Frame_Seen{260, 100},
         false},
        {"move_inside_is_green",
         true,
         260,
         100,
         {{265, 105, 0}},
         260,
         100,
         0,
         0,
         Green,
         Frame_Seen{260, 100}},
        // Button 3 is the primary button together with the secondary one: not a drag.
        {"button_3_inside_stays_green",
         true,
         260,
         100,
         {{265, 105, 0}, {270, 107, 3}},
         260,
         100,
         0,
         0,
         Green,
         Frame_Seen{260, 100}},
        {"button_2_inside_stays_green",
         true,
         260,
         100,
         {{265, 105, 0}, {268, 104, 2}},
         260,
         100,
         0,
         0,
         Green,
         Frame_Seen{260, 100}},
        {"drag_moves_by_the_pointer_movement",
         true,
         260,
         100,
         {{265, 105, 0}, {265, 105, 1}, {270, 108, 1}},
         265,
         103,
         270,
         108,
         Blue,
         Frame_Seen{265, 103}},
        {"drag_over_several_moves",
         true,
         260,
         100,
         {{265, 105, 0}, {265, 105, 1}, {267, 105, 1}, {270, 109, 1}},
         265,
         104,
         270,
         109,
         Blue,
         Frame_Seen{265, 104}},
        // The hit test takes exactly the area: L .. L+W-1 and T .. T+H-1.
        {"inside_at_far_corner",
         true,
         260,
         100,
         {{275, 109, 0}},
         260,
         100,
         0,
         0,
         Green,
         Frame_Seen{260, 100}},
        {"inside_at_near_corner",
         true,
         260,
         100,
         {{260, 100, 0}},
         260,
         100,
         0,
         0,
         Green,
         Frame_Seen{260, 100}},
        {"outside_one_past_right",
         true,
         260,
         100,
         {{276, 105, 0}},
         260,
         100,
         0,
         0,
         Red,
         Frame_Seen{260, 100}},
        {"outside_one_past_bottom",
         true,
         260,
         100,
         {{265, 110, 0}},
         260,
         100,
         0,
         0,
         Red,
         Frame_Seen{260, 100}},
        {"outside_one_above",
         true,
         260,
         100,
         {{265, 99, 0}},
         260,
         100,
         0,
         0,
         Red,
         Frame_Seen{260, 100}},
        {"outside_one_left",
         true,
         260,
         100,
         {{259, 105, 0}},
         260,
         100,
         0,
         0,
         Red,
         Frame_Seen{260, 100}},
        // A frame pressed inside follows the pointer however fast it moves, also out of the
        // place where the frame was.
        {"leaving_with_button_held_takes_the_frame_along",
         true,
         260,
         100,
         {{261, 101, 0}, {261, 101, 1}, {300, 180, 1}},
         299,
         179,
         300,
         180,
         Blue,
         Frame_Seen{299, 179}},
        {"reentering_shifts_by_the_whole_distance",
         true,
         260,
         100,
         {{261, 101, 0}, {261, 101, 1}, {300, 180, 1}, {275, 109, 1}},
         274,
         108,
         275,
         109,
         Blue,
         Frame_Seen{274, 108}},
        // Near the edges the frame is drawn where the area is, also on the background past
        // the picture, since that is what Preview and Create take.
        {"left_edge_dx_3_draws",
         true,
         205,
         100,
         {{207, 101, 0}, {207, 101, 1}, {206, 101, 1}, {205, 101, 1}},
         203,
         100,
         205,
         101,
         Blue,
         Frame_Seen{203, 100}},
        {"left_edge_dx_2_draws_where_the_area_is",
         true,
         205,
         100,
         {{207, 101, 0}, {207, 101, 1}, {206, 101, 1}, {205, 101, 1}, {204, 101, 1}},
         202,
         100,
         204,
         101,
         Blue,
         Frame_Seen{202, 100}},
        {"left_edge_further_out_follows",
         true,
         205,
         100,
         {{207, 101, 0}, {207, 101, 1}, {206, 101, 1}, {205, 101, 1}, {204, 101, 1}, {203, 101, 1}},
         201,
         100,
         203,
         101,
         Blue,
         Frame_Seen{201, 100}},
        {"past_the_left_edge_onto_the_background",
         true,
         205,
         100,
         {{207, 101, 0},
          {207, 101, 1},
          {205, 101, 1},
          {203, 101, 1},
          {201, 101, 1},
          {199, 101, 1},
          {197, 101, 1},
          {195, 101, 1},
          {193, 101, 1},
          {191, 101, 1},
          {190, 101, 1}},
         188,
         100,
         190,
         101,
         Blue,
         Frame_Seen{188, 100}},
        {"left_edge_back_at_true_position",
         true,
         205,
         100,
         {{207, 101, 0},
          {207, 101, 1},
          {206, 101, 1},
          {205, 101, 1},
          {204, 101, 1},
          {203, 101, 1},
          {206, 101, 1}},
         204,
         100,
         206,
         101,
         Blue,
         Frame_Seen{204, 100}},
        {"top_edge_dy_2_draws",
         true,
         260,
         64,
         {{265, 66, 0}, {265, 66, 1}, {265, 65, 1}, {265, 64, 1}},
         260,
         62,
         265,
         64,
         Blue,
         Frame_Seen{260, 62}},
        // Right edge, margin 3: at dx = 180 ring 3 lies on the picture's last column (399).
        {"right_edge_ring_3_on_last_column",
         true,
         378,
         100,
         {{380, 105, 0}, {380, 105, 1}, {381, 105, 1}, {382, 105, 1}},
         380,
         100,
         382,
         105,
         Blue,
         Frame_Seen{380, 100}},
        {"right_edge_dx_181_draws",
         true,
         378,
         100,
         {{380, 105, 0}, {380, 105, 1}, {381, 105, 1}, {382, 105, 1}, {383, 105, 1}},
         381,
         100,
         383,
         105,
         Blue,
         Frame_Seen{381, 100}},
        // Bottom edge, margin 2: at dy = 137 ring 3 lies on row 210, one below the last (209).
        {"bottom_ring_one_row_below_picture",
         true,
         260,
         195,
         {{265, 200, 0}, {265, 200, 1}, {265, 201, 1}, {265, 202, 1}},
         260,
         197,
         265,
         202,
         Blue,
         Frame_Seen{260, 197}},
        {"bottom_edge_dy_138_draws",
         true,
         260,
         195,
         {{265, 200, 0}, {265, 200, 1}, {265, 201, 1}, {265, 202, 1}, {265, 203, 1}},
         260,
         198,
         265,
         203,
         Blue,
         Frame_Seen{260, 198}},
        {"both_edges_out_draws_at_the_corner",
         true,
         205,
         65,
         {{207, 67, 0}, {207, 67, 1}, {206, 66, 1}, {205, 65, 1}, {204, 64, 1}},
         202,
         62,
         204,
         64,
         Blue,
         Frame_Seen{202, 62}},
        // An area as large as the picture, and larger, still has its frame.
        {"area_larger_than_the_picture",
         true,
         150,
         40,
         {{300, 70, 0}},
         150,
         40,
         0,
         0,
         Green,
         Frame_Seen{150, 40}},
        // Before any picture: the 4000 x 3000 area at (0, 24) tracks and colours, but there is
        // no frame to draw or to take.
        {"before_any_picture_nothing_is_grabbed",
         false,
         260,
         100,
         {{265, 105, 0}, {265, 105, 1}, {270, 108, 1}},
         260,
         100,
         0,
         0,
         Green,
         std::nullopt},
        {"before_any_picture_outside_is_red",
         false,
         260,
         100,
         {{300, 180, 0}},
         260,
         100,
         0,
         0,
         Red,
         std::nullopt},
        {"pointer_beyond_the_picture",
         true,
         260,
         100,
         {{412, -3, 0}},
         260,
         100,
         0,
         0,
         Red,
         Frame_Seen{260, 100}},
    };
    return cases;
}

class Track_Frame_Case : public testing::TestWithParam<Tracking_Case> {};

TEST_P(Track_Frame_Case, Moves_Colours_And_Draws_As_Described) {
    const Tracking_Case& c = GetParam();
    const Rect area = c.picture_loaded ? Small_Area : Empty_Picture_Area;
    auto picture = c.picture_loaded ? Pattern_Picture(Small_Area.width, Small_Area.height)
                                    : std::shared_ptr<const Pixel_Image>();
    auto world = std::make_unique<Tracking_World>(640, 280, area, picture);
    const bool large = std::string(c.name) == "area_larger_than_the_picture";
    world->Set_Sprite(c.sprite_left, c.sprite_top, large ? 128 : 16, large ? 20 : 10,
                      large ? 2 : 1);
    const int w = large ? 256 : 16;
    const int h = large ? 40 : 10;

    for (std::size_t i = 0; i + 1 < c.calls.size(); ++i)
        world->Pointer(c.calls[i].x, c.calls[i].y, c.calls[i].button);
    world->text.calls.clear();
    world->surface.Take_Damage();
    const Call last = c.calls.back();
    world->Pointer(last.x, last.y, last.button);

    const Editor_State& s = world->state;
    EXPECT_EQ(s.Pointer_X, last.x - area.left);
    EXPECT_EQ(s.Pointer_Y, last.y - area.top);
    EXPECT_EQ(s.Last_Pointer_X, last.x - area.left);
    EXPECT_EQ(s.Last_Pointer_Y, last.y - area.top);
    EXPECT_EQ(s.Sprite.left, c.want_left - area.left);
    EXPECT_EQ(s.Sprite.top, c.want_top - area.top);
    // An anchor of 0 in the table was never set, and so is 0 in picture pixels too.
    EXPECT_EQ(s.Anchor_X, c.want_anchor_x == 0 ? 0 : c.want_anchor_x - area.left);
    EXPECT_EQ(s.Anchor_Y, c.want_anchor_y == 0 ? 0 : c.want_anchor_y - area.top);
    EXPECT_EQ(Frame_Ring_Colour(s, 1), Black);
    EXPECT_EQ(Frame_Ring_Colour(s, 3), White);
    EXPECT_EQ(Frame_Ring_Colour(s, 2), c.want_ring2);

    if (c.moved) {
        EXPECT_EQ(Row_Calls(world->text.calls), Moved_Calls(last.x - area.left, last.y - area.top));
    } else {
        EXPECT_TRUE(world->text.calls.empty());
    }

    Pixel_Image expected = Clean_Image(world->surface);
    if (c.frame)
        Paint_Frame(expected, c.frame->left, c.frame->top, w, h, c.want_ring2);
    Paint_Status_Row(expected, s);
    EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));

    if (!c.moved) { // nothing was redrawn
        EXPECT_TRUE(world->surface.Take_Damage().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Pointer, Track_Frame_Case, testing::ValuesIn(Tracking_Cases()),
                         [](const testing::TestParamInfo<Tracking_Case>& param) {
                             return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------------------------

TEST(Track_Frame, Press_Without_Movement_Keeps_The_Position_Text) {
    Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
    world.Set_Sprite(260, 100, 16, 10, 1);
    world.Pointer(300, 180, 0);
    EXPECT_EQ(world.surface.Read_Pixel(150, 5), Text_Colour);
    EXPECT_EQ(world.surface.Read_Pixel(240, 5), Text_Colour);
    const Pixel_Image before = world.surface.Buffer();
    world.Pointer(300, 180, 1);
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), before));
}

TEST(Track_Frame, Status_Row_Shows_The_Area_As_The_Converter_Takes_It) {
    Tracking_World world(1200, 280, Small_Area, Pattern_Picture(200, 150));
    world.Set_Sprite(190, 100, 16, 10, 2);
    world.Pointer(300, 180, 0);
    const std::vector<Text_Call>& calls = world.text.calls;
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[7], (Text_Call{845, 5, "--left -10 --top 40"}));
    EXPECT_EQ(calls[8].text, "100 %");
    Pixel_Image expected = Clean_Image(world.surface);
    Paint_Frame(expected, 190, 100, 32, 20, Red);
    Paint_Status_Row(expected, world.state);
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
}

struct Print_Form_Case {
    int x;
    int y;
    const char* x_text;
    const char* y_text;
};

TEST(Track_Frame, Position_Text_Uses_The_Print_Form) {
    // Window pixels; the picture's corner is at (200, 60).
    const std::vector<Print_Form_Case> cases = {
        {612, 57, "X = 412", "Y =-3"},
        {195, 130, "X =-5", "Y = 70"},
        {200, 61, "X = 0", "Y = 1"},
        {1200, -190, "X = 1000", "Y =-250"},
    };
    for (const Print_Form_Case& c : cases) {
        SCOPED_TRACE(c.x_text);
        Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
        world.Set_Sprite(260, 100, 16, 10, 1);
        world.Pointer(c.x, c.y, 0);
        const std::vector<Text_Call>& calls = world.text.calls;
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0], (Text_Call{150, 5, "Image Position:"}));
        EXPECT_EQ(calls[1], (Text_Call{240, 5, c.x_text}));
        EXPECT_EQ(calls[2], (Text_Call{290, 5, c.y_text}));
    }
}

struct View_Case {
    int zoom_log2;
    int window_x;
    int want_picture_x;
};

// The pointer is taken to the picture pixel under the centre of its window pixel; the
// picture's corner is at window (200, 60).
TEST(Track_Frame, Pointer_Is_Taken_To_The_Picture_Pixel_Under_It) {
    const std::vector<View_Case> cases = {
        {0, 200, 0},  {0, 199, -1},  {0, 399, 199}, {1, 200, 0},  {1, 201, 0},
        {1, 202, 1},  {1, 199, -1},  {1, 198, -1},  {1, 197, -2}, {4, 215, 0},
        {4, 216, 1},  {4, 184, -1},  {-1, 200, 1},  {-1, 201, 3}, {-1, 199, -1},
        {-4, 200, 8}, {-4, 201, 24}, {-4, 199, -8}, {2, 203, 0},  {2, 204, 1},
    };
    for (const View_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom 2^" << c.zoom_log2 << ", x " << c.window_x);
        Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
        View_Transform view = View_Transform::At(200, 60);
        view.Zoom_Log2 = c.zoom_log2;
        world.surface.Set_Scene(Scene::Showing(world.cache.Get(), view));
        world.Pointer(c.window_x, 60, 0);
        EXPECT_EQ(world.state.Pointer_X, c.want_picture_x);
        EXPECT_EQ(world.state.Pointer_Y, c.zoom_log2 >= 0 ? 0 : (1 << -c.zoom_log2) / 2);
    }
}

TEST(Track_Frame, Whole_Pixel_Offsets_Add_To_The_Picture_Position) {
    for (const Rect area : {Small_Area, Rect{-37, -120, 900, 700}, Empty_Picture_Area}) {
        Tracking_World world(640, 280, area, nullptr);
        world.Set_Sprite(260, 100, 16, 10, 1);
        for (int k = -40; k <= 400; k += 7) {
            Track_Frame(world.workspace, area.left + k, area.top + k / 2, {});
            ASSERT_EQ(world.state.Pointer_X, k) << k;
            ASSERT_EQ(world.state.Pointer_Y, k / 2) << k;
        }
    }
}

TEST(Track_Frame, Rings_Lie_One_Two_And_Three_Pixels_Outside) {
    // At 1/4, 1 and 4 the area's window pixels run from Window_X(L) up to Window_X(L + W);
    // ring i lies exactly i pixels outside them on all four sides, and every pixel of the area
    // keeps the picture.
    for (const int zoom : {-2, 0, 2}) {
        SCOPED_TRACE(testing::Message() << "zoom 2^" << zoom);
        Tracking_World world(900, 700, Small_Area, Pattern_Picture(200, 150));
        View_Transform view = View_Transform::At(Small_Area.left, Small_Area.top);
        view.Zoom_Log2 = zoom;
        Show_Picture(world.workspace, view);
        // 16 x 10 sprite pixels at scale 3: 48 x 30 picture pixels at (40, 20).
        world.state.Sprite.left = 40;
        world.state.Sprite.top = 20;
        world.state.Sprite.width = 16;
        world.state.Sprite.height = 10;
        world.state.Sprite.scale = 3;
        const int L = view.Window_X(40), R = view.Window_X(88);
        const int T = view.Window_Y(20), B = view.Window_Y(50);
        world.Pointer(L + (R - L) / 2, T + (B - T) / 2, 0);
        ASSERT_EQ(world.state.Sprite.left, 40);
        const Scene& scene = world.surface.Clean_Scene();
        auto at = [&](int x, int y) { return world.surface.Read_Pixel(x, y); };
        for (int i = 1; i <= 3; ++i) {
            const Colour c = i == 1 ? Black : i == 2 ? Green : White;
            for (int x = L - i; x <= R - 1 + i; ++x) {
                ASSERT_EQ(at(x, T - i), c) << "top ring " << i << " x " << x;
                ASSERT_EQ(at(x, B - 1 + i), c) << "bottom ring " << i << " x " << x;
            }
            for (int y = T - i; y <= B - 1 + i; ++y) {
                ASSERT_EQ(at(L - i, y), c) << "left ring " << i << " y " << y;
                ASSERT_EQ(at(R - 1 + i, y), c) << "right ring " << i << " y " << y;
            }
        }
        for (int y = T; y < B; ++y)
            for (int x = L; x < R; ++x)
                ASSERT_EQ(at(x, y), scene.At(x, y)) << x << "," << y;
        // Nothing past the outer ring.
        for (int y = T - 4; y <= B + 3; ++y) {
            ASSERT_EQ(at(L - 4, y), scene.At(L - 4, y)) << y;
            ASSERT_EQ(at(R + 3, y), scene.At(R + 3, y)) << y;
        }

        Pixel_Image expected = Clean_Image(world.surface);
        Paint_Frame(expected, L, T, R - L, B - T, Green);
        Paint_Status_Row(expected, world.state, view.Percent());
        EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
    }
}

// Near a corner, and past it, the frame is drawn exactly where the area is on both axes.
TEST(Track_Frame, Frame_Follows_The_Area_Past_Every_Edge) {
    struct Step {
        Call call;
        int sprite_left;
        int sprite_top;
        Colour ring2;
    };
    const std::vector<Step> steps = {
        {{207, 68, 0}, 205, 66, Green}, {{205, 68, 1}, 203, 66, Blue},
        {{204, 67, 1}, 202, 65, Blue},  {{204, 65, 1}, 202, 63, Blue},
        {{206, 64, 1}, 204, 62, Blue},  {{207, 63, 1}, 205, 61, Blue},
        {{205, 62, 1}, 203, 60, Blue},  {{203, 61, 1}, 201, 59, Blue},
        {{201, 59, 1}, 199, 57, Blue},  {{199, 57, 1}, 197, 55, Blue},
        {{201, 59, 1}, 199, 57, Blue},  {{203, 61, 1}, 201, 59, Blue},
        {{208, 66, 1}, 206, 64, Blue},  {{212, 64, 1}, 210, 62, Blue},
        {{224, 63, 0}, 210, 62, Green}, {{214, 66, 1}, 200, 65, Blue},
    };
    Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
    world.Set_Sprite(205, 66, 16, 10, 1);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const Step& step = steps[i];
        // The button goes down where the pointer was, then the pointer moves.
        if (step.call.button == 1 && i > 0 && steps[i - 1].call.button != 1)
            world.Pointer(steps[i - 1].call.x, steps[i - 1].call.y, 1);
        world.Pointer(step.call.x, step.call.y, step.call.button);
        ASSERT_EQ(world.state.Sprite.left, step.sprite_left - Small_Area.left);
        ASSERT_EQ(world.state.Sprite.top, step.sprite_top - Small_Area.top);
        Pixel_Image expected = Clean_Image(world.surface);
        Paint_Frame(expected, step.sprite_left, step.sprite_top, 16, 10, step.ring2);
        Paint_Status_Row(expected, world.state);
        ASSERT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
    }
}

// The status row goes on after the restore, so a picture that reaches up under the toolbar
// does not cover it.
TEST(Track_Frame, Status_Row_Shows_Over_A_Picture_Under_The_Toolbar) {
    const Rect area{100, 0, 500, 150};
    Tracking_World world(640, 280, area, Pattern_Picture(area.width, area.height));
    world.Set_Sprite(260, 60, 16, 10, 1);
    world.Pointer(265, 65, 0);
    world.Pointer(265, 65, 1);
    world.Pointer(268, 66, 1);

    Pixel_Image expected = Clean_Image(world.surface);
    Paint_Frame(expected, 263, 61, 16, 10, Blue);
    Paint_Status_Row(expected, world.state);
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
    EXPECT_EQ(world.surface.Read_Pixel(151, 16), Background_Colour);
}

// A preview stays while the pointer moves about, on the way to Create; a frame move erases
// all of it, also where it lay beyond the picture on the background.
TEST(Track_Frame, Preview_Stays_Until_The_Frame_Moves) {
    // A white picture, so that preview blocks straddling its edge come out lighter than the
    // background they reach onto.
    Tracking_World world(640, 280, Small_Area,
                         std::make_shared<const Pixel_Image>(200, 150, Grey(255)));
    world.Set_Sprite(380, 190, 16, 10, 3); // 48 x 30, well past the right and bottom edges
    world.Pointer(385, 195, 0);
    Paint_Preview(world.state, world.surface, &world.view);
    Show_Frame(world.workspace);
    ASSERT_TRUE(world.view.create_sprite_visible);
    // Column 400 lies beyond the picture, in a block that also holds columns 398 and 399.
    ASSERT_EQ(world.surface.Clean_Scene().At(400, 195), Background_Colour);
    ASSERT_EQ(world.surface.Read_Pixel(400, 195), Grey(128));
    const Pixel_Image previewed = world.surface.Buffer();

    // Moves in and out of the frame recolour the ring and leave the preview as it is.
    for (const auto& [x, y] : {std::pair{150, 250}, std::pair{390, 200}, std::pair{600, 20}}) {
        world.Pointer(x, y, 0);
        for (int py = 190; py < 220; ++py)
            for (int px = 380; px < 428; ++px)
                ASSERT_EQ(world.surface.Read_Pixel(px, py), previewed.At(px, py) | Opaque)
                    << px << "," << py;
    }
    ASSERT_TRUE(world.state.Preview.has_value());

    Move_Frame_By(world.workspace, 1, 0);
    EXPECT_FALSE(world.state.Preview.has_value());
    Pixel_Image expected = Clean_Image(world.surface);
    Paint_Frame(expected, 381, 190, 48, 30, Red);
    Paint_Status_Row(expected, world.state);
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
}

TEST(Track_Frame, Frame_Left_From_An_Earlier_Size_Is_Erased) {
    Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
    world.Set_Sprite(250, 80, 48, 40, 1);
    world.Pointer(255, 85, 0);
    world.state.Sprite.width = 16;
    world.state.Sprite.height = 10;
    world.Pointer(256, 85, 0);

    Pixel_Image expected = Clean_Image(world.surface);
    Paint_Frame(expected, 250, 80, 16, 10, Green);
    Paint_Status_Row(expected, world.state);
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
}

// A move repaints what the frame and the status row cover, not the picture: the changed
// rectangles hold every changed pixel and add up to about two outlines and the status row.
TEST(Track_Frame, Move_Repaints_Only_The_Frame_And_The_Status_Row) {
    const Rect area{20, 30, 960, 760};
    Tracking_World world(1000, 800, area, Pattern_Picture(area.width, area.height));
    world.Set_Sprite(300, 200, 128, 96, 2); // 256 x 192
    world.Pointer(310, 210, 0);
    world.Pointer(310, 210, 1);
    world.Pointer(320, 230, 1);
    world.surface.Take_Damage();
    const Pixel_Image before = world.surface.Buffer();

    world.Pointer(327, 235, 1);
    ASSERT_EQ(world.state.Sprite.left, 317 - area.left);
    ASSERT_EQ(world.state.Sprite.top, 225 - area.top);

    const std::vector<Rect> damage = world.surface.Take_Damage();
    const Pixel_Image& after = world.surface.Buffer();
    long changed = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (after.At(x, y) != before.At(x, y)) {
                ++changed;
                ASSERT_TRUE(Covered(damage, x, y)) << "unreported change at " << x << "," << y;
            }
    ASSERT_GT(changed, 0);

    const long outline = Outline_Pixels(256, 192);
    const long status = static_cast<long>(Status_Region.width) * Status_Region.height +
                        static_cast<long>(Area_Text_Region.width) * Area_Text_Region.height;
    EXPECT_LE(Area_Of(damage), 2 * outline + 2 * status);
    // Side-by-side ring sides are kept as one band, which adds only their few corner pixels.
    EXPECT_LE(Area_Of(world.surface.Drawn()), outline + status + 64);
    EXPECT_LT(Area_Of(damage) * 20, static_cast<long>(area.width) * area.height);
}

} // namespace
} // namespace tracking_test

namespace tracking_test {
namespace {

// The sprite comes from the clean picture in picture pixels, whatever the view shows; the
// preview paints each sprite pixel as a block of the view's size.
TEST(Preview_Through_The_View, Levels_Do_Not_Depend_On_The_View_And_Blocks_Follow_The_Zoom) {
    Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
    world.Set_Sprite(380, 190, 16, 10, 2); // reaches past the right and bottom edges
    world.Pointer(385, 195, 0);
    const Sprite_Levels at_100 = Paint_Preview(world.state, world.surface, &world.view);
    ASSERT_EQ(at_100.width, 16);
    // At 100 % the preview's first block sits on the area's corner, 2 x 2 pixels.
    const Colour first = Grey(at_100.At(0, 0) * 64);
    EXPECT_EQ(world.surface.Read_Pixel(380, 190), first);
    EXPECT_EQ(world.surface.Read_Pixel(381, 191), first);

    for (const int zoom : {1, 2, -1}) {
        SCOPED_TRACE(zoom);
        // Zoomed 2, 4 and 1/2 times, each placed so that the area is on the window.
        View_Transform view = zoom == 1   ? View_Transform::At(-150, -150)
                              : zoom == 2 ? View_Transform::At(-600, -450)
                                          : View_Transform::At(20, 30);
        view.Zoom_Log2 = zoom;
        Show_Picture(world.workspace, view);
        const Sprite_Levels levels = Paint_Preview(world.state, world.surface, &world.view);
        EXPECT_EQ(levels.levels, at_100.levels);
        // Every window pixel over the area shows the level of the sprite pixel under it.
        const int left = world.state.Sprite.left;
        const int top = world.state.Sprite.top;
        int checked = 0;
        for (int y = view.Window_Y(top); y < view.Window_Y(top + 20); ++y)
            for (int x = view.Window_X(left); x < view.Window_X(left + 32); ++x) {
                if (!world.surface.Bounds().Contains(x, y))
                    continue;
                const int sx = (view.Picture_X(x) - left) / 2;
                const int sy = (view.Picture_Y(y) - top) / 2;
                ASSERT_EQ(world.surface.Read_Pixel(x, y), Grey(levels.At(sx, sy) * 64))
                    << x << "," << y;
                ++checked;
            }
        EXPECT_GT(checked, 0);
    }
}

} // namespace
} // namespace tracking_test
