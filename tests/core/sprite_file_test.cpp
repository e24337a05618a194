#include "core/sprite_file.h"
#include "preview_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const Date_Time Example_Time{2007, 1, 31, 14, 5, 9};

// The file's lines without their CR LF; fails the test on any other line ending.
std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line does not end in CR LF";
            break;
        }
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break in " << line;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

// A 16 x 2 picture whose greys fall in the levels of the example rows. The colours are not
// grey themselves and sit inside their level, so only the mean of the channels, truncated to
// the level, gives those digits.
std::shared_ptr<Pixel_Image> Example_Picture() {
    const Colour by_level[4] = {Make_Colour(30, 20, 10), Make_Colour(255, 0, 0),
                                Make_Colour(100, 200, 150), Make_Colour(255, 255, 255)};
    const std::string rows[2] = {"0011223333221100", "0000000033333333"};
    auto picture = std::make_shared<Pixel_Image>(16, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x)
            picture->At(x, y) = by_level[rows[y][static_cast<std::size_t>(x)] - '0'];
    return picture;
}

struct Written {
    Status status;
    std::string text;
};

Written Write(Editor_State& state, Window_Surface& surface, const Date_Time& when,
              Action_Buttons* buttons = nullptr) {
    const Fixed_Clock clock(when);
    Memory_Text_File_Output output;
    const Status status = Write_Sprite_File(state, surface, clock, output, buttons);
    const auto found = output.files.find(state.Sprite_Path);
    return {status, found == output.files.end() ? std::string() : found->second};
}

TEST(Write_Sprite_File, Writes_The_Example_File_Byte_For_Byte) {
    Window_Surface surface = Surface_Showing(Scene_With(Example_Picture(), 5, 7), 40, 20);
    Editor_State state = Sprite_State(5, 7, 16, 2, 1);
    state.Image_Path = "C:\\art\\ship.bmp";
    state.Sprite_Path = "C:\\art\\ship.Sprite";
    const Written written = Write(state, surface, Example_Time);
    ASSERT_TRUE(written.status) << written.status.message();
    const std::string expected =
        "' Tavimo v1.0\r\n"
        "'\r\n"
        "' Created 01-31-2007 at 14:05:09\r\n"
        "'\r\n"
        "' Original image C:\\art\\ship.bmp\r\n"
        "'\r\n"
        "' Sprite Dimensions ; X= 16 Y= 2 Colors= 4\r\n"
        "' Color #0 ; R,G,B - %00000000,%00000000,%00000000\r\n"
        "' Color #1 ; R,G,B - %01000000,%01000000,%01000000\r\n"
        "' Color #2 ; R,G,B - %10000000,%10000000,%10000000\r\n"
        "' Color #3 ; R,G,B - %11000000,%11000000,%11000000\r\n"
        "'\r\n"
        "Sprite_pixdef     word                    'C:\\art\\ship.Sprite\r\n"
        "                  byte     2,2,8,1\r\n"
        " \r\n"
        "                  word     %%00112233,%%33221100\r\n"
        "                  word     %%00000000,%%33333333\r\n";
    EXPECT_EQ(written.text, expected);
}

TEST(Write_Sprite_File, Odd_Height_Writes_A_Truncated_Half) {
    Window_Surface surface = Surface_Showing(Scene_With(Busy_Picture(100, 100), 0, 0), 100, 100);
    Editor_State state = Sprite_State(10, 10, 48, 47, 1);
    state.Sprite_Path = "/art/ship.Sprite";
    const std::vector<std::string> lines = Lines_Of(Write(state, surface, Example_Time).text);
    ASSERT_EQ(lines.size(), 15u + 47u);
    EXPECT_EQ(lines[6], "' Sprite Dimensions ; X= 48 Y= 47 Colors= 4");
    EXPECT_EQ(lines[13], "                  byte     6,47,24,23");
}

struct Width_Case {
    int width;
    int literals;
};

class Sprite_Row_Lines : public testing::TestWithParam<Width_Case> {};

