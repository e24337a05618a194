#include "core/convert_area.h"
#include "preview_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A busy picture with a patch of transparent pixels and a scatter of single ones, so blocks
// are wholly, mostly, half and barely transparent at every scale.
std::shared_ptr<Pixel_Image> Picture_With_Holes(int w, int h) {
    auto picture = Busy_Picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x >= 5 && x < 17 && y >= 3 && y < 11) || (x * 7 + y * 3) % 5 == 0)
                picture->At(x, y) = Marked_Transparent(picture->At(x, y));
    return picture;
}

// The whole rule, written out the slow way, one block and one pixel at a time, straight from
// the README's description.
std::vector<int> Reference_Levels(const Pixel_Image& picture, int left, int top,
                                  const Conversion_Settings& c) {
    const Conversion_Options& o = c.options;
    const int s = c.scale;
    const int n = c.width * c.height;
    std::vector<int> mean(static_cast<std::size_t>(n));
    std::vector<bool> clear(static_cast<std::size_t>(n));
    for (int by = 0; by < c.height; ++by)
        for (int bx = 0; bx < c.width; ++bx) {
            int sum = 0;
            int opaque = 0;
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) {
                    const int x = left + bx * s + i;
                    const int y = top + by * s + j;
                    const bool on = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
                    const Colour colour = on ? picture.At(x, y) : Background_Colour;
                    if (o.Transparent_Level && (colour >> 24) < 128)
                        continue;
                    sum += (Red_Of(colour) + Green_Of(colour) + Blue_Of(colour)) / 3;
                    ++opaque;
                }
            const std::size_t k = static_cast<std::size_t>(by * c.width + bx);
            clear[k] = o.Transparent_Level && 2 * (s * s - opaque) >= s * s;
            mean[k] = clear[k] ? 0 : sum / opaque;
        }
    if (o.Auto_Levels) {
        int lo = 256;
        int hi = -1;
        for (int k = 0; k < n; ++k)
            if (!clear[static_cast<std::size_t>(k)]) {
                lo = std::min(lo, mean[static_cast<std::size_t>(k)]);
                hi = std::max(hi, mean[static_cast<std::size_t>(k)]);
            }
        if (hi > lo)
            for (int k = 0; k < n; ++k)
                if (!clear[static_cast<std::size_t>(k)])
                    mean[static_cast<std::size_t>(k)] =
                        (mean[static_cast<std::size_t>(k)] - lo) * 255 / (hi - lo);
    }
    if (o.Invert)
        for (int& m : mean)
            m = 255 - m;

    static const int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    std::vector<int> level(static_cast<std::size_t>(n));
    // Error in 255ths of a level, one cell per sprite pixel; nothing leaves the sprite.
    std::vector<std::vector<int>> error(static_cast<std::size_t>(c.height),
                                        std::vector<int>(static_cast<std::size_t>(c.width)));
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * c.width + x);
            const int m = mean[k];
            if (clear[k]) {
                level[k] = *o.Transparent_Level;
                continue;
            }
            switch (o.Dithering) {
            case Dither::None:
                level[k] =
                    (m >= o.Cuts[0] ? 1 : 0) + (m >= o.Cuts[1] ? 1 : 0) + (m >= o.Cuts[2] ? 1 : 0);
                break;
            case Dither::Ordered: {
                const int whole = 3 * m / 255;
                const int rest = 3 * m % 255; // the fraction rest / 255 of a level
                // Up one level where the fraction passes the threshold (2b + 1) / 128.
                level[k] = whole + (rest * 128 > (2 * bayer[y % 8][x % 8] + 1) * 255 ? 1 : 0);
                break;
            }
            case Dither::Floyd_Steinberg:
            case Dither::Atkinson: {
                const int value =
                    3 * m + error[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                int best = 0;
                for (int l = 1; l <= 3; ++l)
                    if (std::abs(value - 255 * l) < std::abs(value - 255 * best))
                        best = l;
                level[k] = best;
                const int e = value - 255 * best;
                struct Target {
                    int dx, dy, part;
                };
                std::vector<Target> targets;
                if (o.Dithering == Dither::Floyd_Steinberg) {
                    const int right = e * 7 / 16;
                    const int below_left = e * 3 / 16;
                    const int below = e * 5 / 16;
                    targets = {{1, 0, right},
                               {-1, 1, below_left},
                               {0, 1, below},
                               {1, 1, e - right - below_left - below}};
                } else {
                    targets = {{1, 0, e / 8}, {2, 0, e / 8}, {-1, 1, e / 8},
                               {0, 1, e / 8}, {1, 1, e / 8}, {0, 2, e / 8}};
                }
                for (const Target& t : targets) {
                    const int tx = x + t.dx;
                    const int ty = y + t.dy;
                    if (tx < 0 || tx >= c.width || ty >= c.height)
                        continue;
                    if (clear[static_cast<std::size_t>(ty * c.width + tx)])
                        continue;
                    error[static_cast<std::size_t>(ty)][static_cast<std::size_t>(tx)] += t.part;
                }
                break;
            }
            }
        }
    return level;
}

struct Named_Options {
    const char* name;
    Conversion_Options options;
};

