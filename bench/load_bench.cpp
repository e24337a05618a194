// Loading a large JPEG or BMP through the program's decoder, against a bare Qt read of the same
// file (format_bench.cpp measures against the bare format libraries).
// And the converter's whole work for a small area of such a picture, against the same read.

#include "cli/sprite_converter.h"
#include "host/clock.h"
#include "host/picture_file_decoder.h"
#include "host/text_file_output.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The JPEG reader and writer are plugins, found through the application object.
void Ensure_Application() {
    static std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "tavimo_bench";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
}

// Gradients with noise, so a JPEG of it compresses like a photograph and not like a fill.
QImage Photo_Like(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    unsigned noise = 987654321;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 27);
            row[x] = qRgb((x / 16 + grain) & 255, (y / 12 + 2 * grain) & 255,
                          ((x + y) / 28 + grain) & 255);
        }
    }
    return picture;
}

struct Large_Picture {
    QTemporaryDir folder;
    QString path;
    bool ok = false;

    Large_Picture(int width, int height, const char* name, const char* format) {
        Ensure_Application();
        path = folder.filePath(QString::fromLatin1(name));
        ok = folder.isValid() && Photo_Like(width, height).save(path, format, 90);
    }
};

Large_Picture& Jpeg() {
    static Large_Picture jpeg(4000, 3000, "large.jpg", "JPEG");
    return jpeg;
}

// Full colour without compression, 144 MB: the reading, not the decoding, is the cost.
Large_Picture& Bmp() {
    static Large_Picture bmp(8000, 6000, "large.bmp", "BMP");
    return bmp;
}

void Load_Picture(benchmark::State& bench, Large_Picture& picture) {
    if (!picture.ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    Picture_File_Decoder decoder;
    const std::string path = QFile::encodeName(picture.path).toStdString();
    for (auto _ : bench) {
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

void Decode_Picture(benchmark::State& bench, Large_Picture& picture) {
    if (!picture.ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    // The program's own limit, not Qt's smaller default, as the decoder ran before.
    QImageReader::setAllocationLimit(512);
    for (auto _ : bench) {
        QImageReader reader(picture.path);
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
void Convert_File_Small_Area(benchmark::State& bench, Large_Picture& picture) {
    if (!picture.ok) {
        bench.SkipWithError("could not write the test picture");
        return;
    }
    Picture_File_Decoder decoder;
    const Fixed_Clock clock(Date_Time{2007, 1, 31, 14, 5, 9});
    const std::vector<std::string> arguments{QFile::encodeName(picture.path).toStdString()};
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
