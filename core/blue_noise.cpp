/*
 * Copies the rank table into one shared array on the first call; later calls return a reference to
 * that same array.
 */
#include "blue_noise.h"

#include "blue_noise_matrix.h"

#include <algorithm>

const std::array<std::uint16_t, Blue_Noise_Size * Blue_Noise_Size>& Blue_Noise_Matrix() {
    static const std::array<std::uint16_t, Blue_Noise_Size* Blue_Noise_Size> matrix = [] {
        std::array<std::uint16_t, Blue_Noise_Size * Blue_Noise_Size> m{};
        std::copy(std::begin(Blue_Noise_Ranks), std::end(Blue_Noise_Ranks), m.begin());
        return m;
    }();
    return matrix;
}
