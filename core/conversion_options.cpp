/*
 * Maps dithers and grey rules to their names and back, and checks a sprite's settings. Both
 * directions of a mapping search the same table, so they agree on the spelling.
 * Convert_Area_With_Means runs the check before any arithmetic and relies on the ranges it keeps.
 * The first broken rule ends the check, so a failure names one fault.
 */
#include "conversion_options.h"

#include "editor_state.h"

namespace {

struct Dither_Entry {
    Dither dither;
    std::string_view name;
};

constexpr Dither_Entry Dither_Names[] = {
    {Dither::None, "none"},
    {Dither::Ordered, "ordered"},
    {Dither::Floyd_Steinberg, "floyd-steinberg"},
    {Dither::Atkinson, "atkinson"},
    {Dither::Blue_Noise, "blue-noise"},
};

struct Grey_Entry {
    Grey_Rule grey;
    std::string_view name;
};

constexpr Grey_Entry Grey_Names[] = {
    {Grey_Rule::Mean, "mean"},
    {Grey_Rule::Luma, "luma"},
};

// Compares character ranges, so the locale plays no part; counting '_' as a letter lets a label
// begin with it.
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string_view Dither_Name(Dither dither) {
    for (const Dither_Entry& entry : Dither_Names)
        if (entry.dither == dither)
            return entry.name;
    // Reached when the table has no row for the value: a dither added without one would be named
    // "none".
    return "none";
}

std::optional<Dither> Dither_Named(std::string_view name) {
    // The match is exact, so "Ordered" finds nothing.
    for (const Dither_Entry& entry : Dither_Names)
        if (entry.name == name)
            return entry.dither;
    return std::nullopt;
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
    // At scale 20 a block has 400 pixels, so the luma sum in Block_Row_Means stays near 102
    // million and fits an int.
    if (scale < Min_Sprite_Scale || scale > Max_Sprite_Scale)
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the scale must be from 1 to 20, not %1")).Arg(scale));
    if (const std::optional<int> level = options.Transparent_Level;
        level && (*level < 0 || *level > 3))
        return Status::Failed(
            Message(TAVIMO_TEXT("Settings", "the transparent level must be from 0 to 3, not %1"))
                .Arg(*level));
    const auto& [a, b, c] = options.Cuts;
    // Strict rises leave each level some means: with cuts 64,64,192 no mean could reach exactly
    // one cut, so level 1 would vanish. The cuts are checked even when a dither ignores them.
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
