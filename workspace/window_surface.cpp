#include "window_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

Window_Surface::Window_Surface(int width, int height) { Resize(width, height); }

void Window_Surface::Resize(int width, int height) {
    // What waited was meant for the pixels that go.
    waiting_.clear();
    buffer_ = Pixel_Image(std::max(width, 0), std::max(height, 0), scene_.background);
    damage_.clear();
    drawn_.clear();
    Restore(Bounds());
}

Window_Surface::Restore_Part Window_Surface::Part_To_Restore(const Rect& area) const {
    Restore_Part part;
    part.clip = area.Intersected(Bounds());
    if (part.clip.Empty())
        return part;
    // The part that lies on the picture is copied straight from it; a frame's sides are
    // columns one pixel wide and nearly 2000 rows tall, so the per-row cost matters.
    Rect on_picture;
    if (scene_.picture && scene_.view.Zoom_Log2 == 0 && scene_.reduction_log2 == 0)
        on_picture = part.clip.Intersected(scene_.picture_area)
                         .Intersected({scene_.picture_area.left, scene_.picture_area.top,
                                       scene_.picture->width, scene_.picture->height});
    if (on_picture.left == part.clip.left && on_picture.width == part.clip.width) {
        part.copied_top = on_picture.top;
        part.copied_bottom = on_picture.Bottom();
    }
    return part;
}

const Colour* Window_Surface::Copied_Row(int y, int copied_top, int copied_bottom) const {
    if (y < copied_top || y >= copied_bottom)
        return nullptr;
    return scene_.picture->Row(y - scene_.picture_area.top);
}

void Window_Surface::Restore_Span(const Colour* copied, int left, int width, int y,
                                  const View_Transform& view) const {
    Colour* out = buffer_.Row(y) + left;
    if (copied) {
        const Colour* in = copied + (left - scene_.picture_area.left);
        // A frame's side is a column or two: copied here rather than by calls per row.
        if (width <= 2) {
            for (int i = 0; i < width; ++i) {
                out[i] = in[i];
                if (checkerboard_ && Is_Marked_Transparent(out[i]))
                    Checker_Transparent(out + i, left + i, y, 1, view);
            }
            return;
        }
        std::memcpy(out, in, static_cast<std::size_t>(width) * sizeof(Colour));
    } else {
        scene_.Fill_Row(left, y, width, out);
    }
    if (checkerboard_ && scene_.picture)
        Checker_Transparent(out, left, y, width, view);
}

void Window_Surface::Restore(const Rect& area) {
    const Restore_Part part = Part_To_Restore(area);
    if (part.clip.Empty())
        return;
    Settle();
    const View_Transform view = scene_.Current_View();
    for (int y = part.clip.top; y < part.clip.Bottom(); ++y)
        Restore_Span(Copied_Row(y, part.copied_top, part.copied_bottom), part.clip.left,
                     part.clip.width, y, view);
    Damage(part.clip);
}

void Window_Surface::Restore_All(const std::vector<Rect>& areas) {
    for (const Rect& area : areas)
        if (Restore_Part part = Part_To_Restore(area); !part.clip.Empty()) {
            Damage(part.clip);
            waiting_.push_back({part});
        }
    // A frame's few long sides gain nothing from waiting: their drawing is a few columns,
    // done as soon as it comes.
    constexpr std::size_t Fewest_Waiting = 24;
    if (waiting_.size() < Fewest_Waiting)
        Settle();
}

namespace {

// Waiting pieces of one kind on the same rows, done together along each row: a sheet's sides
// are many columns of the same height, a pixel wide each.
struct Row_Group {
    int top = 0;
    int bottom = 0;
    int copied_top = 0;
    int copied_bottom = 0;
    bool fill = false;
    Colour colour = 0;
    // Done after every group of a lower order on the same row.
    std::uint32_t order = 0;
    // Left and width.
    std::vector<std::pair<int, int>> spans;
};

} // namespace

