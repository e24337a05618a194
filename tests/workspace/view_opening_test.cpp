// The view of a picture too large to hold, opened away from the window's thread: one open at
// a time, the newest asked for, a stopped one never given and never decoded.

#include "workspace/view_opening.h"

#include "held_runner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/// Serves pictures from memory, counting the decodes.
class Counting_Decoder final : public Picture_Decoder {
public:
    Result<Pixel_Image> Load_Picture(const std::string& path) override {
        ++decodes;
        return memory.Load_Picture(path);
    }
    Memory_Picture_Decoder memory;
    int decodes = 0;
};

class View_Opening_Test : public testing::Test {
protected:
    void SetUp() override {
        decoder.memory.pictures["first.png"] = Pixel_Image(3, 2, Opaque | 0x112233);
        decoder.memory.pictures["second.png"] = Pixel_Image(5, 4, Opaque | 0x445566);
    }
    /// Starts an open whose end counts into `ended`.
    void Start(const std::string& path) {
        opening.Start(path, [this] { ++ended; });
    }

    Counting_Decoder decoder;
    Held_Runner runner;
    View_Opening opening{decoder, runner};
    int ended = 0;
};

TEST_F(View_Opening_Test, Gives_The_Newest_Open_Once_It_Ends) {
    Start("first.png");
    Start("second.png");
    EXPECT_TRUE(opening.Opening());
    EXPECT_EQ(opening.Path(), "second.png");
    // Nothing to take while the decode waits.
    EXPECT_FALSE(opening.Take());
    ASSERT_EQ(runner.jobs.size(), 2u);
    runner.Run_All();
    // The first was dropped before it ran: only the second was decoded, and told its end.
    EXPECT_EQ(decoder.decodes, 1);
    EXPECT_EQ(ended, 1);
    std::optional<Result<Picture_Part>> decoded = opening.Take();
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(*decoded);
    EXPECT_EQ(decoded->value().picture_width, 5);
    EXPECT_EQ(decoded->value().pixels.At(4, 3), Opaque | 0x445566);
    // Taken once; the open is over.
    EXPECT_FALSE(opening.Opening());
    EXPECT_FALSE(opening.Take());
}

TEST_F(View_Opening_Test, A_Refusal_Is_Given_As_The_Decoder_Gave_It) {
    Start("missing.png");
    runner.Run_All();
    EXPECT_EQ(ended, 1);
    std::optional<Result<Picture_Part>> decoded = opening.Take();
    ASSERT_TRUE(decoded);
    ASSERT_FALSE(*decoded);
    EXPECT_EQ(decoded->message(), decoder.memory.Load_Picture_View("missing.png").message());
}

TEST_F(View_Opening_Test, A_Stopped_Open_Is_Never_Decoded_Nor_Given) {
    Start("first.png");
    opening.Stop();
    EXPECT_FALSE(opening.Opening());
    EXPECT_EQ(opening.Path(), "");
    // A window closed before the job runs leaves the job nothing to touch.
    runner.Run_All();
    EXPECT_EQ(decoder.decodes, 0);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(opening.Take());
}

} // namespace
