/*
 * Runs the sprite converter inside the test process: a test puts pictures into an in-memory
 * decoder, hands over a command line, and checks the exit code, the two text streams and the files
 * recorded in memory. Sprite files to render and recipes come from the real disk, so the fixtures
 * for those add a temporary folder and delete it afterwards. Recorded files and the count of loads
 * carry over from one run to the next within a test, while the two streams start empty in the
 * fixture's own run helper. Watch mode is driven by a scripted watcher whose empty answer ends the
 * loop.
 */
#include "cli/sprite_converter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <unistd.h>

namespace {

// The tests name files as on POSIX systems. On Windows the same files lie on drive C: and the
// converter names them with backslashes there, as it names every absolute path; this gives
// each test's names, and the texts that hold them, that form.
std::string Native(std::string text) {
#ifdef _WIN32
    // The path prefix counts only at the start of the text or after a space, a quote or an opening
    // bracket. So "'/art/ship.Sprite" becomes "'C:\art\ship.Sprite", while the relative
    // "../art/a.bmp" stays as it is, because a dot stands before its "/art/".
    std::string native;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool starts =
            text.compare(at, 5, "/art/") == 0 &&
            (at == 0 || std::string_view(" \"'(").find(text[at - 1]) != std::string_view::npos);
        if (!starts) {
            native += text[at];
            continue;
        }
        native += "C:";
        for (; at < text.size() &&
               std::string_view(" \"'\n").find(text[at]) == std::string_view::npos;
             ++at)
            native += text[at] == '/' ? '\\' : text[at];
        // The inner loop stops on the character that ends the path without copying it. Stepping
        // back makes the outer loop's increment land on that character again, so the space, quote
        // or line break is copied as ordinary text.
        --at;
    }
    return native;
#else
    return text;
#endif
}

constexpr Colour White = Make_Colour(255, 255, 255);
constexpr Colour Black = Make_Colour(0, 0, 0);

// Counts the pictures asked for, so a test can see that a refused command loads nothing.
class Counting_Decoder final : public Picture_Decoder {
public:
    Result<Pixel_Image> Load_Picture(const std::string& path) override {
        // Counted before the load is tried, so a picture that cannot be loaded counts too.
        ++loads;
        // The converter sets the transparency marking on this decoder, but the inner one does the
        // loading and keeps a setting of its own. It is therefore passed on before the load;
        // without this line the --transparent tests would get unmarked pictures.
        pictures.Mark_Transparent_Pixels(Marks_Transparent_Pixels());
        return pictures.Load_Picture(path);
    }
    Result<std::vector<Picture_Part>> Load_Picture_Frames(const std::string& path,
                                                          const Area_For_Size& area_for,
                                                          int most_frames) override {
        ++loads;
        pictures.Mark_Transparent_Pixels(Marks_Transparent_Pixels());
        return pictures.Load_Picture_Frames(path, area_for, most_frames);
    }
    Memory_Picture_Decoder pictures;
    int loads = 0;
};

// A 100 x 60 picture: white on the left half, black on the right.
Pixel_Image Half_And_Half() {
    Pixel_Image picture(100, 60, Black);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 50; ++x)
            picture.At(x, y) = White;
    return picture;
}

// Splits at CR LF and drops the line ends. Text after the last CR LF is reported as a failure and
// is not returned; a lone LF stays inside its line. An empty text gives no lines and no failure,
// so callers check the size before they index.
std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the file does not end in CR LF";
    return lines;
}

// One row line from its digits, eight to a literal.
std::string Row_Line(const std::string& digits) {
    // Each digit is the level of one sprite pixel, from 0 for black to 3 for white. The sixteen
    // digits 3333333300000000 give "%%33333333,%%00000000" after the word column, with a comma
    // before each group but the first.
    std::string line = "                  word     ";
    for (std::size_t k = 0; k < digits.size(); k += 8) {
        if (k)
            line += ',';
        line += "%%";
        line += digits.substr(k, 8);
    }
    return line;
}

// Holds everything the converter is given from outside, so a test can prepare it before a run and
// look into it afterwards. The derived fixtures build on this set-up and must call it from their
// own, or the ship picture is missing.
class Sprite_Converter : public testing::Test {
protected:
    void SetUp() override { decoder_.pictures.pictures[Native("/art/ship.bmp")] = Half_And_Half(); }

    // Empties both streams so that a test sees the texts of its latest run. The recorded files,
    // the renderings and the load count are left alone: some tests need the earlier file to be
    // there, and others clear it themselves.
    int Run(const std::vector<std::string>& arguments) {
        out_.str("");
        err_.str("");
        return Run_Sprite_Converter(arguments, {decoder_, output_, pictures_, clock_}, out_, err_);
    }

    Counting_Decoder decoder_;
    Memory_Text_File_Output output_;
    Memory_Picture_Output pictures_;
    // A fixed moment makes the "Created" line predictable, and lets two runs with equal settings
    // produce exactly equal text.
    const Fixed_Clock clock_{{2007, 1, 31, 14, 5, 9}};
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(Sprite_Converter, Centres_The_Frame_And_Writes_Beside_The_Picture) {
    ASSERT_EQ(Run({Native("/art/ship.bmp")}), Exit_Written) << err_.str();
    ASSERT_EQ(output_.files.count(Native("/art/ship.Sprite")), 1u);
    const std::vector<std::string> lines = Lines_Of(output_.files[Native("/art/ship.Sprite")]);
    // Fifteen lines come before the rows of a sprite with one frame, so row r stands at index 15 +
    // r. The other tests count on the same offset: four rows make 19 lines, three make 18 and one
    // makes 16.
    ASSERT_EQ(lines.size(), 15u + 48u);
    EXPECT_EQ(lines[2], "' Created 01-31-2007 at 14:05:09");
    EXPECT_EQ(lines[4], Native("' Original image /art/ship.bmp"));
    EXPECT_EQ(lines[6], "' Sprite Dimensions ; X= 48 Y= 48 Colors= 4");
    EXPECT_EQ(lines[12], Native("Sprite_pixdef     word                    '/art/ship.Sprite"));
    // Columns 26..73 of a picture that turns black at 50: 24 white, 24 black.
    const std::string row = Row_Line(std::string(24, '3') + std::string(24, '0'));
    for (std::size_t i = 15; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], row) << "line " << i + 1;
    EXPECT_EQ(out_.str(), Native("Wrote /art/ship.Sprite\n"));
    EXPECT_TRUE(err_.str().empty());
}

