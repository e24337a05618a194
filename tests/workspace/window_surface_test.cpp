/*
 * Checks a pixel surface that paints over a clean scene: drawing calls change its buffer, and the
 * surface keeps track both of what was drawn, so it can be erased, and of what changed, so it can
 * be shown. The tests mostly share one small picture scene, draw with known coordinates, and
 * compare pixels with values worked out separately in the test. Setting a scene does not repaint
 * by itself, so helpers call Restore before comparing. Taking the damage empties it, so tests that
 * examine damage first take and drop what their setup caused.
 */
#include "workspace/window_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr Colour Red = Make_Colour(255, 0, 0);
constexpr Colour Green = Make_Colour(0, 255, 0);

// Gives neighbouring pixels different colours, so a picture shown one pixel off fails a
// comparison. At 12 x 8 the channels reach only 77, 35 and 54, so no picture pixel can be mistaken
// for Red or Green.
std::shared_ptr<Pixel_Image> Gradient_Picture(int w, int h) {
    auto picture = std::make_shared<Pixel_Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->At(x, y) = Make_Colour(x * 7, y * 5, (x + y) * 3);
    return picture;
}

// A 20 x 16 surface showing a 12 x 8 picture at (4, 5).
Window_Surface Surface_With_Picture() {
    // The picture covers x 4..15 and y 5..12, which leaves background on all four sides for tests
    // that need both.
    Window_Surface surface(20, 16);
    Scene scene;
    scene.picture_area = {4, 5, 12, 8};
    scene.picture = Gradient_Picture(12, 8);
    surface.Set_Scene(scene);
    // Set_Scene leaves the pixels as they were; without this the buffer would not show the picture
    // yet.
    surface.Restore(surface.Bounds());
    return surface;
}

// Counts exact matches through Read_Pixel, so colours that differ in a single channel are not
// counted together.
int Count_Pixels(const Window_Surface& surface, Colour colour) {
    int n = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            n += surface.Read_Pixel(x, y) == colour ? 1 : 0;
    return n;
}

TEST(Window_Surface, Starts_As_Background) {
    const Window_Surface surface(7, 5);
    EXPECT_EQ(Count_Pixels(surface, Background_Colour), 35);
}

TEST(Window_Surface, Restore_Shows_The_Scene) {
    const Window_Surface surface = Surface_With_Picture();
    const Scene& scene = surface.Clean_Scene();
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            ASSERT_EQ(surface.Read_Pixel(x, y), scene.At(x, y)) << x << "," << y;
    // These two fixed points do not rely on Scene::At for the expected position: (4, 5) is the
    // picture's first pixel and (3, 5) lies just left of it.
    EXPECT_EQ(surface.Read_Pixel(4, 5), scene.picture->At(0, 0));
    EXPECT_EQ(surface.Read_Pixel(3, 5), Background_Colour);
}

