#include "convert_area.h"

#include "blue_noise.h"
#include "host/processors.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <utility>

// The loops over a row's pixels are plain code that the compiler vectorises; where the
// system can choose a function's form by the processor it runs on, they are also built for
// AVX2 and AVX-512, which take 16 and 32 pixels a step instead of 8.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(TAVIMO_SANITIZE)
#define TAVIMO_ROW_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define TAVIMO_ROW_LOOP
#endif

namespace {

// The grey of a colour: the truncated mean of its three components. The sum is at most 765,
// where (v * 21846) >> 16 equals v / 3 exactly; in 16-bit lanes that is one multiply-high.
inline std::uint16_t Grey_Of(Colour c) {
    const auto sum =
        static_cast<std::uint16_t>((c & 255u) + ((c >> 8) & 255u) + ((c >> 16) & 255u));
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(sum) * 21846u) >> 16);
}

// Adds the grey of each of `count` pixels to the sum of its column. This loop is most of the
// conversion's work.
TAVIMO_ROW_LOOP
void Add_Greys(const Colour* __restrict pixels, std::uint16_t* __restrict sums, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x)
        sums[x] = static_cast<std::uint16_t>(sums[x] + Grey_Of(pixels[x]));
}

// As Add_Greys, but a marked pixel is counted instead of summed; without a branch, so that
// it vectorises as well.
TAVIMO_ROW_LOOP
void Add_Opaque_Greys(const Colour* __restrict pixels, std::uint16_t* __restrict sums,
                      std::uint16_t* __restrict clear, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        const Colour c = pixels[x];
        const auto marked = static_cast<std::uint16_t>(Is_Marked_Transparent(c));
        clear[x] = static_cast<std::uint16_t>(clear[x] + marked);
        sums[x] = static_cast<std::uint16_t>(sums[x] + (marked ? 0 : Grey_Of(c)));
    }
}

// Adds each pixel's red, green and blue to its column's sums.
TAVIMO_ROW_LOOP
void Add_Channels(const Colour* __restrict pixels, std::uint16_t* __restrict red,
                  std::uint16_t* __restrict green, std::uint16_t* __restrict blue,
                  std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        const Colour c = pixels[x];
        red[x] = static_cast<std::uint16_t>(red[x] + Red_Of(c));
        green[x] = static_cast<std::uint16_t>(green[x] + Green_Of(c));
        blue[x] = static_cast<std::uint16_t>(blue[x] + Blue_Of(c));
    }
}

// As Add_Channels, but a marked pixel is counted instead of summed.
TAVIMO_ROW_LOOP
void Add_Opaque_Channels(const Colour* __restrict pixels, std::uint16_t* __restrict red,
                         std::uint16_t* __restrict green, std::uint16_t* __restrict blue,
                         std::uint16_t* __restrict clear, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        const Colour c = pixels[x];
        const bool marked = Is_Marked_Transparent(c);
        clear[x] = static_cast<std::uint16_t>(clear[x] + (marked ? 1 : 0));
        red[x] = static_cast<std::uint16_t>(red[x] + (marked ? 0 : Red_Of(c)));
        green[x] = static_cast<std::uint16_t>(green[x] + (marked ? 0 : Green_Of(c)));
        blue[x] = static_cast<std::uint16_t>(blue[x] + (marked ? 0 : Blue_Of(c)));
    }
}

