#include "render_preview.h"

#include <cstddef>

namespace {

// The grey of a colour: the truncated mean of its three components.
inline std::uint8_t Grey_Of(Colour c) {
    return static_cast<std::uint8_t>((Red_Of(c) + Green_Of(c) + Blue_Of(c)) / 3);
}

} // namespace

Sprite_Levels Render_Preview(Editor_State& state, Window_Surface& surface,
                             Action_Buttons* buttons) {
    const int s = state.Sprite_Scale;
    const Rect sprite = Sprite_Area(state);
    const int L = sprite.left;
    const int T = sprite.top;
    const int W = sprite.width;
    const int H = sprite.height;
    const std::size_t stride = static_cast<std::size_t>(W) + 1;
    const Scene& scene = surface.Clean_Scene();

    // Grey pass over (W + 1) x (H + 1) pixels, read from the clean scene.
    std::vector<std::uint8_t> grey(stride * (static_cast<std::size_t>(H) + 1));
    std::vector<Colour> row(stride);
    for (int y = 0; y <= H; ++y) {
        scene.Fill_Row(L, T + y, W + 1, row.data());
        std::uint8_t* out = grey.data() + static_cast<std::size_t>(y) * stride;
        for (std::size_t x = 0; x < stride; ++x)
            out[x] = Grey_Of(row[x]);
    }
    const Colour last = row[stride - 1];
    state.Channel_Red = Red_Of(last);
    state.Channel_Green = Green_Of(last);
    state.Channel_Blue = Blue_Of(last);

    // Block pass: the top two bits of each block's truncated mean.
    Sprite_Levels result{state.Sprite_Width, state.Sprite_Height, {}};
    result.levels.resize(static_cast<std::size_t>(result.width) *
                         static_cast<std::size_t>(result.height));
    std::vector<int> column_sums(static_cast<std::size_t>(W));
    const int count = s * s;
    for (int by = 0; by < result.height; ++by) {
        std::fill(column_sums.begin(), column_sums.end(), 0);
        for (int yy = 0; yy < s; ++yy) {
            const std::uint8_t* g = grey.data() + static_cast<std::size_t>(by * s + yy) * stride;
            for (int x = 0; x < W; ++x)
                column_sums[static_cast<std::size_t>(x)] += g[x];
        }
        for (int bx = 0; bx < result.width; ++bx) {
            int sum = 0;
            for (int xx = 0; xx < s; ++xx)
                sum += column_sums[static_cast<std::size_t>(bx * s + xx)];
            const int q = (sum / count) & 192;
            result.levels[static_cast<std::size_t>(by * result.width + bx)] =
                static_cast<std::uint8_t>(q / 64);
        }
    }

    // Paint the result, row by row, only where the window shows it.
    const Rect visible = Rect{L, T, W + 1, H + 1}.Intersected(surface.Bounds());
    for (int y = visible.top; y < visible.Bottom(); ++y) {
        const int r = y - T;
        const std::uint8_t* g = grey.data() + static_cast<std::size_t>(r) * stride;
        if (r == H) {
            for (std::size_t x = 0; x < stride; ++x)
                row[x] = Grey(g[x]);
        } else {
            const std::uint8_t* levels =
                result.levels.data() + static_cast<std::size_t>((r / s) * result.width);
            for (int x = 0; x < W; ++x)
                row[static_cast<std::size_t>(x)] = Grey(levels[x / s] * 64);
            row[stride - 1] = Grey(g[W]);
        }
        surface.Blit({L, y, W + 1, 1}, row.data());
    }

    if (buttons)
        buttons->Set_Create_Sprite_Visible(true);
    return result;
}
