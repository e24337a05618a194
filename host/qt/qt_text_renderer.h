#pragma once

#include "host/text_renderer.h"

/// Draws text with the application's default font; needs a QGuiApplication.
class Qt_Text_Renderer final : public Text_Renderer {
public:
    Rect Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                   Colour colour) override;
};
