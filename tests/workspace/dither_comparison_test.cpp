// The comparison of the dithers: one sprite per dither the converter takes, each the
// converter's own levels, and only the newest of the asks that come while one is converted.

#include "workspace/dither_comparison.h"

#include "core/convert_area.h"
#include "core/picture.h"
#include "core/sprite_settings.h"

#include "held_runner.h"
#include "ramp_picture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

Conversion_Settings Settings_With(const Conversion_Options& options = {}) {
    Conversion_Settings settings;
    settings.width = 32;
    settings.height = 20;
    settings.scale = 2;
    settings.options = options;
    return settings;
}

/// What the panel asks for: the area at (left, top) as the window converts it for the panel.
Comparison_Ask Ask_At(const Picture& picture, int left, int top,
                      const Conversion_Options& options = {}) {
    const Result<Area_Conversion> converted =
        Convert_Area_With_Means(picture, left, top, Settings_With(options), Background_Colour);
    EXPECT_TRUE(converted.ok());
    return converted ? Comparison_Ask_Of(converted.value(), options) : Comparison_Ask{};
}

struct Held_Comparison {
    Held_Comparison() {
        auto held = std::make_unique<Held_Runner>();
        runner = held.get();
        comparison = std::make_unique<Dither_Comparison>([this] { ++finished; }, std::move(held));
    }
    Held_Runner* runner = nullptr;
    int finished = 0;
    std::unique_ptr<Dither_Comparison> comparison;
};

/// The converter's sprite of the area under each dither, the other options as given.
std::vector<Sprite_Levels> Converter_Levels(const Picture& picture, int left, int top,
                                            const Conversion_Options& options = {}) {
    std::vector<Sprite_Levels> levels;
    for (const Dither dither : Compared_Dithers()) {
        Conversion_Options under = options;
        under.Dithering = dither;
        const Result<Sprite_Levels> converted =
            Convert_Area(picture, left, top, Settings_With(under), Background_Colour);
        EXPECT_TRUE(converted.ok());
        levels.push_back(converted ? converted.value() : Sprite_Levels{});
    }
    return levels;
}

void Expect_Levels(const Compared_Sprites& compared, const std::vector<Sprite_Levels>& expected) {
    ASSERT_EQ(compared.sprites.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(compared.sprites[i].width, expected[i].width) << i;
        EXPECT_EQ(compared.sprites[i].height, expected[i].height) << i;
        EXPECT_EQ(compared.sprites[i].levels, expected[i].levels)
            << Dither_Name(compared.dithers[i]);
    }
}

} // namespace

// Every name the usage lists for --dither, each once, in the table's order.
TEST(Dither_Comparison, ComparesEveryDitherTheConverterTakes) {
    const std::vector<Dither> dithers = Compared_Dithers();
    const std::string help(Find_Sprite_Setting("--dither")->help.text);
    std::size_t searched_from = 0;
    for (const Dither dither : dithers) {
        const std::size_t at = help.find(std::string(Dither_Name(dither)), searched_from);
        ASSERT_NE(at, std::string::npos) << Dither_Name(dither);
        searched_from = at;
    }
    EXPECT_EQ(dithers.size(), 11u);
    EXPECT_EQ(dithers.front(), Dither::None);
    EXPECT_EQ(dithers.back(), Dither::Sierra_Lite);
}

