// The picture decoder on small pictures built here byte by byte, so each case shows exactly
// one thing: a refusal and its message, the pixel order, transparency, the first frame, the
// EXIF orientation. The real-world corpus is tried in tests/robustness.

#include "host/picture_file.h"
#include "host/picture_file_decoder.h"
#include "little_endian.h"
using Decoder_Under_Test = Picture_File_Decoder;
constexpr int Limit_Under_Test_MiB = Decode_Limit_MiB;

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A Windows BMP header (BITMAPINFOHEADER, bottom-up) that claims this size, followed by the
// palette (0xRRGGBB each) when one is given; the pixel data, if any, goes after it.
std::string Bmp_Header(std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes = 0,
                       int bits = 24, int compression = 0,
                       const std::vector<std::uint32_t>& palette = {}) {
    const auto offset = std::uint32_t(54 + 4 * palette.size());
    std::string out = "BM";
    Put_U32(out, std::uint32_t(offset + pixel_bytes));
    Put_U32(out, 0);
    Put_U32(out, offset);
    Put_U32(out, 40);
    Put_U32(out, width);
    Put_U32(out, height);
    Put_U16(out, 1);
    Put_U16(out, unsigned(bits));
    Put_U32(out, std::uint32_t(compression));
    Put_U32(out, std::uint32_t(pixel_bytes));
    Put_U32(out, 2835);
    Put_U32(out, 2835);
    Put_U32(out, std::uint32_t(palette.size()));
    Put_U32(out, 0);
    for (std::uint32_t rgb : palette)
        Put_U32(out, rgb); // stored blue, green, red, unused: the same bytes, little-endian
    return out;
}

// A 32-bit BMP with an alpha channel (BITMAPV4HEADER, bit fields); pixels are 0xAARRGGBB,
// rows top to bottom.
std::string Bmp_With_Alpha(int width, int height, const std::vector<std::uint32_t>& argb) {
    std::string out = "BM";
    const std::uint32_t pixel_bytes = std::uint32_t(width * height * 4);
    Put_U32(out, 122 + pixel_bytes);
    Put_U32(out, 0);
    Put_U32(out, 122);
    Put_U32(out, 108);
    Put_U32(out, std::uint32_t(width));
    Put_U32(out, std::uint32_t(-height)); // top-down
    Put_U16(out, 1);
    Put_U16(out, 32);
    Put_U32(out, 3); // BI_BITFIELDS
    Put_U32(out, pixel_bytes);
    Put_U32(out, 2835);
    Put_U32(out, 2835);
    Put_U32(out, 0);
    Put_U32(out, 0);
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        Put_U32(out, mask);
    Put_U32(out, 0x73524742); // 'sRGB'
    out.append(36 + 12, '\0');
    for (std::uint32_t p : argb)
        Put_U32(out, p);
    return out;
}

struct Gif_Frame {
    std::vector<std::uint8_t> indices;
    int transparent = -1;
};

// A GIF of one or more full-screen frames. Every pixel is sent after a clear code, so the
// LZW code width never grows and no encoder is needed.
std::string Gif(int width, int height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                const std::vector<Gif_Frame>& frames) {
    int bits = 1;
    while ((1u << bits) < palette.size())
        ++bits;
    std::string out = "GIF89a";
    Put_U16(out, unsigned(width));
    Put_U16(out, unsigned(height));
    out += char(0x80 | (bits - 1));
    out += '\0';
    out += '\0';
    for (std::size_t i = 0; i < (1u << bits); ++i)
        for (int c = 0; c < 3; ++c)
            out += char(i < palette.size() ? palette[i][std::size_t(c)] : 0);

    const int minimum = std::max(2, bits);
    const unsigned clear = 1u << minimum, end = clear + 1, code_bits = unsigned(minimum) + 1;
    for (const Gif_Frame& frame : frames) {
        out += "\x21\xF9\x04";
        out += char((frame.transparent >= 0 ? 1 : 0) | (1 << 2));
        Put_U16(out, 10);
        out += char(frame.transparent >= 0 ? frame.transparent : 0);
        out += '\0';
        out += '\x2C';
        Put_U16(out, 0);
        Put_U16(out, 0);
        Put_U16(out, unsigned(width));
        Put_U16(out, unsigned(height));
        out += '\0';
        out += char(minimum);

        std::string data;
        std::uint32_t buffer = 0;
        unsigned filled = 0;
        auto put_code = [&](unsigned code) {
            buffer |= code << filled;
            filled += code_bits;
            while (filled >= 8) {
                data += char(buffer & 255);
                buffer >>= 8;
                filled -= 8;
            }
        };
        for (std::uint8_t index : frame.indices) {
            put_code(clear);
            put_code(index);
        }
        put_code(end);
        if (filled > 0)
            data += char(buffer & 255);
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::string block = data.substr(at, 255);
            out += char(block.size());
            out += block;
        }
        out += '\0';
    }
    out += '\x3B';
    return out;
}

// A picture of noise, so that it does not compress to nothing, in a kind Qt writes.
std::string Saved_Bytes(int side, const char* format) {
    QImage image(side, side, QImage::Format_RGB32);
    unsigned noise = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            image.setPixel(x, y, noise >> 8);
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

std::string Png_Bytes(int side = 2) { return Saved_Bytes(side, "PNG"); }
std::string Jpeg_Bytes(int side) { return Saved_Bytes(side, "JPEG"); }

class Picture_Decoder_Test : public testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::string Path(const std::string& name) const {
        return QDir(folder.path()).filePath(QString::fromStdString(name)).toStdString();
    }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = Path(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }

    std::string Save(const std::string& name, const QImage& image, const char* format) const {
        const std::string path = Path(name);
        QImageWriter writer(QString::fromStdString(path), format);
        writer.setQuality(100);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }

    Pixel_Image Load_Ok(const std::string& path) {
        Result<Pixel_Image> result = decoder.Load_Picture(path);
        EXPECT_TRUE(result.ok()) << result.message();
        return result.ok() ? std::move(result).value() : Pixel_Image();
    }

    QTemporaryDir folder;
    Decoder_Under_Test decoder;
    std::vector<std::uint8_t> scratch;
};

// ---- Refusals: each names the file and says in plain words what is wrong.

struct Refusal_Case {
    const char* name;
    // Makes the file (or folder) and returns its path.
    std::function<std::string(Picture_Decoder_Test&)> make;
    const char* reason;
};

class Refusal : public Picture_Decoder_Test, public testing::WithParamInterface<Refusal_Case> {};

