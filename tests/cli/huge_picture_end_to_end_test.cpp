// The built tavimo-sprite on an area of a picture far larger than the memory limit (made by
// huge_pictures.h), in a child process whose peak resident size the test reads back.

#include "converter_process.h"
#include "core/convert_area.h"
#include "core/sprite_file.h"
#include "huge_pictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The area of the JPEG as a plain decode from the top gives it, every row in full and no
// crop or skip, keeping only the area's pixels.
Pixel_Image Jpeg_Reference(const std::string& path, const Rect& area) {
    Pixel_Image crop(area.width, area.height);
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return {};
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    std::vector<Colour> row(info.output_width);
    for (int y = 0; y < area.Bottom(); ++y) {
        JSAMPROW target = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_read_scanlines(&info, &target, 1);
        if (y >= area.top)
            for (int x = 0; x < area.width; ++x)
                crop.Row(y - area.top)[x] = row[std::size_t(area.left + x)];
    }
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    return crop;
}

// The area of a picture whose pixels are exact: its pattern's colours there.
Pixel_Image Pattern_Crop(Colour (*colour)(int x, int y), const Rect& area) {
    Pixel_Image crop(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            crop.Row(y)[x] = colour(area.left + x, area.top + y);
    return crop;
}

Pixel_Image Png_Reference(const std::string&, const Rect& area) {
    return Pattern_Crop(Pattern, area);
}

Pixel_Image Bmp_Reference(const std::string&, const Rect& area) {
    return Pattern_Crop(Bmp_Pattern, area);
}

struct Huge_Case {
    const char* name;
    const char* file;
    std::function<bool(const std::string&, int, int)> write;
    std::function<Pixel_Image(const std::string&, const Rect&)> reference;
    Rect area; // 48 x 48, away from the cells' and the blocks' edges

    friend void PrintTo(const Huge_Case& c, std::ostream* out) { *out << c.name; }
};

class Converter_Huge_Picture : public testing::TestWithParam<Huge_Case> {};

TEST_P(Converter_Huge_Picture, Converts_A_Small_Area_With_Little_Memory) {
    const Huge_Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string picture = folder + "/" + c.file;
    ASSERT_TRUE(c.write(picture, Huge_Width, Huge_Height));

    const Run_Result run = Run_Converter_With(
        folder,
        {c.file, "--left", std::to_string(c.area.left), "--top", std::to_string(c.area.top),
         "--width", "48", "--height", "48", "--output", "area.Sprite"},
        Run_Setup{});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    RecordProperty("peak_resident_kib", std::to_string(run.peak_resident_kib));
    EXPECT_LT(run.peak_resident_kib, 64 * 1024);

    const Result<Sprite_File> written = Read_Sprite_File_Text(Read_File(folder + "/area.Sprite"));
    ASSERT_TRUE(written) << written.message();
    // The reference crop converted as the converter converts a picture it holds whole there.
    Picture crop;
    crop.width = Huge_Width;
    crop.height = Huge_Height;
    crop.placed = c.area;
    crop.pixels = std::make_shared<const Pixel_Image>(c.reference(picture, c.area));
    ASSERT_EQ(crop.pixels->width, 48);
    const Result<Sprite_Levels> expected =
        Convert_Area(crop, c.area.left, c.area.top, Conversion_Settings{}, Background_Colour);
    ASSERT_TRUE(expected);
    EXPECT_EQ(written.value().levels.levels, expected.value().levels);
    // The pattern's colours give more than one level, so a crop in the wrong place shows.
    const auto& levels = expected.value().levels;
    EXPECT_NE(std::count(levels.begin(), levels.end(), levels.front()), std::ssize(levels));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Converter_Huge_Picture,
    testing::Values(Huge_Case{"Jpeg", "huge.jpg",
                              [](const std::string& path, int width, int height) {
                                  return Write_Jpeg(path, width, height);
                              },
                              Jpeg_Reference, Rect{9005, 7003, 48, 48}},
                    Huge_Case{"Png", "huge.png",
                              [](const std::string& path, int width, int height) {
                                  return Write_Png(path, width, height);
                              },
                              Png_Reference, Rect{5007, 8009, 48, 48}},
                    Huge_Case{"Interlaced_Png", "huge-interlaced.png", Write_Interlaced_Png,
                              Png_Reference, Rect{7001, 4003, 48, 48}},
                    Huge_Case{"Bmp", "huge.bmp", Write_Bmp, Bmp_Reference,
                              Rect{11003, 2005, 48, 48}}),
    [](const testing::TestParamInfo<Huge_Case>& each) { return each.param.name; });

} // namespace
