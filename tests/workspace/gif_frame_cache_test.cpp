#include "core/sprite_file.h"
#include "workspace/gif_frame_cache.h"

#include "held_runner.h"

#include <gtest/gtest.h>

#include <climits>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

Colour Pattern(int x, int y, int frame) {
    return Opaque | Colour(((x * 7 + y * 13 + frame * 101) & 0xFFFFFF));
}

/// An animation of any stated size whose frames are made only for the area asked for, so
/// that the frames of a picture too large to hold whole cost no more than that area; it
/// refuses, as the file decoder does past its memory limit, an area of more pixels than
/// `most_pixels` in all.
class Pattern_Animation_Decoder final : public Picture_Decoder {
public:
    Pattern_Animation_Decoder(int width, int height, int count)
        : width_(width), height_(height), count_(count) {}

    Result<Pixel_Image> Load_Picture(const std::string&) override {
        return Status::Failed("only frames are decoded here");
    }

    Result<std::vector<Picture_Part>> Load_Picture_Frames(const std::string& path,
                                                          const Area_For_Size& area_for,
                                                          int) override {
        const Rect wanted = area_for(width_, height_);
        if (!wanted.Empty()) {
            {
                const std::lock_guard lock(mutex_);
                asked.push_back(wanted);
            }
            if (gate.valid())
                gate.wait();
        }
        const Rect placed = wanted.Intersected({0, 0, width_, height_});
        if (!placed.Empty() && 1LL * placed.width * placed.height * count_ > most_pixels)
            return Status::Failed("Cannot open \"" + path + "\": too large for " +
                                  std::to_string(placed.width) + "x" +
                                  std::to_string(placed.height) + ".");
        std::vector<Picture_Part> frames;
        for (int frame = 0; frame < count_; ++frame) {
            Picture_Part part;
            part.picture_width = width_;
            part.picture_height = height_;
            if (!placed.Empty()) {
                part.placed = placed;
                part.pixels = Pixel_Image(placed.width, placed.height);
                for (int y = 0; y < placed.height; ++y)
                    for (int x = 0; x < placed.width; ++x)
                        part.pixels.At(x, y) = Pattern(placed.left + x, placed.top + y, frame);
            }
            frames.push_back(std::move(part));
        }
        return frames;
    }

    long long most_pixels = LLONG_MAX;
    /// Set: every decode of an area waits until it is ready.
    std::shared_future<void> gate;
    /// Every area decoded, in order; the count of frames asks for none.
    std::vector<Rect> asked;

    std::vector<Rect> Asked() {
        const std::lock_guard lock(mutex_);
        return asked;
    }

private:
    int width_;
    int height_;
    int count_;
    std::mutex mutex_;
};

struct Held_Cache {
    Held_Cache(int width, int height, int count) : decoder(width, height, count) {
        auto held = std::make_unique<Held_Runner>();
        runner = held.get();
        cache = std::make_unique<Gif_Frame_Cache>(decoder, std::move(held));
        cache->Take_Animation("a.gif", width, height);
    }
    Pattern_Animation_Decoder decoder;
    Held_Runner* runner = nullptr;
    std::unique_ptr<Gif_Frame_Cache> cache;
    int ended = 0;
    std::function<void()> Count_End() {
        return [this] { ++ended; };
    }
};

/// Every pixel of `area` in every frame is the animation's own.
void Expect_Frames_Hold(const Shared_Frames& frames, const Rect& area, int count) {
    ASSERT_NE(frames, nullptr);
    const std::vector<Picture>& held = *frames;
    ASSERT_EQ(static_cast<int>(held.size()), count);
    for (int frame = 0; frame < count; ++frame) {
        const Picture& picture = held[static_cast<std::size_t>(frame)];
        ASSERT_EQ(picture.placed.United(area), picture.placed) << "frame " << frame;
        for (int y = area.top; y < area.Bottom(); ++y)
            for (int x = area.left; x < area.Right(); ++x)
                ASSERT_EQ(picture.pixels->At(x - picture.placed.left, y - picture.placed.top),
                          Pattern(x, y, frame))
                    << "frame " << frame << " at " << x << "," << y;
    }
}

TEST(Gif_Frame_Cache, Counts_The_Frames_Without_Decoding_Any) {
    Pattern_Animation_Decoder decoder(40, 30, 5);
    Gif_Frame_Cache cache(decoder);
    cache.Take_Animation("a.gif", 40, 30);
    EXPECT_EQ(cache.Count(), 5);
    EXPECT_TRUE(cache.Refusal().ok());
    EXPECT_TRUE(decoder.asked.empty());
    cache.Forget();
    EXPECT_EQ(cache.Count(), 1);
}