TEST_P(Refusal, Names_The_File_And_The_Reason) {
    const std::string path = GetParam().make(*this);
    const Result<Pixel_Image> result = decoder.Load_Picture(path);
    ASSERT_FALSE(result.ok());
    // Without a reason of its own, the case is a file named as if it were a folder.
    const std::string reason = GetParam().reason
                                   ? std::string(GetParam().reason)
                                   : "\"" + Path("ship.bmp") + "\" is not a folder.";
    EXPECT_EQ(result.message(), "Cannot open \"" + path + "\": " + reason);
}

constexpr const char* not_supported =
    "it is not a picture of a supported kind (BMP, JPEG, GIF or PNG).";

INSTANTIATE_TEST_SUITE_P(
    Picture_Decoder, Refusal,
    testing::Values(
        Refusal_Case{"Missing", [](auto& fixture) { return fixture.Path("no such ship.bmp"); },
                     "the file does not exist."},
        Refusal_Case{"Folder",
                     [](auto& fixture) {
                         QDir().mkdir(QString::fromStdString(fixture.Path("pictures.bmp")));
                         return fixture.Path("pictures.bmp");
                     },
                     "it is a folder, not a picture."},
        Refusal_Case{"Empty", [](auto& fixture) { return fixture.Write("empty.jpg", ""); },
                     "the file is empty."},
        Refusal_Case{"Text_Named_Bmp",
                     [](auto& fixture) {
                         return fixture.Write("sch\xC3\xB6n ship.bmp", "just some text\n");
                     },
                     not_supported},
        Refusal_Case{"Portable_Pixmap_Named_Gif",
                     // A kind Qt reads, but not one of the program's.
                     [](auto& fixture) {
                         return fixture.Write("ship.gif", std::string("P6\n1 1\n255\n\x10\x20\x30"));
                     },
                     not_supported},
        Refusal_Case{"System_File_That_Reports_No_Size",
                     // Its size says 0, yet it holds this program's command line.
                     [](auto&) { return std::string("/proc/self/cmdline"); }, not_supported},
        Refusal_Case{"Name_Too_Long",
                     [](auto& fixture) { return fixture.Path(std::string(300, 's') + ".bmp"); },
                     "the name is too long."},
        Refusal_Case{"Path_Over_The_System_Limit",
                     [](auto& fixture) {
                         std::string path = fixture.Path("");
                         while (path.size() < 5000)
                             path += "deeper/";
                         return path + "ship.bmp";
                     },
                     "the name is too long."},
        Refusal_Case{"Symbolic_Link_Loop",
                     [](auto& fixture) {
                         const std::string a = fixture.Path("a.bmp"), b = fixture.Path("b.bmp");
                         EXPECT_EQ(symlink(b.c_str(), a.c_str()), 0);
                         EXPECT_EQ(symlink(a.c_str(), b.c_str()), 0);
                         return a;
                     },
                     "there are too many levels of symbolic links."},
        Refusal_Case{"File_Used_As_A_Folder",
                     [](auto& fixture) {
                         fixture.Write("ship.bmp", Bmp_Header(1, 1, 4) + std::string(4, '\0'));
                         return fixture.Path("ship.bmp") + "/";
                     },
                     nullptr},
        Refusal_Case{"Through_A_File_As_A_Folder",
                     [](auto& fixture) {
                         fixture.Write("ship.bmp", Bmp_Header(1, 1, 4) + std::string(4, '\0'));
                         return fixture.Path("ship.bmp") + "/inside.bmp";
                     },
                     nullptr},
        Refusal_Case{"Png_Cut_Short",
                     [](auto& fixture) {
                         const std::string png = Png_Bytes(64);
                         return fixture.Write("cut.png", png.substr(0, png.size() / 2));
                     },
                     "the picture is damaged: its data ends early."},
        Refusal_Case{"Png_Without_Its_End",
                     [](auto& fixture) {
                         const std::string png = Png_Bytes(64);
                         return fixture.Write("open.png", png.substr(0, png.size() - 12));
                     },
                     "the picture is damaged: its data ends early."},
        Refusal_Case{"Jpeg_Cut_Short",
                     [](auto& fixture) {
                         const std::string jpeg = Jpeg_Bytes(64);
                         return fixture.Write("cut.jpg", jpeg.substr(0, jpeg.size() * 2 / 3));
                     },
                     "the picture is damaged: its data ends early."},
        Refusal_Case{"Jpeg_Scan_Before_Its_Frame",
                     [](auto& fixture) {
                         // Start of image, a scan header for one component, a little data,
                         // the end: no frame header says how large the picture is.
                         return fixture.Write(
                             "scan.jpg", std::string("\xFF\xD8\xFF\xDA\x00\x08\x01\x01\x00"
                                                     "\x00\x3F\x00\x12\x34\x56\xFF\xD9",
                                                     17));
                     },
                     "the picture is damaged, or is a kind of JPEG that cannot be read."},
        Refusal_Case{"Pipe",
                     [](auto& fixture) {
                         // Opening a pipe for reading would wait for a writer forever.
                         const std::string path = fixture.Path("pipe.bmp");
                         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                         return path;
                     },
                     "it is a pipe, not a regular file."},
        Refusal_Case{"Device", [](auto&) { return std::string("/dev/null"); },
                     "it is a device, not a regular file."},
        Refusal_Case{"Socket",
                     [](auto& fixture) {
                         const std::string path = fixture.Path("socket.png");
                         sockaddr_un address{};
                         address.sun_family = AF_UNIX;
                         path.copy(address.sun_path, sizeof address.sun_path - 1);
                         const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
                         EXPECT_EQ(
                             bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address),
                             0);
                         close(listening);
                         return path;
                     },
                     "it is a socket, not a regular file."},
        Refusal_Case{
            "Giant_Bmp_Header",
            [](auto& fixture) { return fixture.Write("giant.bmp", Bmp_Header(40000, 40000)); },
            "the picture is too large (40000 x 40000 pixels, more than 512 MiB)."},
        Refusal_Case{
            "Bmp_One_Row_Over_The_Limit",
            // 16384 x 8192 pixels of four bytes are exactly 512 MiB.
            [](auto& fixture) { return fixture.Write("over.bmp", Bmp_Header(16384, 8193)); },
            "the picture is too large (16384 x 8193 pixels, more than 512 MiB)."},
        Refusal_Case{"Giant_Gif_Screen",
                     [](auto& fixture) {
                         std::string gif = Gif(1, 1, {{0, 0, 0}, {255, 255, 255}}, {{{1}}});
                         gif[6] = gif[7] = gif[8] = gif[9] = '\xFF';
                         return fixture.Write("giant.gif", gif);
                     },
                     "the picture is too large (65535 x 65535 pixels, more than 512 MiB)."},
        Refusal_Case{"Gif_Of_No_Width",
                     [](auto& fixture) {
                         std::string gif = Gif(1, 1, {{0, 0, 0}, {255, 255, 255}}, {{{1}}});
                         gif[6] = '\0';  // the screen's width
                         gif[32] = '\0'; // the image's width
                         return fixture.Write("thin.gif", gif);
                     },
                     "the picture is damaged: it has no pixels (0 x 1)."},
        Refusal_Case{"Bmp_With_Bad_Header",
                     [](auto& fixture) {
                         std::string bmp = Bmp_Header(4, 4, 48) + std::string(48, '\x7F');
                         bmp[28] = 7; // seven bits per pixel
                         return fixture.Write("odd.bmp", bmp);
                     },
                     "the picture is damaged, or is a kind of BMP that cannot be read."},
        Refusal_Case{"Jpeg_Of_Noise",
                     [](auto& fixture) {
                         return fixture.Write("noise.jpg",
                                              "\xFF\xD8\xFF\xE0" + std::string(200, 'x'));
                     },
                     "the picture is damaged: its data ends early."},
        Refusal_Case{"Jpeg_Of_Noise_With_An_End",
                     [](auto& fixture) {
                         return fixture.Write("noise.jpg",
                                              std::string("\xFF\xD8\xFF\xE0\x00\x10", 6) +
                                                  std::string(14, 'x') + "\xFF\xD9");
                     },
                     "the picture is damaged, or is a kind of JPEG that cannot be read."}),
    [](const testing::TestParamInfo<Refusal_Case>& each) { return each.param.name; });

