// The built tavimo-sprite as a build uses it: sheets of frames, recipes, files that are the
// same on every machine and left alone when unchanged, and a watch over a picture rewritten on
// disk.

#include "converter_process.h"
#include "core/sprite_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts a text file under the test's folder, making the folders above it first, since opening a
// stream makes none. The stream is a temporary, so it is flushed and closed at the end of its
// statement, before a converter starts on the file.
void Write_File(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the converter to its end in `folder`, with a default setup but for the extra environment
// variables. Relative paths in the arguments are therefore the test's own, and a fixed
// SOURCE_DATE_EPOCH is passed this way.
Run_Result Run_Converter(const fs::path& folder, const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    Run_Setup setup;
    setup.environment = environment;
    return Run_Converter_With(folder.string(), arguments, setup);
}

// A picture of `columns` x `rows` cells of `cell` pixels, each cell one flat grey: cell k in
// reading order has the grey of level k % 4 (0, 85, 170, 255 reach levels 0 to 3).
void Save_Grid_Picture(const fs::path& path, int columns, int rows, int cell, int shift = 0) {
    QImage picture(columns * cell, rows * cell, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // `shift` moves the sequence of greys along, so a later save of the same grid gives
            // other levels. With 4 columns, cells of 16 and shift 2, pixel (20, 5) is in cell 1: k
            // is 0 * 4 + 1 + 2 = 3, grey 255.
            const int k = (y / cell) * columns + x / cell + shift;
            const int grey = (k % 4) * 85;
            picture.setPixel(x, y, qRgb(grey, grey, grey));
        }
    fs::create_directories(path.parent_path());
    // A failed assertion returns from this helper only; the calling test is marked as failed but
    // goes on. The format is named, so it does not hang on the path's ending.
    ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
}

// Gives each test a temporary folder of its own, removed with the fixture, so sprites and recipes
// of one test are not found by another.
class Pipeline_End_To_End : public testing::Test {
protected:
    fs::path Folder() const { return fs::path(folder_.path().toStdString()); }
    QTemporaryDir folder_;
};

TEST_F(Pipeline_End_To_End, A_Four_By_Two_Sheet_With_A_Step_Gives_Eight_Labelled_Frames) {
    // Cells of 20 pixels; frames of 16 x 16 stepping one cell, each inside its own cell.
    Save_Grid_Picture(Folder() / "sheet.png", 4, 2, 20);
    // Frame k starts at (2 + 20 * (k % 4), 2 + 20 * (k / 4)). Frame 5 covers 22 to 37 both ways,
    // inside the cell from 20 to 39, so a step wrong by a few pixels would bring in a neighbour's
    // grey.
    const Run_Result run = Run_Converter(Folder(), {"sheet.png", "--frames", "4x2", "--step",
                                                    "20,20", "--left", "2", "--top", "2", "--width",
                                                    "16", "--height", "16", "--label", "Walk"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Wrote " + (Folder() / "sheet.Sprite").string() + "\n");
    const std::string text = Read_File(Folder() / "sheet.Sprite");
    const Result<Sprite_File> sheet = Read_Sprite_File_Text(text);
    ASSERT_TRUE(sheet) << sheet.message();
    ASSERT_EQ(sheet.value().frames.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(sheet.value().labels[k], "Walk_" + std::to_string(k));
        // Frames are numbered in reading order, as the cells are, so frame k holds 16 * 16 = 256
        // pixels of level k % 4. Frame 5 is level 1 throughout.
        EXPECT_EQ(sheet.value().frames[k].levels,
                  std::vector<std::uint8_t>(256, static_cast<std::uint8_t>(k % 4)))
            << "frame " << k;
    }
    // The header once, naming the frames.
    EXPECT_NE(text.find("' Sprite Dimensions ; X= 16 Y= 16 Colors= 4 Frames= 8\r\n"),
              std::string::npos);
    // The first and the last place being the same shows that the header is not repeated for later
    // frames.
    EXPECT_EQ(text.find("' Tavimo v1.0"), text.rfind("' Tavimo v1.0"));

    // Rendered side by side, and one picture each.
    const Run_Result render = Run_Converter(Folder(), {"--render", "sheet.Sprite", "--zoom", "2"});
    ASSERT_EQ(render.exit_code, 0) << render.err;
    const QImage side_by_side(QString::fromStdString((Folder() / "sheet.Sprite.png").string()));
    // At zoom 2 a frame of 16 pixels is 32 wide, so frame k begins at x = 32 * k in the joined
    // picture.
    ASSERT_EQ(side_by_side.size(), QSize(8 * 32, 32));
    // A rendered level is a grey in steps of 64, not the 85 of the source picture: level 3 comes
    // back as 192. The sample at (5, 7) lies well within the frame.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(qGray(side_by_side.pixel(k * 32 + 5, 7)), (k % 4) * 64) << "frame " << k;
    // Without a zoom, each file keeps the frame's own 16 x 16, and its number, counted from 0,
    // goes between the sprite's name and the ending.
    const Run_Result each = Run_Converter(Folder(), {"--render", "sheet.Sprite", "--output-each"});
    ASSERT_EQ(each.exit_code, 0) << each.err;
    for (int k = 0; k < 8; ++k) {
        const QImage frame(QString::fromStdString(
            (Folder() / ("sheet.Sprite." + std::to_string(k) + ".png")).string()));
        ASSERT_EQ(frame.size(), QSize(16, 16)) << "frame " << k;
        EXPECT_EQ(qGray(frame.pixel(3, 3)), (k % 4) * 64) << "frame " << k;
    }
}

TEST_F(Pipeline_End_To_End, The_Largest_Sheet_Is_Written_And_Rendered_Within_Bounds) {
    Save_Grid_Picture(Folder() / "sheet.png", 4, 4, 8);
    // Frames that step one pixel overlap almost wholly, so 16 * 16 = 256 of them can be taken from
    // a picture of only 32 x 32. The area of 128 x 96 is larger than the picture, so frames also
    // reach past its edges.
    const Run_Result run = Run_Converter(Folder(), {"sheet.png", "--frames", "16x16", "--width",
                                                    "128", "--height", "96", "--step", "1,1"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Result<Sprite_File> sheet = Read_Sprite_File_Text(Read_File(Folder() / "sheet.Sprite"));
    ASSERT_TRUE(sheet) << sheet.message();
    EXPECT_EQ(sheet.value().frames.size(), 256u);
    // With no label given, the frames share a default stem; counting from 0 makes the last of 256
    // number 255.
    EXPECT_EQ(sheet.value().labels.back(), "Sprite_pixdef_255");

    const Run_Result render = Run_Converter(Folder(), {"--render", "sheet.Sprite"});
    ASSERT_EQ(render.exit_code, 0) << render.err;
    EXPECT_EQ(QImage(QString::fromStdString((Folder() / "sheet.Sprite.png").string())).size(),
              QSize(256 * 128, 96));
    // At zoom 32 side by side it would take gigabytes: refused, with the way out named.
    const Run_Result huge =
        Run_Converter(Folder(), {"--render", "sheet.Sprite", "--zoom", "32", "--output", "z.png"});
    // The joined picture would be 256 * 128 * 32 = 1048576 pixels wide and 96 * 32 = 3072 high,
    // over three thousand million pixels. Status 1 stands for work that failed, while refused
    // options and recipes give 2 in these tests.
    EXPECT_EQ(huge.exit_code, 1);
    EXPECT_NE(huge.err.find("--output-each"), std::string::npos) << huge.err;
    EXPECT_FALSE(fs::exists(Folder() / "z.png"));

    const Run_Result more = Run_Converter(Folder(), {"sheet.png", "--frames", "16x17"});
    // 16 * 17 = 272 frames, one row past the limit that the sheet above just meets.
    EXPECT_EQ(more.exit_code, 2);
    EXPECT_NE(more.err.find("at most 256"), std::string::npos) << more.err;

    // A file far larger than any sheet is not read at all.
    {
        std::ofstream big(Folder() / "big.Sprite", std::ios::binary);
        // Seeking past the end and putting one byte gives a length of 17 MiB and a byte without
        // writing the rest. The block around the stream closes it, so the converter started next
        // sees the full length.
        big.seekp(17 << 20);
        big.put('\n');
    }
    const Run_Result big = Run_Converter(Folder(), {"--render", "big.Sprite"});
    EXPECT_EQ(big.exit_code, 1);
    EXPECT_NE(big.err.find("too large to be a sprite file"), std::string::npos) << big.err;
}

TEST_F(Pipeline_End_To_End, A_Recipe_Makes_Every_Sprite_And_Names_The_One_That_Failed) {
    Save_Grid_Picture(Folder() / "art" / "tiles.png", 4, 1, 16);
    Write_File(Folder() / "tavimo.toml", R"(# The game's sprites.
[[sprite]]
picture = "art/tiles.png"
left = 16
top = 0
width = 16
height = 16
output = "sprites/dark.Sprite"

[[sprite]]
picture = "art/gone.png"
output = "sprites/gone.Sprite"

[[sprite]]
picture = "art/tiles.png"
left = 0
top = 0
width = 8
height = 8
frames = "4x1"
step = [16, 16]
invert = true
label = "Tile"
output = "sprites/tiles.Sprite"
)");
    fs::create_directories(Folder() / "sprites");
    // No argument: the folder's own recipe.
    const Run_Result run = Run_Converter(Folder(), {});
    // The second entry names a picture that does not exist. The status reports the failure, yet
    // the entry after it must still be made, and the output lists the two written sprites in the
    // recipe's order.
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.out, "Wrote " + (Folder() / "sprites/dark.Sprite").string() + "\nWrote " +
                           (Folder() / "sprites/tiles.Sprite").string() + "\n");
    EXPECT_NE(run.err.find((Folder() / "art/gone.png").string()), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Folder() / "sprites/gone.Sprite"));

    const std::string dark_text = Read_File(Folder() / "sprites/dark.Sprite");
    const Result<Sprite_File> dark = Read_Sprite_File_Text(dark_text);
    ASSERT_TRUE(dark) << dark.message();
    // The recipe names the picture from its own folder, but the sprite file names it from the
    // sprite's folder: art/tiles.png becomes ../art/tiles.png when seen from sprites.
    EXPECT_EQ(dark.value().picture_path, "../art/tiles.png");
    EXPECT_EQ(dark.value().sprite_path, "dark.Sprite");
    // The area starts at x = 16, which is cell 1 of the picture, so its pixels are level 1.
    EXPECT_EQ(dark.value().levels.levels, std::vector<std::uint8_t>(256, 1));
    const Result<Sprite_File> tiles =
        Read_Sprite_File_Text(Read_File(Folder() / "sprites/tiles.Sprite"));
    ASSERT_TRUE(tiles) << tiles.message();
    ASSERT_EQ(tiles.value().frames.size(), 4u);
    // Inverting turns level k into 3 - k: the frames go 3, 2, 1, 0. Each is the 8 x 8 corner of a
    // cell, hence 64 pixels.
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(tiles.value().frames[k].levels,
                  std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(3 - k)));
}

TEST_F(Pipeline_End_To_End, No_Sprite_Of_A_Recipe_Replaces_The_Recipe_Or_One_Of_Its_Pictures) {
    Save_Grid_Picture(Folder() / "tiles.png", 4, 1, 16);
    // The first entry's output is the recipe being read, the second's is the picture it converts.
    // Both must be refused, and the files are compared byte for byte with what they held before
    // the run.
    const std::string recipe = "[[sprite]]\npicture = \"tiles.png\"\nwidth = 8\nheight = 8\n"
                               "output = \"game.toml\"\n\n[[sprite]]\npicture = \"tiles.png\"\n"
                               "width = 8\nheight = 8\noutput = \"tiles.png\"\n";
    Write_File(Folder() / "game.toml", recipe);
    const std::string picture = Read_File(Folder() / "tiles.png");
    const Run_Result run = Run_Converter(Folder(), {"--recipe", "game.toml"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("game.toml\" for"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("it is the picture itself"), std::string::npos) << run.err;
    EXPECT_EQ(Read_File(Folder() / "game.toml"), recipe);
    EXPECT_EQ(Read_File(Folder() / "tiles.png"), picture);
}

TEST_F(Pipeline_End_To_End, A_Malformed_Recipe_Is_Refused_With_Its_Line_And_Key) {
    Save_Grid_Picture(Folder() / "tiles.png", 4, 1, 16);
    Write_File(Folder() / "game.toml", "[[sprite]]\npicture = \"tiles.png\"\n\n[[sprite]]\n"
                                       "picture = \"tiles.png\"\nwidth = 12\n");
    const Run_Result run = Run_Converter(Folder(), {"--recipe", "game.toml"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("game.toml line 6, key \"width\": the width must be a multiple of 8"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(fs::exists(Folder() / "tiles.Sprite"));
}

TEST_F(Pipeline_End_To_End, A_Fixed_Time_And_Relative_Paths_Give_The_Same_Bytes_Under_Any_Root) {
    const std::vector<std::pair<std::string, std::string>> epoch = {
        {"SOURCE_DATE_EPOCH", "1170252309"}};
    std::vector<std::string> texts;
    // The two roots differ in name and depth, so an absolute path anywhere in the sprite file
    // would make the texts differ.
    for (const char* root : {"first/checkout", "elsewhere"}) {
        const fs::path base = Folder() / root;
        Save_Grid_Picture(base / "art" / "tiles.png", 4, 1, 16);
        fs::create_directories(base / "out");
        const Run_Result run =
            Run_Converter(base,
                          {"art/tiles.png", "--width", "16", "--height", "16", "--paths",
                           "relative", "--output", "out/tiles.Sprite"},
                          epoch);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        texts.push_back(Read_File(base / "out" / "tiles.Sprite"));
    }
    EXPECT_EQ(texts[0], texts[1]);
    const Result<Sprite_File> file = Read_Sprite_File_Text(texts[0]);
    ASSERT_TRUE(file) << file.message();
    // 1170252309 seconds after the start of 1970 is this time in UTC. A conversion to local time
    // would make the text depend on the machine's time zone.
    EXPECT_EQ(file.value().created, "01-31-2007 at 14:05:09");
    EXPECT_EQ(file.value().picture_path, "../art/tiles.png");
    EXPECT_EQ(file.value().sprite_path, "tiles.Sprite");

    // A value that names no time is refused rather than replaced by the clock's.
    for (const char* bad : {"", "soon", "-5", "12.5", "99999999999999999999"}) {
        const Run_Result refused =
            Run_Converter(Folder() / "elsewhere", {"art/tiles.png", "--output", "bad.Sprite"},
                          {{"SOURCE_DATE_EPOCH", bad}});
        EXPECT_EQ(refused.exit_code, 2) << bad;
        EXPECT_NE(refused.err.find("SOURCE_DATE_EPOCH"), std::string::npos) << refused.err;
        EXPECT_FALSE(fs::exists(Folder() / "elsewhere" / "bad.Sprite")) << bad;
    }
}

TEST_F(Pipeline_End_To_End, An_Unchanged_File_Keeps_Its_Time) {
    Save_Grid_Picture(Folder() / "tiles.png", 4, 1, 16);
    const std::vector<std::pair<std::string, std::string>> epoch = {
        {"SOURCE_DATE_EPOCH", "1170252309"}};
    const std::vector<std::string> arguments = {"tiles.png", "--width", "16", "--height", "16"};
    // The fixed time matters here: the creation time is part of the text, so without it the second
    // run could differ from the first and rewrite the file.
    ASSERT_EQ(Run_Converter(Folder(), arguments, epoch).exit_code, 0);
    const fs::path sprite = Folder() / "tiles.Sprite";
    // An hour ago, so that a rewrite could not keep the same time by chance.
    const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, sprite.c_str(), old, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(sprite.c_str(), &before), 0);

    const Run_Result again = Run_Converter(Folder(), arguments, epoch);
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(again.out, "Unchanged " + sprite.string() + "\n");
    struct stat after {};
    ASSERT_EQ(stat(sprite.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // The same inode shows that the file was not replaced by a new one given the old time; the
    // time alone would not tell.
    EXPECT_EQ(after.st_ino, before.st_ino);

    // Another option changes the text: written, with a new time.
    std::vector<std::string> inverted = arguments;
    inverted.push_back("--invert");
    const Run_Result changed = Run_Converter(Folder(), inverted, epoch);
    EXPECT_EQ(changed.out, "Wrote " + sprite.string() + "\n");
    ASSERT_EQ(stat(sprite.c_str(), &after), 0);
    // The stored time is an hour old, so a rewrite moves it far enough for whole seconds to show
    // it.
    EXPECT_GT(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// Waits, up to a bound, until the file holds `count` lines; their text.
std::string Wait_For_Lines(const fs::path& path, std::size_t count) {
    // The steady clock keeps the bound true when the system's time is set. On running out, the
    // text read so far is returned without a failure, so callers have to check what they got.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string text;
    while (std::chrono::steady_clock::now() < end) {
        text = Read_File(path);
        // Line ends are counted, so a line still being written does not count. More lines than
        // asked for may be returned, when the converter was quicker than this loop.
        if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
}

// The watch ends on either signal a user or a service manager sends.
class Watch_Until_A_Signal : public Pipeline_End_To_End, public testing::WithParamInterface<int> {};

TEST_P(Watch_Until_A_Signal, A_Watched_Picture_Rewritten_On_Disk_Is_Converted_Again) {
    const fs::path picture = Folder() / "art" / "tiles.png";
    Save_Grid_Picture(picture, 4, 1, 16);
    // The child's output goes to a folder apart from the pictures, so it adds no files to the one
    // being converted.
    QTemporaryDir capture;
    const fs::path out = capture.filePath("out").toStdString();
    const fs::path err = capture.filePath("err").toStdString();
    const pid_t child = Start_Converter(Folder().string(),
                                        {"art/tiles.png", "--left", "0", "--top", "0", "--width",
                                         "16", "--height", "16", "--watch"},
                                        Run_Setup{}, out, err);
    ASSERT_GT(child, 0);
    const fs::path sprite = Folder() / "art" / "tiles.Sprite";
    // Two lines end the first round: the sprite written, then the notice that the watch has begun.
    // Waiting for the second keeps the test from saving the picture before then.
    const std::string first = Wait_For_Lines(out, 2);
    // If no line came, find gives npos, and adding 1 wraps to 0: the substring is empty and the
    // comparison fails with the child's error text.
    ASSERT_EQ(first.substr(0, first.find('\n') + 1), "Wrote " + sprite.string() + "\n")
        << Read_File(err);
    EXPECT_NE(first.find("Watching 1 picture"), std::string::npos) << first;
    const Result<Sprite_File> before = Read_Sprite_File_Text(Read_File(sprite));
    ASSERT_TRUE(before) << before.message();
    EXPECT_EQ(before.value().levels.levels, std::vector<std::uint8_t>(256, 0));

    // Saved as an editor does: a new file renamed over the old one. The first cell is now
    // light grey.
    Save_Grid_Picture(Folder() / "art" / "new.png", 4, 1, 16, 2);
    // The rename puts the finished picture in place in one step, so the watch cannot read half of
    // it under this name. It also leaves no new.png for the listing at the end.
    fs::rename(Folder() / "art" / "new.png", picture);
    const std::string second = Wait_For_Lines(out, 3);
    // The output only grows, so what follows the first text is what this save caused. A second
    // conversion seen by then would make the comparison fail too.
    EXPECT_EQ(second.substr(first.size()), "Wrote " + sprite.string() + "\n") << Read_File(err);
    const Result<Sprite_File> after = Read_Sprite_File_Text(Read_File(sprite));
    ASSERT_TRUE(after) << after.message();
    EXPECT_EQ(after.value().levels.levels, std::vector<std::uint8_t>(256, 2));

    // Written in place this time.
    Save_Grid_Picture(picture, 4, 1, 16, 3);
    const std::string third = Wait_For_Lines(out, 4);
    EXPECT_EQ(third.substr(second.size()), "Wrote " + sprite.string() + "\n") << Read_File(err);

    // Ended by SIGTERM or SIGINT, it stops at once and leaves nothing half written beside the
    // sprite.
    ASSERT_EQ(kill(child, GetParam()), 0);
    int status = 0;
    pid_t ended = 0;
    // 1500 tries of 20 ms bound the wait to about 30 seconds. With WNOHANG, waitpid gives 0 while
    // the child still runs.
    for (int tries = 0; tries < 1500 && ended == 0; ++tries) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (ended == 0) {
        // The child is killed and reaped before the failure is reported, since FAIL returns from
        // the test at once.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the watch did not end on signal " << GetParam();
    }
    // The status must show death by the signal itself, not an exit with some code, so that whoever
    // started the watch can tell it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder() / "art"))
        names.push_back(entry.path().filename().string());
    // Directory entries come in no set order. Sorted by bytes, capitals go before small letters,
    // so tiles.Sprite precedes tiles.png.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"tiles.Sprite", "tiles.png"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, Watch_Until_A_Signal, testing::Values(SIGTERM, SIGINT));

// Ends a watch and waits for it, up to a bound; false when it would not end.
bool End_Watch(pid_t child) {
    // SIGTERM is tried first, for about 30 seconds; then SIGKILL, so that no watch outlives its
    // test. The child is reaped either way, and its process id must not be used afterwards.
    kill(child, SIGTERM);
    int status = 0;
    for (int tries = 0; tries < 1500; ++tries) {
        if (waitpid(child, &status, WNOHANG) == child)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

// What a watch misses unless it looks past the folder it was given: a link's target saved in
// another folder, the picture's folder renamed away and made again, saves that never settle.
class Watch_Past_The_Folder : public Pipeline_End_To_End {
protected:
    void TearDown() override {
        // This runs even when an assertion ended the test early. The guard matters: with child_
        // still -1, kill would send the signal to every process the user may signal.
        if (child_ > 0) {
            EXPECT_TRUE(End_Watch(child_));
        }
    }

    // Starts a watch of one 16 x 16 sprite in the picture's top left corner; false unless
    // its first round wrote `sprite`.
    bool Start(const std::string& picture, const fs::path& sprite) {
        child_ = Start_Converter(
            Folder().string(),
            {picture, "--left", "0", "--top", "0", "--width", "16", "--height", "16", "--watch"},
            Run_Setup{}, Out().string(), Err().string());
        const std::string first = Wait_For_Lines(Out(), 2);
        // Next_Line carries on from here: two lines are accounted for, and the bytes read so far
        // are passed over.
        lines_ = 2;
        seen_ = first.size();
        return first.starts_with("Wrote " + sprite.string() + "\n");
    }

    // Waits for the next line the watch prints; empty after a generous bound.
    std::string Next_Line() {
        // Each call asks for one more line in total than the last, then cuts out the one beginning
        // at seen_. If two lines arrive together, the second stays for the next call, which then
        // need not wait.
        const std::string text = Wait_For_Lines(Out(), ++lines_);
        const std::size_t end = text.find('\n', seen_);
        // Searching from beyond the end finds nothing, and a line without its end is not taken. In
        // both cases seen_ stays where it was.
        if (seen_ > text.size() || end == std::string::npos)
            return "";
        const std::string line = text.substr(seen_, end + 1 - seen_);
        seen_ = end + 1;
        return line;
    }

    static std::uint8_t First_Level(const fs::path& sprite) {
        const Result<Sprite_File> read = Read_Sprite_File_Text(Read_File(sprite));
        // Levels run from 0 to 3, so 255 for a file that cannot be read matches no expected level
        // and fails the comparison instead of the helper.
        return read ? read.value().levels.levels.front() : std::uint8_t(255);
    }

    fs::path Out() const { return fs::path(capture_.filePath("out").toStdString()); }
    fs::path Err() const { return fs::path(capture_.filePath("err").toStdString()); }

    QTemporaryDir capture_;
    pid_t child_ = -1;
    std::size_t lines_ = 0;
    std::size_t seen_ = 0;
};

TEST_F(Watch_Past_The_Folder, A_Linked_Picture_Is_Made_Again_When_Its_Target_Is_Saved) {
    Save_Grid_Picture(Folder() / "art" / "tiles.png", 4, 1, 16);
    fs::create_directories(Folder() / "game");
    // A link's relative target is resolved from the link's own folder: game/../art/tiles.png. The
    // sprite goes beside the link and takes the link's name, not the target's.
    fs::create_symlink("../art/tiles.png", Folder() / "game" / "ship.png");
    const fs::path sprite = Folder() / "game" / "ship.Sprite";
    ASSERT_TRUE(Start("game/ship.png", sprite)) << Read_File(Err());

    // Only the art folder changes here; nothing in game does, so a watch on the link's folder
    // alone would not notice.
    Save_Grid_Picture(Folder() / "art" / "tiles.png", 4, 1, 16, 2);
    EXPECT_EQ(Next_Line(), "Wrote " + sprite.string() + "\n") << Read_File(Err());
    EXPECT_EQ(First_Level(sprite), 2);
}

TEST_F(Watch_Past_The_Folder, A_Folder_Renamed_Away_And_Made_Again_Is_Followed_Again) {
    Save_Grid_Picture(Folder() / "art" / "tiles.png", 4, 1, 16);
    const fs::path sprite = Folder() / "art" / "tiles.Sprite";
    ASSERT_TRUE(Start("art/tiles.png", sprite)) << Read_File(Err());

    // The sprite moves away with the folder, so the new art folder starts without one and the next
    // line must be "Wrote", not "Unchanged".
    fs::rename(Folder() / "art", Folder() / "art.old");
    Save_Grid_Picture(Folder() / "art" / "tiles.png", 4, 1, 16, 3);
    EXPECT_EQ(Next_Line(), "Wrote " + sprite.string() + "\n") << Read_File(Err());
    EXPECT_EQ(First_Level(sprite), 3);
    // A second save in the new folder shows that the watch now follows it, and did not merely
    // notice its making once.
    Save_Grid_Picture(Folder() / "art" / "tiles.png", 4, 1, 16, 1);
    EXPECT_EQ(Next_Line(), "Wrote " + sprite.string() + "\n") << Read_File(Err());
    EXPECT_EQ(First_Level(sprite), 1);
}

TEST_F(Watch_Past_The_Folder, Saves_That_Never_Settle_Are_Made_While_They_Go_On) {
    Save_Grid_Picture(Folder() / "tiles.png", 4, 1, 16);
    const fs::path sprite = Folder() / "tiles.Sprite";
    ASSERT_TRUE(Start("tiles.png", sprite)) << Read_File(Err());
    // Saved again and again, far more often than a change settles, until the watch has made
    // the sprite twice more or the test gives up.
    std::atomic<bool> stop{false};
    std::atomic<bool> saving{true};
    std::thread saver([&] {
        // The saves end after 25 seconds, before Wait_For_Lines gives up at 30. A watch that waits
        // for quiet would thus still print its line, but with `saving` already false, and the
        // check below tells the two apart.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(25);
        for (int round = 0; !stop && std::chrono::steady_clock::now() < end; ++round) {
            // The shift goes 1, 2, 3, 1 and so on, so each save differs from the one before. The
            // watch may still meet the same picture in two of its rounds, which is why "Unchanged"
            // is accepted below.
            Save_Grid_Picture(Folder() / "tiles.new.png", 4, 1, 16, 1 + round % 3);
            fs::rename(Folder() / "tiles.new.png", Folder() / "tiles.png");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        saving = false;
    });
    for (int made = 0; made < 2; ++made) {
        const std::string line = Next_Line();
        // These are expectations, not assertions: an early return would destroy the thread before
        // it is joined, which ends the whole test program.
        EXPECT_TRUE(line.starts_with("Wrote " + sprite.string() + "\n") ||
                    line.starts_with("Unchanged " + sprite.string() + "\n"))
            << line << Read_File(Err());
        EXPECT_TRUE(saving) << "made only once the saves stopped";
    }
    // The saver finishes its current round and leaves. It has to be joined before the flags it
    // uses by reference go out of scope.
    stop = true;
    saver.join();
}

TEST_F(Pipeline_End_To_End, A_Picture_Cut_Short_While_The_Watch_Reads_It_Is_Named_And_Made_Again) {
    const fs::path picture = Folder() / "tiles.png";
    Save_Grid_Picture(picture, 4, 1, 16);
    QTemporaryDir capture;
    const fs::path out = capture.filePath("out").toStdString();
    const fs::path err = capture.filePath("err").toStdString();
    Run_Setup setup;
    // The tests' build of the converter cuts the file to nothing during its second decode, the
    // watch's first, as an editor saving in place would, once the reader knows its size.
    setup.program = TAVIMO_SPRITE_TEST_BUILD;
    setup.environment = {{"TAVIMO_TEST_CUT_PICTURE_AT", "2"}};
    const pid_t child = Start_Converter(
        Folder().string(),
        {"tiles.png", "--left", "0", "--top", "0", "--width", "16", "--height", "16", "--watch"},
        setup, out.string(), err.string());
    ASSERT_GT(child, 0);
    const fs::path sprite = Folder() / "tiles.Sprite";
    const std::string first = Wait_For_Lines(out, 2);
    ASSERT_EQ(first.substr(0, first.find('\n') + 1), "Wrote " + sprite.string() + "\n")
        << Read_File(err);
    const std::string earlier = Read_File(sprite);

    Save_Grid_Picture(picture, 4, 1, 16, 2);
    // The whole error output must be this one line, so a failure reported twice by the time it is
    // read would show.
    EXPECT_EQ(Wait_For_Lines(err, 1), "tavimo-sprite: Cannot open \"" + picture.string() +
                                          "\": the file changed while it was read.\n");
    // The failed round must leave the sprite of the last good picture as it was.
    EXPECT_EQ(Read_File(sprite), earlier);

    // The save completed: the picture is whole again and its sprite made.
    Save_Grid_Picture(picture, 4, 1, 16, 2);
    // Three lines in total: two from the start and one from this save. The failed round printed to
    // the error output only, so it adds none here.
    const std::string second = Wait_For_Lines(out, 3);
    EXPECT_EQ(second.substr(first.size()), "Wrote " + sprite.string() + "\n") << Read_File(err);
    const Result<Sprite_File> after = Read_Sprite_File_Text(Read_File(sprite));
    ASSERT_TRUE(after) << after.message();
    EXPECT_EQ(after.value().levels.levels, std::vector<std::uint8_t>(256, 2));
    // This fixture does not end a watch by itself, so the test does, and checks that the failed
    // read left it able to stop.
    EXPECT_TRUE(End_Watch(child));
}

} // namespace
