// Makes the blue-noise threshold matrix at build time and writes it as a C++ header: a 64 x 64
// ranking of the pixels by Ulichney's void-and-cluster method on a torus, so the matrix tiles
// without seams. Energies are whole numbers and the start pattern comes from a fixed
// generator, so every build on every machine makes the same matrix.
//
// Usage: make_blue_noise OUTPUT.h

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int Size = 64;
constexpr int Count = Size * Size;
// The filter's spread, Ulichney's 1.5 pixels.
constexpr double Sigma = 1.5;
// A tenth of the pixels start as the minority.
constexpr int Start_Ones = Count / 10;

class Pattern {
public:
    Pattern() : ones_(Count, 0), energy_(Count, 0), filter_(Count) {
        for (int dy = 0; dy < Size; ++dy)
            for (int dx = 0; dx < Size; ++dx) {
                const int wx = dx < Size / 2 ? dx : Size - dx;
                const int wy = dy < Size / 2 ? dy : Size - dy;
                const double weight = std::exp(-(wx * wx + wy * wy) / (2 * Sigma * Sigma));
                filter_[static_cast<std::size_t>(dy * Size + dx)] =
                    static_cast<std::int64_t>(std::llround(weight * (1 << 30)));
            }
    }

    bool One(int p) const { return ones_[static_cast<std::size_t>(p)] != 0; }

    void Set(int p, bool one) {
        ones_[static_cast<std::size_t>(p)] = one ? 1 : 0;
        const int px = p % Size;
        const int py = p / Size;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const int dx = (x - px + Size) % Size;
                const int dy = (y - py + Size) % Size;
                const std::int64_t w = filter_[static_cast<std::size_t>(dy * Size + dx)];
                energy_[static_cast<std::size_t>(y * Size + x)] += one ? w : -w;
            }
    }

    // The minority pixel with the most minority pixels close around it; ties to the first.
    int Tightest_Cluster() const {
        int best = -1;
        for (int p = 0; p < Count; ++p)
            if (One(p) && (best < 0 || energy_[static_cast<std::size_t>(p)] >
                                           energy_[static_cast<std::size_t>(best)]))
                best = p;
        return best;
    }

    // The majority pixel farthest from every minority pixel; ties to the first.
    int Largest_Void() const {
        int best = -1;
        for (int p = 0; p < Count; ++p)
            if (!One(p) && (best < 0 || energy_[static_cast<std::size_t>(p)] <
                                            energy_[static_cast<std::size_t>(best)]))
                best = p;
        return best;
    }

private:
    std::vector<std::uint8_t> ones_;
    std::vector<std::int64_t> energy_;
    std::vector<std::int64_t> filter_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_blue_noise OUTPUT.h\n");
        return 2;
    }

    // The start pattern: a tenth of the pixels at places from a fixed xorshift generator,
    // then spread out by moving the tightest cluster's pixel into the largest void until the
    // two are the same pixel.
    Pattern start;
    std::uint32_t state = 2463534242u;
    for (int ones = 0; ones < Start_Ones;) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int p = static_cast<int>(state % Count);
        if (!start.One(p)) {
            start.Set(p, true);
            ++ones;
        }
    }
    for (int round = 0; round < 4 * Count; ++round) {
        const int cluster = start.Tightest_Cluster();
        start.Set(cluster, false);
        const int gap = start.Largest_Void();
        start.Set(gap, true);
        if (gap == cluster)
            break;
    }

    std::vector<int> rank(Count, -1);
    // Ranks below the start's: take the tightest cluster away one by one.
    Pattern fewer = start;
    for (int r = Start_Ones - 1; r >= 0; --r) {
        const int cluster = fewer.Tightest_Cluster();
        fewer.Set(cluster, false);
        rank[static_cast<std::size_t>(cluster)] = r;
    }
    // The start's ranks upwards: fill the largest void one by one. Past half the pixels this
    // is the same as taking the majority's tightest cluster, as the energies of the two kinds
    // add up to the same sum at every pixel.
    Pattern more = start;
    for (int r = Start_Ones; r < Count; ++r) {
        const int gap = more.Largest_Void();
        more.Set(gap, true);
        rank[static_cast<std::size_t>(gap)] = r;
    }

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out,
                 "// Made at build time by make_blue_noise.cpp; not to be edited.\n"
                 "#pragma once\n\n#include <cstdint>\n\n"
                 "inline constexpr std::uint16_t Blue_Noise_Ranks[%d] = {\n",
                 Count);
    for (int p = 0; p < Count; ++p)
        std::fprintf(out, "%s%d,%s", p % 16 == 0 ? "    " : " ", rank[static_cast<std::size_t>(p)],
                     p % 16 == 15 ? "\n" : "");
    std::fprintf(out, "};\n");
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
