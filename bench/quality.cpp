// tavimo_quality: how closely a sprite's levels follow the greys they stand for, for one
// picture, area and set of the converter's options. It reports the error of the blurred sprite
// against the blurred grey (what the eye sees from a distance), the diagonal lean of the error
// and the share of its power in the strongest few frequencies (a visible grid).
//
// The grey a sprite pixel stands for is its block mean m as the levels meet it (after every
// adjustment and invert), in levels: 3m / 255. Transparent blocks take no part.

#include "cli/sprite_options.h"
#include "core/convert_area.h"
#include "host/picture_file_decoder.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Error_Field {
    int width = 0;
    int height = 0;
    std::vector<double> error;  // level minus 3m / 255, 0 where transparent
    std::vector<double> opaque; // 1 or 0
};

// The Gaussian blur of `values` weighted by `mask`, normalised by the blurred mask, so that
// the sprite's edges and transparent blocks do not count as zero error.
std::vector<double> Masked_Blur(const Error_Field& field, const std::vector<double>& values,
                                double sigma) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    for (int k = -radius; k <= radius; ++k)
        weights[static_cast<std::size_t>(k + radius)] = std::exp(-k * k / (2 * sigma * sigma));
    const int w = field.width;
    const int h = field.height;
    const auto blur = [&](const std::vector<double>& in) {
        std::vector<double> across(in.size()), out(in.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    if (x + k >= 0 && x + k < w)
                        sum += weights[static_cast<std::size_t>(k + radius)] *
                               in[static_cast<std::size_t>(y * w + x + k)];
                across[static_cast<std::size_t>(y * w + x)] = sum;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    if (y + k >= 0 && y + k < h)
                        sum += weights[static_cast<std::size_t>(k + radius)] *
                               across[static_cast<std::size_t>((y + k) * w + x)];
                out[static_cast<std::size_t>(y * w + x)] = sum;
            }
        return out;
    };
    std::vector<double> weighted(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        weighted[i] = values[i] * field.opaque[i];
    const std::vector<double> top = blur(weighted);
    const std::vector<double> bottom = blur(field.opaque);
    std::vector<double> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = bottom[i] > 0 ? top[i] / bottom[i] : 0;
    return out;
}

// The root mean square over the opaque pixels of the blurred error, in levels.
double Blurred_Error(const Error_Field& field, double sigma) {
    const std::vector<double> blurred = Masked_Blur(field, field.error, sigma);
    double sum = 0;
    double count = 0;
    for (std::size_t i = 0; i < blurred.size(); ++i) {
        sum += field.opaque[i] * blurred[i] * blurred[i];
        count += field.opaque[i];
    }
    return count > 0 ? std::sqrt(sum / count) : 0;
}

// How strongly the error at a pixel goes with the error (dx, dy) away: the correlation over
// every opaque pair.
double Correlation(const Error_Field& field, int dx, int dy) {
    double mean = 0;
    double count = 0;
    for (std::size_t i = 0; i < field.error.size(); ++i) {
        mean += field.opaque[i] * field.error[i];
        count += field.opaque[i];
    }
    if (count == 0)
        return 0;
    mean /= count;
    double pairs = 0;
    double spread = 0;
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * field.width + x);
            if (!field.opaque[i])
                continue;
            const double r = field.error[i] - mean;
            spread += r * r;
            const int tx = x + dx;
            const int ty = y + dy;
            if (tx < 0 || tx >= field.width || ty < 0 || ty >= field.height)
                continue;
            const std::size_t j = static_cast<std::size_t>(ty * field.width + tx);
            if (field.opaque[j])
                pairs += r * (field.error[j] - mean);
        }
    return spread > 0 ? pairs / spread : 0;
}

