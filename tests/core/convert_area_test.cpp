#include "core/convert_area.h"
#include "core/editor_state.h"
#include "core/sprite_settings.h"
#include "preview_support.h"
#include "reference_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A busy picture with a patch of transparent pixels and a scatter of single ones, so blocks
// are wholly, mostly, half and barely transparent at every scale.
std::shared_ptr<Pixel_Image> Picture_With_Holes(int w, int h) {
    // The patch covers columns 5 to 16 and rows 3 to 10. The scatter condition, 7x + 3y divisible
    // by 5, holds exactly where x - y is a multiple of 5, so it marks one pixel in five along
    // diagonals: columns 0, 5, 10 in row 0 and 1, 6, 11 in row 1.
    auto picture = Busy_Picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x >= 5 && x < 17 && y >= 3 && y < 11) || (x * 7 + y * 3) % 5 == 0)
                picture->At(x, y) = Marked_Transparent(picture->At(x, y));
    return picture;
}

// The name goes into the failure trace, so it has to tell one option set from another.
struct Named_Options {
    const char* name;
    Conversion_Options options;
};

// Starts from the default options, so a table entry states just what it changes. `change` has to
// take its argument by reference; a lambda taking it by value would alter a copy and leave the
// defaults in force.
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
        {"blue_noise", With([](auto& o) { o.Dithering = Dither::Blue_Noise; })},
        {"blue_noise_transparent_invert_luma", With([](auto& o) {
             o.Dithering = Dither::Blue_Noise;
             o.Transparent_Level = 2;
             o.Invert = true;
             o.Grey = Grey_Rule::Luma;
         })},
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
        {"serpentine_floyd", With([](auto& o) {
             o.Dithering = Dither::Floyd_Steinberg;
             o.Serpentine = true;
         })},
        {"serpentine_atkinson_transparent", With([](auto& o) {
             o.Dithering = Dither::Atkinson;
             o.Serpentine = true;
             o.Transparent_Level = 1;
         })},
        {"serpentine_atkinson", With([](auto& o) {
             o.Dithering = Dither::Atkinson;
             o.Serpentine = true;
         })},
        {"serpentine_floyd_transparent", With([](auto& o) {
             o.Dithering = Dither::Floyd_Steinberg;
             o.Serpentine = true;
             o.Transparent_Level = 0;
         })},
        {"serpentine_without_diffusion", With([](auto& o) { o.Serpentine = true; })},
        {"luma", With([](auto& o) { o.Grey = Grey_Rule::Luma; })},
        {"luma_transparent_auto", With([](auto& o) {
             o.Grey = Grey_Rule::Luma;
             o.Transparent_Level = 3;
             o.Auto_Levels = true;
         })},
        {"linear", With([](auto& o) { o.Linear = true; })},
        {"linear_luma_floyd", With([](auto& o) {
             o.Linear = true;
             o.Grey = Grey_Rule::Luma;
             o.Dithering = Dither::Floyd_Steinberg;
         })},
        {"linear_transparent_invert_ordered", With([](auto& o) {
             o.Linear = true;
             o.Transparent_Level = 0;
             o.Invert = true;
             o.Dithering = Dither::Ordered;
         })},
    };
    return sets;
}

// Each adjustment and each of the further kernels, alone and with each option it meets.
const std::vector<Named_Options>& Adjustment_And_Kernel_Sets() {
    static const std::vector<Named_Options> sets = [] {
        struct Rule {
            std::string name;
            std::function<void(Conversion_Options&)> set;
        };
        std::vector<Rule> rules = {
            {"sharpen150", [](auto& o) { o.Sharpen = 150; }},
            {"sharpen500", [](auto& o) { o.Sharpen = 500; }},
            {"sharpen1", [](auto& o) { o.Sharpen = 1; }},
            {"brightness60", [](auto& o) { o.Brightness = 60; }},
            {"brightness-255", [](auto& o) { o.Brightness = -255; }},
            {"contrast70", [](auto& o) { o.Contrast = 70; }},
            {"contrast-100", [](auto& o) { o.Contrast = -100; }},
            {"contrast-33", [](auto& o) { o.Contrast = -33; }},
            {"gamma0.45", [](auto& o) { o.Gamma = 45; }},
            {"gamma2.5", [](auto& o) { o.Gamma = 250; }},
            {"gamma0.1", [](auto& o) { o.Gamma = 10; }},
            {"gamma10", [](auto& o) { o.Gamma = 1000; }},
            {"all_four",
             [](auto& o) {
                 o.Sharpen = 80;
                 o.Brightness = -20;
                 o.Contrast = 40;
                 o.Gamma = 180;
             }},
        };
        for (const Dither d : {Dither::Jarvis_Judice_Ninke, Dither::Stucki, Dither::Burkes,
                               Dither::Sierra, Dither::Sierra_Two_Row, Dither::Sierra_Lite})
            rules.push_back({std::string(Dither_Name(d)), [d](auto& o) { o.Dithering = d; }});
        const std::vector<Rule> partners = {
            {"", [](auto&) {}},
            {"+transparent", [](auto& o) { o.Transparent_Level = 1; }},
            {"+auto", [](auto& o) { o.Auto_Levels = true; }},
            {"+invert", [](auto& o) { o.Invert = true; }},
            {"+luma", [](auto& o) { o.Grey = Grey_Rule::Luma; }},
            {"+linear", [](auto& o) { o.Linear = true; }},
            // Serpentine turns only error diffusion; an adjustment meets it with Floyd-Steinberg
            // unless it brings a kernel of its own.
            {"+serpentine",
             [](auto& o) {
                 if (o.Dithering == Dither::None)
                     o.Dithering = Dither::Floyd_Steinberg;
                 o.Serpentine = true;
             }},
            {"+transparent+auto+invert+serpentine",
             [](auto& o) {
                 o.Transparent_Level = 2;
                 o.Auto_Levels = true;
                 o.Invert = true;
                 if (o.Dithering == Dither::None)
                     o.Dithering = Dither::Stucki;
                 o.Serpentine = true;
             }},
        };
        static std::vector<std::string> names;
        names.reserve(rules.size() * partners.size());
        std::vector<Named_Options> all;
        for (const Rule& rule : rules)
            for (const Rule& partner : partners) {
                Conversion_Options o;
                rule.set(o);
                partner.set(o);
                names.push_back(rule.name + partner.name);
                all.push_back({names.back().c_str(), o});
            }
        return all;
    }();
    return sets;
}