TEST(Window_Surface, Reads_Back_Exactly_What_Was_Written) {
    Window_Surface surface(8, 8);
    const std::vector<Colour> colours = {Make_Colour(0, 0, 0), Make_Colour(3, 2, 1),
                                         Grey(0xC0),           Make_Colour(255, 255, 255),
                                         Background_Colour,    Make_Colour(0, 0, 0x55)};
    // All colours are written before any is read, so a write that spoiled its neighbour would
    // show. The list has to stay within the surface's width of 8, since writes past the edge are
    // ignored.
    for (std::size_t i = 0; i < colours.size(); ++i)
        surface.Write_Pixel(static_cast<int>(i), 3, colours[i]);
    for (std::size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(surface.Read_Pixel(static_cast<int>(i), 3), colours[i]);
}

struct Outside_Point {
    int x;
    int y;
};

class Window_Surface_Outside : public testing::TestWithParam<Outside_Point> {};

TEST_P(Window_Surface_Outside, Reads_The_Background_And_Ignores_Writes) {
    Window_Surface surface = Surface_With_Picture();
    Scene scene = surface.Clean_Scene();
    // The scene gets a background of its own, so the value read outside must come from the scene
    // in use and not from a fixed default or the nearest edge pixel.
    scene.background = Make_Colour(0x30, 0x20, 0x10);
    surface.Set_Scene(scene);
    surface.Restore(surface.Bounds());
    const Pixel_Image before = surface.Buffer();
    const auto [x, y] = GetParam();
    EXPECT_EQ(surface.Read_Pixel(x, y), Make_Colour(0x30, 0x20, 0x10));
    surface.Write_Pixel(x, y, Red);
    EXPECT_EQ(surface.Read_Pixel(x, y), Make_Colour(0x30, 0x20, 0x10));
    // The whole buffer is compared because a missed bounds check could land elsewhere: in a
    // row-by-row buffer 20 wide, (20, 0) has the same index as (0, 1).
    EXPECT_EQ(surface.Buffer(), before);
}

// On the 20 x 16 surface, 20 and 16 are the first column and row past the end and -1 the last
// before the start; the far points check that distance makes no difference.
INSTANTIATE_TEST_SUITE_P(Edges, Window_Surface_Outside,
                         testing::Values(Outside_Point{-1, 0}, Outside_Point{0, -1},
                                         Outside_Point{20, 0}, Outside_Point{0, 16},
                                         Outside_Point{20, 16}, Outside_Point{-5000, 7},
                                         Outside_Point{7, 100000}));

TEST(Window_Surface, Fill_Box_Is_Clipped_To_The_Surface) {
    Window_Surface surface(10, 10);
    // Both corners belong to the box, so it spans x 7..12 and y 8..12; clipping leaves x 7..9 and
    // y 8..9, six pixels.
    surface.Fill_Box(12, 12, 7, 8, Red); // corners in either order, partly outside
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(surface.Read_Pixel(x, y), x >= 7 && y >= 8 ? Red : Background_Colour)
                << x << "," << y;
}

TEST(Window_Surface, Fill_Box_Wholly_Outside_Draws_Nothing) {
    Window_Surface surface(10, 10);
    // Both boxes stop right at the edge: the first ends at column and row -1, the second starts at
    // column 10, one past the last. An off-by-one in the clipping would colour pixels or leave an
    // entry in Drawn.
    surface.Fill_Box(-20, -20, -1, -1, Red);
    surface.Fill_Box(10, 0, 30, 9, Red);
    EXPECT_EQ(Count_Pixels(surface, Background_Colour), 100);
    EXPECT_TRUE(surface.Drawn().empty());
}

TEST(Window_Surface, Straight_Lines_Are_Clipped_And_Include_Both_Ends) {
    Window_Surface surface(10, 10);
    // Clipping leaves x 0..4 of the first line and y 8..9 of the second. The lines do not meet, so
    // each loop below can check its whole row or column.
    surface.Draw_Line(-5, 2, 4, 2, Red);
    surface.Draw_Line(6, 8, 6, 30, Green);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(surface.Read_Pixel(x, 2), x <= 4 ? Red : Background_Colour) << x;
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(surface.Read_Pixel(6, y), y >= 8 ? Green : Background_Colour) << y;
}

TEST(Window_Surface, Slanted_Line_Touches_Both_Ends_And_Stays_Clipped) {
    Window_Surface surface(10, 10);
    // The line runs 6 across and 3 down, so stepping along x gives 6 + 1 = 7 pixels, both ends
    // included.
    surface.Draw_Line(2, 1, 8, 4, Red);
    EXPECT_EQ(surface.Read_Pixel(2, 1), Red);
    EXPECT_EQ(surface.Read_Pixel(8, 4), Red);
    EXPECT_EQ(Count_Pixels(surface, Red), 7); // one pixel per column along the longer axis
    // The diagonal has 16 points from -3 to 12, of which 0..9 lie on the surface, hence 10 pixels.
    surface.Draw_Line(-3, -3, 12, 12, Green);
    EXPECT_EQ(Count_Pixels(surface, Green), 10);
    EXPECT_EQ(surface.Read_Pixel(0, 0), Green);
    EXPECT_EQ(surface.Read_Pixel(9, 9), Green);
}

TEST(Window_Surface, Text_Is_Drawn_Clipped_In_The_Text_Colour) {
    Window_Surface surface(10, 10);
    Block_Text_Renderer renderer;
    surface.Set_Text_Renderer(&renderer);
    const Rect touched = surface.Draw_Text(7, 4, "AB");
    // The returned box is the clipped one: from (7, 4) only 10 - 7 = 3 columns and 10 - 4 = 6 rows
    // remain. Block glyphs fill their cells, so every pixel in that box takes the text colour.
    EXPECT_EQ(touched, (Rect{7, 4, 3, 6}));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(surface.Read_Pixel(x, y), x >= 7 && y >= 4 ? Text_Colour : Background_Colour)
                << x << "," << y;
}

TEST(Window_Surface, Text_Without_A_Renderer_Draws_Nothing) {
    Window_Surface surface(10, 10);
    EXPECT_TRUE(surface.Draw_Text(1, 1, "Sprite Size:").Empty());
    EXPECT_EQ(Count_Pixels(surface, Background_Colour), 100);
}

TEST(Window_Surface, Blit_Is_Clipped_And_Keeps_Its_Source_Rows) {
    Window_Surface surface(6, 6);
    std::vector<Colour> block(4 * 3);
    // Each of the twelve pixels gets its own grey, so a wrong row or column in the source shows up
    // as a wrong value.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = Grey(static_cast<int>(i + 1));
    surface.Blit({-1, 4, 4, 3}, block.data()); // one column left and one row below are cut
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x < 3 && y >= 4;
            // The source row stays 4 pixels long although only 3 are visible. Window pixel (0, 4)
            // takes index 1, and (2, 5) takes index 1 * 4 + 3 = 7; stepping by the clipped width
            // would shear the second row.
            const Colour expected =
                inside ? block[static_cast<std::size_t>((y - 4) * 4 + (x + 1))] : Background_Colour;
            EXPECT_EQ(surface.Read_Pixel(x, y), expected) << x << "," << y;
        }
}