TEST_P(Sprite_Row_Lines, Hold_Eight_Digits_Per_Literal) {
    const auto [width, literals] = GetParam();
    const int height = 3;
    const int scale = 2;
    Window_Surface surface =
        Surface_Showing(Scene_With(Busy_Picture(300, 40), 0, 0), 300, 40);
    Editor_State state = Sprite_State(1, 2, width, height, scale);
    state.Sprite_Path = "/art/ship.Sprite";
    const std::vector<std::string> lines = Lines_Of(Write(state, surface, Example_Time).text);
    ASSERT_EQ(lines.size(), 15u + static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const std::string& line = lines[15 + static_cast<std::size_t>(row)];
        const std::string prefix = "                  word     ";
        ASSERT_EQ(line.substr(0, prefix.size()), prefix);
        std::stringstream operands(line.substr(prefix.size()));
        std::string literal;
        std::string digits;
        int count = 0;
        while (std::getline(operands, literal, ',')) {
            ++count;
            ASSERT_EQ(literal.size(), 10u) << literal;
            ASSERT_EQ(literal.substr(0, 2), "%%");
            digits += literal.substr(2);
        }
        EXPECT_EQ(count, literals);
        // Each digit is the level the preview left in its block's top-left pixel.
        ASSERT_EQ(digits.size(), static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            const Colour c = surface.Read_Pixel(1 + x * scale, 2 + row * scale);
            EXPECT_EQ(digits[static_cast<std::size_t>(x)] - '0', static_cast<int>((c & 192) / 64))
                << "row " << row << ", pixel " << x;
        }
    }
    EXPECT_EQ(lines[13], "                  byte     " + Value_Text(width / 8) + ",3," +
                             Value_Text(width / 2) + ",1");
}

INSTANTIATE_TEST_SUITE_P(Widths, Sprite_Row_Lines,
                         testing::Values(Width_Case{8, 1}, Width_Case{48, 6},
                                         Width_Case{120, 15}, Width_Case{128, 16}));

TEST(Write_Sprite_File, Header_Does_Not_Depend_On_The_Scale) {
    const Scene scene = Scene_With(Busy_Picture(200, 200), 0, 0);
    std::vector<std::string> headers;
    for (const int scale : {1, 3}) {
        Window_Surface surface = Surface_Showing(scene, 200, 200);
        Editor_State state = Sprite_State(4, 4, 24, 10, scale);
        state.Image_Path = "/art/ship.bmp";
        state.Sprite_Path = "/art/ship.Sprite";
        const std::string text = Write(state, surface, Example_Time).text;
        const std::vector<std::string> lines = Lines_Of(text);
        ASSERT_EQ(lines.size(), 25u);
        std::string header;
        for (std::size_t i = 0; i < 15; ++i)
            header += lines[i] + "\n";
        headers.push_back(header);
    }
    EXPECT_EQ(headers[0], headers[1]);
    EXPECT_NE(headers[0].find("X= 24 Y= 10"), std::string::npos);
}

TEST(Write_Sprite_File, Twice_Without_Moving_Differs_Only_In_The_Time) {
    Window_Surface surface = Surface_Showing(Scene_With(Busy_Picture(90, 90), 0, 0), 90, 90);
    Editor_State state = Sprite_State(3, 5, 32, 12, 2);
    state.Sprite_Path = "/art/ship.Sprite";
    const std::vector<std::string> first = Lines_Of(Write(state, surface, Example_Time).text);
    const std::vector<std::string> second =
        Lines_Of(Write(state, surface, {2007, 2, 1, 9, 0, 1}).text);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i == 2)
            EXPECT_EQ(second[i], "' Created 02-01-2007 at 09:00:01");
        else
            EXPECT_EQ(first[i], second[i]) << "line " << i + 1;
    }
}

TEST(Write_Sprite_File, Hides_Create_Sprite_After_Writing) {
    Window_Surface surface = Surface_Showing(Scene_With(Example_Picture(), 0, 0), 20, 20);
    Editor_State state = Sprite_State(0, 0, 16, 2, 1);
    state.Sprite_Path = "/art/ship.Sprite";
    Recording_Buttons buttons;
    const Written written = Write(state, surface, Example_Time, &buttons);
    ASSERT_TRUE(written.status);
    EXPECT_FALSE(written.text.empty());
    // The preview shows it, the finished file hides it.
    EXPECT_EQ(buttons.calls, (std::vector<bool>{true, false}));
}

