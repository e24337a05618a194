// Every picture of the real-world corpus through the decoder the program uses: good files load
// (with their reference's pixels where there is one), questionable and bad files load or are
// refused with a plain message, and none of them crashes or hangs the decoder.

#include "corpus.h"
#include "host/picture_file_decoder.h"
using Decoder_Under_Test = Picture_File_Decoder;

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

// Totals over the whole run. Loads_Or_Is_Refused_Plainly fills the first three, so tried is loaded
// plus refused; the last two come from the reference tests, which decode good files a second time.
struct Tally {
    int tried = 0;
    int loaded = 0;
    int refused = 0;
    int matched = 0;
    int known_mismatches = 0;
};

// One tally shared by the tests and the closing report. Tests add to it without a lock, so they
// must run one after another within a process.
Tally& Figures() {
    static Tally tally;
    return tally;
}

// GoogleTest tears a global environment down after the last test, when the totals are complete.
// Under a test filter the line counts just the tests that ran.
class Corpus_Figures : public testing::Environment {
public:
    void TearDown() override {
        const Tally& t = Figures();
        std::printf("Picture corpus: %d files tried, %d loaded, %d refused, %d matched their "
                    "reference, %d known mismatches\n",
                    t.tried, t.loaded, t.refused, t.matched, t.known_mismatches);
    }
};

// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the object and deletes it.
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

    // Both expectations run, so a good file refused with a poor message reports both faults. The
    // return keeps value() from being asked of a failed result.
    if (!result.ok()) {
        ++Figures().refused;
        EXPECT_NE(file.verdict, "good") << "a good file was refused: " << result.message();
        EXPECT_TRUE(Is_Plain_Refusal(file.path, result.message())) << result.message();
        return;
    }
    ++Figures().loaded;
    const Pixel_Image& picture = result.value();
    ASSERT_FALSE(picture.Empty());
    // The count is checked before the pixels are walked, because a picture with too few pixels
    // could otherwise pass with each pixel it has being opaque.
    ASSERT_EQ(picture.pixels.size(), std::size_t(picture.width) * std::size_t(picture.height));
    for (const Colour c : picture.pixels)
        ASSERT_EQ(c >> 24, 0xFFu) << "pixels are 0xffrrggbb: transparency is settled at load";
}

// The list comes from the disk when the tests are registered, so each file is a test of its own
// and a failure names it.
INSTANTIATE_TEST_SUITE_P(Testimages, Picture_Corpus, testing::ValuesIn(Corpus_Files()),
                         [](const testing::TestParamInfo<Corpus_File>& each) {
                             return Test_Name_Of(each.param);
                         });

class Reference_Corpus : public testing::TestWithParam<Corpus_File> {};