// The sRGB curve's decoding of each byte to linear light, 0 to 1.
const std::array<double, 256>& Linear_Light() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (std::size_t v = 0; v < t.size(); ++v) {
            const double c = static_cast<double>(v) / 255.0;
            t[v] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

// The linear light at which the encoded value reaches v - 0.5 of 255, for v = 1..255: the
// number of these a mean reaches is its sRGB value rounded to the nearest (halves up), and
// comparing against them keeps the curve's powers out of the per-block work.
const std::array<double, 255>& Encoding_Steps() {
    static const std::array<double, 255> table = [] {
        std::array<double, 255> t{};
        for (std::size_t v = 1; v <= t.size(); ++v) {
            const double c = (static_cast<double>(v) - 0.5) / 255.0;
            t[v - 1] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

int Encoded_Grey(double light) {
    const std::array<double, 255>& steps = Encoding_Steps();
    return static_cast<int>(std::upper_bound(steps.begin(), steps.end(), light) - steps.begin());
}

// Adds each pixel's grey in linear light to its column's sum; with `clear`, a marked pixel is
// counted there instead.
void Add_Linear_Greys(const Colour* pixels, double* sums, std::uint16_t* clear, bool luma,
                      std::size_t count) {
    const std::array<double, 256>& light = Linear_Light();
    for (std::size_t x = 0; x < count; ++x) {
        const Colour c = pixels[x];
        if (clear && Is_Marked_Transparent(c)) {
            ++clear[x];
            continue;
        }
        const double r = light[static_cast<std::size_t>(Red_Of(c))];
        const double g = light[static_cast<std::size_t>(Green_Of(c))];
        const double b = light[static_cast<std::size_t>(Blue_Of(c))];
        sums[x] += luma ? 0.299 * r + 0.587 * g + 0.114 * b : (r + g + b) / 3.0;
    }
}

// Each block's mean grey 0..255, and whether at least half of its pixels are transparent
// (only when transparency counts).
struct Block_Means {
    std::vector<int> mean;
    std::vector<std::uint8_t> clear;
};

// The area's rows, `columns` pixels from `left` each: a row that lies wholly on the pixels held
// is read where it is, without a copy, any other filled with the colour beyond the picture
// where it leaves them.
class Area_Rows {
public:
    Area_Rows(const Picture& picture, Colour beyond, int left, int columns)
        : picture_(picture), beyond_(beyond), left_(left), columns_(columns) {
        if (picture.pixels)
            held_ = picture.placed.Intersected({picture.placed.left, picture.placed.top,
                                                picture.pixels->width, picture.pixels->height});
        columns_held_ = left >= held_.left && left + columns <= held_.Right();
    }

    // Row y, in `buffer` (of `columns` pixels) where it needs a copy.
    const Colour* Row(int y, Colour* buffer) const {
        const bool row_held = !held_.Empty() && y >= held_.top && y < held_.Bottom();
        if (columns_held_ && row_held)
            return Held(y, left_);
        const int from = std::clamp(held_.left, left_, left_ + columns_);
        const int to = std::clamp(held_.Right(), from, left_ + columns_);
        if (!row_held || to <= from) {
            std::fill(buffer, buffer + columns_, beyond_);
            return buffer;
        }
        std::fill(buffer, buffer + (from - left_), beyond_);
        std::copy(Held(y, from), Held(y, to), buffer + (from - left_));
        std::fill(buffer + (to - left_), buffer + columns_, beyond_);
        return buffer;
    }

private:
    const Colour* Held(int y, int x) const {
        return picture_.pixels->Row(y - picture_.placed.top) + (x - picture_.placed.left);
    }

    const Picture& picture_;
    Colour beyond_;
    int left_;
    int columns_;
    Rect held_;
    bool columns_held_ = false;
};

// The means of block rows [first, last), one block row at a time: each pixel's grey (or
// channels) summed per column over the block row's s rows, then per block. At most 20 rows of
// 255: a column's sum fits 16 bits.
void Block_Row_Means(const Area_Rows& rows, int top, const Conversion_Settings& settings, int first,
                     int last, Block_Means& means) {
    const int s = settings.scale;
    const Conversion_Options& options = settings.options;
    const bool transparency = options.Transparent_Level.has_value();
    const bool luma = options.Grey == Grey_Rule::Luma;
    const bool linear = options.Linear;
    const std::size_t columns = static_cast<std::size_t>(settings.width * s);
    const std::size_t step = static_cast<std::size_t>(s);
    std::vector<Colour> row(columns);
    // Only the sums the grey rule needs are kept.
    const std::size_t plain = !linear && !luma ? columns : 0;
    const std::size_t channels = !linear && luma ? columns : 0;
    std::vector<std::uint16_t> column_sums(plain);
    std::vector<std::uint16_t> red(channels), green(channels), blue(channels);
    std::vector<double> light(linear ? columns : 0);
    std::vector<std::uint16_t> column_clear(transparency ? columns : 0);
    std::uint16_t* clear_sums = transparency ? column_clear.data() : nullptr;
    const int count = s * s;
    for (int by = first; by < last; ++by) {
        std::fill(column_sums.begin(), column_sums.end(), std::uint16_t{0});
        std::fill(red.begin(), red.end(), std::uint16_t{0});
        std::fill(green.begin(), green.end(), std::uint16_t{0});
        std::fill(blue.begin(), blue.end(), std::uint16_t{0});
        std::fill(light.begin(), light.end(), 0.0);
        std::fill(column_clear.begin(), column_clear.end(), std::uint16_t{0});
        for (int yy = 0; yy < s; ++yy) {
            const Colour* pixels = rows.Row(top + by * s + yy, row.data());
            if (linear)
                Add_Linear_Greys(pixels, light.data(), clear_sums, luma, columns);
            else if (luma && transparency)
                Add_Opaque_Channels(pixels, red.data(), green.data(), blue.data(), clear_sums,
                                    columns);
            else if (luma)
                Add_Channels(pixels, red.data(), green.data(), blue.data(), columns);
            else if (transparency)
                Add_Opaque_Greys(pixels, column_sums.data(), clear_sums, columns);
            else
                Add_Greys(pixels, column_sums.data(), columns);
        }
        const std::size_t first_block = static_cast<std::size_t>(by * settings.width);
        for (int bx = 0; bx < settings.width; ++bx) {
            const std::size_t begin = static_cast<std::size_t>(bx) * step;
            const std::size_t end = begin + step;
            int clear = 0;
            if (transparency)
                for (std::size_t x = begin; x < end; ++x)
                    clear += column_clear[x];
            const std::size_t block = first_block + static_cast<std::size_t>(bx);
            if (2 * clear >= count) {
                means.clear[block] = 1;
                continue;
            }
            const int opaque = count - clear;
            if (linear) {
                double sum = 0;
                for (std::size_t x = begin; x < end; ++x)
                    sum += light[x];
                means.mean[block] = Encoded_Grey(sum / opaque);
            } else if (luma) {
                // Rec. 601 in thousandths, the block's weighted mean rounded to the nearest
                // (halves up): (299 R + 587 G + 114 B + 500 n) / (1000 n) over its n pixels.
                int r = 0, g = 0, b = 0;
                for (std::size_t x = begin; x < end; ++x) {
                    r += red[x];
                    g += green[x];
                    b += blue[x];
                }
                means.mean[block] = (299 * r + 587 * g + 114 * b + 500 * opaque) / (1000 * opaque);
            } else {
                int sum = 0;
                for (std::size_t x = begin; x < end; ++x)
                    sum += column_sums[x];
                means.mean[block] = sum / opaque;
            }
        }
    }
}

// A few threads that wait for work, one fewer than the processors this process may use (the
// caller is one), started with the first area large enough to share out. A run wakes only as
// many helpers as it asks for, and the caller takes pieces too: a helper that the system does
// not run in time (the machine busy with other work) takes none, and the run waits only for
// the pieces that were begun.
class Work_Pool {
public:
    static Work_Pool& Shared() {
        static Work_Pool pool(Usable_Processors() - 1);
        return pool;
    }

    int Helpers() const { return static_cast<int>(helpers_.size()); }

    // Runs task(i) for each i in [0, count), waking at most `helpers` helpers, and returns
    // when all have run.
    void Run(int count, int helpers, const std::function<void(int)>& task) {
        const std::lock_guard<std::mutex> one_run(run_mutex_);
        std::unique_lock<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        failure_ = nullptr;
        wanted_ = std::clamp(std::min(helpers, count - 1), 0, Helpers());
        const int woken = wanted_;
        // Woken after the lock is let go, the helpers need not wait for it first. Each wake is a system call of its own; all of them take one.
        lock.unlock();
        if (woken == Helpers())
            wake_.notify_all();
        else
            for (int i = 0; i < woken; ++i)
                wake_.notify_one();
        lock.lock();
        Take_Pieces(lock);
        done_.wait(lock, [&] { return finished_ == count_; });
        // A helper that wakes only now finds nothing to do.
        wanted_ = 0;
        task_ = nullptr;
        if (failure_)
            std::rethrow_exception(failure_);
    }

    Work_Pool(const Work_Pool&) = delete;
    Work_Pool& operator=(const Work_Pool&) = delete;

    ~Work_Pool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& helper : helpers_)
            helper.join();
    }

private:
    explicit Work_Pool(int helpers) {
        for (int i = 0; i < helpers; ++i) {
            try {
                helpers_.emplace_back([this] { Help(); });
            } catch (const std::system_error&) {
                break; // fewer helpers, or none: the caller does the rest
            }
        }
    }

    // Takes pieces until none is left; called and returns with the lock held. The task is
    // only reached through a piece taken, so the run cannot end under it.
    void Take_Pieces(std::unique_lock<std::mutex>& lock) {
        while (next_ < count_) {
            const int piece = next_++;
            const std::function<void(int)>& task = *task_;
            lock.unlock();
            std::exception_ptr failed;
            try {
                task(piece);
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed)
                failure_ = failed;
            if (++finished_ == count_)
                done_.notify_one();
        }
    }

    void Help() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || wanted_ > 0; });
            if (stopping_)
                return;
            --wanted_;
            Take_Pieces(lock);
        }
    }

    std::mutex run_mutex_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> helpers_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int finished_ = 0;
    int wanted_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
};

