// Loading a large JPEG through the program's decoder, against a bare Qt read of the same
// file: the difference is what the decoder adds (checks, conversion to the program's pixels).

#include "host/qt/qt_picture_decoder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

struct Large_Jpeg {
    std::unique_ptr<QCoreApplication> application;
    QTemporaryDir folder;
    QString path;
    bool ok = false;

    Large_Jpeg() {
        // The JPEG reader and writer are plugins, found through the application object.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tavimo_bench";
            static char* argv[] = {name, nullptr};
            application = std::make_unique<QCoreApplication>(argc, argv);
        }
        // Gradients with noise, so the file compresses like a photograph and not like a fill.
        QImage picture(4000, 3000, QImage::Format_RGB32);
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
        path = folder.filePath("large.jpg");
        ok = folder.isValid() && picture.save(path, "JPEG", 90);
    }
};

Large_Jpeg& Jpeg() {
    static Large_Jpeg jpeg;
    return jpeg;
}

void BM_Load_Picture_Large(benchmark::State& bench) {
    Large_Jpeg& jpeg = Jpeg();
    if (!jpeg.ok) {
        bench.SkipWithError("could not write the test JPEG");
        return;
    }
    Qt_Picture_Decoder decoder;
    const std::string path = QFile::encodeName(jpeg.path).toStdString();
    for (auto _ : bench) {
        Result<Pixel_Image> picture = decoder.Load_Picture(path);
        if (!picture) {
            bench.SkipWithError(picture.message().c_str());
            return;
        }
        benchmark::DoNotOptimize(picture.value().pixels.data());
    }
}
BENCHMARK(BM_Load_Picture_Large)->Unit(benchmark::kMillisecond);

void BM_Decode_Picture_Large(benchmark::State& bench) {
    Large_Jpeg& jpeg = Jpeg();
    if (!jpeg.ok) {
        bench.SkipWithError("could not write the test JPEG");
        return;
    }
    for (auto _ : bench) {
        QImageReader reader(jpeg.path);
        QImage picture = reader.read();
        if (picture.isNull()) {
            bench.SkipWithError("Qt could not read the test JPEG");
            return;
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_Decode_Picture_Large)->Unit(benchmark::kMillisecond);

} // namespace