TEST_P(Reference_Corpus, Good_File_Shows_Its_Reference) {
    const Corpus_File& file = GetParam();
    // value() would throw for a file without a reference; the suite is instantiated from
    // Files_With_Reference, which has dropped those.
    const Reference reference = Reference_For(file).value();
    const std::vector<Pixel_Image> renderings = Load_Renderings(reference);
    // Load_Renderings leaves out what it cannot read, which would shift the list. Equal counts
    // guarantee that rendering i belongs to name i below.
    ASSERT_EQ(renderings.size(), reference.renderings.size()) << "a reference cannot be read";

    Decoder_Under_Test decoder;
    const Result<Pixel_Image> result = decoder.Load_Picture(file.path);
    ASSERT_TRUE(result.ok()) << result.message();
    const Pixel_Image& picture = result.value();

    std::string report;
    // One matching rendering is enough. The reasons for the others gather in report and are shown
    // if none matches.
    for (std::size_t i = 0; i < renderings.size(); ++i) {
        const Pixel_Image& rendering = renderings[i];
        report += "\n  " + reference.renderings[i] + ": ";
        // Must come before Compare, which pairs pixels by position and would give meaningless
        // figures for 2 x 3 against 3 x 2.
        if (rendering.width != picture.width || rendering.height != picture.height) {
            report += "size " + Size_Text(rendering) + ", decoded " + Size_Text(picture);
            continue;
        }
        const Difference d = Compare(picture, rendering);
        // Both limits must hold: the first catches a single wrong pixel, the second a slight shift
        // over the whole picture.
        if (d.largest <= reference.channel_tolerance && d.mean <= reference.mean_tolerance) {
            ++Figures().matched;
            return;
        }
        report +=
            "largest difference " + std::to_string(d.largest) + ", mean " + std::to_string(d.mean);
    }
    // Asked after each rendering has failed, so a listed file that does match counts as matched
    // and is not skipped.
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

// Every GIF of the corpus and the fixtures, whatever its verdict.
std::vector<Corpus_File> Gif_Files() {
    std::vector<Corpus_File> gifs;
    for (const Corpus_File& file : Corpus_Files())
        if (std::filesystem::path(file.relative).extension() == ".gif")
            gifs.push_back(file);
    // Fixtures lie outside testimages, so Corpus_Files does not list them. The made-up relative
    // path gives each a test name that starts with "fixtures". The folder is not searched in
    // depth.
    const std::filesystem::path fixtures = std::filesystem::path(TAVIMO_TEST_DATA) / "fixtures";
    for (const auto& entry : std::filesystem::directory_iterator(fixtures))
        if (entry.path().extension() == ".gif")
            gifs.push_back(
                {"fixtures/" + entry.path().filename().string(), entry.path().string(), "fixture"});
    return gifs;
}

// The sizes are compared as well as the pixels, since 2 x 3 and 3 x 2 pictures of one colour hold
// equal pixel lists.
bool Same_Pixels(const Pixel_Image& a, const Pixel_Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

class Gif_Frames_Corpus : public testing::TestWithParam<Corpus_File> {};

// The frames never crash, take the same refusals as the first frame, and their first is the
// picture the program shows, whole and of an area, with and without transparency marks.
TEST_P(Gif_Frames_Corpus, First_Frame_Is_The_Picture_Shown) {
    const Corpus_File& file = GetParam();
    for (const bool marks : {false, true}) {
        // A new decoder for each setting of the marks, so the second round cannot depend on what
        // the first left behind.
        Decoder_Under_Test decoder;
        decoder.Mark_Transparent_Pixels(marks);
        const Area_For_Size whole = [](int w, int h) { return Rect{0, 0, w, h}; };
        // A small area off the centre, partly beyond the picture's right edge.
        const Area_For_Size area = [](int w, int h) { return Rect{w / 2, h / 3, w, 3}; };
        for (const Area_For_Size* chooser : {&whole, &area}) {
            const Result<Picture_Part> part = decoder.Load_Picture_Part(file.path, *chooser);
            const Result<std::vector<Picture_Part>> frames =
                decoder.Load_Picture_Frames(file.path, *chooser, 256);
            const char* which = chooser == &whole ? "whole" : "area";
            // A refusal must be the same through both calls, wording included, so a user gets one
            // message whichever way the file is opened.
            if (!part.ok()) {
                ASSERT_FALSE(frames.ok()) << which;
                EXPECT_EQ(frames.message(), part.message()) << which;
                continue;
            }
            ASSERT_TRUE(frames.ok()) << which << ": " << frames.message();
            ASSERT_FALSE(frames.value().empty());
            const Picture_Part& first = frames.value().front();
            EXPECT_EQ(first.placed, part.value().placed) << which;
            EXPECT_TRUE(Same_Pixels(first.pixels, part.value().pixels))
                << which << " marks " << marks;
            // Each frame covers the same place and size as the single picture, so one can replace
            // another without moving anything.
            for (const Picture_Part& frame : frames.value()) {
                EXPECT_EQ(frame.picture_width, part.value().picture_width);
                EXPECT_EQ(frame.placed, part.value().placed);
                EXPECT_EQ(frame.pixels.width, part.value().pixels.width);
                EXPECT_EQ(frame.pixels.height, part.value().pixels.height);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Testimages, Gif_Frames_Corpus, testing::ValuesIn(Gif_Files()),
                         [](const testing::TestParamInfo<Corpus_File>& each) {
                             return Test_Name_Of(each.param);
                         });

// The animated fixture cut short at every length and with each byte turned over: never a
// crash, and the first frame is still the picture shown, or both are refused alike.
TEST(Gif_Frames_Damage, Every_Cut_And_Turned_Byte_Keeps_The_First_Frame) {
    const std::filesystem::path source =
        std::filesystem::path(TAVIMO_TEST_DATA) / "fixtures" / "animated-disposals.gif";
    std::ifstream in(source, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(whole.size(), 100u);
    std::vector<std::string> damaged;
    for (std::size_t length = 0; length < whole.size(); ++length)
        damaged.push_back(whole.substr(0, length));
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string turned = whole;
        turned[at] = char(~turned[at]);
        damaged.push_back(turned);
    }
    // A name of this process's own: two runs of the suite at once share the temporary folder.
    const std::string path =
        testing::TempDir() + "gif_frames_damage." + std::to_string(getpid()) + ".gif";
    const Area_For_Size whole_area = [](int w, int h) { return Rect{0, 0, w, h}; };
    Decoder_Under_Test decoder;
    int several = 0;
    for (const std::string& bytes : damaged) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        const Result<Picture_Part> part = decoder.Load_Picture_Part(path, whole_area);
        const Result<std::vector<Picture_Part>> frames =
            decoder.Load_Picture_Frames(path, whole_area, 256);
        if (!part.ok()) {
            ASSERT_FALSE(frames.ok()) << bytes.size();
            EXPECT_EQ(frames.message(), part.message());
            continue;
        }
        ASSERT_TRUE(frames.ok()) << frames.message();
        ASSERT_FALSE(frames.value().empty());
        ASSERT_LE(frames.value().size(), 4u);
        EXPECT_TRUE(Same_Pixels(frames.value().front().pixels, part.value().pixels));
        several += frames.value().size() > 1;
    }
    // Most damage lies in the later frames, which still come out.
    EXPECT_GT(several, int(whole.size()));
    std::remove(path.c_str());
}

// Loads the reference frames of each file to count them. A file with one frame or none is left
// out, which lets the test below use expected.back().
std::vector<Corpus_File> Gif_Suite_Animations() {
    std::vector<Corpus_File> animations;
    for (const Corpus_File& file : Corpus_Files())
        if (Gif_Suite_Frames(file).size() > 1)
            animations.push_back(file);
    return animations;
}

class Gif_Suite_Animation : public testing::TestWithParam<Corpus_File> {};

// The suite's frames follow the format's letter, where an image asking for no delay is part of
// the next frame; players show a delay of 0 as a short one, and so does the decoder, which
// may therefore show more frames. Each of the suite's frames is one of the decoder's, in
// order, and the last ones are the same.
TEST_P(Gif_Suite_Animation, Frames_Are_The_Suites) {
    const Corpus_File& file = GetParam();
    const std::vector<Pixel_Image> expected = Gif_Suite_Frames(file);
    Decoder_Under_Test decoder;
    const Result<std::vector<Picture_Part>> frames = decoder.Load_Picture_Frames(
        file.path,
        [](int w, int h) {
            return Rect{0, 0, w, h};
        },
        256);
    ASSERT_TRUE(frames.ok()) << frames.message();
    const std::vector<Picture_Part>& decoded = frames.value();
    ASSERT_GE(decoded.size(), expected.size());
    // Position in the decoded frames from which the next search starts. With A B C D decoded and A
    // C D expected it becomes 1, 3 and 4: B is passed over as an extra frame.
    std::size_t at = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // Taking the earliest match leaves the most frames for the rest, so if the suite's frames
        // occur in order at all, this search finds them.
        while (at < decoded.size() && !Same_Pixels(decoded[at].pixels, expected[k]))
            ++at;
        ASSERT_LT(at, decoded.size()) << "the suite's frame " << k << " is not among the "
                                      << decoded.size() << " decoded in order";
        // Moves past the match, so two equal frames in the suite need two decoded ones.
        ++at;
    }
    // The search does not look beyond the last match; this catches extra frames at the end that
    // would leave the animation on a different picture.
    EXPECT_TRUE(Same_Pixels(decoded.back().pixels, expected.back()));
}

INSTANTIATE_TEST_SUITE_P(Testimages, Gif_Suite_Animation, testing::ValuesIn(Gif_Suite_Animations()),
                         [](const testing::TestParamInfo<Corpus_File>& each) {
                             return Test_Name_Of(each.param);
                         });

} // namespace