// `left` and `top` stay put while the size grows with the scale. "inside" spans columns 1 to 8 at
// scale 1, but 1 to 56 at scale 7, well past the picture's 37 columns. A width has to be a
// multiple of 8 or the conversion is refused.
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
                                 {"one_row", 0, 28, 24, 1},
                                 {"widest", -50, 20, 128, 3}};

void Check_Against_The_Reference(const std::vector<Named_Options>& sets) {
    const auto picture = Picture_With_Holes(37, 29);
    const Picture scene = Picture::Whole(picture);
    int cases = 0;
    for (const Named_Options& set : sets)
        for (const int scale : {1, 2, 3, 7})
            for (const Area& area : Areas) {
                SCOPED_TRACE(testing::Message()
                             << set.name << ", scale " << scale << ", " << area.name);
                const Conversion_Settings settings{area.width, area.height, scale, set.options};
                const Result<Sprite_Levels> levels =
                    Convert_Area(scene, area.left, area.top, settings, Background_Colour);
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
    EXPECT_EQ(cases, static_cast<int>(sets.size() * 4 * Areas.size()));
}

TEST(Convert_Area, Follows_The_Whole_Rule_Table) { Check_Against_The_Reference(Option_Sets()); }

TEST(Convert_Area, Follows_The_Adjustments_And_Kernels_With_Every_Option) {
    Check_Against_The_Reference(Adjustment_And_Kernel_Sets());
}

// Beside black and white, a grey that rounds far the other way (43 up to level 1, 212 down to
// level 2) gives its neighbours values below 0 and above 765, the far ends of what error
// diffusion meets. Every kernel gives the reference's levels there, on the narrowest and the
// widest sprite, scanning each way, with holes and without.
TEST(Convert_Area, Error_Diffusion_Past_Black_And_White_Follows_The_Reference) {
    for (const int width : {8, Max_Sprite_Width}) {
        const int height = 12;
        auto picture = std::make_shared<Pixel_Image>(width, height);
        auto holed = std::make_shared<Pixel_Image>(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool spot = (x * 5 + y * 3) % 7 == 0;
                picture->At(x, y) = Grey(x < width / 2 ? (spot ? 43 : 0) : (spot ? 212 : 255));
                holed->At(x, y) = (x + 2 * y) % 11 == 0 ? Marked_Transparent(picture->At(x, y))
                                                        : picture->At(x, y);
            }
        for (int d = 0; d <= static_cast<int>(Dither::Sierra_Lite); ++d) {
            const auto dither = static_cast<Dither>(d);
            if (!Diffuses_Error(dither))
                continue;
            for (const bool serpentine : {false, true})
                for (const bool holes : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << Dither_Name(dither) << ", width " << width
                                 << (serpentine ? ", serpentine" : "") << (holes ? ", holes" : ""));
                    Conversion_Settings settings{width, height, 1, {}};
                    settings.options.Dithering = dither;
                    settings.options.Serpentine = serpentine;
                    if (holes)
                        settings.options.Transparent_Level = 1;
                    const auto& used = holes ? holed : picture;
                    const Result<Sprite_Levels> levels =
                        Convert_Area(Picture::Whole(used), 0, 0, settings, Background_Colour);
                    ASSERT_TRUE(levels) << levels.message();
                    const std::vector<int> actual(levels.value().levels.begin(),
                                                  levels.value().levels.end());
                    EXPECT_EQ(actual, Reference_Levels(*used, 0, 0, settings));
                }
        }
    }
}

