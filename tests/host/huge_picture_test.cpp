// Pictures too large to hold whole: a view of them reduced as they are read, and files whose
// headers claim the largest sizes the formats allow, refused before their decode can take
// the machine's memory or time.

#include "host/picture_file.h"
#include "host/picture_file_decoder.h"
#include "huge_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

namespace {

class Huge_Picture_Test : public testing::Test {
protected:
    void SetUp() override {
        // A name of its own, as the plain and the sanitized runs may meet in one folder.
        folder = std::filesystem::temp_directory_path() /
                 ("tavimo-huge-" + std::to_string(std::random_device{}()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    Picture_File_Decoder decoder;
};

// ---- The view of a picture too large to hold.

struct View_Case {
    const char* name;
    const char* file;
    std::function<bool(const std::string&, int, int)> write;
    int most_off; // how far from the cell's colour a reduced pixel may be
    Colour (*colour)(int x, int y) = Pattern;
    friend void PrintTo(const View_Case& c, std::ostream* out) { *out << c.name; }
};

class Reduced_View : public Huge_Picture_Test, public testing::WithParamInterface<View_Case> {};

TEST_P(Reduced_View, Holds_The_Whole_Picture_At_A_Quarter) {
    const View_Case& c = GetParam();
    const std::string path = Path(c.file);
    ASSERT_TRUE(c.write(path, Huge_Width, Huge_Height));
    // The whole picture is refused as before, and the view of it is not.
    const Result<Pixel_Image> whole = decoder.Load_Picture(path);
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.message(), "Cannot open \"" + path +
                                   "\": the picture is too large (16000 x 12000 pixels, more "
                                   "than 512 MiB).");
    const Result<Picture_Part> view = decoder.Load_Picture_View(path);
    ASSERT_TRUE(view) << view.message();
    const Picture_Part& part = view.value();
    EXPECT_EQ(part.picture_width, Huge_Width);
    EXPECT_EQ(part.picture_height, Huge_Height);
    EXPECT_EQ(part.placed, (Rect{0, 0, Huge_Width, Huge_Height}));
    // At half the size it would pass the view's 128 MiB; at a quarter it takes 48 MB.
    ASSERT_EQ(part.reduction_log2, 2);
    ASSERT_EQ(part.pixels.width, Huge_Width / 4);
    ASSERT_EQ(part.pixels.height, Huge_Height / 4);
    // Each held pixel stands for 4 x 4 of the picture, inside one cell of 16: its colour.
    for (const int x : {0, 1, 2, 1000, 3001, 3999})
        for (const int y : {0, 3, 1500, 2998, 2999}) {
            const Colour held = part.pixels.At(x, y);
            const Colour drawn = c.colour(4 * x, 4 * y);
            for (const int shift : {16, 8, 0})
                EXPECT_LE(std::abs(int((held >> shift) & 0xFF) - int((drawn >> shift) & 0xFF)),
                          c.most_off)
                    << x << ", " << y;
        }
}

// The size and the reduction from the header, as the view's decode gives them, with no pixels;
// a picture that fits is not reduced. A reduced view's decode asked to stop ends, refused.
TEST_P(Reduced_View, Tells_Its_Size_First_And_Stops_When_Asked) {
    const View_Case& c = GetParam();
    for (const auto& [width, height, halvings] :
         {std::tuple{Huge_Width, Huge_Height, 2}, std::tuple{640, 480, 0}}) {
        const std::string path = Path(std::to_string(width) + c.file);
        ASSERT_TRUE(c.write(path, width, height));
        const Result<Picture_Part> size = decoder.Load_Picture_View_Size(path);
        ASSERT_TRUE(size) << size.message();
        EXPECT_EQ(size.value().picture_width, width);
        EXPECT_EQ(size.value().picture_height, height);
        EXPECT_EQ(size.value().reduction_log2, halvings);
        EXPECT_TRUE(size.value().placed.Empty());
        EXPECT_EQ(size.value().pixels.width * size.value().pixels.height, 0);

        // The long decode of a view reduced is the one that the window stops.
        if (halvings == 0)
            continue;
        const Stop_Flag stop{true};
        const Result<Picture_Part> stopped = decoder.Load_Picture_View(path, &stop);
        ASSERT_FALSE(stopped);
        EXPECT_EQ(stopped.message(), "Cannot open \"" + path + "\": its decode was stopped.");
    }
    // What the header refuses, the size refuses as the view's decode does.
    const std::string empty = Path("empty.bin");
    std::ofstream(empty, std::ios::binary) << "not a picture";
    const Result<Picture_Part> refused = decoder.Load_Picture_View_Size(empty);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), decoder.Load_Picture_View(empty).message());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Reduced_View,
    testing::Values(View_Case{"Jpeg", "huge.jpg",
                              [](const std::string& path, int width, int height) {
                                  return Write_Jpeg(path, width, height);
                              },
                              // The chroma of a 4:2:0 JPEG, and its rounding, at a cell's edge.
                              24},
                    // A PNG's block means are exact: a block lies inside one cell.
                    View_Case{"Png", "huge.png",
                              [](const std::string& path, int width, int height) {
                                  return Write_Png(path, width, height);
                              },
                              0},
                    // Each pixel comes in one of the seven passes: the same means.
                    View_Case{"Interlaced_Png", "huge-interlaced.png", Write_Interlaced_Png, 0},
                    // So are an uncompressed BMP's.
                    View_Case{"Bmp", "huge.bmp", Write_Bmp, 0, Bmp_Pattern}),
    [](const testing::TestParamInfo<View_Case>& each) { return each.param.name; });

// ---- Headers that claim the largest picture a JPEG may have.

std::string Read_Whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small progressive JPEG whose frame header is changed to claim 65500 x 65500 pixels, its
// few bytes of data all it has.
std::string Claiming_Giant(const std::string& path, bool progressive) {
    if (!Write_Jpeg(path, 64, 64, progressive))
        return {};
    std::string bytes = Read_Whole(path);
    const std::size_t frame = bytes.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
    if (frame == std::string::npos)
        return {};
    for (const std::size_t at : {frame + 5, frame + 7}) {
        bytes[at] = char(65500 >> 8);
        bytes[at + 1] = char(65500 & 255);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Its scans would keep 65500 x 65500 pixels' coefficients, whatever area is asked for: refused
// before any is made, in the words of the memory limit.
TEST_F(Huge_Picture_Test, A_Progressive_Jpeg_Claiming_The_Largest_Size_Is_Refused_For_An_Area) {
    const std::string path = Claiming_Giant(Path("giant.jpg"), true);
    ASSERT_FALSE(path.empty());
    const Result<Picture_Part> part =
        decoder.Load_Picture_Part(path, [](int, int) { return Rect{40000, 50000, 48, 48}; });
    ASSERT_FALSE(part);
    EXPECT_EQ(part.message(), "Cannot open \"" + path +
                                  "\": the picture is too large to decode (65500 x 65500 pixels "
                                  "need 12277 MiB at once, more than 512 MiB).");
    // Nor does the window's view of it get by: a reduced picture beside the same coefficients.
    const Result<Picture_Part> view = decoder.Load_Picture_View(path);
    ASSERT_FALSE(view);
    EXPECT_EQ(view.message(), "Cannot open \"" + path +
                                  "\": the picture is too large to decode (65500 x 65500 pixels "
                                  "need 12532 MiB at once, more than 512 MiB).");
}

} // namespace
