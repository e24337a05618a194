// The exact areas of a picture shown reduced, read ahead away from the window's thread.

#include "host/picture_areas.h"

#include "held_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int Width = 16000;
constexpr int Height = 12000;

Colour Pattern(int x, int y) { return Opaque | Colour((x * 7 + y * 13) & 0xFFFFFF); }

/// A still picture of any stated size whose parts are made only for the room asked for; it
/// refuses every part once `refusing` is set, as a file that no longer reads.
class Pattern_Decoder final : public Picture_Decoder {
public:
    Result<Pixel_Image> Load_Picture(const std::string&) override {
        return Status::Failed("only parts are decoded here");
    }
    Result<Picture_Part> Load_Picture_Part(const std::string& path,
                                           const Area_For_Size& area_for) override {
        const Rect placed = area_for(Width, Height).Intersected({0, 0, Width, Height});
        {
            const std::lock_guard lock(mutex_);
            asked.push_back(placed);
        }
        if (refusing)
            return Status::Failed("Cannot open \"" + path + "\".");
        Picture_Part part;
        part.picture_width = Width;
        part.picture_height = Height;
        part.placed = placed;
        part.pixels = Pixel_Image(placed.width, placed.height);
        for (int y = 0; y < placed.height; ++y)
            for (int x = 0; x < placed.width; ++x)
                part.pixels.At(x, y) = Pattern(placed.left + x, placed.top + y);
        return part;
    }
    bool refusing = false;
    std::vector<Rect> asked;

private:
    std::mutex mutex_;
};

/// Every pixel of `area` in the part is the picture's own.
void Expect_Exact(const Picture_Part& part, const Rect& area) {
    ASSERT_EQ(part.placed.Intersected(area), area);
    for (int y = area.top; y < area.Bottom(); ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            ASSERT_EQ(part.pixels.At(x - part.placed.left, y - part.placed.top), Pattern(x, y))
                << x << ", " << y;
}

struct Reading : ::testing::Test {
    Pattern_Decoder decoder;
    Held_Runner runner;
    std::shared_ptr<Picture_Areas> areas =
        std::make_shared<Picture_Areas>(decoder, "huge.jpg", Width, Height, &runner);
    int ended = 0;
    void Read_Ahead(const Rect& area, int dx, int dy) {
        areas->Read_Ahead(area, dx, dy, [this] { ++ended; });
    }
};

TEST_F(Reading, A_Read_Ahead_Reads_Nothing_On_The_Callers_Thread_And_Then_Answers) {
    const Rect area{8000, 6000, 48, 48};
    EXPECT_FALSE(areas->Answers_For(area));
    Read_Ahead(area, 3, 0);
    // The caller goes on at once: nothing is decoded until the runner runs the read.
    EXPECT_TRUE(decoder.asked.empty());
    EXPECT_TRUE(areas->Reading());
    EXPECT_FALSE(areas->Answers_For(area));
    runner.Run_All();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(areas->Reading());
    ASSERT_TRUE(areas->Answers_For(area));
    const auto part = areas->Part_For(area);
    ASSERT_TRUE(part.ok());
    Expect_Exact(*part.value(), area);
    // The area answered from the room read: no second decode.
    EXPECT_EQ(decoder.asked.size(), 1u);
}

TEST_F(Reading, The_Room_Reaches_Ahead_In_The_Drags_Direction) {
    const Rect area{8000, 6000, 48, 48};
    struct Case {
        int dx, dy;
    };
    for (const Case c : {Case{3, 0}, Case{-3, 0}, Case{0, 3}, Case{0, -3}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        areas = std::make_shared<Picture_Areas>(decoder, "huge.jpg", Width, Height, &runner);
        Read_Ahead(area, c.dx, c.dy);
        runner.Run_All();
        // 400 px on in the drag's direction is still read; as far back is not.
        const auto moved = [&](int by) {
            return Rect{area.left + (c.dx > 0   ? by
                                     : c.dx < 0 ? -by
                                                : 0),
                        area.top + (c.dy > 0   ? by
                                    : c.dy < 0 ? -by
                                               : 0),
                        area.width, area.height};
        };
        EXPECT_TRUE(areas->Answers_For(moved(400)));
        EXPECT_FALSE(areas->Answers_For(moved(-400)));
    }
}

TEST_F(Reading, A_Newer_Read_Drops_An_Older_One) {
    const Rect first{2000, 2000, 48, 48};
    const Rect second{9000, 7000, 48, 48};
    Read_Ahead(first, 3, 0);
    Read_Ahead(second, 3, 0);
    runner.Run_All();
    // Only the newer room is decoded; the older read tells that it ended all the same.
    ASSERT_EQ(decoder.asked.size(), 1u);
    EXPECT_EQ(decoder.asked[0].Intersected(second), second);
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(areas->Answers_For(second));
    EXPECT_FALSE(areas->Answers_For(first));
}

TEST_F(Reading, Asking_For_The_Area_Overtakes_A_Read_Not_Yet_Begun) {
    const Rect area{8000, 6000, 64, 32};
    Read_Ahead(area, 0, 3);
    // Create, Ctrl+S, Ctrl+C and Preview ask for the exact area: they get it now.
    const auto part = areas->Part_For(area);
    ASSERT_TRUE(part.ok());
    Expect_Exact(*part.value(), area);
    EXPECT_FALSE(areas->Reading());
    runner.Run_All();
    EXPECT_EQ(decoder.asked.size(), 1u);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(areas->Answers_For(area));
}

TEST_F(Reading, A_Refused_Read_Is_Told_Once_And_Then_Read_Again) {
    const Rect area{8000, 6000, 48, 48};
    decoder.refusing = true;
    Read_Ahead(area, 3, 0);
    runner.Run_All();
    ASSERT_TRUE(areas->Answers_For(area));
    const auto refused = areas->Part_For(area);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().message(), "Cannot open \"huge.jpg\".");
    // The file reads again: the next ask reads it.
    decoder.refusing = false;
    const auto part = areas->Part_For(area);
    ASSERT_TRUE(part.ok());
    Expect_Exact(*part.value(), area);
}

TEST(Picture_Areas, Without_A_Runner_Reads_On_The_Callers_Thread) {
    Pattern_Decoder decoder;
    const auto areas = std::make_shared<Picture_Areas>(decoder, "huge.jpg", Width, Height);
    const Rect area{15990, 11990, 48, 48};
    areas->Read_Ahead(area, 3, 0, [] {});
    EXPECT_FALSE(areas->Reading());
    const auto part = areas->Part_For(area);
    ASSERT_TRUE(part.ok());
    Expect_Exact(*part.value(), area.Intersected({0, 0, Width, Height}));
}

} // namespace
