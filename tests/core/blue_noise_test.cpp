#include "core/blue_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

constexpr int N = Blue_Noise_Size;

TEST(Blue_Noise, Holds_Every_Rank_Once) {
    std::vector<int> ranks(Blue_Noise_Matrix().begin(), Blue_Noise_Matrix().end());
    std::sort(ranks.begin(), ranks.end());
    std::vector<int> all(N * N);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(ranks, all);
}

// The power of a 64 x 64 field's spectrum at the frequencies within `radius` of zero, the
// constant left out; the torus's frequencies wrap, so -k is 64 - k.
double Low_Frequency_Power(const std::vector<double>& field, int radius) {
    double mean = std::accumulate(field.begin(), field.end(), 0.0) / double(field.size());
    double power = 0;
    const double turn = 2 * std::acos(-1.0) / N;
    for (int v = -radius; v <= radius; ++v)
        for (int u = -radius; u <= radius; ++u) {
            if ((u == 0 && v == 0) || u * u + v * v > radius * radius)
                continue;
            std::complex<double> sum = 0;
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    sum += (field[static_cast<std::size_t>(y * N + x)] - mean) *
                           std::polar(1.0, -turn * (u * x + v * y));
            power += std::norm(sum);
        }
    return power;
}

std::vector<double> As_Field(const std::vector<int>& ranks) {
    return std::vector<double>(ranks.begin(), ranks.end());
}

// White noise to measure against: the ranks shuffled by a fixed generator of the test's own.
std::vector<int> Shuffled_Ranks(std::uint32_t seed) {
    std::vector<int> ranks(N * N);
    std::iota(ranks.begin(), ranks.end(), 0);
    for (std::size_t i = ranks.size() - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(ranks[i], ranks[(seed >> 8) % (i + 1)]);
    }
    return ranks;
}

TEST(Blue_Noise, Keeps_Its_Energy_Out_Of_The_Low_Frequencies) {
    const std::vector<int> matrix(Blue_Noise_Matrix().begin(), Blue_Noise_Matrix().end());
    const double blue = Low_Frequency_Power(As_Field(matrix), 6);
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        const double white = Low_Frequency_Power(As_Field(Shuffled_Ranks(seed)), 6);
        EXPECT_LT(blue, white / 100) << "seed " << seed;
    }
}

TEST(Blue_Noise, Each_Threshold_Pattern_Is_Spread_And_Seamless) {
    // The pixels of the lowest k ranks, for a few k: also across the tile's edges, no two of
    // them are closer than a few pixels, as they would be in white noise.
    for (const int k : {64, 256, 1024}) {
        std::vector<std::pair<int, int>> places;
        for (int i = 0; i < N * N; ++i)
            if (Blue_Noise_Matrix()[static_cast<std::size_t>(i)] < k)
                places.emplace_back(i % N, i / N);
        ASSERT_EQ(places.size(), std::size_t(k));
        int nearest = N * N;
        for (std::size_t a = 0; a < places.size(); ++a)
            for (std::size_t b = a + 1; b < places.size(); ++b) {
                const int dx = std::abs(places[a].first - places[b].first);
                const int dy = std::abs(places[a].second - places[b].second);
                const int wx = std::min(dx, N - dx);
                const int wy = std::min(dy, N - dy);
                nearest = std::min(nearest, wx * wx + wy * wy);
            }
        // An even spread of k points over 4096 pixels lies about sqrt(4096 / k) apart.
        const double even = 4096.0 / k;
        EXPECT_GE(nearest, even / 4) << k << " ranks";
    }
}

} // namespace
