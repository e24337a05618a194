/*
 * Checks the text form of a sprite file from both sides: what the writer produces from converted
 * levels, and what the reader accepts or refuses. Most writer tests paint a small picture, run it
 * through Write, which converts an area and saves it to an in-memory output under a fixed clock,
 * and then inspect the split lines. Reader tests start from generated text, damage it in one place
 * and compare the line number and reason in the message. Throughout, a single sprite's file has
 * fifteen lines before its first pixel row, so row r stands at index 15 + r. The last tests cover
 * files of several frames, where each frame repeats the label, size and blank lines.
 */
#include "core/sprite_file.h"
#include "preview_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The fields run year, month, day, hour, minute, second. The one-digit month, minute and second
// make the zero padding visible: 01-31-2007 at 14:05:09.
const Date_Time Example_Time{2007, 1, 31, 14, 5, 9};

// The file's lines without their CR LF; fails the test on any other line ending.
std::vector<std::string> Lines_Of(const std::string& text) {
    // Failures here are recorded without stopping the test, and the lines found so far are still
    // returned. Empty text gives no lines and no failure, so callers assert the count before they
    // index.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line does not end in CR LF";
            break;
        }
        const std::string line = text.substr(start, end - start);
        // The search above stops only at the pair CR LF, so a lone CR or a lone LF would stay
        // hidden inside a line unless it is looked for here.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line break in " << line;
        lines.push_back(line);
        // Steps over both bytes of the line ending; when the last line is properly ended, start
        // lands on text.size() and the loop finishes.
        start = end + 2;
    }
    return lines;
}

// A 16 x 2 picture whose greys fall in the levels of the example rows. The colours are not
// grey themselves and sit inside their level, so only the mean of the channels, truncated to
// the level, gives those digits.
std::shared_ptr<Pixel_Image> Example_Picture() {
    // The channel means are 60 / 3 = 20, 255 / 3 = 85, 450 / 3 = 150 and 765 / 3 = 255, which are
    // to come out as levels 0, 1, 2 and 3 in this order.
    const Colour by_level[4] = {Make_Colour(30, 20, 10), Make_Colour(255, 0, 0),
                                Make_Colour(100, 200, 150), Make_Colour(255, 255, 255)};
    // Each character is the level expected at that pixel and, less '0', the index into by_level.
    // The first row uses all four levels and is a palindrome, so its two literals mirror each
    // other.
    const std::string rows[2] = {"0011223333221100", "0000000033333333"};
    auto picture = std::make_shared<Pixel_Image>(16, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x)
            picture->At(x, y) = by_level[rows[y][static_cast<std::size_t>(x)] - '0'];
    return picture;
}

// Carries the status next to the text, so that a test can tell a refused write from a wrong one;
// text is empty when nothing was stored under the sprite path.
struct Written {
    Status status;
    std::string text;
};

// Converts the area of a picture placed at (0, 0) and writes its sprite file.
Written Write(const Scene& scene, const Editor_State& state, const Date_Time& when,
              std::string_view label = Default_Sprite_Label) {
    const Fixed_Clock clock(when);
    Memory_Text_File_Output output;
    // The empty braces leave the conversion options at their defaults. The area's corner comes
    // from the state and is in picture pixels, since the picture is placed at (0, 0).
    const Result<Sprite_Levels> levels = Convert_Area(
        Picture_Of(scene), state.Sprite.left, state.Sprite.top,
        {state.Sprite.width, state.Sprite.height, state.Sprite.scale, {}}, Background_Colour);
    // A failed conversion ends here with its own status, before the writer is called.
    if (!levels)
        return {levels.status(), {}};
    const Status status = Write_Sprite_File(levels.value(), state.Image_Path, state.Sprite_Path,
                                            clock, output, label);
    // Looks the text up under the exact sprite path, so a file written under another name shows up
    // as empty text.
    const auto found = output.files.find(state.Sprite_Path);
    return {status, found == output.files.end() ? std::string() : found->second};
}

