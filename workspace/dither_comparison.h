#pragma once

#include "core/conversion_options.h"
#include "core/convert_area.h"
#include "workspace/gif_frame_cache.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

/// Every dither the table of settings takes for --dither, in the order of its names: the
/// choices of the panel's dither list.
std::vector<Dither> Compared_Dithers();

/// An area to compare, as the panel converted it: its block means and transparent blocks as
/// Convert_Area_With_Means gives them (the adjustments, auto-levels and invert already made),
/// and the options that still choose levels from them.
struct Comparison_Ask {
    int width = 0;
    int height = 0;
    std::vector<int> means;
    std::vector<std::uint8_t> clear;
    /// The cuts, serpentine and the transparent level; the others left at their defaults.
    Conversion_Options options;

    bool operator==(const Comparison_Ask&) const = default;
};

/// The ask for the area `conversion` converted with `options`.
Comparison_Ask Comparison_Ask_Of(const Area_Conversion& conversion,
                                 const Conversion_Options& options);

/// The area's sprite under each of the compared dithers, every other option as asked.
struct Compared_Sprites {
    std::vector<Dither> dithers;
    /// One per dither, Convert_Area's levels of the area under it; empty where it refused.
    std::vector<Sprite_Levels> sprites;
};

/// The asked area under each dither of Compared_Dithers, on the calling thread alone. The means
/// are converted again as a picture of one pixel per block (each the grey of its mean, a
/// transparent block a transparent pixel), which gives each dither exactly the levels of the
/// whole area's conversion at a small part of its cost.
Compared_Sprites Compare_Dithers(const Comparison_Ask& ask);

/// The area under every dither, converted away from the window's thread. Only the newest ask
/// counts: asks that come while one is converted, or before the last comparison is taken, are
/// taken together, so a drag costs its asks and the conversions of at most one area at a
/// time, as fast as its comparisons are shown and no faster.
class Dither_Comparison {
public:
    /// `finished` is called on the runner's thread after each comparison that is ready to be
    /// taken; `runner` null: a worker thread of the comparison's own, started by the first ask.
    explicit Dither_Comparison(std::function<void()> finished,
                               std::unique_ptr<Decode_Runner> runner = {});
    ~Dither_Comparison();
    Dither_Comparison(const Dither_Comparison&) = delete;
    Dither_Comparison& operator=(const Dither_Comparison&) = delete;

    /// Asks for the area under every dither; the same ask as the last one (the dither or the
    /// label changed, which change no sample) is no new ask.
    void Compare(Comparison_Ask ask);
    /// Forgets what was asked and what is not yet taken: nothing more is ready until the next
    /// ask, which is then converted even when it is the same as before.
    void Drop();
    /// The comparison finished last, once; none when nothing finished since the last take or
    /// the last Drop. The ask that waited for it is converted next.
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