TEST(Write_Sprite_File, Failure_Keeps_Create_Sprite_Shown_And_Reports_The_Reason) {
    Window_Surface surface = Surface_Showing(Scene_With(Example_Picture(), 0, 0), 20, 20);
    Editor_State state = Sprite_State(0, 0, 16, 2, 1);
    state.Sprite_Path = "/art/ship.Sprite";
    Recording_Buttons buttons;
    const Fixed_Clock clock(Example_Time);
    Memory_Text_File_Output output;
    output.files["/art/ship.Sprite"] = "earlier";
    output.fail_with = "Cannot write the sprite file \"/art/ship.Sprite\": the disk is full.";
    const Status status = Write_Sprite_File(state, surface, clock, output, &buttons);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message(), output.fail_with);
    EXPECT_EQ(buttons.calls, std::vector<bool>{true});
    EXPECT_EQ(output.files.at("/art/ship.Sprite"), "earlier");
}

TEST(Write_Sprite_File, Writes_To_The_Sprite_Path_And_Names_The_Picture) {
    Window_Surface surface = Surface_Showing(Scene_With(Example_Picture(), 0, 0), 20, 20);
    Editor_State state = Sprite_State(0, 0, 8, 1, 1);
    state.Image_Path = "/my.art/space ship.v2.gif";
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    const std::vector<std::string> lines = Lines_Of(Write(state, surface, Example_Time).text);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[4], "' Original image /my.art/space ship.v2.gif");
    EXPECT_EQ(lines[12], "Sprite_pixdef     word                    '/my.art/space ship.Sprite");
    EXPECT_EQ(lines[15], "                  word     %%00112233");
}

TEST(Write_Sprite_File, Control_Characters_In_The_Paths_Cannot_Break_Out_Of_The_Comments) {
    // A line break in a file name would end the comment and make the rest of the name a line
    // of source text; every control character is written as '?' instead.
    Window_Surface surface = Surface_Showing(Scene_With(Example_Picture(), 0, 0), 20, 20);
    Editor_State state = Sprite_State(0, 0, 8, 1, 1);
    state.Image_Path = "/art/evil\r\nsome code\r\n'\t\x1b\x7f\x01.bmp";
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    const std::vector<std::string> lines = Lines_Of(Write(state, surface, Example_Time).text);
    ASSERT_EQ(lines.size(), 16u);
    const std::string name = "/art/evil??some code?\?'????";
    EXPECT_EQ(lines[4], "' Original image " + name + ".bmp");
    EXPECT_EQ(lines[12], "Sprite_pixdef     word                    '" + name + ".Sprite");
    // Bytes of 128 and above are the system's own and pass unchanged.
    state.Image_Path = "/art/\xc3\x96lwechsel.bmp";
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    EXPECT_EQ(Lines_Of(Write(state, surface, Example_Time).text)[4],
              "' Original image /art/\xc3\x96lwechsel.bmp");
}

TEST(Write_Sprite_File, Refuses_To_Write_Over_The_Picture_Itself) {
    Window_Surface surface = Surface_Showing(Scene_With(Example_Picture(), 0, 0), 20, 20);
    Editor_State state = Sprite_State(0, 0, 16, 2, 1);
    state.Image_Path = "/art/x.Sprite";
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    ASSERT_EQ(state.Sprite_Path, state.Image_Path);
    Recording_Buttons buttons;
    const Fixed_Clock clock(Example_Time);
    Memory_Text_File_Output output;
    output.files[state.Image_Path] = "the picture";
    const Status status = Write_Sprite_File(state, surface, clock, output, &buttons);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message(),
              "Cannot write the sprite file \"/art/x.Sprite\": it is the picture itself, which "
              "would be lost.");
    EXPECT_EQ(output.files.at(state.Image_Path), "the picture");
    EXPECT_TRUE(buttons.calls.empty());
}

} // namespace
