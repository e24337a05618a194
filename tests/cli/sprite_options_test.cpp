/*
 * Checks how a command line is turned into a Parsed_Command: the chosen command, the options it
 * carries and, for a refused line, the error text. The tests pass argument lists without a program
 * name to Parse_Sprite_Options and compare the result, so no picture or sprite file is needed.
 * Refused lines are rows in two tables that run through one parameterised test, which looks for a
 * fragment of the message. The last part of the file holds the usage text, the settings table, the
 * manual's option table and the README against one another, reading the last two from the source
 * tree.
 */
#include "cli/sprite_options.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// The position is optional and stays empty when not given, which keeps "no position" apart from a
// position of 0. The size and scale have real defaults, and the output name is simply empty.
TEST(Parse_Sprite_Options, A_Picture_Alone_Takes_The_Defaults) {
    const Parsed_Command parsed = Parse_Sprite_Options({"ship.bmp"});
    // A failed ASSERT ends the test here, so the options are not examined after a refusal, and the
    // parser's own message is printed with the failure.
    ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
    EXPECT_EQ(parsed.options.files, Arguments{"ship.bmp"});
    EXPECT_EQ(parsed.options.sprite.width, 48);
    EXPECT_EQ(parsed.options.sprite.height, 48);
    EXPECT_EQ(parsed.options.sprite.scale, 1);
    EXPECT_FALSE(parsed.options.sprite.left.has_value());
    EXPECT_FALSE(parsed.options.sprite.top.has_value());
    EXPECT_TRUE(parsed.options.output.empty());
}