// A helper is woken only for about this many pixels of its own, which take it far longer than
// its waking takes; an area of fewer than twice as many is converted on the calling thread
// alone.
constexpr long long Pixels_Per_Thread = 1 << 18;
// Each thread takes about this many pieces, so that one the system runs late leaves little
// undone for the others.
constexpr int Pieces_Per_Thread = 4;

Block_Means Means_Of(const Picture& picture, Colour beyond, int left, int top,
                     const Conversion_Settings& settings) {
    const std::size_t blocks =
        static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.height);
    Block_Means means{std::vector<int>(blocks), std::vector<std::uint8_t>(blocks)};
    const Area_Rows rows(picture, beyond, left, settings.width * settings.scale);
    const long long pixels =
        static_cast<long long>(settings.width) * settings.height * settings.scale * settings.scale;
    const long long worth = std::min<long long>(pixels / Pixels_Per_Thread, settings.height);
    const int threads = static_cast<int>(
        settings.threads > 0 ? std::min<long long>(worth, settings.threads) : worth);
    if (threads < 2) {
        Block_Row_Means(rows, top, settings, 0, settings.height, means);
        return means;
    }
    Work_Pool& pool = Work_Pool::Shared();
    const int helpers = std::min(threads - 1, pool.Helpers());
    if (helpers == 0) {
        Block_Row_Means(rows, top, settings, 0, settings.height, means);
        return means;
    }
    const int pieces = std::min(settings.height, (helpers + 1) * Pieces_Per_Thread);
    // Each piece is a run of block rows and writes only their means, so the result is the
    // same however the pieces are shared out.
    pool.Run(pieces, helpers, [&](int piece) {
        Block_Row_Means(rows, top, settings, settings.height * piece / pieces,
                        settings.height * (piece + 1) / pieces, means);
    });
    return means;
}

