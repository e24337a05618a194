#include "cli/sprite_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

TEST(Parse_Sprite_Options, A_Picture_Alone_Takes_The_Defaults) {
    const Parsed_Command parsed = Parse_Sprite_Options({"ship.bmp"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
    EXPECT_EQ(parsed.options.files, Arguments{"ship.bmp"});
    EXPECT_EQ(parsed.options.width, 48);
    EXPECT_EQ(parsed.options.height, 48);
    EXPECT_EQ(parsed.options.scale, 1);
    EXPECT_FALSE(parsed.options.left.has_value());
    EXPECT_FALSE(parsed.options.top.has_value());
    EXPECT_TRUE(parsed.options.output.empty());
}

TEST(Parse_Sprite_Options, Reads_Every_Option_In_Either_Form_And_Any_Order) {
    const Parsed_Command parsed =
        Parse_Sprite_Options({"--left", "-5", "--top=300", "--width", "128", "ship.bmp",
                              "--height=96", "--scale", "20", "--output", "out/ship.txt"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
    EXPECT_EQ(parsed.options.files, Arguments{"ship.bmp"});
    EXPECT_EQ(parsed.options.left, -5);
    EXPECT_EQ(parsed.options.top, 300);
    EXPECT_EQ(parsed.options.width, 128);
    EXPECT_EQ(parsed.options.height, 96);
    EXPECT_EQ(parsed.options.scale, 20);
    EXPECT_EQ(parsed.options.output, "out/ship.txt");
}

TEST(Parse_Sprite_Options, A_Later_Value_Replaces_An_Earlier_One) {
    const Parsed_Command parsed = Parse_Sprite_Options({"a.gif", "--width", "8", "--width", "16"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert);
    EXPECT_EQ(parsed.options.width, 16);
}

TEST(Parse_Sprite_Options, After_A_Double_Dash_A_Name_May_Start_With_A_Dash) {
    const Parsed_Command parsed = Parse_Sprite_Options({"--scale", "2", "--", "-ship.bmp"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
    EXPECT_EQ(parsed.options.files, Arguments{"-ship.bmp"});
    EXPECT_EQ(parsed.options.scale, 2);
}

TEST(Parse_Sprite_Options, Help_And_Version) {
    EXPECT_EQ(Parse_Sprite_Options({"--help"}).command, Sprite_Command::Help);
    EXPECT_EQ(Parse_Sprite_Options({"ship.bmp", "--help"}).command, Sprite_Command::Help);
    EXPECT_EQ(Parse_Sprite_Options({"--version"}).command, Sprite_Command::Version);
    EXPECT_EQ(Sprite_Version_Text(), "tavimo-sprite 1.0.0");
    EXPECT_EQ(Sprite_Usage_Text().rfind("Usage: tavimo-sprite PICTURE", 0), 0u);
}

struct Refusal_Case {
    Arguments arguments;
    const char* reason; // a part of the message that says what was wrong
};

class Parse_Sprite_Options_Refuses : public testing::TestWithParam<Refusal_Case> {};

TEST_P(Parse_Sprite_Options_Refuses, With_A_Reason) {
    const Parsed_Command parsed = Parse_Sprite_Options(GetParam().arguments);
    EXPECT_EQ(parsed.command, Sprite_Command::Usage_Error);
    EXPECT_NE(parsed.error.find(GetParam().reason), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Bad_Command_Lines, Parse_Sprite_Options_Refuses,
    testing::Values(
        Refusal_Case{{}, "no picture"}, Refusal_Case{{"--width", "8"}, "no picture"},
        Refusal_Case{{""}, "no picture"}, Refusal_Case{{"a.bmp", "b.bmp", "--output", "x"}, "--output names one file"},
        Refusal_Case{{"a.bmp", "--width", "12"}, "multiple of 8"},
        Refusal_Case{{"a.bmp", "--width", "0"}, "multiple of 8"},
        Refusal_Case{{"a.bmp", "--width", "-8"}, "multiple of 8"},
        Refusal_Case{{"a.bmp", "--width", "136"}, "multiple of 8"},
        Refusal_Case{{"a.bmp", "--height", "0"}, "height"},
        Refusal_Case{{"a.bmp", "--height", "97"}, "height"},
        Refusal_Case{{"a.bmp", "--scale", "0"}, "scale"},
        Refusal_Case{{"a.bmp", "--scale", "21"}, "scale"},
        Refusal_Case{{"a.bmp", "--width"}, "--width needs a whole number"},
        Refusal_Case{{"a.bmp", "--left", "abc"}, "\"abc\""},
        Refusal_Case{{"a.bmp", "--top", "4.5"}, "\"4.5\""},
        Refusal_Case{{"a.bmp", "--scale", "2x"}, "\"2x\""},
        Refusal_Case{{"a.bmp", "--scale", ""}, "\"\""},
        Refusal_Case{{"a.bmp", "--height="}, "\"\""},
        Refusal_Case{{"a.bmp", "--left", "99999999999"}, "99999999999"},
        Refusal_Case{{"a.bmp", "--left", "2000000000"}, "too far out"},
        Refusal_Case{{"a.bmp", "--top", "-2000000000"}, "too far out"},
        Refusal_Case{{"a.bmp", "--frobnicate"}, "unknown option \"--frobnicate\""},
        Refusal_Case{{"a.bmp", "-w", "8"}, "unknown option \"-w\""},
        Refusal_Case{{"a.bmp", "--output"}, "--output needs a file name"},
        Refusal_Case{{"a.bmp", "--output="}, "--output needs a file name"}));

} // namespace