// Draws a little of everything: a three-ring frame, loose pixels, text and a block.
void Draw_A_Bit_Of_Everything(Window_Surface& surface) {
    // The rings lie 1 to 3 pixels outside the box x 6..12, y 7..10; the outermost runs from (3, 4)
    // to (15, 13). The sides come after the top and bottom, so the corners end up green.
    for (int ring = 1; ring <= 3; ++ring) {
        const int l = 6 - ring;
        const int t = 7 - ring;
        const int r = 12 + ring;
        const int b = 10 + ring;
        surface.Draw_Line(l, t, r, t, Red);
        surface.Draw_Line(l, b, r, b, Red);
        surface.Draw_Line(l, t, l, b, Green);
        surface.Draw_Line(r, t, r, b, Green);
    }
    surface.Write_Pixel(0, 0, Red);
    surface.Write_Pixel(19, 15, Red);
    surface.Draw_Line(1, 15, 5, 13, Green);
    // Needs a text renderer set on the surface beforehand; without one this draws nothing and the
    // text goes untested.
    surface.Draw_Text(13, 1, "XY");
    const std::vector<Colour> block(9, Make_Colour(0xEF, 0xCD, 0xAB));
    surface.Blit({8, 8, 3, 3}, block.data());
}

TEST(Window_Surface, Restore_Drawn_Repaints_Everything_That_Was_Drawn) {
    Window_Surface surface = Surface_With_Picture();
    Block_Text_Renderer renderer;
    surface.Set_Text_Renderer(&renderer);
    const Pixel_Image clean = surface.Buffer();
    Draw_A_Bit_Of_Everything(surface);
    // Guards against a hollow pass: had nothing been drawn, the comparison after Restore_Drawn
    // would succeed without any erasing.
    ASSERT_NE(surface.Buffer(), clean);
    surface.Restore_Drawn();
    EXPECT_EQ(surface.Buffer(), clean);
    EXPECT_TRUE(surface.Drawn().empty());
}

TEST(Window_Surface, Restore_Drawn_Repaints_Only_What_Was_Drawn) {
    // Swap the scene without a restore: only the drawn places may show the new one.
    Window_Surface surface = Surface_With_Picture();
    surface.Take_Damage();
    surface.Fill_Box(0, 0, 2, 1, Red);
    surface.Write_Pixel(18, 14, Green);
    Scene plain;
    plain.background = Grey(1);
    surface.Set_Scene(plain);
    // Taken after the scene swap but before the erase, so it holds the old picture plus the red
    // and green marks. Undrawn pixels must keep these values, while the drawn ones turn to
    // Grey(1).
    const Pixel_Image before = surface.Buffer();
    surface.Restore_Drawn();
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            const bool drawn = (x <= 2 && y <= 1) || (x == 18 && y == 14);
            const Colour expected = drawn ? Grey(1) : before.At(x, y);
            ASSERT_EQ(surface.Read_Pixel(x, y), expected) << x << "," << y;
        }
}

// A box as Fill_Box takes it: two corners and a colour.
struct Box {
    int x1, y1, x2, y2;
    Colour colour;
};

// One sequence: `before` is drawn and erased, then `after` is drawn on top. `before` must not be
// empty, since the test reads its first colour, and that colour must still be visible once all of
// `before` is drawn.
struct Boxes_Behind_A_Restore {
    const char* name;
    std::vector<Box> before;
    std::vector<Box> after;
    // The picture is taken away once the boxes are drawn, before anything reads the pixels.
    bool scene_changed_after;
};

