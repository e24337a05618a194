#pragma once

#include <cstdint>

// Pixels are 0xffrrggbb, the layout of Qt's 32-bit RGB images, so that decoded pictures and
// the window's buffer pass to and from Qt without a conversion pass. Colour values written as
// 0x00bbggrr (red + 256 x green + 65536 x blue) are turned into pixels with From_Bgr_Value.
using Colour = std::uint32_t;

/// The top byte of every pixel: opaque.
inline constexpr Colour Opaque = 0xFF000000u;

/// Builds a colour from its three components (each 0..255).
constexpr Colour Make_Colour(int red, int green, int blue) {
    return Opaque | (static_cast<Colour>(red & 255) << 16) |
           (static_cast<Colour>(green & 255) << 8) | static_cast<Colour>(blue & 255);
}

/// The pixel of a colour value given as red + 256 x green + 65536 x blue (0x00bbggrr).
constexpr Colour From_Bgr_Value(std::uint32_t value) {
    return Make_Colour(int(value & 255), int((value >> 8) & 255), int((value >> 16) & 255));
}

/// The window's grey background, 0x404040.
inline constexpr Colour Background_Colour = Make_Colour(0x40, 0x40, 0x40);
/// The window's text colour, grey 192.
inline constexpr Colour Text_Colour = Make_Colour(0xC0, 0xC0, 0xC0);

/// A decoder asked to keep transparency clears the top byte of a pixel whose alpha was below
/// 128; its other bytes still hold the colour over the background.
constexpr Colour Marked_Transparent(Colour c) { return c & ~Opaque; }
/// True for a pixel so marked.
constexpr bool Is_Marked_Transparent(Colour c) { return (c >> 24) < 128; }

/// The two greys of the checkerboard under a picture's transparent pixels.
inline constexpr Colour Checker_Light = Make_Colour(0xA8, 0xA8, 0xA8);
inline constexpr Colour Checker_Dark = Make_Colour(0x78, 0x78, 0x78);

/// A grey with all three components equal to `level`.
constexpr Colour Grey(int level) { return Make_Colour(level, level, level); }

constexpr int Red_Of(Colour c) { return static_cast<int>((c >> 16) & 255); }
constexpr int Green_Of(Colour c) { return static_cast<int>((c >> 8) & 255); }
constexpr int Blue_Of(Colour c) { return static_cast<int>(c & 255); }
