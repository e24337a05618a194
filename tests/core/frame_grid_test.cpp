// The sheet's grid of frames as the window and the converter share it.

#include "core/frame_grid.h"
#include "core/sprite_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Areas_Case {
    const char* name;
    Frame_Grid grid;
    Rect first;
    std::vector<Rect> expected;
};

TEST(Frame_Grid, Areas_In_Reading_Order) {
    // A zero step stands for the area's own side: {2, 2, 5, 0} on an 8 x 2 area gives lefts 1 and
    // 6 but tops 1 and 3. Columns run fastest: with steps 20 and 12 from (-4, 3), the second area
    // is at left 16 and the third is back at -4, 12 lower. A grid past the limits yields the first
    // area, not an empty list.
    const Areas_Case cases[] = {
        {"one frame", {1, 1, 0, 0}, {5, 7, 16, 8}, {{5, 7, 16, 8}}},
        {"one frame ignores its step", {1, 1, 30, 40}, {5, 7, 16, 8}, {{5, 7, 16, 8}}},
        {"touching by default",
         {3, 1, 0, 0},
         {0, 0, 16, 8},
         {{0, 0, 16, 8}, {16, 0, 16, 8}, {32, 0, 16, 8}}},
        {"2 x 2 with a step",
         {2, 2, 20, 12},
         {-4, 3, 16, 8},
         {{-4, 3, 16, 8}, {16, 3, 16, 8}, {-4, 15, 16, 8}, {16, 15, 16, 8}}},
        {"one step given, the other the area's",
         {2, 2, 5, 0},
         {1, 1, 8, 2},
         {{1, 1, 8, 2}, {6, 1, 8, 2}, {1, 3, 8, 2}, {6, 3, 8, 2}}},
        {"a column of overlapping frames",
         {1, 3, 0, 1},
         {0, 0, 8, 4},
         {{0, 0, 8, 4}, {0, 1, 8, 4}, {0, 2, 8, 4}}},
        {"sides past the limit give the area alone", {257, 1, 0, 0}, {2, 2, 8, 8}, {{2, 2, 8, 8}}},
        {"a negative step gives the area alone", {2, 1, -8, 0}, {2, 2, 8, 8}, {{2, 2, 8, 8}}},
    };
    for (const Areas_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Rect> areas = Frame_Areas(c.grid, c.first);
        // Stops the test on a wrong count, since the loop below indexes both lists by the size of
        // one.
        ASSERT_EQ(areas.size(), c.expected.size());
        for (std::size_t i = 0; i < areas.size(); ++i) {
            EXPECT_EQ(areas[i].left, c.expected[i].left) << i;
            EXPECT_EQ(areas[i].top, c.expected[i].top) << i;
            EXPECT_EQ(areas[i].width, c.expected[i].width) << i;
            EXPECT_EQ(areas[i].height, c.expected[i].height) << i;
        }
    }
}

TEST(Frame_Grid, Largest_Sheet_Reaches_Its_Last_Frame_Without_Overflow) {
    const std::vector<Rect> areas = Frame_Areas({Max_Frame_Side, 1, Largest_Frame_Step, 0},
                                                {-1'000'000'000, 0, 128 * 20, 96 * 20});
    ASSERT_EQ(areas.size(), std::size_t{Max_Frame_Side});
    // The last frame lies one step fewer from the first than there are frames.
    EXPECT_EQ(areas.back().left, -1'000'000'000 + (Max_Frame_Side - 1) * Largest_Frame_Step);
}

TEST(Frame_Grid, Limits_Are_The_Converters) {
    EXPECT_TRUE(Frame_Grid_Valid({1, 1, 0, 0}, Max_Frames));
    EXPECT_TRUE(Frame_Grid_Valid({256, 1, Largest_Frame_Step, 0}, Max_Frames));
    EXPECT_TRUE(Frame_Grid_Valid({16, 16, 0, 0}, Max_Frames));
    EXPECT_FALSE(Frame_Grid_Valid({17, 16, 0, 0}, Max_Frames));
    EXPECT_FALSE(Frame_Grid_Valid({0, 1, 0, 0}, Max_Frames));
    // The frame limit is doubled so that 257 frames pass it and the refusal comes from the side
    // limit.
    EXPECT_FALSE(Frame_Grid_Valid({1, 257, 0, 0}, Max_Frames * 2));
    EXPECT_FALSE(Frame_Grid_Valid({2, 1, Largest_Frame_Step + 1, 0}, Max_Frames));
    EXPECT_FALSE(Frame_Grid_Valid({2, 1, 0, -1}, Max_Frames));
}

TEST(Frame_Grid, Held_To_The_Limits) {
    // Sides are held to 1 up to 256 and steps to 0 up to Largest_Frame_Step. The rows then shrink
    // to what the columns leave: 3 columns allow 256 / 3 = 85 rows.
    const struct {
        Frame_Grid stored;
        Frame_Grid held;
    } cases[] = {
        {{4, 2, 20, 12}, {4, 2, 20, 12}},
        {{0, -3, -1, -5}, {1, 1, 0, 0}},
        {{300, 1, 2'000'000, 7}, {256, 1, Largest_Frame_Step, 7}},
        // Too many frames in all: the rows give way, the columns stay.
        {{16, 17, 0, 0}, {16, 16, 0, 0}},
        {{256, 256, 0, 0}, {256, 1, 0, 0}},
        {{3, 200, 0, 0}, {3, 85, 0, 0}},
    };
    for (const auto& c : cases) {
        const Frame_Grid held = Held_Frame_Grid(c.stored, Max_Frames);
        EXPECT_EQ(held, c.held) << c.stored.columns << "x" << c.stored.rows;
        // Ties the holding to the check, so the two cannot drift apart unnoticed.
        EXPECT_TRUE(Frame_Grid_Valid(held, Max_Frames));
    }
}

} // namespace
