#include "sprite_file.h"

#include <string_view>

namespace {

#ifdef _WIN32
constexpr std::string_view Separators = "\\/";
#else
constexpr std::string_view Separators = "/";
#endif

constexpr std::string_view Line_End = "\r\n";

void Line(std::string& text, std::string_view content) {
    text.append(content);
    text.append(Line_End);
}

// A path goes into a comment line; a line break or other control character in a file name
// would end the comment and put the rest of the name into the program as source text.
std::string Comment_Safe(std::string_view path) {
    std::string safe(path);
    for (char& c : safe)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return safe;
}

} // namespace

std::string Derive_Sprite_Path(const std::string& image_path) {
    const std::size_t last_separator = image_path.find_last_of(Separators);
    const std::size_t name_start = last_separator == std::string::npos ? 0 : last_separator + 1;
    // A hidden file's leading dot is part of its name, not the start of an extension.
    const std::size_t dot = image_path.find('.', name_start + 1);
    if (dot == std::string::npos || name_start >= image_path.size())
        return image_path + ".Sprite";
    return image_path.substr(0, dot + 1) + "Sprite";
}

std::string Sprite_File_Text(const Editor_State& state, const Sprite_Levels& levels,
                             const Date_Time& when) {
    const int x = state.Sprite_Width;
    const int y = state.Sprite_Height;
    std::string text;
    text.reserve(1024 + static_cast<std::size_t>(levels.height) *
                            (32 + static_cast<std::size_t>(levels.width) * 2));
    Line(text, "' Tavimo v1.0");
    Line(text, "'");
    Line(text, "' Created " + Date_Text(when) + " at " + Time_Text(when));
    Line(text, "'");
    Line(text, "' Original image " + Comment_Safe(state.Image_Path));
    Line(text, "'");
    Line(text, "' Sprite Dimensions ; X= " + Value_Text(x) + " Y= " + Value_Text(y) + " Colors= 4");
    Line(text, "' Color #0 ; R,G,B - %00000000,%00000000,%00000000");
    Line(text, "' Color #1 ; R,G,B - %01000000,%01000000,%01000000");
    Line(text, "' Color #2 ; R,G,B - %10000000,%10000000,%10000000");
    Line(text, "' Color #3 ; R,G,B - %11000000,%11000000,%11000000");
    Line(text, "'");
    Line(text, "Sprite_pixdef     word                    '" + Comment_Safe(state.Sprite_Path));
    Line(text, "                  byte     " + Value_Text(x / 8) + "," + Value_Text(y) + "," +
                   Value_Text(x / 2) + "," + Value_Text(y / 2));
    Line(text, " ");

    std::string digits;
    for (int row = 0; row < levels.height; ++row) {
        digits.clear();
        for (int col = 0; col < levels.width; ++col)
            digits += static_cast<char>('0' + levels.At(col, row));
        std::string literals;
        for (std::size_t k = 0; k < digits.size(); k += 8) {
            literals += "%%";
            literals.append(digits, k, 8);
            literals += ',';
        }
        if (!literals.empty())
            literals.pop_back();
        Line(text, "                  word     " + literals);
    }
    return text;
}

Status Write_Sprite_File(Editor_State& state, Window_Surface& surface, const Clock& clock,
                         Text_File_Output& output, Action_Buttons* buttons) {
    if (output.Same_File(state.Sprite_Path, state.Image_Path))
        return Status::Failed("Cannot write the sprite file \"" + state.Sprite_Path +
                              "\": it is the picture itself, which would be lost.");
    const Sprite_Levels levels = Render_Preview(state, surface, buttons);
    const std::string text = Sprite_File_Text(state, levels, clock.Now());
    const Status written = output.Write_Text_File(state.Sprite_Path, text);
    if (written && buttons)
        buttons->Set_Create_Sprite_Visible(false);
    return written;
}