Conversion_Options With(auto change) {
    Conversion_Options o;
    change(o);
    return o;
}

const std::vector<Named_Options>& Option_Sets() {
    static const std::vector<Named_Options> sets = {
        {"plain", {}},
        {"transparent0", With([](auto& o) { o.Transparent_Level = 0; })},
        {"transparent3", With([](auto& o) { o.Transparent_Level = 3; })},
        {"auto", With([](auto& o) { o.Auto_Levels = true; })},
        {"invert", With([](auto& o) { o.Invert = true; })},
        {"cuts_low", With([](auto& o) {
             o.Cuts = {10, 20, 30};
         })},
        {"cuts_edges", With([](auto& o) {
             o.Cuts = {1, 2, 255};
         })},
        {"ordered", With([](auto& o) { o.Dithering = Dither::Ordered; })},
        {"floyd", With([](auto& o) { o.Dithering = Dither::Floyd_Steinberg; })},
        {"atkinson", With([](auto& o) { o.Dithering = Dither::Atkinson; })},
        {"all_floyd", With([](auto& o) {
             o.Transparent_Level = 2;
             o.Auto_Levels = true;
             o.Invert = true;
             o.Cuts = {30, 100, 200};
             o.Dithering = Dither::Floyd_Steinberg;
         })},
        {"transparent_atkinson", With([](auto& o) {
             o.Transparent_Level = 1;
             o.Dithering = Dither::Atkinson;
         })},
        {"auto_invert_ordered", With([](auto& o) {
             o.Auto_Levels = true;
             o.Invert = true;
             o.Dithering = Dither::Ordered;
         })},
        {"transparent_auto_cuts", With([](auto& o) {
             o.Transparent_Level = 0;
             o.Auto_Levels = true;
             o.Cuts = {50, 51, 52};
         })},
    };
    return sets;
}

struct Area {
    const char* name;
    int left, top, width, height;
};

// Areas in sprite pixels of a 37 x 29 picture; `left` and `top` are in picture pixels and
// scaled below where they say "edge".
const std::vector<Area> Areas = {{"inside", 1, 2, 8, 3},
                                 {"over_top_left", -5, -4, 16, 6},
                                 {"over_bottom_right", 30, 22, 16, 5},
                                 {"outside", 60, -80, 8, 2},
                                 {"around", -9, -7, 48, 20},
                                 {"one_row", 0, 28, 24, 1}};

TEST(Convert_Area, Follows_The_Whole_Rule_Table) {
    const auto picture = Picture_With_Holes(37, 29);
    Scene scene;
    scene.picture_area = {0, 0, picture->width, picture->height};
    scene.picture = picture;
    int cases = 0;
    for (const Named_Options& set : Option_Sets())
        for (const int scale : {1, 2, 3, 7})
            for (const Area& area : Areas) {
                SCOPED_TRACE(testing::Message()
                             << set.name << ", scale " << scale << ", " << area.name);
                const Conversion_Settings settings{area.width, area.height, scale, set.options};
                const Result<Sprite_Levels> levels =
                    Convert_Area(scene, area.left, area.top, settings);
                ASSERT_TRUE(levels) << levels.message();
                ASSERT_EQ(levels.value().width, area.width);
                ASSERT_EQ(levels.value().height, area.height);
                const std::vector<int> expected =
                    Reference_Levels(*picture, area.left, area.top, settings);
                const std::vector<int> actual(levels.value().levels.begin(),
                                              levels.value().levels.end());
                ASSERT_EQ(actual, expected);
                ++cases;
            }
    EXPECT_EQ(cases, 14 * 4 * 6);
}

TEST(Convert_Area, A_Decoded_Part_Gives_The_Same_Levels_As_The_Whole_Picture) {
    // The converter decodes only the part under the area; the scene says where it lies.
    const auto whole = Busy_Picture(60, 40);
    Scene full;
    full.picture_area = {0, 0, 60, 40};
    full.picture = whole;
    auto part = std::make_shared<Pixel_Image>(20, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            part->At(x, y) = whole->At(30 + x, 25 + y);
    Scene partial;
    partial.picture_area = {30, 25, 20, 12};
    partial.picture = part;
    Conversion_Settings settings{8, 4, 2, {}};
    settings.options.Dithering = Dither::Floyd_Steinberg;
    const auto a = Convert_Area(full, 33, 28, settings);
    const auto b = Convert_Area(partial, 33, 28, settings);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.value().levels, b.value().levels);
}

TEST(Convert_Area, Without_The_Option_A_Mark_Changes_Nothing) {
    const auto marked = Picture_With_Holes(37, 29);
    auto plain = std::make_shared<Pixel_Image>(*marked);
    for (Colour& c : plain->pixels)
        c |= Opaque;
    Scene a;
    a.picture_area = {0, 0, 37, 29};
    a.picture = marked;
    Scene b = a;
    b.picture = plain;
    const Conversion_Settings settings{32, 20, 1, {}};
    EXPECT_EQ(Convert_Area(a, 0, 0, settings).value().levels,
              Convert_Area(b, 0, 0, settings).value().levels);
}

