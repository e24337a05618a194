#include "render_preview.h"

#include <algorithm>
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
    // loop is most of the preview's work.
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

} // namespace

Sprite_Levels Render_Preview(Editor_State& state, Window_Surface& surface,
                             Action_Buttons* buttons) {
    const int s = state.Sprite_Scale;
    if (s < 1 || state.Sprite_Width < 1 || state.Sprite_Height < 1) {
        // Sizes outside the steppers' ranges (all zero before start-up) make no sprite; a zero
        // scale would divide by zero below.
        if (buttons)
            buttons->Set_Create_Sprite_Visible(true);
        return {};
    }
    const Rect sprite = Sprite_Area(state);
    const int L = sprite.left;
    const int T = sprite.top;
    const int W = sprite.width;
    const int H = sprite.height;
    const std::size_t columns = static_cast<std::size_t>(W);
    const Scene& scene = surface.Clean_Scene();
    const Rect painted = Rect{L, T, W + 1, H + 1}.Intersected(surface.Bounds());
    const auto shown = [&](int y) { return y >= painted.top && y < painted.Bottom(); };

    Sprite_Levels result{state.Sprite_Width, state.Sprite_Height, {}};
    result.levels.resize(static_cast<std::size_t>(result.width) *
                         static_cast<std::size_t>(result.height));

    // One block row at a time: the grey of each pixel is summed per column over the block
    // row's s rows, then per block; the rows are read from the clean scene, so nothing drawn
    // over the window gets in, and nothing depends on how much of the area the window shows.
    std::vector<Colour> row(columns + 1);
    // A row that lies wholly on the picture is read where it is, without a copy.
    Rect on_picture;
    if (scene.picture)
        on_picture =
            scene.picture_area.Intersected({scene.picture_area.left, scene.picture_area.top,
                                            scene.picture->width, scene.picture->height});
    const bool columns_on_picture = L >= on_picture.left && L + W + 1 <= on_picture.Right();
    const auto read_row = [&](int y) -> const Colour* {
        if (columns_on_picture && y >= on_picture.top && y < on_picture.Bottom())
            return scene.picture->Row(y - scene.picture_area.top) + (L - scene.picture_area.left);
        scene.Fill_Row(L, y, W + 1, row.data());
        return row.data();
    };
    std::vector<Colour> out(columns + 1);
    // At most 20 rows of 255: a column's sum fits 16 bits.
    std::vector<std::uint16_t> column_sums(columns);
    std::vector<std::uint32_t> gap_grey(static_cast<std::size_t>(s));
    const std::uint32_t count = static_cast<std::uint32_t>(s) * static_cast<std::uint32_t>(s);
    for (int by = 0; by < result.height; ++by) {
        std::fill(column_sums.begin(), column_sums.end(), std::uint16_t{0});
        for (int yy = 0; yy < s; ++yy) {
            const Colour* pixels = read_row(T + by * s + yy);
            Add_Greys(pixels, column_sums.data(), columns);
            gap_grey[static_cast<std::size_t>(yy)] = Grey_Of(pixels[columns]);
        }
        std::uint8_t* levels = result.levels.data() + static_cast<std::size_t>(by * result.width);
        for (int bx = 0; bx < result.width; ++bx) {
            const std::size_t first = static_cast<std::size_t>(bx * s);
            std::uint32_t sum = 0;
            for (std::size_t x = first; x < first + static_cast<std::size_t>(s); ++x)
                sum += column_sums[x];
            // The top two bits of the truncated mean.
            const std::uint32_t q = (sum / count) & 192u;
            levels[bx] = static_cast<std::uint8_t>(q / 64);
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(first), s,
                        Grey(static_cast<int>(q)));
        }
        // The block rows look the same on each of their s rows but for the gap column on the
        // right, which stays grey and unquantised.
        for (int yy = 0; yy < s; ++yy) {
            const int y = T + by * s + yy;
            if (!shown(y))
                continue;
            out[columns] = Grey(static_cast<int>(gap_grey[static_cast<std::size_t>(yy)]));
            surface.Blit({L, y, W + 1, 1}, out.data());
        }
    }

    // The gap row below the sprite, grey and unquantised; it also holds the last pixel that
    // the grey pass converts.
    const Colour* pixels = read_row(T + H);
    const Colour last = pixels[columns];
    state.Channel_Red = Red_Of(last);
    state.Channel_Green = Green_Of(last);
    state.Channel_Blue = Blue_Of(last);
    if (shown(T + H)) {
        for (std::size_t x = 0; x <= columns; ++x)
            out[x] = Grey(static_cast<int>(Grey_Of(pixels[x])));
        surface.Blit({L, T + H, W + 1, 1}, out.data());
    }

    if (buttons)
        buttons->Set_Create_Sprite_Visible(true);
    return result;
}