// Pins the whole layout at once, including the spaces, the line holding a single blank and the
// doubled percent signs. The numbers 2,2,8,1 are width / 8, height, width / 2 and height / 2 for a
// sprite of 16 by 2.
TEST(Write_Sprite_File, Writes_The_Example_File_Byte_For_Byte) {
    Editor_State state = Sprite_State(0, 0, 16, 2, 1);
    state.Image_Path = "C:\\art\\ship.bmp";
    state.Sprite_Path = "C:\\art\\ship.Sprite";
    const Written written = Write(Scene_With(Example_Picture(), 0, 0), state, Example_Time);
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

// The fourth number of the size line is height / 2 in whole numbers: 47 / 2 gives 23, while 48 / 8
// = 6 and 48 / 2 = 24 divide evenly.
TEST(Write_Sprite_File, Odd_Height_Writes_A_Truncated_Half) {
    Editor_State state = Sprite_State(10, 10, 48, 47, 1);
    state.Sprite_Path = "/art/ship.Sprite";
    const std::vector<std::string> lines =
        Lines_Of(Write(Scene_With(Busy_Picture(100, 100), 0, 0), state, Example_Time).text);
    ASSERT_EQ(lines.size(), 15u + 47u);
    EXPECT_EQ(lines[6], "' Sprite Dimensions ; X= 48 Y= 47 Colors= 4");
    EXPECT_EQ(lines[13], "                  byte     6,47,24,23");
}

// The literal count is width / 8, written out in the table so that the test does not derive it the
// way the writer might.
struct Width_Case {
    int width;
    int literals;
};

class Sprite_Row_Lines : public testing::TestWithParam<Width_Case> {};

TEST_P(Sprite_Row_Lines, Hold_Eight_Digits_Per_Literal) {
    const auto [width, literals] = GetParam();
    const int height = 3;
    const int scale = 2;
    // The widest case, 128 pixels at scale 2 from x = 1, reaches x = 256, and three rows from y =
    // 2 reach y = 7, so every case lies within this picture.
    const Scene scene = Scene_With(Busy_Picture(300, 40), 0, 0);
    Editor_State state = Sprite_State(1, 2, width, height, scale);
    state.Sprite_Path = "/art/ship.Sprite";
    const std::string text = Write(scene, state, Example_Time).text;
    const std::vector<std::string> lines = Lines_Of(text);
    ASSERT_EQ(lines.size(), 15u + static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const std::string& line = lines[15 + static_cast<std::size_t>(row)];
        // The 27 are 18 blanks, "word" and 5 more blanks. A literal takes 11 characters with its
        // comma, and the last has no comma, hence the 1 taken off: two literals would give 27 + 22
        // - 1 = 48.
        EXPECT_EQ(line.size(), 27u + 11u * static_cast<std::size_t>(literals) - 1u) << line;
    }
    // Reading the text back compares the digits as levels, so the check below does not depend on
    // where they stand in the line.
    const Result<Sprite_File> read = Read_Sprite_File_Text(text);
    ASSERT_TRUE(read) << read.message();
    // Each digit is the level the literal preview leaves in its block's top-left pixel.
    Window_Surface expected = Surface_Showing(scene, 300, 40);
    Literal_Preview(state, expected);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            // The sprite's corner is (1, 2) and each sprite pixel covers a block of scale by
            // scale, so x = 3 at scale 2 is read at 1 + 6 = 7. The mask keeps the top two bits of
            // the lowest byte; a byte of 128 gives 128 / 64 = 2.
            const Colour c = expected.Read_Pixel(1 + x * scale, 2 + row * scale);
            EXPECT_EQ(read.value().levels.At(x, row), static_cast<int>((c & 192) / 64))
                << "row " << row << ", pixel " << x;
        }
    // With a height of 3 the last number is 3 / 2 = 1; a width of 120 gives 15,3,60,1.
    EXPECT_EQ(lines[13], "                  byte     " + std::to_string(width / 8) + ",3," +
                             std::to_string(width / 2) + ",1");
}

// Covers the narrowest width of one literal up to 128; the next multiple of 8, 136, is among the
// widths the writer refuses below.
INSTANTIATE_TEST_SUITE_P(Widths, Sprite_Row_Lines,
                         testing::Values(Width_Case{8, 1}, Width_Case{48, 6}, Width_Case{120, 15},
                                         Width_Case{128, 16}));

