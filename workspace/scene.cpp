#include "scene.h"

#include <algorithm>
#include <cstring>

Scene Scene::Showing(std::shared_ptr<const Pixel_Image> picture, const View_Transform& view) {
    Scene scene;
    scene.view = view;
    const int left = view.Window_X(0);
    const int top = view.Window_Y(0);
    if (picture)
        scene.picture_area = {left, top, view.Window_X(picture->width) - left,
                              view.Window_Y(picture->height) - top};
    else
        scene.picture_area = {left, top, 0, 0};
    scene.picture = std::move(picture);
    return scene;
}

Scene Scene::Showing(const Picture_Cache& cache, const View_Transform& view) {
    if (cache.Reduction_Log2() == 0)
        return Showing(cache.Get(), view);
    Scene scene;
    scene.view = view;
    const int left = view.Window_X(0);
    const int top = view.Window_Y(0);
    scene.picture_area = {left, top, view.Window_X(cache.Width()) - left,
                          view.Window_Y(cache.Height()) - top};
    scene.picture = cache.Get();
    scene.reduction_log2 = cache.Reduction_Log2();
    scene.areas = cache.Areas();
    return scene;
}

View_Transform Scene::Current_View() const {
    if (view.Zoom_Log2 == 0 &&
        (view.Window_X(0) != picture_area.left || view.Window_Y(0) != picture_area.top))
        return View_Transform::At(picture_area.left, picture_area.top);
    return view;
}

Colour Scene::At(int x, int y) const {
    Colour c = background;
    Fill_Row(x, y, 1, &c);
    return c;
}

void Scene::Fill_Row(int x, int y, int count, Colour* out) const {
    if (count <= 0)
        return;
    Rect shown;
    const bool natural = view.Zoom_Log2 == 0 && reduction_log2 == 0;
    if (picture) {
        // The area takes the picture's size, but guard against a mismatch all the same.
        shown = natural ? picture_area.Intersected({picture_area.left, picture_area.top,
                                                    picture->width, picture->height})
                        : picture_area;
    }
    const int from = std::clamp(shown.left, x, x + count);
    const int to = std::clamp(shown.Right(), from, x + count);
    if (shown.Empty() || y < shown.top || y >= shown.Bottom() || to <= from) {
        std::fill(out, out + count, background);
        return;
    }
    // Only the parts beside the picture take the background: this runs for every row of a
    // restore or a preview.
    std::fill(out, out + (from - x), background);
    if (natural) {
        const Colour* src = picture->Row(y - picture_area.top) + (from - picture_area.left);
        std::memcpy(out + (from - x), src, static_cast<std::size_t>(to - from) * sizeof(Colour));
    } else {
        // A reduced view's pixels are the picture's seen 2^k times smaller: through the same
        // origin at k steps more zoom.
        const View_Transform held{view.Origin_X, view.Origin_Y, view.Zoom_Log2 + reduction_log2};
        const int row = std::clamp(held.Picture_Y(y), 0, picture->height - 1);
        const Colour* src = picture->Row(row);
        const int last = picture->width - 1;
        Colour* put = out + (from - x);
        if (held.Zoom_Log2 < 0) {
            // Shrunk: every window pixel steps the same number of picture pixels.
            const int step = 1 << -held.Zoom_Log2;
            int p = held.Picture_X(from);
            for (int w = from; w < to; ++w, p += step)
                *put++ = src[std::min(p, last)];
        } else {
            // Enlarged: each picture pixel repeats over a run of window pixels.
            for (int w = from; w < to;) {
                const int p = std::clamp(held.Picture_X(w), 0, last);
                const int run_end = std::min(to, std::max(w + 1, held.Window_X(p + 1)));
                const Colour c = src[p];
                for (; w < run_end; ++w)
                    *put++ = c;
            }
        }
    }
    std::fill(out + (to - x), out + count, background);
}