// The area is 16 x 8 picture pixels from (33, 28), so it ends at column 48 and row 35. The part
// covers columns 30 to 49 and rows 25 to 36 and so holds all of it: the colour beyond must not
// show in either result.
TEST(Convert_Area, A_Decoded_Part_Gives_The_Same_Levels_As_The_Whole_Picture) {
    // The converter decodes only the part under the area; the scene says where it lies.
    const auto whole = Busy_Picture(60, 40);
    const Picture full = Picture::Whole(whole);
    auto part = std::make_shared<Pixel_Image>(20, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            part->At(x, y) = whole->At(30 + x, 25 + y);
    // Width and height are those of the whole picture; `placed` gives the part's left, top, width
    // and height within it. Pixel (0, 0) of the part therefore stands for (30, 25) of the picture.
    Picture partial;
    partial.width = 60;
    partial.height = 40;
    partial.placed = {30, 25, 20, 12};
    partial.pixels = part;
    Conversion_Settings settings{8, 4, 2, {}};
    // Error diffusion hands each pixel's error on to later ones, so a pixel read from the wrong
    // place can also disturb levels further on.
    settings.options.Dithering = Dither::Floyd_Steinberg;
    const auto a = Convert_Area(full, 33, 28, settings, Background_Colour);
    const auto b = Convert_Area(partial, 33, 28, settings, Background_Colour);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.value().levels, b.value().levels);
}

TEST(Convert_Area, What_Lies_Beyond_The_Picture_Takes_The_Given_Colour) {
    // An 8 x 1 sprite whose left half lies on a black picture and right half beyond it.
    const Picture black = Picture::Whole(std::make_shared<Pixel_Image>(4, 2, Grey(0) | Opaque));
    // The colour passed for beyond the picture, and the one row of eight levels it should give.
    struct Case {
        Colour beyond;
        std::vector<std::uint8_t> levels;
    };
    // Columns 0 to 3 fall on the black picture and 4 to 7 beyond it. Black beyond makes both
    // halves alike, yet still tells something: had the background been used instead of the given
    // colour, the right half would be 1, as in the third case.
    for (const Case& c :
         {Case{Grey(255), {0, 0, 0, 0, 3, 3, 3, 3}}, Case{Grey(0), {0, 0, 0, 0, 0, 0, 0, 0}},
          Case{Background_Colour, {0, 0, 0, 0, 1, 1, 1, 1}}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.beyond);
        const Result<Sprite_Levels> levels = Convert_Area(black, 0, 0, {8, 1, 1, {}}, c.beyond);
        ASSERT_TRUE(levels) << levels.message();
        EXPECT_EQ(levels.value().levels, c.levels);
    }
    // With no pixels held at all, the whole area is the colour beyond.
    const Result<Sprite_Levels> none = Convert_Area(Picture{}, 3, 5, {8, 1, 2, {}}, Grey(255));
    ASSERT_TRUE(none) << none.message();
    // The sprite is 8 x 1 whatever the scale, so eight levels are due, all 3 for white.
    EXPECT_EQ(none.value().levels, std::vector<std::uint8_t>(8, 3));
}

TEST(Convert_Area, Without_The_Option_A_Mark_Changes_Nothing) {
    const auto marked = Picture_With_Holes(37, 29);
    // Copies the image, not just the pointer, so the loop below leaves `marked` as it is.
    auto plain = std::make_shared<Pixel_Image>(*marked);
    for (Colour& c : plain->pixels)
        c |= Opaque;
    const Picture a = Picture::Whole(marked);
    // Taking over `a` and swapping the pixels keeps size and placement the same, so the two scenes
    // can differ in the bits of `Opaque` alone.
    Picture b = a;
    b.pixels = plain;
    const Conversion_Settings settings{32, 20, 1, {}};
    EXPECT_EQ(Convert_Area(a, 0, 0, settings, Background_Colour).value().levels,
              Convert_Area(b, 0, 0, settings, Background_Colour).value().levels);
}

// `reason` is a piece of the expected message, not the whole of it, so the wording around it may
// change freely.
struct Refusal {
    Conversion_Settings settings;
    const char* reason;
};

TEST(Convert_Area, Refuses_What_The_Check_Refuses) {
    const Picture scene = Picture_With(Busy_Picture(20, 20), 0, 0);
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
        {{8, 4, 1, options([](auto& o) { o.Sharpen = -1; })}, "sharpening must be from 0 to 500"},
        {{8, 4, 1, options([](auto& o) { o.Sharpen = 501; })}, "sharpening"},
        {{8, 4, 1, options([](auto& o) { o.Brightness = -256; })},
         "brightness must be from -255 to 255, not -256"},
        {{8, 4, 1, options([](auto& o) { o.Brightness = 256; })}, "brightness"},
        {{8, 4, 1, options([](auto& o) { o.Contrast = -101; })}, "contrast"},
        {{8, 4, 1, options([](auto& o) { o.Contrast = 101; })},
         "contrast must be from -100 to 100, not 101"},
        {{8, 4, 1, options([](auto& o) { o.Gamma = 9; })},
         "gamma must be from 0.10 to 10.00, not 0.09"},
        {{8, 4, 1, options([](auto& o) { o.Gamma = 1001; })}, "not 10.01"},
        {{8, 4, 1, options([](auto& o) { o.Gamma = -250; })}, "not -2.50"},
    };
    for (const Refusal& r : refusals) {
        const Result<Sprite_Levels> levels =
            Convert_Area(scene, 0, 0, r.settings, Background_Colour);
        ASSERT_FALSE(levels) << r.reason;
        EXPECT_NE(levels.message().find(r.reason), std::string::npos) << levels.message();
    }
}

