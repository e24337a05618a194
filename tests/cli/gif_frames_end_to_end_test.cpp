// The built tavimo-sprite with --gif-frames: an animated GIF's frames, composed as players show
// them, each converted at the one area into one sprite file; their renderings; pictures of one
// frame, whose files stay what they were; and the refusals.

#include "converter_process.h"
#include "core/sprite_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Test_Data = fs::path(TAVIMO_TEST_DATA);
const std::vector<std::pair<std::string, std::string>> Fixed_Time = {
    {"SOURCE_DATE_EPOCH", "1170252309"}};

Run_Result Run_Converter(const fs::path& folder, const std::vector<std::string>& arguments) {
    Run_Setup setup;
    setup.environment = Fixed_Time;
    return Run_Converter_With(folder.string(), arguments, setup);
}

// What tests/data/fixtures/make_fixtures.py writes into animated-disposals.gif, written out
// again here: a 16 x 8 screen and four images, each with a control block.
struct Rgb {
    int red, green, blue;
};
const std::array<Rgb, 8> Global_Colours = {{{0, 0, 0},
                                            {96, 96, 96},
                                            {160, 160, 160},
                                            {255, 255, 255},
                                            {30, 200, 10},
                                            {255, 0, 255},
                                            {0, 0, 0},
                                            {0, 0, 0}}};
const std::array<Rgb, 4> Local_Colours = {
    {{255, 255, 255}, {0, 0, 0}, {200, 200, 200}, {100, 100, 100}}};

struct Fixture_Image {
    int left, top, width, height, disposal;
    std::optional<int> transparent;
    bool local_colours;
    std::function<int(int, int)> index;
};

const std::vector<Fixture_Image>& Fixture_Images() {
    static const std::vector<Fixture_Image> images = {
        {0, 0, 16, 8, 1, std::nullopt, false, [](int x, int y) { return (x + y) % 4; }},
        {2, 1, 6, 4, 2, 5, false, [](int x, int y) { return (x + y) % 3 == 0 ? 5 : 3; }},
        {8, 2, 6, 5, 3, 5, false, [](int x, int y) { return x == y ? 5 : (x * y) % 3; }},
        {0, 4, 10, 4, 0, std::nullopt, true, [](int x, int y) { return (x / 2 + y) % 4; }},
    };
    return images;
}

// A composed pixel: its colour, or transparent (the background a disposal gave back).
struct Shown_Pixel {
    Rgb colour{64, 64, 64};
    bool transparent = false;
};
using Screen = std::vector<std::vector<Shown_Pixel>>; // [y][x]

// The frames as a player shows them: each image drawn over the last frame, its key pixels
// leaving what lies under them; disposal 2 gives the image's rectangle back to the
// (transparent) background, 3 the screen as it was before the image.
std::vector<Screen> Expected_Frames() {
    std::vector<Screen> frames;
    Screen screen(8, std::vector<Shown_Pixel>(16));
    for (const Fixture_Image& image : Fixture_Images()) {
        const Screen before = screen;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const int index = image.index(x, y);
                if (image.transparent && index == *image.transparent)
                    continue;
                const Rgb colour = image.local_colours ? Local_Colours.at(std::size_t(index))
                                                       : Global_Colours.at(std::size_t(index));
                screen[std::size_t(image.top + y)][std::size_t(image.left + x)] = {colour, false};
            }
        frames.push_back(screen);
        if (image.disposal == 2)
            for (int y = image.top; y < image.top + image.height; ++y)
                for (int x = image.left; x < image.left + image.width; ++x)
                    screen[std::size_t(y)][std::size_t(x)] = {{64, 64, 64}, true};
        if (image.disposal == 3)
            screen = before;
    }
    return frames;
}

