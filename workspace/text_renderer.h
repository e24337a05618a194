#pragma once

#include "host/colour.h"
#include "host/pixel_image.h"
#include "host/rect.h"

#include <string_view>

/// Draws text onto a pixel buffer; the window uses Qt's default font, tests a stand-in.
class Text_Renderer {
public:
    virtual ~Text_Renderer() = default;
    /// Draws `text` with its top-left at (x, y) on a transparent background and returns the
    /// rectangle it may have touched (clipped to the target).
    virtual Rect Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                           Colour colour) = 0;
};

/// A font-free renderer: each visible character is a 5 x 8 box on a 6-pixel advance. It keeps
/// headless runs and tests independent of installed fonts.
class Block_Text_Renderer final : public Text_Renderer {
public:
    static constexpr int Advance = 6;
    static constexpr int Glyph_Width = 5;
    static constexpr int Glyph_Height = 8;
    Rect Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                   Colour colour) override;
};