struct Dither_Case {
    Dither dither;
    double tolerance;
    bool serpentine = false;
};

// Runs the test below once for each dither, with a tolerance to suit it.
class Flat_Patch : public testing::TestWithParam<Dither_Case> {};

// Over a flat patch the mean level is 3m / 255: what the eye sees from a distance.
TEST_P(Flat_Patch, Mean_Level_Stands_For_The_Grey) {
    const auto [dither, tolerance, serpentine] = GetParam();
    for (int m = 0; m <= 255; m += 3) {
        const Picture scene = Picture_With(std::make_shared<Pixel_Image>(128, 96, Grey(m)), 0, 0);
        Conversion_Settings settings{128, 96, 1, {}};
        settings.options.Dithering = dither;
        settings.options.Serpentine = serpentine;
        const Result<Sprite_Levels> levels = Convert_Area(scene, 0, 0, settings, Background_Colour);
        ASSERT_TRUE(levels);
        double sum = 0;
        for (const std::uint8_t level : levels.value().levels)
            sum += level;
        const double mean = sum / double(levels.value().levels.size());
        EXPECT_NEAR(mean, 3.0 * m / 255.0, tolerance) << "grey " << m;
        // The same input gives the same levels.
        EXPECT_EQ(Convert_Area(scene, 0, 0, settings, Background_Colour).value().levels,
                  levels.value().levels);
    }
}

// On the largest sprite each comes within the README's figure for it.
INSTANTIATE_TEST_SUITE_P(Dithers, Flat_Patch,
                         testing::Values(Dither_Case{Dither::Ordered, 0.01},
                                         Dither_Case{Dither::Floyd_Steinberg, 0.01},
                                         Dither_Case{Dither::Atkinson, 0.15},
                                         Dither_Case{Dither::Blue_Noise, 0.01}));

// The further kernels keep every error inside the sprite but what leaves its edges: on the
// largest sprite they come within the README's 0.01 of a level, with serpentine rows too.
INSTANTIATE_TEST_SUITE_P(
    Kernels, Flat_Patch,
    testing::Values(Dither_Case{Dither::Jarvis_Judice_Ninke, 0.01},
                    Dither_Case{Dither::Jarvis_Judice_Ninke, 0.01, true},
                    Dither_Case{Dither::Stucki, 0.01}, Dither_Case{Dither::Stucki, 0.01, true},
                    Dither_Case{Dither::Burkes, 0.01}, Dither_Case{Dither::Burkes, 0.01, true},
                    Dither_Case{Dither::Sierra, 0.01}, Dither_Case{Dither::Sierra, 0.01, true},
                    Dither_Case{Dither::Sierra_Two_Row, 0.01},
                    Dither_Case{Dither::Sierra_Two_Row, 0.01, true},
                    Dither_Case{Dither::Sierra_Lite, 0.01},
                    Dither_Case{Dither::Sierra_Lite, 0.01, true}));

TEST(Convert_Area, Ordered_Dither_Mixes_Two_Neighbouring_Levels_Only) {
    // Grey 100 stands for 1.18 levels: every pixel is level 1 or 2, about one in five a 2.
    const Picture scene = Picture_With(std::make_shared<Pixel_Image>(64, 64, Grey(100)), 0, 0);
    // At scale 1 each picture pixel is one sprite pixel, so the 64 x 64 sprite holds the
    // 64-threshold pattern a whole number of times and the count below can be exact.
    Conversion_Settings settings{64, 64, 1, {}};
    settings.options.Dithering = Dither::Ordered;
    const Sprite_Levels levels = Convert_Area(scene, 0, 0, settings, Background_Colour).value();
    int twos = 0;
    for (const std::uint8_t level : levels.levels) {
        ASSERT_TRUE(level == 1 || level == 2) << int(level);
        twos += level == 2;
    }
    // The first factor is the number of 64-pixel tiles in the patch, 704 twos in all. Threshold b
    // = 10 is 21 / 128 = 0.164 and counts; b = 11 is 23 / 128 = 0.180 and does not.
    EXPECT_EQ(twos, 64 * 11); // 11 of the 64 thresholds (2b + 1) / 128 lie below 0.176
}

