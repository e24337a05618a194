#pragma once

// The whole conversion rule written out the slow way, one block and one pixel at a time,
// straight from the README's description, for the tests of the conversion, the converter and
// the panel to compare against. It shares no code with the conversion.

#include "core/blue_noise.h"
#include "core/convert_area.h"
#include "host/pixel_image.h"

#include <gmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

/// The sRGB curve's decoding of a byte to linear light, 0 to 1.
inline double Reference_Decode(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

/// Linear light encoded back to sRGB on 0..255, rounded to the nearest (halves up).
inline int Reference_Encode(double light) {
    const double c = light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
    return static_cast<int>(std::floor(c * 255.0 + 0.5));
}

/// ⌊n / d⌋ for d > 0, rounding towards minus infinity.
inline long long Reference_Floor(long long n, long long d) {
    long long q = n / d;
    while (q * d > n)
        --q;
    while ((q + 1) * d <= n)
        ++q;
    return q;
}

/// Exactly whether 255 (m / 255)^(1 / G) >= h - 1/2 for G = g / 100: both sides are divided by
/// 255, doubled and raised to the power g, which leaves m^100 510^g >= (2h - 1)^g 255^100.
inline bool Reference_Gamma_Reaches(int m, int g, int h) {
    mpz_t left, right, factor;
    mpz_inits(left, right, factor, nullptr);
    mpz_ui_pow_ui(left, static_cast<unsigned long>(m), 100);
    mpz_ui_pow_ui(factor, 510, static_cast<unsigned long>(g));
    mpz_mul(left, left, factor);
    mpz_ui_pow_ui(right, static_cast<unsigned long>(2 * h - 1), static_cast<unsigned long>(g));
    mpz_ui_pow_ui(factor, 255, 100);
    mpz_mul(right, right, factor);
    const bool reaches = mpz_cmp(left, right) >= 0;
    mpz_clears(left, right, factor, nullptr);
    return reaches;
}

/// 255 (m / 255)^(1 / G) rounded to the nearest, halves up, for G = g / 100: the greatest h
/// from 0 to 255 that it reaches as h - 1/2, found by halving the range.
inline int Reference_Gamma(int m, int g) {
    static std::map<int, std::array<int, 256>> tables;
    auto [at, made] = tables.try_emplace(g);
    if (made)
        for (int v = 0; v < 256; ++v) {
            int lo = 0; // reached: every value reaches -1/2
            int hi = 256;
            while (hi - lo > 1) {
                const int h = (lo + hi) / 2;
                if (v > 0 && Reference_Gamma_Reaches(v, g, h))
                    lo = h;
                else
                    hi = h;
            }
            at->second[static_cast<std::size_t>(v)] = lo;
        }
    return at->second[static_cast<std::size_t>(m)];
}

/// The block means as the cuts or the dither meet them (after auto-levels and invert), and
/// which blocks are transparent.
struct Reference_Means {
    std::vector<int> mean;
    std::vector<bool> clear;
};

inline Reference_Means Reference_Block_Means(const Pixel_Image& picture, int left, int top,
                                             const Conversion_Settings& c) {
    const Conversion_Options& o = c.options;
    const int s = c.scale;
    const int n = c.width * c.height;
    Reference_Means r{std::vector<int>(static_cast<std::size_t>(n)),
                      std::vector<bool>(static_cast<std::size_t>(n))};
    for (int by = 0; by < c.height; ++by)
        for (int bx = 0; bx < c.width; ++bx) {
            long long sum = 0; // plain greys, or Rec. 601 in thousandths
            double light = 0;
            int opaque = 0;
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) {
                    const int x = left + bx * s + i;
                    const int y = top + by * s + j;
                    const bool on = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
                    const Colour colour = on ? picture.At(x, y) : Background_Colour;
                    if (o.Transparent_Level && (colour >> 24) < 128)
                        continue;
                    const int red = Red_Of(colour);
                    const int green = Green_Of(colour);
                    const int blue = Blue_Of(colour);
                    const bool luma = o.Grey == Grey_Rule::Luma;
                    if (o.Linear) {
                        const double lr = Reference_Decode(red);
                        const double lg = Reference_Decode(green);
                        const double lb = Reference_Decode(blue);
                        light += luma ? 0.299 * lr + 0.587 * lg + 0.114 * lb : (lr + lg + lb) / 3;
                    } else if (luma) {
                        sum += 299 * red + 587 * green + 114 * blue;
                    } else {
                        sum += (red + green + blue) / 3;
                    }
                    ++opaque;
                }
            const std::size_t k = static_cast<std::size_t>(by * c.width + bx);
            r.clear[k] = o.Transparent_Level && 2 * (s * s - opaque) >= s * s;
            if (r.clear[k])
                continue;
            if (o.Linear)
                r.mean[k] = Reference_Encode(light / opaque);
            else if (o.Grey == Grey_Rule::Luma)
                // The weighted mean, rounded to the nearest with halves up.
                r.mean[k] = static_cast<int>((2 * sum + 1000LL * opaque) / (2000LL * opaque));
            else
                r.mean[k] = static_cast<int>(sum / opaque);
        }
    if (o.Auto_Levels) {
        int lo = 256;
        int hi = -1;
        for (int k = 0; k < n; ++k)
            if (!r.clear[static_cast<std::size_t>(k)]) {
                lo = std::min(lo, r.mean[static_cast<std::size_t>(k)]);
                hi = std::max(hi, r.mean[static_cast<std::size_t>(k)]);
            }
        if (hi > lo)
            for (int k = 0; k < n; ++k)
                if (!r.clear[static_cast<std::size_t>(k)])
                    r.mean[static_cast<std::size_t>(k)] =
                        (r.mean[static_cast<std::size_t>(k)] - lo) * 255 / (hi - lo);
    }
    const auto held = [](long long v) { return static_cast<int>(std::clamp(v, 0LL, 255LL)); };
    if (o.Sharpen != 0) {
        const std::vector<int> before = r.mean;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::size_t k = static_cast<std::size_t>(y * c.width + x);
                if (r.clear[k])
                    continue;
                const int m = before[k];
                const int weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
                long long S = 0;
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) {
                        const int nx = x + i - 1;
                        const int ny = y + j - 1;
                        int neighbour = m;
                        if (nx >= 0 && ny >= 0 && nx < c.width && ny < c.height &&
                            !r.clear[static_cast<std::size_t>(ny * c.width + nx)])
                            neighbour = before[static_cast<std::size_t>(ny * c.width + nx)];
                        S += weights[j][i] * neighbour;
                    }
                r.mean[k] = held(m + Reference_Floor(o.Sharpen * (16LL * m - S) + 800, 1600));
            }
    }
    for (int k = 0; k < n; ++k) {
        if (r.clear[static_cast<std::size_t>(k)])
            continue;
        int& m = r.mean[static_cast<std::size_t>(k)];
        m = held(m + o.Brightness);
        m = held(128 + Reference_Floor((m - 128LL) * (100 + o.Contrast) + 50, 100));
        m = Reference_Gamma(m, o.Gamma);
    }
    if (o.Invert)
        for (int& m : r.mean)
            m = 255 - m;
    return r;
}