class Window_Surface_Boxes : public testing::TestWithParam<Boxes_Behind_A_Restore> {};

// Erasing what was drawn and drawing boxes again shows each box over the clean scene in the
// order they were drawn, the later over the earlier, however they lie across each other's
// rows; a scene changed after them does not reach what was erased.
TEST_P(Window_Surface_Boxes, Show_Each_In_Turn_Over_The_Clean_Scene) {
    const Boxes_Behind_A_Restore& test = GetParam();
    // Wide enough for a sheet's many sides, each erased as a piece of its own.
    Window_Surface surface(220, 40);
    Scene shown;
    shown.picture_area = {10, 5, 180, 30};
    shown.picture = Gradient_Picture(180, 30);
    surface.Set_Scene(shown);
    surface.Restore(surface.Bounds());
    // A copy, not a reference: the surface's scene may be replaced below, while the expected
    // pixels must still come from the one in force when the boxes were erased.
    const Scene scene = surface.Clean_Scene();
    for (const Box& b : test.before)
        surface.Fill_Box(b.x1, b.y1, b.x2, b.y2, b.colour);
    ASSERT_NE(Count_Pixels(surface, test.before.front().colour), 0);
    surface.Restore_Drawn();
    for (const Box& b : test.after)
        surface.Fill_Box(b.x1, b.y1, b.x2, b.y2, b.colour);
    // No pixel is read between Restore_Drawn and this swap. If erasing were put off until a read,
    // it would still have to show the old scene, not the plain grey one.
    if (test.scene_changed_after) {
        Scene plain;
        plain.background = Grey(1);
        surface.Set_Scene(plain);
    }
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            // Starts from the clean scene and lets each later box that contains the pixel override
            // the earlier ones. In "colours crossing", pixel (6, 8) goes red, then green, then
            // ends blue.
            Colour expected = scene.At(x, y);
            for (const Box& b : test.after)
                if (Rect::From_Corners(b.x1, b.y1, b.x2, b.y2).Contains(x, y))
                    expected = b.colour;
            ASSERT_EQ(surface.Read_Pixel(x, y), expected) << test.name << ": " << x << "," << y;
        }
}

constexpr Colour Blue = Make_Colour(0, 0, 255);

// Forty columns of a sheet's sides, each its own height, a step to the right, crossed by rows
// of other colours: many more pieces than a single frame's.
Boxes_Behind_A_Restore Many_Sides() {
    Boxes_Behind_A_Restore sides{"many sides", {}, {}, false};
    // The last columns are at x 198 and 199, inside the 220-wide surface. Tops cycle every 7
    // columns and bottoms every 5, so neighbouring pieces start and end on different rows.
    for (int i = 0; i < 40; ++i) {
        sides.before.push_back({3 + 5 * i, 2 + i % 7, 3 + 5 * i, 30 + i % 5, Red});
        sides.after.push_back({4 + 5 * i, 2 + i % 7, 4 + 5 * i, 30 + i % 5, Red});
    }
    sides.after.push_back({0, 9, 219, 9, Green});
    sides.after.push_back({50, 8, 120, 12, Blue});
    // Column 14 is also the red side for i = 2, which spans y 4..32; this longer green line must
    // hide it completely.
    sides.after.push_back({14, 3, 14, 36, Green});
    return sides;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Window_Surface_Boxes,
    testing::Values(
        // A grid's lines a step to the right: columns and rows crossing, the new beside the old.
        Boxes_Behind_A_Restore{"grid moved",
                               {{3, 2, 3, 14, Red}, {9, 2, 9, 14, Red}, {2, 4, 17, 4, Red}},
                               {{4, 2, 4, 14, Red}, {10, 2, 10, 14, Red}, {3, 4, 18, 4, Red}},
                               false},
        // Colours over one another, in both orders, starting on different rows.
        Boxes_Behind_A_Restore{"colours crossing",
                               {{0, 0, 19, 15, Green}},
                               {{5, 3, 5, 12, Green},
                                {2, 6, 16, 7, Blue},
                                {5, 1, 6, 9, Red},
                                {4, 8, 12, 8, Green},
                                {6, 0, 6, 15, Blue}},
                               false},
        // Boxes reaching past the surface and lying on the background beside the picture.
        Boxes_Behind_A_Restore{"clipped",
                               {{-5, -5, 2, 30, Blue}},
                               {{-3, 10, 25, 11, Red}, {18, -4, 19, 20, Green}},
                               false},
        Many_Sides(),
        Boxes_Behind_A_Restore{"scene changed",
                               {{6, 6, 12, 9, Red}, {1, 1, 1, 14, Green}},
                               {{7, 5, 7, 14, Blue}},
                               true}),
    [](const testing::TestParamInfo<Boxes_Behind_A_Restore>& sequence) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "grid
        // moved" becomes "grid_moved". Names must also stay unique within the suite.
        std::string name = sequence.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(Window_Surface, Damage_Covers_Every_Changed_Pixel) {
    Window_Surface surface = Surface_With_Picture();
    Block_Text_Renderer renderer;
    surface.Set_Text_Renderer(&renderer);
    // Drops the damage left by the setup's full restore, which would otherwise cover every pixel
    // and let the check below pass whatever the drawing reported.
    surface.Take_Damage();
    const Pixel_Image before = surface.Buffer();
    Draw_A_Bit_Of_Everything(surface);
    const std::vector<Rect> damage = surface.Take_Damage();
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            // Only changed pixels need covering; damage may be larger than the change, so
            // unchanged pixels inside it are no failure.
            if (surface.Buffer().At(x, y) == before.At(x, y))
                continue;
            bool covered = false;
            for (const Rect& r : damage)
                covered = covered || r.Contains(x, y);
            EXPECT_TRUE(covered) << x << "," << y;
        }
    EXPECT_TRUE(surface.Take_Damage().empty());
}

