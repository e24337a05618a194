#include "dither_comparison.h"

#include "core/sprite_settings.h"

#include <utility>

namespace {

bool Same_Ask(const Comparison_Ask& a, const Comparison_Ask& b) {
    const Conversion_Settings& s = a.settings;
    const Conversion_Settings& t = b.settings;
    return a.picture.pixels == b.picture.pixels && a.picture.width == b.picture.width &&
           a.picture.height == b.picture.height && a.picture.placed == b.picture.placed &&
           a.left == b.left && a.top == b.top && a.beyond == b.beyond && s.width == t.width &&
           s.height == t.height && s.scale == t.scale && s.threads == t.threads &&
           s.options == t.options;
}

} // namespace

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

Compared_Sprites Compare_Dithers(const Comparison_Ask& ask) {
    Compared_Sprites compared;
    compared.dithers = Compared_Dithers();
    Conversion_Settings settings = ask.settings;
    settings.threads = 1;
    for (const Dither dither : compared.dithers) {
        settings.options.Dithering = dither;
        Result<Sprite_Levels> levels =
            Convert_Area(ask.picture, ask.left, ask.top, settings, ask.beyond);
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
    // Every level is the same whatever the label, so a new label asks for nothing.
    ask.settings.options.Label = Default_Sprite_Label;
    ask.settings.threads = 1;
    {
        const std::lock_guard lock(mutex_);
        if (last_ask_ && Same_Ask(*last_ask_, ask))
            return;
        last_ask_ = ask;
        waiting_ = Waiting{std::move(ask), ++asked_};
        if (posted_)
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
    const std::lock_guard lock(mutex_);
    std::optional<Compared_Sprites> taken = std::move(finished_);
    finished_.reset();
    return taken;
}

void Dither_Comparison::Run() {
    std::unique_lock lock(mutex_);
    while (waiting_ && !stopping_) {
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