TEST(Write_Sprite_File, Header_Does_Not_Depend_On_The_Scale) {
    const Scene scene = Scene_With(Busy_Picture(200, 200), 0, 0);
    std::vector<std::string> headers;
    // At scale 3 the 24 by 10 sprite covers 72 by 30 picture pixels, yet the header must still
    // give 24 and 10, the size in sprite pixels.
    for (const int scale : {1, 3}) {
        Editor_State state = Sprite_State(4, 4, 24, 10, scale);
        state.Image_Path = "/art/ship.bmp";
        state.Sprite_Path = "/art/ship.Sprite";
        const std::string text = Write(scene, state, Example_Time).text;
        const std::vector<std::string> lines = Lines_Of(text);
        // Fifteen header lines and ten rows. Only the first fifteen are compared, because the two
        // scales average different pixels and their rows may differ.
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
    const Scene scene = Scene_With(Busy_Picture(90, 90), 0, 0);
    Editor_State state = Sprite_State(3, 5, 32, 12, 2);
    state.Sprite_Path = "/art/ship.Sprite";
    const std::vector<std::string> first = Lines_Of(Write(scene, state, Example_Time).text);
    const std::vector<std::string> second =
        Lines_Of(Write(scene, state, {2007, 2, 1, 9, 0, 1}).text);
    // The loop indexes both files by the same number, so the sizes must agree before it starts.
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Index 2 is the "Created" line, the one place where the clock's time enters the file.
        if (i == 2)
            EXPECT_EQ(second[i], "' Created 02-01-2007 at 09:00:01");
        else
            EXPECT_EQ(first[i], second[i]) << "line " << i + 1;
    }
}

TEST(Write_Sprite_File, Writes_To_The_Sprite_Path_And_Names_The_Picture) {
    Editor_State state = Sprite_State(0, 0, 8, 1, 1);
    state.Image_Path = "/my.art/space ship.v2.gif";
    // The expected name shows how the path is derived: everything from the first dot of the file
    // name is replaced, so ".v2.gif" becomes ".Sprite", while the dot in the folder "/my.art" is
    // left alone.
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    const std::vector<std::string> lines =
        Lines_Of(Write(Scene_With(Example_Picture(), 0, 0), state, Example_Time).text);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[4], "' Original image /my.art/space ship.v2.gif");
    EXPECT_EQ(lines[12], "Sprite_pixdef     word                    '/my.art/space ship.Sprite");
    // Only the first eight pixels of the picture's first row lie in the 8 by 1 sprite, hence one
    // literal, 00112233.
    EXPECT_EQ(lines[15], "                  word     %%00112233");
}

TEST(Write_Sprite_File, Control_Characters_In_The_Paths_Cannot_Break_Out_Of_The_Comments) {
    // A line break in a file name would end the comment and make the rest of the name a line
    // of source text; every control character is written as '?' instead.
    const Scene scene = Scene_With(Example_Picture(), 0, 0);
    Editor_State state = Sprite_State(0, 0, 8, 1, 1);
    // The name tries to close the comment twice with CR LF. The last four control bytes are tab,
    // escape, delete and 1; delete matters because it lies above the printable characters rather
    // than below them.
    state.Image_Path = "/art/evil\r\nsome code\r\n'\t\x1b\x7f\x01.bmp";
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    const std::vector<std::string> lines = Lines_Of(Write(scene, state, Example_Time).text);
    // Still fifteen header lines and one row: a line break that got through would raise this
    // count.
    ASSERT_EQ(lines.size(), 16u);
    // Each control byte becomes one '?', and the apostrophe, being printable, stays. The backslash
    // in "?\?'" keeps the compiler from seeing the trigraph that two question marks and an
    // apostrophe would form.
    const std::string name = "/art/evil??some code?\?'????";
    EXPECT_EQ(lines[4], "' Original image " + name + ".bmp");
    EXPECT_EQ(lines[12], "Sprite_pixdef     word                    '" + name + ".Sprite");
    // Bytes of 128 and above that spell UTF-8 pass unchanged.
    state.Image_Path = "/art/\xc3\x96lwechsel.bmp";
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    EXPECT_EQ(Lines_Of(Write(scene, state, Example_Time).text)[4],
              "' Original image /art/\xc3\x96lwechsel.bmp");
}

