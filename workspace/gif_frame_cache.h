#pragma once

#include "core/picture.h"
#include "host/decode_runner.h"
#include "host/picture_decoder.h"
#include "host/rect.h"
#include "host/result.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/// A thread of its own that runs the jobs; its end waits for the job running.
class Worker_Thread final : public Decode_Runner {
public:
    Worker_Thread();
    ~Worker_Thread() override;
    Worker_Thread(const Worker_Thread&) = delete;
    Worker_Thread& operator=(const Worker_Thread&) = delete;
    void Post(std::function<void()> job) override;

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> jobs_;
    bool ending_ = false;
    std::thread thread_;
};

/// Frames decoded for a room of the picture: every frame holds at least the room's pixels.
using Shared_Frames = std::shared_ptr<const std::vector<Picture>>;

/// An animated GIF's own frames, as --gif-frames takes them, decoded for the areas asked for
/// and kept while the area stays within what was decoded. A decode ahead runs on the runner
/// given, so that a drag never waits for one; a decode asked for while a newer picture or
/// room was taken meanwhile is dropped.
class Gif_Frame_Cache {
public:
    /// Frames of the whole picture are kept only while they take no more than this; a larger
    /// animation is decoded for the room around the area, again when the area leaves it.
    static constexpr long long Most_Whole_Frames_Bytes = 64LL << 20;

    /// `runner` null: a worker thread of the cache's own.
    explicit Gif_Frame_Cache(Picture_Decoder& decoder, std::unique_ptr<Decode_Runner> runner = {});
    ~Gif_Frame_Cache();
    Gif_Frame_Cache(const Gif_Frame_Cache&) = delete;
    Gif_Frame_Cache& operator=(const Gif_Frame_Cache&) = delete;

    /// Forgets every frame and takes the picture at `path`, `width` by `height`, counting its
    /// frames by a decode of no area. Not animated: `Forget` alone.
    void Take_Animation(const std::string& path, int width, int height);
    /// No animation: one frame, nothing refused, nothing decoded.
    void Forget();

    /// How many frames the picture holds (1 for any picture that is not animated).
    int Count() const { return count_; }
    /// Why the picture's frames cannot be taken at all; Ok when they can.
    const Status& Refusal() const { return refusal_; }

    /// Every frame holding at least `area`: those kept, else those of the decode running for
    /// a room that holds it once it ends, else decoded here and now. Null with `why` set when
    /// the decoder refuses them.
    Shared_Frames Frames_For_Area(const Rect& area, Status& why);

    /// The frames kept when they hold `area`, without waiting; else null.
    Shared_Frames Ready_Frames(const Rect& area) const;
    /// The frames kept, or the decoder's refusal of them, answer for `area` without waiting.
    bool Answers_For(const Rect& area) const;
    /// The frames last decoded, whatever area they hold; null before the first decode.
    Shared_Frames Last_Frames() const;
    /// Starts a decode, on the runner, of a room `room_width` by `room_height` (at least the
    /// room around the area) reaching ahead of `area` in the direction (dx, dy), unless the
    /// frames kept or being decoded hold the area. `ended` is called on the runner's thread
    /// once a decode that was not dropped ends.
    void Decode_Ahead(const Rect& area, int dx, int dy, int room_width, int room_height,
                      std::function<void()> ended);
    /// A decode ahead is running or waiting to run.
    bool Decoding() const;

private:
    struct Decoded {
        Rect area;
        Shared_Frames frames;
        Status failure = Status::Ok();
    };
    Decoded Decode_Room(const std::string& path, const Rect& room, const Rect& area) const;
    bool Holds(const Rect& held, const Rect& area) const;
    Rect Room_Around(const Rect& area) const;

    Picture_Decoder& decoder_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int count_ = 1;
    Status refusal_ = Status::Ok();

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    /// Taken anew by every picture and every decode, so that an older decode's end is dropped.
    long long generation_ = 0;
    std::optional<Decoded> kept_;
    /// The room of the decode ahead that runs or waits to run.
    std::optional<Rect> decoding_;
    std::unique_ptr<Decode_Runner> runner_;
};
