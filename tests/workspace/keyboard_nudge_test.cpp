/*
 * Sends nudge keys to a small editor world and checks both the state and the pixels they leave. A
 * test builds its own Tracking_World, may feed it pointer positions in window coordinates, then
 * sends a direction through Key_Down and reads the outcome from the world's state, view, text
 * calls and surface. Where pixels are compared, the expected image starts from Clean_Image and
 * then receives the frame and the status row. Sprite.left and Sprite.top count picture pixels,
 * while Paint_Frame takes window pixels.
 */
#include "tracking_support.h"

#include "workspace/keyboard_nudge.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tracking_test {
namespace {

// The usual picture with a 16 x 10 frame at window (260, 100), i.e. spanning x 260..276,
// y 100..110; picture pixel (60, 40).
std::unique_ptr<Tracking_World> Nudge_World() {
    // Small_Area has to start at window (200, 60) for window (260, 100) to be picture pixel (60,
    // 40); the numbers in the tests below rest on that offset.
    auto world = std::make_unique<Tracking_World>(640, 280, Small_Area, Pattern_Picture(200, 150));
    world->Set_Sprite(260, 100, 16, 10, 1);
    return world;
}

const char* Name_Of(Nudge_Direction direction) {
    switch (direction) {
    case Nudge_Direction::Up:
        return "Up";
    case Nudge_Direction::Down:
        return "Down";
    case Nudge_Direction::Left:
        return "Left";
    case Nudge_Direction::Right:
        return "Right";
    }
    return "?";
}

// A direction and the change it must make to the area's corner, in picture pixels. Rows grow
// downwards, so Up is -1 in step_y.
struct Key_Case {
    Nudge_Direction direction;
    int step_x;
    int step_y;
};

// Lets SCOPED_TRACE name the direction when a check fails; argument-dependent lookup finds it
// because it shares the namespace of Key_Case.
std::ostream& operator<<(std::ostream& out, const Key_Case& c) {
    return out << Name_Of(c.direction);
}

const Key_Case Every_Direction[] = {{Nudge_Direction::Up, 0, -1},
                                    {Nudge_Direction::Down, 0, 1},
                                    {Nudge_Direction::Left, -1, 0},
                                    {Nudge_Direction::Right, 1, 0}};

class Nudge_Key : public testing::TestWithParam<Key_Case> {};

// Each key releases the buttons, then moves the frame by exactly one picture pixel; the
// pointer stays where it is.
TEST_P(Nudge_Key, Makes_Exactly_One_Step) {
    const Key_Case c = GetParam();
    auto world = Nudge_World();
    // 268 - 200 = 68 and 105 - 60 = 45: a point far enough inside the frame to stay inside after
    // one step in any direction, hence the green ring.
    world->Pointer(268, 105, 0);
    world->text.calls.clear();

    Key_Down(world->workspace, c.direction);

    const Editor_State& s = world->state;
    // A single entry still at (60, 40) shows that the release came once and before the move; had
    // the step come first, Left would have recorded (59, 40).
    EXPECT_EQ(world->view.area_at_release, (std::vector<std::pair<int, int>>{{60, 40}}));
    EXPECT_EQ(s.Pointer_X, 68);
    EXPECT_EQ(s.Pointer_Y, 45);
    EXPECT_EQ(s.Sprite.left, 60 + c.step_x);
    EXPECT_EQ(s.Sprite.top, 40 + c.step_y);
    EXPECT_EQ(Frame_Ring_Colour(s, 2), Green);

    Pixel_Image expected = Clean_Image(world->surface);
    Paint_Frame(expected, 260 + c.step_x, 100 + c.step_y, 16, 10, Green);
    Paint_Status_Row(expected, s);
    EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));
}

INSTANTIATE_TEST_SUITE_P(Directions, Nudge_Key, testing::ValuesIn(Every_Direction),
                         [](const testing::TestParamInfo<Key_Case>& param) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // name and needs the names to differ.
                             return std::string(Name_Of(param.param.direction));
                         });

