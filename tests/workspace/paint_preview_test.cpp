/*
 * Checks that the preview reduces a sprite area to blocks of four grey levels, paints them on the
 * window and returns them, and that the sprite file carries the same levels. A test places a
 * picture in a Scene, makes a Window_Surface showing it, describes the area in an Editor_State and
 * calls Paint_Preview or Create_Sprite_File. The outcome is compared with arithmetic done in the
 * test, with a second surface painted by Literal_Preview, or with the buffer as it was before.
 * Levels run from 0 to 3 and are painted as the grey 64 times the level. An area of W x H blocks
 * at scale S covers W * S by H * S picture pixels.
 */
#include "core/sprite_file.h"
#include "preview_support.h"
#include "workspace/paint_preview.h"

#include <gtest/gtest.h>

namespace {

/// Records every visibility change of Create_Sprite.
class Recording_Buttons final : public Action_Buttons {
public:
    // Order and repeats are kept, so a test can tell shown-then-hidden from shown only; an empty
    // list means that no call came.
    void Set_Create_Sprite_Visible(bool visible) override { calls.push_back(visible); }
    std::vector<bool> calls;
};

/// The area is held in picture pixels; these tests place it by where the window shows it at
/// 100 %, the picture's corner being the scene's.
Editor_State Placed(const Scene& scene, int window_left, int window_top, int width, int height,
                    int scale) {
    // With the picture's corner at (10, 10), window (13, 12) becomes picture pixel (3, 2). The
    // result is negative for an area that starts left of or above the picture.
    return Sprite_State(window_left - scene.picture_area.left, window_top - scene.picture_area.top,
                        width, height, scale);
}

TEST(Paint_Preview, At_Scale_One_Each_Pixel_Keeps_The_Top_Two_Bits_Of_Its_Grey) {
    const Scene scene = Scene_With(Busy_Picture(40, 30), 10, 10);
    Window_Surface surface = Surface_Showing(scene, 80, 60);
    Editor_State state = Placed(scene, 13, 12, 24, 9, 1);
    const Sprite_Levels levels = Paint_Preview(state, surface);
    ASSERT_EQ(levels.width, 24);
    ASSERT_EQ(levels.height, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 24; ++x) {
            const int grey = Grey_Level_Of(scene.At(13 + x, 12 + y));
            // The shift gives the level and the mask below gives the grey painted for it: grey 200
            // has 200 >> 6 = 3 and 200 & 192 = 192, which is 3 * 64.
            EXPECT_EQ(levels.At(x, y), grey >> 6) << x << "," << y;
            EXPECT_EQ(surface.Read_Pixel(13 + x, 12 + y), Grey(grey & 192)) << x << "," << y;
        }
}

// A colour filling the whole picture and the grey its area must show, which is 0, 64, 128 or 192.
struct Uniform_Case {
    Colour colour;
    int grey_shown;
};

class Paint_Preview_Uniform : public testing::TestWithParam<Uniform_Case> {};

TEST_P(Paint_Preview_Uniform, Area_Shows_One_Of_Four_Greys) {
    const auto [colour, shown] = GetParam();
    const Scene scene = Scene_With(std::make_shared<Pixel_Image>(30, 30, colour), 0, 0);
    Window_Surface surface = Surface_Showing(scene, 30, 30);
    // 8 x 4 blocks at scale 3 cover 24 x 12 pixels from (2, 3), the bounds of the loops below. The
    // picture's corner is the window's, so picture and window coordinates agree here.
    Editor_State state = Sprite_State(2, 3, 8, 4, 3);
    const Sprite_Levels levels = Paint_Preview(state, surface);
    for (const std::uint8_t level : levels.levels)
        EXPECT_EQ(level, shown / 64);
    for (int y = 3; y < 3 + 12; ++y)
        for (int x = 2; x < 2 + 24; ++x)
            ASSERT_EQ(surface.Read_Pixel(x, y), Grey(shown)) << x << "," << y;
}

// The greys 63 and 64, 127 and 128, 191 and 192 stand on either side of the level limits. Grey is
// a truncated mean of the channels: (127, 128, 128) gives 383 / 3 = 127 and shows 64, where
// rounding to 128 would show 128.
INSTANTIATE_TEST_SUITE_P(
    Colours, Paint_Preview_Uniform,
    testing::Values(Uniform_Case{Make_Colour(255, 255, 255), 192}, // white is level 3, not white
                    Uniform_Case{Make_Colour(255, 0, 0), 64},      // grey 85
                    Uniform_Case{Make_Colour(0, 0, 255), 64},      // blue sits in the third byte
                    Uniform_Case{Make_Colour(255, 255, 0), 128},   // grey 170
                    Uniform_Case{Make_Colour(0, 0, 0), 0}, Uniform_Case{Grey(63), 0},
                    Uniform_Case{Grey(64), 64}, Uniform_Case{Make_Colour(127, 128, 128), 64},
                    Uniform_Case{Grey(128), 128}, Uniform_Case{Grey(191), 128},
                    Uniform_Case{Grey(192), 192}, Uniform_Case{Make_Colour(255, 255, 254), 192}));

TEST(Paint_Preview, A_Block_Takes_The_Truncated_Mean_Of_Its_Pixels) {
    // Each 2 x 2 block holds one darker pixel; a rounded mean would reach the next level.
    struct Block {
        int dark;
        int light;
        int shown;
    };
    const std::vector<Block> blocks = {{63, 64, 0},   {127, 128, 64},  {191, 192, 128},
                                       {0, 255, 192}, {255, 255, 192}, {64, 64, 64}};
    // Six blocks of two columns make the picture 12 pixels wide, while the area below spans 8
    // blocks or 16 pixels; the last two blocks therefore lie past its right edge.
    auto picture = std::make_shared<Pixel_Image>(2 * static_cast<int>(blocks.size()), 2);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const int x = 2 * static_cast<int>(i);
        picture->At(x, 0) = Grey(blocks[i].dark);
        picture->At(x + 1, 0) = Grey(blocks[i].light);
        picture->At(x, 1) = Grey(blocks[i].light);
        picture->At(x + 1, 1) = Grey(blocks[i].light);
    }
    Window_Surface surface = Surface_Showing(Scene_With(picture, 0, 0), 20, 10);
    Editor_State state = Sprite_State(0, 0, 8, 1, 2);
    const Sprite_Levels levels = Paint_Preview(state, surface);
    // The first block sums to 63 + 3 * 64 = 255, and 255 / 4 truncates to 63, level 0; rounded to
    // 64 it would be level 1. The background's grey falls in level 1.
    const std::vector<int> expected = {0, 1, 2, 2, 3, 1, 1, 1}; // two blocks on background
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(levels.At(i, 0), expected[static_cast<std::size_t>(i)]) << "block " << i;
        // Reads the lower right pixel of the block, so painting only its corner would not pass.
        EXPECT_EQ(surface.Read_Pixel(2 * i + 1, 1),
                  Grey(64 * expected[static_cast<std::size_t>(i)]));
    }
}