TEST_F(Sprite_Converter, Area_Beyond_The_Picture_Takes_The_Background) {
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--left", "-8", "--top", "58", "--width", "16",
                   "--height", "4", "--scale", "1"}),
              Exit_Written)
        << err_.str();
    const std::vector<std::string> lines = Lines_Of(output_.files[Native("/art/ship.Sprite")]);
    ASSERT_EQ(lines.size(), 19u);
    // Sprite columns 0 to 7 are picture columns -8 to -1, outside the picture, so they take the
    // background's level 1; columns 8 to 15 are picture columns 0 to 7, which are white.
    // Downwards, the first two rows are picture rows 58 and 59, and the last two are 60 and 61,
    // below the picture's end.
    EXPECT_EQ(lines[15], Row_Line("1111111133333333"));
    EXPECT_EQ(lines[16], Row_Line("1111111133333333"));
    EXPECT_EQ(lines[17], Row_Line("1111111111111111"));
    EXPECT_EQ(lines[18], Row_Line("1111111111111111"));
}

TEST_F(Sprite_Converter, Centring_Counts_The_Scale_And_Truncates) {
    // 16 x 3 at scale 3 is 48 x 9 pixels: left (100 - 48) / 2 = 26, top (60 - 9) / 2 = 25.
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--width", "16", "--height", "3", "--scale", "3"}),
              Exit_Written);
    const std::vector<std::string> lines = Lines_Of(output_.files[Native("/art/ship.Sprite")]);
    ASSERT_EQ(lines.size(), 18u);
    // Sprite pixel 8 covers picture columns 50..52, all black; pixel 7 covers 47..49.
    EXPECT_EQ(lines[15], Row_Line("3333333300000000"));
    EXPECT_EQ(lines[13], "                  byte     2,3,8,1");
}

TEST_F(Sprite_Converter, A_Narrow_Picture_Centres_To_A_Negative_Left) {
    decoder_.pictures.pictures[Native("/art/bar.gif")] = Pixel_Image(2, 1, White);
    ASSERT_EQ(Run({Native("/art/bar.gif"), "--width", "8", "--height", "1"}), Exit_Written);
    // left = (2 - 8) / 2 = -3: three background pixels, the picture, three more.
    const std::vector<std::string> lines = Lines_Of(output_.files[Native("/art/bar.Sprite")]);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[15], Row_Line("11133111"));
}

TEST_F(Sprite_Converter, Writes_Where_Asked_And_Names_That_File_Absolutely) {
    // The folder and the ".." after it must cancel out, so that the file is recorded under the
    // same name as a plain ship.txt in the current folder. The file has to give that same resolved
    // name inside itself.
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--output", "sprites/../ship.txt"}), Exit_Written);
    const std::string written = Absolute_Path("ship.txt");
    ASSERT_EQ(output_.files.size(), 1u);
    ASSERT_EQ(output_.files.begin()->first, written);
    EXPECT_EQ(Lines_Of(output_.files[written])[12],
              "Sprite_pixdef     word                    '" + written);
}

TEST_F(Sprite_Converter, A_Relative_Picture_Is_Named_By_Its_Absolute_Path) {
    const std::string absolute = Absolute_Path("pics/./ship.bmp");
    ASSERT_TRUE(std::filesystem::path(absolute).is_absolute()) << absolute;
    // The "." step must be gone from the name, with either kind of separator, since Windows paths
    // use backslashes. The decoder below knows the picture by this resolved name, so the run
    // succeeds only if the converter asks for exactly the same string.
    EXPECT_EQ(absolute.find("/./"), std::string::npos);
    EXPECT_EQ(absolute.find("\\.\\"), std::string::npos);
    decoder_.pictures.pictures[absolute] = Half_And_Half();
    ASSERT_EQ(Run({"pics/./ship.bmp", "--width", "8", "--height", "1"}), Exit_Written)
        << err_.str();
    const std::string sprite = Absolute_Path("pics/ship.Sprite");
    ASSERT_EQ(output_.files.count(sprite), 1u);
    EXPECT_EQ(Lines_Of(output_.files[sprite])[4], "' Original image " + absolute);
}

TEST_F(Sprite_Converter, An_Unreadable_Picture_Fails_And_Writes_Nothing) {
    EXPECT_EQ(Run({Native("/art/missing.bmp")}), Exit_Failed);
    EXPECT_TRUE(output_.files.empty());
    EXPECT_NE(err_.str().find(Native("/art/missing.bmp")), std::string::npos) << err_.str();
    EXPECT_TRUE(out_.str().empty());
}

TEST_F(Sprite_Converter, Standard_Output_Gets_The_File_Alone_Naming_Itself_As_Beside_The_Picture) {
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--output", "-"}), Exit_Written) << err_.str();
    // With "-" the sprite text itself goes to standard output, so a "Wrote" line there would
    // become part of the file. Here the text is recorded under the name "-" and the stream must
    // stay empty.
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(), "");
    ASSERT_EQ(output_.files.size(), 1u);
    const std::vector<std::string> lines = Lines_Of(output_.files["-"]);
    // Guards the index below: a shorter file stops the test here instead of reading past the end
    // of the lines.
    ASSERT_GT(lines.size(), 12u);
    // The file's name starts at column 42: 13 letters of the label, 5 spaces, 4 letters of "word"
    // and 20 spaces. Although the text goes to standard output, the name given is the one it would
    // have had beside the picture.
    EXPECT_EQ(lines[12].substr(42), Native("'/art/ship.Sprite"));
}

// Fails its first write only, as a disk that was full for a moment.
class Failing_Once final : public Text_File_Output {
public:
    Status Write_Text_File(const std::string& path, std::string_view content) override {
        // The counter goes up on each call, whether the write fails or not, so it counts writes
        // asked for. The first call sees 0 and fails; later calls see 1 or more and reach the
        // memory.
        if (failed++ == 0)
            return Status::Failed("Cannot write the sprite file \"" + path +
                                  "\": the disk is full.");
        return files.Write_Text_File(path, content);
    }
    // Compares the names as text and asks no file system, which is enough here because the test
    // uses one spelling for each file.
    bool Same_File(const std::string& a, const std::string& b) const override { return a == b; }
    Memory_Text_File_Output files;
    int failed = 0;
};

