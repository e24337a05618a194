#pragma once

#include "core/conversion_options.h"
#include "core/convert_area.h"
#include "core/picture.h"
#include "host/colour.h"
#include "host/result.h"
#include "workspace/gif_frame_cache.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

/// Every dither the table of settings takes for --dither, in the order of its names: the
/// choices of the panel's dither list.
std::vector<Dither> Compared_Dithers();

/// An area to compare: `settings` of `picture` at (left, top), with `beyond` past its pixels.
struct Comparison_Ask {
    Picture picture;
    int left = 0;
    int top = 0;
    Conversion_Settings settings;
    Colour beyond = Background_Colour;
};

/// The area's sprite under each of the compared dithers, every other option as asked.
struct Compared_Sprites {
    std::vector<Dither> dithers;
    /// One per dither, as Convert_Area gives it; empty levels where it refused the settings.
    std::vector<Sprite_Levels> sprites;
};

/// Converts the asked area once under each dither of Compared_Dithers, on the calling thread
/// alone (the shared threads stay free for the window's own conversion).
Compared_Sprites Compare_Dithers(const Comparison_Ask& ask);

/// The area under every dither, converted away from the window's thread. Only the newest ask
/// counts: asks that come while one is converted are taken together, so a drag costs its
/// asks and the conversions of at most one area at a time, however fast it goes.
class Dither_Comparison {
public:
    /// `finished` is called on the runner's thread after each comparison that is ready to be
    /// taken; `runner` null: a worker thread of the comparison's own, started by the first ask.
    explicit Dither_Comparison(std::function<void()> finished,
                               std::unique_ptr<Decode_Runner> runner = {});
    ~Dither_Comparison();
    Dither_Comparison(const Dither_Comparison&) = delete;
    Dither_Comparison& operator=(const Dither_Comparison&) = delete;

    /// Asks for the area under every dither; an ask that differs from the last one only in the
    /// label (which changes no level) is no new ask.
    void Compare(Comparison_Ask ask);
    /// Forgets what was asked and what is not yet taken: nothing more is ready until the next
    /// ask, which is then converted even when it is the same as before.
    void Drop();
    /// The comparison finished last, once; none when nothing finished since the last take or
    /// the last Drop.
    std::optional<Compared_Sprites> Take_Finished();

private:
    struct Waiting {
        Comparison_Ask ask;
        long long generation = 0;
    };
    void Run();

    std::function<void()> finished_callback_;
    mutable std::mutex mutex_;
    std::optional<Comparison_Ask> last_ask_;
    std::optional<Waiting> waiting_;
    /// A job is posted to the runner or running; it takes every ask until none waits.
    bool posted_ = false;
    bool stopping_ = false;
    long long asked_ = 0;
    /// Asks up to this generation were dropped: their comparisons are never shown.
    long long dropped_ = 0;
    std::optional<Compared_Sprites> finished_;
    /// Last, so that it ends first: its running job reads the rest.
    std::unique_ptr<Decode_Runner> runner_;
};