TEST(Gif_Frame_Cache, A_Small_Animation_Is_Decoded_Whole_Once) {
    Pattern_Animation_Decoder decoder(40, 30, 3);
    Gif_Frame_Cache cache(decoder);
    cache.Take_Animation("a.gif", 40, 30);
    Status why = Status::Ok();
    for (const Rect area : {Rect{5, 5, 8, 8}, Rect{30, 20, 10, 10}, Rect{0, 0, 40, 30}})
        Expect_Frames_Hold(cache.Frames_For_Area(area, why), area, 3);
    EXPECT_EQ(decoder.asked, (std::vector<Rect>{{0, 0, 40, 30}}));
    EXPECT_TRUE(why.ok());
}

// The frames are kept whole up to 64 MiB of them and no further.
TEST(Gif_Frame_Cache, Whole_Frames_Up_To_The_Limit_Else_The_Room_Around_The_Area) {
    struct Case {
        int width, height, count;
        Rect decoded;
    };
    const Rect area{100, 200, 48, 32};
    for (const Case& c : {Case{2048, 2048, 4, {0, 0, 2048, 2048}},
                          Case{2048, 2049, 4, {52, 168, 144, 96}},
                          Case{1500, 1500, 60, {52, 168, 144, 96}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Pattern_Animation_Decoder decoder(c.width, c.height, c.count);
        Gif_Frame_Cache cache(decoder);
        cache.Take_Animation("a.gif", c.width, c.height);
        Status why = Status::Ok();
        const Shared_Frames frames = cache.Frames_For_Area(area, why);
        EXPECT_EQ(decoder.asked, std::vector<Rect>{c.decoded});
        Expect_Frames_Hold(frames, area, c.count);
    }
}

// A drag of the area decodes again only once the area leaves the room around where it was.
TEST(Gif_Frame_Cache, A_Drag_Decodes_Again_Only_When_The_Area_Leaves_The_Room) {
    Pattern_Animation_Decoder decoder(1500, 1500, 60);
    Gif_Frame_Cache cache(decoder);
    cache.Take_Animation("a.gif", 1500, 1500);
    Status why = Status::Ok();
    // The room is 0..144 across: the area stays in it up to a left of 96.
    for (const int left : {48, 60, 96, 97, 100})
        Expect_Frames_Hold(cache.Frames_For_Area({left, 48, 48, 48}, why), {left, 48, 48, 48},
                           60);
    EXPECT_EQ(decoder.asked, (std::vector<Rect>{{0, 0, 144, 144}, {49, 0, 144, 144}}));
    // Past the picture's corner the room reaches outside it and holds what lies inside.
    decoder.asked.clear();
    Expect_Frames_Hold(cache.Frames_For_Area({0, 0, 48, 48}, why), {0, 0, 48, 48}, 60);
    EXPECT_EQ(decoder.asked, (std::vector<Rect>{{-48, -48, 144, 144}}));
}

TEST(Gif_Frame_Cache, The_Room_Refused_Falls_Back_To_The_Area_Alone) {
    Pattern_Animation_Decoder decoder(1500, 1500, 60);
    decoder.most_pixels = 60LL * 48 * 48;
    Gif_Frame_Cache cache(decoder);
    cache.Take_Animation("a.gif", 1500, 1500);
    Status why = Status::Ok();
    const Rect area{300, 300, 48, 48};
    Expect_Frames_Hold(cache.Frames_For_Area(area, why), area, 60);
    EXPECT_EQ(decoder.asked, (std::vector<Rect>{{252, 252, 144, 144}, area}));
    // Kept for that area alone: any move decodes again.
    Expect_Frames_Hold(cache.Frames_For_Area(area, why), area, 60);
    EXPECT_EQ(decoder.asked.size(), 2u);
    Expect_Frames_Hold(cache.Frames_For_Area({301, 300, 48, 48}, why), {301, 300, 48, 48}, 60);
    EXPECT_EQ(decoder.asked.size(), 4u);
    EXPECT_TRUE(why.ok());
}

TEST(Gif_Frame_Cache, The_Area_Refused_Gives_The_Decoders_Refusal_And_Keeps_It) {
    Pattern_Animation_Decoder decoder(1500, 1500, 60);
    decoder.most_pixels = 60LL * 40 * 40;
    Gif_Frame_Cache cache(decoder);
    cache.Take_Animation("a.gif", 1500, 1500);
    Status why = Status::Ok();
    const Rect area{300, 300, 48, 48};
    EXPECT_EQ(cache.Frames_For_Area(area, why), nullptr);
    EXPECT_EQ(why.message(), "Cannot open \"a.gif\": too large for 48x48.");
    EXPECT_EQ(decoder.asked.size(), 2u);
    // Asked again for the same area, the refusal stands without another decode.
    why = Status::Ok();
    EXPECT_EQ(cache.Frames_For_Area(area, why), nullptr);
    EXPECT_EQ(why.message(), "Cannot open \"a.gif\": too large for 48x48.");
    EXPECT_EQ(decoder.asked.size(), 2u);
    // A smaller area elsewhere fits.
    Expect_Frames_Hold(cache.Frames_For_Area({600, 600, 20, 20}, why), {600, 600, 20, 20}, 60);
}

// The decoder's refusal of the frames themselves, given at the count, is every answer after.
TEST(Gif_Frame_Cache, Frames_Refused_At_The_Count_Are_Refused_For_Every_Area) {
    Memory_Picture_Decoder decoder;
    decoder.animations["many.gif"] =
        std::vector<Pixel_Image>(static_cast<std::size_t>(Max_Frames) + 1, Pixel_Image(2, 2));
    Gif_Frame_Cache cache(decoder);
    cache.Take_Animation("many.gif", 2, 2);
    ASSERT_FALSE(cache.Refusal().ok());
    EXPECT_EQ(cache.Refusal().message(),
              "Cannot open \"many.gif\": it holds 257 frames, more than the 256 that are taken at "
              "once.");
    Status why = Status::Ok();
    EXPECT_EQ(cache.Frames_For_Area({0, 0, 1, 1}, why), nullptr);
    EXPECT_EQ(why.message(), cache.Refusal().message());
}

TEST(Gif_Frame_Cache, Frames_Of_The_In_Memory_Decoder_Hold_Each_Frame) {
    Memory_Picture_Decoder decoder;
    std::vector<Pixel_Image> frames;
    for (int frame = 0; frame < 3; ++frame) {
        Pixel_Image image(6, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.At(x, y) = Pattern(x, y, frame);
        frames.push_back(image);
    }
    decoder.animations["a.gif"] = frames;
    Gif_Frame_Cache cache(decoder);
    cache.Take_Animation("a.gif", 6, 4);
    EXPECT_EQ(cache.Count(), 3);
    Status why = Status::Ok();
    Expect_Frames_Hold(cache.Frames_For_Area({1, 1, 4, 2}, why), {1, 1, 4, 2}, 3);
}

// The room decoded ahead is as large as the view, and reaches ahead of the area in the drag's
// direction with one area's size behind it.
TEST(Gif_Frame_Cache, A_Decode_Ahead_Runs_On_The_Runner_For_The_Room_Ahead) {
    struct Case {
        int dx, dy;
        Rect room;
    };
    const Rect area{300, 300, 48, 48};
    for (const Case& c : {Case{3, 0, {252, 174, 400, 300}}, Case{-3, 0, {-4, 174, 400, 300}},
                          Case{0, 2, {124, 252, 400, 300}}, Case{0, -2, {124, 96, 400, 300}},
                          Case{0, 0, {124, 174, 400, 300}}}) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        Held_Cache held(1500, 1500, 60);
        held.cache->Decode_Ahead(area, c.dx, c.dy, 400, 300, held.Count_End());
        EXPECT_TRUE(held.cache->Decoding());
        EXPECT_EQ(held.cache->Ready_Frames(area), nullptr);
        EXPECT_TRUE(held.decoder.asked.empty());
        held.runner->Run_All();
        EXPECT_EQ(held.decoder.asked, std::vector<Rect>{c.room});
        EXPECT_EQ(held.ended, 1);
        EXPECT_FALSE(held.cache->Decoding());
        Expect_Frames_Hold(held.cache->Ready_Frames(area), area, 60);
        // Anywhere in that room the frames are ready, and nothing more is decoded.
        const Rect inside{c.room.left + c.room.width - 48, c.room.top + c.room.height - 48, 48, 48};
        held.cache->Decode_Ahead(inside, c.dx, c.dy, 400, 300, held.Count_End());
        EXPECT_TRUE(held.runner->jobs.empty());
        Expect_Frames_Hold(held.cache->Ready_Frames(inside.Intersected({0, 0, 1500, 1500})),
                           inside.Intersected({0, 0, 1500, 1500}), 60);
    }
}

// A view smaller than the room around the area still gets that room.
TEST(Gif_Frame_Cache, A_Decode_Ahead_Holds_At_Least_The_Room_Around_The_Area) {
    Held_Cache held(1500, 1500, 60);
    held.cache->Decode_Ahead({300, 300, 48, 48}, 1, 0, 50, 50, held.Count_End());
    held.runner->Run_All();
    EXPECT_EQ(held.decoder.asked, (std::vector<Rect>{{252, 252, 144, 144}}));
}

TEST(Gif_Frame_Cache, The_Frames_Shown_Meanwhile_Are_The_Last_Decoded) {
    Held_Cache held(1500, 1500, 60);
    held.cache->Decode_Ahead({300, 300, 48, 48}, 1, 0, 144, 144, held.Count_End());
    EXPECT_EQ(held.cache->Last_Frames(), nullptr);
    held.runner->Run_All();
    const Shared_Frames first = held.cache->Last_Frames();
    const Rect far{900, 300, 48, 48};
    held.cache->Decode_Ahead(far, 1, 0, 144, 144, held.Count_End());
    EXPECT_EQ(held.cache->Ready_Frames(far), nullptr);
    EXPECT_EQ(held.cache->Last_Frames(), first);
    held.runner->Run_All();
    Expect_Frames_Hold(held.cache->Last_Frames(), far, 60);
}

// A decode ahead that a newer picture, a newer room or a decode here and now overtook ends
// without a word and leaves the frames as they are.
TEST(Gif_Frame_Cache, A_Stale_Decode_Ahead_Is_Dropped) {
    const Rect area{300, 300, 48, 48};
    {
        Held_Cache held(1500, 1500, 60);
        held.cache->Decode_Ahead(area, 1, 0, 144, 144, held.Count_End());
        held.cache->Take_Animation("b.gif", 1500, 1500);
        held.runner->Run_All();
        EXPECT_EQ(held.ended, 0);
        EXPECT_TRUE(held.decoder.asked.empty());
        EXPECT_EQ(held.cache->Last_Frames(), nullptr);
        EXPECT_FALSE(held.cache->Decoding());
    }
    {
        Held_Cache held(1500, 1500, 60);
        held.cache->Decode_Ahead(area, 1, 0, 144, 144, held.Count_End());
        held.cache->Decode_Ahead({900, 300, 48, 48}, 1, 0, 144, 144, held.Count_End());
        held.runner->Run_All();
        EXPECT_EQ(held.ended, 1);
        EXPECT_EQ(held.decoder.asked, (std::vector<Rect>{{852, 252, 144, 144}}));
        EXPECT_EQ(held.cache->Ready_Frames(area), nullptr);
    }
    {
        Held_Cache held(1500, 1500, 60);
        held.cache->Decode_Ahead(area, 1, 0, 144, 144, held.Count_End());
        Status why = Status::Ok();
        const Rect elsewhere{900, 900, 48, 48};
        Expect_Frames_Hold(held.cache->Frames_For_Area(elsewhere, why), elsewhere, 60);
        held.runner->Run_All();
        EXPECT_EQ(held.ended, 0);
        EXPECT_EQ(held.decoder.asked, (std::vector<Rect>{{852, 852, 144, 144}}));
        Expect_Frames_Hold(held.cache->Ready_Frames(elsewhere), elsewhere, 60);
    }
}

// What Create writes waits for the decode ahead that holds its area rather than decoding
// again: the decoder is asked once, whichever of the two comes first.
TEST(Gif_Frame_Cache, A_Blocking_Get_Waits_For_The_Decode_Ahead_That_Holds_The_Area) {
    Pattern_Animation_Decoder decoder(1500, 1500, 60);
    std::promise<void> open;
    decoder.gate = open.get_future().share();
    Gif_Frame_Cache cache(decoder);
    cache.Take_Animation("a.gif", 1500, 1500);
    const Rect area{300, 300, 48, 48};
    std::promise<void> ended;
    cache.Decode_Ahead(area, 1, 0, 144, 144, [&ended] { ended.set_value(); });
    std::future<Shared_Frames> got = std::async(std::launch::async, [&cache, area] {
        Status why = Status::Ok();
        return cache.Frames_For_Area(area, why);
    });
    open.set_value();
    Expect_Frames_Hold(got.get(), area, 60);
    ended.get_future().wait();
    EXPECT_EQ(decoder.Asked(), (std::vector<Rect>{{252, 252, 144, 144}}));
}

} // namespace
