#include "convert_area.h"

#include <algorithm>
#include <array>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The grey of a colour: the truncated mean of its three components. The sum is at most 765,
// where (v * 21846) >> 16 equals v / 3 exactly; in 16-bit lanes that keeps the loops over a
// row vectorised.
inline std::uint16_t Grey_Of(Colour c) {
    const auto sum =
        static_cast<std::uint16_t>((c & 255u) + ((c >> 8) & 255u) + ((c >> 16) & 255u));
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(sum) * 21846u) >> 16);
}

// Adds the grey of each of `count` pixels to the sum of its column.
void Add_Greys(const Colour* pixels, std::uint16_t* sums, std::size_t count) {
    std::size_t x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time, exactly as Grey_Of: red + blue by a multiply-add of the 16-bit
    // halves, then green, packed to 16 bits and divided by 3 with the same multiply-high. This
    // loop is most of the conversion's work.
    const __m128i red_and_blue = _mm_set1_epi32(0x00FF00FF);
    const __m128i low_byte = _mm_set1_epi32(0xFF);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i third = _mm_set1_epi16(21846);
    const auto channel_sums = [&](__m128i four) {
        return _mm_add_epi32(_mm_madd_epi16(_mm_and_si128(four, red_and_blue), ones),
                             _mm_and_si128(_mm_srli_epi32(four, 8), low_byte));
    };
    for (; x + 8 <= count; x += 8) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 4));
        const __m128i greys =
            _mm_mulhi_epu16(_mm_packs_epi32(channel_sums(first), channel_sums(second)), third);
        auto* column = reinterpret_cast<__m128i*>(sums + x);
        _mm_storeu_si128(column, _mm_add_epi16(_mm_loadu_si128(column), greys));
    }
#endif
    for (; x < count; ++x)
        sums[x] = static_cast<std::uint16_t>(sums[x] + Grey_Of(pixels[x]));
}

// As Add_Greys, but a marked pixel is counted instead of summed.
void Add_Opaque_Greys(const Colour* pixels, std::uint16_t* sums, std::uint16_t* clear,
                      std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        if (Is_Marked_Transparent(pixels[x]))
            ++clear[x];
        else
            sums[x] = static_cast<std::uint16_t>(sums[x] + Grey_Of(pixels[x]));
    }
}

// Each block's truncated mean grey, and whether at least half of its pixels are transparent
// (only when transparency counts).
struct Block_Means {
    std::vector<int> mean;
    std::vector<std::uint8_t> clear;
};

Block_Means Means_Of(const Scene& scene, int left, int top, const Conversion_Settings& settings) {
    const int s = settings.scale;
    const bool transparency = settings.options.Transparent_Level.has_value();
    const std::size_t columns = static_cast<std::size_t>(settings.width * s);
    const std::size_t blocks =
        static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.height);
    Block_Means means{std::vector<int>(blocks), std::vector<std::uint8_t>(blocks)};

    // A row that lies wholly on the picture is read where it is, without a copy.
    Rect on_picture;
    if (scene.picture)
        on_picture =
            scene.picture_area.Intersected({scene.picture_area.left, scene.picture_area.top,
                                            scene.picture->width, scene.picture->height});
    const int area_width = static_cast<int>(columns);
    const bool columns_on_picture =
        left >= on_picture.left && left + area_width <= on_picture.Right();
    std::vector<Colour> row(columns);
    const auto read_row = [&](int y) -> const Colour* {
        if (columns_on_picture && y >= on_picture.top && y < on_picture.Bottom())
            return scene.picture->Row(y - scene.picture_area.top) +
                   (left - scene.picture_area.left);
        scene.Fill_Row(left, y, area_width, row.data());
        return row.data();
    };

    // One block row at a time: the grey of each pixel is summed per column over the block
    // row's s rows, then per block. At most 20 rows of 255: a column's sum fits 16 bits.
    std::vector<std::uint16_t> column_sums(columns);
    std::vector<std::uint16_t> column_clear(transparency ? columns : 0);
    const int count = s * s;
    for (int by = 0; by < settings.height; ++by) {
        std::fill(column_sums.begin(), column_sums.end(), std::uint16_t{0});
        std::fill(column_clear.begin(), column_clear.end(), std::uint16_t{0});
        for (int yy = 0; yy < s; ++yy) {
            const Colour* pixels = read_row(top + by * s + yy);
            if (transparency)
                Add_Opaque_Greys(pixels, column_sums.data(), column_clear.data(), columns);
            else
                Add_Greys(pixels, column_sums.data(), columns);
        }
        const std::size_t first_block = static_cast<std::size_t>(by * settings.width);
        for (int bx = 0; bx < settings.width; ++bx) {
            const std::size_t first = static_cast<std::size_t>(bx * s);
            int sum = 0;
            int clear = 0;
            for (std::size_t x = first; x < first + static_cast<std::size_t>(s); ++x)
                sum += column_sums[x];
            if (transparency)
                for (std::size_t x = first; x < first + static_cast<std::size_t>(s); ++x)
                    clear += column_clear[x];
            const std::size_t block = first_block + static_cast<std::size_t>(bx);
            if (2 * clear >= count) {
                means.clear[block] = 1;
                continue;
            }
            means.mean[block] = sum / (count - clear);
        }
    }
    return means;
}