// The levels of an area of a frame at scale 1 with the default cuts 64, 128 and 192: a
// pixel's grey is its channels' mean; beyond the screen lies the grey 0x404040 (level 1);
// with `transparent_level` a transparent pixel takes it.
std::vector<std::uint8_t> Expected_Levels(const Screen& frame, int left, int top, int width,
                                          int height, std::optional<int> transparent_level) {
    std::vector<std::uint8_t> levels;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            Shown_Pixel pixel;
            if (x >= 0 && x < 16 && y >= 0 && y < 8)
                pixel = frame[std::size_t(y)][std::size_t(x)];
            if (pixel.transparent && transparent_level) {
                levels.push_back(std::uint8_t(*transparent_level));
                continue;
            }
            const int grey = (pixel.colour.red + pixel.colour.green + pixel.colour.blue) / 3;
            levels.push_back(std::uint8_t((grey >= 64) + (grey >= 128) + (grey >= 192)));
        }
    return levels;
}

// A GIF of `frames` one-pixel images on a screen of `width` x `height`, each with a control
// block, so each is a frame of its own.
std::string Many_Frames_Gif(int width, int height, int frames) {
    std::string gif = "GIF89a";
    const auto put16 = [&](int value) {
        gif += char(value & 255);
        gif += char(value >> 8);
    };
    put16(width);
    put16(height);
    gif += std::string("\x80\x00\x00", 3);
    gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
    for (int k = 0; k < frames; ++k) {
        gif += std::string("\x21\xf9\x04\x04\x0a\x00\x00\x00", 8);
        gif += ',';
        put16(k % width);
        put16(0);
        put16(1);
        put16(1);
        gif += '\0';
        // Code size 2; the codes clear (4), 1, end (5) in three bits each.
        gif += std::string("\x02\x02\x4c\x01\x00", 5);
    }
    return gif + ';';
}

// An image of one colour index for Screen_Gif, with its control block.
struct Plain_Image {
    int left, top, width, height, index, disposal;
    std::optional<int> transparent;
};

// A GIF of two colours (black, white) on a screen of `width` x `height` with these images.
// The data is written without compression: a clear code before every two pixels keeps the
// codes three bits wide.
std::string Screen_Gif(int width, int height, const std::vector<Plain_Image>& images) {
    std::string gif = "GIF89a";
    const auto put16 = [&](int value) {
        gif += char(value & 255);
        gif += char(value >> 8);
    };
    put16(width);
    put16(height);
    gif += std::string("\x80\x00\x00", 3);
    gif += std::string("\x00\x00\x00\xff\xff\xff", 6);
    for (const Plain_Image& image : images) {
        gif += std::string("\x21\xf9\x04", 3);
        gif += char(image.disposal << 2 | (image.transparent ? 1 : 0));
        gif += std::string("\x0a\x00", 2);
        gif += char(image.transparent.value_or(0));
        gif += '\0';
        gif += ',';
        put16(image.left);
        put16(image.top);
        put16(image.width);
        put16(image.height);
        gif += '\0';
        std::string data;
        unsigned bits = 0;
        int held = 0;
        const auto code = [&](unsigned value) {
            bits |= value << held;
            held += 3;
            while (held >= 8) {
                data += char(bits & 255);
                bits >>= 8;
                held -= 8;
            }
        };
        for (int k = 0; k < image.width * image.height; ++k) {
            if (k % 2 == 0)
                code(4);
            code(unsigned(image.index));
        }
        code(5);
        if (held > 0)
            data += char(bits & 255);
        gif += '\x02';
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            gif += char(block.size());
            gif += block;
        }
        gif += '\0';
    }
    return gif + ';';
}

class Gif_Frames_End_To_End : public testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(Test_Data / "fixtures" / "animated-disposals.gif", Folder() / "walk.gif");
    }
    fs::path Folder() const { return fs::path(folder_.path().toStdString()); }

    Sprite_File Read_Sprite(const std::string& name) const {
        const Result<Sprite_File> file = Read_Sprite_File_Text(Read_File(Folder() / name));
        EXPECT_TRUE(file) << file.message();
        return file ? file.value() : Sprite_File{};
    }

    QTemporaryDir folder_;
};

