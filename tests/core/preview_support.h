#pragma once

#include "core/editor_state.h"
#include "core/picture.h"
#include "workspace/window_surface.h"

#include <memory>
#include <vector>

/// A picture whose neighbouring pixels differ in every channel and whose greys cover the
/// whole range, so a shifted, mirrored or rounded result cannot pass.
inline std::shared_ptr<Pixel_Image> Busy_Picture(int w, int h) {
    auto picture = std::make_shared<Pixel_Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->At(x, y) =
                Make_Colour((x * 37 + y * 11) % 256, (x * 13 + y * 71) % 256, (x * y + 5) % 256);
    return picture;
}

inline Scene Scene_With(std::shared_ptr<const Pixel_Image> picture, int left, int top) {
    Scene scene;
    scene.picture_area = {left, top, picture->width, picture->height};
    scene.picture = std::move(picture);
    return scene;
}

/// The picture with its pixels held at (left, top), in picture pixels, as the conversion takes
/// a decoded part at its place.
inline Picture Picture_With(std::shared_ptr<const Pixel_Image> image, int left, int top) {
    Picture picture;
    picture.width = left + image->width;
    picture.height = top + image->height;
    picture.placed = {left, top, image->width, image->height};
    picture.pixels = std::move(image);
    return picture;
}

/// The conversion's picture of a scene shown at 100 %, in the scene's window pixels.
inline Picture Picture_Of(const Scene& scene) {
    Picture picture;
    picture.placed = scene.picture_area;
    picture.pixels = scene.picture;
    if (scene.picture) {
        picture.width = scene.picture_area.left + scene.picture->width;
        picture.height = scene.picture_area.top + scene.picture->height;
    }
    return picture;
}

inline Window_Surface Surface_Showing(const Scene& scene, int width, int height) {
    Window_Surface surface(width, height);
    surface.Set_Scene(scene);
    surface.Restore(surface.Bounds());
    return surface;
}

inline Editor_State Sprite_State(int left, int top, int width, int height, int scale) {
    Editor_State state;
    Apply_Start_Up_Values(state);
    state.Sprite.left = left;
    state.Sprite.top = top;
    state.Sprite.width = width;
    state.Sprite.height = height;
    state.Sprite.scale = scale;
    return state;
}

/// The preview done the slow, literal way, one Read_Pixel and Write_Pixel at a time on a
/// surface that shows the whole area and nothing drawn: a grey pass over (W + 1) x (H + 1)
/// pixels, then the top two bits of each block's truncated mean; the column and row past the
/// area are then shown as they were, since the preview covers exactly the area.
inline void Literal_Preview(const Editor_State& state, Window_Surface& surface) {
    const int s = state.Sprite.scale;
    const int L = state.Sprite.left;
    const int T = state.Sprite.top;
    const int W = state.Sprite.width * s;
    const int H = state.Sprite.height * s;
    for (int y = T; y <= T + H; ++y)
        for (int x = L; x <= L + W; ++x) {
            const Colour c = surface.Read_Pixel(x, y);
            const Colour red = c & 255;
            const Colour c2 = c / 256;
            const Colour green = c2 & 255;
            const Colour blue = (c2 / 256) & 255;
            const int v = static_cast<int>((red + green + blue) / 3);
            surface.Write_Pixel(x, y, Make_Colour(v, v, v));
        }
    for (int y0 = T; y0 <= T + H - s; y0 += s)
        for (int x0 = L; x0 <= L + W - s; x0 += s) {
            int count = 0;
            int sum = 0;
            for (int yy = y0; yy <= y0 + s - 1; ++yy)
                for (int xx = x0; xx <= x0 + s - 1; ++xx) {
                    ++count;
                    sum += static_cast<int>(surface.Read_Pixel(xx, yy) & 255);
                }
            const int q = (sum / count) & 192;
            for (int yy = y0; yy <= y0 + s - 1; ++yy)
                for (int xx = x0; xx <= x0 + s - 1; ++xx)
                    surface.Write_Pixel(xx, yy, Make_Colour(q, q, q));
        }
    surface.Restore({L + W, T, 1, H + 1});
    surface.Restore({L, T + H, W + 1, 1});
}

/// The grey the preview's first pass makes of a colour.
inline int Grey_Level_Of(Colour c) { return (Red_Of(c) + Green_Of(c) + Blue_Of(c)) / 3; }