// ---- Pixels: 0xffrrggbb, rows top to bottom, whatever form the file stores.

TEST_F(Picture_Decoder_Test, True_Colour_Bmp_Keeps_Every_Pixel) {
    QImage image(3, 2, QImage::Format_RGB32);
    const std::array<QRgb, 6> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(0, 0, 255),
                                         qRgb(1, 2, 3),   qRgb(250, 128, 7), qRgb(255, 255, 255)};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[std::size_t(i)]);
    const Pixel_Image picture = Load_Ok(Save("true.bmp", image, "BMP"));
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    const std::vector<Colour> expected = {From_Bgr_Value(0x0000FF), From_Bgr_Value(0x00FF00), From_Bgr_Value(0xFF0000),
                                          From_Bgr_Value(0x030201), From_Bgr_Value(0x0780FA), From_Bgr_Value(0xFFFFFF)};
    EXPECT_EQ(picture.pixels, expected);
}

TEST_F(Picture_Decoder_Test, Paletted_And_One_Bit_Bmps_Use_Their_Palettes) {
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    indexed.setPixel(0, 0, 1);
    indexed.setPixel(1, 0, 0);
    EXPECT_EQ(Load_Ok(Save("eight.bmp", indexed, "BMP")).pixels,
              (std::vector<Colour>{From_Bgr_Value(0x3264C8), From_Bgr_Value(0x1E140A)}));

    QImage mono(9, 1, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(0, 128, 255)});
    mono.fill(0);
    mono.setPixel(0, 0, 1);
    mono.setPixel(8, 0, 1);
    const Pixel_Image picture = Load_Ok(Save("one.bmp", mono, "BMP"));
    ASSERT_EQ(picture.width, 9);
    EXPECT_EQ(picture.At(0, 0), Make_Colour(0, 128, 255));
    EXPECT_EQ(picture.At(1, 0), Make_Colour(0, 0, 0));
    EXPECT_EQ(picture.At(8, 0), Make_Colour(0, 128, 255));
}

TEST_F(Picture_Decoder_Test, The_Kind_Is_Told_By_Content_Not_By_Name) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG", 100));
    const Pixel_Image picture = Load_Ok(Write("photo.bmp", jpeg.toStdString()));
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 3);
    EXPECT_GT(Blue_Of(picture.At(1, 1)), 240);
    EXPECT_LT(Red_Of(picture.At(1, 1)), 16);
}

TEST_F(Picture_Decoder_Test, Grey_Jpeg_Comes_Out_Grey) {
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(100);
    const Pixel_Image picture = Load_Ok(Save("grey.jpg", grey, "JPEG"));
    ASSERT_EQ(picture.width, 16);
    for (Colour c : picture.pixels) {
        ASSERT_EQ(Red_Of(c), Green_Of(c));
        ASSERT_EQ(Red_Of(c), Blue_Of(c));
        ASSERT_NEAR(Red_Of(c), 100, 1);
    }
}

// The pixels a file does not give must come out the same every time, whatever memory held
// before, and as the background, the way a viewer shows them.
struct Missing_Pixels_Case {
    const char* name;
    std::string bytes;
    std::vector<Colour> expected; // rows top to bottom
};

class Missing_Pixels : public Picture_Decoder_Test,
                       public testing::WithParamInterface<Missing_Pixels_Case> {};

TEST_P(Missing_Pixels, Show_The_Background_Every_Time) {
    const std::string path = Write("gaps.bmp", GetParam().bytes);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Leave freed memory full of a colour, where an uncleared picture would pick it up.
        for (int i = 0; i < 32; ++i)
            std::vector<std::uint8_t>(64 + std::size_t(i), std::uint8_t(0xA5 + i)).swap(scratch);
        EXPECT_EQ(Load_Ok(path).pixels, GetParam().expected) << "attempt " << attempt;
    }
}

constexpr Colour bg = Background_Colour;

INSTANTIATE_TEST_SUITE_P(
    Picture_Decoder, Missing_Pixels,
    testing::Values(
        // Bottom row: two pixels of colour 1, then end of line; then end of picture.
        Missing_Pixels_Case{"Run_Length_Codes_End_Early",
                            Bmp_Header(4, 2, 6, 8, 1, {0x000000, 0xFF8000}) +
                                std::string("\x02\x01\x00\x00\x00\x01", 6),
                            {bg, bg, bg, bg, From_Bgr_Value(0x0080FF), From_Bgr_Value(0x0080FF), bg, bg}},
        // Only the bottom row of two is in the file.
        Missing_Pixels_Case{"File_Ends_Early",
                            Bmp_Header(2, 2, 16) + std::string("\x10\x20\x30\x40\x50\x60\0\0", 8),
                            {bg, bg, From_Bgr_Value(0x102030), From_Bgr_Value(0x405060)}}),
    [](const testing::TestParamInfo<Missing_Pixels_Case>& each) { return each.param.name; });

