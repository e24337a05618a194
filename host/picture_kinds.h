#pragma once

#include "message.h"

#include <array>
#include <string>
#include <string_view>

/// One kind of picture the program reads: what users call it, the names its files end in,
/// and how its content is recognised.
struct Picture_Kind {
    /// "BMP", as messages and the usage text name it.
    std::string_view name;
    /// Lower-case extensions with their dot; unused places are empty.
    std::array<std::string_view, 4> extensions;
    /// The bytes every file of the kind starts with (one of two for GIF).
    std::array<std::string_view, 2> signatures;
};

/// Every kind the program reads, in the order messages list them.
inline constexpr std::array<Picture_Kind, 4> Picture_Kinds = {{
    {"BMP", {".bmp", ".dib", "", ""}, {"BM", ""}},
    {"JPEG", {".jpg", ".jpeg", ".jpe", ".jfif"}, {"\xFF\xD8", ""}},
    {"GIF", {".gif", "", "", ""}, {"GIF87a", "GIF89a"}},
    {"PNG", {".png", "", "", ""}, {"\x89PNG\r\n\x1A\n", ""}},
}};

/// The kind whose signature the file's first bytes carry, or null when none does. The name
/// plays no part: a JPEG named ship.bmp is a JPEG.
const Picture_Kind* Picture_Kind_Of_Content(std::string_view first_bytes);

/// The kinds for a sentence: "BMP, JPEG, GIF or PNG".
std::string Picture_Kinds_Text();
/// The same as a message the window translates.
Message Picture_Kinds_Message();

/// The file browser's name filters: "*.bmp;*.dib;*.jpg;...", lower case (the browser matches
/// them without regard to case).
std::string Picture_Name_Filters();