TEST(Paint_Preview, Matches_The_Pixel_By_Pixel_Algorithm) {
    struct Setting {
        int left, top, width, height, scale;
    };
    const Scene scene = Scene_With(Busy_Picture(120, 90), 300, 200);
    // The picture covers x 300..419 and y 200..289. The area at (290, 190) starts outside its
    // upper left corner, the one at (400, 280) runs past its right and bottom edges, and the last,
    // 8 * 20 = 160 pixels wide, runs past the right edge only.
    for (const Setting& s :
         {Setting{310, 205, 16, 8, 1}, Setting{305, 210, 24, 7, 3}, Setting{290, 190, 8, 5, 7},
          Setting{400, 280, 32, 9, 2}, Setting{350, 230, 48, 48, 1}, Setting{300, 200, 8, 1, 20}}) {
        SCOPED_TRACE(testing::Message() << s.left << "," << s.top << " " << s.width << "x"
                                        << s.height << " at " << s.scale);
        Window_Surface expected = Surface_Showing(scene, 700, 500);
        // Literal_Preview is given the area in window pixels, so the setting goes in as it stands;
        // Paint_Preview needs the same place in picture pixels, hence Placed further down.
        Literal_Preview(Sprite_State(s.left, s.top, s.width, s.height, s.scale), expected);
        Window_Surface actual = Surface_Showing(scene, 700, 500);
        Editor_State state = Placed(scene, s.left, s.top, s.width, s.height, s.scale);
        const Sprite_Levels levels = Paint_Preview(state, actual);
        // The whole buffers are compared, so a pixel painted outside the area fails as well.
        EXPECT_EQ(actual.Buffer(), expected.Buffer());
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                ASSERT_EQ(Grey(64 * levels.At(x, y)),
                          expected.Read_Pixel(s.left + x * s.scale, s.top + y * s.scale))
                    << x << "," << y;
    }
}

