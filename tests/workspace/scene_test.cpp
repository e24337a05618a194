/*
 * Checks which colour a scene gives for a window position: the picture's pixel where the picture
 * covers it, the background elsewhere. Each test fills in a Scene by hand and reads it through At
 * for single pixels or Fill_Row for part of a row.
 */
#include "workspace/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A picture whose every pixel is distinct, so a shifted copy cannot pass.
std::shared_ptr<Pixel_Image> Numbered_Picture(int w, int h) {
    // Colours stay distinct up to 26 columns and rows, where 25 * 10 + 1 = 251 still fits a
    // channel.
    auto picture = std::make_shared<Pixel_Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->At(x, y) = Make_Colour(x * 10 + 1, y * 10 + 1, 200);
    return picture;
}

TEST(Scene, Without_A_Picture_Is_Background_Everywhere) {
    Scene scene;
    scene.picture_area = {0, 0, 50, 50};
    EXPECT_EQ(scene.At(10, 10), Background_Colour);
    EXPECT_EQ(scene.At(-3, 7), Background_Colour);
}

TEST(Scene, Shows_The_Picture_At_The_Area_And_Background_Around_It) {
    Scene scene;
    scene.picture_area = {-2, 3, 4, 3};
    scene.picture = Numbered_Picture(4, 3);
    // The filler is neither picture nor background, so an entry Fill_Row left unwritten fails.
    std::vector<Colour> row(10, 0xDEADBEEF);
    scene.Fill_Row(-4, 4, 10, row.data());
    for (int i = 0; i < 10; ++i) {
        // Window x -2 to 1 are picture columns 0 to 3; window row 4 is picture row 4 - 3 = 1.
        const int x = -4 + i;
        const Colour expected = x >= -2 && x < 2 ? scene.picture->At(x + 2, 1) : Background_Colour;
        EXPECT_EQ(row[static_cast<std::size_t>(i)], expected) << "x = " << x;
    }
    EXPECT_EQ(scene.At(-2, 3), scene.picture->At(0, 0));
    EXPECT_EQ(scene.At(1, 5), scene.picture->At(3, 2));
    EXPECT_EQ(scene.At(1, 6), Background_Colour);
    EXPECT_EQ(scene.At(-3, 3), Background_Colour);
}

TEST(Scene, Uses_Its_Own_Background) {
    Scene scene;
    scene.background = Make_Colour(0x56, 0x34, 0x12);
    scene.picture_area = {0, 0, 2, 2};
    scene.picture = Numbered_Picture(2, 2);
    EXPECT_EQ(scene.At(5, 5), Make_Colour(0x56, 0x34, 0x12));
    EXPECT_EQ(scene.At(1, 1), scene.picture->At(1, 1));
}

TEST(Scene, Never_Reads_Past_A_Picture_Smaller_Than_Its_Area) {
    Scene scene;
    // The area claims 10 x 10 but the picture has 3 x 2 pixels, so column 3 and row 2 must already
    // be background.
    scene.picture_area = {0, 0, 10, 10};
    scene.picture = Numbered_Picture(3, 2);
    std::vector<Colour> row(10);
    scene.Fill_Row(0, 1, 10, row.data());
    EXPECT_EQ(row[2], scene.picture->At(2, 1));
    EXPECT_EQ(row[3], Background_Colour);
    EXPECT_EQ(scene.At(0, 2), Background_Colour);
}

} // namespace
