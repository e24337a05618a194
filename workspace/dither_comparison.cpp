#include "dither_comparison.h"

#include "core/sprite_settings.h"

#include <algorithm>
#include <memory>
#include <utility>

std::vector<Dither> Compared_Dithers() {
    // The dither list offers what --dither reads, so the strip asks the table's own reader.
    const Setting_Entry* setting = Find_Sprite_Setting("--dither");
    std::vector<Dither> dithers;
    for (int k = 0;; ++k) {
        const auto dither = static_cast<Dither>(k);
        Sprite_Settings read;
        read.options.Dithering = dither == Dither::None ? Dither::Ordered : Dither::None;
        if (!setting || !setting->read(read, Dither_Name(dither)).ok() ||
            read.options.Dithering != dither)
            return dithers;
        dithers.push_back(dither);
    }
}

Comparison_Ask Comparison_Ask_Of(const Area_Conversion& conversion,
                                 const Conversion_Options& options) {
    Comparison_Ask ask{conversion.levels.width, conversion.levels.height, conversion.means,
                       conversion.clear, Conversion_Options{}};
    // The rest are in the means already; the dither is each sample's own.
    ask.options.Cuts = options.Cuts;
    ask.options.Serpentine = options.Serpentine;
    ask.options.Transparent_Level = options.Transparent_Level;
    if (!ask.options.Transparent_Level)
        std::fill(ask.clear.begin(), ask.clear.end(), std::uint8_t(0));
    return ask;
}

Compared_Sprites Compare_Dithers(const Comparison_Ask& ask) {
    Compared_Sprites compared;
    compared.dithers = Compared_Dithers();
    const std::size_t blocks = static_cast<std::size_t>(std::max(0, ask.width)) *
                               static_cast<std::size_t>(std::max(0, ask.height));
    if (ask.means.size() != blocks || ask.clear.size() != blocks) {
        compared.sprites.resize(compared.dithers.size());
        return compared;
    }
    // A block's mean m as a pixel of grey m, whose plain mean is m again; a transparent one as
    // a transparent pixel, which the conversion reads only with a transparent level.
    auto pixels = std::make_shared<Pixel_Image>(ask.width, ask.height);
    for (std::size_t i = 0; i < blocks; ++i) {
        const auto m = static_cast<std::uint8_t>(std::clamp(ask.means[i], 0, 255));
        Colour c = Make_Colour(m, m, m);
        if (ask.clear[i])
            c &= 0x00FFFFFFu;
        pixels->pixels[i] = c;
    }
    const Picture picture = Picture::Whole(std::move(pixels));
    Conversion_Settings settings{ask.width, ask.height, 1, ask.options, 1};
    for (const Dither dither : compared.dithers) {
        settings.options.Dithering = dither;
        Result<Sprite_Levels> levels = Convert_Area(picture, 0, 0, settings, Background_Colour);
        compared.sprites.push_back(levels ? std::move(levels).value() : Sprite_Levels{});
    }
    return compared;
}

Dither_Comparison::Dither_Comparison(std::function<void()> finished,
                                     std::unique_ptr<Decode_Runner> runner)
    : finished_callback_(std::move(finished)), runner_(std::move(runner)) {}

Dither_Comparison::~Dither_Comparison() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.reset();
    }
    // The worker ends first: its running comparison reads this one.
    runner_.reset();
}

void Dither_Comparison::Compare(Comparison_Ask ask) {
    {
        const std::lock_guard lock(mutex_);
        if (last_ask_ && *last_ask_ == ask)
            return;
        last_ask_ = ask;
        waiting_ = Waiting{std::move(ask), ++asked_};
        // A comparison not yet taken holds the next one back until it is.
        if (posted_ || finished_)
            return;
        posted_ = true;
        if (!runner_)
            runner_ = std::make_unique<Worker_Thread>();
    }
    runner_->Post([this] { Run(); });
}

void Dither_Comparison::Drop() {
    const std::lock_guard lock(mutex_);
    dropped_ = asked_;
    last_ask_.reset();
    waiting_.reset();
    finished_.reset();
}

std::optional<Compared_Sprites> Dither_Comparison::Take_Finished() {
    std::optional<Compared_Sprites> taken;
    {
        const std::lock_guard lock(mutex_);
        taken = std::move(finished_);
        finished_.reset();
        if (!waiting_ || posted_ || stopping_)
            return taken;
        posted_ = true;
    }
    runner_->Post([this] { Run(); });
    return taken;
}

void Dither_Comparison::Run() {
    std::unique_lock lock(mutex_);
    // Converts no faster than the comparisons are taken: what comes meanwhile waits as one ask.
    while (waiting_ && !stopping_ && !finished_) {
        const Waiting job = std::move(*waiting_);
        waiting_.reset();
        lock.unlock();
        Compared_Sprites compared = Compare_Dithers(job.ask);
        lock.lock();
        if (job.generation <= dropped_ || stopping_)
            continue;
        finished_ = std::move(compared);
        lock.unlock();
        if (finished_callback_)
            finished_callback_();
        lock.lock();
    }
    posted_ = false;
}