TEST(Convert_Area, A_Mostly_Transparent_Block_Takes_The_Chosen_Level) {
    // 2 x 2 blocks with 0, 1, 2, 3 and 4 transparent pixels over white.
    auto picture = std::make_shared<Pixel_Image>(10, 2, Grey(255));
    // Block number and count of marked pixels are the same; k fills a block left to right, then
    // down. Block 3 is marked at (6, 0), (7, 0) and (6, 1), which leaves (7, 1) white. The marked
    // pixels are black, so counting them would pull block 1's mean from 255 down to about 191.
    for (int block = 0; block < 5; ++block)
        for (int k = 0; k < block; ++k)
            picture->At(2 * block + k % 2, k / 2) = Marked_Transparent(Grey(0));
    const Picture scene = Picture_With(picture, 0, 0);
    // Eight blocks of 2 pixels need 16 columns and the picture has 10, which puts blocks 5 to 7
    // beyond it.
    Conversion_Settings settings{8, 1, 2, {}};
    settings.options.Transparent_Level = 1;
    const Sprite_Levels levels = Convert_Area(scene, 0, 0, settings, Background_Colour).value();
    // Blocks 0 and 1 average their white pixels; half or more transparent gives level 1; the
    // last three blocks lie on the background.
    EXPECT_EQ(std::vector<int>(levels.levels.begin(), levels.levels.end()),
              (std::vector<int>{3, 3, 1, 1, 1, 1, 1, 1}));
}

} // namespace

