#include "window_font.h"

#include "workspace/track_frame.h"

#include <QFontInfo>
#include <QFontMetrics>

std::vector<Status_Text_Room> Status_Text_Rooms() {
    // Where each text starts and where the next item begins; 8 is the widest digit in most
    // fonts, and the pointer's position has up to four digits on a large screen.
    return {
        {QStringLiteral("Image Position:"), 240 - 150},
        {QStringLiteral("X = 8888"), 290 - 240},
        {QStringLiteral("Y = 8888"), 360 - 290},
        {QStringLiteral("Sprite Size:"), 425 - 360},
        {QStringLiteral("X="), 440 - 425},
        {QStringLiteral("Y="), 504 - 490},
        {QStringLiteral("Scale="), 592 - 555},
    };
}

int Status_Row_Height() { return Status_Row_Box.height; }

namespace {

bool Fits(const QFont& font) {
    const QFontMetrics metrics(font);
    if (metrics.height() > Status_Row_Height())
        return false;
    for (const Status_Text_Room& t : Status_Text_Rooms()) {
        if (metrics.horizontalAdvance(t.text) > t.room)
            return false;
    }
    return true;
}

} // namespace

QFont Fitted_Window_Font(const QFont& base) {
    constexpr int Smallest = 8;
    QFont font = base;
    for (int size = QFontInfo(base).pixelSize(); size >= Smallest; --size) {
        font.setPixelSize(size);
        if (Fits(font))
            return font;
    }
    font.setPixelSize(Smallest);
    return font;
}