// Stretches the opaque blocks' means from [lo, hi] to [0, 255].
void Stretch_Levels(Block_Means& means) {
    int lo = 255;
    int hi = 0;
    for (std::size_t i = 0; i < means.mean.size(); ++i)
        if (!means.clear[i]) {
            lo = std::min(lo, means.mean[i]);
            hi = std::max(hi, means.mean[i]);
        }
    if (hi <= lo)
        return;
    for (std::size_t i = 0; i < means.mean.size(); ++i)
        if (!means.clear[i])
            means.mean[i] = (means.mean[i] - lo) * 255 / (hi - lo);
}

// The 8 x 8 Bayer matrix; entry b stands for the threshold (2b + 1) / 128 of a level step.
constexpr std::array<std::array<int, 8>, 8> Bayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// A mean m stands for 3m / 255 of a level; here values are in 255ths of a level.
int Nearest_Level(int value) {
    if (value <= 127)
        return 0;
    return std::min(3, (value + 127) / 255);
}

struct Share {
    int dx;
    int dy;
    int sixteenths;
};

// Error diffusion left to right along every row, top row first. Each share is truncated and,
// for Floyd-Steinberg, the last neighbour takes what is left, so no error is lost inside the
// sprite; Atkinson passes six eighths and drops the rest by design. A transparent block
// neither takes nor passes error.
template <std::size_t N>
void Diffuse(const Block_Means& means, int width, int height, const std::array<Share, N>& shares,
             bool keep_remainder, std::vector<std::uint8_t>& levels) {
    constexpr int Margin = 2;
    const int stride = width + 2 * Margin;
    std::vector<int> error(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height + 2));
    const auto at = [&](int x, int y) -> int& {
        return error[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
                     static_cast<std::size_t>(x + Margin)];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            if (means.clear[i])
                continue;
            const int value = 3 * means.mean[i] + at(x, y);
            const int level = Nearest_Level(value);
            levels[i] = static_cast<std::uint8_t>(level);
            const int left_over = value - 255 * level;
            int passed = 0;
            for (std::size_t k = 0; k < N; ++k) {
                int part = left_over * shares[k].sixteenths / 16;
                if (keep_remainder && k + 1 == N)
                    part = left_over - passed;
                passed += part;
                const int tx = x + shares[k].dx;
                const int ty = y + shares[k].dy;
                if (tx < 0 || tx >= width || ty >= height)
                    continue;
                if (means.clear[static_cast<std::size_t>(ty * width + tx)])
                    continue;
                at(tx, ty) += part;
            }
        }
}

constexpr std::array<Share, 4> Floyd_Steinberg_Shares = {
    {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
constexpr std::array<Share, 6> Atkinson_Shares = {
    {{1, 0, 2}, {2, 0, 2}, {-1, 1, 2}, {0, 1, 2}, {1, 1, 2}, {0, 2, 2}}};

} // namespace

Result<Sprite_Levels> Convert_Area(const Scene& picture, int left, int top,
                                   const Conversion_Settings& settings) {
    if (Status valid = Check_Sprite_Settings(settings.width, settings.height, settings.scale,
                                             settings.options);
        !valid)
        return valid;
    const Conversion_Options& options = settings.options;
    Block_Means means = Means_Of(picture, left, top, settings);
    if (options.Auto_Levels)
        Stretch_Levels(means);
    if (options.Invert)
        for (int& m : means.mean)
            m = 255 - m;

    Sprite_Levels result{settings.width, settings.height,
                         std::vector<std::uint8_t>(means.mean.size())};
    std::vector<std::uint8_t>& levels = result.levels;
    const int w = settings.width;
    switch (options.Dithering) {
    case Dither::None: {
        const auto [a, b, c] = options.Cuts;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const int m = means.mean[i];
            levels[i] = static_cast<std::uint8_t>((m >= a) + (m >= b) + (m >= c));
        }
        break;
    }
    case Dither::Ordered:
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const int x = static_cast<int>(i) % w;
            const int y = static_cast<int>(i) / w;
            const int value = 3 * means.mean[i];
            const int base = value / 255;
            const int rest = value - 255 * base;
            const int threshold =
                2 * Bayer[static_cast<std::size_t>(y % 8)][static_cast<std::size_t>(x % 8)] + 1;
            levels[i] = static_cast<std::uint8_t>(base + (rest * 128 > threshold * 255 ? 1 : 0));
        }
        break;
    case Dither::Floyd_Steinberg:
        Diffuse(means, w, settings.height, Floyd_Steinberg_Shares, true, levels);
        break;
    case Dither::Atkinson:
        Diffuse(means, w, settings.height, Atkinson_Shares, false, levels);
        break;
    }
    if (options.Transparent_Level)
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (means.clear[i])
                levels[i] = static_cast<std::uint8_t>(*options.Transparent_Level);
    return result;
}