/// An error-diffusion kernel as the README's table writes it: five columns x - 2 to x + 2 for
/// rows y, y + 1 and y + 2, X the pixel itself, '.' no share.
struct Reference_Kernel {
    Dither dither;
    int divisor;
    std::array<std::string_view, 3> rows;
};

inline const std::vector<Reference_Kernel>& Reference_Kernels() {
    static const std::vector<Reference_Kernel> kernels = {
        {Dither::Floyd_Steinberg, 16, {". . X 7 .", ". 3 5 1 .", ". . . . ."}},
        {Dither::Jarvis_Judice_Ninke, 48, {". . X 7 5", "3 5 7 5 3", "1 3 5 3 1"}},
        {Dither::Stucki, 42, {". . X 8 4", "2 4 8 4 2", "1 2 4 2 1"}},
        {Dither::Burkes, 32, {". . X 8 4", "2 4 8 4 2", ". . . . ."}},
        {Dither::Sierra, 32, {". . X 5 3", "2 4 5 4 2", ". 2 3 2 ."}},
        {Dither::Sierra_Two_Row, 16, {". . X 4 3", "1 2 3 2 1", ". . . . ."}},
        {Dither::Sierra_Lite, 4, {". . X 2 .", ". 1 1 . .", ". . . . ."}},
    };
    return kernels;
}