// ---- Pictures as a viewer shows them.

TEST_F(Picture_Decoder_Test, Transparent_Gif_Pixels_Show_The_Background) {
    const std::string gif = Gif(2, 1, {{255, 0, 0}, {0, 255, 0}}, {{{0, 1}, 1}});
    EXPECT_EQ(Load_Ok(Write("dot.gif", gif)).pixels,
              (std::vector<Colour>{From_Bgr_Value(0x0000FF), Background_Colour}));
}

TEST_F(Picture_Decoder_Test, Partly_Transparent_Pixels_Are_Blended_Over_The_Background) {
    // Over grey 64, alpha 128 of 255 gives (255 * 128 + 64 * 127) / 255 = 160.4 -> 160 and
    // 64 * 127 / 255 = 31.9 -> 32; clear gives the grey itself, opaque the colour itself.
    const std::string bmp =
        Bmp_With_Alpha(4, 1, {0x80FF0000u, 0x00FFFFFFu, 0xFF123456u, 0x80000000u});
    EXPECT_EQ(Load_Ok(Write("glass.bmp", bmp)).pixels,
              (std::vector<Colour>{Make_Colour(160, 32, 32), Background_Colour,
                                   Make_Colour(0x12, 0x34, 0x56), Grey(32)}));
}

TEST_F(Picture_Decoder_Test, Asked_To_It_Marks_Pixels_Of_Alpha_Below_128) {
    Decoder_Under_Test marking;
    marking.Mark_Transparent_Pixels(true);
    const std::string bmp =
        Bmp_With_Alpha(4, 1, {0x80FF0000u, 0x00FFFFFFu, 0xFF123456u, 0x7F000000u});
    const Result<Pixel_Image> glass = marking.Load_Picture(Write("glass.bmp", bmp));
    ASSERT_TRUE(glass) << glass.message();
    // Alpha 128 counts as opaque, 127 as transparent; the colour is blended either way.
    EXPECT_EQ(glass.value().pixels,
              (std::vector<Colour>{Make_Colour(160, 32, 32), Marked_Transparent(Background_Colour),
                                   Make_Colour(0x12, 0x34, 0x56), Marked_Transparent(Grey(32))}));
    const std::string gif = Gif(2, 1, {{255, 0, 0}, {0, 255, 0}}, {{{0, 1}, 1}});
    const Result<Pixel_Image> dot = marking.Load_Picture(Write("dot.gif", gif));
    ASSERT_TRUE(dot) << dot.message();
    EXPECT_EQ(dot.value().pixels, (std::vector<Colour>{From_Bgr_Value(0x0000FF),
                                                       Marked_Transparent(Background_Colour)}));
}

TEST_F(Picture_Decoder_Test, Animated_Gif_Shows_Its_First_Frame) {
    const std::string gif = Gif(2, 2, {{255, 0, 0}, {0, 0, 255}}, {{{0, 0, 0, 0}}, {{1, 1, 1, 1}}});
    EXPECT_EQ(Load_Ok(Write("blink.gif", gif)).pixels, std::vector<Colour>(4, From_Bgr_Value(0x0000FF)));
}

// The bytes of a JPEG with an EXIF block whose orientation tag has this value (6: turn 90
// degrees clockwise to show it).
std::string Jpeg_With_Orientation(const QImage& image, int orientation) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(image));
    std::string tiff = "II*";
    tiff += '\0';
    Put_U32(tiff, 8);     // first directory
    Put_U16(tiff, 1);     // one entry
    Put_U16(tiff, 0x112); // Orientation
    Put_U16(tiff, 3);     // SHORT
    Put_U32(tiff, 1);
    Put_U32(tiff, std::uint32_t(orientation));
    Put_U32(tiff, 0); // no further directory
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xFF\xE1";
    segment += char((exif.size() + 2) >> 8);
    segment += char((exif.size() + 2) & 255);
    segment += exif;
    std::string jpeg = bytes.toStdString();
    return jpeg.insert(2, segment); // right after the start-of-image marker
}

TEST_F(Picture_Decoder_Test, Jpeg_Orientation_Is_Honoured) {
    // Stored 32 wide and 16 tall, left half black, right half white; shown turned clockwise
    // it is 16 wide and 32 tall, black on top.
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    const Pixel_Image picture = Load_Ok(Write("turned.jpg", Jpeg_With_Orientation(image, 6)));
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 32);
    EXPECT_LT(Red_Of(picture.At(8, 4)), 16);
    EXPECT_GT(Red_Of(picture.At(8, 27)), 240);
}

TEST_F(Picture_Decoder_Test, A_Jpeg_Cut_Short_Is_Refused_Even_For_A_Small_Area) {
    // The converter reads only the rectangle it needs; the rows there are all in the file.
    const std::string jpeg = Jpeg_Bytes(256);
    const std::string path = Write("cut.jpg", jpeg.substr(0, jpeg.size() * 3 / 4));
    const Result<Picture_Part> part =
        decoder.Load_Picture_Part(path, [](int, int) { return Rect{0, 0, 16, 16}; });
    ASSERT_FALSE(part.ok());
    EXPECT_EQ(part.message(),
              "Cannot open \"" + path + "\": the picture is damaged: its data ends early.");
}

// ---- A file that another program cuts short or writes to while it is decoded (an editor
// saving in place, cp over it): a message, never a signal. The change is made from the area
// chooser, which each reader calls once it has read the header and before the pixels.

struct Change_Case {
    const char* name;
    const char* kind; // BMP, PNG and JPEG as Qt writes them, GIF built here
    bool frames;      // every frame asked for, as --gif-frames does
    std::function<void(const std::string& path, std::size_t size)> change;
};

void PrintTo(const Change_Case& c, std::ostream* os) { *os << c.name; }

class Changed_While_Read : public Picture_Decoder_Test,
                           public testing::WithParamInterface<Change_Case> {};

TEST_P(Changed_While_Read, Is_Named_As_Such) {
    const Change_Case& c = GetParam();
    std::string bytes;
    if (std::string_view(c.kind) == "GIF") {
        Gif_Frame frame;
        for (int i = 0; i < 400 * 400; ++i)
            frame.indices.push_back(std::uint8_t(i * 7 % 4));
        bytes = Gif(400, 400, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {frame, frame});
    } else {
        bytes = Saved_Bytes(1200, c.kind);
    }
    ASSERT_GT(bytes.size(), std::size_t(200000)) << "too small to span many pages";
    const std::string path = Write("ship", bytes);
    bool changed = false;
    const Area_For_Size change_once = [&](int width, int height) {
        if (!changed)
            c.change(path, bytes.size());
        changed = true;
        return Rect{0, 0, width, height};
    };
    const Status result = c.frames ? decoder.Load_Picture_Frames(path, change_once, 8).status()
                                   : decoder.Load_Picture_Part(path, change_once).status();
    EXPECT_TRUE(changed);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(),
              "Cannot open \"" + path + "\": the file changed while it was read.");
    // Once it stays as it is, it is read again as any other file.
    Write("ship", bytes);
    EXPECT_TRUE(decoder.Load_Picture(path).ok());
}