struct Refusal {
    Conversion_Settings settings;
    const char* reason;
};

TEST(Convert_Area, Refuses_What_The_Check_Refuses) {
    const Scene scene = Scene_With(Busy_Picture(20, 20), 0, 0);
    const auto options = [](auto change) { return With(change); };
    const std::vector<Refusal> refusals = {
        {{12, 4, 1, {}}, "multiple of 8"},
        {{0, 4, 1, {}}, "multiple of 8"},
        {{8, 0, 1, {}}, "height"},
        {{8, 4, 0, {}}, "scale"},
        {{8, 4, 21, {}}, "scale"},
        {{8, 4, 1, options([](auto& o) { o.Transparent_Level = 4; })}, "transparent level"},
        {{8, 4, 1, options([](auto& o) { o.Transparent_Level = -1; })}, "transparent level"},
        {{8, 4, 1, options([](auto& o) {
              o.Cuts = {0, 128, 192};
          })},
         "cuts"},
        {{8, 4, 1, options([](auto& o) {
              o.Cuts = {64, 64, 192};
          })},
         "cuts"},
        {{8, 4, 1, options([](auto& o) {
              o.Cuts = {64, 200, 192};
          })},
         "cuts"},
        {{8, 4, 1, options([](auto& o) {
              o.Cuts = {64, 128, 256};
          })},
         "cuts"},
        {{8, 4, 1, options([](auto& o) { o.Label = "has space"; })}, "label"},
    };
    for (const Refusal& r : refusals) {
        const Result<Sprite_Levels> levels = Convert_Area(scene, 0, 0, r.settings);
        ASSERT_FALSE(levels) << r.reason;
        EXPECT_NE(levels.message().find(r.reason), std::string::npos) << levels.message();
    }
}

struct Dither_Case {
    Dither dither;
    double tolerance;
};

class Flat_Patch : public testing::TestWithParam<Dither_Case> {};

// Over a flat patch the mean level is 3m / 255: what the eye sees from a distance.
TEST_P(Flat_Patch, Mean_Level_Stands_For_The_Grey) {
    const auto [dither, tolerance] = GetParam();
    for (int m = 0; m <= 255; m += 3) {
        const Scene scene = Scene_With(std::make_shared<Pixel_Image>(128, 96, Grey(m)), 0, 0);
        Conversion_Settings settings{128, 96, 1, {}};
        settings.options.Dithering = dither;
        const Result<Sprite_Levels> levels = Convert_Area(scene, 0, 0, settings);
        ASSERT_TRUE(levels);
        double sum = 0;
        for (const std::uint8_t level : levels.value().levels)
            sum += level;
        const double mean = sum / double(levels.value().levels.size());
        EXPECT_NEAR(mean, 3.0 * m / 255.0, tolerance) << "grey " << m;
        // The same input gives the same levels.
        EXPECT_EQ(Convert_Area(scene, 0, 0, settings).value().levels, levels.value().levels);
    }
}

INSTANTIATE_TEST_SUITE_P(Dithers, Flat_Patch,
                         testing::Values(Dither_Case{Dither::Ordered, 0.08},
                                         Dither_Case{Dither::Floyd_Steinberg, 0.08},
                                         Dither_Case{Dither::Atkinson, 0.3}));

TEST(Convert_Area, Ordered_Dither_Mixes_Two_Neighbouring_Levels_Only) {
    // Grey 100 stands for 1.18 levels: every pixel is level 1 or 2, about one in five a 2.
    const Scene scene = Scene_With(std::make_shared<Pixel_Image>(64, 64, Grey(100)), 0, 0);
    Conversion_Settings settings{64, 64, 1, {}};
    settings.options.Dithering = Dither::Ordered;
    const Sprite_Levels levels = Convert_Area(scene, 0, 0, settings).value();
    int twos = 0;
    for (const std::uint8_t level : levels.levels) {
        ASSERT_TRUE(level == 1 || level == 2) << int(level);
        twos += level == 2;
    }
    EXPECT_EQ(twos, 64 * 11); // 11 of the 64 thresholds (2b + 1) / 128 lie below 0.176
}

TEST(Convert_Area, A_Mostly_Transparent_Block_Takes_The_Chosen_Level) {
    // 2 x 2 blocks with 0, 1, 2, 3 and 4 transparent pixels over white.
    auto picture = std::make_shared<Pixel_Image>(10, 2, Grey(255));
    for (int block = 0; block < 5; ++block)
        for (int k = 0; k < block; ++k)
            picture->At(2 * block + k % 2, k / 2) = Marked_Transparent(Grey(0));
    const Scene scene = Scene_With(picture, 0, 0);
    Conversion_Settings settings{8, 1, 2, {}};
    settings.options.Transparent_Level = 1;
    const Sprite_Levels levels = Convert_Area(scene, 0, 0, settings).value();
    // Blocks 0 and 1 average their white pixels; half or more transparent gives level 1; the
    // last three blocks lie on the background.
    EXPECT_EQ(std::vector<int>(levels.levels.begin(), levels.levels.end()),
              (std::vector<int>{3, 3, 1, 1, 1, 1, 1, 1}));
}

} // namespace
