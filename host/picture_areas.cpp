#include "picture_areas.h"

#include <algorithm>
#include <utility>

bool Picture_Areas::Holds(const Rect& held, const Rect& area) const {
    const Rect needed = area.Intersected({0, 0, width_, height_});
    return needed.Empty() || held.Intersected(needed) == needed;
}

Rect Picture_Areas::Room_Around(const Rect& area, int dx, int dy) const {
    // As much again on every side, from a few hundred pixels to a thousand, so that a drag
    // decodes again only now and then and the largest area's room stays well in memory.
    const int side_x = std::clamp(area.width, Least_Margin, Most_Margin);
    const int side_y = std::clamp(area.height, Least_Margin, Most_Margin);
    // A drag finds most of the room ahead of it: a quarter of the margins stays behind.
    const auto start = [](int from, int size, int side, int step) {
        return step > 0   ? from - side / 4
               : step < 0 ? from + size + side / 4 - (size + 2 * side)
                          : from - side;
    };
    return Rect{start(area.left, area.width, side_x, dx), start(area.top, area.height, side_y, dy),
                area.width + 2 * side_x, area.height + 2 * side_y}
        .Intersected({0, 0, width_, height_});
}

Result<std::shared_ptr<const Picture_Part>> Picture_Areas::Part_For(const Rect& area) {
    std::unique_lock lock(mutex_);
    // A read under way of a room that holds the area ends sooner than one begun here; one
    // that has not begun is overtaken.
    ended_.wait(lock, [&] {
        return !reading_ || !began_ || !Holds(*reading_, area) ||
               (kept_ && Holds(kept_->placed, area));
    });
    if (kept_ && Holds(kept_->placed, area))
        return kept_;
    if (refused_room_ && Holds(*refused_room_, area)) {
        refused_room_.reset();
        return std::exchange(refusal_, Status::Ok());
    }
    ++generation_;
    reading_.reset();
    const Rect room = Room_Around(area, 0, 0);
    lock.unlock();
    Result<Picture_Part> part =
        decoder_.Load_Picture_Part(path_, [room](int, int) { return room; });
    lock.lock();
    if (!part)
        return part.status();
    kept_ = std::make_shared<const Picture_Part>(std::move(part).value());
    return kept_;
}

bool Picture_Areas::Answers_For(const Rect& area) const {
    const std::lock_guard lock(mutex_);
    return (kept_ && Holds(kept_->placed, area)) || (refused_room_ && Holds(*refused_room_, area));
}

bool Picture_Areas::Reading() const {
    const std::lock_guard lock(mutex_);
    return reading_.has_value();
}

void Picture_Areas::Read_Ahead(const Rect& area, int dx, int dy, std::function<void()> ended) {
    if (!runner_)
        return;
    const std::lock_guard lock(mutex_);
    if ((kept_ && Holds(kept_->placed, area)) || (reading_ && Holds(*reading_, area)))
        return;
    const Rect room = Room_Around(area, dx, dy);
    const long long generation = ++generation_;
    reading_ = room;
    began_ = false;
    refused_room_.reset();
    // The job holds the areas, so that a picture replaced meanwhile stays whole until its
    // read ends.
    runner_->Post([self = shared_from_this(), generation, room, ended = std::move(ended)] {
        {
            const std::lock_guard check(self->mutex_);
            if (generation != self->generation_) {
                // Whoever waits for the reads to end is told, as this one will never end.
                if (ended)
                    ended();
                return;
            }
            self->began_ = true;
        }
        Result<Picture_Part> part =
            self->decoder_.Load_Picture_Part(self->path_, [room](int, int) { return room; });
        {
            std::unique_lock store(self->mutex_);
            if (generation != self->generation_) {
                store.unlock();
                if (ended)
                    ended();
                return;
            }
            if (part) {
                self->kept_ = std::make_shared<const Picture_Part>(std::move(part).value());
            } else {
                self->refused_room_ = room;
                self->refusal_ = part.status();
            }
            self->reading_.reset();
        }
        self->ended_.notify_all();
        if (ended)
            ended();
    });
}
