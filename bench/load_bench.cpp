// Loading a large JPEG, PNG or BMP through the program's decoder, against a bare Qt read of the
// same file (format_bench.cpp measures against the bare format libraries), and the window's
// view of it against the whole decode; the window's open (its header read first, to tell
// whether the view decodes in the background) against the view alone.
// And the converter's whole work for a small area of such a picture, against the same read.

#include "bench/picture_on_disk.h"
#include "cli/sprite_converter.h"
#include "host/clock.h"
#include "host/picture_file_decoder.h"
#include "host/text_file_output.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageReader>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

Picture_On_Disk& Jpeg() {
    static Picture_On_Disk jpeg(4000, 3000, "large.jpg", "JPEG");
    return jpeg;
}

// Full colour without compression, 144 MB: the reading, not the decoding, is the cost.
Picture_On_Disk& Bmp() {
    static Picture_On_Disk bmp(8000, 6000, "large.bmp", "BMP");
    return bmp;
}

Picture_On_Disk& Png() {
    static Picture_On_Disk png(4000, 3000, "large.png", "PNG");
    return png;
}

// The whole picture, or the view the window loads (Load_Picture_View), which for a picture
// that fits the limit is the same decode and must cost no more.
// With `size_first`, the window's open: the header asked first whether the view must be
// decoded in the background, then the view decoded.
void Load_Picture(benchmark::State& bench, Picture_On_Disk& picture, bool view = false,
                  bool size_first = false) {
    if (!picture.ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    Picture_File_Decoder decoder;
    const std::string path = picture.path;
    for (auto _ : bench) {
        if (view) {
            if (size_first) {
                const Result<Picture_Part> size = decoder.Load_Picture_View_Size(path);
                if (!size || size.value().reduction_log2 != 0) {
                    bench.SkipWithError("the picture would open in the background");
                    return;
                }
            }
            Result<Picture_Part> decoded = decoder.Load_Picture_View(path);
            if (!decoded || decoded.value().reduction_log2 != 0) {
                bench.SkipWithError("the view is not the whole picture");
                return;
            }
            benchmark::DoNotOptimize(decoded.value().pixels.pixels.data());
            continue;
        }
        Result<Pixel_Image> decoded = decoder.Load_Picture(path);
        if (!decoded) {
            bench.SkipWithError(decoded.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(decoded.value().pixels.data());
    }
}
void BM_Load_Picture_Large(benchmark::State& bench) { Load_Picture(bench, Jpeg()); }
BENCHMARK(BM_Load_Picture_Large)->Unit(benchmark::kMillisecond);

void BM_Load_Picture_Large_Bmp(benchmark::State& bench) { Load_Picture(bench, Bmp()); }
BENCHMARK(BM_Load_Picture_Large_Bmp)->Unit(benchmark::kMillisecond);

void BM_Load_Picture_View_Large(benchmark::State& bench) { Load_Picture(bench, Jpeg(), true); }
BENCHMARK(BM_Load_Picture_View_Large)->Unit(benchmark::kMillisecond);

void BM_Open_Picture_View_Large(benchmark::State& bench) {
    Load_Picture(bench, Jpeg(), true, true);
}
BENCHMARK(BM_Open_Picture_View_Large)->Unit(benchmark::kMillisecond);

void BM_Load_Picture_Large_Png(benchmark::State& bench) { Load_Picture(bench, Png()); }
BENCHMARK(BM_Load_Picture_Large_Png)->Unit(benchmark::kMillisecond);

void BM_Load_Picture_View_Large_Png(benchmark::State& bench) { Load_Picture(bench, Png(), true); }
BENCHMARK(BM_Load_Picture_View_Large_Png)->Unit(benchmark::kMillisecond);

void BM_Open_Picture_View_Large_Png(benchmark::State& bench) {
    Load_Picture(bench, Png(), true, true);
}
BENCHMARK(BM_Open_Picture_View_Large_Png)->Unit(benchmark::kMillisecond);

void Decode_Picture(benchmark::State& bench, Picture_On_Disk& picture) {
    if (!picture.ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    // The program's own limit, not Qt's smaller default, as the decoder ran before.
    QImageReader::setAllocationLimit(512);
    for (auto _ : bench) {
        QImageReader reader(picture.file);
        QImage image = reader.read();
        if (image.isNull()) {
            bench.SkipWithError("Qt could not read the test picture");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}
void BM_Decode_Picture_Large(benchmark::State& bench) { Decode_Picture(bench, Jpeg()); }
BENCHMARK(BM_Decode_Picture_Large)->Unit(benchmark::kMillisecond);

void BM_Decode_Picture_Large_Bmp(benchmark::State& bench) { Decode_Picture(bench, Bmp()); }
BENCHMARK(BM_Decode_Picture_Large_Bmp)->Unit(benchmark::kMillisecond);

// What one run of tavimo-sprite does for the default 48 x 48 sprite, in this process and
// with the file kept in memory: decode, convert, write.
void Convert_File_Small_Area(benchmark::State& bench, Picture_On_Disk& picture) {
    if (!picture.ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    Picture_File_Decoder decoder;
    const Fixed_Clock clock(Date_Time{2007, 1, 31, 14, 5, 9});
    const std::vector<std::string> arguments{picture.path};
    for (auto _ : bench) {
        Memory_Text_File_Output output;
        Memory_Picture_Output pictures;
        std::ostringstream out;
        std::ostringstream err;
        if (Run_Sprite_Converter(arguments, {decoder, output, pictures, clock}, out, err) != 0) {
            bench.SkipWithError(err.str().c_str());
            return;
        }
        benchmark::DoNotOptimize(output.files.begin()->second.data());
    }
}

void BM_Convert_File_Small_Area(benchmark::State& bench) { Convert_File_Small_Area(bench, Jpeg()); }
BENCHMARK(BM_Convert_File_Small_Area)->Unit(benchmark::kMillisecond);

void BM_Convert_File_Small_Area_Bmp(benchmark::State& bench) {
    Convert_File_Small_Area(bench, Bmp());
}
BENCHMARK(BM_Convert_File_Small_Area_Bmp)->Unit(benchmark::kMillisecond);

} // namespace
