#include "tracking_support.h"

#include "workspace/keyboard_nudge.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tracking_test {
namespace {

// The usual picture with a 16 x 10 frame at (260, 100), i.e. spanning x 260..276, y 100..110.
std::unique_ptr<Tracking_World> Nudge_World() {
    auto world = std::make_unique<Tracking_World>(640, 280, Small_Area, Pattern_Picture(200, 150));
    world->Set_Sprite(260, 100, 16, 10, 1);
    return world;
}

TEST(Keyboard_Nudge, Arm_Releases_The_Buttons_Then_Arms_The_Step) {
    auto world = Nudge_World();
    Arm_Key_Nudge(world->workspace);
    // The buttons are released while Key_Nudge is still clear.
    EXPECT_EQ(world->view.key_nudge_at_release, std::vector<int>{0});
    EXPECT_EQ(world->state.Key_Nudge, 1);
}

struct Key_Case {
    int key;
    int step_x;
    int step_y;
};

std::ostream& operator<<(std::ostream& out, const Key_Case& c) { return out << "key " << c.key; }

class Nudge_Key : public testing::TestWithParam<Key_Case> {};

// With the tracked pointer inside, its anchor where it is, each key moves pointer and frame
// by exactly one step and turns ring 2 blue.
TEST_P(Nudge_Key, Makes_Exactly_One_Step) {
    const Key_Case c = GetParam();
    auto world = Nudge_World();
    world->Pointer(268, 105, 0);
    ASSERT_EQ(world->state.Anchor_X, 268);
    world->text.calls.clear();

    Key_Down(world->workspace, c.key);

    const Editor_State& s = world->state;
    EXPECT_EQ(world->view.key_nudge_at_release.size(), 1u);
    EXPECT_EQ(s.Pointer_X, 268 + c.step_x);
    EXPECT_EQ(s.Pointer_Y, 105 + c.step_y);
    EXPECT_EQ(s.Sprite_Left, 260 + c.step_x);
    EXPECT_EQ(s.Sprite_Top, 100 + c.step_y);
    EXPECT_EQ(s.Anchor_X, s.Pointer_X);
    EXPECT_EQ(s.Anchor_Y, s.Pointer_Y);
    EXPECT_EQ(s.Nudge_X, 0);
    EXPECT_EQ(s.Nudge_Y, 0);
    EXPECT_EQ(s.Key_Nudge, 0);
    EXPECT_EQ(Make_Colour(s.Ring_Red[1], s.Ring_Green[1], s.Ring_Blue[1]), Blue);
    // One Track_Frame call: four labels and three position texts.
    EXPECT_EQ(world->text.calls.size(), 7u);

    Pixel_Image expected = Clean_Image(world->surface);
    Paint_Status_Row(expected, true, s.Pointer_X, s.Pointer_Y);
    Paint_Frame(expected, 260 + c.step_x, 100 + c.step_y, 16, 10, Blue);
    EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));
}

INSTANTIATE_TEST_SUITE_P(Keys, Nudge_Key,
                         testing::Values(Key_Case{38, 0, -1}, Key_Case{104, 0, -1},
                                         Key_Case{40, 0, 1}, Key_Case{98, 0, 1},
                                         Key_Case{37, -1, 0}, Key_Case{100, -1, 0},
                                         Key_Case{39, 1, 0}, Key_Case{102, 1, 0}),
                         [](const testing::TestParamInfo<Key_Case>& param) {
                             return "Key_" + std::to_string(param.param.key);
                         });

TEST(Keyboard_Nudge, Other_Keys_Do_Nothing) {
    // Neighbours of the nudging codes: Home, PageDown, keypad 1, 3, 5, 7, 9, letters, Enter.
    for (int key : {0, 13, 36, 34, 41, 65, 97, 99, 101, 103, 105, 106, 8, 2, 4, 6}) {
        SCOPED_TRACE(key);
        auto world = Nudge_World();
        world->Pointer(268, 105, 0);
        world->surface.Take_Damage();
        const Editor_State before = world->state;
        const Pixel_Image picture = world->surface.Buffer();

        Key_Down(world->workspace, key);

        EXPECT_TRUE(world->view.key_nudge_at_release.empty());
        EXPECT_EQ(world->state.Pointer_X, before.Pointer_X);
        EXPECT_EQ(world->state.Pointer_Y, before.Pointer_Y);
        EXPECT_EQ(world->state.Sprite_Left, before.Sprite_Left);
        EXPECT_EQ(world->state.Sprite_Top, before.Sprite_Top);
        EXPECT_EQ(world->state.Key_Nudge, 0);
        EXPECT_TRUE(world->surface.Take_Damage().empty());
        EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), picture));
    }
}