// Stretches the opaque blocks' means from [lo, hi] to [0, 255].
void Stretch_Levels(Block_Means& means) {
    int lo = 255;
    int hi = 0;
    for (std::size_t i = 0; i < means.mean.size(); ++i)
        if (!means.clear[i]) {
            lo = std::min(lo, means.mean[i]);
            hi = std::max(hi, means.mean[i]);
        }
    if (hi <= lo)
        return;
    for (std::size_t i = 0; i < means.mean.size(); ++i)
        if (!means.clear[i])
            means.mean[i] = (means.mean[i] - lo) * 255 / (hi - lo);
}

// The 8 x 8 Bayer matrix; entry b stands for the threshold (2b + 1) / 128 of a level step.
constexpr std::array<std::array<int, 8>, 8> Bayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// A mean m stands for 3m / 255 of a level; here values are in 255ths of a level.
constexpr int Nearest_Level(int value) {
    if (value <= 127)
        return 0;
    return std::min(3, (value + 127) / 255);
}

struct Share {
    int dx;
    int dy;
    int weight;
};

// An error-diffusion kernel: its shares in reading order (row by row, each left to right), each
// weight / divisor of the error; with `keep_remainder` the last share is what the others left.
template <std::size_t N> struct Kernel {
    int divisor;
    bool keep_remainder;
    std::array<Share, N> shares;
};

