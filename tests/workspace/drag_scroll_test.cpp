// How far one step of a drag held near the picture room's edge scrolls the view.

#include "workspace/picture_view.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// A room of 400 x 300 window pixels at (100, 24).
constexpr Rect Room{100, 24, 400, 300};

struct Held_Case {
    const char* name;
    int x, y;
    Scroll_Step step;
};

class Drag_Scroll_Step_Test : public testing::TestWithParam<Held_Case> {};

TEST_P(Drag_Scroll_Step_Test, Scrolls_Toward_The_Edges_Held_Near) {
    const Held_Case& c = GetParam();
    EXPECT_EQ(Drag_Scroll_Step(Room, c.x, c.y), c.step)
        << c.name << ": " << Drag_Scroll_Step(Room, c.x, c.y).dx << ", "
        << Drag_Scroll_Step(Room, c.x, c.y).dy;
}

// The band is 24 pixels deep: its inner side scrolls by 1, the edge pixel by 12, and past the
// edge the step grows to at most 32. Near the left the picture moves right (dx > 0).
INSTANTIATE_TEST_SUITE_P(Places, Drag_Scroll_Step_Test,
                         testing::Values(Held_Case{"middle", 300, 174, {0, 0}},
                                         Held_Case{"just outside the band", 124, 174, {0, 0}},
                                         Held_Case{"band's inner side, left", 123, 174, {1, 0}},
                                         Held_Case{"left edge pixel", 100, 174, {12, 0}},
                                         Held_Case{"right edge pixel", 499, 174, {-12, 0}},
                                         Held_Case{"band's inner side, right", 476, 174, {-1, 0}},
                                         Held_Case{"top edge pixel", 300, 24, {0, 12}},
                                         Held_Case{"bottom edge pixel", 300, 323, {0, -12}},
                                         Held_Case{"20 past the right", 519, 174, {-22, 0}},
                                         Held_Case{"far past the left", -5000, 174, {32, 0}},
                                         Held_Case{"far below", 300, 9000, {0, -32}},
                                         Held_Case{"top left corner", 101, 25, {12, 12}}),
                         [](const testing::TestParamInfo<Held_Case>& held) {
                             std::string name = held.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(Drag_Scroll_Step, An_Empty_Room_Scrolls_Nowhere) {
    EXPECT_EQ(Drag_Scroll_Step({0, 24, 0, 0}, 0, 24), Scroll_Step{});
}

} // namespace
