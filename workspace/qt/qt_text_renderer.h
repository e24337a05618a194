#pragma once

#include "workspace/text_renderer.h"

#include <QFont>
#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

/// Draws text with the application's default font; needs a QGuiApplication. The status row is
/// drawn again on every pointer move, so a text drawn over pixels it has met before is copied
/// from the earlier result instead of being laid out and drawn again: the same pixels as
/// drawing it, at a fraction of the cost.
class Qt_Text_Renderer final : public Text_Renderer {
public:
    Rect Draw_Text(Pixel_Image& target, int x, int y, std::string_view text,
                   Colour colour) override;

private:
    struct Drawn {
        int width = 0;
        int height = 0;
        std::vector<Colour> before;
        std::vector<Colour> after;
    };
    std::unordered_map<std::string, Drawn> drawn_;
    /// Each text as it is shown, looked up once among the translations installed when this
    /// renderer first drew it.
    std::unordered_map<std::string, QString> words_;
    /// How wide each text is in the font, which its layout takes longer to tell than copying
    /// the remembered pixels does.
    std::unordered_map<std::string, int> advances_;
    QFont font_;
    int font_height_ = 0;
    int font_ascent_ = 0;
};