TEST_F(Sprite_Converter, A_Name_Counts_As_Written_Only_Once_It_Was) {
    // ship.gif writes the same sprite file as ship.bmp, whose write failed: nothing of this
    // run stands there, so ship.gif's sprite is written.
    decoder_.pictures.pictures[Native("/art/ship.gif")] = Half_And_Half();
    Failing_Once output;
    // Calls the converter directly, because the fixture's own helper would pass its usual output
    // in place of the one that fails.
    const int code = Run_Sprite_Converter({Native("/art/ship.bmp"), Native("/art/ship.gif")},
                                          {decoder_, output, pictures_, clock_}, out_, err_);
    EXPECT_EQ(code, Exit_Failed);
    EXPECT_EQ(err_.str(),
              Native("tavimo-sprite: Cannot write the sprite file \"/art/ship.Sprite\": the "
                     "disk is full.\n"));
    EXPECT_EQ(out_.str(), Native("Wrote /art/ship.Sprite\n"));
    ASSERT_EQ(output.files.files.count(Native("/art/ship.Sprite")), 1u);
    // Both pictures hold the same pixels, so the rows cannot tell which of them was written. The
    // original image named in the header can.
    EXPECT_NE(output.files.files[Native("/art/ship.Sprite")].find(
                  Native("' Original image /art/ship.gif\r\n")),
              std::string::npos);
}

TEST_F(Sprite_Converter, An_Output_Never_Replaces_A_Picture_Given_In_The_Run) {
    decoder_.pictures.pictures[Native("/art/ship.Sprite")] = Half_And_Half();
    // The sprite of ship.bmp would go to /art/ship.Sprite, which is the second picture of the run.
    // That second picture's own default output has the same name, so neither sprite may be written
    // and the record stays empty.
    EXPECT_EQ(Run({Native("/art/ship.bmp"), Native("/art/ship.Sprite")}), Exit_Failed);
    EXPECT_TRUE(output_.files.empty());
    EXPECT_NE(
        err_.str().find(Native("\"/art/ship.Sprite\" for \"/art/ship.bmp\": it is one of the files "
                               "given in this run")),
        std::string::npos)
        << err_.str();
}

TEST_F(Sprite_Converter, A_Failed_Write_Fails_With_Its_Reason) {
    // A reason set here makes the in-memory output refuse its writes with that text, which must
    // reach the error stream. Nothing may be announced as written, since the write did not
    // succeed.
    output_.fail_with =
        Native("Cannot write the sprite file \"/art/ship.Sprite\": the disk is full.");
    EXPECT_EQ(Run({Native("/art/ship.bmp")}), Exit_Failed);
    EXPECT_NE(err_.str().find(output_.fail_with), std::string::npos) << err_.str();
    EXPECT_TRUE(out_.str().empty());
}

TEST_F(Sprite_Converter, A_Bad_Command_Line_Loads_And_Writes_Nothing) {
    // The four cases are a width that is no multiple of eight, an option whose value is missing,
    // an unknown option, and a command line without a picture.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{Native("/art/ship.bmp"), "--width", "7"},
          std::vector<std::string>{Native("/art/ship.bmp"), "--left"},
          std::vector<std::string>{Native("/art/ship.bmp"), "--colour", "red"},
          std::vector<std::string>{}}) {
        EXPECT_EQ(Run(arguments), Exit_Usage);
        // One line and a pointer to the help, not the whole help.
        const std::string said = err_.str();
        // A reverse search that starts at position 0 can match only there, so this asks whether
        // the text begins with the program's name.
        EXPECT_EQ(said.rfind("tavimo-sprite: ", 0), 0u) << said;
        // The first line break must come directly before the last "Try ", which shows that the
        // message before the pointer takes exactly one line.
        EXPECT_EQ(said.find('\n') + 1, said.rfind("Try ")) << said;
        EXPECT_TRUE(said.ends_with("\nTry 'tavimo-sprite --help' for more information.\n")) << said;
        EXPECT_TRUE(out_.str().empty());
    }
    // The count is not reset between runs, so this one check after the loop covers all four
    // command lines.
    EXPECT_EQ(decoder_.loads, 0);
    EXPECT_TRUE(output_.files.empty());
}

