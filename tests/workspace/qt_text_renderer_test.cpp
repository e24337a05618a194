#include "workspace/qt/qt_text_renderer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <memory>

namespace {

class Qt_Text_Renderer_Test : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QGuiApplication::instance()) {
            static int argc = 1;
            static char name[] = "tavimo_workspace_qt_tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    // Gone before the program's static objects, which the application still refers to.
    static void TearDownTestSuite() { app_.reset(); }
    static inline std::unique_ptr<QGuiApplication> app_;
};

TEST_F(Qt_Text_Renderer_Test, Draws_Only_Inside_The_Rectangle_It_Reports) {
    // Italic-looking and descending glyphs, where ink most easily leaks past the advance.
    for (const char* text : {"Image Position: 1234, 567", "Wjgpqy_|/", "f", "Scale="}) {
        Pixel_Image target(300, 60, Background_Colour);
        Qt_Text_Renderer renderer;
        const Rect touched = renderer.Draw_Text(target, 20, 10, text, Text_Colour);
        int changed = 0;
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x) {
                if (target.At(x, y) == Background_Colour)
                    continue;
                ++changed;
                EXPECT_TRUE(touched.Contains(x, y)) << text << " at " << x << "," << y;
                EXPECT_EQ(target.At(x, y) & 0xFF000000u, 0xFF000000u) << "top byte at " << x;
            }
        EXPECT_GT(changed, 0) << text;
    }
}

TEST_F(Qt_Text_Renderer_Test, Is_Clipped_To_The_Target) {
    Pixel_Image target(30, 8, Background_Colour);
    Qt_Text_Renderer renderer;
    const Rect touched = renderer.Draw_Text(target, 25, 2, "Sprite Size:", Text_Colour);
    EXPECT_EQ(touched, touched.Intersected({0, 0, 30, 8}));
    EXPECT_FALSE(touched.Empty());
}

TEST_F(Qt_Text_Renderer_Test, Draws_Nothing_On_An_Empty_Target) {
    Pixel_Image target;
    Qt_Text_Renderer renderer;
    EXPECT_TRUE(renderer.Draw_Text(target, 0, 0, "X=", Text_Colour).Empty());
}

TEST_F(Qt_Text_Renderer_Test, Text_Uses_The_Given_Colour_In_Its_Own_Channel) {
    // Red text on black: however the edges are smoothed, green and blue stay zero, and the
    // stems come near full red. A swap of red and blue at the Qt boundary would show here.
    Pixel_Image target(100, 40, Make_Colour(0, 0, 0));
    Qt_Text_Renderer renderer;
    renderer.Draw_Text(target, 5, 5, "HHHH", Make_Colour(255, 0, 0));
    int brightest = 0;
    for (const Colour c : target.pixels) {
        EXPECT_EQ(Green_Of(c), 0);
        EXPECT_EQ(Blue_Of(c), 0);
        brightest = std::max(brightest, Red_Of(c));
    }
    EXPECT_GE(brightest, 200);
}

} // namespace

namespace {

// A text drawn again is the same pixels as a fresh renderer draws, over a plain background and
// over a pattern, also where the pixels under it changed between the two drawings.
TEST_F(Qt_Text_Renderer_Test, Drawing_Again_Gives_Exactly_What_A_First_Drawing_Gives) {
    const auto pattern = [](int seed) {
        Pixel_Image image(200, 30, Background_Colour);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                image.At(x, y) = Make_Colour((x * seed) & 255, (y * 9) & 255, 40);
        return image;
    };
    Qt_Text_Renderer repeating;
    for (const Pixel_Image& under : {Pixel_Image(200, 30, Background_Colour), pattern(3),
                                     pattern(5), Pixel_Image(200, 30, Background_Colour)}) {
        for (const char* text : {"X = 412", "Sprite Size:", "X = 412"}) {
            SCOPED_TRACE(text);
            Pixel_Image fresh_target = under;
            Qt_Text_Renderer fresh;
            const Rect fresh_touched = fresh.Draw_Text(fresh_target, 10, 5, text, Text_Colour);
            Pixel_Image again = under;
            const Rect touched = repeating.Draw_Text(again, 10, 5, text, Text_Colour);
            EXPECT_EQ(touched, fresh_touched);
            EXPECT_TRUE(again == fresh_target);
        }
    }
}

} // namespace

namespace {

// What a renderer remembers of a text (its pixels, its width) belongs to the font it was drawn
// in: after the application's font changes, a text drawn again is as wide, and the same
// pixels, as a fresh renderer draws it in the new font.
TEST_F(Qt_Text_Renderer_Test, A_New_Font_Draws_As_A_Fresh_Renderer_Does) {
    const QFont first = QGuiApplication::font();
    Qt_Text_Renderer repeating;
    Pixel_Image before(300, 60, Background_Colour);
    const Rect small = repeating.Draw_Text(before, 10, 5, "Sprite Size:", Text_Colour);
    QFont larger = first;
    larger.setPointSizeF(first.pointSizeF() * 2.5);
    QGuiApplication::setFont(larger);
    Pixel_Image fresh_target(300, 60, Background_Colour);
    const Rect fresh_touched =
        Qt_Text_Renderer().Draw_Text(fresh_target, 10, 5, "Sprite Size:", Text_Colour);
    Pixel_Image again(300, 60, Background_Colour);
    const Rect touched = repeating.Draw_Text(again, 10, 5, "Sprite Size:", Text_Colour);
    QGuiApplication::setFont(first);
    EXPECT_GT(fresh_touched.width, small.width);
    EXPECT_EQ(touched, fresh_touched);
    EXPECT_TRUE(again == fresh_target);
}

} // namespace