TEST_F(Gif_Frames_End_To_End, Each_Frame_Composed_As_Shown_Is_A_Labelled_Block) {
    const Run_Result run =
        Run_Converter(Folder(), {"walk.gif", "--gif-frames", "--left", "0", "--top", "0", "--width",
                                 "16", "--height", "8", "--label", "Seventeen_chars_x"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Wrote " + (Folder() / "walk.Sprite").string() + "\n");
    const std::string text = Read_File(Folder() / "walk.Sprite");
    const Sprite_File file = Read_Sprite("walk.Sprite");
    const std::vector<Screen> expected = Expected_Frames();
    ASSERT_EQ(file.frames.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // The label shortened so that "_K" keeps it within 17 characters.
        EXPECT_EQ(file.labels[k], "Seventeen_chars_" + std::to_string(k));
        EXPECT_EQ(file.frames[k].levels, Expected_Levels(expected[k], 0, 0, 16, 8, std::nullopt))
            << "frame " << k;
    }
    // The header once, saying how many frames follow.
    EXPECT_NE(text.find("' Sprite Dimensions ; X= 16 Y= 8 Colors= 4 Frames= 4\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("' Tavimo v1.0"), text.rfind("' Tavimo v1.0"));

    // Rendered side by side, and one picture each.
    const Run_Result render = Run_Converter(Folder(), {"--render", "walk.Sprite", "--zoom", "2"});
    ASSERT_EQ(render.exit_code, 0) << render.err;
    const QImage side_by_side(QString::fromStdString((Folder() / "walk.Sprite.png").string()));
    ASSERT_EQ(side_by_side.size(), QSize(4 * 32, 16));
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const std::vector<std::uint8_t> levels =
            Expected_Levels(expected[k], 0, 0, 16, 8, std::nullopt);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(qGray(side_by_side.pixel(int(k) * 32 + x, y)),
                          levels[std::size_t(y / 2 * 16 + x / 2)] * 64)
                    << "frame " << k << " at " << x << ", " << y;
    }
    const Run_Result each = Run_Converter(Folder(), {"--render", "walk.Sprite", "--output-each"});
    ASSERT_EQ(each.exit_code, 0) << each.err;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const QImage frame(QString::fromStdString(
            (Folder() / ("walk.Sprite." + std::to_string(k) + ".png")).string()));
        ASSERT_EQ(frame.size(), QSize(16, 8)) << "frame " << k;
        const std::vector<std::uint8_t> levels =
            Expected_Levels(expected[k], 0, 0, 16, 8, std::nullopt);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(qGray(frame.pixel(x, y)), levels[std::size_t(y * 16 + x)] * 64)
                    << "frame " << k << " at " << x << ", " << y;
    }
}

TEST_F(Gif_Frames_End_To_End, Areas_And_Transparency_Follow_Each_Frame) {
    struct Case {
        std::vector<std::string> options;
        int left, top, width, height;
        std::optional<int> transparent_level;
    };
    const std::vector<Case> cases = {
        // Across the screen's right and bottom edges: the background beyond.
        {{"--left", "10", "--top", "4", "--width", "8", "--height", "8"}, 10, 4, 8, 8, {}},
        // Centred: (16 - 8) / 2, (8 - 4) / 2.
        {{"--width", "8", "--height", "4"}, 4, 2, 8, 4, {}},
        // The rectangle disposal 2 gave back is transparent, and so is what disposal 3 restores
        // there.
        {{"--left", "0", "--top", "0", "--width", "16", "--height", "8", "--transparent", "0"},
         0,
         0,
         16,
         8,
         0},
        {{"--left", "-3", "--top", "1", "--width", "8", "--height", "6", "--transparent", "2"},
         -3,
         1,
         8,
         6,
         2},
    };
    const std::vector<Screen> expected = Expected_Frames();
    for (const Case& each : cases) {
        std::vector<std::string> arguments = {"walk.gif", "--gif-frames"};
        arguments.insert(arguments.end(), each.options.begin(), each.options.end());
        const Run_Result run = Run_Converter(Folder(), arguments);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Sprite_File file = Read_Sprite("walk.Sprite");
        ASSERT_EQ(file.frames.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(file.frames[k].levels,
                      Expected_Levels(expected[k], each.left, each.top, each.width, each.height,
                                      each.transparent_level))
                << "frame " << k << " with " << testing::PrintToString(each.options);
    }
}

// With --transparent, the screen no image has drawn yet and what disposal 2 gives back are
// see-through, as a player shows them; without it, they are the background grey (level 1).
TEST_F(Gif_Frames_End_To_End, The_Undrawn_Screen_Is_Transparent_When_Transparency_Is_Asked) {
    struct Case {
        const char* name;
        std::vector<Plain_Image> images;
        std::vector<std::string> options;
        std::vector<std::string> rows; // the first row of each frame, as the file writes it
    };
    const std::vector<Plain_Image> two_clear = {{0, 0, 8, 8, 1, 1, 1}, {8, 0, 8, 8, 1, 1, 1}};
    // Black images without a transparent colour; the first is given back by disposal 2.
    const std::vector<Plain_Image> disposed = {{0, 0, 8, 8, 0, 2, {}}, {8, 0, 8, 8, 0, 1, {}}};
    const std::vector<Case> cases = {
        {"two_clear_images",
         two_clear,
         {"--transparent", "3"},
         {"%%33333333,%%33333333", "%%33333333,%%33333333"}},
        {"two_clear_images_opaque",
         two_clear,
         {},
         {"%%11111111,%%11111111", "%%11111111,%%11111111"}},
        {"disposal_2_without_a_key",
         disposed,
         {"--transparent", "2"},
         {"%%00000000,%%22222222", "%%22222222,%%00000000"}},
        {"disposal_2_without_a_key_opaque",
         disposed,
         {},
         {"%%00000000,%%11111111", "%%11111111,%%00000000"}},
    };
    for (const Case& c : cases) {
        std::ofstream(Folder() / "screen.gif", std::ios::binary) << Screen_Gif(16, 8, c.images);
        std::vector<std::string> arguments = {
            "screen.gif", "--gif-frames", "--left", "0",        "--top",
            "0",          "--width",      "16",     "--height", "8"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const Run_Result run = Run_Converter(Folder(), arguments);
        ASSERT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
        const std::string text = Read_File(Folder() / "screen.Sprite");
        std::vector<std::string> rows;
        for (std::size_t at = 0; (at = text.find(" \r\n", at)) != std::string::npos; at += 3) {
            const std::size_t start = text.find("%%", at);
            rows.push_back(text.substr(start, text.find("\r\n", start) - start));
        }
        EXPECT_EQ(rows, c.rows) << c.name;
        // Frame 0 is the sprite made without --gif-frames.
        std::vector<std::string> plain = arguments;
        plain.erase(plain.begin() + 1);
        plain.insert(plain.end(), {"--output", "plain.Sprite"});
        ASSERT_EQ(Run_Converter(Folder(), plain).exit_code, 0) << c.name;
        const Sprite_File one = Read_Sprite("plain.Sprite");
        EXPECT_EQ(one.levels.levels, Read_Sprite("screen.Sprite").frames.at(0).levels) << c.name;
    }
}

TEST_F(Gif_Frames_End_To_End, A_Recipe_Takes_The_Frames_As_A_Switch) {
    std::ofstream(Folder() / "tavimo.toml") << "[[sprite]]\npicture = \"walk.gif\"\n"
                                               "left = 0\ntop = 0\nwidth = 16\nheight = 8\n"
                                               "gif-frames = true\nlabel = \"Walk\"\n";
    const Run_Result run = Run_Converter(Folder(), {});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Sprite_File file = Read_Sprite("walk.Sprite");
    const std::vector<Screen> expected = Expected_Frames();
    ASSERT_EQ(file.frames.size(), expected.size());
    EXPECT_EQ(file.labels.back(), "Walk_3");
    EXPECT_EQ(file.frames.back().levels, Expected_Levels(expected.back(), 0, 0, 16, 8, {}));
}

// A picture of one frame makes the file it always made, with the option or without it; so does
// an animated GIF without it, whose file is its first frame.
TEST_F(Gif_Frames_End_To_End, One_Frame_Gives_The_Same_Bytes_As_Without_The_Option) {
    const std::vector<fs::path> pictures = {
        Test_Data / "testimages/good/gif/pygif/gif87a.gif",
        Test_Data / "testimages/good/gif/pygif/transparent.gif",
        Test_Data / "testimages/good/gif/pillow/hopper.gif",
        Test_Data / "testimages/good/png/pngsuite/basi0g01.png",
    };
    for (const fs::path& picture : pictures) {
        fs::copy_file(picture, Folder() / picture.filename(), fs::copy_options::overwrite_existing);
        for (const std::vector<std::string>& options :
             {std::vector<std::string>{"--width", "16", "--height", "8"},
              std::vector<std::string>{"--width", "8", "--height", "4", "--scale", "3",
                                       "--transparent", "1", "--dither", "ordered"}}) {
            std::vector<std::string> plain = {picture.filename().string(), "--output", "a.Sprite"};
            plain.insert(plain.end(), options.begin(), options.end());
            std::vector<std::string> framed = plain;
            framed[2] = "b.Sprite";
            framed.push_back("--gif-frames");
            ASSERT_EQ(Run_Converter(Folder(), plain).exit_code, 0) << picture;
            const Run_Result run = Run_Converter(Folder(), framed);
            ASSERT_EQ(run.exit_code, 0) << picture << run.err;
            const std::string a = Read_File(Folder() / "a.Sprite");
            std::string b = Read_File(Folder() / "b.Sprite");
            // Line 13 names the file itself.
            const std::size_t at = b.find("b.Sprite");
            ASSERT_NE(at, std::string::npos);
            b[at] = 'a';
            EXPECT_EQ(a, b) << picture;
        }
    }
    const Run_Result plain = Run_Converter(
        Folder(), {"walk.gif", "--left", "0", "--top", "0", "--width", "16", "--height", "8"});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    const Sprite_File file = Read_Sprite("walk.Sprite");
    EXPECT_EQ(file.frames.size(), 1u);
    EXPECT_EQ(file.levels.levels, Expected_Levels(Expected_Frames().front(), 0, 0, 16, 8, {}));
}

// The corpus's animations: four frames each, the first the sprite made without the option.
TEST_F(Gif_Frames_End_To_End, A_Corpus_Animation_Starts_With_The_Sprite_Shown_Without_It) {
    for (const std::string name :
         {"gif87a-animation", "dispose-none", "dispose-keep", "dispose-restore-background",
          "dispose-restore-previous", "animation-multi-image"}) {
        fs::copy_file(Test_Data / "testimages/good/gif/pygif" / (name + ".gif"),
                      Folder() / (name + ".gif"));
        const std::vector<std::string> area = {"--left",  "0", "--top",    "0",
                                               "--width", "8", "--height", "2"};
        std::vector<std::string> plain = {name + ".gif", "--output", "a.Sprite"};
        plain.insert(plain.end(), area.begin(), area.end());
        std::vector<std::string> framed = {name + ".gif", "--output", "b.Sprite", "--gif-frames"};
        framed.insert(framed.end(), area.begin(), area.end());
        ASSERT_EQ(Run_Converter(Folder(), plain).exit_code, 0) << name;
        const Run_Result run = Run_Converter(Folder(), framed);
        ASSERT_EQ(run.exit_code, 0) << name << run.err;
        const Sprite_File single = Read_Sprite("a.Sprite");
        const Sprite_File frames = Read_Sprite("b.Sprite");
        EXPECT_EQ(frames.frames.size(), 4u) << name;
        ASSERT_FALSE(frames.frames.empty()) << name;
        EXPECT_EQ(frames.frames.front().levels, single.levels.levels) << name;
        // The frames differ: each shows its own picture.
        EXPECT_NE(frames.frames[1].levels, frames.frames.front().levels) << name;
    }
}

TEST_F(Gif_Frames_End_To_End, A_File_Cut_Short_Keeps_The_Frames_Before_The_Cut) {
    const std::string whole = Read_File(Folder() / "walk.gif");
    // Into the last image's data: the frames before it whole, the last as far as it goes.
    std::ofstream(Folder() / "cut.gif", std::ios::binary) << whole.substr(0, whole.size() - 12);
    const Run_Result run =
        Run_Converter(Folder(), {"cut.gif", "--gif-frames", "--left", "0", "--top", "0", "--width",
                                 "16", "--height", "8"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Sprite_File file = Read_Sprite("cut.Sprite");
    const std::vector<Screen> expected = Expected_Frames();
    ASSERT_EQ(file.frames.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(file.frames[k].levels, Expected_Levels(expected[k], 0, 0, 16, 8, {}))
            << "frame " << k;
}

TEST_F(Gif_Frames_End_To_End, Refusals_Name_What_Is_Wrong) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"walk.gif", "--gif-frames", "--frames", "2x1"},
          std::vector<std::string>{"walk.gif", "--step", "4,4", "--gif-frames"}}) {
        const Run_Result run = Run_Converter(Folder(), arguments);
        EXPECT_EQ(run.exit_code, 2) << run.err;
        EXPECT_NE(run.err.find("--gif-frames takes the GIF's own frames at one area; --"),
                  std::string::npos)
            << run.err;
    }
    const Run_Result render = Run_Converter(Folder(), {"--render", "x.Sprite", "--gif-frames"});
    EXPECT_EQ(render.exit_code, 2);
    EXPECT_NE(render.err.find("--gif-frames does not apply to --render"), std::string::npos)
        << render.err;

    // More frames than a sprite file holds.
    std::ofstream(Folder() / "many.gif", std::ios::binary) << Many_Frames_Gif(16, 16, 257);
    const Run_Result many = Run_Converter(Folder(), {"many.gif", "--gif-frames"});
    EXPECT_EQ(many.exit_code, 1);
    EXPECT_NE(many.err.find("it holds more than 256 frames"), std::string::npos) << many.err;
    EXPECT_FALSE(fs::exists(Folder() / "many.Sprite"));
    // As many as it holds are taken.
    std::ofstream(Folder() / "full.gif", std::ios::binary) << Many_Frames_Gif(16, 16, 256);
    const Run_Result full = Run_Converter(Folder(), {"full.gif", "--gif-frames", "--width", "8",
                                                     "--height", "1", "--left", "0", "--top", "0"});
    ASSERT_EQ(full.exit_code, 0) << full.err;
    const Sprite_File file = Read_Sprite("full.Sprite");
    ASSERT_EQ(file.frames.size(), 256u);
    // Frame k lights pixel k % 16 of the first row, over what the frames before it drew.
    EXPECT_EQ(file.frames[2].levels, std::vector<std::uint8_t>({3, 3, 3, 1, 1, 1, 1, 1}));

    // The largest area on a screen as large, 30 frames: far more memory than the limit.
    std::ofstream(Folder() / "large.gif", std::ios::binary) << Many_Frames_Gif(2560, 1920, 30);
    const Run_Result large = Run_Converter(Folder(), {"large.gif", "--gif-frames", "--width", "128",
                                                      "--height", "96", "--scale", "20"});
    EXPECT_EQ(large.exit_code, 1);
    EXPECT_NE(large.err.find("its 30 frames are too large to decode at once (30 frames of 2560 x "
                             "1920 pixels need"),
              std::string::npos)
        << large.err;
    EXPECT_FALSE(fs::exists(Folder() / "large.Sprite"));
}

} // namespace