// What a kernel does with each value a pixel can reach, worked out once when the program is
// built: its level and the parts of what is left over that its shares pass on. Looking these
// up keeps the divisions, and the level, out of the chain from one pixel to the next.
template <auto K> struct Diffusion {
    static constexpr std::size_t Shares = K.shares.size();
    // The shares that take weight / divisor of the error: all but the last, where that one
    // takes what the others left.
    static constexpr std::size_t Divided = K.keep_remainder ? Shares - 1 : Shares;

    // Shares of equal weight take equal parts, so each weight is divided once: the distinct
    // weights, the first `Weights` of these.
    static constexpr std::pair<std::array<int, Shares>, std::size_t> distinct = [] {
        std::array<int, Shares> w{};
        std::size_t count = 0;
        for (std::size_t k = 0; k < Divided; ++k)
            if (std::find(w.begin(), w.begin() + count, K.shares[k].weight) == w.begin() + count)
                w[count++] = K.shares[k].weight;
        return std::pair{w, count};
    }();
    static constexpr std::size_t Weights = distinct.second;
    static constexpr const std::array<int, Shares>& weights = distinct.first;
    // Which part each share takes: one of the weights' parts, or the remainder after them.
    static constexpr std::size_t Remainder = Weights;
    static constexpr std::array<std::size_t, Shares> part_of = [] {
        std::array<std::size_t, Shares> of{};
        for (std::size_t k = 0; k < Shares; ++k)
            of[k] =
                k < Divided
                    ? static_cast<std::size_t>(std::find(weights.begin(), weights.begin() + Weights,
                                                         K.shares[k].weight) -
                                               weights.begin())
                    : Remainder;
        return of;
    }();

    // Each weight's part of the error e, truncated toward zero, then the remainder.
    static constexpr std::array<int, Weights + 1> Parts_Of(int e) {
        std::array<int, Weights + 1> part{};
        for (std::size_t u = 0; u < Weights; ++u)
            part[u] = e * weights[u] / K.divisor;
        int passed = 0;
        for (std::size_t k = 0; k < Divided; ++k)
            passed += part[part_of[k]];
        part[Remainder] = K.keep_remainder ? e - passed : 0;
        return part;
    }

    // The most any pixel is left over from its level, which bounds the values the table
    // needs. Suppose every pixel so far was left over at most M. A pixel takes each share from
    // one pixel only (the pixels of a row are all scanned one way), so it takes at most the
    // divided parts of M and the largest remainder of an error up to M. Where those add up to
    // M at most, its value lies within M of 3m, of 0 to 765, and it is left over at most M too
    // (127 at most within 0 to 765). The least such M from 127 on holds for every pixel.
    static constexpr int Bound = [] {
        for (int m = 127; m < 1000; ++m) {
            const std::array<int, Weights + 1> part = Parts_Of(m);
            int taken = 0;
            for (std::size_t k = 0; k < Divided; ++k)
                taken += part[part_of[k]];
            int remainder = 0;
            for (int e = 0; e <= m; ++e)
                remainder = std::max(remainder, Parts_Of(e)[Remainder]);
            if (taken + remainder <= m)
                return m;
        }
        return 0;
    }();
    static_assert(Bound >= 127);
    static constexpr int Lowest = -Bound;
    static constexpr int Highest = 765 + Bound;

    // For each value from Lowest to Highest: its level, then the parts as Parts_Of gives them,
    // each of which fits a byte.
    static_assert([] {
        for (int value = Lowest; value <= Highest; ++value)
            for (const int part : Parts_Of(value - 255 * Nearest_Level(value)))
                if (part < -128 || part > 127)
                    return false;
        return true;
    }());
    using Entry = std::array<std::int8_t, 8>;
    static_assert(Weights + 2 <= std::tuple_size_v<Entry>);
    static constexpr std::array<Entry, Highest - Lowest + 1> table = [] {
        std::array<Entry, Highest - Lowest + 1> t{};
        for (int value = Lowest; value <= Highest; ++value) {
            Entry& entry = t[static_cast<std::size_t>(value - Lowest)];
            const int level = Nearest_Level(value);
            entry[0] = static_cast<std::int8_t>(level);
            const std::array<int, Weights + 1> part = Parts_Of(value - 255 * level);
            for (std::size_t u = 0; u <= Weights; ++u)
                entry[u + 1] = static_cast<std::int8_t>(part[u]);
        }
        return t;
    }();
    static const Entry& Of(int value) { return table[static_cast<std::size_t>(value - Lowest)]; }
};

