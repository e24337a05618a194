/*
 * Turns conversion settings into command-line text and back, and checks a whole set of them before
 * use. Two constant tables pair each enumerator with its name, and the lookups in both directions
 * scan them, so a name that is printed can be read back. Gamma travels as whole hundredths, parsed
 * and printed without floating point. The parsers judge only the form of the text; the ranges are
 * left to the settings check, which returns at the first value that breaks a rule.
 */
#include "conversion_options.h"

#include "editor_state.h"

#include <iterator>
#include <limits>

namespace {

struct Dither_Entry {
    Dither dither;
    std::string_view name;
};

// Lookups compare values, not positions, so the order of rows matters only to Dither_Names_Text,
// which lists them as they stand here. An enumerator without a row would be printed as "none".
constexpr Dither_Entry Dither_Names[] = {
    {Dither::None, "none"},
    {Dither::Ordered, "ordered"},
    {Dither::Floyd_Steinberg, "floyd-steinberg"},
    {Dither::Atkinson, "atkinson"},
    {Dither::Blue_Noise, "blue-noise"},
    {Dither::Jarvis_Judice_Ninke, "jarvis-judice-ninke"},
    {Dither::Stucki, "stucki"},
    {Dither::Burkes, "burkes"},
    {Dither::Sierra, "sierra"},
    {Dither::Sierra_Two_Row, "sierra-two-row"},
    {Dither::Sierra_Lite, "sierra-lite"},
};

struct Grey_Entry {
    Grey_Rule grey;
    std::string_view name;
};

constexpr Grey_Entry Grey_Names[] = {
    {Grey_Rule::Mean, "mean"},
    {Grey_Rule::Luma, "luma"},
};

// Plain ASCII ranges, so the result does not depend on the locale; '_' counts as a letter and may
// therefore start a label.
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string_view Dither_Name(Dither dither) {
    for (const Dither_Entry& entry : Dither_Names)
        if (entry.dither == dither)
            return entry.name;
    return "none";
}

// The match is exact and case-sensitive: "None" is unknown.
std::optional<Dither> Dither_Named(std::string_view name) {
    for (const Dither_Entry& entry : Dither_Names)
        if (entry.name == name)
            return entry.dither;
    return std::nullopt;
}

std::string Dither_Names_Text() {
    std::string text;
    const std::size_t count = std::size(Dither_Names);
    for (std::size_t i = 0; i < count; ++i) {
        // The separator goes before each name but the first, so the last name is the one that gets
        // " or ".
        if (i > 0)
            text += i + 1 == count ? " or " : ", ";
        text += Dither_Names[i].name;
    }
    return text;
}

std::string Gamma_Text(int hundredths) {
    // Widened before the negation, since the lowest int has no positive counterpart in an int.
    const long long size = hundredths < 0 ? -static_cast<long long>(hundredths) : hundredths;
    // The sign is written separately because division would lose it for small values: -5 / 100 is
    // 0, yet the text must be "-0.05".
    std::string text = hundredths < 0 ? "-" : "";
    text += std::to_string(size / 100);
    text += '.';
    // Adding 100 and dropping the first digit keeps the leading zero: 5 becomes "105", then "05".
    text += std::to_string(size % 100 + 100).substr(1);
    return text;
}

std::optional<int> Gamma_Named(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Both sides of a point need digits, so ".5" and "2." are refused, as is "1.250" for its third
    // decimal. A sign fails the digit test below.
    if (whole.empty() || fraction.size() > 2 ||
        (point != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    long long hundredths = 0;
    for (const char c : whole) {
        if (!Digit(c))
            return std::nullopt;
        hundredths = hundredths * 10 + (c - '0');
        // Tested after each digit, so that a long run of digits cannot overflow, nor can the
        // multiplication by 100 that follows.
        if (hundredths > 1'000'000'000)
            return std::nullopt;
    }
    // The first decimal counts tens of hundredths and the second ones: "0.5" gives 50, "1.25"
    // gives 100 + 20 + 5 = 125.
    int scale = 10;
    hundredths *= 100;
    for (const char c : fraction) {
        if (!Digit(c))
            return std::nullopt;
        hundredths += (c - '0') * scale;
        scale /= 10;
    }
    if (hundredths > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(hundredths);
}

std::string_view Grey_Name(Grey_Rule grey) {
    for (const Grey_Entry& entry : Grey_Names)
        if (entry.grey == grey)
            return entry.name;
    return "mean";
}

std::optional<Grey_Rule> Grey_Named(std::string_view name) {
    for (const Grey_Entry& entry : Grey_Names)
        if (entry.name == name)
            return entry.grey;
    return std::nullopt;
}

bool Label_Valid(std::string_view label) {
    // The empty test must come before label[0] is read.
    if (label.empty() || label.size() > Max_Label_Length || !Letter(label[0]))
        return false;
    for (const char c : label)
        if (!Letter(c) && !Digit(c))
            return false;
    return true;
}

// The message texts spell the limits out as literals, so a changed constant needs its message
// changed too.
Status Check_Sprite_Settings(int width, int height, int scale, const Conversion_Options& options) {
    if (width < Min_Sprite_Width || width > Max_Sprite_Width || width % Sprite_Width_Step)
        return Status::Failed(
            Message(
                TAVIMO_TEXT("Settings", "the width must be a multiple of 8 from 8 to 128, not %1"))
                .Arg(width));
    if (height < Min_Sprite_Height || height > Max_Sprite_Height)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the height must be from 1 to 96, not %1"))
                .Arg(height));
    if (scale < Min_Sprite_Scale || scale > Max_Sprite_Scale)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the scale must be from 1 to 20, not %1")).Arg(scale));
    if (const std::optional<int> level = options.Transparent_Level;
        level && (*level < 0 || *level > 3))
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the transparent level must be from 0 to 3, not %1"))
                .Arg(*level));
    if (options.Sharpen < 0 || options.Sharpen > Max_Sharpen)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the sharpening must be from 0 to 500, not %1"))
                .Arg(options.Sharpen));
    if (options.Brightness < -Max_Brightness || options.Brightness > Max_Brightness)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the brightness must be from -255 to 255, not %1"))
                .Arg(options.Brightness));
    if (options.Contrast < -Max_Contrast || options.Contrast > Max_Contrast)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the contrast must be from -100 to 100, not %1"))
                .Arg(options.Contrast));
    if (options.Gamma < Min_Gamma || options.Gamma > Max_Gamma)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the gamma must be from 0.10 to 10.00, not %1"))
                .Arg(Gamma_Text(options.Gamma)));
    const auto& [a, b, c] = options.Cuts;
    // Strictly rising cuts within 1..255 keep all four levels reachable: a mean of 0 reaches no
    // cut and 255 reaches all three. Equal cuts such as 64,64,192 would leave level 1 without any
    // mean.
    if (!(1 <= a && a < b && b < c && c <= 255))
        return Status::Failed(
            Message(TAVIMO_TEXT(
                        "Settings",
                        "the cuts must rise from 1 to 255 (1 <= A < B < C <= 255), not %1,%2,%3"))
                .Arg(a)
                .Arg(b)
                .Arg(c));
    if (!Label_Valid(options.Label))
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the label must be a letter or _ followed by letters, "
                                            "digits or _, at most 17 characters, not \"%1\""))
                .Arg(options.Label));
    return Status::Ok();
}
