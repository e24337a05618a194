/*
 * Checks that the start-up values, the three steppers and the validity check agree on the same
 * ranges: widths from 8 to 128 in eights, heights from 1 to 96 and scales from 1 to 20 in ones.
 * The stepping tests fill a fresh Editor_State with the start-up values and step from there. Step
 * and Value_Of turn a Field into the matching stepper and the matching sprite member, so one test
 * body serves all three fields. The settings table then tries values at those limits and past
 * them.
 */
#include "core/editor_state.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Editor_State, Start_Up_Sets_Only_The_Five_Sprite_Fields) {
    Editor_State state;
    // Both are set before the call, so start-up values that replaced the whole state would fail
    // the checks on them below.
    state.Pointer_X = 17;
    state.Image_Path = "/art/ship.bmp";
    Apply_Start_Up_Values(state);
    EXPECT_EQ(state.Sprite.left, 400);
    EXPECT_EQ(state.Sprite.top, 400);
    EXPECT_EQ(state.Sprite.width, 48);
    EXPECT_EQ(state.Sprite.height, 48);
    EXPECT_EQ(state.Sprite.scale, 1);
    EXPECT_EQ(state.Pointer_X, 17);
    EXPECT_EQ(state.Image_Path, "/art/ship.bmp");
    EXPECT_EQ(Sprite_Area(state), (Rect{400, 400, 48, 48}));
}

enum class Field { Width, Height, Scale };

// Where the step meets a limit, `to` equals `from`: a width of 128 stays 128 going up.
struct Step_Case {
    Field field;
    int from;
    Step_Direction direction;
    int to;
};

void Step(Editor_State& state, Field field, Step_Direction direction) {
    switch (field) {
    case Field::Width:
        Step_Sprite_Width(state, direction);
        break;
    case Field::Height:
        Step_Sprite_Height(state, direction);
        break;
    case Field::Scale:
        Step_Sprite_Scale(state, direction);
        break;
    }
}

// Gives a reference, so the test can put a starting value in place as well as read the result.
// Scale breaks out to the last return, so the function ends in a return whatever the field.
int& Value_Of(Editor_State& state, Field field) {
    switch (field) {
    case Field::Width:
        return state.Sprite.width;
    case Field::Height:
        return state.Sprite.height;
    case Field::Scale:
        break;
    }
    return state.Sprite.scale;
}

class Stepper : public testing::TestWithParam<Step_Case> {};

TEST_P(Stepper, Stays_In_Range_And_Changes_Only_Its_Own_Field) {
    const Step_Case& c = GetParam();
    Editor_State state;
    Apply_Start_Up_Values(state);
    // Differs from the start-up 400, 400, so a stepper that moved the sprite or put the start-up
    // position back would be seen.
    state.Sprite.left = -7;
    state.Sprite.top = 9;
    Value_Of(state, c.field) = c.from;
    // Copied once `from` is in place, so `expected` differs from the state in the stepped field
    // alone.
    Editor_State expected = state;
    Value_Of(expected, c.field) = c.to;

    Step(state, c.field, c.direction);

    EXPECT_EQ(Value_Of(state, c.field), c.to);
    EXPECT_EQ(state.Sprite.width, expected.Sprite.width);
    EXPECT_EQ(state.Sprite.height, expected.Sprite.height);
    EXPECT_EQ(state.Sprite.scale, expected.Sprite.scale);
    EXPECT_EQ(state.Sprite.left, -7);
    EXPECT_EQ(state.Sprite.top, 9);
}

constexpr auto Up = Step_Direction::Up;
constexpr auto Down = Step_Direction::Down;

INSTANTIATE_TEST_SUITE_P(
    Bounds, Stepper,
    testing::Values(Step_Case{Field::Width, 48, Up, 56}, Step_Case{Field::Width, 48, Down, 40},
                    Step_Case{Field::Width, 120, Up, 128}, Step_Case{Field::Width, 128, Up, 128},
                    Step_Case{Field::Width, 16, Down, 8}, Step_Case{Field::Width, 8, Down, 8},
                    Step_Case{Field::Width, 8, Up, 16}, Step_Case{Field::Height, 48, Up, 49},
                    Step_Case{Field::Height, 48, Down, 47}, Step_Case{Field::Height, 95, Up, 96},
                    Step_Case{Field::Height, 96, Up, 96}, Step_Case{Field::Height, 2, Down, 1},
                    Step_Case{Field::Height, 1, Down, 1}, Step_Case{Field::Height, 1, Up, 2},
                    Step_Case{Field::Scale, 1, Up, 2}, Step_Case{Field::Scale, 19, Up, 20},
                    Step_Case{Field::Scale, 20, Up, 20}, Step_Case{Field::Scale, 2, Down, 1},
                    Step_Case{Field::Scale, 1, Down, 1}, Step_Case{Field::Scale, 20, Down, 19}));

TEST(Step_Sprite_Width, From_Start_Up_Passes_Only_Through_Multiples_Of_Eight) {
    Editor_State state;
    Apply_Start_Up_Values(state);
    std::set<int> seen;
    for (int i = 0; i < 20; ++i) {
        Step_Sprite_Width(state, Step_Direction::Up);
        seen.insert(state.Sprite.width);
    }
    for (int i = 0; i < 20; ++i) {
        Step_Sprite_Width(state, Step_Direction::Down);
        seen.insert(state.Sprite.width);
    }
    // Up from 48, ten steps reach 128 and the other ten stay there; down again, fifteen reach 8
    // and five stay. That passes every multiple of 8 from 8 to 128, which makes 16 widths.
    EXPECT_EQ(seen.size(), 16u);
    for (const int w : seen) {
        EXPECT_EQ(w % 8, 0) << w;
        EXPECT_GE(w, 8);
        EXPECT_LE(w, 128);
    }
}

struct Settings_Case {
    int width;
    int height;
    int scale;
    bool valid;
};

class Settings : public testing::TestWithParam<Settings_Case> {};

TEST_P(Settings, Are_Valid_Only_Where_The_Steppers_Reach) {
    const Settings_Case& c = GetParam();
    EXPECT_EQ(Sprite_Settings_Valid(c.width, c.height, c.scale), c.valid);
}

// Each refused case breaks one rule and keeps the other two values good. 12 is in range but no
// multiple of 8, while 136, 0 and -8 are multiples outside the range.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Settings,
    testing::Values(Settings_Case{48, 48, 1, true}, Settings_Case{8, 1, 1, true},
                    Settings_Case{128, 96, 20, true}, Settings_Case{0, 48, 1, false},
                    Settings_Case{12, 48, 1, false}, Settings_Case{136, 48, 1, false},
                    Settings_Case{-8, 48, 1, false}, Settings_Case{48, 0, 1, false},
                    Settings_Case{48, 97, 1, false}, Settings_Case{48, 48, 0, false},
                    Settings_Case{48, 48, 21, false}));

} // namespace