// One row of error diffusion, left to right or (`Backwards`) right to left with the shares
// mirrored. `taken` is the error the rows above passed to this one; `below` the next two rows',
// each with two cells of margin on either side, where a share beyond the sprite lands and is
// never read. Only with `Transparency` can a block be transparent.
template <auto K, bool Backwards, bool Transparency>
void Diffuse_Row(const int* mean, const std::uint8_t* clear, const int* taken,
                 const std::array<int*, 2>& below, std::uint8_t* levels, int width) {
    using D = Diffusion<K>;
    constexpr int Ahead = Backwards ? -1 : 1;
    constexpr int Rows_Below = std::ranges::max(K.shares, {}, &Share::dy).dy;
    // The error is a chain from pixel to pixel along the row, so it is kept out of memory:
    // what goes to the next pixel and the one after, and for each row below what the columns
    // from two behind the pixel to two ahead of it (in scanning order) have been given so far.
    // A column leaves the window once no later pixel of the row reaches it.
    int next = 0;
    int after = 0;
    std::array<std::array<int, 5>, 2> window{};
    int x = Backwards ? width - 1 : 0;
    for (int n = 0; n < width; ++n, x += Ahead) {
        const std::size_t i = static_cast<std::size_t>(x);
        if (Transparency && clear[i]) {
            // A transparent block takes nothing: what was passed to it is dropped.
            next = after;
            after = 0;
        } else {
            const int value = 3 * mean[i] + taken[i] + next;
            assert(value >= D::Lowest && value <= D::Highest);
            const typename D::Entry& entry = D::Of(value);
            levels[i] = static_cast<std::uint8_t>(entry[0]);
            int to_next = 0;
            int to_after = 0;
            for (std::size_t k = 0; k < D::Shares; ++k) {
                const int part = entry[D::part_of[k] + 1];
                const Share& share = K.shares[k];
                if (share.dy == 0)
                    (share.dx == 1 ? to_next : to_after) += part;
                else
                    window[static_cast<std::size_t>(share.dy - 1)]
                          [static_cast<std::size_t>(share.dx + 2)] += part;
            }
            next = after + to_next;
            after = to_after;
        }
        for (int r = 0; r < Rows_Below; ++r) {
            std::array<int, 5>& cells = window[static_cast<std::size_t>(r)];
            below[static_cast<std::size_t>(r)][x - 2 * Ahead] += cells[0];
            cells = {cells[1], cells[2], cells[3], cells[4], 0};
        }
    }
    // The last pixel's columns from one behind it to two beyond it.
    for (int r = 0; r < Rows_Below; ++r)
        for (int k = 0; k < 4; ++k)
            below[static_cast<std::size_t>(r)][x + (k - 2) * Ahead] +=
                window[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
}

// Error diffusion along every row, top row first: left to right, or with `serpentine` every
// second row right to left with the shares mirrored. Each share is truncated and, but for
// Atkinson, the last neighbour takes what is left, so no error is lost inside the sprite;
// Atkinson passes six eighths and drops the rest by design. A transparent block neither takes
// nor passes error.
template <auto K>
void Diffuse(const Block_Means& means, const Conversion_Settings& settings,
             std::vector<std::uint8_t>& levels) {
    const int width = settings.width;
    // Only where transparency counts can a block be transparent.
    const bool transparency = settings.options.Transparent_Level.has_value();
    // Every kernel reaches at most two pixels to either side and two rows down, and only
    // pixels not yet scanned.
    constexpr int Margin = 2;
    static_assert(std::ranges::all_of(K.shares, [](const Share& share) {
        return share.dx >= -Margin && share.dx <= Margin && share.dy >= 0 && share.dy <= 2 &&
               (share.dy > 0 || share.dx > 0);
    }));
    const std::size_t stride = static_cast<std::size_t>(width + 2 * Margin);
    // The error the rows above passed down; a share beyond the sprite lands in the margin and
    // one for a transparent block in its cell, neither ever read, so both are dropped there.
    std::vector<int> error(stride * static_cast<std::size_t>(settings.height + 2));
    const auto row = [&](int y) {
        return error.data() + static_cast<std::size_t>(y) * stride + Margin;
    };
    for (int y = 0; y < settings.height; ++y) {
        const std::size_t first = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const int* mean = means.mean.data() + first;
        const std::uint8_t* clear = means.clear.data() + first;
        std::uint8_t* out = levels.data() + first;
        const std::array<int*, 2> below{row(y + 1), row(y + 2)};
        const bool backwards = settings.options.Serpentine && y % 2 == 1;
        if (backwards && transparency)
            Diffuse_Row<K, true, true>(mean, clear, row(y), below, out, width);
        else if (backwards)
            Diffuse_Row<K, true, false>(mean, clear, row(y), below, out, width);
        else if (transparency)
            Diffuse_Row<K, false, true>(mean, clear, row(y), below, out, width);
        else
            Diffuse_Row<K, false, false>(mean, clear, row(y), below, out, width);
    }
}

constexpr Kernel<4> Floyd_Steinberg_Kernel{
    16, true, {{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}}};
constexpr Kernel<6> Atkinson_Kernel{
    8, false, {{{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}}}};
constexpr Kernel<12> Jarvis_Judice_Ninke_Kernel{48,
                                                true,
                                                {{{1, 0, 7},
                                                  {2, 0, 5},
                                                  {-2, 1, 3},
                                                  {-1, 1, 5},
                                                  {0, 1, 7},
                                                  {1, 1, 5},
                                                  {2, 1, 3},
                                                  {-2, 2, 1},
                                                  {-1, 2, 3},
                                                  {0, 2, 5},
                                                  {1, 2, 3},
                                                  {2, 2, 1}}}};
constexpr Kernel<12> Stucki_Kernel{42,
                                   true,
                                   {{{1, 0, 8},
                                     {2, 0, 4},
                                     {-2, 1, 2},
                                     {-1, 1, 4},
                                     {0, 1, 8},
                                     {1, 1, 4},
                                     {2, 1, 2},
                                     {-2, 2, 1},
                                     {-1, 2, 2},
                                     {0, 2, 4},
                                     {1, 2, 2},
                                     {2, 2, 1}}}};
constexpr Kernel<7> Burkes_Kernel{
    32, true, {{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}}};
constexpr Kernel<10> Sierra_Kernel{32,
                                   true,
                                   {{{1, 0, 5},
                                     {2, 0, 3},
                                     {-2, 1, 2},
                                     {-1, 1, 4},
                                     {0, 1, 5},
                                     {1, 1, 4},
                                     {2, 1, 2},
                                     {-1, 2, 2},
                                     {0, 2, 3},
                                     {1, 2, 2}}}};
constexpr Kernel<7> Sierra_Two_Row_Kernel{
    16, true, {{{1, 0, 4}, {2, 0, 3}, {-2, 1, 1}, {-1, 1, 2}, {0, 1, 3}, {1, 1, 2}, {2, 1, 1}}}};
constexpr Kernel<3> Sierra_Lite_Kernel{4, true, {{{1, 0, 2}, {-1, 1, 1}, {0, 1, 1}}}};

// Floor division by a positive divisor; C++'s own division truncates toward zero instead.
int Floor_Divide(int n, int d) {
    const int q = n / d;
    return n % d != 0 && n < 0 ? q - 1 : q;
}

// Adds to each opaque block A per cent of its difference from the 1 2 1 / 2 4 2 / 1 2 1 blur of
// its neighbourhood, all taken from the means before sharpening; a neighbour beyond the sprite
// or transparent counts as the block itself, so edges and holes do not ring.
void Sharpen_Means(Block_Means& means, int width, int height, int amount) {
    const std::vector<int> before = means.mean;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            if (means.clear[i])
                continue;
            const int m = before[i];
            int blur = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    const std::size_t j = static_cast<std::size_t>(ny * width + nx);
                    const bool inside = nx >= 0 && nx < width && ny >= 0 && ny < height;
                    const int weight = (dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1);
                    blur += weight * (inside && !means.clear[j] ? before[j] : m);
                }
            means.mean[i] =
                std::clamp(m + Floor_Divide(amount * (16 * m - blur) + 800, 1600), 0, 255);
        }
}

