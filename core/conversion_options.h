#pragma once

#include "host/result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

/// How level choice spreads the difference between a block's mean and its level. New kinds go
/// at the end, so that a stored number keeps its meaning.
enum class Dither {
    None,
    Ordered,
    Floyd_Steinberg,
    Atkinson,
    Blue_Noise,
    Jarvis_Judice_Ninke,
    Stucki,
    Burkes,
    Sierra,
    Sierra_Two_Row,
    Sierra_Lite,
};

/// How a pixel's red, green and blue make its grey: their plain mean, or Rec. 601's weights.
enum class Grey_Rule { Mean, Luma };

/// The ranges of the adjustments made to the block means before the levels; gamma is held in
/// hundredths.
inline constexpr int Max_Sharpen = 500;
inline constexpr int Max_Brightness = 255;
inline constexpr int Max_Contrast = 100;
inline constexpr int Min_Gamma = 10;
inline constexpr int Max_Gamma = 1000;
inline constexpr int Plain_Gamma = 100;

/// The label a sprite file defines when none is chosen.
inline constexpr std::string_view Default_Sprite_Label = "Sprite_pixdef";
/// The longest label that keeps `word` in column 19 of the label line.
inline constexpr std::size_t Max_Label_Length = 17;

/// What the conversion does beyond the plain rule; the defaults give today's sprites exactly.
struct Conversion_Options {
    /// The level of a block at least half of whose pixels are transparent; none treats every
    /// pixel as opaque.
    std::optional<int> Transparent_Level;
    /// Stretch the block means to the full 0..255 range before choosing levels.
    bool Auto_Levels = false;
    /// Per cent of each block mean's difference from its 3 x 3 blur added to it, 0..500.
    int Sharpen = 0;
    /// Added to each block mean, -255..255.
    int Brightness = 0;
    /// Per cent by which the block means spread further from 128 (or, below 0, closer), -100..100.
    int Contrast = 0;
    /// G in hundredths, 10..1000: m / 255 is raised to 1 / G; above 100 the middle greys lighten.
    int Gamma = Plain_Gamma;
    /// Turn each block mean m into 255 - m.
    bool Invert = false;
    /// A level is the number of cuts its mean reaches.
    std::array<int, 3> Cuts{64, 128, 192};
    Dither Dithering = Dither::None;
    /// Error diffusion scans every other row right to left, the kernel mirrored, so that its
    /// error does not lean one way.
    bool Serpentine = false;
    Grey_Rule Grey = Grey_Rule::Mean;
    /// Average the greys in linear light: each channel decoded from sRGB, the block's mean
    /// encoded back to 0..255.
    bool Linear = false;
    /// The label in column 1 of the sprite file's label line.
    std::string Label{Default_Sprite_Label};

    bool operator==(const Conversion_Options&) const = default;
};

/// The command-line name of a dither ("none", "ordered", "floyd-steinberg", "atkinson",
/// "blue-noise", "jarvis-judice-ninke", "stucki", "burkes", "sierra", "sierra-two-row",
/// "sierra-lite").
std::string_view Dither_Name(Dither dither);
/// The dither a name stands for, or none for an unknown name.
std::optional<Dither> Dither_Named(std::string_view name);
/// Every dither's name in the order of the enumeration, joined as "a, b, ... or z".
std::string Dither_Names_Text();

/// A gamma in hundredths as the command line writes it: 100 is "1.00", 5 is "0.05".
std::string Gamma_Text(int hundredths);
/// The hundredths a gamma such as "1.25", "0.5" or "2" stands for: digits with at most two
/// after the point; none for anything else (also for a value beyond any int).
std::optional<int> Gamma_Named(std::string_view text);

/// The command-line name of a grey rule ("mean", "luma").
std::string_view Grey_Name(Grey_Rule grey);
/// The grey rule a name stands for, or none for an unknown name.
std::optional<Grey_Rule> Grey_Named(std::string_view name);

/// True for a letter or '_' followed by letters, digits or '_', at most 17 characters in all.
bool Label_Valid(std::string_view label);

/// The one check of a sprite's sizes and options, for the window and the converter alike:
/// a failure says which value is wrong and why, as in "the width must be a multiple of 8 from
/// 8 to 128, not 12".
Status Check_Sprite_Settings(int width, int height, int scale, const Conversion_Options& options);