// One file name given as raw bytes, with the text expected for it in both comments that carry a
// path.
struct Name_Bytes_Case {
    const char* name;
    std::string picture_name; // in /art/, before ".bmp"
    std::string written;      // as lines 5 and 13 give it
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const Name_Bytes_Case& c, std::ostream* os) { *os << c.name; }

class Sprite_File_Name_Bytes : public testing::TestWithParam<Name_Bytes_Case> {};

// The file stays valid UTF-8 text whatever bytes the system's names hold: each byte that is
// no UTF-8 is written as '?', as a control character is.
TEST_P(Sprite_File_Name_Bytes, Are_Written_As_Valid_Text) {
    const Scene scene = Scene_With(Example_Picture(), 0, 0);
    Editor_State state = Sprite_State(0, 0, 8, 1, 1);
    state.Image_Path = "/art/" + GetParam().picture_name + ".bmp";
    state.Sprite_Path = Derive_Sprite_Path(state.Image_Path);
    const std::string text = Write(scene, state, Example_Time).text;
    const std::vector<std::string> lines = Lines_Of(text);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[4], "' Original image /art/" + GetParam().written + ".bmp");
    EXPECT_EQ(lines[12],
              "Sprite_pixdef     word                    '/art/" + GetParam().written + ".Sprite");
    // The reader must take the text as well, so the replaced bytes may not upset its own checks.
    EXPECT_TRUE(Read_Sprite_File_Text(text)) << Read_Sprite_File_Text(text).message();
}

// One '?' stands for each bad byte, not for each bad sequence: the two overlong forms of 2 and 3
// bytes give five. F4 90 80 80 would lie past U+10FFFF and is replaced, while F4 8F BF BF is
// U+10FFFF itself and passes. In "stray_continuation" the literal is split because a 'b' straight
// after \xBF would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Names, Sprite_File_Name_Bytes,
    testing::Values(Name_Bytes_Case{"latin1", "\xD6lwechsel caf\xE9", "?lwechsel caf?"},
                    Name_Bytes_Case{"cut_short", "caf\xC3", "caf?"},
                    Name_Bytes_Case{"stray_continuation",
                                    "a\x80\xBF"
                                    "b",
                                    "a??b"},
                    Name_Bytes_Case{"overlong", "\xC0\xAF\xE0\x80\xAF", "?????"},
                    Name_Bytes_Case{"surrogate", "\xED\xA0\x80", "???"},
                    Name_Bytes_Case{"past_unicode", "\xF4\x90\x80\x80", "????"},
                    Name_Bytes_Case{"utf8_of_every_length",
                                    "\xC3\x96 \xE2\x82\xAC \xF0\x9F\x9A\x80 \xF4\x8F\xBF\xBF",
                                    "\xC3\x96 \xE2\x82\xAC \xF0\x9F\x9A\x80 \xF4\x8F\xBF\xBF"}),
    [](const testing::TestParamInfo<Name_Bytes_Case>& param) {
        // The name becomes part of the test's name, so it must be unique in the suite and hold
        // only letters, digits and underscores.
        return std::string(param.param.name);
    });

TEST(Write_Sprite_File, Refuses_To_Write_Over_The_Picture_Itself) {
    // 32 levels match 16 by 2, so the levels give no ground for refusal and the clash of paths is
    // what gets tested.
    const Sprite_Levels levels{16, 2, std::vector<std::uint8_t>(32, 1)};
    const Fixed_Clock clock(Example_Time);
    Memory_Text_File_Output output;
    // The picture already ends in ".Sprite", so the path derived from it is the same one. Its
    // stored content lets the test show that the refusal comes before anything is overwritten.
    output.files["/art/x.Sprite"] = "the picture";
    const Status status = Write_Sprite_File(levels, "/art/x.Sprite",
                                            Derive_Sprite_Path("/art/x.Sprite"), clock, output);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message(),
              "Cannot write the sprite file \"/art/x.Sprite\": it is the picture itself, which "
              "would be lost.");
    EXPECT_EQ(output.files.at("/art/x.Sprite"), "the picture");
}