// An editor's other way to save, a new file renamed over the old one, leaves the old file's
// bytes as they were: what is read of it is one picture, the one that was there.
TEST_F(Picture_Decoder_Test, A_Picture_Renamed_Over_While_It_Is_Read_Is_Read_As_It_Was) {
    const std::string bytes = Saved_Bytes(300, "BMP");
    const std::string path = Write("ship.bmp", bytes);
    const Pixel_Image before = Load_Ok(path);
    const Result<Picture_Part> read = decoder.Load_Picture_Part(path, [&](int width, int height) {
        const std::string saved = Write("ship.new", Saved_Bytes(300, "PNG"));
        EXPECT_EQ(std::rename(saved.c_str(), path.c_str()), 0);
        return Rect{0, 0, width, height};
    });
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read.value().pixels.pixels, before.pixels);
}

// The handler that was there before gets every bus error that is not the decoder's.
TEST_F(Picture_Decoder_Test, A_Bus_Error_Of_Another_Kind_Still_Ends_The_Program) {
    const std::string path = Write("ship.png", Png_Bytes(64));
    const auto decode_then_fault = [&] {
        const bool decoded = decoder.Load_Picture(path).ok();
        raise(SIGBUS);
        std::exit(decoded ? 0 : 2);
    };
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's own handler was there first, and reports the error.
    EXPECT_EXIT(decode_then_fault(), testing::ExitedWithCode(1), "AddressSanitizer: BUS");
#else
    EXPECT_EXIT(decode_then_fault(), testing::KilledBySignal(SIGBUS), "");
#endif
}

void Cut_To(const std::string& path, std::size_t size) {
    ASSERT_EQ(truncate(path.c_str(), off_t(size)), 0) << std::strerror(errno);
}

// Other bytes over the middle of the file, its size kept.
void Written_Over(const std::string& path, std::size_t size) {
    const int file = open(path.c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    const std::string noise(size / 4, '\x5A');
    EXPECT_EQ(pwrite(file, noise.data(), noise.size(), off_t(size / 2)), ssize_t(noise.size()));
    close(file);
}

INSTANTIATE_TEST_SUITE_P(
    Picture_Decoder, Changed_While_Read,
    testing::Values(
        Change_Case{"Bmp_Cut_To_Nothing", "BMP", false, [](auto& path, auto) { Cut_To(path, 0); }},
        Change_Case{"Bmp_Cut_To_A_Third", "BMP", false,
                    [](auto& path, auto size) { Cut_To(path, size / 3); }},
        Change_Case{"Bmp_Written_Over", "BMP", false, Written_Over},
        Change_Case{"Png_Cut_To_Nothing", "PNG", false, [](auto& path, auto) { Cut_To(path, 0); }},
        Change_Case{"Png_Cut_To_A_Third", "PNG", false,
                    [](auto& path, auto size) { Cut_To(path, size / 3); }},
        Change_Case{"Png_Written_Over", "PNG", false, Written_Over},
        Change_Case{"Jpeg_Cut_To_A_Third", "JPEG", false,
                    [](auto& path, auto size) { Cut_To(path, size / 3); }},
        Change_Case{"Gif_Cut_To_A_Third", "GIF", false,
                    [](auto& path, auto size) { Cut_To(path, size / 3); }},
        Change_Case{"Gif_Frames_Cut_To_A_Third", "GIF", true,
                    [](auto& path, auto size) { Cut_To(path, size / 3); }},
        Change_Case{"Png_As_Frames_Cut_To_Nothing", "PNG", true,
                    [](auto& path, auto) { Cut_To(path, 0); }}),
    [](const testing::TestParamInfo<Change_Case>& param) { return std::string(param.param.name); });

// ---- PNG of the kinds Qt writes; the PNG suite in tests/robustness has every other kind.

// The CRC that closes each PNG chunk.
std::uint32_t Png_Crc(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= std::uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put_Big_U32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 255);
}

// The file with a chunk of this type and data put right after its header chunk.
std::string With_Png_Chunk(const std::string& png, const std::string& type,
                           const std::string& data) {
    std::string chunk;
    Put_Big_U32(chunk, std::uint32_t(data.size()));
    chunk += type + data;
    Put_Big_U32(chunk, Png_Crc(type + data));
    return png.substr(0, 33) + chunk + png.substr(33);
}

std::string Png_Of(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes.toStdString();
}

TEST_F(Picture_Decoder_Test, Sixteen_Bit_Grey_Png_Is_Rounded_To_Eight_Bits) {
    QImage image(3, 1, QImage::Format_Grayscale16);
    auto* row = reinterpret_cast<quint16*>(image.scanLine(0));
    row[0] = 0x1000; // 16.0 of 255 after rounding 4096 / 257 = 15.94
    row[1] = 0xC3C3; // exactly 195
    row[2] = 0xFFFF;
    EXPECT_EQ(Load_Ok(Write("grey16.png", Png_Of(image))).pixels,
              (std::vector<Colour>{Grey(16), Grey(195), Grey(255)}));
}

TEST_F(Picture_Decoder_Test, Sixteen_Bit_Colour_Png_With_A_Key_Colour_Shows_The_Background) {
    // Qt's own reader garbles this kind; the decoder must show it as the file means it.
    QImage image(3, 1, QImage::Format_RGBX64);
    image.setPixelColor(0, 0, QColor::fromRgba64(0xFFFF, 0xFFFF, 0xFFFF));
    image.setPixelColor(1, 0, QColor::fromRgba64(0xD0D0, 0x1212, 0x1212));
    image.setPixelColor(2, 0, QColor::fromRgba64(0xFFFF, 0xFFFF, 0xFFFE)); // one step off the key
    const std::string png = Png_Of(image);
    ASSERT_EQ(png[24], 16) << "Qt wrote another depth";
    ASSERT_EQ(png[25], 2) << "Qt wrote another colour type";
    const std::string key("\xFF\xFF\xFF\xFF\xFF\xFF", 6);
    EXPECT_EQ(Load_Ok(Write("keyed.png", With_Png_Chunk(png, "tRNS", key))).pixels,
              (std::vector<Colour>{Background_Colour, Make_Colour(0xD0, 0x12, 0x12),
                                   Make_Colour(0xFF, 0xFF, 0xFF)}));
}