// Wherever the pointer is (inside, just outside, far away, dragged out and back, never seen)
// one press moves the frame by one pixel, never to the pointer.
TEST(Keyboard_Nudge, One_Pixel_From_Any_Pointer_Position) {
    struct Start {
        const char* name;
        std::vector<std::pair<int, int>> moves;
        unsigned button;
    };
    const std::vector<Start> starts = {
        {"never_moved", {}, 0},
        {"inside", {{265, 105}}, 0},
        {"just_outside", {{277, 105}}, 0},
        {"moved_away", {{265, 105}, {560, 250}}, 0},
        {"left_the_picture", {{265, 105}, {5, 270}}, 0},
        {"held_outside", {{265, 105}, {600, 20}}, 1},
    };
    for (const Start& start : starts) {
        for (const Key_Case& key : Every_Direction) {
            SCOPED_TRACE(testing::Message() << start.name << ", " << key);
            auto world = Nudge_World();
            for (const auto& [x, y] : start.moves)
                world->Pointer(x, y, start.button);
            // Read after the moves, so the check holds wherever they left the frame, also with the
            // button held.
            const int left = world->state.Sprite.left;
            const int top = world->state.Sprite.top;
            for (int press = 1; press <= 3; ++press) {
                Key_Down(world->workspace, key.direction);
                // Compared with the start after each press: from 60, three Lefts must give 59, 58
                // and 57, so a jump to the pointer fails at once.
                ASSERT_EQ(world->state.Sprite.left, left + press * key.step_x);
                ASSERT_EQ(world->state.Sprite.top, top + press * key.step_y);
            }
            Pixel_Image expected = Clean_Image(world->surface);
            // The ring's colour is taken from the state, because some starts leave the pointer
            // inside the frame and others outside.
            Paint_Frame(expected, world->state.Sprite.left + Small_Area.left,
                        world->state.Sprite.top + Small_Area.top, 16, 10,
                        Frame_Ring_Colour(world->state, 2));
            Paint_Status_Row(expected, world->state);
            EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));
        }
    }
}

TEST(Keyboard_Nudge, Keys_Are_Ignored_While_The_Browser_Is_Shown) {
    for (const Key_Case& key : Every_Direction) {
        SCOPED_TRACE(testing::Message() << key);
        auto world = Nudge_World();
        world->Pointer(268, 105, 0);
        // Takes away the damage gathered by the set-up, so that damage found after the key can
        // only come from the key.
        world->surface.Take_Damage();
        world->state.Browser_Shown = true;

        Key_Down(world->workspace, key.direction);

        EXPECT_TRUE(world->view.area_at_release.empty());
        EXPECT_EQ(world->state.Pointer_X, 68);
        EXPECT_EQ(world->state.Pointer_Y, 45);
        EXPECT_EQ(world->state.Sprite.left, 60);
        EXPECT_EQ(world->state.Sprite.top, 40);
        EXPECT_TRUE(world->surface.Take_Damage().empty());
    }
}

TEST(Keyboard_Nudge, Nudge_Before_Any_Pointer_Move_Shows_No_Position) {
    auto world = Nudge_World();
    Editor_State& s = world->state;
    Key_Down(world->workspace, Nudge_Direction::Down);
    EXPECT_EQ(s.Sprite.left, 60);
    EXPECT_EQ(s.Sprite.top, 41);
    EXPECT_EQ(Frame_Ring_Colour(s, 2), Red);
    ASSERT_GE(world->text.calls.size(), 1u);
    EXPECT_EQ(world->text.calls[0].text, "Image Position:");
    // rfind from position 0 can match only at the very start, so this rejects the texts that begin
    // with "X =".
    for (const Text_Call& call : world->text.calls)
        EXPECT_NE(call.text.rfind("X =", 0), 0u) << call.text;
}

// Steps past the picture's edge keep the frame where the area is, on the background.
TEST(Keyboard_Nudge, Steps_Past_The_Edge_Draw_The_Frame_Where_The_Area_Is) {
    auto world = Nudge_World();
    Editor_State& s = world->state;
    s.Sprite.left = 5;
    // Picture pixel (7, 41), at first inside the frame; the steps carry the frame away from it, so
    // the ring is expected red.
    world->Pointer(207, 101, 0);
    for (int i = 0; i < 300; ++i)
        Key_Down(world->workspace, Nudge_Direction::Left);
    EXPECT_EQ(s.Sprite.left, -295);
    Pixel_Image expected = Clean_Image(world->surface);
    // -295 + 200 = -95, so the 16 pixel wide frame lies wholly left of the window.
    Paint_Frame(expected, -95, 100, 16, 10, Red);
    Paint_Status_Row(expected, s);
    EXPECT_TRUE(Same_Pixels(world->surface.Buffer(), expected));
    // The way back starts from the true position: -295 + 10 = -285, with no steps swallowed by a
    // limit at the edge.
    for (int i = 0; i < 10; ++i)
        Key_Down(world->workspace, Nudge_Direction::Right);
    EXPECT_EQ(s.Sprite.left, -285);
}

} // namespace
} // namespace tracking_test
