// Every picture of the real-world corpus through the decoder the program uses: good files load
// (with their reference's pixels where there is one), questionable and bad files load or are
// refused with a plain message, and none of them crashes or hangs the decoder.

#include "corpus.h"
#include "host/picture_file_decoder.h"
using Decoder_Under_Test = Picture_File_Decoder;

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct Tally {
    int tried = 0;
    int loaded = 0;
    int refused = 0;
    int matched = 0;
    int known_mismatches = 0;
};

Tally& Figures() {
    static Tally tally;
    return tally;
}

class Corpus_Figures : public testing::Environment {
public:
    void TearDown() override {
        const Tally& t = Figures();
        std::printf("Picture corpus: %d files tried, %d loaded, %d refused, %d matched their "
                    "reference, %d known mismatches\n",
                    t.tried, t.loaded, t.refused, t.matched, t.known_mismatches);
    }
};

const auto* const figures_environment = testing::AddGlobalTestEnvironment(new Corpus_Figures);

std::string Size_Text(const Pixel_Image& image) {
    return std::to_string(image.width) + " x " + std::to_string(image.height);
}

class Picture_Corpus : public testing::TestWithParam<Corpus_File> {};

TEST_P(Picture_Corpus, Loads_Or_Is_Refused_Plainly) {
    const Corpus_File& file = GetParam();
    Decoder_Under_Test decoder;
    const Result<Pixel_Image> result = decoder.Load_Picture(file.path);
    ++Figures().tried;

    if (!result.ok()) {
        ++Figures().refused;
        EXPECT_NE(file.verdict, "good") << "a good file was refused: " << result.message();
        EXPECT_TRUE(Is_Plain_Refusal(file.path, result.message())) << result.message();
        return;
    }
    ++Figures().loaded;
    const Pixel_Image& picture = result.value();
    ASSERT_FALSE(picture.Empty());
    ASSERT_EQ(picture.pixels.size(), std::size_t(picture.width) * std::size_t(picture.height));
    for (const Colour c : picture.pixels)
        ASSERT_EQ(c >> 24, 0xFFu) << "pixels are 0xffrrggbb: transparency is settled at load";
}

INSTANTIATE_TEST_SUITE_P(Testimages, Picture_Corpus, testing::ValuesIn(Corpus_Files()),
                         [](const testing::TestParamInfo<Corpus_File>& each) {
                             return Test_Name_Of(each.param);
                         });

class Reference_Corpus : public testing::TestWithParam<Corpus_File> {};

TEST_P(Reference_Corpus, Good_File_Shows_Its_Reference) {
    const Corpus_File& file = GetParam();
    const Reference reference = Reference_For(file).value();
    const std::vector<Pixel_Image> renderings = Load_Renderings(reference);
    ASSERT_EQ(renderings.size(), reference.renderings.size()) << "a reference cannot be read";

    Decoder_Under_Test decoder;
    const Result<Pixel_Image> result = decoder.Load_Picture(file.path);
    ASSERT_TRUE(result.ok()) << result.message();
    const Pixel_Image& picture = result.value();

    std::string report;
    for (std::size_t i = 0; i < renderings.size(); ++i) {
        const Pixel_Image& rendering = renderings[i];
        report += "\n  " + reference.renderings[i] + ": ";
        if (rendering.width != picture.width || rendering.height != picture.height) {
            report += "size " + Size_Text(rendering) + ", decoded " + Size_Text(picture);
            continue;
        }
        const Difference d = Compare(picture, rendering);
        if (d.largest <= reference.channel_tolerance && d.mean <= reference.mean_tolerance) {
            ++Figures().matched;
            return;
        }
        report +=
            "largest difference " + std::to_string(d.largest) + ", mean " + std::to_string(d.mean);
    }
    if (const auto reason = Known_Mismatch(file)) {
        ++Figures().known_mismatches;
        GTEST_SKIP() << "known mismatch: " << *reason;
    }
    ADD_FAILURE() << "decoded pixels differ from every reference (allowed: "
                  << reference.channel_tolerance << " in a channel, mean "
                  << reference.mean_tolerance << "):" << report;
}

INSTANTIATE_TEST_SUITE_P(Testimages, Reference_Corpus, testing::ValuesIn(Files_With_Reference()),
                         [](const testing::TestParamInfo<Corpus_File>& each) {
                             return Test_Name_Of(each.param);
                         });

} // namespace