void Window_Surface::Do_Waiting() const {
    // Restores give the same pixels in any order, and so do boxes of one colour: the pieces
    // are grouped within each run of them, the runs keeping their order.
    std::vector<Row_Group> groups;
    std::size_t run_start = 0;
    std::uint32_t order = 0;
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const Waiting& piece = waiting_[i];
        const Rect& clip = piece.part.clip;
        if (i > 0 && (piece.fill != waiting_[i - 1].fill ||
                      (piece.fill && piece.colour != waiting_[i - 1].colour))) {
            ++order;
            run_start = groups.size();
        }
        auto group = std::find_if(groups.begin() + static_cast<std::ptrdiff_t>(run_start),
                                  groups.end(), [&](const Row_Group& g) {
                                      return g.top == clip.top && g.bottom == clip.Bottom() &&
                                             g.copied_top == piece.part.copied_top &&
                                             g.copied_bottom == piece.part.copied_bottom;
                                  });
        if (group == groups.end()) {
            groups.push_back({clip.top,
                              clip.Bottom(),
                              piece.part.copied_top,
                              piece.part.copied_bottom,
                              piece.fill,
                              piece.colour,
                              order,
                              {}});
            group = groups.end() - 1;
        }
        group->spans.emplace_back(clip.left, clip.width);
    }
    waiting_.clear();
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Row_Group& a, const Row_Group& b) { return a.top < b.top; });
    const View_Transform view = scene_.Current_View();
    constexpr int Rows_Ahead = 12;
    // The groups on the row, in their order.
    std::vector<const Row_Group*> active;
    std::size_t next = 0;
    int y = 0;
    // The first row past the end of a group on the row.
    int first_end = std::numeric_limits<int>::max();
    while (next < groups.size() || !active.empty()) {
        if (active.empty())
            y = groups[next].top;
        while (next < groups.size() && groups[next].top <= y) {
            const Row_Group* group = &groups[next++];
            active.insert(std::upper_bound(active.begin(), active.end(), group,
                                           [](const Row_Group* a, const Row_Group* b) {
                                               return a->order < b->order;
                                           }),
                          group);
            first_end = std::min(first_end, group->bottom);
        }
        // A sheet's rows hold some thirty pieces of a pixel or two each: the work per piece
        // is kept to a few instructions.
        Colour* row = buffer_.Row(y);
        for (const Row_Group* group : active) {
            if (group->fill) {
                for (const auto& [left, width] : group->spans) {
                    if (width == 1)
                        row[left] = group->colour;
                    else
                        std::fill_n(row + left, width, group->colour);
                }
                continue;
            }
            const Colour* copied = Copied_Row(y, group->copied_top, group->copied_bottom);
            // The rows a few further down are asked for before they are needed: a frame's
            // sides each take one picture row and one surface row per pixel down, and waiting
            // for each of those in turn is what a restore of a few of them costs.
            if (const int ahead = y + Rows_Ahead; copied && ahead < group->bottom)
                if (const Colour* copied_ahead =
                        Copied_Row(ahead, group->copied_top, group->copied_bottom))
                    for (const auto& [left, width] : group->spans) {
                        __builtin_prefetch(copied_ahead + (left - scene_.picture_area.left));
                        __builtin_prefetch(buffer_.Row(ahead) + left, 1);
                    }
            if (!copied) {
                for (const auto& [left, width] : group->spans)
                    Restore_Span(nullptr, left, width, y, view);
                continue;
            }
            const int from_left = scene_.picture_area.left;
            for (const auto& [left, width] : group->spans) {
                if (width > 2) {
                    Restore_Span(copied, left, width, y, view);
                    continue;
                }
                Colour* out = row + left;
                const Colour* in = copied + (left - from_left);
                out[0] = in[0];
                if (width == 2)
                    out[1] = in[1];
                if (checkerboard_ && (Is_Marked_Transparent(out[0]) ||
                                      (width == 2 && Is_Marked_Transparent(out[1]))))
                    Checker_Transparent(out, left, y, width, view);
            }
        }
        ++y;
        if (y >= first_end) {
            std::erase_if(active, [y](const Row_Group* group) { return group->bottom <= y; });
            first_end = std::numeric_limits<int>::max();
            for (const Row_Group* group : active)
                first_end = std::min(first_end, group->bottom);
        }
    }
}

void Window_Surface::Checker_Transparent(Colour* row, int x, int y, int count,
                                         const View_Transform& view) const {
    // Squares counted from the picture's corner, so that a pan moves them with the picture.
    const int from_x = x - view.Window_X(0);
    const int square_y = (y - view.Window_Y(0)) >> 3;
    for (int i = 0; i < count; ++i)
        if (Is_Marked_Transparent(row[i]))
            row[i] = (((from_x + i) >> 3) + square_y) & 1 ? Checker_Light : Checker_Dark;
}

void Window_Surface::Write_Pixel(int x, int y, Colour colour) {
    if (!Bounds().Contains(x, y))
        return;
    Settle();
    buffer_.At(x, y) = colour;
    Mark({x, y, 1, 1});
}