TEST_F(Picture_Decoder_Test, Paletted_Png_With_Alpha_Is_Blended_Over_The_Background) {
    QImage image(3, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgba(255, 0, 0, 255), qRgba(255, 0, 0, 128), qRgba(0, 0, 0, 0)});
    for (int x = 0; x < 3; ++x)
        image.setPixel(x, 0, uint(x));
    EXPECT_EQ(Load_Ok(Write("palette.png", Png_Of(image))).pixels,
              (std::vector<Colour>{Make_Colour(255, 0, 0), Make_Colour(160, 32, 32),
                                   Background_Colour}));
}

// ---- In a process of its own: the heap filled differently in each run, an address-space
// limit, standard error seen as a user sees it.

struct Probe_Run {
    bool finished = false;
    int exit_code = -1;
    std::string out;
    std::string errors;
};

// Decodes the picture in tavimo_decode_probe; `headroom_mib` > 0 limits its address space.
Probe_Run Run_Probe(const std::string& path, int malloc_perturb, int headroom_mib = 0) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (malloc_perturb > 0)
        environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(malloc_perturb));
    else
        environment.remove(QStringLiteral("MALLOC_PERTURB_"));
    process.setProcessEnvironment(environment);
    QStringList arguments{QString::fromStdString(path)};
    if (headroom_mib > 0)
        arguments << QString::number(headroom_mib);
    process.start(QStringLiteral(TAVIMO_DECODE_PROBE), arguments);
    Probe_Run run;
    run.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
    run.exit_code = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    return run;
}

std::string With_Data_Offset(std::string bmp, std::uint32_t offset) {
    std::string field;
    Put_U32(field, offset);
    return bmp.replace(10, 4, field);
}

struct Damaged_Case {
    const char* name;
    std::string bytes;
    std::string expected; // what the probe prints, every time
};

class Damaged : public Picture_Decoder_Test, public testing::WithParamInterface<Damaged_Case> {};

TEST_P(Damaged, Decodes_The_Same_Whatever_The_Heap_Held) {
    const std::string path = Write("damaged", GetParam().bytes);
    std::string expected = GetParam().expected;
    if (const auto at = expected.find("{path}"); at != std::string::npos)
        expected.replace(at, 6, path);
    for (const int perturb : {0, 1, 77, 165, 255}) {
        const Probe_Run run = Run_Probe(path, perturb);
        ASSERT_TRUE(run.finished) << run.errors;
        EXPECT_EQ(run.out, expected) << "MALLOC_PERTURB_=" << perturb;
    }
}

constexpr std::uint32_t top_down(int height) { return std::uint32_t(-height); }
const std::string bg_row = "404040 404040 404040 404040\n";
const std::string ends_early =
    "the picture is damaged: its data ends early.\n";

// A screen of 4 x 4 whose first image, 2 x 2 in the corner, has colours of its own and data
// that only clears and ends: no pixel is ever written.
std::string Gif_Without_Image_Data() {
    std::string gif = "GIF89a";
    Put_U16(gif, 4);
    Put_U16(gif, 4);
    gif += std::string("\x80\x01\x00" "\xFF\x00\x00\x00\x00\xFF", 9);
    gif += ',';
    Put_U16(gif, 0);
    Put_U16(gif, 0);
    Put_U16(gif, 2);
    Put_U16(gif, 2);
    gif += std::string("\x80" "\x00\xFF\x00\xFF\xFF\x00" "\x02" "\x01\x2C\x00" ";", 12);
    return gif;
}

INSTANTIATE_TEST_SUITE_P(
    Picture_Decoder, Damaged,
    testing::Values(
        // One row of four given of four; rows stored top to bottom.
        Damaged_Case{"Top_Down_24_Bit_Short",
                     Bmp_Header(4, top_down(4), 12) +
                         std::string("\x10\x20\x30\x10\x20\x30\x10\x20\x30\x10\x20\x30", 12),
                     "4 x 4\n302010 302010 302010 302010\n" + bg_row + bg_row + bg_row},
        Damaged_Case{"Top_Down_32_Bit_Short",
                     Bmp_Header(4, top_down(4), 16, 32) +
                         std::string("\x10\x20\x30\x00\x10\x20\x30\x00"
                                     "\x10\x20\x30\x00\x10\x20\x30\x00", 16),
                     "4 x 4\n302010 302010 302010 302010\n" + bg_row + bg_row + bg_row},
        Damaged_Case{"Top_Down_8_Bit_Short",
                     Bmp_Header(4, top_down(4), 4, 8, 0, {0x102030, 0x405060}) +
                         std::string("\x01\x00\x01\x00", 4),
                     "4 x 4\n405060 102030 405060 102030\n" + bg_row + bg_row + bg_row},
        Damaged_Case{"Top_Down_24_Bit_Data_Past_The_End",
                     With_Data_Offset(Bmp_Header(4, top_down(4), 48) + std::string(48, '\x7F'),
                                      5000),
                     "4 x 4\n" + bg_row + bg_row + bg_row + bg_row},
        Damaged_Case{"Top_Down_8_Bit_Data_Past_The_End",
                     With_Data_Offset(Bmp_Header(4, top_down(4), 16, 8, 0, {0x102030}) +
                                          std::string(16, '\0'),
                                      5000),
                     "4 x 4\n" + bg_row + bg_row + bg_row + bg_row},
        // Palette pictures whose missing rows a reader might leave at index 0 or 255, real colours here.
        Damaged_Case{"One_Bit_Short",
                     Bmp_Header(4, 2, 4, 1, 0, {0x102030, 0x405060}) +
                         std::string("\xF0\x00\x00\x00", 4),
                     "4 x 2\n" + bg_row + "405060 405060 405060 405060\n"},
        Damaged_Case{"Four_Bit_Short",
                     Bmp_Header(4, 2, 4, 4, 0, {0x102030, 0x405060}) +
                         std::string("\x11\x11\x00\x00", 4),
                     "4 x 2\n" + bg_row + "405060 405060 405060 405060\n"},
        Damaged_Case{"Top_Down_8_Bit_Of_256_Colours_Short",
                     Bmp_Header(4, top_down(2), 4, 8, 0, [] {
                         std::vector<std::uint32_t> palette(256, 0xFFFFFF);
                         palette[1] = 0x405060;
                         return palette;
                     }()) + std::string("\x01\x01\x01\x01", 4),
                     "4 x 2\n405060 405060 405060 405060\n" + bg_row},
        // Three pixels given as they are, in two bytes, of which only the first is there.
        Damaged_Case{"Rle4_Cut_Inside_An_Escape",
                     Bmp_Header(8, 2, 3, 4, 2, {0x102030, 0x405060}) +
                         std::string("\x00\x03\x12", 3),
                     "refused: Cannot open \"{path}\": " + ends_early},
        // A run of four whose colour is missing.
        Damaged_Case{"Rle8_Cut_Inside_A_Run",
                     Bmp_Header(8, 2, 1, 8, 1, {0x102030}) + std::string("\x04", 1),
                     "refused: Cannot open \"{path}\": " + ends_early},
        Damaged_Case{"Gif_First_Image_With_Own_Colours_And_No_Data", Gif_Without_Image_Data(),
                     "4 x 4\n" + bg_row + bg_row + bg_row + bg_row}),
    [](const testing::TestParamInfo<Damaged_Case>& each) { return each.param.name; });