// A whole number of a few thousand bits, 32 at a time from the lowest; only as much as the
// exact comparison below needs, where pulling in a big-number library would give the converter
// a dependency for a handful of multiplications.
using Big_Number = std::vector<std::uint32_t>;

void Multiply(Big_Number& n, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : n) {
        const std::uint64_t product = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry)
        n.push_back(static_cast<std::uint32_t>(carry));
}

// a^i b^j, for a and b from 1 to 510.
Big_Number Power_Product(std::uint32_t a, int i, std::uint32_t b, int j) {
    Big_Number n{1};
    for (int k = 0; k < i; ++k)
        Multiply(n, a);
    for (int k = 0; k < j; ++k)
        Multiply(n, b);
    return n;
}

bool At_Least(const Big_Number& a, const Big_Number& b) {
    if (a.size() != b.size())
        return a.size() > b.size();
    for (std::size_t k = a.size(); k-- > 0;)
        if (a[k] != b[k])
            return a[k] > b[k];
    return true;
}

// Exactly whether 255 (m / 255)^(100 / g) >= h - 1/2, for m and h from 1 to 255: with
// g / 100 = p / q in lowest terms, both sides over 255, doubled and raised to the power p give
// m^q 510^p >= (2h - 1)^p 255^q, in whole numbers.
bool Gamma_Reaches(int m, int g, int h) {
    const int common = std::gcd(g, 100);
    const int p = g / common;
    const int q = 100 / common;
    return At_Least(Power_Product(static_cast<std::uint32_t>(m), q, 510, p),
                    Power_Product(static_cast<std::uint32_t>(2 * h - 1), p, 255, q));
}

// Each mean m's 255 (m / 255)^(100 / g), rounded to the nearest, halves up. The power comes
// from long double, off by far less than 1e-12 of a grey; only where it lies within 1e-4 of a
// half could that tip the rounding, and there the exact comparison decides (over the whole
// range of g no power comes nearer a half than 1e-6; none lies on one, as 2^g divides the left
// side of the comparison and not the odd right side).
std::array<int, 256> Gamma_Table(int g) {
    std::array<int, 256> table{};
    table[255] = 255;
    const long double exponent = 100.0L / static_cast<long double>(g);
    for (int m = 1; m < 255; ++m) {
        const long double power = 255.0L * std::pow(static_cast<long double>(m) / 255.0L, exponent);
        const long double below = std::floor(power);
        int rounded = static_cast<int>(below) + (power - below >= 0.5L ? 1 : 0);
        if (std::fabs(power - below - 0.5L) < 1e-4L) {
            const int half = static_cast<int>(below) + 1;
            rounded = Gamma_Reaches(m, g, half) ? half : half - 1;
        }
        table[static_cast<std::size_t>(m)] = std::clamp(rounded, 0, 255);
    }
    return table;
}

// Brightness, contrast and gamma in turn, as one table over the means 0..255.
std::array<int, 256> Tone_Table(const Conversion_Options& options) {
    const std::array<int, 256> gamma = Gamma_Table(options.Gamma);
    std::array<int, 256> table{};
    for (int m = 0; m < 256; ++m) {
        int v = std::clamp(m + options.Brightness, 0, 255);
        v = std::clamp(128 + Floor_Divide((v - 128) * (100 + options.Contrast) + 50, 100), 0, 255);
        table[static_cast<std::size_t>(m)] = gamma[static_cast<std::size_t>(v)];
    }
    return table;
}

// The adjustments between auto-levels and invert, on the opaque blocks; with every option at
// its default nothing changes.
void Adjust_Means(Block_Means& means, int width, int height, const Conversion_Options& options) {
    if (options.Sharpen != 0)
        Sharpen_Means(means, width, height, options.Sharpen);
    if (options.Brightness == 0 && options.Contrast == 0 && options.Gamma == Plain_Gamma)
        return;
    const std::array<int, 256> table = Tone_Table(options);
    for (std::size_t i = 0; i < means.mean.size(); ++i)
        if (!means.clear[i])
            means.mean[i] = table[static_cast<std::size_t>(means.mean[i])];
}

} // namespace

