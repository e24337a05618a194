/*
 * Builds a test picture in memory and saves it through Qt into a temporary folder that goes away
 * with its owner. The noise starts from a fixed seed, so equal sizes give equal pixels in every
 * run.
 */
#include "bench/picture_on_disk.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace {

// The JPEG reader and writer are plugins, found through the application object.
void Ensure_Application() {
    static std::unique_ptr<QCoreApplication> application;
    if (!QCoreApplication::instance()) {
        // QCoreApplication keeps references to argc and argv, so they must live as long as it
        // does.
        static int argc = 1;
        static char name[] = "tavimo_bench";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
}

} // namespace

QImage Photo_Like(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    unsigned noise = 987654321;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top five bits, 0 to 31: with grain 5, x 160 and y 120 give red 15, green 20,
            // blue 15.
            const int grain = static_cast<int>(noise >> 27);
            row[x] = qRgb((x / 16 + grain) & 255, (y / 12 + 2 * grain) & 255,
                          ((x + y) / 28 + grain) & 255);
        }
    }
    return picture;
}

Picture_On_Disk::Picture_On_Disk(int width, int height, const char* name, const char* format) {
    Ensure_Application();
    file = folder.filePath(QString::fromLatin1(name));
    path = QFile::encodeName(file).toStdString();
    // Without a valid folder, no picture is built.
    ok = folder.isValid() && Photo_Like(width, height).save(file, format, 90);
}
