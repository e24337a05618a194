#pragma once

#include "decode_runner.h"
#include "picture_decoder.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

/// Exact areas of a picture that is shown reduced, decoded from its file at full size when
/// they are asked for; the last room decoded is kept, so that an area moved within it costs
/// no decode. A room read ahead runs on the runner given, so that a drag never waits for the
/// file; a read that a newer one overtook is dropped.
class Picture_Areas : public std::enable_shared_from_this<Picture_Areas> {
public:
    /// `runner` null: every read runs on the caller's thread. The runner must outlive every
    /// read posted to it, and the decoder every read.
    Picture_Areas(Picture_Decoder& decoder, std::string path, int width, int height,
                  Decode_Runner* runner = nullptr)
        : decoder_(decoder), path_(std::move(path)), width_(width), height_(height),
          runner_(runner) {}

    /// At least the pixels of `area` (in picture pixels) as a whole decode would give them,
    /// with what lies around it; the decoder's refusal when the file no longer reads. Waits
    /// for a read under way of a room that holds the area, else reads here and now.
    Result<std::shared_ptr<const Picture_Part>> Part_For(const Rect& area);

    /// The room kept, or the refusal of the last read, answers for `area` without waiting.
    bool Answers_For(const Rect& area) const;
    /// Starts a read, on the runner, of a room around `area` that reaches ahead of it in the
    /// direction (dx, dy), unless the room kept or the one being read holds the area. `ended`
    /// is called on the runner's thread once the read ends or was dropped for a newer one.
    /// Without a runner, nothing.
    void Read_Ahead(const Rect& area, int dx, int dy, std::function<void()> ended);
    /// A read ahead is running or waiting to run.
    bool Reading() const;

private:
    Rect Room_Around(const Rect& area, int dx, int dy) const;
    bool Holds(const Rect& held, const Rect& area) const;

    static constexpr int Least_Margin = 256;
    static constexpr int Most_Margin = 1024;
    Picture_Decoder& decoder_;
    std::string path_;
    int width_;
    int height_;
    Decode_Runner* runner_;

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    /// Taken anew by every read, so that an older read's end is dropped.
    long long generation_ = 0;
    std::shared_ptr<const Picture_Part> kept_;
    /// The last read ahead's refusal, and the room it was for; told once.
    std::optional<Rect> refused_room_;
    Status refusal_ = Status::Ok();
    /// The room of the read ahead that runs or waits to run, and whether it began.
    std::optional<Rect> reading_;
    bool began_ = false;
};