// A 16 x 16 JPEG with stray bytes before its end marker: the reader warns, and reads the
// picture all the same.
std::string Jpeg_With_Stray_Bytes() {
    const std::string jpeg = Jpeg_Bytes(16);
    return jpeg.substr(0, jpeg.size() - 2) + std::string(2, '\x12') + jpeg.substr(jpeg.size() - 2);
}

TEST_F(Picture_Decoder_Test, Refuses_A_File_It_May_Not_Read) {
    // Root reads every file, so the probe gives up root for this (the folder lets it in).
    const std::string path = Write("secret.bmp", Bmp_Header(1, 1, 4) + std::string(4, '\0'));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ASSERT_EQ(chmod(folder.path().toLocal8Bit().constData(), 0711), 0);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVIMO_PROBE_GIVE_UP_ROOT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TAVIMO_DECODE_PROBE), {QString::fromStdString(path)});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.readAllStandardOutput().toStdString(),
              "refused: Cannot open \"" + path + "\": there is no permission to read it.\n");
}

// The decoder's quiet spell covers its own decoding only: a handler installed before it gets
// every later message again.
TEST_F(Picture_Decoder_Test, Gives_The_Message_Handler_Back) {
    static std::vector<std::string> heard;
    heard.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) {
            heard.push_back(text.toStdString());
        });
    Load_Ok(Write("stray.jpg", Jpeg_With_Stray_Bytes()));
    qWarning("after the picture");
    qInstallMessageHandler(before);
    EXPECT_EQ(heard, std::vector<std::string>{"after the picture"});
}

TEST_F(Picture_Decoder_Test, Library_Warnings_Stay_Off_Standard_Error) {
    // A header chunk of a colour type that does not exist: the PNG reader warns and fails.
    std::string png = Png_Bytes(2);
    png[25] = 1;
    png.replace(29, 4, [&] {
        std::string crc;
        Put_Big_U32(crc, Png_Crc(png.substr(12, 17)));
        return crc;
    }());
    const Probe_Run loaded = Run_Probe(Write("stray.jpg", Jpeg_With_Stray_Bytes()), 0);
    EXPECT_EQ(loaded.out.substr(0, 8), "16 x 16\n") << loaded.out;
    EXPECT_EQ(loaded.errors, "");
    const Probe_Run refused = Run_Probe(Write("odd.png", png), 0);
    EXPECT_NE(refused.out.find("the picture is damaged"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.errors, "");
}

// An address-space limit needs a process whose memory is only its own: the address sanitizer
// reserves terabytes up front.
#if !defined(__SANITIZE_ADDRESS__)

struct Giant_Case {
    const char* name;
    std::function<std::string()> bytes;
    // The probe's first line: the size, or the start of the refusal's reason.
    std::string expected;
};

class Tiny_Giant : public Picture_Decoder_Test,
                   public testing::WithParamInterface<Giant_Case> {};

TEST_P(Tiny_Giant, Stays_Within_The_Limit_And_A_Fifth) {
    // 512 MiB and a fifth: more than that and the probe's allocations fail.
    const int headroom_mib = Limit_Under_Test_MiB * 6 / 5;
    const std::string path = Write("giant", GetParam().bytes());
    const Probe_Run run = Run_Probe(path, 0, headroom_mib);
    ASSERT_TRUE(run.finished) << "the decoder crashed out of memory: " << run.errors;
    const std::string first_line = run.out.substr(0, run.out.find('\n'));
    const std::string refusal = "refused: Cannot open \"" + path + "\": ";
    if (first_line.starts_with(refusal))
        EXPECT_EQ(first_line.substr(refusal.size(), GetParam().expected.size()),
                  GetParam().expected)
            << first_line;
    else
        EXPECT_EQ(first_line, GetParam().expected);
}

// A file of the system's that reports no size and goes on for far longer than the limit.
TEST_F(Picture_Decoder_Test, A_System_File_Without_A_Size_Is_Refused_After_Its_First_Bytes) {
    const Probe_Run run = Run_Probe("/proc/self/pagemap", 0, 32);
    ASSERT_TRUE(run.finished) << "the decoder crashed out of memory: " << run.errors;
    EXPECT_EQ(run.out,
              "refused: Cannot open \"/proc/self/pagemap\": " + std::string(not_supported) + "\n");
}

std::string Giant_Gif(int side) {
    std::string gif = Gif(1, 1, {{0, 0, 0}, {255, 255, 255}}, {{{1}}});
    gif.replace(6, 4, [side] {
        std::string screen;
        Put_U16(screen, unsigned(side));
        Put_U16(screen, unsigned(side));
        return screen;
    }());
    return gif;
}

// A header, its two colours and 64 bytes of rows: 126 bytes for any size.
std::string Giant_One_Bit_Bmp(std::uint32_t width, std::uint32_t height) {
    return Bmp_Header(width, height, 64, 1, 0, {0x000000, 0xFFFFFF}) + std::string(64, '\x55');
}

// A small JPEG turned by EXIF orientation 7 whose frame header claims this size.
std::string Giant_Turned_Jpeg(int width, int height) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(90, 120, 150));
    std::string jpeg = Jpeg_With_Orientation(image, 7);
    const auto frame = jpeg.find("\xFF\xC0");
    EXPECT_NE(frame, std::string::npos);
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 255);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 255);
    return jpeg;
}

// A screen or a one-bit BMP is decoded straight into the program's copy, which alone just fits.
const std::string Beside_Own_Copy = "11585 x 11585";