// The share of the error's power (its mean taken out) in the `peaks` strongest frequencies,
// a frequency and its mirror image counted as one. The sprite is at most 128 x 96, so the
// transform is the plain separable sum, rows then columns, a few million products: a Fourier
// library would add a dependency for what takes milliseconds here.
double Peak_Share(const Error_Field& field, int peaks) {
    const int w = field.width;
    const int h = field.height;
    double mean = 0;
    double count = 0;
    for (std::size_t i = 0; i < field.error.size(); ++i) {
        mean += field.opaque[i] * field.error[i];
        count += field.opaque[i];
    }
    if (count == 0)
        return 0;
    mean /= count;
    using Complex = std::complex<double>;
    std::vector<Complex> rows(field.error.size());
    for (int y = 0; y < h; ++y)
        for (int u = 0; u < w; ++u) {
            Complex sum = 0;
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * w + x);
                sum += field.opaque[i] * (field.error[i] - mean) *
                       std::polar(1.0, -2 * std::numbers::pi * u * x / w);
            }
            rows[static_cast<std::size_t>(y * w + u)] = sum;
        }
    std::vector<double> power(field.error.size());
    for (int u = 0; u < w; ++u)
        for (int v = 0; v < h; ++v) {
            Complex sum = 0;
            for (int y = 0; y < h; ++y)
                sum += rows[static_cast<std::size_t>(y * w + u)] *
                       std::polar(1.0, -2 * std::numbers::pi * v * y / h);
            power[static_cast<std::size_t>(v * w + u)] = std::norm(sum);
        }
    // Each frequency with its mirror (-u, -v); the constant term left out.
    std::vector<double> paired;
    double total = 0;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const int mu = (w - u) % w;
            const int mv = (h - v) % h;
            if ((u == 0 && v == 0) || v * w + u > mv * w + mu)
                continue;
            double p = power[static_cast<std::size_t>(v * w + u)];
            if (mu != u || mv != v)
                p += power[static_cast<std::size_t>(mv * w + mu)];
            paired.push_back(p);
            total += p;
        }
    if (total <= 0)
        return 0;
    std::sort(paired.begin(), paired.end(), std::greater<>());
    double strongest = 0;
    for (std::size_t k = 0; k < paired.size() && k < static_cast<std::size_t>(peaks); ++k)
        strongest += paired[k];
    return strongest / total;
}

constexpr int Peaks = 4;

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Parsed_Command parsed = Parse_Sprite_Options(arguments);
    if (parsed.command == Sprite_Command::Help || parsed.options.files.size() != 1 ||
        parsed.command != Sprite_Command::Convert) {
        std::cerr << (parsed.error.empty() ? "" : "tavimo_quality: " + parsed.error + "\n")
                  << "Usage: tavimo_quality PICTURE [the converter's options for one sprite]\n";
        return parsed.command == Sprite_Command::Help ? 0 : 2;
    }
    const std::string& picture = parsed.options.files.front();
    const Sprite_Settings& o = parsed.options.sprite;
    Picture_File_Decoder decoder;
    Result<Pixel_Image> decoded = decoder.Load_Picture(picture);
    if (!decoded) {
        std::cerr << "tavimo_quality: " << decoded.message() << "\n";
        return 1;
    }
    const auto image = std::make_shared<Pixel_Image>(std::move(decoded).value());
    const int left = o.left.value_or((image->width - o.width * o.scale) / 2);
    const int top = o.top.value_or((image->height - o.height * o.scale) / 2);
    const Conversion_Settings settings{o.width, o.height, o.scale, o.options};
    const Result<Area_Conversion> converted =
        Convert_Area_With_Means(Picture::Whole(image), left, top, settings, Background_Colour);
    if (!converted) {
        std::cerr << "tavimo_quality: " << converted.message() << "\n";
        return 1;
    }
    const Area_Conversion& c = converted.value();
    Error_Field field{o.width, o.height, {}, {}};
    for (std::size_t i = 0; i < c.means.size(); ++i) {
        const bool clear = c.clear[i] != 0;
        field.opaque.push_back(clear ? 0 : 1);
        field.error.push_back(clear ? 0 : c.levels.levels[i] - 3.0 * c.means[i] / 255.0);
    }
    std::printf("area %d,%d %d x %d at scale %d\n", left, top, o.width, o.height, o.scale);
    std::printf("blurred error, sigma 1: %.4f levels\n", Blurred_Error(field, 1));
    std::printf("blurred error, sigma 2: %.4f levels\n", Blurred_Error(field, 2));
    std::printf("diagonal lean: %+.4f\n", Correlation(field, 1, 1) - Correlation(field, -1, 1));
    std::printf("power in the %d strongest frequencies: %.4f\n", Peaks, Peak_Share(field, Peaks));
    return 0;
}