TEST(Paint_Preview, A_Second_Preview_Changes_Nothing) {
    const Scene scene = Scene_With(Busy_Picture(60, 50), 5, 5);
    Window_Surface surface = Surface_Showing(scene, 90, 80);
    Editor_State state = Placed(scene, 9, 11, 16, 10, 3);
    const Sprite_Levels first = Paint_Preview(state, surface);
    // A copy, taken before the second call paints on the same surface.
    const Pixel_Image once = surface.Buffer();
    const Sprite_Levels second = Paint_Preview(state, surface);
    EXPECT_EQ(surface.Buffer(), once);
    EXPECT_EQ(second.levels, first.levels);

    // Taking the preview's own output as the picture keeps it too: grey stays grey and a
    // uniform block keeps its level.
    auto shown = std::make_shared<Pixel_Image>(once);
    // The picture is now the whole painted window with its corner at (0, 0), so the same window
    // position names the same pixels. A block of grey 128 has the mean 128, which is level 2 and
    // is painted as 128 again.
    const Scene shown_scene = Scene_With(shown, 0, 0);
    Window_Surface again = Surface_Showing(shown_scene, 90, 80);
    Editor_State same_place = Placed(shown_scene, 9, 11, 16, 10, 3);
    const Sprite_Levels third = Paint_Preview(same_place, again);
    EXPECT_EQ(again.Buffer(), once);
    EXPECT_EQ(third.levels, first.levels);
}

TEST(Paint_Preview, Paints_Exactly_The_Area) {
    // The area's W x H pixels take their levels; the column and row just past it, and
    // everything else, keep the picture, at every zoom (the area's window pixels then run
    // from Window_X(L) up to Window_X(L + W)).
    const auto picture = std::make_shared<Pixel_Image>(60, 40, Make_Colour(200, 100, 30));
    for (const int zoom : {-2, 0, 2}) {
        SCOPED_TRACE(testing::Message() << "zoom 2^" << zoom);
        View_Transform view = View_Transform::At(3, 5);
        view.Zoom_Log2 = zoom;
        const Scene scene = Scene::Showing(picture, view);
        Window_Surface surface = Surface_Showing(scene, 300, 200);
        const Pixel_Image before = surface.Buffer();
        Editor_State state = Sprite_State(4, 8, 8, 5, 2); // W = 16, H = 10
        Paint_Preview(state, surface);
        // The size is the difference of two converted edges, not a converted length: at zoom 2^-2
        // the 10 rows make 2.5 window pixels, and how many are painted depends on where the edges
        // fall. The ends are 4 + 16 = 20 and 8 + 10 = 18.
        const Rect area{view.Window_X(4), view.Window_Y(8), view.Window_X(20) - view.Window_X(4),
                        view.Window_Y(18) - view.Window_Y(8)};
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(surface.Read_Pixel(x, y),
                          area.Contains(x, y) ? Grey(64) : before.At(x, y) | Opaque)
                    << x << "," << y;
    }
}

TEST(Paint_Preview, Area_Beyond_The_Picture_Reads_As_The_Background) {
    // A black 10 x 10 picture at (20, 20); the sprite area covers it and the grey around it.
    const Scene scene =
        Scene_With(std::make_shared<Pixel_Image>(10, 10, Make_Colour(0, 0, 0)), 20, 20);
    Window_Surface surface = Surface_Showing(scene, 60, 60);
    Editor_State state = Placed(scene, 10, 14, 16, 12, 2); // x 10..41, y 14..37
    const Sprite_Levels levels = Paint_Preview(state, surface);
    for (int by = 0; by < 12; ++by)
        for (int bx = 0; bx < 16; ++bx) {
            const int x = 10 + 2 * bx;
            const int y = 14 + 2 * by;
            // Blocks start at even coordinates, as the picture does, so none mixes picture and
            // background: columns 5 to 9 (x 20..29) and rows 3 to 7 (y 20..29) are black.
            const bool on_picture = x >= 20 && x < 30 && y >= 20 && y < 30;
            EXPECT_EQ(levels.At(bx, by), on_picture ? 0 : 1) << bx << "," << by;
            EXPECT_EQ(surface.Read_Pixel(x + 1, y + 1), on_picture ? Grey(0) : Grey(64));
        }
}