// Values come both as the next argument and after an equals sign, with the picture in the middle.
// "-5" follows --left and so must be read as its value, not as an option. Width 128, height 96 and
// scale 20 are the largest accepted: the refusal table has 136, 97 and 21.
TEST(Parse_Sprite_Options, Reads_Every_Option_In_Either_Form_And_Any_Order) {
    const Parsed_Command parsed =
        Parse_Sprite_Options({"--left", "-5", "--top=300", "--width", "128", "ship.bmp",
                              "--height=96", "--scale", "20", "--output", "out/ship.txt"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
    EXPECT_EQ(parsed.options.files, Arguments{"ship.bmp"});
    // An empty optional is unequal to any number, so this one comparison checks both that the
    // position was set and that it has the right value.
    EXPECT_EQ(parsed.options.sprite.left, -5);
    EXPECT_EQ(parsed.options.sprite.top, 300);
    EXPECT_EQ(parsed.options.sprite.width, 128);
    EXPECT_EQ(parsed.options.sprite.height, 96);
    EXPECT_EQ(parsed.options.sprite.scale, 20);
    EXPECT_EQ(parsed.options.output, "out/ship.txt");
}

// A repeated option is not an error. Width 8 is valid by itself, so the 16 can only come from the
// second value taking its place.
TEST(Parse_Sprite_Options, A_Later_Value_Replaces_An_Earlier_One) {
    const Parsed_Command parsed = Parse_Sprite_Options({"a.gif", "--width", "8", "--width", "16"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert);
    EXPECT_EQ(parsed.options.sprite.width, 16);
}

// The double dash ends the options and is not kept as a file name. Without it a leading dash makes
// an argument an option, as the refused "-w" shows.
TEST(Parse_Sprite_Options, After_A_Double_Dash_A_Name_May_Start_With_A_Dash) {
    const Parsed_Command parsed = Parse_Sprite_Options({"--scale", "2", "--", "-ship.bmp"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
    EXPECT_EQ(parsed.options.files, Arguments{"-ship.bmp"});
    EXPECT_EQ(parsed.options.sprite.scale, 2);
}

// Both commands are accepted without a picture, and --help still wins when a picture comes before
// it.
TEST(Parse_Sprite_Options, Help_And_Version) {
    EXPECT_EQ(Parse_Sprite_Options({"--help"}).command, Sprite_Command::Help);
    EXPECT_EQ(Parse_Sprite_Options({"ship.bmp", "--help"}).command, Sprite_Command::Help);
    EXPECT_EQ(Parse_Sprite_Options({"--version"}).command, Sprite_Command::Version);
    EXPECT_EQ(Sprite_Version_Text(), "tavimo-sprite 1.0.0");
    // Searching backwards from position 0 can match only at the very start, so this means "begins
    // with". A match further on would give npos, not 0.
    EXPECT_EQ(Sprite_Usage_Text().rfind("Usage: tavimo-sprite PICTURE", 0), 0u);
}

// One refused command line. The fragment is matched anywhere in the message, so the wording around
// it may change freely, but a change inside it must be made here too.
struct Refusal_Case {
    Arguments arguments;
    const char* reason; // a part of the message that says what was wrong
};

// Holds no state of its own. It exists so that several tables of cases can be run through the same
// test body.
class Parse_Sprite_Options_Refuses : public testing::TestWithParam<Refusal_Case> {};

// Both checks are EXPECTs, so a line that is refused for the wrong reason and one that is not
// refused at all can be told apart from the output, which also shows the whole message.
TEST_P(Parse_Sprite_Options_Refuses, With_A_Reason) {
    const Parsed_Command parsed = Parse_Sprite_Options(GetParam().arguments);
    EXPECT_EQ(parsed.command, Sprite_Command::Usage_Error);
    EXPECT_NE(parsed.error.find(GetParam().reason), std::string::npos) << parsed.error;
}

// Limits are tried just outside their ends. Width 12 is in range but not a multiple of 8, while 0,
// -8 and 136 are multiples outside 8 to 128; all four get the same message. Number errors are kept
// apart: 99999999999 is a whole number too large for a 32-bit int and is "out of range",
// 99999999999x is not a number at all, and 2000000000 fits an int but lies beyond the position
// limit of 1000000000. For --cuts, only the oversized part is quoted.
INSTANTIATE_TEST_SUITE_P(
    Bad_Command_Lines, Parse_Sprite_Options_Refuses,
    testing::Values(
        Refusal_Case{{}, "no picture"}, Refusal_Case{{"--width", "8"}, "no picture"},
        Refusal_Case{{""}, "no picture"},
        Refusal_Case{{"a.bmp", "b.bmp", "--output", "x"}, "--output names one file"},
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
        Refusal_Case{{"a.bmp", "--left", "99999999999"}, "--left 99999999999 is out of range"},
        Refusal_Case{{"a.bmp", "--width", "-99999999999"}, "is out of range; it takes 8 to 128"},
        Refusal_Case{{"a.bmp", "--cuts", "64,128,99999999999"},
                     "--cuts 99999999999 is out of range"},
        Refusal_Case{{"a.bmp", "--scale", "99999999999x"}, "needs a whole number"},
        Refusal_Case{{"a.bmp", "--left", "2000000000"},
                     "--left 2000000000 is out of range; a position lies from -1000000000 to "
                     "1000000000"},
        Refusal_Case{{"a.bmp", "--top", "-2000000000"},
                     "--top -2000000000 is out of range; a position"},
        Refusal_Case{{"a.bmp", "--frobnicate"}, "unknown option \"--frobnicate\""},
        Refusal_Case{{"a.bmp", "-w", "8"}, "unknown option \"-w\""},
        Refusal_Case{{"a.bmp", "--output"}, "--output needs a file name"},
        Refusal_Case{{"a.bmp", "--output="}, "--output needs a file name"},
        Refusal_Case{{"a.bmp", "b.bmp", "--output", "x"}, "but 2 pictures are given"},
        Refusal_Case{{"a.bmp", "--transparent", "4"},
                     "transparent level must be from 0 to 3, not 4"},
        Refusal_Case{{"a.bmp", "--transparent", "-1"}, "transparent level"},
        Refusal_Case{{"a.bmp", "--transparent", "x"}, "--transparent needs a whole number"},
        Refusal_Case{{"a.bmp", "--cuts", "0,128,192"}, "1 <= A < B < C <= 255"},
        Refusal_Case{{"a.bmp", "--cuts", "64,64,192"}, "not 64,64,192"},
        Refusal_Case{{"a.bmp", "--cuts", "192,128,64"}, "1 <= A < B < C <= 255"},
        Refusal_Case{{"a.bmp", "--cuts", "64,128,256"}, "1 <= A < B < C <= 255"},
        Refusal_Case{{"a.bmp", "--cuts", "64,128"}, "three whole numbers"},
        Refusal_Case{{"a.bmp", "--cuts", "64,128,192,200"}, "three whole numbers"},
        Refusal_Case{{"a.bmp", "--cuts", "64,,192"}, "three whole numbers"},
        Refusal_Case{{"a.bmp", "--cuts", "a,b,c"}, "\"a,b,c\""},
        Refusal_Case{{"a.bmp", "--cuts"}, "--cuts needs a value"},
        Refusal_Case{{"a.bmp", "--dither", "random"}, "unknown dither \"random\""},
        Refusal_Case{{"a.bmp", "--dither", "sierra3"},
                     "; it is none, ordered, floyd-steinberg, atkinson, blue-noise, "
                     "jarvis-judice-ninke, stucki, burkes, sierra, sierra-two-row or sierra-lite"},
        Refusal_Case{{"a.bmp", "--sharpen", "501"}, "sharpening must be from 0 to 500, not 501"},
        Refusal_Case{{"a.bmp", "--sharpen", "-1"}, "sharpening"},
        Refusal_Case{{"a.bmp", "--sharpen", "1.5"}, "--sharpen needs a whole number, not \"1.5\""},
        Refusal_Case{{"a.bmp", "--sharpen", "99999999999"}, "out of range; it takes 0 to 500"},
        Refusal_Case{{"a.bmp", "--brightness", "-256"}, "brightness must be from -255 to 255"},
        Refusal_Case{{"a.bmp", "--brightness", "256"}, "not 256"},
        Refusal_Case{{"a.bmp", "--brightness"}, "--brightness needs a whole number"},
        Refusal_Case{{"a.bmp", "--brightness", "x"},
                     "--brightness needs a whole number, not \"x\""},
        Refusal_Case{{"a.bmp", "--contrast", "101"}, "contrast must be from -100 to 100, not 101"},
        Refusal_Case{{"a.bmp", "--contrast", "-101"}, "contrast"},
        Refusal_Case{{"a.bmp", "--gamma", "0.09"}, "gamma must be from 0.10 to 10.00, not 0.09"},
        Refusal_Case{{"a.bmp", "--gamma", "10.01"}, "not 10.01"},
        Refusal_Case{{"a.bmp", "--gamma", "0"}, "not 0.00"},
        Refusal_Case{{"a.bmp", "--gamma", "1.255"},
                     "at most two decimals, such as 1.8, not \"1.255\""},
        Refusal_Case{{"a.bmp", "--gamma", "-1"}, "--gamma needs a number"},
        Refusal_Case{{"a.bmp", "--gamma", "1,5"}, "\"1,5\""},
        Refusal_Case{{"a.bmp", "--gamma", ".5"}, "\".5\""},
        Refusal_Case{{"a.bmp", "--gamma", "1."}, "\"1.\""},
        Refusal_Case{{"a.bmp", "--gamma", "99999999999999"}, "--gamma needs a number"},
        Refusal_Case{{"a.bmp", "--gamma"}, "--gamma needs a value"},
        Refusal_Case{{"--render", "a.Sprite", "--gamma", "2"}, "--gamma does not apply"},
        Refusal_Case{{"a.bmp", "--dither", "Ordered"}, "unknown dither"},
        Refusal_Case{{"a.bmp", "--grey", "bright"}, "unknown grey \"bright\"; it is mean or luma"},
        Refusal_Case{{"a.bmp", "--grey", "Luma"}, "unknown grey"},
        Refusal_Case{{"a.bmp", "--grey"}, "--grey needs a value"},
        Refusal_Case{{"a.bmp", "--serpentine=yes"}, "--serpentine takes no value"},
        // Without error diffusion it would change nothing; the refusal names the dithers it
        // applies to.
        Refusal_Case{{"a.bmp", "--serpentine"},
                     "--serpentine applies only to error diffusion, --dither floyd-steinberg, "
                     "atkinson, jarvis-judice-ninke, stucki, burkes, sierra, sierra-two-row or "
                     "sierra-lite; not to --dither none"},
        Refusal_Case{{"a.bmp", "--serpentine", "--dither", "ordered"}, "not to --dither ordered"},
        Refusal_Case{{"a.bmp", "--dither=blue-noise", "--serpentine"},
                     "not to --dither blue-noise"},
        Refusal_Case{{"a.bmp", "--linear=1"}, "--linear takes no value"},
        Refusal_Case{{"--render", "a.Sprite", "--linear"}, "--linear does not apply"},
        Refusal_Case{{"a.bmp", "--label", "2ship"}, "label"},
        Refusal_Case{{"a.bmp", "--label", "abcdefghijklmnopqr"}, "at most 17"},
        Refusal_Case{{"a.bmp", "--label", "ship-2"}, "\"ship-2\""},
        Refusal_Case{{"a.bmp", "--label="}, "label"},
        Refusal_Case{{"a.bmp", "--invert=yes"}, "--invert takes no value"},
        Refusal_Case{{"a.bmp", "--auto-levels="}, "--auto-levels takes no value"},
        Refusal_Case{{"a.bmp", "--zoom", "2"}, "--zoom applies only to --render"},
        Refusal_Case{{"--render", "a.Sprite", "--scale", "2"},
                     "--scale does not apply to --render"},
        Refusal_Case{{"--render", "a.Sprite", "--dither", "ordered"}, "--dither does not apply"},
        Refusal_Case{{"--render", "a.Sprite", "--zoom", "0"}, "zoom must be from 1 to 32, not 0"},
        Refusal_Case{{"--render", "a.Sprite", "--zoom", "33"}, "zoom"},
        Refusal_Case{{"--render", "a", "b", "--output", "c.png"}, "2 sprite files"},
        Refusal_Case{{"--render=1", "a.Sprite"}, "--render takes no value"},
        Refusal_Case{{"--render"}, "no sprite file given"}));

// Pictures stand before and after the options and must be gathered in the order given. The two
// switches are followed directly by other options, so they must not swallow the next argument as a
// value.
TEST(Parse_Sprite_Options, Reads_The_Conversion_Options) {
    const Parsed_Command parsed = Parse_Sprite_Options(
        {"a.png", "b.bmp", "--transparent", "3", "--auto-levels", "--invert", "--cuts=1,2,255",
         "--dither", "floyd-steinberg", "--label", "_Ship_17", "c.jpg"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
    // The brackets around the braced list are needed: the preprocessor does not treat braces as
    // grouping, so the commas inside would otherwise split it into extra macro arguments.
    EXPECT_EQ(parsed.options.files, (Arguments{"a.png", "b.bmp", "c.jpg"}));
    // A reference into parsed, valid for as long as that local lives.
    const Conversion_Options& c = parsed.options.sprite.options;
    EXPECT_EQ(c.Transparent_Level, 3);
    EXPECT_TRUE(c.Auto_Levels);
    EXPECT_TRUE(c.Invert);
    // These cuts touch the limits of 1 <= A < B < C <= 255: the first is the smallest allowed, the
    // second only one above it, and the third the largest.
    EXPECT_EQ(c.Cuts, (std::array<int, 3>{1, 2, 255}));
    EXPECT_EQ(c.Dithering, Dither::Floyd_Steinberg);
    // A label may begin with an underscore and hold digits later on, whereas "2ship", with a digit
    // first, is refused.
    EXPECT_EQ(c.Label, "_Ship_17");
}

// Here --serpentine comes before the --dither that permits it. With the default dither it would be
// refused, so the two can be judged together only after the whole line has been read.
TEST(Parse_Sprite_Options, Reads_The_Scanning_And_Grey_Options) {
    const Parsed_Command parsed =
        Parse_Sprite_Options({"a.png", "--serpentine", "--grey=luma", "--linear", "--dither", "atkinson"});
    ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
    const Conversion_Options& c = parsed.options.sprite.options;
    EXPECT_TRUE(c.Serpentine);
    EXPECT_EQ(c.Grey, Grey_Rule::Luma);
    EXPECT_TRUE(c.Linear);
    // The later of two --grey values wins, as it does for numbers. Ending on mean shows that an
    // earlier luma leaves nothing behind.
    EXPECT_EQ(
        Parse_Sprite_Options({"a.png", "--grey", "luma", "--grey", "mean"}).options.sprite.options.Grey,
        Grey_Rule::Mean);
}

// Compares the whole structure with a default-built one, so the parser may not put in defaults of
// its own that differ from those of Conversion_Options.
TEST(Parse_Sprite_Options, Without_Options_The_Conversion_Is_The_Plain_Rule) {
    EXPECT_EQ(Parse_Sprite_Options({"a.png"}).options.sprite.options, Conversion_Options{});
}

// A round trip: Dither_Name gives the spelling, and the parser must lead it back to the same
// value. Two dithers sharing a name, or a name the parser does not know, would fail.
TEST(Parse_Sprite_Options, Every_Dither_By_Its_Name) {
    // The values are written out by hand, so a new dither has to be added here to be covered by
    // this test.
    for (const Dither d :
         {Dither::None, Dither::Ordered, Dither::Floyd_Steinberg, Dither::Atkinson,
          Dither::Blue_Noise, Dither::Jarvis_Judice_Ninke, Dither::Stucki, Dither::Burkes,
          Dither::Sierra, Dither::Sierra_Two_Row, Dither::Sierra_Lite}) {
        const Parsed_Command parsed =
            Parse_Sprite_Options({"a.png", "--dither", std::string(Dither_Name(d))});
        // This leaves the test, not just the current turn of the loop, so the dithers after a
        // refused one are not tried.
        ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
        EXPECT_EQ(parsed.options.sprite.options.Dithering, d);
    }
}

// A command line and the four values expected from it. Gamma is a whole number of hundredths, so
// 1.5 is held as 150 and no floating-point comparison is needed.
struct Adjustment_Line {
    std::vector<std::string> arguments;
    int sharpen, brightness, contrast, gamma;
};

// The second and third rows give each adjustment its lowest or highest accepted value; the refusal
// table holds the values one step outside, such as contrast 101 and gamma 10.01. Sharpening runs
// from 0 to 500, so its two ends are 0 and 500.
TEST(Parse_Sprite_Options, Reads_The_Adjustments_At_Their_Limits_And_Between) {
    // The first row fixes the defaults: 0 for three of them and 100, that is 1.00, for gamma. The
    // last rows cover how decimals are read: "2" gives 200, "1.5" gives 150 because a single
    // decimal counts tenths, "0.45" gives 45, and "007.05" gives 7 * 100 + 5 = 705, so leading
    // zeros do not matter and the zero after the point does.
    const Adjustment_Line lines[] = {
        {{"a.png"}, 0, 0, 0, 100},
        {{"a.png", "--sharpen", "500", "--brightness", "-255", "--contrast=-100", "--gamma",
          "0.10"},
         500,
         -255,
         -100,
         10},
        {{"a.png", "--sharpen=0", "--brightness=255", "--contrast", "100", "--gamma=10.00"},
         0,
         255,
         100,
         1000},
        {{"a.png", "--gamma", "2"}, 0, 0, 0, 200},
        {{"a.png", "--gamma", "1.5"}, 0, 0, 0, 150},
        {{"a.png", "--gamma", "0.45"}, 0, 0, 0, 45},
        {{"a.png", "--gamma", "007.05"}, 0, 0, 0, 705},
    };
    for (const Adjustment_Line& line : lines) {
        const Parsed_Command parsed = Parse_Sprite_Options(line.arguments);
        ASSERT_EQ(parsed.command, Sprite_Command::Convert) << parsed.error;
        const Conversion_Options& c = parsed.options.sprite.options;
        EXPECT_EQ(c.Sharpen, line.sharpen);
        EXPECT_EQ(c.Brightness, line.brightness);
        EXPECT_EQ(c.Contrast, line.contrast);
        EXPECT_EQ(c.Gamma, line.gamma);
    }
}

// The switch changes the command from Convert to Render while the file names still arrive in the
// same list. Zoom 32 is the largest accepted, 33 being refused.
TEST(Parse_Sprite_Options, Render_Takes_Sprite_Files_A_Zoom_And_An_Output) {
    const Parsed_Command parsed =
        Parse_Sprite_Options({"--render", "a.Sprite", "--zoom=32", "--output", "a.png"});
    ASSERT_EQ(parsed.command, Sprite_Command::Render) << parsed.error;
    EXPECT_EQ(parsed.options.files, Arguments{"a.Sprite"});
    EXPECT_EQ(parsed.options.zoom, 32);
    EXPECT_EQ(parsed.options.output, "a.png");
    // --render works after the files as well as before them. Zoom falls back to 1 when left out,
    // so the picture is not enlarged.
    EXPECT_EQ(Parse_Sprite_Options({"x.Sprite", "y.Sprite", "--render"}).options.zoom, 1);
}

// Looks for plain substrings, and for more than option names: values such as luma and blue-noise
// must be explained too. Usage_Options would not find those, as it takes only the names that start
// a line.
TEST(Parse_Sprite_Options, Usage_Lists_Every_Option) {
    const std::string usage = Sprite_Usage_Text();
    for (const char* option :
         {"--left", "--top", "--width", "--height", "--scale", "--transparent", "--auto-levels",
          "--invert", "--cuts", "--dither", "--serpentine", "--grey", "luma", "--linear",
          "--label", "--output", "--render", "--zoom", "--help", "--version", "floyd-steinberg",
          "atkinson", "ordered", "blue-noise"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// Every option --help lists, as its "  --name" lines give them.
std::set<std::string> Usage_Options() {
    // A set, so the comparisons made with it do not depend on the order in which the options are
    // listed.
    std::set<std::string> options;
    std::istringstream usage(Sprite_Usage_Text());
    // The search for the closing space starts at 2 to get past the indent. In a line such as "
    // --width N" the space is at 9, so 9 - 2 = 7 characters are taken, giving "--width". When
    // nothing follows the name, find returns npos, the count becomes huge and substr stops at the
    // end of the line.
    for (std::string line; std::getline(usage, line);)
        if (line.starts_with("  --"))
            options.insert(line.substr(2, line.find(' ', 2) - 2));
    return options;
}

// Reads a file of the source tree whole, its name being relative to TAVIMO_SOURCE_DIR. A file that
// cannot be opened gives an empty string rather than an error, which then shows up as missing
// options in the comparison.
std::string Source_File(const std::string& name) {
    std::ifstream in(std::string(TAVIMO_SOURCE_DIR) + "/" + name, std::ios::binary);
    // These iterators take the raw characters, so spaces and line ends are kept; the formatted
    // kind would skip them and run the lines together.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The usage is made from the table of settings and the run's options, so none can drop out;
// the manual page's table (the completion's too) and the README's table of options list the
// same options.
TEST(Parse_Sprite_Options, Usage_The_Manual_And_The_Readme_List_The_Same_Options) {
    // The usage is the yardstick for the other lists, which are each compared with this set below.
    const std::set<std::string> usage = Usage_Options();
    // A set's count is 0 or 1, so this asks whether the setting's option begins a line of the
    // usage, not how often it appears.
    for (const Setting_Entry& setting : Sprite_Setting_Table())
        EXPECT_EQ(usage.count(std::string(setting.option)), 1u) << setting.option;
    // Goes through the dithers from 0 upwards without naming them and stops at the first number
    // whose name does not lead back to it. A dither added at the end is therefore checked with no
    // change here, provided the values stay consecutive; a gap would end the loop early.
    for (int k = 0; Dither_Named(Dither_Name(static_cast<Dither>(k))) == static_cast<Dither>(k); ++k)
        EXPECT_NE(Sprite_Usage_Text().find(Dither_Name(static_cast<Dither>(k))),
                  std::string::npos)
            << Dither_Name(static_cast<Dither>(k));
    std::set<std::string> manual;
    // In this table an option starts in the first column, without the usage's indent. Lines that
    // begin otherwise are passed over, and the name runs to the first space or to the end of the
    // line.
    std::istringstream table(Source_File("data/sprite_options.txt"));
    for (std::string line; std::getline(table, line);)
        if (line.starts_with("--"))
            manual.insert(line.substr(0, line.find(' ')));
    // Equality works both ways: an option missing from the manual's table fails, and so does one
    // left there after it has gone from the usage.
    EXPECT_EQ(manual, usage);
    const std::string readme = Source_File("README.md");
    // The README must have the name right after a backtick and followed by a space or a closing
    // backtick. The character after it matters because names can begin alike: an entry for
    // --output-each must not count as one for --output.
    for (const std::string& option : usage)
        EXPECT_TRUE(readme.find("`" + option + " ") != std::string::npos ||
                    readme.find("`" + option + "`") != std::string::npos)
            << option << " in README.md";
    // Each option parses as the usage spells it.
    for (const Setting_Entry& setting : Sprite_Setting_Table())
        EXPECT_EQ(Parse_Sprite_Options({"a.png", std::string(setting.option)}).error.find(
                      "unknown option"),
                  std::string::npos)
            << setting.option;
}

} // namespace

namespace {

// A second table for the same test body; its prefix must differ from the first one's, since it
// becomes part of the test names. A grid with a zero, negative or too large side gets the message
// about the form, as 257x1 does. In 16x17 both sides pass and the product, 16 * 17 = 272 frames,
// is what is refused. The --gif-frames conflicts are tried with the switch before and after the
// other option, as the order must not matter.
INSTANTIATE_TEST_SUITE_P(
    Sheets_Recipes_And_Watches, Parse_Sprite_Options_Refuses,
    testing::Values(
        Refusal_Case{{"a.bmp", "--frames", "4"}, "--frames needs COLSxROWS"},
        Refusal_Case{{"a.bmp", "--frames", "0x2"}, "--frames needs COLSxROWS"},
        Refusal_Case{{"a.bmp", "--frames", "4x-2"}, "--frames needs COLSxROWS"},
        Refusal_Case{{"a.bmp", "--frames", "257x1"}, "--frames needs COLSxROWS"},
        Refusal_Case{{"a.bmp", "--frames", "16x17"}, "272 frames"},
        Refusal_Case{{"a.bmp", "--step", "10"}, "--step needs DX,DY"},
        Refusal_Case{{"a.bmp", "--step", "0,5"}, "--step needs DX,DY"},
        Refusal_Case{{"a.gif", "--gif-frames", "--frames", "1x1"},
                     "--gif-frames takes the GIF's own frames at one area; --frames does not"},
        Refusal_Case{{"a.gif", "--step=2,2", "--gif-frames"},
                     "--gif-frames takes the GIF's own frames at one area; --step does not"},
        Refusal_Case{{"a.gif", "--gif-frames=yes"}, "--gif-frames takes no value"},
        Refusal_Case{{"--render", "a.Sprite", "--gif-frames"}, "does not apply to --render"},
        Refusal_Case{{"a.bmp", "--paths", "short"}, "--paths is absolute or relative"},
        Refusal_Case{{"--render", "a.Sprite", "--output-each", "--output", "x.png"},
                     "--output-each names"},
        Refusal_Case{{"a.bmp", "--output-each"}, "--output-each applies only to --render"},
        Refusal_Case{{"--render", "a.Sprite", "--frames", "2x2"}, "does not apply to --render"},
        Refusal_Case{{"a.bmp", "--watch", "--output", "-"}, "--watch says what it writes"},
        Refusal_Case{{"--recipe", "game.toml", "a.bmp"}, "--recipe names the pictures"},
        Refusal_Case{{"--recipe", "game.toml", "--width", "8"}, "--width does not apply"},
        Refusal_Case{{"--recipe="}, "--recipe needs a file name"}));

// Three separate lines are parsed because their options exclude each other: --gif-frames refuses
// --frames and --step, and a recipe refuses pictures on the command line.
TEST(Parse_Sprite_Options, Reads_Frames_Steps_Paths_And_A_Recipe) {
    const Parsed_Command sheet = Parse_Sprite_Options(
        {"a.bmp", "--frames", "4x2", "--step=20,30", "--paths", "relative", "--watch"});
    ASSERT_EQ(sheet.command, Sprite_Command::Convert) << sheet.error;
    // The grid holds columns, rows and then the two step distances, so "4x2" fills the first pair
    // and "20,30" the second. Swapping either pair would fail, as the four numbers all differ.
    EXPECT_EQ(sheet.options.sprite.frames, (Frame_Grid{4, 2, 20, 30}));
    EXPECT_TRUE(sheet.options.relative_paths);
    EXPECT_TRUE(sheet.options.watch);
    EXPECT_FALSE(sheet.options.sprite.gif_frames);
    const Parsed_Command animation = Parse_Sprite_Options({"a.gif", "--gif-frames"});
    ASSERT_EQ(animation.command, Sprite_Command::Convert) << animation.error;
    EXPECT_TRUE(animation.options.sprite.gif_frames);
    // No picture is given, yet the line is accepted as a conversion, because the recipe names the
    // pictures itself. --watch may go with it, unlike --width.
    const Parsed_Command recipe = Parse_Sprite_Options({"--watch", "--recipe", "game.toml"});
    ASSERT_EQ(recipe.command, Sprite_Command::Convert) << recipe.error;
    EXPECT_EQ(recipe.options.recipe, "game.toml");
    // This flag tells an entirely empty command line from one that is merely incomplete. Both are
    // usage errors in the first table, but --render alone already states what is wanted and lacks
    // only its file, so the flag stays false.
    EXPECT_TRUE(Parse_Sprite_Options({}).nothing_named);
    EXPECT_FALSE(Parse_Sprite_Options({"--render"}).nothing_named);
}

} // namespace
