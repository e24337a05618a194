#pragma once

#include <array>
#include <cstdint>

/// The side of the blue-noise threshold matrix, tiled over the sprite from its top-left pixel.
inline constexpr int Blue_Noise_Size = 64;

/// The blue-noise matrix, row-major: each rank 0..4095 once, rank b standing for the threshold
/// (2b + 1) / 8192 of a level step. Made at build time by void and cluster on a torus, so
/// thresholds near in rank lie far apart and the tiles join without a seam.
const std::array<std::uint16_t, Blue_Noise_Size * Blue_Noise_Size>& Blue_Noise_Matrix();