void Window_Surface::Draw_Line(int x1, int y1, int x2, int y2, Colour colour) {
    if (x1 == x2 || y1 == y2) {
        // The frame is made of straight lines only; fill them as boxes.
        Fill_Box(x1, y1, x2, y2, colour);
        return;
    }
    // Bresenham, both ends included; clipping is per pixel since this path is rare.
    Settle();
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    const Rect bounds = Bounds();
    for (int x = x1, y = y1;;) {
        if (bounds.Contains(x, y))
            buffer_.At(x, y) = colour;
        if (x == x2 && y == y2)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    Mark(Rect::From_Corners(x1, y1, x2, y2).Intersected(bounds));
}

void Window_Surface::Fill_Box(int x1, int y1, int x2, int y2, Colour colour) {
    const Rect clip = Rect::From_Corners(x1, y1, x2, y2).Intersected(Bounds());
    if (clip.Empty())
        return;
    Mark(clip);
    // Behind a restore that waits, the box waits too, to be drawn in the same pass.
    if (!waiting_.empty()) {
        waiting_.push_back({{clip}, true, colour});
        return;
    }
    for (int y = clip.top; y < clip.Bottom(); ++y) {
        Colour* row = buffer_.Row(y) + clip.left;
        std::fill(row, row + clip.width, colour);
    }
}

Rect Window_Surface::Draw_Text(int x, int y, std::string_view text) {
    if (!text_renderer_ || text.empty())
        return {};
    Settle();
    const Rect touched = text_renderer_->Draw_Text(buffer_, x, y, text, Text_Colour);
    Mark(touched.Intersected(Bounds()));
    return touched;
}

void Window_Surface::Scroll(int dx, int dy) {
    Settle();
    const int w = buffer_.width;
    const int h = buffer_.height;
    if (std::abs(dx) >= w || std::abs(dy) >= h || (dx == 0 && dy == 0)) {
        Damage(Bounds());
        return;
    }
    // Rows are taken in the order that never overwrites one still to be moved.
    const int count = w - std::abs(dx);
    const int from_x = dx < 0 ? -dx : 0;
    const int to_x = dx > 0 ? dx : 0;
    const auto move_row = [&](int y) {
        std::memmove(buffer_.Row(y + dy) + to_x, buffer_.Row(y) + from_x,
                     static_cast<std::size_t>(count) * sizeof(Colour));
    };
    if (dy > 0) {
        for (int y = h - 1 - dy; y >= 0; --y)
            move_row(y);
    } else {
        for (int y = -dy; y < h; ++y)
            move_row(y);
    }
    Damage(Bounds());
}

void Window_Surface::Blit(const Rect& area, const Colour* pixels) {
    const Rect clip = area.Intersected(Bounds());
    if (clip.Empty())
        return;
    Settle();
    for (int y = clip.top; y < clip.Bottom(); ++y) {
        const Colour* src =
            pixels + static_cast<std::size_t>(y - area.top) * static_cast<std::size_t>(area.width) +
            (clip.left - area.left);
        std::memcpy(buffer_.Row(y) + clip.left, src,
                    static_cast<std::size_t>(clip.width) * sizeof(Colour));
    }
    Mark(clip);
}

namespace {

// Adds a rectangle to a short list, merging where it continues or lies inside another.
void Add_Rect(std::vector<Rect>& list, const Rect& clip) {
    for (Rect& r : list) {
        if (r.Intersected(clip) == clip)
            return;
        // Extend a rectangle when the two together cover little more than each alone: runs
        // of pixels, adjoining lines, and the side-by-side sides of a frame's three rings,
        // which are then restored in one pass down the rows instead of three.
        const Rect both = r.United(clip);
        const auto area = [](const Rect& a) { return static_cast<long long>(a.width) * a.height; };
        const long long waste = area(both) - area(r) - area(clip) + area(r.Intersected(clip));
        if (waste <= static_cast<long long>(both.width) + both.height) {
            r = both;
            return;
        }
    }
    // Past very many pieces one rectangle repaints faster than they do. Not sooner: the
    // outlines of a sheet's frames, the last ones and the new, are a few long lines per row
    // and column of frames, and their bounding box would be the whole sheet.
    constexpr std::size_t Most_Pieces = 512;
    if (list.size() >= Most_Pieces) {
        Rect all = clip;
        for (const Rect& r : list)
            all = all.United(r);
        list.assign(1, all);
        return;
    }
    list.push_back(clip);
}

} // namespace

void Window_Surface::Damage(const Rect& area) {
    const Rect clip = area.Intersected(Bounds());
    if (!clip.Empty())
        Add_Rect(damage_, clip);
}

void Window_Surface::Mark(const Rect& clipped) {
    if (clipped.Empty())
        return;
    Add_Rect(damage_, clipped);
    Add_Rect(drawn_, clipped);
}

void Window_Surface::Restore_Drawn() {
    std::vector<Rect> drawn;
    drawn.swap(drawn_);
    Restore_All(drawn);
}

void Window_Surface::Restore_Drawn_Outside(const Rect& keep) {
    std::vector<Rect> drawn;
    drawn.swap(drawn_);
    std::vector<Rect> around;
    around.reserve(drawn.size());
    for (const Rect& r : drawn) {
        const Rect inside = r.Intersected(keep);
        if (inside.Empty()) {
            around.push_back(r);
            continue;
        }
        // What lies around the kept part: the rows above and below it, the columns beside.
        around.push_back({r.left, r.top, r.width, inside.top - r.top});
        around.push_back({r.left, inside.Bottom(), r.width, r.Bottom() - inside.Bottom()});
        around.push_back({r.left, inside.top, inside.left - r.left, inside.height});
        around.push_back({inside.Right(), inside.top, r.Right() - inside.Right(), inside.height});
        Add_Rect(drawn_, inside);
    }
    Restore_All(around);
}

std::vector<Rect> Window_Surface::Take_Damage() {
    Settle();
    std::vector<Rect> taken;
    taken.swap(damage_);
    return taken;
}
