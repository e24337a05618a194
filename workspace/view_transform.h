#pragma once

#include <cstdint>

/// How picture pixels map to window pixels: a zoom of 2^Zoom_Log2 (1/16 to 16) and the window
/// position of the picture's top-left corner, kept in 1/4096 of a window pixel so that zooming
/// in and out again about the same point lands exactly where it began. Picture pixel p covers
/// the window pixels from Window_Edge(p) up to Window_Edge(p + 1); window pixel w shows the
/// picture pixel under its centre.
struct View_Transform {
    static constexpr int Min_Zoom_Log2 = -4;
    static constexpr int Max_Zoom_Log2 = 4;
    static constexpr std::int64_t Unit = 4096;

    std::int64_t Origin_X = 0;
    std::int64_t Origin_Y = 0;
    int Zoom_Log2 = 0;

    /// The view showing picture pixel (0, 0) at window pixel (x, y), at 100 %.
    static constexpr View_Transform At(int x, int y) { return {x * Unit, y * Unit, 0}; }

    /// The picture column shown at window column x, and the same for rows.
    constexpr int Picture_X(int x) const { return Picture_Of(x, Origin_X); }
    constexpr int Picture_Y(int y) const { return Picture_Of(y, Origin_Y); }
    /// The first window column showing picture column p (or later ones); the same for rows.
    constexpr int Window_X(int p) const { return Window_Of(p, Origin_X); }
    constexpr int Window_Y(int p) const { return Window_Of(p, Origin_Y); }

    /// The zoom as a percentage, 6.25 shown as 6.
    constexpr int Percent() const { return Zoom_Log2 >= 0 ? 100 << Zoom_Log2 : 100 >> -Zoom_Log2; }

    /// The same view moved by (dx, dy) window pixels.
    constexpr View_Transform Panned(int dx, int dy) const {
        return {Origin_X + dx * Unit, Origin_Y + dy * Unit, Zoom_Log2};
    }

    /// The view at another zoom (held within 1/16 .. 16) that keeps the point under the centre
    /// of window pixel (x, y) where it is.
    constexpr View_Transform Zoomed_About(int x, int y, int zoom_log2) const {
        const int to = zoom_log2 < Min_Zoom_Log2   ? Min_Zoom_Log2
                       : zoom_log2 > Max_Zoom_Log2 ? Max_Zoom_Log2
                                                   : zoom_log2;
        return {Zoomed_Origin(x, Origin_X, to), Zoomed_Origin(y, Origin_Y, to), to};
    }

    friend constexpr bool operator==(const View_Transform&, const View_Transform&) = default;

private:
    static constexpr std::int64_t Floor_Div(std::int64_t n, std::int64_t d) {
        const std::int64_t q = n / d;
        return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
    }
    static constexpr std::int64_t Ceil_Div(std::int64_t n, std::int64_t d) {
        return -Floor_Div(-n, d);
    }

    // Window pixel w's centre lies at w + 1/2; picture pixel p begins at origin + p * zoom.
    constexpr int Picture_Of(int w, std::int64_t origin) const {
        const std::int64_t from_origin = std::int64_t{w} * Unit + Unit / 2 - origin;
        if (Zoom_Log2 >= 0)
            return static_cast<int>(Floor_Div(from_origin, Unit << Zoom_Log2));
        return static_cast<int>(Floor_Div(from_origin * (std::int64_t{1} << -Zoom_Log2), Unit));
    }
    constexpr int Window_Of(int p, std::int64_t origin) const {
        const std::int64_t edge = Zoom_Log2 >= 0 ? (std::int64_t{p} * Unit) << Zoom_Log2
                                                 : (std::int64_t{p} * Unit) >> -Zoom_Log2;
        return static_cast<int>(Ceil_Div(origin + edge - Unit / 2, Unit));
    }
    // The anchor a (a window pixel's centre) stays: new origin = a - (a - origin) * new / old.
    constexpr std::int64_t Zoomed_Origin(int w, std::int64_t origin, int to) const {
        const std::int64_t anchor = std::int64_t{w} * Unit + Unit / 2;
        const std::int64_t from = anchor - origin;
        const int shift = to - Zoom_Log2;
        const std::int64_t scaled = shift >= 0 ? from * (std::int64_t{1} << shift)
                                               : Floor_Div(from, std::int64_t{1} << -shift);
        return anchor - scaled;
    }
};