TEST(Window_Surface, Resize_Repaints_From_The_Scene) {
    Window_Surface surface = Surface_With_Picture();
    // Paints the whole old surface red, so any pixel carried over by Resize would show. The new
    // size is wider but shorter, which tests growing and shrinking together, and no Restore call
    // follows.
    surface.Fill_Box(0, 0, 19, 15, Red);
    surface.Resize(30, 12);
    EXPECT_EQ(surface.Width(), 30);
    EXPECT_EQ(surface.Height(), 12);
    const Scene& scene = surface.Clean_Scene();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(surface.Read_Pixel(x, y), scene.At(x, y)) << x << "," << y;
    EXPECT_TRUE(surface.Drawn().empty());
}

TEST(Window_Surface, Of_No_Size_Reads_Background_And_Keeps_The_Scene) {
    Window_Surface surface;
    Scene scene;
    scene.picture_area = {0, 0, 12, 8};
    scene.picture = Gradient_Picture(12, 8);
    surface.Set_Scene(scene);
    // With no pixels to paint, the restore and the write have no visible effect, and every read
    // falls outside and gives the background. The scene must still be kept.
    surface.Restore({0, 0, 12, 8});
    surface.Write_Pixel(0, 0, Red);
    EXPECT_EQ(surface.Read_Pixel(0, 0), Background_Colour);
    EXPECT_EQ(surface.Clean_Scene().At(3, 2), scene.picture->At(3, 2));
}

} // namespace

// A pan moves what is shown; every pixel that stays on the surface comes from where the pan
// says, in any direction, and the whole surface is reported changed.
TEST(Window_Surface, Scroll_Moves_Every_Pixel_By_The_Pan) {
    // The last two pans exceed the 17 x 11 surface, so nothing shown before remains on it; {0, 0}
    // must leave every pixel in place.
    const struct {
        int dx;
        int dy;
    } pans[] = {{0, 0}, {5, 0}, {-5, 0}, {0, 3}, {0, -3}, {7, -2}, {-4, 6}, {40, 0}, {0, -30}};
    for (const auto& pan : pans) {
        SCOPED_TRACE(testing::Message() << pan.dx << "," << pan.dy);
        Window_Surface surface(17, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 17; ++x)
                surface.Write_Pixel(x, y, Make_Colour(x * 10, y * 20, 7));
        const Pixel_Image before = surface.Buffer();
        // Clears the damage from the writes above, so what is taken later comes from the scroll
        // alone.
        surface.Take_Damage();
        surface.Scroll(pan.dx, pan.dy);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 17; ++x) {
                // The pan is where content goes, so the source lies the other way: with dx 5,
                // column 5 shows what column 0 held. Pixels whose source is off the surface are
                // not compared.
                const int from_x = x - pan.dx;
                const int from_y = y - pan.dy;
                if (from_x >= 0 && from_x < 17 && from_y >= 0 && from_y < 11) {
                    ASSERT_EQ(surface.Read_Pixel(x, y), before.At(from_x, from_y)) << x << "," << y;
                }
            }
        const std::vector<Rect> damage = surface.Take_Damage();
        // Must stop the test on failure, because the next line reads the first element. One box
        // over the whole surface is expected even for a pan of nothing.
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_EQ(damage[0], surface.Bounds());
    }
}