TEST(Paint_Preview, Nothing_Drawn_Over_The_Area_Gets_Into_The_Sprite) {
    const Scene scene = Scene_With(Busy_Picture(80, 60), 0, 24);
    Editor_State state = Placed(scene, 20, 40, 16, 8, 2);
    // The reference is a surface on which nothing else was drawn. The area covers x 20..51 and y
    // 40..55.
    Window_Surface clean = Surface_Showing(scene, 120, 100);
    const Sprite_Levels expected = Paint_Preview(state, clean);

    Window_Surface dirty = Surface_Showing(scene, 120, 100);
    Block_Text_Renderer text;
    dirty.Set_Text_Renderer(&text);
    // An earlier preview at another scale and size, frame rings left from a bigger frame,
    // one of them on the gap column, and status text.
    Editor_State earlier = Placed(scene, 18, 38, 24, 12, 3);
    Paint_Preview(earlier, dirty);
    for (int ring = 0; ring < 3; ++ring) {
        dirty.Draw_Line(22 + ring, 42, 22 + ring, 60, Make_Colour(255, 0, 0));
        dirty.Draw_Line(20, 45 + ring, 60, 45 + ring, Make_Colour(0, 255, 0));
    }
    dirty.Draw_Line(52, 38, 52, 60, Make_Colour(0, 0, 255)); // x = L + W
    dirty.Fill_Box(30, 48, 40, 50, Make_Colour(255, 255, 255));
    dirty.Draw_Text(21, 41, "Image Position: 12, 34");

    const Sprite_Levels levels = Paint_Preview(state, dirty);
    // Equal levels are possible only if they are taken from the scene's picture and not from what
    // the surface holds at that moment.
    EXPECT_EQ(levels.levels, expected.levels);
    // Only the area is compared; around it the marks drawn above remain.
    for (int y = 40; y < 56; ++y)
        for (int x = 20; x < 52; ++x)
            ASSERT_EQ(dirty.Read_Pixel(x, y), clean.Read_Pixel(x, y)) << x << "," << y;
}

TEST(Paint_Preview, Result_Does_Not_Depend_On_The_Surface_Size) {
    // The area reaches past the right and bottom edges of the smaller surfaces, and starts
    // left of and above the window.
    const Scene scene = Scene_With(Busy_Picture(200, 150), -30, -20);
    const Editor_State start = Placed(scene, -10, -6, 40, 20, 3); // x -10..110, y -6..54
    // With the corner moved from (-30, -20) to (0, 0), the area starts at -10 + 30 = 20 and -6 +
    // 20 = 14 and ends before (140, 74), well within 250 x 200.
    Window_Surface whole = Surface_Showing(Scene_With(scene.picture, 0, 0), 250, 200);
    Literal_Preview(Sprite_State(20, 14, 40, 20, 3), whole); // the same area, all on screen

    struct Size {
        int width, height;
    };
    // The empty window must still yield all the levels. 50 x 30 cuts the area on the right and at
    // the bottom; 111 x 55 leaves just one column and one row beyond it, which must keep the
    // picture.
    for (const Size size : {Size{0, 0}, Size{50, 30}, Size{111, 55}, Size{300, 200}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        Window_Surface surface = Surface_Showing(scene, size.width, size.height);
        const Pixel_Image before = surface.Buffer();
        // Paint_Preview stores the preview in the state it is given, so each size starts from a
        // fresh copy.
        Editor_State state = start;
        const Sprite_Levels levels = Paint_Preview(state, surface);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(Grey(64 * levels.At(x, y)), whole.Read_Pixel(20 + 3 * x, 14 + 3 * y))
                    << x << "," << y;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // No lower bounds are needed, since the area starts at negative coordinates.
                // Window (x, y) here is pixel (x + 30, y + 20) of the surface that shows
                // everything.
                const bool in_area = x < 110 && y < 54;
                ASSERT_EQ(surface.Read_Pixel(x, y),
                          in_area ? whole.Read_Pixel(x + 30, y + 20) : before.At(x, y))
                    << x << "," << y;
            }
    }
}