// The label travels with the levels because the writer checks both; reason is a fragment that the
// message must contain.
struct Bad_Levels_Case {
    const char* name;
    Sprite_Levels levels;
    std::string label;
    const char* reason;
};

void PrintTo(const Bad_Levels_Case& c, std::ostream* os) { *os << c.name; }

class Write_Sprite_File_Refuses : public testing::TestWithParam<Bad_Levels_Case> {};

// Levels no steppers can make once made a file that looked whole: a width of 12 wrote a
// truncated last literal, no rows a header of rows with none under it.
TEST_P(Write_Sprite_File_Refuses, Levels_The_Steppers_Cannot_Make) {
    const Bad_Levels_Case& c = GetParam();
    const Fixed_Clock clock(Example_Time);
    Memory_Text_File_Output output;
    const Status status =
        Write_Sprite_File(c.levels, "/art/ship.bmp", "/art/ship.Sprite", clock, output, c.label);
    EXPECT_FALSE(status);
    // A reverse search limited to position 0 can match only at the start, so this asks whether the
    // message begins with the given text.
    EXPECT_EQ(status.message().rfind("Cannot write the sprite file \"/art/ship.Sprite\": ", 0), 0u)
        << status.message();
    EXPECT_NE(status.message().find(c.reason), std::string::npos) << status.message();
    // A refusal must leave no file behind, not even an empty one.
    EXPECT_TRUE(output.files.empty());
}

// The product is held at zero or more before the cast, since a negative count turned into size_t
// would ask for an enormous vector. A height of 0 gives an empty one.
Sprite_Levels Flat(int width, int height, std::uint8_t level = 1) {
    return {
        width, height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(std::max(0, width * height)), level)};
}

// 136 is 17 times 8, yet it is refused with the same words as 12, as it is over the widest size.
// "short" has 15 levels where 8 by 2 needs 16, and "label_long" has 18 characters, one more than
// the longest label accepted below.
INSTANTIATE_TEST_SUITE_P(
    Cases, Write_Sprite_File_Refuses,
    testing::Values(Bad_Levels_Case{"width_12", Flat(12, 2), "Sprite_pixdef", "multiple of 8"},
                    Bad_Levels_Case{"width_136", Flat(136, 2), "Sprite_pixdef", "multiple of 8"},
                    Bad_Levels_Case{"no_rows", Flat(48, 0), "Sprite_pixdef", "height"},
                    Bad_Levels_Case{"nothing", Sprite_Levels{}, "Sprite_pixdef", "width"},
                    Bad_Levels_Case{"height_97", Flat(8, 97), "Sprite_pixdef", "height"},
                    Bad_Levels_Case{"level_4", Flat(8, 1, 4), "Sprite_pixdef", "level 4"},
                    Bad_Levels_Case{"short", Sprite_Levels{8, 2, std::vector<std::uint8_t>(15)},
                                    "Sprite_pixdef", "15 pixels"},
                    Bad_Levels_Case{"label_digit", Flat(8, 1), "9lives", "label"},
                    Bad_Levels_Case{"label_long", Flat(8, 1), "abcdefghijklmnopqr", "label"},
                    Bad_Levels_Case{"label_blank", Flat(8, 1), "my label", "label"},
                    Bad_Levels_Case{"label_empty", Flat(8, 1), "", "label"}));

TEST(Write_Sprite_File, A_Label_Of_Its_Own_Keeps_The_Columns) {
    for (const std::string label : {"a", "_", "Ship_2", "abcdefghijklmnopq"}) {
        SCOPED_TRACE(label);
        Editor_State state = Sprite_State(0, 0, 16, 2, 1);
        state.Sprite_Path = "/art/ship.Sprite";
        const Written written =
            Write(Scene_With(Example_Picture(), 0, 0), state, Example_Time, label);
        ASSERT_TRUE(written.status) << written.status.message();
        const std::vector<std::string> lines = Lines_Of(written.text);
        ASSERT_GE(lines.size(), 13u);
        // The label is padded to 18 characters so that "word" starts in column 19. The longest one
        // here, 17 characters, leaves exactly one blank, the least that still separates the two.
        EXPECT_EQ(lines[12], label + std::string(18 - label.size(), ' ') +
                                 "word                    '/art/ship.Sprite");
        const Result<Sprite_File> read = Read_Sprite_File_Text(written.text);
        ASSERT_TRUE(read) << read.message();
        EXPECT_EQ(read.value().label, label);
    }
}