// Each dither's sprite is the converter's, with the other options as asked: the means taken
// again as a picture give every dither the whole area's levels.
TEST(Dither_Comparison, EachSpriteIsTheConvertersUnderItsDither) {
    const Picture picture = Ramp_Picture(90, 70);
    const struct {
        const char* name;
        std::function<void(Conversion_Options&)> set;
    } cases[] = {
        {"plain", [](Conversion_Options&) {}},
        {"serpentine, luma, cuts",
         [](Conversion_Options& o) {
             o.Serpentine = true;
             o.Grey = Grey_Rule::Luma;
             o.Cuts = {30, 100, 220};
         }},
        {"adjusted, auto-levels",
         [](Conversion_Options& o) {
             o.Sharpen = 150;
             o.Brightness = -20;
             o.Contrast = 40;
             o.Gamma = 180;
             o.Auto_Levels = true;
         }},
        {"transparent, inverted, linear",
         [](Conversion_Options& o) {
             o.Transparent_Level = 2;
             o.Invert = true;
             o.Linear = true;
         }},
        {"transparent level 0, serpentine, a dither chosen",
         [](Conversion_Options& o) {
             o.Transparent_Level = 0;
             o.Serpentine = true;
             o.Dithering = Dither::Stucki;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Conversion_Options options;
        c.set(options);
        // Reaching past the picture's right edge, where the background is converted.
        const Compared_Sprites compared = Compare_Dithers(Ask_At(picture, 40, 11, options));
        EXPECT_EQ(compared.dithers, Compared_Dithers());
        Expect_Levels(compared, Converter_Levels(picture, 40, 11, options));
    }
}

// The dither and the label change no sample, so they ask for nothing new.
TEST(Dither_Comparison, AnAskIsWhatChangesASample) {
    const Picture picture = Ramp_Picture(90, 70);
    Conversion_Options other;
    other.Dithering = Dither::Burkes;
    other.Label = "Other";
    EXPECT_EQ(Ask_At(picture, 3, 4), Ask_At(picture, 3, 4, other));
    Conversion_Options serpentine;
    serpentine.Serpentine = true;
    EXPECT_NE(Ask_At(picture, 3, 4), Ask_At(picture, 3, 4, serpentine));
    EXPECT_NE(Ask_At(picture, 3, 4), Ask_At(picture, 4, 4));
}

// The dithers give different sprites of one area, or the strip would compare nothing.
TEST(Dither_Comparison, DithersGiveSpritesOfTheirOwn) {
    const Compared_Sprites compared = Compare_Dithers(Ask_At(Ramp_Picture(90, 70), 3, 5));
    ASSERT_EQ(compared.sprites.size(), 11u);
    for (std::size_t i = 1; i < compared.sprites.size(); ++i)
        EXPECT_NE(compared.sprites[i].levels, compared.sprites[0].levels)
            << Dither_Name(compared.dithers[i]);
}

// Asks that come while none is converted are taken together: one conversion, of the newest.
TEST(Dither_Comparison, OnlyTheNewestAskIsConverted) {
    Held_Comparison held;
    const Picture picture = Ramp_Picture(90, 70);
    for (int left = 0; left < 5; ++left)
        held.comparison->Compare(Ask_At(picture, left, 2));
    ASSERT_EQ(held.runner->jobs.size(), 1u);
    EXPECT_FALSE(held.comparison->Take_Finished());
    held.runner->Run_All();
    EXPECT_EQ(held.finished, 1);
    const std::optional<Compared_Sprites> finished = held.comparison->Take_Finished();
    ASSERT_TRUE(finished);
    Expect_Levels(*finished, Converter_Levels(picture, 4, 2));
    // Taken once.
    EXPECT_FALSE(held.comparison->Take_Finished());
}

// The same area again converts nothing again; another is converted.
TEST(Dither_Comparison, TheSameAskConvertsOnce) {
    Held_Comparison held;
    const Picture picture = Ramp_Picture(90, 70);
    held.comparison->Compare(Ask_At(picture, 1, 2));
    held.runner->Run_All();
    ASSERT_TRUE(held.comparison->Take_Finished());
    held.comparison->Compare(Ask_At(picture, 1, 2));
    EXPECT_TRUE(held.runner->jobs.empty());
    Conversion_Options inverted;
    inverted.Invert = true;
    held.comparison->Compare(Ask_At(picture, 1, 2, inverted));
    EXPECT_EQ(held.runner->jobs.size(), 1u);
}

// What was dropped is never shown, and the same ask after a drop is converted again.
TEST(Dither_Comparison, DroppedAsksAreNeverShown) {
    Held_Comparison held;
    const Picture picture = Ramp_Picture(90, 70);
    held.comparison->Compare(Ask_At(picture, 1, 2));
    held.comparison->Drop();
    held.runner->Run_All();
    EXPECT_EQ(held.finished, 0);
    EXPECT_FALSE(held.comparison->Take_Finished());

    held.comparison->Compare(Ask_At(picture, 1, 2));
    held.runner->Run_All();
    ASSERT_TRUE(held.comparison->Take_Finished());
    held.comparison->Drop();
    held.comparison->Compare(Ask_At(picture, 1, 2));
    ASSERT_EQ(held.runner->jobs.size(), 1u);
    held.runner->Run_All();
    EXPECT_TRUE(held.comparison->Take_Finished());
}

// An ask that comes while a comparison runs is converted by the same job once it is done, and
// both are reported: the drag's sprites follow it while it goes.
TEST(Dither_Comparison, AnAskDuringAConversionFollowsIt) {
    const Picture picture = Ramp_Picture(90, 70);
    std::unique_ptr<Dither_Comparison> comparison;
    int finished = 0;
    std::optional<Compared_Sprites> first;
    auto held = std::make_unique<Held_Runner>();
    Held_Runner* runner = held.get();
    comparison = std::make_unique<Dither_Comparison>(
        [&] {
            if (++finished == 1) {
                first = comparison->Take_Finished();
                comparison->Compare(Ask_At(picture, 9, 9));
            }
        },
        std::move(held));
    comparison->Compare(Ask_At(picture, 1, 2));
    runner->Run_All();
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(runner->jobs.empty());
    ASSERT_TRUE(first);
    Expect_Levels(*first, Converter_Levels(picture, 1, 2));
    const std::optional<Compared_Sprites> second = comparison->Take_Finished();
    ASSERT_TRUE(second);
    Expect_Levels(*second, Converter_Levels(picture, 9, 9));
}

// A comparison not yet taken holds back the asks after it, which are then converted as one.
TEST(Dither_Comparison, ConvertsNoFasterThanItIsTaken) {
    Held_Comparison held;
    const Picture picture = Ramp_Picture(90, 70);
    held.comparison->Compare(Ask_At(picture, 1, 2));
    held.runner->Run_All();
    held.comparison->Compare(Ask_At(picture, 3, 2));
    held.comparison->Compare(Ask_At(picture, 6, 2));
    EXPECT_TRUE(held.runner->jobs.empty());
    const std::optional<Compared_Sprites> first = held.comparison->Take_Finished();
    ASSERT_TRUE(first);
    Expect_Levels(*first, Converter_Levels(picture, 1, 2));
    ASSERT_EQ(held.runner->jobs.size(), 1u);
    held.runner->Run_All();
    EXPECT_EQ(held.finished, 2);
    const std::optional<Compared_Sprites> second = held.comparison->Take_Finished();
    ASSERT_TRUE(second);
    Expect_Levels(*second, Converter_Levels(picture, 6, 2));
    EXPECT_TRUE(held.runner->jobs.empty());
}

// On a thread of its own, as the window runs it; its end waits for the conversion running.
TEST(Dither_Comparison, WorkerThreadConvertsAndEnds) {
    const Picture picture = Ramp_Picture(90, 70);
    std::mutex mutex;
    std::condition_variable told;
    bool done = false;
    Dither_Comparison comparison([&] {
        const std::lock_guard lock(mutex);
        done = true;
        told.notify_one();
    });
    comparison.Compare(Ask_At(picture, 5, 6));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(told.wait_for(lock, std::chrono::seconds(30), [&] { return done; }));
    }
    const std::optional<Compared_Sprites> finished = comparison.Take_Finished();
    ASSERT_TRUE(finished);
    Expect_Levels(*finished, Converter_Levels(picture, 5, 6));
    // Ended with a conversion under way.
    comparison.Compare(Ask_At(picture, 7, 6));
}