TEST(Paint_Preview, Without_A_Scale_Paints_Nothing) {
    // Before start-up every size is zero; a zero scale must not divide by zero or loop.
    const Scene scene = Scene_With(Busy_Picture(20, 20), 0, 0);
    // A state as it is first made, a zero scale with a valid size, and a zero width with a valid
    // scale; any of them must end in empty levels and an untouched buffer.
    for (const Editor_State& unset :
         {Editor_State{}, Sprite_State(0, 0, 48, 48, 0), Sprite_State(0, 0, 0, 48, 1)}) {
        Window_Surface surface = Surface_Showing(scene, 20, 20);
        const Pixel_Image before = surface.Buffer();
        Editor_State state = unset;
        const Sprite_Levels levels = Paint_Preview(state, surface);
        EXPECT_TRUE(levels.levels.empty());
        EXPECT_EQ(surface.Buffer(), before);
    }
}

TEST(Paint_Preview, Shows_Create_Sprite) {
    Window_Surface surface = Surface_Showing(Scene_With(Busy_Picture(20, 20), 0, 0), 20, 20);
    Editor_State state = Sprite_State(0, 0, 8, 8, 1);
    Recording_Buttons buttons;
    Paint_Preview(state, surface, &buttons);
    // Exactly one call is expected; showing the button twice would fail too.
    EXPECT_EQ(buttons.calls, std::vector<bool>{true});
}

TEST(Paint_Preview, Keeps_The_Area_And_Remembers_What_It_Shows) {
    const Scene scene = Scene_With(Busy_Picture(40, 40), 0, 0);
    Window_Surface surface = Surface_Showing(scene, 40, 40);
    Editor_State state = Sprite_State(3, 4, 8, 6, 2);
    state.Image_Path = "/art/ship.bmp";
    state.Pointer_X = 12;
    // Kept for comparison, as the call may change the state and is expected to add only the
    // preview to the fields checked here.
    const Editor_State before = state;
    const Sprite_Levels levels = Paint_Preview(state, surface);
    ASSERT_TRUE(state.Preview.has_value());
    EXPECT_EQ(state.Preview->levels.levels, levels.levels);
    EXPECT_TRUE(Preview_Still_Shows_The_Area(state));
    EXPECT_EQ(state.Sprite.left, before.Sprite.left);
    EXPECT_EQ(state.Sprite.top, before.Sprite.top);
    EXPECT_EQ(state.Sprite.width, before.Sprite.width);
    EXPECT_EQ(state.Sprite.height, before.Sprite.height);
    EXPECT_EQ(state.Sprite.scale, before.Sprite.scale);
    EXPECT_EQ(state.Image_Path, before.Image_Path);
    EXPECT_EQ(state.Pointer_X, before.Pointer_X);
}

TEST(Paint_Preview, Takes_The_Options_Of_The_State) {
    // A ramp of greys, inverted: the painted blocks are the inverted levels.
    auto picture = std::make_shared<Pixel_Image>(8, 1);
    for (int x = 0; x < 8; ++x)
        picture->At(x, 0) = Grey(x * 32);
    const Scene scene = Scene_With(picture, 10, 20);
    Window_Surface surface = Surface_Showing(scene, 40, 40);
    Editor_State state = Placed(scene, 10, 20, 8, 1, 1);
    state.Sprite.options.Invert = true;
    const Sprite_Levels levels = Paint_Preview(state, surface);
    for (int x = 0; x < 8; ++x) {
        // Inversion comes before the reduction to levels: x = 2 has grey 64, inverted 191, level
        // 2; x = 7 has 224, inverted 31, level 0.
        const int level = (255 - x * 32) / 64;
        EXPECT_EQ(levels.At(x, 0), level) << x;
        EXPECT_EQ(surface.Read_Pixel(10 + x, 20), Grey(64 * level)) << x;
    }
}