/// The levels of the block means by the options' cuts or dither.
inline std::vector<int> Reference_Levels_Of(const Reference_Means& means,
                                            const Conversion_Settings& c) {
    const Conversion_Options& o = c.options;
    const int n = c.width * c.height;
    const std::vector<int>& mean = means.mean;
    const std::vector<bool>& clear = means.clear;
    static const int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    std::vector<int> level(static_cast<std::size_t>(n));
    // Error in 255ths of a level, one cell per sprite pixel; nothing leaves the sprite.
    std::vector<std::vector<int>> error(static_cast<std::size_t>(c.height),
                                        std::vector<int>(static_cast<std::size_t>(c.width)));
    for (int y = 0; y < c.height; ++y) {
        // Serpentine: odd rows from the right, every share's direction along the row turned.
        const bool from_right = o.Serpentine && y % 2 == 1;
        for (int step = 0; step < c.width; ++step) {
            const int x = from_right ? c.width - 1 - step : step;
            const int forward = from_right ? -1 : 1;
            const std::size_t k = static_cast<std::size_t>(y * c.width + x);
            const int m = mean[k];
            if (clear[k]) {
                level[k] = *o.Transparent_Level;
                continue;
            }
            switch (o.Dithering) {
            case Dither::None:
                level[k] =
                    (m >= o.Cuts[0] ? 1 : 0) + (m >= o.Cuts[1] ? 1 : 0) + (m >= o.Cuts[2] ? 1 : 0);
                break;
            case Dither::Ordered: {
                const int whole = 3 * m / 255;
                const int rest = 3 * m % 255; // the fraction rest / 255 of a level
                // Up one level where the fraction passes the threshold (2b + 1) / 128.
                level[k] = whole + (rest * 128 > (2 * bayer[y % 8][x % 8] + 1) * 255 ? 1 : 0);
                break;
            }
            case Dither::Blue_Noise: {
                const int whole = 3 * m / 255;
                const int rest = 3 * m % 255;
                // The matrix laid from the sprite's top-left pixel, repeated every 64 pixels.
                const int b = Blue_Noise_Matrix()[static_cast<std::size_t>((y % 64) * 64 + x % 64)];
                level[k] = whole + (rest * 8192 > (2 * b + 1) * 255 ? 1 : 0);
                break;
            }
            case Dither::Floyd_Steinberg:
            case Dither::Jarvis_Judice_Ninke:
            case Dither::Stucki:
            case Dither::Burkes:
            case Dither::Sierra:
            case Dither::Sierra_Two_Row:
            case Dither::Sierra_Lite:
            case Dither::Atkinson: {
                const int value =
                    3 * m + error[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                int best = 0;
                for (int l = 1; l <= 3; ++l)
                    if (std::abs(value - 255 * l) < std::abs(value - 255 * best))
                        best = l;
                level[k] = best;
                const int e = value - 255 * best;
                struct Target {
                    int dx, dy, part;
                };
                std::vector<Target> targets;
                if (o.Dithering == Dither::Atkinson) {
                    targets = {{1, 0, e / 8}, {2, 0, e / 8}, {-1, 1, e / 8},
                               {0, 1, e / 8}, {1, 1, e / 8}, {0, 2, e / 8}};
                } else {
                    // The shares in reading order, truncated; the last takes what is left.
                    for (const Reference_Kernel& kernel : Reference_Kernels())
                        if (kernel.dither == o.Dithering)
                            for (int dy = 0; dy < 3; ++dy)
                                for (int column = 0; column < 5; ++column) {
                                    const char w =
                                        kernel.rows[static_cast<std::size_t>(dy)]
                                                   [static_cast<std::size_t>(2 * column)];
                                    if (w >= '1' && w <= '9')
                                        targets.push_back(
                                            {column - 2, dy, e * (w - '0') / kernel.divisor});
                                }
                    int given = 0;
                    for (std::size_t t = 0; t + 1 < targets.size(); ++t)
                        given += targets[t].part;
                    targets.back().part = e - given;
                }
                for (const Target& t : targets) {
                    const int tx = x + forward * t.dx;
                    const int ty = y + t.dy;
                    if (tx < 0 || tx >= c.width || ty >= c.height)
                        continue;
                    if (clear[static_cast<std::size_t>(ty * c.width + tx)])
                        continue;
                    error[static_cast<std::size_t>(ty)][static_cast<std::size_t>(tx)] += t.part;
                }
                break;
            }
            }
        }
    }
    return level;
}

/// The levels of the area whose top-left corner is (left, top) in `picture`; beyond the
/// picture lies the background.
inline std::vector<int> Reference_Levels(const Pixel_Image& picture, int left, int top,
                                         const Conversion_Settings& c) {
    return Reference_Levels_Of(Reference_Block_Means(picture, left, top, c), c);
}