namespace {

// How strongly the residual (level minus the grey's level value 3m / 255) at a pixel goes with
// the residual at the pixel (dx, dy) away: the correlation coefficient over every such pair.
double Residual_Correlation(const Sprite_Levels& levels, const std::vector<double>& target, int dx,
                            int dy) {
    // `target` has to hold one value per level, in the same row order, and the residuals must not
    // all be equal, since their spread is the divisor.
    std::vector<double> residual(levels.levels.size());
    double mean = 0;
    for (std::size_t i = 0; i < residual.size(); ++i) {
        residual[i] = levels.levels[i] - target[i];
        mean += residual[i];
    }
    // The mean is taken off first: a dither that is a little too light or dark overall would
    // otherwise make all pixels seem to go together.
    mean /= double(residual.size());
    double pairs = 0;
    double spread = 0;
    for (int y = 0; y < levels.height; ++y)
        for (int x = 0; x < levels.width; ++x) {
            const double r = residual[static_cast<std::size_t>(y * levels.width + x)] - mean;
            // Counted before the bounds check, so every pixel adds to the spread, even one without
            // a partner. For (1, 1) on 128 x 96 that is 12288 pixels against 12065 pairs, which
            // lowers the coefficient by under two per cent, and equally for (-1, 1).
            spread += r * r;
            const int tx = x + dx;
            const int ty = y + dy;
            // `ty` is checked at the bottom only, so `dy` must not be negative; `dx` may have
            // either sign.
            if (tx < 0 || tx >= levels.width || ty >= levels.height)
                continue;
            pairs += r * (residual[static_cast<std::size_t>(ty * levels.width + tx)] - mean);
        }
    return pairs / spread;
}

// The direction in which the grey rises from black to white.
enum class Ramp { Along_Rows, Down_Columns, Diagonal };

struct Ramp_Case {
    const char* name;
    Ramp ramp;
    Dither dither;
};

TEST(Convert_Area, Serpentine_Scanning_Takes_The_Diagonal_Lean_Out_Of_Error_Diffusion) {
    // Grey ramps from black to white over the largest sprite at scale 1. Scanned left to right
    // only, the residual goes with its down-right neighbour otherwise than with its down-left
    // one; serpentine scanning mirrors every other row and so evens the two out.
    constexpr int W = 128;
    constexpr int H = 96;
    const Ramp_Case cases[] = {
        {"floyd-steinberg along rows", Ramp::Along_Rows, Dither::Floyd_Steinberg},
        {"floyd-steinberg diagonal", Ramp::Diagonal, Dither::Floyd_Steinberg},
        {"atkinson down columns", Ramp::Down_Columns, Dither::Atkinson},
        {"atkinson diagonal", Ramp::Diagonal, Dither::Atkinson},
        {"stucki along rows", Ramp::Along_Rows, Dither::Stucki},
        {"burkes diagonal", Ramp::Diagonal, Dither::Burkes},
        {"sierra along rows", Ramp::Along_Rows, Dither::Sierra},
        {"sierra-two-row diagonal", Ramp::Diagonal, Dither::Sierra_Two_Row},
        {"sierra-lite diagonal", Ramp::Diagonal, Dither::Sierra_Lite},
    };
    for (const Ramp_Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ramp = std::make_shared<Pixel_Image>(W, H);
        std::vector<double> target(static_cast<std::size_t>(W * H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int m = c.ramp == Ramp::Along_Rows     ? x * 255 / (W - 1)
                              : c.ramp == Ramp::Down_Columns ? y * 255 / (H - 1)
                                                             : (x + y) * 255 / (W + H - 2);
                ramp->At(x, y) = Grey(m);
                target[static_cast<std::size_t>(y * W + x)] = 3.0 * m / 255.0;
            }
        const Picture scene = Picture_With(ramp, 0, 0);
        double lean[2] = {};
        for (const bool serpentine : {false, true}) {
            Conversion_Settings settings{W, H, 1, {}};
            settings.options.Dithering = c.dither;
            settings.options.Serpentine = serpentine;
            const Sprite_Levels levels =
                Convert_Area(scene, 0, 0, settings, Background_Colour).value();
            lean[serpentine] = Residual_Correlation(levels, target, 1, 1) -
                               Residual_Correlation(levels, target, -1, 1);
        }
        EXPECT_GT(std::abs(lean[0]), 0.1) << lean[0];
        EXPECT_LT(std::abs(lean[1]), 0.05) << lean[1];
    }
}

} // namespace

namespace {

// A block is 2 x 2 with one colour per column, so each colour has half the weight. The plain mean
// of black and white, 127.5, is expected as 127, while luma rounds a half up.
struct Grey_Case {
    const char* name;
    Colour first;  // the block's left column
    Colour second; // its right column
    Grey_Rule grey;
    bool linear;
    int mean; // worked out by hand
};

// Checks the block means themselves, before they become levels: four levels are too coarse to tell
// 149 from 150.
TEST(Convert_Area, Block_Means_By_The_Grey_Rule) {
    const Grey_Case cases[] = {
        {"red, plain", Make_Colour(255, 0, 0), Make_Colour(255, 0, 0), Grey_Rule::Mean, false, 85},
        // 0.299 x 255 = 76.245, rounded.
        {"red, luma", Make_Colour(255, 0, 0), Make_Colour(255, 0, 0), Grey_Rule::Luma, false, 76},
        // 149.685 and 29.07, rounded.
        {"green, luma", Make_Colour(0, 255, 0), Make_Colour(0, 255, 0), Grey_Rule::Luma, false,
         150},
        {"blue, luma", Make_Colour(0, 0, 255), Make_Colour(0, 0, 255), Grey_Rule::Luma, false, 29},
        // (299 + 587 + 114) x 3 / 2 = 1500 thousandths: exactly halfway, rounded up to 2.
        {"a half rounds up", Make_Colour(3, 3, 3), Make_Colour(0, 0, 0), Grey_Rule::Luma, false, 2},
        // Black and white: 0.5 in linear light, 1.055 x 0.5^(1/2.4) - 0.055 = 0.73536 of 255.
        {"black and white, plain", Grey(0), Grey(255), Grey_Rule::Mean, false, 127},
        {"black and white, linear", Grey(0), Grey(255), Grey_Rule::Mean, true, 188},
        // Red's linear light is 1, green's and blue's 0: a third, 0.6133 of 255 encoded.
        {"red, linear", Make_Colour(255, 0, 0), Make_Colour(255, 0, 0), Grey_Rule::Mean, true, 156},
        // Luma in linear light: 0.299, encoded 0.5837 of 255.
        {"red, linear luma", Make_Colour(255, 0, 0), Make_Colour(255, 0, 0), Grey_Rule::Luma, true,
         149},
        // A flat grey comes back as itself.
        {"grey 100, linear", Grey(100), Grey(100), Grey_Rule::Mean, true, 100},
        {"grey 1, linear luma", Grey(1), Grey(1), Grey_Rule::Luma, true, 1},
    };
    for (const Grey_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with the first colour, then every odd column is overwritten with the second. The
        // 16 x 2 pixels make exactly eight blocks at scale 2, so nothing beyond the picture enters
        // a mean.
        auto picture = std::make_shared<Pixel_Image>(16, 2, c.first);
        for (int y = 0; y < 2; ++y)
            for (int x = 1; x < 16; x += 2)
                picture->At(x, y) = c.second;
        Conversion_Settings settings{8, 1, 2, {}};
        settings.options.Grey = c.grey;
        settings.options.Linear = c.linear;
        const Result<Area_Conversion> converted =
            Convert_Area_With_Means(Picture_With(picture, 0, 0), 0, 0, settings, Background_Colour);
        ASSERT_TRUE(converted);
        EXPECT_EQ(converted.value().means, std::vector<int>(8, c.mean));
    }
}

} // namespace

namespace {

// Random pictures (with transparent marks), areas anywhere around them, a part of the picture
// decoded or the whole, every option and sizes up to the largest: the conversion, whose large
// areas are shared out over threads, gives the levels and block means of the slow reference
// exactly.
TEST(Convert_Area, Fast_Path_Equals_The_Reference_Over_Random_Cases) {
    std::mt19937 random(20261224);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    int shared_out = 0;
    for (int round = 0; round < 160; ++round) {
        const int pw = pick(1, 900);
        const int ph = pick(1, 700);
        auto picture = std::make_shared<Pixel_Image>(pw, ph);
        const bool holes = pick(0, 1) == 1;
        for (Colour& c : picture->pixels) {
            c = Make_Colour(pick(0, 255), pick(0, 255), pick(0, 255));
            if (holes && pick(0, 3) == 0)
                c = Marked_Transparent(c);
        }
        Conversion_Settings settings{8 * pick(1, 16), pick(1, 96), pick(1, 20), {}};
        // Half the rounds take sizes near the largest, which are shared out over threads.
        if (round % 2 == 0) {
            settings.width = 8 * pick(8, 16);
            settings.height = pick(48, 96);
            settings.scale = pick(8, 20);
        }
        Conversion_Options& o = settings.options;
        o.Dithering = static_cast<Dither>(pick(0, static_cast<int>(Dither::Sierra_Lite)));
        o.Serpentine = pick(0, 1) == 1;
        o.Grey = static_cast<Grey_Rule>(pick(0, 1));
        o.Linear = pick(0, 3) == 0;
        o.Invert = pick(0, 1) == 1;
        o.Auto_Levels = pick(0, 1) == 1;
        // Each adjustment in about half the rounds, anywhere in its range.
        if (pick(0, 1) == 1)
            o.Sharpen = pick(0, Max_Sharpen);
        if (pick(0, 1) == 1)
            o.Brightness = pick(-Max_Brightness, Max_Brightness);
        if (pick(0, 1) == 1)
            o.Contrast = pick(-Max_Contrast, Max_Contrast);
        if (pick(0, 1) == 1)
            o.Gamma = pick(Min_Gamma, Max_Gamma);
        if (pick(0, 1) == 1)
            o.Transparent_Level = pick(0, 3);
        const int a = pick(1, 200);
        const int b = pick(a + 1, 240);
        o.Cuts = {a, b, pick(b + 1, 255)};
        const int area_w = settings.width * settings.scale;
        const int area_h = settings.height * settings.scale;
        const int left = pick(-area_w, pw);
        const int top = pick(-area_h, ph);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ": picture " << pw << " x " << ph << ", area " << left
                     << "," << top << " " << area_w << " x " << area_h);

        // The scene holds the whole picture, or only a part of it at its place, as the
        // converter's partial decode gives it.
        Picture scene = Picture_With(picture, 0, 0);
        if (pick(0, 1) == 1) {
            const int x0 = pick(0, pw - 1);
            const int y0 = pick(0, ph - 1);
            const int x1 = pick(x0 + 1, pw);
            const int y1 = pick(y0 + 1, ph);
            auto part = std::make_shared<Pixel_Image>(x1 - x0, y1 - y0);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    part->At(x - x0, y - y0) = picture->At(x, y);
            scene = Picture_With(part, x0, y0);
            // Beyond the part the reference sees the background, as the scene does.
            auto seen = std::make_shared<Pixel_Image>(pw, ph, Background_Colour);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    seen->At(x, y) = picture->At(x, y);
            picture = seen;
        }
        const Result<Area_Conversion> converted =
            Convert_Area_With_Means(scene, left, top, settings, Background_Colour);
        ASSERT_TRUE(converted) << converted.message();
        const Reference_Means expected = Reference_Block_Means(*picture, left, top, settings);
        const Area_Conversion& c = converted.value();
        for (std::size_t i = 0; i < expected.mean.size(); ++i) {
            ASSERT_EQ(c.clear[i] != 0, expected.clear[i]) << "block " << i;
            if (!expected.clear[i]) {
                ASSERT_EQ(c.means[i], expected.mean[i]) << "block " << i;
            }
        }
        const std::vector<int> levels(c.levels.levels.begin(), c.levels.levels.end());
        ASSERT_EQ(levels, Reference_Levels_Of(expected, settings));
        shared_out += area_w * area_h >= 4 << 17;
    }
    // Enough rounds were large enough to be shared out, or the test would not reach it.
    EXPECT_GE(shared_out, 40);
}

} // namespace

