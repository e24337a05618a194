#pragma once

#include <bit>
#include <cstdint>

// Colours are 0x00bbggrr: red in the low byte, as the sprite arithmetic expects.
using Colour = std::uint32_t;

static_assert(std::endian::native == std::endian::little,
              "the surface is handed to Qt as RGBX8888, which matches 0x00bbggrr only on "
              "little-endian machines");

/// The window's grey background, 0x00404040.
inline constexpr Colour Background_Colour = 0x00404040;
/// The window's text colour, grey 192.
inline constexpr Colour Text_Colour = 0x00C0C0C0;
/// Set in the top byte of a picture pixel whose alpha was below 128, only by a decoder asked to
/// keep that; the low bytes still hold the colour over the background.
inline constexpr Colour Transparent_Mark = 0xFF000000;

/// Builds a colour from its three components (each 0..255).
constexpr Colour Make_Colour(int red, int green, int blue) {
    return static_cast<Colour>(red & 255) | (static_cast<Colour>(green & 255) << 8) |
           (static_cast<Colour>(blue & 255) << 16);
}

/// A grey with all three components equal to `level`.
constexpr Colour Grey(int level) { return Make_Colour(level, level, level); }

constexpr int Red_Of(Colour c) { return static_cast<int>(c & 255); }
constexpr int Green_Of(Colour c) { return static_cast<int>((c >> 8) & 255); }
constexpr int Blue_Of(Colour c) { return static_cast<int>((c >> 16) & 255); }