TEST_F(Sprite_Converter, Help_And_Version_Go_To_Standard_Output) {
    EXPECT_EQ(Run({"--help"}), Exit_Written);
    EXPECT_EQ(out_.str().rfind("Usage: tavimo-sprite PICTURE", 0), 0u);
    EXPECT_TRUE(err_.str().empty());
    EXPECT_EQ(Run({"--version"}), Exit_Written);
    // The text is compared whole, so a change to the version, the year or the licence lines has to
    // be made here as well.
    EXPECT_EQ(out_.str(), "tavimo-sprite 1.0.0\n"
                          "Copyright (c) 2026 the Tavimo developers.\n"
                          "Licence: MIT <https://opensource.org/license/mit>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(decoder_.loads, 0);
    EXPECT_TRUE(output_.files.empty());
}

TEST_F(Sprite_Converter, Several_Pictures_Each_Written_And_A_Broken_One_Named) {
    decoder_.pictures.pictures[Native("/art/bar.gif")] = Pixel_Image(2, 1, White);
    EXPECT_EQ(Run({Native("/art/ship.bmp"), Native("/art/missing.bmp"), Native("/art/bar.gif"),
                   "--width", "8", "--height", "1"}),
              Exit_Failed);
    // The broken picture is named, and the pictures after it are still written.
    EXPECT_EQ(out_.str(), Native("Wrote /art/ship.Sprite\nWrote /art/bar.Sprite\n"));
    EXPECT_NE(err_.str().find(Native("\"/art/missing.bmp\"")), std::string::npos) << err_.str();
    // The good pictures must not appear among the errors, so a message is tied to the picture that
    // caused it.
    EXPECT_EQ(err_.str().find("ship"), std::string::npos) << err_.str();
    ASSERT_EQ(output_.files.size(), 2u);
    EXPECT_EQ(Lines_Of(output_.files[Native("/art/bar.Sprite")])[15], Row_Line("11133111"));
    // Three loads for three pictures: the missing one was tried and counted, and it did not keep
    // the one after it from being loaded.
    EXPECT_EQ(decoder_.loads, 3);
}

TEST_F(Sprite_Converter, Two_Pictures_Of_One_Sprite_Name_Keep_The_First_Sprite) {
    decoder_.pictures.pictures[Native("/art/ship.gif")] = Pixel_Image(8, 1, White);
    EXPECT_EQ(Run({Native("/art/ship.bmp"), Native("/art/ship.gif")}), Exit_Failed);
    EXPECT_EQ(out_.str(), Native("Wrote /art/ship.Sprite\n"));
    EXPECT_EQ(err_.str(),
              Native("tavimo-sprite: Cannot write \"/art/ship.Sprite\" for \"/art/ship.gif\": "
                     "this run has written it already for another file.\n"));
    ASSERT_EQ(output_.files.size(), 1u);
    // The picture named inside the file shows that the first sprite stayed. The message alone
    // would not prove it, because the file could have been replaced before the clash was told.
    EXPECT_EQ(Read_Sprite_File_Text(output_.files[Native("/art/ship.Sprite")]).value().picture_path,
              Native("/art/ship.bmp"));
}

TEST_F(Sprite_Converter, Several_Pictures_All_Written_Exit_0) {
    decoder_.pictures.pictures[Native("/art/b.bmp")] = Pixel_Image(8, 1, White);
    EXPECT_EQ(Run({Native("/art/ship.bmp"), Native("/art/b.bmp")}), Exit_Written) << err_.str();
    EXPECT_EQ(out_.str(), Native("Wrote /art/ship.Sprite\nWrote /art/b.Sprite\n"));
    EXPECT_TRUE(err_.str().empty());
}

TEST_F(Sprite_Converter, Options_Reach_The_File) {
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--invert", "--label", "Ship_1", "--width", "16",
                   "--height", "1", "--left", "42"}),
              Exit_Written)
        << err_.str();
    const Result<Sprite_File> read =
        Read_Sprite_File_Text(output_.files[Native("/art/ship.Sprite")]);
    ASSERT_TRUE(read) << read.message();
    EXPECT_EQ(read.value().label, "Ship_1");
    // Columns 42..57: eight white then eight black, inverted.
    EXPECT_EQ(read.value().levels.levels,
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST_F(Sprite_Converter, Transparent_Pixels_Take_Their_Level_Only_With_The_Option) {
    // White with its left half transparent; over the background that half shows grey 0x40.
    Pixel_Image picture(16, 1, White);
    for (int x = 0; x < 8; ++x)
        picture.At(x, 0) = Marked_Transparent(Background_Colour);
    decoder_.pictures.pictures[Native("/art/t.gif")] = picture;
    const std::vector<std::string> common = {Native("/art/t.gif"), "--width", "16", "--height",
                                             "1"};
    // Without the option the marked pixels are read as the colour they hold, the background grey,
    // which gives level 1. The second run gives the same pixels level 0. It may write the same
    // sprite name again because the rule against writing a name twice holds within one run.
    ASSERT_EQ(Run(common), Exit_Written) << err_.str();
    EXPECT_EQ(Lines_Of(output_.files[Native("/art/t.Sprite")])[15], Row_Line("1111111133333333"));
    std::vector<std::string> with = common;
    with.insert(with.end(), {"--transparent", "0"});
    ASSERT_EQ(Run(with), Exit_Written) << err_.str();
    EXPECT_EQ(Lines_Of(output_.files[Native("/art/t.Sprite")])[15], Row_Line("0000000033333333"));
}

// A folder of its own for files the converter reads, removed afterwards.
class Render_Files : public Sprite_Converter {
protected:
    void SetUp() override {
        Sprite_Converter::SetUp();
        // Two random draws go into the folder's name, so that test processes running side by side
        // are most unlikely to share one and delete each other's files.
        std::random_device seed;
        folder_ = std::filesystem::temp_directory_path() /
                  ("tavimo-render-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directory(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes in binary mode, so that the CR LF line ends reach the disk unchanged on Windows too.
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before its path is returned and the converter opens it.
    std::string Put(const std::string& name, const std::string& text) {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path folder_;
};

const Date_Time When{2007, 1, 31, 14, 5, 9};

TEST_F(Render_Files, Each_Level_Becomes_Its_Colour_At_The_Zoom) {
    const Sprite_Levels levels{8, 2, {0, 1, 2, 3, 3, 2, 1, 0, 3, 3, 3, 3, 0, 0, 0, 0}};
    const std::string sprite =
        Put("ship.Sprite", Sprite_File_Text(levels, "/a.bmp", "/a.Sprite", When));
    ASSERT_EQ(Run({"--render", sprite, "--zoom", "3"}), Exit_Written) << err_.str();
    EXPECT_EQ(out_.str(), "Wrote " + sprite + ".png\n");
    ASSERT_EQ(pictures_.files.count(sprite + ".png"), 1u);
    const Pixel_Image& png = pictures_.files[sprite + ".png"];
    ASSERT_EQ(png.width, 24);
    ASSERT_EQ(png.height, 6);
    // At zoom 3 a sprite pixel covers a 3 x 3 square, so dividing by 3 finds the pixel that a
    // point belongs to. Point (7, 4) falls in sprite pixel (2, 1), whose level is 3, and must show
    // grey 64 * 3 = 192.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(png.At(x, y), Grey(64 * levels.At(x / 3, y / 3))) << x << "," << y;
}

TEST_F(Render_Files, Colours_Come_From_The_File) {
    std::string text =
        Sprite_File_Text({8, 1, {0, 1, 2, 3, 0, 1, 2, 3}}, "/a.bmp", "/a.Sprite", When);
    // Level 2 is normally grey 128, binary 10000000. The test puts the colour 255, 0, 1 in its
    // place, with three different parts so that a mix-up of red, green and blue would show. If the
    // header's wording changes, the search finds nothing and the replacement throws.
    const std::string from = "' Color #2 ; R,G,B - %10000000,%10000000,%10000000";
    text.replace(text.find(from), from.size(),
                 "' Color #2 ; R,G,B - %11111111,%00000000,%00000001");
    const std::string sprite = Put("red.Sprite", text);
    ASSERT_EQ(Run({"--render", sprite, "--output", (folder_ / "out.png").string()}), Exit_Written)
        << err_.str();
    const Pixel_Image& png = pictures_.files[(folder_ / "out.png").string()];
    ASSERT_EQ(png.width, 8);
    // Pixel 2 has level 2 and must take the new colour from the header, while pixel 3 has level 3
    // and keeps its usual grey.
    EXPECT_EQ(png.At(2, 0), Make_Colour(255, 0, 1));
    EXPECT_EQ(png.At(3, 0), Grey(192));
}

TEST_F(Render_Files, A_Malformed_File_Is_Named_With_Its_Line_And_Nothing_Is_Written) {
    std::string text =
        Sprite_File_Text({16, 2, std::vector<std::uint8_t>(32, 1)}, "/a.bmp", "/a.Sprite", When);
    const std::string good = Put("good.Sprite", text);
    text.replace(text.rfind("%%1111111"), 9, "%%1111117");
    const std::string bad = Put("bad.Sprite", text);
    const std::string missing = (folder_ / "missing.Sprite").string();
    // The bad file comes first and the missing one last, so the good one between them shows that a
    // failure does not stop the rest, although the exit code still reports it.
    EXPECT_EQ(Run({"--render", bad, good, missing}), Exit_Failed);
    EXPECT_NE(err_.str().find("Cannot read the sprite file \"" + bad + "\": line 17: literal 2"),
              std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find("\"" + missing + "\": the file does not exist"), std::string::npos)
        << err_.str();
    EXPECT_EQ(out_.str(), "Wrote " + good + ".png\n");
    EXPECT_EQ(pictures_.files.size(), 1u);
    EXPECT_TRUE(output_.files.empty());
}

TEST_F(Render_Files, The_Rendering_Never_Replaces_The_Sprite_File) {
    const std::string sprite = Put(
        "s.Sprite", Sprite_File_Text({8, 1, std::vector<std::uint8_t>(8, 2)}, "/a", "/b", When));
    EXPECT_EQ(Run({"--render", sprite, "--output", sprite}), Exit_Failed);
    EXPECT_NE(err_.str().find("it is the sprite file itself"), std::string::npos) << err_.str();
    EXPECT_TRUE(pictures_.files.empty());
}

// Converting a rendering at scale 1 from (0, 0) with the sprite's size gives the sprite's
// rows back, whatever the picture, the area, the scale and the options it came from.
TEST_F(Render_Files, Round_Trip_Gives_The_Same_Rows) {
    // A fixed seed makes the generator give the same sequence on each run, so a trial that fails
    // can be repeated; the trace in the loop tells its number.
    std::mt19937 random(20070131);
    const char* dithers[] = {"none", "ordered", "floyd-steinberg", "atkinson"};
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const int pw = 1 + int(random() % 300);
        const int ph = 1 + int(random() % 200);
        Pixel_Image picture(pw, ph);
        for (Colour& c : picture.pixels)
            c = Make_Colour(int(random() % 256), int(random() % 256), int(random() % 256));
        decoder_.pictures.pictures[Native("/art/p.bmp")] = picture;
        // Widths are multiples of eight from 8 to 128, and heights run from 1 to 96, so that the
        // converter accepts each size drawn here.
        const int width = 8 * (1 + int(random() % 16));
        const int height = 1 + int(random() % 96);
        // The left edge runs from -100 to 299 and the top from -100 to 199, so many areas lie
        // partly or wholly outside the picture. The random number is unsigned and is turned into
        // an int before 100 is taken away; otherwise small values would wrap to huge ones.
        const std::vector<std::string> convert = {Native("/art/p.bmp"),
                                                  "--width",
                                                  std::to_string(width),
                                                  "--height",
                                                  std::to_string(height),
                                                  "--scale",
                                                  std::to_string(1 + random() % 20),
                                                  "--left",
                                                  std::to_string(int(random() % 400) - 100),
                                                  "--top",
                                                  std::to_string(int(random() % 300) - 100),
                                                  "--dither",
                                                  dithers[random() % 4]};
        ASSERT_EQ(Run(convert), Exit_Written) << err_.str();
        const std::string text = output_.files[Native("/art/p.Sprite")];
        // Rendering reads the sprite from the real disk, while the conversion recorded it in
        // memory, so the text is copied out first.
        const std::string sprite = Put("p.Sprite", text);
        ASSERT_EQ(Run({"--render", sprite}), Exit_Written) << err_.str();
        // The rendering becomes an input picture. Its greys 0, 64, 128 and 192 have to convert
        // back to levels 0 to 3, and no scale or dither is given in the second conversion, so one
        // picture pixel makes one sprite pixel.
        decoder_.pictures.pictures[Native("/art/rendered.png")] = pictures_.files[sprite + ".png"];
        ASSERT_EQ(Run({Native("/art/rendered.png"), "--width", std::to_string(width), "--height",
                       std::to_string(height), "--left", "0", "--top", "0"}),
                  Exit_Written)
            << err_.str();
        const Result<Sprite_File> first = Read_Sprite_File_Text(text);
        const Result<Sprite_File> again =
            Read_Sprite_File_Text(output_.files[Native("/art/rendered.Sprite")]);
        ASSERT_TRUE(first && again);
        // Only the levels are compared, because the two files name different pictures and sprites
        // in their headers.
        EXPECT_EQ(again.value().levels.levels, first.value().levels.levels);
    }
}

} // namespace

namespace {

// Hands out the changes a test scripts, then says nothing changed (which ends the watch).
class Scripted_Watcher final : public File_Watcher {
public:
    void Follow(const std::vector<std::string>& paths) override { followed = paths; }
    // Returns at once and ignores the time it is given, so watch tests do not wait. The lists are
    // handed out from the front, one per call, and after the last one an empty list follows.
    std::vector<std::string> Wait_For_Changes(std::chrono::milliseconds) override {
        if (before_change)
            before_change();
        // The hook is dropped after its first use, so a later wait does not repeat the edit.
        before_change = nullptr;
        std::vector<std::string> next;
        if (!changes.empty()) {
            next = changes.front();
            changes.erase(changes.begin());
        }
        return next;
    }
    std::vector<std::string> followed;
    std::vector<std::vector<std::string>> changes;
    std::function<void()> before_change;
};

class Sprite_Converter_Pipeline : public Sprite_Converter {
protected:
    void SetUp() override {
        Sprite_Converter::SetUp();
        // The process number keeps test processes that run at the same time apart. Tests within
        // one process share the name, which works because they run one after another and the
        // folder is removed after each.
        folder_ = std::filesystem::temp_directory_path() /
                  ("tavimo_pipeline_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Always writes the same file name, so a second call within a test replaces the recipe, which
    // is how the watch tests edit it.
    std::string Write_Recipe(const std::string& text) {
        const std::string path = (folder_ / "tavimo.toml").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Tidies the path by its text alone, so the picture need not exist on disk. The result has to
    // be spelled as the converter spells it, because the in-memory maps find files by their exact
    // name.
    std::string In_Folder(const std::string& name) const {
        return (folder_ / name).lexically_normal().string();
    }

    std::filesystem::path folder_;
};

TEST_F(Sprite_Converter_Pipeline, A_Recipe_Decodes_Each_Picture_Once_However_Many_Sprites_Use_It) {
    decoder_.pictures.pictures[In_Folder("art/a.bmp")] = Half_And_Half();
    decoder_.pictures.pictures[In_Folder("art/b.bmp")] = Pixel_Image(40, 40, White);
    const std::string recipe = Write_Recipe(R"([[sprite]]
picture = "art/a.bmp"
width = 8
height = 2
left = 0
top = 0
output = "out/a_white.Sprite"

[[sprite]]
picture = "art/b.bmp"
width = 8
height = 2
invert = true
auto_levels = false

[[sprite]]
picture = "art/a.bmp"
width = 8
height = 2
left = 60
top = 0
label = "Right"
output = "out/a_black.Sprite"

[[sprite]]
picture = "art/b.bmp"
width = 16
height = 1
transparent = 2
output = "out/b_marked.Sprite"
)");
    ASSERT_EQ(Run({"--recipe", recipe}), Exit_Written) << err_.str();
    // b.bmp once without and once with transparency marks, a.bmp once.
    EXPECT_EQ(decoder_.loads, 3);
    // The lines follow the order of the sprites in the recipe, even though the two pictures take
    // turns and their decodes are shared. The second sprite names no output and therefore lands
    // beside its picture.
    EXPECT_EQ(out_.str(), "Wrote " + In_Folder("out/a_white.Sprite") + "\nWrote " +
                              In_Folder("art/b.Sprite") + "\nWrote " +
                              In_Folder("out/a_black.Sprite") + "\nWrote " +
                              In_Folder("out/b_marked.Sprite") + "\n");
    const Result<Sprite_File> white =
        Read_Sprite_File_Text(output_.files[In_Folder("out/a_white.Sprite")]);
    ASSERT_TRUE(white) << white.message();
    // Sprites made from a recipe name their files relative to the folder the sprite lies in: from
    // out/ the picture is ../art/a.bmp, and the sprite is its bare file name. Absolute paths would
    // tie the files to this machine's folder.
    EXPECT_EQ(white.value().picture_path, Native("../art/a.bmp"));
    EXPECT_EQ(white.value().sprite_path, "a_white.Sprite");
    EXPECT_EQ(white.value().levels.levels, std::vector<std::uint8_t>(16, 3));
    const Result<Sprite_File> black =
        Read_Sprite_File_Text(output_.files[In_Folder("out/a_black.Sprite")]);
    ASSERT_TRUE(black) << black.message();
    EXPECT_EQ(black.value().label, "Right");
    EXPECT_EQ(black.value().levels.levels, std::vector<std::uint8_t>(16, 0));
    const Result<Sprite_File> inverted =
        Read_Sprite_File_Text(output_.files[In_Folder("art/b.Sprite")]);
    ASSERT_TRUE(inverted) << inverted.message();
    EXPECT_EQ(inverted.value().picture_path, "b.bmp");
    EXPECT_EQ(inverted.value().levels.levels, std::vector<std::uint8_t>(16, 0));
}

TEST_F(Sprite_Converter_Pipeline, A_Sheet_Cuts_Its_Frames_In_Reading_Order) {
    // Frames of 8 x 4 stepping 10 to the right and 30 down, from 30,0: columns 30, 40 are white,
    // 50 and 60 black, in both rows.
    ASSERT_EQ(
        Run({Native("/art/ship.bmp"), "--width", "8", "--height", "4", "--left", "30", "--top", "0",
             "--frames", "4x2", "--step", "10,30", "--label", "Ship_Sheet_Frames"}),
        Exit_Written)
        << err_.str();
    const Result<Sprite_File> sheet =
        Read_Sprite_File_Text(output_.files[Native("/art/ship.Sprite")]);
    ASSERT_TRUE(sheet) << sheet.message();
    ASSERT_EQ(sheet.value().frames.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        // Each frame's label is the given one with an underscore and the frame's number. The 17
        // characters of Ship_Sheet_Frames are cut to 15 to make room, so the first label is
        // Ship_Sheet_Fram_0, again 17 long.
        EXPECT_EQ(sheet.value().labels[k], "Ship_Sheet_Fram_" + std::to_string(k));
        // The remainder by 4 is the frame's column in the grid. Columns 0 and 1 start at 30 and 40
        // and end before the edge at 50, so they are white; columns 2 and 3 start at 50 and 60 and
        // are black. The second row of frames repeats this.
        const std::uint8_t level = k % 4 < 2 ? 3 : 0;
        EXPECT_EQ(sheet.value().frames[k].levels, std::vector<std::uint8_t>(32, level))
            << "frame " << k;
    }
    // X and Y give the size of one frame, not of the whole sheet, and the count of frames is added
    // at the end of the line.
    EXPECT_EQ(Lines_Of(output_.files[Native("/art/ship.Sprite")])[6],
              "' Sprite Dimensions ; X= 8 Y= 4 Colors= 4 Frames= 8");
}

TEST_F(Sprite_Converter_Pipeline, A_Grid_Left_Unplaced_Is_Centred_As_A_Whole) {
    // Two 8 x 2 frames side by side: 16 pixels centred on 100 start at 42, so the first frame
    // is white and the second black.
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--width", "8", "--height", "2", "--frames", "2x1"}),
              Exit_Written)
        << err_.str();
    const Result<Sprite_File> sheet =
        Read_Sprite_File_Text(output_.files[Native("/art/ship.Sprite")]);
    ASSERT_TRUE(sheet) << sheet.message();
    ASSERT_EQ(sheet.value().frames.size(), 2u);
    // With no step given, the frames lie edge to edge: the first covers columns 42 to 49 and the
    // second 50 to 57, with the picture's edge exactly between them.
    EXPECT_EQ(sheet.value().frames[0].levels, std::vector<std::uint8_t>(16, 3));
    EXPECT_EQ(sheet.value().frames[1].levels, std::vector<std::uint8_t>(16, 0));
}

TEST_F(Sprite_Converter_Pipeline, One_Frame_Is_The_File_Of_Old) {
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--width", "16", "--height", "8"}), Exit_Written);
    const std::string plain = output_.files[Native("/art/ship.Sprite")];
    // Emptied so that the text compared below surely comes from the second run. A step has nothing
    // to act on when there is a single frame, so the file must match the plain one byte for byte.
    output_.files.clear();
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--width", "16", "--height", "8", "--frames", "1x1",
                   "--step", "3,3"}),
              Exit_Written);
    EXPECT_EQ(output_.files[Native("/art/ship.Sprite")], plain);
}

TEST_F(Sprite_Converter_Pipeline, Gif_Frames_Give_One_Block_Per_Frame_At_The_Area) {
    // Three frames of 20 x 10: white, black with a transparent left half, white with a black
    // right half.
    Pixel_Image second(20, 10, Black);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            second.At(x, y) = Marked_Transparent(White);
    Pixel_Image third(20, 10, White);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            third.At(x, y) = Black;
    decoder_.pictures.animations[Native("/art/walk.gif")] = {Pixel_Image(20, 10, White), second,
                                                             third};
    // The area's left half on the frames' left half: 8 x 2 from 6,4.
    const std::vector<std::string> area = {Native("/art/walk.gif"),
                                           "--gif-frames",
                                           "--width",
                                           "8",
                                           "--height",
                                           "2",
                                           "--left",
                                           "6",
                                           "--top",
                                           "4"};
    for (const bool transparent : {false, true}) {
        std::vector<std::string> arguments = area;
        if (transparent)
            arguments.insert(arguments.end(), {"--transparent", "1"});
        ASSERT_EQ(Run(arguments), Exit_Written) << err_.str();
        const Result<Sprite_File> file =
            Read_Sprite_File_Text(output_.files[Native("/art/walk.Sprite")]);
        ASSERT_TRUE(file) << file.message();
        ASSERT_EQ(file.value().frames.size(), 3u);
        // The area covers picture columns 6 to 13, so sprite pixels 0 to 3 lie in a frame's left
        // half and 4 to 7 in its right half. This builds the two rows expected from one level for
        // each half.
        const auto row = [](std::uint8_t left, std::uint8_t right) {
            std::vector<std::uint8_t> levels;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 8; ++x)
                    levels.push_back(x < 4 ? left : right);
            return levels;
        };
        EXPECT_EQ(file.value().frames[0].levels, row(3, 3));
        // The second frame's left half is white marked as transparent: level 3 from its colour
        // without the option, level 1 with --transparent 1. Its right half is plain black in both
        // rounds.
        EXPECT_EQ(file.value().frames[1].levels, row(transparent ? 1 : 3, 0));
        EXPECT_EQ(file.value().frames[2].levels, row(3, 0));
        EXPECT_EQ(file.value().labels[2], "Sprite_pixdef_2");
        output_.files.clear();
    }
    // A sprite file holds at most 256 frames; more are refused, nothing written.
    decoder_.pictures.animations[Native("/art/walk.gif")].resize(257, Pixel_Image(20, 10, White));
    EXPECT_EQ(Run(area), Exit_Failed);
    EXPECT_NE(err_.str().find("257 frames, more than the 256"), std::string::npos) << err_.str();
    EXPECT_TRUE(output_.files.empty());
}

TEST_F(Sprite_Converter_Pipeline, The_Same_Text_Again_Is_Left_Unchanged) {
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--width", "8", "--height", "1"}), Exit_Written);
    EXPECT_EQ(out_.str(), Native("Wrote /art/ship.Sprite\n"));
    // A write now would fail: an unchanged file is not written at all.
    output_.fail_with = "the disk is full";
    ASSERT_EQ(Run({Native("/art/ship.bmp"), "--width", "8", "--height", "1"}), Exit_Written);
    EXPECT_EQ(out_.str(), Native("Unchanged /art/ship.Sprite\n"));
    // Inverting changes the rows, so this time a write is needed and the failure shows. That also
    // proves that the output was set to fail during the unchanged run before it.
    EXPECT_EQ(Run({Native("/art/ship.bmp"), "--width", "8", "--height", "1", "--invert"}),
              Exit_Failed);
    EXPECT_NE(err_.str().find("the disk is full"), std::string::npos) << err_.str();
}

TEST_F(Sprite_Converter_Pipeline, Watch_Makes_Only_The_Changed_Pictures_Sprites_Again) {
    decoder_.pictures.pictures[In_Folder("a.bmp")] = Pixel_Image(16, 2, White);
    decoder_.pictures.pictures[In_Folder("b.bmp")] = Pixel_Image(16, 2, White);
    const std::string recipe = Write_Recipe("[[sprite]]\npicture = \"a.bmp\"\nwidth = 8\n"
                                            "height = 1\n[[sprite]]\npicture = \"b.bmp\"\n"
                                            "width = 8\nheight = 1\n");
    Scripted_Watcher watcher;
    watcher.changes = {{In_Folder("a.bmp")}};
    // Runs when the converter first waits, after both sprites have been made once, so the picture
    // changes between the first round and the second.
    watcher.before_change = [&] {
        decoder_.pictures.pictures[In_Folder("a.bmp")] = Pixel_Image(16, 2, Black);
    };
    out_.str("");
    ASSERT_EQ(Run_Sprite_Converter({"--recipe", recipe, "--watch"},
                                   {decoder_, output_, pictures_, clock_}, out_, err_, &watcher,
                                   std::chrono::milliseconds(0)),
              Exit_Written)
        << err_.str();
    EXPECT_EQ(watcher.followed, (std::vector<std::string>{In_Folder("a.bmp"), In_Folder("b.bmp"),
                                                          In_Folder("tavimo.toml")}));
    // After the watching line just the sprite of a.bmp is made again; b.bmp was not reported as
    // changed and gets no line at all. Had the old decode been used, the text would be the same
    // and the line would say "Unchanged".
    EXPECT_EQ(out_.str(), "Wrote " + In_Folder("a.Sprite") + "\nWrote " + In_Folder("b.Sprite") +
                              "\nWatching 2 pictures; interrupt (Ctrl+C) to stop.\nWrote " +
                              In_Folder("a.Sprite") + "\n");
    // The changed picture was decoded again, not taken from the first round's decode.
    const Result<Sprite_File> a = Read_Sprite_File_Text(output_.files[In_Folder("a.Sprite")]);
    ASSERT_TRUE(a) << a.message();
    EXPECT_EQ(a.value().levels.levels, std::vector<std::uint8_t>(8, 0));
}

TEST_F(Sprite_Converter_Pipeline, Watch_Reads_An_Edited_Recipe_Again_And_Keeps_A_Good_One) {
    decoder_.pictures.pictures[In_Folder("a.bmp")] = Pixel_Image(16, 2, White);
    decoder_.pictures.pictures[In_Folder("c.bmp")] = Pixel_Image(16, 2, Black);
    const std::string recipe = Write_Recipe("[[sprite]]\npicture = \"a.bmp\"\nwidth = 8\n"
                                            "height = 1\n");
    Scripted_Watcher watcher;
    // First a recipe that is no TOML (the old one stays), then one that names another picture.
    watcher.changes = {{recipe}, {recipe}};
    watcher.before_change = [&] { Write_Recipe("[[sprite]]\npicture = = 1\n"); };
    out_.str("");
    err_.str("");
    std::vector<std::vector<std::string>> followed;
    const auto host = Converter_Host{decoder_, output_, pictures_, clock_};
    // Wraps the scripted watcher to add what it lacks: a second edit, made before the second wait,
    // and a record of all the lists it was told to follow, where the inner one keeps just the
    // latest. It holds references, so the watcher and the record must outlive it.
    struct Second_Edit final : File_Watcher {
        Scripted_Watcher& inner;
        std::function<void()> edit;
        std::vector<std::vector<std::string>>& seen;
        int round = 0;
        Second_Edit(Scripted_Watcher& w, std::function<void()> e,
                    std::vector<std::vector<std::string>>& s)
            : inner(w), edit(std::move(e)), seen(s) {}
        void Follow(const std::vector<std::string>& paths) override {
            seen.push_back(paths);
            inner.Follow(paths);
        }
        std::vector<std::string> Wait_For_Changes(std::chrono::milliseconds t) override {
            if (++round == 2)
                edit();
            return inner.Wait_For_Changes(t);
        }
    } edits(
        watcher,
        [&] {
            Write_Recipe("[[sprite]]\npicture = \"c.bmp\"\nwidth = 8\nheight = 1\ninvert = true\n");
        },
        followed);
    // The run still ends well although one edit was broken: the error is told, the recipe read
    // before stays in force, and the watch goes on.
    ASSERT_EQ(Run_Sprite_Converter({"--recipe", recipe, "--watch"}, host, out_, err_, &edits,
                                   std::chrono::milliseconds(0)),
              Exit_Written);
    EXPECT_NE(err_.str().find("tavimo.toml line 2"), std::string::npos) << err_.str();
    // The broken edit leads to the old recipe's sprite being made again, with the same text, hence
    // "Unchanged". The second edit names c.bmp, and its sprite is written.
    EXPECT_EQ(out_.str(), "Wrote " + In_Folder("a.Sprite") +
                              "\nWatching 1 picture; interrupt (Ctrl+C) to stop.\nUnchanged " +
                              In_Folder("a.Sprite") + "\nWrote " + In_Folder("c.Sprite") + "\n");
    // One list at the start and one after the good edit. The broken recipe gives no new list, so
    // the files of the old one are still followed.
    ASSERT_EQ(followed.size(), 2u);
    EXPECT_EQ(followed[1], (std::vector<std::string>{In_Folder("c.bmp"), recipe}));
    const Result<Sprite_File> c = Read_Sprite_File_Text(output_.files[In_Folder("c.Sprite")]);
    ASSERT_TRUE(c) << c.message();
    EXPECT_EQ(c.value().levels.levels, std::vector<std::uint8_t>(8, 3));
}

struct Recipe_Refusal {
    const char* recipe;
    const char* message; // what the refusal must say
};

// Takes its parameter through the separate interface because the pipeline fixture is already a
// test class; the usual parameter base would bring in a second one.
class Malformed_Recipe : public Sprite_Converter_Pipeline,
                         public testing::WithParamInterface<Recipe_Refusal> {};

TEST_P(Malformed_Recipe, Is_Refused_With_Its_Line_And_Key_And_Nothing_Made) {
    decoder_.pictures.pictures[In_Folder("a.bmp")] = Half_And_Half();
    // The recipe starts with a sprite that is in order, so each case also shows that one bad
    // setting keeps the good sprite before it from being made.
    const std::string recipe = Write_Recipe(
        std::string("[[sprite]]\npicture = \"a.bmp\"\nwidth = 8\n\n") + GetParam().recipe);
    EXPECT_EQ(Run({"--recipe", recipe}), Exit_Usage);
    EXPECT_NE(err_.str().find(GetParam().message), std::string::npos) << err_.str();
    EXPECT_TRUE(output_.files.empty());
    // The settings of all sprites have to be checked before the first picture is decoded, or the
    // good sprite at the top would have caused a load.
    EXPECT_EQ(decoder_.loads, 0);
}

TEST_F(Sprite_Converter_Pipeline, A_Recipe_Without_Sprites_Is_Refused) {
    // A file with just a comment is valid TOML, so the refusal comes from the empty list of
    // sprites. It has a test of its own because the parameterised one always puts a sprite first.
    const std::string recipe = Write_Recipe("# nothing yet\n");
    EXPECT_EQ(Run({"--recipe", recipe}), Exit_Usage);
    EXPECT_NE(err_.str().find("lists no sprites"), std::string::npos) << err_.str();
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, Malformed_Recipe,
    testing::Values(Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\nheight = 97\n",
                                   "tavimo.toml line 7, key \"height\": the height"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\nscale = 1.5\n",
                                   "line 7, key \"scale\": the value must be a whole number"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\nshade = 3\n",
                                   "line 7, key \"shade\": no such setting"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\nzoom = 3\n",
                                   "line 7, key \"zoom\": no such setting"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\ndither = \"random\"\n",
                                   "line 7, key \"dither\": unknown dither"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\ninvert = 1\n",
                                   "line 7, key \"invert\": a switch"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\ncuts = [1, \"x\", 3]\n",
                                   "line 7, key \"cuts\": an array here holds whole numbers only"},
                    Recipe_Refusal{"[[sprite]]\nwidth = 16\n",
                                   "tavimo.toml line 5: the sprite names no picture"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\nwidth = = 3\n",
                                   "tavimo.toml line 7: "},
                    Recipe_Refusal{"[ships]\nname = 1\n", "line 5, key \"ships\": unknown"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\nauto_levels = 2\n",
                                   "line 7, key \"auto_levels\": a switch"},
                    Recipe_Refusal{"[[sprite]]\npicture = \"a.bmp\"\nframes = \"17x17\"\n",
                                   "line 7, key \"frames\": --frames 17x17 makes 289 frames"}));

} // namespace
