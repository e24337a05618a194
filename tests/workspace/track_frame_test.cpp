#include "tracking_support.h"

#include "workspace/paint_preview.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tracking_test {
namespace {

std::vector<Text_Call> Label_Calls() {
    return {{360, 5, "Sprite Size:"}, {425, 5, "X="}, {490, 5, "Y="}, {555, 5, "Scale="}};
}

std::vector<Text_Call> Moved_Calls(int pointer_x, int pointer_y) {
    std::vector<Text_Call> calls = Label_Calls();
    calls.push_back({150, 5, "Image Position:"});
    calls.push_back({240, 5, Labelled("X =", pointer_x)});
    calls.push_back({290, 5, Labelled("Y =", pointer_y)});
    return calls;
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
// window pixels. Every call but the last prepares; the last one is checked.

struct Call {
    int x;
    int y;
    int button;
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
    /// Whether the last call saw the pointer move (and so redrew the position and the frame).
    bool moved = true;
};

std::ostream& operator<<(std::ostream& out, const Tracking_Case& c) { return out << c.name; }

const std::vector<Tracking_Case>& Tracking_Cases() {
    static const std::vector<Tracking_Case> cases = {
        // A press where the last move was: only the status row is redrawn, without position.
        {"press_without_movement", true, 260, 100, {{300, 180, 0}, {300, 180, 1}}, 260, 100, 0, 0,
         Red, Frame_Seen{260, 100}, false},
        {"move_inside_is_green", true, 260, 100, {{265, 105, 0}}, 260, 100, 265, 105, Green,
         Frame_Seen{260, 100}},
        // Button 3 is the primary button together with the secondary one: not a drag.
        {"button_3_inside_stays_green", true, 260, 100, {{265, 105, 0}, {270, 107, 3}}, 260, 100,
         270, 107, Green, Frame_Seen{260, 100}},
        {"button_2_inside_stays_green", true, 260, 100, {{265, 105, 0}, {268, 104, 2}}, 260, 100,
         268, 104, Green, Frame_Seen{260, 100}},
        {"drag_moves_by_the_pointer_movement", true, 260, 100, {{265, 105, 0}, {270, 108, 1}},
         265, 103, 270, 108, Blue, Frame_Seen{265, 103}},
        {"drag_over_several_moves", true, 260, 100,
         {{265, 105, 0}, {267, 105, 1}, {270, 109, 1}}, 265, 104, 270, 109, Blue,
         Frame_Seen{265, 104}},
        // All four bounds of the hit test are inclusive: L..L+W and T..T+H.
        {"inside_at_far_corner", true, 260, 100, {{276, 110, 0}}, 260, 100, 276, 110, Green,
         Frame_Seen{260, 100}},
        {"inside_at_near_corner", true, 260, 100, {{260, 100, 0}}, 260, 100, 260, 100, Green,
         Frame_Seen{260, 100}},
        {"outside_one_past_right", true, 260, 100, {{277, 105, 0}}, 260, 100, 0, 0, Red,
         Frame_Seen{260, 100}},
        {"outside_one_past_bottom", true, 260, 100, {{265, 111, 0}}, 260, 100, 0, 0, Red,
         Frame_Seen{260, 100}},
        {"outside_one_above", true, 260, 100, {{265, 99, 0}}, 260, 100, 0, 0, Red,
         Frame_Seen{260, 100}},
        {"outside_one_left", true, 260, 100, {{259, 105, 0}}, 260, 100, 0, 0, Red,
         Frame_Seen{260, 100}},
        // Leaving the frame with the button down: red, nothing moves, the anchor stays.
        {"leaving_with_button_held", true, 260, 100, {{261, 101, 0}, {300, 180, 1}}, 260, 100,
         261, 101, Red, Frame_Seen{260, 100}},
        {"reentering_shifts_by_the_whole_distance", true, 260, 100,
         {{261, 101, 0}, {300, 180, 1}, {275, 109, 1}}, 274, 108, 275, 109, Blue,
         Frame_Seen{274, 108}},
        // Left edge: dx = 3 still draws, dx = 2 keeps the frame at its last drawn column.
        {"left_edge_dx_3_draws", true, 205, 100, {{207, 101, 0}, {206, 101, 1}, {205, 101, 1}},
         203, 100, 205, 101, Blue, Frame_Seen{203, 100}},
        {"left_edge_dx_2_stops", true, 205, 100,
         {{207, 101, 0}, {206, 101, 1}, {205, 101, 1}, {204, 101, 1}}, 202, 100, 204, 101, Blue,
         Frame_Seen{203, 100}},
        {"left_edge_further_out_stays", true, 205, 100,
         {{207, 101, 0}, {206, 101, 1}, {205, 101, 1}, {204, 101, 1}, {203, 101, 1}}, 201, 100,
         203, 101, Blue, Frame_Seen{203, 100}},
        {"left_edge_back_at_true_position", true, 205, 100,
         {{207, 101, 0}, {206, 101, 1}, {205, 101, 1}, {204, 101, 1}, {203, 101, 1},
          {206, 101, 1}},
         204, 100, 206, 101, Blue, Frame_Seen{204, 100}},
        // Top edge: the same margin of 2.
        {"top_edge_dy_2_stops", true, 260, 64, {{265, 66, 0}, {265, 65, 1}, {265, 64, 1}}, 260,
         62, 265, 64, Blue, Frame_Seen{260, 63}},
        // Right edge, margin 3: at dx = 180 ring 3 lies on the picture's last column (399).
        {"right_edge_ring_3_on_last_column", true, 378, 100,
         {{380, 105, 0}, {381, 105, 1}, {382, 105, 1}}, 380, 100, 382, 105, Blue,
         Frame_Seen{380, 100}},
        {"right_edge_stops_at_dx_181", true, 378, 100,
         {{380, 105, 0}, {381, 105, 1}, {382, 105, 1}, {383, 105, 1}}, 381, 100, 383, 105, Blue,
         Frame_Seen{380, 100}},
        // Bottom edge, margin 2: at dy = 137 ring 3 lies on row 210, one below the last (209).
        {"bottom_ring_one_row_below_picture", true, 260, 195,
         {{265, 200, 0}, {265, 201, 1}, {265, 202, 1}}, 260, 197, 265, 202, Blue,
         Frame_Seen{260, 197}},
        {"bottom_edge_stops_at_dy_138", true, 260, 195,
         {{265, 200, 0}, {265, 201, 1}, {265, 202, 1}, {265, 203, 1}}, 260, 198, 265, 203, Blue,
         Frame_Seen{260, 197}},
        // Out on both axes: no frame at all, the last one erased.
        {"both_edges_out_draws_nothing", true, 205, 65,
         {{207, 67, 0}, {206, 66, 1}, {205, 65, 1}, {204, 64, 1}}, 202, 62, 204, 64, Blue,
         std::nullopt},
        // Before any picture: the 4000 x 3000 area at (0, 24) tracks, colours and drags, but
        // no frame is drawn.
        {"before_any_picture_drags_without_frame", false, 260, 100,
         {{265, 105, 0}, {270, 108, 1}}, 265, 103, 270, 108, Blue, std::nullopt},
        {"before_any_picture_outside_is_red", false, 260, 100, {{300, 180, 0}}, 260, 100, 0, 0,
         Red, std::nullopt},
        {"pointer_beyond_the_picture", true, 260, 100, {{412, -3, 0}}, 260, 100, 0, 0, Red,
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
    world->Set_Sprite(c.sprite_left, c.sprite_top, 16, 10, 1);

    for (std::size_t i = 0; i + 1 < c.calls.size(); ++i)
        world->Pointer(c.calls[i].x, c.calls[i].y, c.calls[i].button);
    world->text.calls.clear();
    world->surface.Take_Damage();
    const Call last = c.calls.back();
    world->Pointer(last.x, last.y, last.button);

    const Editor_State& s = world->state;
    EXPECT_EQ(s.Pointer_X, last.x);
    EXPECT_EQ(s.Pointer_Y, last.y);
    EXPECT_EQ(s.Last_Pointer_X, last.x);
    EXPECT_EQ(s.Last_Pointer_Y, last.y);
    EXPECT_EQ(s.Sprite_Left, c.want_left);
    EXPECT_EQ(s.Sprite_Top, c.want_top);
    EXPECT_EQ(s.Anchor_X, c.want_anchor_x);
    EXPECT_EQ(s.Anchor_Y, c.want_anchor_y);
    EXPECT_EQ(s.Key_Nudge, 0);
    for (std::size_t ring : {std::size_t{0}, std::size_t{2}}) {
        EXPECT_EQ(Make_Colour(s.Ring_Red[ring], s.Ring_Green[ring], s.Ring_Blue[ring]), Black)
            << "ring " << ring + 1;
    }
    EXPECT_EQ(Make_Colour(s.Ring_Red[1], s.Ring_Green[1], s.Ring_Blue[1]), c.want_ring2);

    EXPECT_EQ(world->text.calls, c.moved ? Moved_Calls(last.x, last.y) : Label_Calls());

    Pixel_Image expected = Clean_Image(world->surface);
    if (c.frame)
        Paint_Frame(expected, c.frame->left, c.frame->top, 16, 10, c.want_ring2);
    Paint_Status_Row(expected, c.moved, last.x, last.y);
    EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));

    if (!c.moved) {
        // The frame was not redrawn: nothing changed outside the status row.
        for (const Rect& r : world->surface.Take_Damage())
            EXPECT_EQ(r.Intersected(Status_Region), r)
                << r.left << "," << r.top << " " << r.width << "x" << r.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Pointer, Track_Frame_Case, testing::ValuesIn(Tracking_Cases()),
                         [](const testing::TestParamInfo<Tracking_Case>& param) {
                             return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------------------------

TEST(Track_Frame, Press_Without_Movement_Blanks_The_Position_Text) {
    Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
    world.Set_Sprite(260, 100, 16, 10, 1);
    world.Pointer(300, 180, 0);
    // The position text is up after the move...
    EXPECT_EQ(world.surface.Read_Pixel(150, 5), Text_Colour);
    EXPECT_EQ(world.surface.Read_Pixel(240, 5), Text_Colour);
    world.Pointer(300, 180, 1);
    // ...and gone after the press, while the labels are back.
    for (int y = 5; y <= 17; ++y)
        for (int x = 150; x < 360; ++x)
            ASSERT_EQ(world.surface.Read_Pixel(x, y), Background_Colour) << x << "," << y;
    EXPECT_EQ(world.surface.Read_Pixel(360, 5), Text_Colour);
    EXPECT_EQ(world.surface.Read_Pixel(555, 5), Text_Colour);
}

struct Print_Form_Case {
    int x;
    int y;
    const char* x_text;
    const char* y_text;
};

TEST(Track_Frame, Position_Text_Uses_The_Print_Form) {
    const std::vector<Print_Form_Case> cases = {
        {412, -3, "X = 412", "Y =-3"},
        {-5, 70, "X =-5", "Y = 70"},
        {0, 1, "X = 0", "Y = 1"},
        {1000, -250, "X = 1000", "Y =-250"},
    };
    for (const Print_Form_Case& c : cases) {
        SCOPED_TRACE(c.x_text);
        Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
        world.Set_Sprite(260, 100, 16, 10, 1);
        world.Pointer(c.x, c.y, 0);
        const std::vector<Text_Call>& calls = world.text.calls;
        ASSERT_EQ(calls.size(), 7u);
        EXPECT_EQ(calls[4], (Text_Call{150, 5, "Image Position:"}));
        EXPECT_EQ(calls[5], (Text_Call{240, 5, c.x_text}));
        EXPECT_EQ(calls[6], (Text_Call{290, 5, c.y_text}));
    }
}

struct Twips_Case {
    double x_twips;
    double y_twips;
    int want_dx;
    int want_dy;
};

TEST(Track_Frame, Converts_Twips_To_Window_Pixels) {
    const std::vector<Twips_Case> cases = {
        {0, 0, 0, 0},
        {15, 15, 1, 1},
        {2985, 2235, 199, 149},
        {-15, -15, -1, -1},
        {7, 7, 0, 0},
        {14.4, 14.4, 0, 0},
        // Halves round to even: 14.5 -> 14 and 44.5 -> 44 stay below the next pixel, while
        // 15.5 -> 16 and 45.5 -> 46 reach it.
        {14.5, 14.5, 0, 0},
        {15.5, 15.5, 1, 1},
        {44.5, 44.5, 2, 2},
        {45.5, 45.5, 3, 3},
        // \ truncates toward zero; Y is shifted by 360 twips first, so small negative
        // offsets land on different pixels in X and Y.
        {-7, -7, 0, -1},
        {-14, -14, 0, -1},
        {-375, -375, -25, -25},
        {-376, -376, -25, -25},
        {-390, -390, -26, -26},
        // The offsets are single precision and so is Y + 360: 14.500001 + 360 is 374.5 there,
        // which rounds to even, while X keeps its fraction and rounds up.
        {14.500001, 14.500001, 1, 0},
    };
    for (const Twips_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x_twips << ", " << c.y_twips);
        Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
        world.Set_Sprite(260, 100, 16, 10, 1);
        Track_Frame(world.workspace, c.x_twips, c.y_twips, 0);
        EXPECT_EQ(world.state.Pointer_X, Small_Area.left + c.want_dx);
        EXPECT_EQ(world.state.Pointer_Y, Small_Area.top + c.want_dy);
    }
}

TEST(Track_Frame, Whole_Pixel_Offsets_Add_To_The_Picture_Position) {
    for (const Rect area : {Small_Area, Rect{-37, -120, 900, 700}, Empty_Picture_Area}) {
        Tracking_World world(640, 280, area, nullptr);
        world.Set_Sprite(260, 100, 16, 10, 1);
        for (int k = -40; k <= 400; k += 7) {
            Track_Frame(world.workspace, 15.0 * k, 15.0 * (k / 2), 0);
            ASSERT_EQ(world.state.Pointer_X, area.left + k) << k;
            ASSERT_EQ(world.state.Pointer_Y, area.top + k / 2) << k;
        }
    }
}

TEST(Track_Frame, Rings_Lie_One_Two_And_Three_Pixels_Outside) {
    Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
    // 16 x 10 sprite pixels at scale 2: W = 32, H = 20.
    world.Set_Sprite(250, 80, 16, 10, 2);
    world.Pointer(255, 85, 0);
    const int L = 250, T = 80, W = 32, H = 20;
    const Scene& scene = world.surface.Clean_Scene();
    auto at = [&](int x, int y) { return world.surface.Read_Pixel(x, y); };

    // Left side and top: ring 1 touches the sprite's first column and row.
    EXPECT_EQ(at(L, T + 5), scene.At(L, T + 5));
    EXPECT_EQ(at(L - 1, T + 5), Black);
    EXPECT_EQ(at(L - 2, T + 5), Green);
    EXPECT_EQ(at(L - 3, T + 5), Black);
    EXPECT_EQ(at(L - 4, T + 5), scene.At(L - 4, T + 5));
    EXPECT_EQ(at(L + 5, T), scene.At(L + 5, T));
    EXPECT_EQ(at(L + 5, T - 1), Black);
    EXPECT_EQ(at(L + 5, T - 2), Green);
    EXPECT_EQ(at(L + 5, T - 3), Black);
    EXPECT_EQ(at(L + 5, T - 4), scene.At(L + 5, T - 4));
    // Right side and bottom: column L + W and row T + H lie between the sprite and ring 1.
    EXPECT_EQ(at(L + W - 1, T + 5), scene.At(L + W - 1, T + 5));
    EXPECT_EQ(at(L + W, T + 5), scene.At(L + W, T + 5));
    EXPECT_EQ(at(L + W + 1, T + 5), Black);
    EXPECT_EQ(at(L + W + 2, T + 5), Green);
    EXPECT_EQ(at(L + W + 3, T + 5), Black);
    EXPECT_EQ(at(L + W + 4, T + 5), scene.At(L + W + 4, T + 5));
    EXPECT_EQ(at(L + 5, T + H), scene.At(L + 5, T + H));
    EXPECT_EQ(at(L + 5, T + H + 1), Black);
    EXPECT_EQ(at(L + 5, T + H + 2), Green);
    EXPECT_EQ(at(L + 5, T + H + 3), Black);
    EXPECT_EQ(at(L + 5, T + H + 4), scene.At(L + 5, T + H + 4));
    // The gap column and row run the whole way, corner included.
    for (int y = T; y <= T + H; ++y)
        EXPECT_EQ(at(L + W, y), scene.At(L + W, y)) << y;
    for (int x = L; x <= L + W; ++x)
        EXPECT_EQ(at(x, T + H), scene.At(x, T + H)) << x;
    // Corners of every ring.
    for (int i = 1; i <= 3; ++i) {
        const Colour c = i == 2 ? Green : Black;
        EXPECT_EQ(at(L - i, T - i), c) << i;
        EXPECT_EQ(at(L + W + i, T - i), c) << i;
        EXPECT_EQ(at(L + W + i, T + H + i), c) << i;
        EXPECT_EQ(at(L - i, T + H + i), c) << i;
    }

    Pixel_Image expected = Clean_Image(world.surface);
    Paint_Frame(expected, L, T, W, H, Green);
    Paint_Status_Row(expected, true, 255, 85);
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
}

// Near a corner the two axes stop independently: the stopped axis keeps its last drawn
// value while the free one follows, and that followed value is where it stops next.
TEST(Track_Frame, Drawn_Position_Follows_The_Free_Axis) {
    struct Step {
        Call call;
        int sprite_left;
        int sprite_top;
        std::optional<Frame_Seen> frame;
        Colour ring2;
    };
    const std::vector<Step> steps = {
        {{207, 68, 0}, 205, 66, Frame_Seen{205, 66}, Green},
        {{205, 68, 1}, 203, 66, Frame_Seen{203, 66}, Blue},
        {{204, 67, 1}, 202, 65, Frame_Seen{203, 65}, Blue}, // dx = 2: the column stays
        {{204, 65, 1}, 202, 63, Frame_Seen{203, 63}, Blue},
        {{206, 64, 1}, 204, 62, Frame_Seen{204, 63}, Blue}, // dy = 2: the row stays
        {{207, 63, 1}, 205, 61, Frame_Seen{205, 63}, Blue},
        {{205, 62, 1}, 203, 60, Frame_Seen{203, 63}, Blue},
        {{203, 61, 1}, 201, 59, std::nullopt, Blue}, // both out
        {{208, 66, 1}, 206, 64, Frame_Seen{206, 64}, Blue},
        {{208, 64, 1}, 206, 62, Frame_Seen{206, 64}, Blue},
        {{212, 64, 1}, 210, 62, Frame_Seen{210, 64}, Blue}, // the column follows
        {{224, 63, 0}, 210, 62, Frame_Seen{210, 64}, Green},
        {{214, 66, 1}, 200, 65, Frame_Seen{210, 65}, Blue}, // and is where it stops
    };
    Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
    world.Set_Sprite(205, 66, 16, 10, 1);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const Step& step = steps[i];
        world.Pointer(step.call.x, step.call.y, step.call.button);
        ASSERT_EQ(world.state.Sprite_Left, step.sprite_left);
        ASSERT_EQ(world.state.Sprite_Top, step.sprite_top);
        Pixel_Image expected = Clean_Image(world.surface);
        Paint_Status_Row(expected, true, step.call.x, step.call.y);
        if (step.frame)
            Paint_Frame(expected, step.frame->left, step.frame->top, 16, 10, step.ring2);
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
    world.Pointer(268, 66, 1);

    Pixel_Image expected = Clean_Image(world.surface);
    Paint_Status_Row(expected, true, 268, 66);
    Paint_Frame(expected, 263, 61, 16, 10, Blue);
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
    EXPECT_EQ(world.surface.Read_Pixel(151, 16), Background_Colour);
}

// The restore repaints all that was drawn, also where a preview or a frame lay beyond the
// picture on the background.
TEST(Track_Frame, Move_Erases_A_Preview_Reaching_Past_The_Picture) {
    // A white picture, so that preview blocks straddling its edge come out lighter than the
    // background they reach onto.
    Tracking_World world(640, 280, Small_Area,
                         std::make_shared<const Pixel_Image>(200, 150, Grey(255)));
    world.Set_Sprite(380, 190, 16, 10, 3); // 48 x 30, well past the right and bottom edges
    world.Pointer(385, 195, 0);
    Paint_Preview(world.state, world.surface, &world.view);
    ASSERT_TRUE(world.view.create_sprite_visible);
    // Column 400 lies beyond the picture, in a block that also holds columns 398 and 399.
    ASSERT_EQ(world.surface.Clean_Scene().At(400, 195), Background_Colour);
    ASSERT_EQ(world.surface.Read_Pixel(400, 195), Grey(128));

    world.Pointer(150, 250, 0);

    Pixel_Image expected = Clean_Image(world.surface);
    Paint_Status_Row(expected, true, 150, 250);
    // Out on both axes, so no frame at all.
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
}

TEST(Track_Frame, Frame_Left_From_An_Earlier_Size_Is_Erased) {
    Tracking_World world(640, 280, Small_Area, Pattern_Picture(200, 150));
    world.Set_Sprite(250, 80, 48, 40, 1);
    world.Pointer(255, 85, 0);
    world.state.Sprite_Width = 16;
    world.state.Sprite_Height = 10;
    world.Pointer(256, 85, 0);

    Pixel_Image expected = Clean_Image(world.surface);
    Paint_Status_Row(expected, true, 256, 85);
    Paint_Frame(expected, 250, 80, 16, 10, Green);
    EXPECT_TRUE(Same_Pixels(world.surface.Buffer(), expected));
}

// A move repaints what the frame and the status row cover, not the picture: the changed
// rectangles hold every changed pixel and add up to about two outlines and the status row.
TEST(Track_Frame, Move_Repaints_Only_The_Frame_And_The_Status_Row) {
    const Rect area{20, 30, 960, 760};
    Tracking_World world(1000, 800, area, Pattern_Picture(area.width, area.height));
    world.Set_Sprite(300, 200, 128, 96, 2); // 256 x 192
    world.Pointer(310, 210, 0);
    world.Pointer(320, 230, 1);
    world.surface.Take_Damage();
    const Pixel_Image before = world.surface.Buffer();

    world.Pointer(327, 235, 1);
    ASSERT_EQ(world.state.Sprite_Left, 317);
    ASSERT_EQ(world.state.Sprite_Top, 225);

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
    const long status = static_cast<long>(Status_Region.width) * Status_Region.height;
    EXPECT_LE(Area_Of(damage), 2 * outline + 2 * status);
    // Side-by-side ring sides are kept as one band, which adds only their few corner pixels.
    EXPECT_LE(Area_Of(world.surface.Drawn()), outline + status + 64);
    EXPECT_LT(Area_Of(damage) * 20, static_cast<long>(area.width) * area.height);
}

} // namespace
} // namespace tracking_test
