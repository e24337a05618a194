#include "gif_frame_cache.h"

#include "core/sprite_file.h"

#include <algorithm>
#include <utility>

Worker_Thread::Worker_Thread()
    : thread_([this] {
          std::unique_lock lock(mutex_);
          for (;;) {
              posted_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
              if (jobs_.empty())
                  return;
              std::function<void()> job = std::move(jobs_.front());
              jobs_.pop_front();
              lock.unlock();
              job();
              lock.lock();
          }
      }) {}

Worker_Thread::~Worker_Thread() {
    {
        const std::lock_guard lock(mutex_);
        // Jobs not yet begun are of no use to anyone once the cache goes.
        jobs_.clear();
        ending_ = true;
    }
    posted_.notify_one();
    thread_.join();
}

void Worker_Thread::Post(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    posted_.notify_one();
}

Gif_Frame_Cache::Gif_Frame_Cache(Picture_Decoder& decoder, std::unique_ptr<Decode_Runner> runner)
    : decoder_(decoder), runner_(runner ? std::move(runner) : std::make_unique<Worker_Thread>()) {}

Gif_Frame_Cache::~Gif_Frame_Cache() {
    // The worker ends first: its running decode reads this cache.
    runner_.reset();
}

void Gif_Frame_Cache::Forget() {
    const std::lock_guard lock(mutex_);
    path_.clear();
    width_ = 0;
    height_ = 0;
    count_ = 1;
    refusal_ = Status::Ok();
    ++generation_;
    kept_.reset();
    decoding_.reset();
    ended_.notify_all();
}

void Gif_Frame_Cache::Take_Animation(const std::string& path, int width, int height) {
    Forget();
    // No area: the decoder counts the frames and decodes none of them.
    const Result<std::vector<Picture_Part>> counted =
        decoder_.Load_Picture_Frames(path, [](int, int) { return Rect{}; }, Max_Frames);
    const std::lock_guard lock(mutex_);
    path_ = path;
    width_ = width;
    height_ = height;
    if (counted)
        count_ = std::max(1, static_cast<int>(counted.value().size()));
    else
        refusal_ = counted.status();
}

bool Gif_Frame_Cache::Holds(const Rect& held, const Rect& area) const {
    return held.Empty() || held.United(area) == held;
}

Rect Gif_Frame_Cache::Room_Around(const Rect& area) const {
    const long long whole_bytes = 4LL * width_ * height_ * count_;
    if (whole_bytes <= Most_Whole_Frames_Bytes)
        return {};
    // Past that, the area and as much again on every side, so that a drag of the area while
    // a later frame is shown need not decode the GIF at every step; the pixels in the area
    // are the same either way, as the converter decodes its area alone.
    return {area.left - area.width, area.top - area.height, 3 * area.width, 3 * area.height};
}

Gif_Frame_Cache::Decoded Gif_Frame_Cache::Decode_Room(const std::string& path, const Rect& room,
                                                      const Rect& area) const {
    const auto decode = [this, &path](const Rect& wanted) {
        return decoder_.Load_Picture_Frames(
            path,
            [wanted](int width, int height) {
                return wanted.Empty() ? Rect{0, 0, width, height} : wanted;
            },
            Max_Frames);
    };
    Decoded decoded{room, nullptr, Status::Ok()};
    Result<std::vector<Picture_Part>> parts = decode(room);
    // Refused for the room around it, the area alone may still fit the memory limit; its
    // refusal is the one the converter gives.
    if (!parts) {
        decoded.area = area;
        parts = decode(area);
    }
    if (!parts) {
        decoded.failure = parts.status();
        return decoded;
    }
    auto frames = std::make_shared<std::vector<Picture>>();
    for (Picture_Part& part : parts.value())
        frames->push_back(Picture::Of_Part(std::make_shared<const Picture_Part>(std::move(part))));
    decoded.frames = std::move(frames);
    return decoded;
}

Shared_Frames Gif_Frame_Cache::Frames_For_Area(const Rect& area, Status& why) {
    if (!refusal_.ok()) {
        why = refusal_;
        return nullptr;
    }
    std::unique_lock lock(mutex_);
    // A decode running for a room that holds the area ends sooner than one begun here.
    ended_.wait(lock, [&] {
        return !decoding_ || !Holds(*decoding_, area) || (kept_ && Holds(kept_->area, area));
    });
    if (!kept_ || !Holds(kept_->area, area)) {
        // A decode ahead of another room is of no use now.
        ++generation_;
        decoding_.reset();
        const std::string path = path_;
        const Rect room = Room_Around(area);
        lock.unlock();
        Decoded decoded = Decode_Room(path, room, area);
        lock.lock();
        kept_ = std::move(decoded);
    }
    if (!kept_->failure.ok()) {
        why = kept_->failure;
        return nullptr;
    }
    return kept_->frames;
}

Shared_Frames Gif_Frame_Cache::Ready_Frames(const Rect& area) const {
    const std::lock_guard lock(mutex_);
    return kept_ && Holds(kept_->area, area) ? kept_->frames : nullptr;
}

bool Gif_Frame_Cache::Answers_For(const Rect& area) const {
    const std::lock_guard lock(mutex_);
    return kept_ && Holds(kept_->area, area);
}

Shared_Frames Gif_Frame_Cache::Last_Frames() const {
    const std::lock_guard lock(mutex_);
    return kept_ ? kept_->frames : nullptr;
}

bool Gif_Frame_Cache::Decoding() const {
    const std::lock_guard lock(mutex_);
    return decoding_.has_value();
}

void Gif_Frame_Cache::Decode_Ahead(const Rect& area, int dx, int dy, int room_width,
                                   int room_height, std::function<void()> ended) {
    if (!refusal_.ok())
        return;
    const std::lock_guard lock(mutex_);
    if ((kept_ && Holds(kept_->area, area)) || (decoding_ && Holds(*decoding_, area)))
        return;
    Rect room = Room_Around(area);
    if (!room.Empty()) {
        const int across = std::max(room.width, room_width);
        const int down = std::max(room.height, room_height);
        // The room reaches ahead of the area: a drag to the right finds it on its right.
        const auto start = [](int from, int size, int room_size, int step) {
            return step > 0 ? from - size : step < 0 ? from + 2 * size - room_size
                                                     : from + size / 2 - room_size / 2;
        };
        room = {start(area.left, area.width, across, dx), start(area.top, area.height, down, dy),
                across, down};
    }
    const long long generation = ++generation_;
    decoding_ = room;
    runner_->Post([this, generation, path = path_, room, area, ended = std::move(ended)] {
        {
            const std::lock_guard check(mutex_);
            if (generation != generation_)
                return;
        }
        Decoded decoded = Decode_Room(path, room, area);
        {
            const std::lock_guard store(mutex_);
            if (generation != generation_)
                return;
            kept_ = std::move(decoded);
            decoding_.reset();
        }
        ended_.notify_all();
        if (ended)
            ended();
    });
}
