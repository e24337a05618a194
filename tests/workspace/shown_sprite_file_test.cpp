// A sprite file shown in the panel: which frame, label and levels it shows as the sheet's
// controls step through it, and when a change of the area closes it.

#include "workspace/shown_sprite_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr Date_Time Moment{2007, 1, 31, 14, 5, 9};

// Frame k of an 8 x 1 sprite holds level k & 3 in every pixel, so a frame is told by its levels.
Sprite_Levels Frame_Of(int k) {
    Sprite_Levels levels;
    levels.width = 8;
    levels.height = 1;
    levels.levels.assign(8, static_cast<std::uint8_t>(k & 3));
    return levels;
}

Sprite_File File_Of(int frames) {
    std::vector<Sprite_Levels> levels;
    for (int k = 0; k < frames; ++k)
        levels.push_back(Frame_Of(k));
    const Result<Sprite_File> read = Read_Sprite_File_Text(
        Sprite_Frames_Text(levels, "/art/ship.png", "/art/ship.Sprite", Moment, "Ship"));
    EXPECT_TRUE(read) << read.message();
    return read.value();
}

Panel_Input Input_At(int left, int frame = 0) {
    Panel_Input input;
    input.settings.left = left;
    input.settings.width = 8;
    input.settings.height = 1;
    input.settings.scale = 1;
    input.frame = frame;
    return input;
}

TEST(Shown_Sprite_File, Shows_The_Frame_The_Controls_Ask_For_Held_To_The_File) {
    Shown_Sprite_File shown;
    shown.Open(File_Of(3), "/art/ship.Sprite", Input_At(5, 2), 0);
    EXPECT_EQ(shown.Frame_Count(), 3);
    EXPECT_EQ(shown.Label(), "Ship_0");
    EXPECT_EQ(shown.Levels().levels, Frame_Of(0).levels);
    struct Step {
        int asked;
        bool changed;
        const char* label;
    };
    // The sheet's own frame is not what the file plays, so the input's frame does not close it.
    for (const Step& step :
         {Step{0, false, "Ship_0"}, Step{2, true, "Ship_2"}, Step{2, false, "Ship_2"},
          Step{7, true, "Ship_2"}, Step{1, true, "Ship_1"}}) {
        bool changed = !step.changed;
        EXPECT_TRUE(shown.Follow(Input_At(5, step.asked), step.asked, changed));
        EXPECT_EQ(changed, step.changed) << step.asked;
        EXPECT_EQ(shown.Label(), step.label) << step.asked;
        EXPECT_EQ(shown.Levels().levels, Frame_Of(std::min(step.asked, 2)).levels);
    }
    EXPECT_EQ(shown.Path(), "/art/ship.Sprite");
}

TEST(Shown_Sprite_File, Closes_When_What_The_Panel_Showed_Of_The_Area_Changes) {
    struct Case {
        const char* what;
        int frames;
        Panel_Input now;
        bool kept;
    };
    Panel_Input other_options = Input_At(5);
    other_options.settings.options.Invert = true;
    Panel_Input other_picture = Input_At(5);
    const Pixel_Image picture(8, 1);
    other_picture.picture = &picture;
    for (const Case& c :
         {Case{"the same area", 1, Input_At(5), true},
          Case{"the area moved", 1, Input_At(6), false}, Case{"an option", 1, other_options, false},
          Case{"another picture", 1, other_picture, false},
          // A file of one frame gives way to the sheet's next frame.
          Case{"the sheet's next frame", 1, Input_At(5, 1), false},
          Case{"the sheet's next frame, a sheet file", 4, Input_At(5, 1), true},
          Case{"the area moved, a sheet file", 4, Input_At(6), false}}) {
        Shown_Sprite_File shown;
        shown.Open(File_Of(c.frames), "ship.Sprite", Input_At(5), 0);
        bool changed = false;
        EXPECT_EQ(shown.Follow(c.now, 0, changed), c.kept) << c.what;
        EXPECT_EQ(shown.Is_Open(), c.kept) << c.what;
        // Once closed it stays closed, even back at the area it was opened over.
        EXPECT_EQ(shown.Follow(Input_At(5), 0, changed), c.kept) << c.what;
    }
}

TEST(Shown_Sprite_File, Opened_Over_Nothing_Gives_Way_At_Once) {
    Shown_Sprite_File shown;
    EXPECT_FALSE(shown.Is_Open());
    bool changed = true;
    EXPECT_FALSE(shown.Follow(Input_At(5), 0, changed));
    EXPECT_FALSE(changed);
    shown.Open(File_Of(1), "ship.Sprite", std::nullopt, 0);
    EXPECT_TRUE(shown.Is_Open());
    EXPECT_FALSE(shown.Follow(Input_At(5), 0, changed));
    EXPECT_FALSE(shown.Is_Open());
}

} // namespace