INSTANTIATE_TEST_SUITE_P(
    Picture_Decoder, Tiny_Giant,
    testing::Values(
        // Each of these just passes a count of the program's own copy alone, 4 bytes a pixel.
        Giant_Case{"Gif_Screen_11585", [] { return Giant_Gif(11585); }, Beside_Own_Copy},
        Giant_Case{"One_Bit_Bmp_11585", [] { return Giant_One_Bit_Bmp(11585, 11585); },
                   Beside_Own_Copy},
        Giant_Case{"Turned_Jpeg_11585", [] { return Giant_Turned_Jpeg(11585, 11585); },
                   "the picture is too large to decode (11585 x 11585 pixels need"},
        // These fit with every copy counted, and must load within the limit.
        Giant_Case{"One_Bit_Bmp_10000_By_12000",
                   [] { return Giant_One_Bit_Bmp(10000, 12000); }, "10000 x 12000"},
        Giant_Case{"Turned_Jpeg_8000", [] { return Giant_Turned_Jpeg(8000, 8000); },
                   "8000 x 8000"},
        Giant_Case{"True_Colour_Bmp_11000_By_12000",
                   [] { return Bmp_Header(11000, 12000, 0) + std::string(64, '\x55'); },
                   "11000 x 12000"},
        Giant_Case{"Gif_Screen_8000", [] { return Giant_Gif(8000); }, "8000 x 8000"}),
    [](const testing::TestParamInfo<Giant_Case>& each) { return each.param.name; });

#endif

} // namespace

namespace {

// A PNG of 64 x 64 grey pixels whose image data goes on with `surplus` zero bytes after the
// last row: the rows stored, then runs of 258 zeros, 13 bits each, in one fixed-code block.
std::string Png_With_Surplus_Data(std::uint64_t surplus) {
    const int side = 64;
    std::string rows;
    for (int y = 0; y < side; ++y) {
        rows += '\0';
        for (int x = 0; x < side; ++x)
            rows += char(x * 4);
    }
    std::string data = std::string("\x78\x01\x00", 3);
    data += char(rows.size() & 0xFF);
    data += char(rows.size() >> 8);
    data += char(~rows.size() & 0xFF);
    data += char((~rows.size() >> 8) & 0xFF);
    data += rows;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t value, int length) { // least significant bit first
        for (int i = 0; i < length; ++i) {
            bits |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                data += char(bits);
                bits = 0;
                count = 0;
            }
        }
    };
    const auto put_code = [&](std::uint32_t code, int length) { // most significant bit first
        for (int i = length - 1; i >= 0; --i)
            put((code >> i) & 1u, 1);
    };
    put(1, 1);         // the last block
    put(1, 2);         // fixed codes
    put_code(0x30, 8); // a literal 0
    std::uint64_t zeros = 1;
    for (; zeros + 258 <= surplus; zeros += 258) {
        put_code(0xC5, 8); // length 258
        put_code(0, 5);    // distance 1
    }
    put_code(0, 7); // end of block
    if (count > 0)
        data += char(bits);
    // Adler-32 of the rows and the zeros: a zero leaves the first sum and adds it to the second.
    std::uint64_t a = 1, b = 0;
    for (const char c : rows) {
        a = (a + std::uint8_t(c)) % 65521;
        b = (b + a) % 65521;
    }
    b = (b + zeros % 65521 * a) % 65521;
    const auto big = [](std::uint32_t v) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((v >> shift) & 0xFF);
        return out;
    };
    data += big(std::uint32_t(b << 16 | a));
    std::string png = Png_Of(QImage(1, 1, QImage::Format_Grayscale8));
    // The header of a 1 x 1 grey picture made to say 64 x 64, its checksum made again.
    std::string header = png.substr(12, 17);
    header.replace(4, 8, big(side) + big(side));
    const auto crc_of = [](const std::string& bytes) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const char c : bytes) {
            crc ^= std::uint8_t(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    std::string out = png.substr(0, 8) + big(13) + header + big(crc_of(header));
    const std::string idat = "IDAT" + data;
    out += big(std::uint32_t(data.size())) + idat + big(crc_of(idat));
    out += big(0) + "IEND" + big(crc_of("IEND"));
    return out;
}

} // namespace

// libpng inflates every byte of image data past the last row before it lets the picture go;
// 4 GiB of zeros there take it many seconds. The decoder stops at the last row: the probe,
// held to two seconds of processor time, shows the picture.
TEST_F(Picture_Decoder_Test, Image_Data_Past_The_Last_Row_Is_Not_Inflated) {
    const std::string path = Write("surplus.png", Png_With_Surplus_Data(std::uint64_t(4) << 30));
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("ulimit -t 2 && exec \"$0\" \"$1\""),
                   QStringLiteral(TAVIMO_DECODE_PROBE), QString::fromStdString(path)});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by the processor limit";
    const std::string out = process.readAllStandardOutput().toStdString();
    ASSERT_EQ(out.substr(0, out.find('\n')), "64 x 64");
    // The first row: greys 0, 4, 8, ...
    EXPECT_EQ(out.substr(8, 20), "000000 040404 080808");
}

// An application or graphic control block whose first sub-block has length 0 ends there; the
// image after it is the picture. One with something other than a block after it is damaged.
TEST_F(Picture_Decoder_Test, A_Block_That_Ends_At_Once_Leaves_The_Image_After_It) {
    const std::string plain = Gif(2, 2, {{255, 0, 0}, {0, 0, 255}}, {{{0, 1, 1, 0}}});
    const std::vector<Colour> expected = Load_Ok(Write("plain.gif", plain)).pixels;
    ASSERT_EQ(expected, (std::vector<Colour>{From_Bgr_Value(0x0000FF), From_Bgr_Value(0xFF0000),
                                             From_Bgr_Value(0xFF0000), From_Bgr_Value(0x0000FF)}));
    const std::size_t after_table = 13 + 6;
    for (const char* block : {"\x21\xFF", "\x21\xF9", "\x21\xFE"}) {
        std::string gif = plain;
        gif.insert(after_table, std::string(block, 2) + std::string(1, '\0'));
        EXPECT_EQ(Load_Ok(Write("empty-block.gif", gif)).pixels, expected) << int(block[1] & 255);
        gif.insert(after_table + 3, "\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 17);
        const Result<Pixel_Image> junk = decoder.Load_Picture(Write("junk.gif", gif));
        ASSERT_FALSE(junk.ok());
        EXPECT_NE(junk.message().find("the picture is damaged"), std::string::npos)
            << junk.message();
    }
}
