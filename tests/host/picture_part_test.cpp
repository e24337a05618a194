// Reading only an area of a picture must give exactly what the whole decode gives there, for
// every EXIF orientation of a JPEG and for areas across the picture's edges.

#include "host/picture_file_decoder.h"
using Decoder_Under_Test = Picture_File_Decoder;
#include "crop.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

const std::string Data = TAVIMO_TEST_DATA;

// Qt's JPEG writer, which makes the pictures here, is a plugin found through the application.
void Ensure_Application() {
    static int argc = 1;
    static char name[] = "tavimo_picture_part_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)application;
}

// A JPEG with an EXIF block holding only the orientation, right after the start marker.
QByteArray With_Orientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                                // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);              // orientation, SHORT, 1
    tiff += char(orientation);
    tiff += QByteArray("\0\0\0\0\0\0", 6);                          // value padding, no next IFD
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    const int length = int(body.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 255);
    segment += body;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

std::string Text(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) +
           "x" + std::to_string(r.height);
}

// Compares the part with the whole decode for a set of areas, some across the edges.
void Expect_Same_As_Whole(const std::string& path, bool expect_part_only) {
    Decoder_Under_Test decoder;
    const Result<Pixel_Image> whole = decoder.Load_Picture(path);
    ASSERT_TRUE(whole) << whole.message();
    const int w = whole.value().width;
    const int h = whole.value().height;
    const std::vector<Rect> areas = {
        {w / 4, h / 3, w / 3 + 1, h / 4 + 1}, // inside
        {-5, -7, w / 2, h / 2},               // over the top-left corner
        {w - 3, h - 2, 16, 9},                // over the bottom-right corner
        {-4, h / 2, w + 8, 3},                // wider than the picture
        {w + 10, 0, 8, 8},                    // beside it
        {0, 0, w, h},                         // all of it
    };
    for (const Rect& area : areas) {
        const Result<Picture_Part> part =
            decoder.Load_Picture_Part(path, [&](int width, int height) {
                EXPECT_EQ(width, w);
                EXPECT_EQ(height, h);
                return area;
            });
        ASSERT_TRUE(part) << part.message();
        EXPECT_EQ(part.value().picture_width, w);
        EXPECT_EQ(part.value().picture_height, h);
        const Rect wanted = area.Intersected({0, 0, w, h});
        const Rect placed = part.value().placed;
        EXPECT_EQ(placed.Intersected(wanted), wanted) << path << " area " << Text(area);
        if (wanted.Empty())
            continue;
        ASSERT_EQ(part.value().pixels.width, placed.width);
        ASSERT_EQ(part.value().pixels.height, placed.height);
        EXPECT_TRUE(part.value().pixels == Crop(whole.value(), placed))
            << path << " area " << Text(area);
        if (expect_part_only && wanted != Rect{0, 0, w, h}) {
            EXPECT_EQ(placed, wanted) << path << ": more was read than the area needs";
        }
    }
}

TEST(Picture_Part, Jpeg_In_Every_Orientation_Gives_The_Whole_Decodes_Pixels) {
    Ensure_Application();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not square and not a multiple of the 8 x 8 blocks, so that a wrong turn shows.
    QImage picture(45, 29, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 8, (x * y) & 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "JPEG", 85));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QString path = dir.filePath(QStringLiteral("turned-%1.jpg").arg(orientation));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(With_Orientation(jpeg, orientation));
        file.close();
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        // The orientation is honoured: 5 to 8 turn the picture a quarter.
        const Result<Pixel_Image> shown = Decoder_Under_Test().Load_Picture(path.toStdString());
        ASSERT_TRUE(shown) << shown.message();
        EXPECT_EQ(shown.value().width, orientation >= 5 ? 29 : 45);
        Expect_Same_As_Whole(path.toStdString(), true);
    }
}

TEST(Picture_Part, Corpus_Pictures_Give_The_Whole_Decodes_Pixels) {
    Ensure_Application();
    const std::string good = Data + "/testimages/good/";
    for (const char* name :
         {"jpeg/pillow/hopper_orientation_6.jpg", "jpeg/pillow/orientation_rectangle.jpg",
          "jpeg/libjpeg-turbo/testorig.jpg", "jpeg/pillow/hopper.jpg",
          "bmp/bmpsuite-g/rgb24.bmp", "bmp/bmpsuite-g/rgb32.bmp", "bmp/pillow/hopper.bmp"})
        Expect_Same_As_Whole(good + name, true);
    // Kinds read whole: the part is the whole picture, with the same pixels.
    for (const char* name : {"gif/pillow/transparent.gif", "bmp/bmpsuite-g/pal8.bmp",
                             "bmp/bmpsuite-g/pal4rle.bmp"})
        Expect_Same_As_Whole(good + name, false);
}

TEST(Picture_Part, Refuses_What_The_Whole_Decode_Refuses) {
    Ensure_Application();
    Decoder_Under_Test decoder;
    const std::string bad = Data + "/testimages/bad/bmp/bmpsuite-b/";
    for (const std::string& path :
         {bad + "reallybig.bmp", bad + "badbitcount.bmp", Data + "/no such picture.jpg"}) {
        const Result<Pixel_Image> whole = decoder.Load_Picture(path);
        ASSERT_FALSE(whole) << path;
        const Result<Picture_Part> part =
            decoder.Load_Picture_Part(path, [](int, int) { return Rect{0, 0, 8, 8}; });
        EXPECT_FALSE(part) << path;
        EXPECT_EQ(part.message(), whole.message());
    }
}

} // namespace