TEST(Read_Sprite_File_Text, Reads_Back_What_Was_Written) {
    const Sprite_Levels levels{16, 2, {0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 2, 2, 1, 1, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3}};
    const std::string text =
        Sprite_File_Text(levels, "C:\\art\\ship.bmp", "C:\\art\\ship.Sprite", Example_Time, "Ship");
    // The same file is read with both kinds of line ending; dropping the CR of each pair is the
    // only change, so everything but line_ends must come out alike.
    for (const bool crlf : {true, false}) {
        std::string file = text;
        if (!crlf)
            for (std::size_t at; (at = file.find("\r\n")) != std::string::npos;)
                file.erase(at, 1);
        const Result<Sprite_File> read = Read_Sprite_File_Text(file);
        ASSERT_TRUE(read) << read.message();
        const Sprite_File& f = read.value();
        EXPECT_EQ(f.line_ends, crlf ? Line_Ends::CR_LF : Line_Ends::LF);
        EXPECT_EQ(f.title, "Tavimo v1.0");
        EXPECT_EQ(f.created, "01-31-2007 at 14:05:09");
        EXPECT_EQ(f.picture_path, "C:\\art\\ship.bmp");
        EXPECT_EQ(f.sprite_path, "C:\\art\\ship.Sprite");
        EXPECT_EQ(f.label, "Ship");
        // The header's binary triples are read back as colours: %01000000 is 64, %10000000 is 128
        // and %11000000 is 192.
        EXPECT_EQ(f.colours, (std::array<Colour, 4>{Grey(0), Grey(64), Grey(128), Grey(192)}));
        EXPECT_EQ(f.levels.width, 16);
        EXPECT_EQ(f.levels.height, 2);
        EXPECT_EQ(f.levels.levels, levels.levels);
    }
}

struct Malformed_Case {
    const char* name;
    int line;         // the line the message names
    std::string from; // replaced in the example file by `to`; "append" adds `to` at the end,
    std::string to;   // and none cuts as many bytes off the end as `to` has
    const char* reason;
};

void PrintTo(const Malformed_Case& c, std::ostream* os) { *os << c.name; }

class Read_Sprite_File_Refuses : public testing::TestWithParam<Malformed_Case> {};

