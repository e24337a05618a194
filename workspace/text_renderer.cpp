/*
 * Fills one solid box for each character other than a space, placed by its index in the text, and
 * returns the strip covered.
 */
#include "text_renderer.h"

Rect Block_Text_Renderer::Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                                    Colour colour) {
    const Rect bounds{0, 0, target.width, target.height};
    // Spaces and the gap after the last box count too: two characters at x = 10 span columns 10 to
    // 21.
    const Rect touched = Rect{x, y, static_cast<int>(text.size()) * Advance, Glyph_Height};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ')
            continue;
        const Rect glyph =
            Rect{x + static_cast<int>(i) * Advance, y, Glyph_Width, Glyph_Height}.Intersected(
                bounds);
        for (int gy = glyph.top; gy < glyph.Bottom(); ++gy)
            for (int gx = glyph.left; gx < glyph.Right(); ++gx)
                target.At(gx, gy) = colour;
    }
    return touched.Intersected(bounds);
}
