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
    std::fill(out, out + count, background);
    if (!picture)
        return;
    // The area takes the picture's size, but guard against a mismatch all the same.
    const Rect shown = picture_area.Intersected(
        {picture_area.left, picture_area.top, picture->width, picture->height});
    if (y < shown.top || y >= shown.Bottom())
        return;
    const int from = std::max(x, shown.left);
    const int to = std::min(x + count, shown.Right());
    if (to <= from)
        return;
    const Colour* src = picture->Row(y - picture_area.top) + (from - picture_area.left);
    std::memcpy(out + (from - x), src, static_cast<std::size_t>(to - from) * sizeof(Colour));
}