namespace {

struct Adjustment_Case {
    const char* name;
    std::function<void(Conversion_Options&)> set;
    std::vector<int> means; // worked out by hand
};

// A 3 x 3 patch of grey 100 with 140 in the middle, each grey the block of a 3 x 3 sprite,
// through each adjustment; the means are worked out by hand from the README's formulas.
TEST(Convert_Area, Adjustments_Worked_Out_By_Hand) {
    const Adjustment_Case cases[] = {
        // S in the middle is 12 x 100 + 4 x 140 = 1760, so 16m - S = 480:
        // 140 + floor((50 x 480 + 800) / 1600) = 140 + 15. Beside it S = 1680 and 1600 - 1680
        // = -80: floor(-3200 / 1600) = -2; at a corner floor(-1200 / 1600) = -1, not 0.
        {"sharpen 50", [](auto& o) { o.Sharpen = 50; }, {99, 98, 99, 98, 155, 98, 99, 98, 99}},
        // At 500 the middle goes past white; beside it floor(-39200 / 1600) = -25, at a
        // corner -19200 / 1600 = -12 exactly.
        {"sharpen 500", [](auto& o) { o.Sharpen = 500; }, {88, 75, 88, 75, 255, 75, 88, 75, 88}},
        {"brightness 200",
         [](auto& o) { o.Brightness = 200; },
         {255, 255, 255, 255, 255, 255, 255, 255, 255}},
        {"brightness -120", [](auto& o) { o.Brightness = -120; }, {0, 0, 0, 0, 20, 0, 0, 0, 0}},
        // 128 + floor((-28 x 150 + 50) / 100) = 128 - 42; 128 + floor((12 x 150 + 50) / 100).
        {"contrast 50", [](auto& o) { o.Contrast = 50; }, {86, 86, 86, 86, 146, 86, 86, 86, 86}},
        // floor((-28 x 67 + 50) / 100) = floor(-18.26) = -19; floor((12 x 67 + 50) / 100) = 8.
        {"contrast -33",
         [](auto& o) { o.Contrast = -33; },
         {109, 109, 109, 109, 136, 109, 109, 109, 109}},
        {"contrast -100",
         [](auto& o) { o.Contrast = -100; },
         {128, 128, 128, 128, 128, 128, 128, 128, 128}},
        // 255 x (100 / 255)^(1 / 2) = 159.69 and 255 x (140 / 255)^(1 / 2) = 188.94.
        {"gamma 2", [](auto& o) { o.Gamma = 200; }, {160, 160, 160, 160, 189, 160, 160, 160, 160}},
        // 255 x (100 / 255)^2 = 39.22, 255 x (140 / 255)^2 = 76.86.
        {"gamma 0.5", [](auto& o) { o.Gamma = 50; }, {39, 39, 39, 39, 77, 39, 39, 39, 39}},
        // Brightness, then contrast, then gamma: 100 + 28 = 128 stays 128 and becomes
        // 255 x (128 / 255)^(1 / 4) = 214.64; 168 becomes 128 + floor((40 x 200 + 50) / 100)
        // = 208, then 242.34.
        {"in order",
         [](auto& o) {
             o.Brightness = 28;
             o.Contrast = 100;
             o.Gamma = 400;
         },
         {215, 215, 215, 215, 242, 215, 215, 215, 215}},
    };
    auto picture = std::make_shared<Pixel_Image>(24, 3, Grey(100));
    picture->At(1, 1) = Grey(140);
    // The sprite's other columns are grey 100 as well; the test reads the first three.
    for (const Adjustment_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Conversion_Settings settings{8, 3, 1, {}};
        c.set(settings.options);
        const Result<Area_Conversion> converted =
            Convert_Area_With_Means(Picture_With(picture, 0, 0), 0, 0, settings, Background_Colour);
        ASSERT_TRUE(converted) << converted.message();
        std::vector<int> patch;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                patch.push_back(converted.value().means[static_cast<std::size_t>(y * 8 + x)]);
        EXPECT_EQ(patch, c.means);
    }
}

// Gamma has a finite range, so every one of its tables is checked: each mean 0..255 of a sprite
// holding all of them, for every G from 0.10 to 10.00, against the exact big-number rounding.
TEST(Convert_Area, Every_Gamma_Rounds_Exactly) {
    auto picture = std::make_shared<Pixel_Image>(128, 2);
    for (int m = 0; m < 256; ++m)
        picture->At(m % 128, m / 128) = Grey(m);
    const Picture scene = Picture_With(picture, 0, 0);
    int wrong = 0;
    for (int g = Min_Gamma; g <= Max_Gamma; ++g) {
        Conversion_Settings settings{128, 2, 1, {}};
        settings.options.Gamma = g;
        const Result<Area_Conversion> converted =
            Convert_Area_With_Means(scene, 0, 0, settings, Background_Colour);
        ASSERT_TRUE(converted) << converted.message();
        const std::vector<int>& means = converted.value().means;
        for (int m = 0; m < 256; ++m) {
            const int k = means[static_cast<std::size_t>(m)];
            // k is 255 (m / 255)^(1 / G) rounded exactly when the value reaches k - 1/2 and
            // not k + 1/2.
            const bool reaches = k == 0 || (m > 0 && Reference_Gamma_Reaches(m, g, k));
            const bool stays = k == 255 || m == 0 || !Reference_Gamma_Reaches(m, g, k + 1);
            if (!reaches || !stays) {
                ADD_FAILURE() << "gamma " << g << ", mean " << m << " gives " << k;
                if (++wrong > 10)
                    return;
            }
        }
    }
}

// The reference's own rounding against values worked out by hand, so that the exact check
// above does not rest on the reference alone.
TEST(Convert_Area, Reference_Gamma_Against_Worked_Values) {
    EXPECT_EQ(Reference_Gamma(100, 200), 160); // 159.69
    EXPECT_EQ(Reference_Gamma(140, 50), 77);   // 76.86
    EXPECT_EQ(Reference_Gamma(0, 10), 0);
    EXPECT_EQ(Reference_Gamma(255, 1000), 255);
    EXPECT_EQ(Reference_Gamma(1, 1000), 147); // 255 x (1 / 255)^0.1 = 146.52
    EXPECT_EQ(Reference_Gamma(254, 10), 245); // 255 x (254 / 255)^10 = 245.17
    for (int m = 0; m < 256; ++m)
        EXPECT_EQ(Reference_Gamma(m, 100), m);
}

} // namespace