TEST(Keyboard_Nudge, Keys_Are_Ignored_While_The_Browser_Is_Shown) {
    // 2 while the browser is shown; 1 is the passing value while it is being opened.
    for (int browser_state : {2, 1})
    for (int key : {37, 38, 39, 40, 98, 100, 102, 104}) {
        SCOPED_TRACE(testing::Message() << "key " << key << ", browser " << browser_state);
        auto world = Nudge_World();
        world->Pointer(268, 105, 0);
        world->surface.Take_Damage();
        world->state.Browser_State = browser_state;

        Key_Down(world->workspace, key);

        EXPECT_TRUE(world->view.key_nudge_at_release.empty());
        EXPECT_EQ(world->state.Key_Nudge, 0);
        EXPECT_EQ(world->state.Pointer_X, 268);
        EXPECT_EQ(world->state.Pointer_Y, 105);
        EXPECT_EQ(world->state.Sprite_Left, 260);
        EXPECT_EQ(world->state.Sprite_Top, 100);
        EXPECT_TRUE(world->surface.Take_Damage().empty());
    }
}

TEST(Keyboard_Nudge, First_Nudge_After_Leaving_Catches_Up_Then_Steps_One_Pixel) {
    auto world = Nudge_World();
    Editor_State& s = world->state;
    world->Pointer(265, 105, 0); // inside: the anchor is here
    world->Pointer(300, 180, 0); // outside: red, the anchor stays
    ASSERT_EQ(s.Anchor_X, 265);
    ASSERT_EQ(s.Anchor_Y, 105);

    Key_Down(world->workspace, Virtual_Key::Right);
    // The tracked pointer is at (301, 180), outside: the armed step moves the frame by the
    // whole distance from the anchor, in green.
    EXPECT_EQ(s.Pointer_X, 301);
    EXPECT_EQ(s.Pointer_Y, 180);
    EXPECT_EQ(s.Sprite_Left, 260 + 36);
    EXPECT_EQ(s.Sprite_Top, 100 + 75);
    EXPECT_EQ(s.Anchor_X, 301);
    EXPECT_EQ(s.Anchor_Y, 180);
    EXPECT_EQ(s.Key_Nudge, 0);
    EXPECT_EQ(Make_Colour(s.Ring_Red[1], s.Ring_Green[1], s.Ring_Blue[1]), Green);
    {
        Pixel_Image expected = Clean_Image(world->surface);
        Paint_Status_Row(expected, true, 301, 180);
        Paint_Frame(expected, 296, 175, 16, 10, Green);
        EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));
    }

    // Now the pointer is inside the frame: one pixel, blue.
    Key_Down(world->workspace, Virtual_Key::Right);
    EXPECT_EQ(s.Sprite_Left, 297);
    EXPECT_EQ(s.Sprite_Top, 175);
    EXPECT_EQ(Make_Colour(s.Ring_Red[1], s.Ring_Green[1], s.Ring_Blue[1]), Blue);
    Key_Down(world->workspace, Virtual_Key::Numpad2);
    EXPECT_EQ(s.Sprite_Left, 297);
    EXPECT_EQ(s.Sprite_Top, 176);
    Pixel_Image expected = Clean_Image(world->surface);
    Paint_Status_Row(expected, true, 302, 181);
    Paint_Frame(expected, 297, 176, 16, 10, Blue);
    EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));
}

TEST(Keyboard_Nudge, Nudge_Before_Any_Pointer_Move_Starts_At_The_Origin) {
    auto world = Nudge_World();
    Editor_State& s = world->state;
    Key_Down(world->workspace, Virtual_Key::Down);
    // The tracked pointer was (0, 0) with the anchor there too; it is outside the frame, so
    // the armed step moves the frame by (0, 1) in green.
    EXPECT_EQ(s.Pointer_X, 0);
    EXPECT_EQ(s.Pointer_Y, 1);
    EXPECT_EQ(s.Sprite_Left, 260);
    EXPECT_EQ(s.Sprite_Top, 101);
    EXPECT_EQ(s.Anchor_X, 0);
    EXPECT_EQ(s.Anchor_Y, 1);
    EXPECT_EQ(Make_Colour(s.Ring_Red[1], s.Ring_Green[1], s.Ring_Blue[1]), Green);
    ASSERT_EQ(world->text.calls.size(), 7u);
    EXPECT_EQ(world->text.calls[5].text, "X = 0");
    EXPECT_EQ(world->text.calls[6].text, "Y = 1");

    Key_Down(world->workspace, Virtual_Key::Numpad4);
    EXPECT_EQ(s.Pointer_X, -1);
    EXPECT_EQ(s.Sprite_Left, 259);
    EXPECT_EQ(world->text.calls.back().text, "Y = 1");
    EXPECT_EQ(world->text.calls[world->text.calls.size() - 2].text, "X =-1");
}

// Once the stepped-away frame is stopped at an edge, keys still move Sprite_Left while the
// frame stays drawn at its last inside column.
TEST(Keyboard_Nudge, Steps_Past_The_Edge_Keep_The_Frame_Drawn_Inside) {
    auto world = Nudge_World();
    Editor_State& s = world->state;
    s.Sprite_Left = 205;
    world->Pointer(207, 101, 0);
    for (int i = 0; i < 5; ++i)
        Key_Down(world->workspace, Virtual_Key::Left);
    EXPECT_EQ(s.Sprite_Left, 200);
    EXPECT_EQ(s.Drawn_Left, 203);
    Pixel_Image expected = Clean_Image(world->surface);
    Paint_Status_Row(expected, true, 202, 101);
    Paint_Frame(expected, 203, 100, 16, 10, Blue);
    EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));
}

} // namespace
} // namespace tracking_test
