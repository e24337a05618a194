#include "scene.h"

#include <algorithm>
#include <cstring>

Colour Scene::At(int x, int y) const {
    Colour c = background;
    Fill_Row(x, y, 1, &c);
    return c;
}

void Scene::Fill_Row(int x, int y, int count, Colour* out) const {
    if (count <= 0)
        return;
    Rect shown;
    if (picture) {
        // The area takes the picture's size, but guard against a mismatch all the same.
        shown = picture_area.Intersected(
            {picture_area.left, picture_area.top, picture->width, picture->height});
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
    const Colour* src = picture->Row(y - picture_area.top) + (from - picture_area.left);
    std::memcpy(out + (from - x), src, static_cast<std::size_t>(to - from) * sizeof(Colour));
    std::fill(out + (to - x), out + count, background);
}
