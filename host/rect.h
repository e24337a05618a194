#pragma once

#include <algorithm>

/// An axis-aligned rectangle in window pixels; right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int Right() const { return left + width; }
    constexpr int Bottom() const { return top + height; }
    constexpr bool Empty() const { return width <= 0 || height <= 0; }
    constexpr bool Contains(int x, int y) const {
        return x >= left && x < Right() && y >= top && y < Bottom();
    }

    /// The rectangle spanning two corners given inclusively, in either order.
    static constexpr Rect From_Corners(int x1, int y1, int x2, int y2) {
        const int l = std::min(x1, x2);
        const int t = std::min(y1, y2);
        return {l, t, std::max(x1, x2) - l + 1, std::max(y1, y2) - t + 1};
    }

    constexpr Rect Intersected(const Rect& o) const {
        const int l = std::max(left, o.left);
        const int t = std::max(top, o.top);
        const int r = std::min(Right(), o.Right());
        const int b = std::min(Bottom(), o.Bottom());
        if (r <= l || b <= t)
            return {};
        return {l, t, r - l, b - t};
    }

    /// The smallest rectangle holding both; an empty side is ignored.
    constexpr Rect United(const Rect& o) const {
        if (Empty())
            return o;
        if (o.Empty())
            return *this;
        const int l = std::min(left, o.left);
        const int t = std::min(top, o.top);
        return {l, t, std::max(Right(), o.Right()) - l, std::max(Bottom(), o.Bottom()) - t};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};
