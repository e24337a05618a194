#pragma once

#include "host/decode_runner.h"
#include "host/picture_decoder.h"
#include "host/result.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

/// The view of a picture too large to hold whole, decoded on a runner so that the window
/// never waits for it. One open at a time: a newer one, or Stop, ends the one under way where
/// the decoder can and drops what it decoded.
class View_Opening {
public:
    /// The runner must outlive every open posted to it that was not stopped, and the decoder
    /// every open that runs.
    View_Opening(Picture_Decoder& decoder, Decode_Runner& runner)
        : decoder_(decoder), runner_(&runner) {}
    ~View_Opening() { Stop(); }
    View_Opening(const View_Opening&) = delete;
    View_Opening& operator=(const View_Opening&) = delete;

    /// Where the opens from now on run.
    void Use_Runner(Decode_Runner& runner) { runner_ = &runner; }

    /// Starts decoding the view of `path` (Load_Picture_View); `ended` is called on the
    /// runner's thread once the decode ends, unless it was stopped first.
    void Start(const std::string& path, std::function<void()> ended);
    /// The open under way is dropped: its decode ends where it can and is never taken.
    void Stop();
    /// An open was started and neither taken nor stopped.
    bool Opening() const { return job_ != nullptr; }
    /// The picture being opened; empty when none.
    const std::string& Path() const { return path_; }
    /// The open's decoded view, or the decoder's refusal, once it has ended; the open is then
    /// over. Nothing while it runs, or when none was started.
    std::optional<Result<Picture_Part>> Take();

private:
    struct Job {
        Stop_Flag stop{false};
        std::mutex mutex;
        std::optional<Result<Picture_Part>> decoded;
    };
    Picture_Decoder& decoder_;
    Decode_Runner* runner_;
    std::shared_ptr<Job> job_;
    std::string path_;
};