Result<Area_Conversion> Convert_Area_With_Means(const Picture& picture, int left, int top,
                                                const Conversion_Settings& settings,
                                                Colour beyond) {
    if (Status valid = Check_Sprite_Settings(settings.width, settings.height, settings.scale,
                                             settings.options);
        !valid)
        return valid;
    const Conversion_Options& options = settings.options;
    Block_Means means = Means_Of(picture, beyond, left, top, settings);
    if (options.Auto_Levels)
        Stretch_Levels(means);
    Adjust_Means(means, settings.width, settings.height, options);
    if (options.Invert)
        for (int& m : means.mean)
            m = 255 - m;

    Sprite_Levels result{settings.width, settings.height,
                         std::vector<std::uint8_t>(means.mean.size())};
    std::vector<std::uint8_t>& levels = result.levels;
    const int w = settings.width;
    switch (options.Dithering) {
    case Dither::None: {
        const auto [a, b, c] = options.Cuts;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const int m = means.mean[i];
            levels[i] = static_cast<std::uint8_t>((m >= a) + (m >= b) + (m >= c));
        }
        break;
    }
    case Dither::Ordered:
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const int x = static_cast<int>(i) % w;
            const int y = static_cast<int>(i) / w;
            const int value = 3 * means.mean[i];
            const int base = value / 255;
            const int rest = value - 255 * base;
            const int threshold =
                2 * Bayer[static_cast<std::size_t>(y % 8)][static_cast<std::size_t>(x % 8)] + 1;
            levels[i] = static_cast<std::uint8_t>(base + (rest * 128 > threshold * 255 ? 1 : 0));
        }
        break;
    case Dither::Blue_Noise: {
        // As ordered, with the finer thresholds (2b + 1) / 8192 of the tiled matrix.
        const auto& matrix = Blue_Noise_Matrix();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const int x = static_cast<int>(i) % w % Blue_Noise_Size;
            const int y = static_cast<int>(i) / w % Blue_Noise_Size;
            const int value = 3 * means.mean[i];
            const int base = value / 255;
            const int rest = value - 255 * base;
            const int threshold = 2 * matrix[static_cast<std::size_t>(y * Blue_Noise_Size + x)] + 1;
            levels[i] = static_cast<std::uint8_t>(base + (rest * 8192 > threshold * 255 ? 1 : 0));
        }
        break;
    }
    case Dither::Floyd_Steinberg:
        Diffuse<Floyd_Steinberg_Kernel>(means, settings, levels);
        break;
    case Dither::Atkinson:
        Diffuse<Atkinson_Kernel>(means, settings, levels);
        break;
    case Dither::Jarvis_Judice_Ninke:
        Diffuse<Jarvis_Judice_Ninke_Kernel>(means, settings, levels);
        break;
    case Dither::Stucki:
        Diffuse<Stucki_Kernel>(means, settings, levels);
        break;
    case Dither::Burkes:
        Diffuse<Burkes_Kernel>(means, settings, levels);
        break;
    case Dither::Sierra:
        Diffuse<Sierra_Kernel>(means, settings, levels);
        break;
    case Dither::Sierra_Two_Row:
        Diffuse<Sierra_Two_Row_Kernel>(means, settings, levels);
        break;
    case Dither::Sierra_Lite:
        Diffuse<Sierra_Lite_Kernel>(means, settings, levels);
        break;
    }
    if (options.Transparent_Level)
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (means.clear[i])
                levels[i] = static_cast<std::uint8_t>(*options.Transparent_Level);
    return Area_Conversion{std::move(result), std::move(means.mean), std::move(means.clear)};
}

Result<Sprite_Levels> Convert_Area(const Picture& picture, int left, int top,
                                   const Conversion_Settings& settings, Colour beyond) {
    Result<Area_Conversion> converted =
        Convert_Area_With_Means(picture, left, top, settings, beyond);
    if (!converted)
        return converted.status();
    return std::move(converted).value().levels;
}

int Mark_Near_Cuts(const Area_Conversion& conversion, const std::array<int, 3>& cuts,
                   std::vector<std::uint8_t>& marks) {
    marks.assign(conversion.means.size(), 0);
    int count = 0;
    for (std::size_t i = 0; i < conversion.means.size(); ++i) {
        if (conversion.clear[i])
            continue;
        const int m = conversion.means[i];
        for (const int cut : cuts)
            if (m >= cut - Near_Cut_Distance && m <= cut + Near_Cut_Distance) {
                marks[i] = 1;
                ++count;
                break;
            }
    }
    return count;
}