TEST_P(Read_Sprite_File_Refuses, Naming_The_Line_And_The_Fault) {
    const Malformed_Case& c = GetParam();
    const Sprite_Levels levels{16, 3, std::vector<std::uint8_t>(48, 2)};
    std::string text = Sprite_File_Text(levels, "/art/ship.bmp", "/art/ship.Sprite", Example_Time);
    if (c.from == "append") {
        text += c.to;
    } else if (!c.from.empty()) {
        const std::size_t at = text.find(c.from);
        // Without this a pattern that no longer occurs in the generated text would make replace
        // throw, instead of telling which pattern was lost.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
    } else {
        // Only the length of `to` counts here: "2222\r\n" takes off 6 bytes, which leaves half of
        // the last literal.
        text.resize(text.size() - c.to.size()); // `to` counts the bytes cut off the end
    }
    const Result<Sprite_File> read = Read_Sprite_File_Text(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.message().rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
        << read.message();
    EXPECT_NE(read.message().find(c.reason), std::string::npos) << read.message();
}

// One whole row of the damaged files below, 48 characters and CR LF. It serves as text to append
// and, by its length, as a measure of what to cut off.
const std::string Row = "                  word     %%22222222,%%22222222\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Read_Sprite_File_Refuses,
    testing::Values(
        Malformed_Case{"torn_mid_row", 18, "", "2222\r\n", "cut short"},
        Malformed_Case{"torn_after_a_row", 18, "", Row, "after 2 of the 3 rows"},
        Malformed_Case{"torn_in_header", 14, "",
                       std::string(Row) + Row + Row + " \r\n" +
                           "                  byte     2,3,8,1\r\n",
                       "header"},
        Malformed_Case{"digit_4", 16, "%%22222222,%%22222222\r\n                  word",
                       "%%22222222,%%22242222\r\n                  word", "\"4\""},
        Malformed_Case{"row_too_long", 16, "%%22222222,%%22222222\r\n",
                       "%%22222222,%%22222222,%%22222222\r\n", "3 literals, not the 2"},
        Malformed_Case{"literal_short", 16, "%%22222222,%%22222222\r\n", "%%22222222,%%2222222\r\n",
                       "literal 2"},
        Malformed_Case{"extra_row", 19, "append", Row, "more rows"},
        Malformed_Case{"rows_not_line_7", 14, "byte     2,3,8,1", "byte     2,4,8,2",
                       "do not match"},
        Malformed_Case{"words_not_line_7", 14, "byte     2,3,8,1", "byte     1,3,8,1",
                       "do not match"},
        Malformed_Case{"width_12", 7, "X= 16", "X= 12", "multiple of 8"},
        Malformed_Case{"colour", 9, "%01000000,%01000000,%01000000", "%0100000,%01000000,%01000000",
                       "base-2"},
        Malformed_Case{"label", 13, "Sprite_pixdef     word", "1Sprite_pixdef    word", "label"},
        Malformed_Case{"word_column", 13, "Sprite_pixdef     word", "Sprite_pixdef    word ",
                       "column 19"},
        Malformed_Case{"blank_line", 15, "\r\n \r\n", "\r\nx\r\n", "single blank"},
        Malformed_Case{"stray_cr", 2, "'\r\n' Created", "'\r\r\n' Created", "carriage return"},
        Malformed_Case{"not_a_sprite", 1, "' Tavimo v1.0", "<html>", "comment"}));

TEST(Read_Sprite_File_Text, Lines_Ended_By_Carriage_Returns_Alone_Are_Named_As_Such) {
    // As an old Mac wrote them: the whole file is one line without a line feed.
    const Sprite_Levels levels{16, 3, std::vector<std::uint8_t>(48, 2)};
    std::string text = Sprite_File_Text(levels, "/art/ship.bmp", "/art/ship.Sprite", Example_Time);
    // Erasing at + 1 removes the LF and keeps the CR. Each pass destroys the pair it found, so the
    // search runs out once no line feed is left.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at + 1, 1);
    const Result<Sprite_File> read = Read_Sprite_File_Text(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.message(),
              "line 1: the lines end in CR alone; a sprite file's lines end in CR LF (or LF)");
    // A file torn inside its first line is still cut short.
    EXPECT_NE(Read_Sprite_File_Text("' Tavimo v1.0").message().find("cut short"),
              std::string::npos);
}

} // namespace