TEST(Create_Sprite_File, Writes_The_Previewed_Levels_And_Hides_Create_Sprite) {
    const Scene scene = Scene_With(Busy_Picture(40, 30), 0, 24);
    Window_Surface surface = Surface_Showing(scene, 60, 60);
    Editor_State state = Placed(scene, 3, 27, 16, 5, 2);
    // The two paths must differ, because a sprite file that would replace the picture is refused.
    state.Image_Path = "/art/ship.bmp";
    state.Sprite_Path = "/art/ship.Sprite";
    Recording_Buttons buttons;
    const Fixed_Clock clock({2007, 1, 31, 14, 5, 9});
    Memory_Text_File_Output output;
    ASSERT_TRUE(Create_Sprite_File(state, surface, clock, output, &buttons));
    // The preview shows it, the finished file hides it.
    EXPECT_EQ(buttons.calls, (std::vector<bool>{true, false}));
    // The file is read back with the reader, so the check covers the levels that come out of the
    // text and not its exact wording.
    const Result<Sprite_File> read = Read_Sprite_File_Text(output.files.at("/art/ship.Sprite"));
    ASSERT_TRUE(read) << read.message();
    Window_Surface literal = Surface_Showing(scene, 60, 60);
    // Window coordinates again: the picture starts at y 24, so the area at window row 27 begins at
    // picture row 3.
    Literal_Preview(Sprite_State(3, 27, 16, 5, 2), literal);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(Grey(64 * read.value().levels.At(x, y)),
                      literal.Read_Pixel(3 + 2 * x, 27 + 2 * y))
                << x << "," << y;
    // Writing the file leaves the window just as a plain preview would.
    EXPECT_EQ(surface.Buffer(), literal.Buffer());
}

TEST(Create_Sprite_File, Failure_Keeps_Create_Sprite_Shown_And_Reports_The_Reason) {
    Window_Surface surface = Surface_Showing(Scene_With(Busy_Picture(20, 20), 0, 0), 20, 20);
    Editor_State state = Sprite_State(0, 0, 16, 2, 1);
    state.Sprite_Path = "/art/ship.Sprite";
    Recording_Buttons buttons;
    const Fixed_Clock clock({2007, 1, 31, 14, 5, 9});
    Memory_Text_File_Output output;
    output.files["/art/ship.Sprite"] = "earlier";
    // Makes the output fail; the status must hand on this very text.
    output.fail_with = "Cannot write the sprite file \"/art/ship.Sprite\": the disk is full.";
    const Status status = Create_Sprite_File(state, surface, clock, output, &buttons);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message(), output.fail_with);
    // The preview has been painted by the time the write fails, so the button was shown, and no
    // false follows because no file was finished.
    EXPECT_EQ(buttons.calls, std::vector<bool>{true});
    EXPECT_EQ(output.files.at("/art/ship.Sprite"), "earlier");
}

TEST(Create_Sprite_File, Over_The_Picture_Itself_Is_Refused_Before_Anything_Is_Painted) {
    Window_Surface surface = Surface_Showing(Scene_With(Busy_Picture(20, 20), 0, 0), 20, 20);
    const Pixel_Image before = surface.Buffer();
    Editor_State state = Sprite_State(0, 0, 16, 2, 1);
    state.Image_Path = "/art/x.Sprite";
    // The picture's name already ends in .Sprite, so the derived path is the picture's own path.
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    Recording_Buttons buttons;
    const Fixed_Clock clock({2007, 1, 31, 14, 5, 9});
    Memory_Text_File_Output output;
    output.files[state.Image_Path] = "the picture";
    const Status status = Create_Sprite_File(state, surface, clock, output, &buttons);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message(),
              "Cannot write the sprite file \"/art/x.Sprite\": it is the picture itself, which "
              "would be lost.");
    EXPECT_EQ(output.files.at(state.Image_Path), "the picture");
    // Unlike a failed write, which leaves one true in the list, this refusal comes before the
    // preview, so neither the button nor the window changes.
    EXPECT_TRUE(buttons.calls.empty());
    EXPECT_EQ(surface.Buffer(), before);
}

TEST(Create_Sprite_File, Settings_The_Steppers_Cannot_Reach_Write_Nothing) {
    const Scene scene = Scene_With(Busy_Picture(40, 40), 0, 0);
    // One setting is wrong in each state: a width of 12, where the other tests use multiples of 8,
    // a scale of 0, and a height of 0.
    for (const Editor_State& bad : {Sprite_State(0, 0, 12, 4, 1), Sprite_State(0, 0, 16, 4, 0),
                                    Sprite_State(0, 0, 16, 0, 1)}) {
        Window_Surface surface = Surface_Showing(scene, 40, 40);
        Editor_State state = bad;
        state.Sprite_Path = "/art/ship.Sprite";
        const Fixed_Clock clock({2007, 1, 31, 14, 5, 9});
        Memory_Text_File_Output output;
        const Status status = Create_Sprite_File(state, surface, clock, output);
        EXPECT_FALSE(status);
        // Not even an empty file may appear, so the refusal has to come before the output is given
        // anything.
        EXPECT_TRUE(output.files.empty());
    }
}

} // namespace