namespace {

// Builds a sprite of a single level, so that frames can be told apart by their level alone. The
// sizes must not be negative, as the product is cast to size_t.
Sprite_Levels Flat_Levels(int width, int height, std::uint8_t level) {
    Sprite_Levels levels;
    levels.width = width;
    levels.height = height;
    levels.levels.assign(static_cast<std::size_t>(width * height), level);
    return levels;
}

// Room is kept for the highest frame number, not the current one, so all frames share one stem. Of
// 10 frames the last is 9 and a 17-letter label keeps 15 letters before "_3"; of 11 the last is
// 10, and frame 3 keeps only 14. A single frame gets no suffix at all.
TEST(Frame_Label, Shortens_The_Label_So_Every_Frame_Fits) {
    struct Case {
        const char* label;
        int frame;
        int frames;
        const char* expected;
    };
    for (const Case& c :
         {Case{"Ship", 0, 1, "Ship"}, Case{"Sprite_pixdef", 3, 8, "Sprite_pixdef_3"},
          Case{"ABCDEFGHIJKLMNOPQ", 0, 1, "ABCDEFGHIJKLMNOPQ"},
          Case{"ABCDEFGHIJKLMNOPQ", 7, 8, "ABCDEFGHIJKLMNO_7"},
          Case{"ABCDEFGHIJKLMNOPQ", 3, 10, "ABCDEFGHIJKLMNO_3"},
          Case{"ABCDEFGHIJKLMNOPQ", 3, 11, "ABCDEFGHIJKLMN_3"},
          Case{"ABCDEFGHIJKLMNOPQ", 255, 256, "ABCDEFGHIJKLM_255"}}) {
        const std::string label = Frame_Label(c.label, c.frame, c.frames);
        EXPECT_EQ(label, c.expected);
        EXPECT_TRUE(Label_Valid(label)) << label;
    }
}

// The frames hold levels 0, 1 and 2, so a swapped or repeated frame would show in the comparison.
TEST(Sprite_Frames, Read_Back_In_Their_Order_With_Their_Labels) {
    const std::vector<Sprite_Levels> frames = {Flat_Levels(8, 2, 0), Flat_Levels(8, 2, 1),
                                               Flat_Levels(8, 2, 2)};
    const std::string text = Sprite_Frames_Text(frames, "../art/walk.png", "walk.Sprite",
                                                {2007, 1, 31, 14, 5, 9}, "Walk");
    const Result<Sprite_File> file = Read_Sprite_File_Text(text);
    ASSERT_TRUE(file) << file.message();
    ASSERT_EQ(file.value().frames.size(), 3u);
    EXPECT_EQ(file.value().labels, (std::vector<std::string>{"Walk_0", "Walk_1", "Walk_2"}));
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(file.value().frames[k].levels, frames[k].levels);
    EXPECT_EQ(file.value().picture_path, "../art/walk.png");
    EXPECT_EQ(file.value().sprite_path, "walk.Sprite");
    // One frame is the single sprite's file, which reads back as one frame.
    const std::string one = Sprite_Frames_Text({frames[1]}, "/a.png", "/a.Sprite", {}, "Walk");
    // The one-frame text must equal the single sprite's byte for byte, with the plain label "Walk"
    // and no frame count in the header.
    EXPECT_EQ(one, Sprite_File_Text(frames[1], "/a.png", "/a.Sprite", {}, "Walk"));
    EXPECT_EQ(one.find("Frames="), std::string::npos);
    ASSERT_TRUE(Read_Sprite_File_Text(one));
    EXPECT_EQ(Read_Sprite_File_Text(one).value().frames.size(), 1u);
}

TEST(Sprite_Frames, A_File_With_Fewer_Or_More_Frames_Than_Line_7_Is_Refused) {
    const std::vector<Sprite_Levels> frames = {Flat_Levels(8, 2, 0), Flat_Levels(8, 2, 3)};
    const std::string text = Sprite_Frames_Text(frames, "/a.png", "/a.Sprite", {}, "Walk");
    std::string fewer = text;
    fewer.replace(fewer.find("Frames= 2"), 9, "Frames= 3");
    const Result<Sprite_File> short_file = Read_Sprite_File_Text(fewer);
    ASSERT_FALSE(short_file);
    EXPECT_EQ(short_file.message(),
              "line 23: the file ends before the data block of frame 3 of the 3 that line 7 "
              "gives; it has been cut short");
    std::string more = text;
    more.replace(more.find("Frames= 2"), 9, "Frames= 1");
    const Result<Sprite_File> long_file = Read_Sprite_File_Text(more);
    ASSERT_FALSE(long_file);
    EXPECT_NE(long_file.message().find("line 18: more rows than the 2"), std::string::npos)
        << long_file.message();
    std::string bad_count = text;
    // A count of zero is refused even though the frames themselves are well formed.
    bad_count.replace(bad_count.find("Frames= 2"), 9, "Frames= 0");
    EXPECT_FALSE(Read_Sprite_File_Text(bad_count));
}

TEST(Sprite_Frames, Frames_Of_Different_Sizes_Are_Refused) {
    // The heights agree and only the widths differ, 8 against 16; both are widths that a sprite on
    // its own may have.
    const Status refused =
        Check_Sprite_Frames({Flat_Levels(8, 2, 0), Flat_Levels(16, 2, 0)}, "/a.Sprite", "Walk");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("not all of one size"), std::string::npos);
    // An empty list has no size to compare and is refused too, so a file always has at least one
    // frame to write.
    EXPECT_FALSE(Check_Sprite_Frames({}, "/a.Sprite", "Walk"));
}

} // namespace
