// The Qt picture decoder on small pictures built here byte by byte, so each case shows exactly
// one thing: a refusal and its message, the pixel order, transparency, the first frame, the
// EXIF orientation. The real-world corpus is tried in tests/robustness.

#include "host/qt/qt_picture_decoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Appends the low 16 bits with the low byte first, the order that BMP, GIF and the little-endian
// EXIF block below use. 0x0112 becomes the bytes 12 01; bits above the sixteenth are dropped.
void Put_U16(std::string& out, unsigned value) {
    out += char(value & 255);
    out += char((value >> 8) & 255);
}

// Writes the low half and then the high half, so the whole value comes out little-endian:
// 0x00FF8000 becomes 00 80 FF 00. The BMP builders rely on this to turn 0xRRGGBB into blue, green,
// red.
void Put_U32(std::string& out, std::uint32_t value) {
    Put_U16(out, value & 0xFFFF);
    Put_U16(out, value >> 16);
}

// A Windows BMP header (BITMAPINFOHEADER, bottom-up) that claims this size, followed by the
// palette (0xRRGGBB each) when one is given; the pixel data, if any, goes after it.
std::string Bmp_Header(std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes = 0,
                       int bits = 24, int compression = 0,
                       const std::vector<std::uint32_t>& palette = {}) {
    // 54 is the 14-byte file header plus the 40-byte info header, and each palette entry takes
    // four more bytes. With two colours the pixels start at 62.
    const auto offset = std::uint32_t(54 + 4 * palette.size());
    std::string out = "BM";
    // Sizes are what the caller claims, not what is appended. This lets a case announce a huge
    // picture, or more pixel bytes than it supplies, in a file of a few dozen bytes.
    Put_U32(out, std::uint32_t(offset + pixel_bytes));
    Put_U32(out, 0);
    Put_U32(out, offset);
    Put_U32(out, 40);
    Put_U32(out, width);
    // A positive height means that the first row stored is the bottom one, so callers must append
    // rows from the bottom up.
    Put_U32(out, height);
    Put_U16(out, 1);
    Put_U16(out, unsigned(bits));
    // 0 is plain pixels and 1 is run-length coding with eight bits per pixel.
    Put_U32(out, std::uint32_t(compression));
    Put_U32(out, std::uint32_t(pixel_bytes));
    Put_U32(out, 2835);
    Put_U32(out, 2835);
    // The number of palette entries used; 0 goes with the 24-bit form, which has no palette.
    Put_U32(out, std::uint32_t(palette.size()));
    Put_U32(out, 0);
    for (std::uint32_t rgb : palette)
        Put_U32(out, rgb); // stored blue, green, red, unused: the same bytes, little-endian
    return out;
}

// A 32-bit BMP with an alpha channel (BITMAPV4HEADER, bit fields); pixels are 0xAARRGGBB,
// rows top to bottom.
std::string Bmp_With_Alpha(int width, int height, const std::vector<std::uint32_t>& argb) {
    // The header is 14 + 108 = 122 bytes, and the 108 are made up of 40 for the basic fields, 16
    // for the masks, 4 for the colour space and 48 of zeros. A field added or left out would shift
    // the pixels away from the offset written here.
    std::string out = "BM";
    // Rows of four-byte pixels are already a multiple of four bytes long, so no row padding is
    // needed.
    const std::uint32_t pixel_bytes = std::uint32_t(width * height * 4);
    Put_U32(out, 122 + pixel_bytes);
    Put_U32(out, 0);
    Put_U32(out, 122);
    Put_U32(out, 108);
    Put_U32(out, std::uint32_t(width));
    // The cast wraps the negative height to its two's complement pattern, which is how BMP marks
    // rows stored from the top. The pixels can then be given in reading order.
    Put_U32(out, std::uint32_t(-height)); // top-down
    Put_U16(out, 1);
    Put_U16(out, 32);
    Put_U32(out, 3); // BI_BITFIELDS
    Put_U32(out, pixel_bytes);
    Put_U32(out, 2835);
    Put_U32(out, 2835);
    Put_U32(out, 0);
    Put_U32(out, 0);
    // The masks go in the order red, green, blue, alpha. They match a pixel read as one
    // little-endian 0xAARRGGBB number, so each pixel can be written with Put_U32 as it is.
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        Put_U32(out, mask);
    Put_U32(out, 0x73524742); // 'sRGB'
    // 36 bytes of colour end points and 12 bytes of gamma, which do not apply once the colour
    // space is sRGB but still count towards the 108-byte header.
    out.append(36 + 12, '\0');
    for (std::uint32_t p : argb)
        Put_U32(out, p);
    return out;
}

// One frame for Gif: palette indices row by row from the top, width times height of them, and the
// index to treat as transparent, where -1 means none.
struct Gif_Frame {
    std::vector<std::uint8_t> indices;
    int transparent = -1;
};

// A GIF of one or more full-screen frames. Every pixel is sent after a clear code, so the
// LZW code width never grows and no encoder is needed.
std::string Gif(int width, int height, const std::vector<std::array<std::uint8_t, 3>>& palette,
                const std::vector<Gif_Frame>& frames) {
    // The smallest number of bits that can index the palette, at least one: two colours need 1
    // bit, three need 2. GIF stores its colour table size only as a power of two.
    int bits = 1;
    while ((1u << bits) < palette.size())
        ++bits;
    std::string out = "GIF89a";
    Put_U16(out, unsigned(width));
    Put_U16(out, unsigned(height));
    // The top bit says that a global colour table follows, and the low three bits hold its size as
    // bits - 1. Two colours give 0x80.
    out += char(0x80 | (bits - 1));
    out += '\0';
    out += '\0';
    // The table must have exactly 2^bits entries, so a palette of three colours is filled up with
    // one black entry.
    for (std::size_t i = 0; i < (1u << bits); ++i)
        for (int c = 0; c < 3; ++c)
            out += char(i < palette.size() ? palette[i][std::size_t(c)] : 0);

    // GIF allows no LZW minimum below 2, even for two colours. Then clear is 4, end is 5 and each
    // code takes 3 bits.
    const int minimum = std::max(2, bits);
    const unsigned clear = 1u << minimum, end = clear + 1, code_bits = unsigned(minimum) + 1;
    for (const Gif_Frame& frame : frames) {
        // The graphic control extension comes before its image and carries the transparent index;
        // 4 is the length of its data.
        out += "\x21\xF9\x04";
        // Bit 0 switches the transparent index on. The 1 shifted by two asks for the frame to be
        // left in place when the next one is drawn.
        out += char((frame.transparent >= 0 ? 1 : 0) | (1 << 2));
        // The delay is in hundredths of a second, so 10 is a tenth.
        Put_U16(out, 10);
        out += char(frame.transparent >= 0 ? frame.transparent : 0);
        out += '\0';
        out += '\x2C';
        Put_U16(out, 0);
        Put_U16(out, 0);
        Put_U16(out, unsigned(width));
        Put_U16(out, unsigned(height));
        // No flags: the frame uses the global colour table and its rows are not interlaced.
        out += '\0';
        out += char(minimum);

        std::string data;
        std::uint32_t buffer = 0;
        unsigned filled = 0;
        // Packs codes from the low bit upwards and hands over each full byte. For the single pixel
        // 1, the 3-bit codes 4, 1 and 5 make 4 + (1 << 3) + (5 << 6) = 0x14C, so the byte 4C goes
        // out and one bit stays in the buffer.
        auto put_code = [&](unsigned code) {
            buffer |= code << filled;
            filled += code_bits;
            while (filled >= 8) {
                data += char(buffer & 255);
                buffer >>= 8;
                filled -= 8;
            }
        };
        // The clear code resets the decoder's table, so the index after it is a plain literal.
        // Without it the table would grow with the pixels, and the decoder would soon expect wider
        // codes than put_code writes.
        for (std::uint8_t index : frame.indices) {
            put_code(clear);
            put_code(index);
        }
        put_code(end);
        // The last code seldom ends on a byte boundary; the leftover bits go out in a final byte
        // whose upper bits are zero.
        if (filled > 0)
            data += char(buffer & 255);
        // GIF carries image data in sub-blocks whose length has to fit one byte, hence the step of
        // 255. The zero length after the loop ends the image.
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

// A valid picture of a kind the decoder is expected to refuse. It shows that being readable by Qt
// is not enough to be accepted.
std::string Png_Bytes() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Gives each test its own folder and decoder. The helpers are public because the refusal cases are
// lambdas outside the class that receive the fixture and call Path and Write on it.
class Qt_Picture_Decoder_Test : public testing::Test {
public:
    // Stops the test before it starts if the folder could not be made, as each path below depends
    // on it.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    std::string Path(const std::string& name) const {
        return QDir(folder.path()).filePath(QString::fromStdString(name)).toStdString();
    }

    // The file object closes when the function returns, so the bytes are on disk before the
    // decoder opens the path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = Path(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }

    // The format is passed explicitly rather than taken from the name's suffix. Quality 100 keeps
    // JPEG losses small enough for the tolerances used below.
    std::string Save(const std::string& name, const QImage& image, const char* format) const {
        const std::string path = Path(name);
        QImageWriter writer(QString::fromStdString(path), format);
        writer.setQuality(100);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }

    // Uses EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed
    // load the test goes on with an empty picture, so tests that look up single pixels assert the
    // size first.
    Pixel_Image Load_Ok(const std::string& path) {
        Result<Pixel_Image> result = decoder.Load_Picture(path);
        EXPECT_TRUE(result.ok()) << result.message();
        return result.ok() ? std::move(result).value() : Pixel_Image();
    }

    QTemporaryDir folder;
    Qt_Picture_Decoder decoder;
    // Holds the latest filler buffer of the missing-pixels test. Each swap into it frees the
    // buffer that was there before.
    std::vector<std::uint8_t> scratch;
};

// ---- Refusals: each names the file and says in plain words what is wrong.

struct Refusal_Case {
    // Becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores.
    const char* name;
    // Makes the file (or folder) and returns its path.
    std::function<std::string(Qt_Picture_Decoder_Test&)> make;
    // The end of the message after the path and colon, compared in full, so a change of wording in
    // the decoder has to be made here too.
    const char* reason;
};

// Joins the folder helpers with the case table, so that one test body can serve each refusal.
class Refusal : public Qt_Picture_Decoder_Test, public testing::WithParamInterface<Refusal_Case> {};

// The file is made first, because its path is part of the expected message. Comparing the whole
// text also shows that the path is quoted unchanged.
TEST_P(Refusal, Names_The_File_And_The_Reason) {
    const std::string path = GetParam().make(*this);
    const Result<Pixel_Image> result = decoder.Load_Picture(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "Cannot open \"" + path + "\": " + GetParam().reason);
}

// Shared by the cases whose content is not recognised: plain text, a PNG, and a pipe, which must
// be refused without being read.
constexpr const char* not_supported = "it is not a picture of a supported kind (BMP, JPEG or GIF).";

// The two BMP size cases carry a header and no pixels, so their message shows that the size is
// judged from the header. 40000 x 40000 pixels of four bytes would be 6.4 billion bytes, and 8193
// rows of 16384 are 65,536 bytes over the limit. The last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Qt_Picture_Decoder, Refusal,
    testing::Values(
        Refusal_Case{"Missing", [](auto& fixture) { return fixture.Path("no such ship.bmp"); },
                     "the file does not exist."},
        Refusal_Case{"Folder",
                     [](auto& fixture) {
                         // The folder has a picture's suffix, so the name alone cannot give it
                         // away.
                         QDir().mkdir(QString::fromStdString(fixture.Path("pictures.bmp")));
                         return fixture.Path("pictures.bmp");
                     },
                     "it is a folder, not a picture."},
        Refusal_Case{"Empty", [](auto& fixture) { return fixture.Write("empty.jpg", ""); },
                     "the file is empty."},
        Refusal_Case{"Text_Named_Bmp",
                     [](auto& fixture) {
                         // The name holds an o-umlaut as two UTF-8 bytes, which must come back
                         // unchanged in the message.
                         return fixture.Write("sch\xC3\xB6n ship.bmp", "just some text\n");
                     },
                     not_supported},
        Refusal_Case{"Png_Named_Gif",
                     [](auto& fixture) { return fixture.Write("ship.gif", Png_Bytes()); },
                     not_supported},
        Refusal_Case{"Pipe",
                     [](auto& fixture) {
                         // Opening a pipe for reading would wait for a writer forever.
                         const std::string path = fixture.Path("pipe.bmp");
                         // The pipe has no writer, so a decoder that simply opened it would hang
                         // the test instead of failing it.
                         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                         return path;
                     },
                     not_supported},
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
                         // Bytes 6 to 9 are the screen's width and height, here 65535 each, while
                         // the frame itself stays 1 x 1. The refusal therefore has to come from
                         // the screen size.
                         gif[6] = gif[7] = gif[8] = gif[9] = '\xFF';
                         return fixture.Write("giant.gif", gif);
                     },
                     "the picture is too large (65535 x 65535 pixels, more than 512 MiB)."},
        Refusal_Case{"Gif_Of_No_Width",
                     [](auto& fixture) {
                         std::string gif = Gif(1, 1, {{0, 0, 0}, {255, 255, 255}}, {{{1}}});
                         gif[6] = '\0';  // the screen's width
                         // Header and screen take 13 bytes, two colours 6 and the control
                         // extension 8, so the image descriptor starts at 27 and its width at 32.
                         // The high bytes of both widths are zero already.
                         gif[32] = '\0'; // the image's width
                         return fixture.Write("thin.gif", gif);
                     },
                     "the picture is damaged: it has no pixels (0 x 1)."},
        Refusal_Case{"Bmp_With_Bad_Header",
                     [](auto& fixture) {
                         // Four 24-bit pixels make a 12-byte row, so 48 bytes are exactly the four
                         // rows. Size and data agree, and the depth changed below is the one thing
                         // wrong.
                         std::string bmp = Bmp_Header(4, 4, 48) + std::string(48, '\x7F');
                         // Offset 28 is the low byte of the bits-per-pixel field: 14 for the file
                         // header, then 14 into the info header.
                         bmp[28] = 7; // seven bits per pixel
                         return fixture.Write("odd.bmp", bmp);
                     },
                     "the picture is damaged, or is a kind of BMP that cannot be read."},
        Refusal_Case{"Jpeg_Of_Noise",
                     [](auto& fixture) {
                         // The first bytes are a proper JPEG start, so the file is recognised as
                         // one. The segment length is then read from two x characters as 0x7878 =
                         // 30840, far more than the file holds.
                         return fixture.Write("noise.jpg",
                                              "\xFF\xD8\xFF\xE0" + std::string(200, 'x'));
                     },
                     "the picture is damaged, or is a kind of JPEG that cannot be read."}),
    [](const testing::TestParamInfo<Refusal_Case>& each) { return each.param.name; });

TEST_F(Qt_Picture_Decoder_Test, Refuses_A_File_It_May_Not_Read) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    // A complete 1 x 1 picture, three colour bytes and one of padding, so that the missing
    // permission is the one reason to refuse it.
    const std::string path = Write("secret.bmp", Bmp_Header(1, 1, 4) + std::string(4, '\0'));
    // The mode need not be restored: removing a file takes write permission on its folder, not on
    // the file.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const Result<Pixel_Image> result = decoder.Load_Picture(path);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.message(), "Cannot open \"" + path + "\": there is no permission to read it.");
}

// ---- Pixels: 0xffrrggbb, rows top to bottom, whatever form Qt decodes into.

TEST_F(Qt_Picture_Decoder_Test, True_Colour_Bmp_Keeps_Every_Pixel) {
    QImage image(3, 2, QImage::Format_RGB32);
    // Six different colours, so swapped channels, mirrored rows or rows in the wrong order would
    // each change the result.
    const std::array<QRgb, 6> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(0, 0, 255),
                                         qRgb(1, 2, 3),   qRgb(250, 128, 7), qRgb(255, 255, 255)};
    for (int i = 0; i < 6; ++i)
        image.setPixel(i % 3, i / 3, colours[std::size_t(i)]);
    const Pixel_Image picture = Load_Ok(Save("true.bmp", image, "BMP"));
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    // From_Bgr_Value takes blue in the high byte: red is 0x0000FF, and qRgb(250, 128, 7) is
    // 0x0780FA.
    const std::vector<Colour> expected = {From_Bgr_Value(0x0000FF), From_Bgr_Value(0x00FF00), From_Bgr_Value(0xFF0000),
                                          From_Bgr_Value(0x030201), From_Bgr_Value(0x0780FA), From_Bgr_Value(0xFFFFFF)};
    EXPECT_EQ(picture.pixels, expected);
}

TEST_F(Qt_Picture_Decoder_Test, Paletted_And_One_Bit_Bmps_Use_Their_Palettes) {
    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    // The indices are set in the order 1, 0, so a decoder that returned palette entries in table
    // order would fail.
    indexed.setPixel(0, 0, 1);
    indexed.setPixel(1, 0, 0);
    EXPECT_EQ(Load_Ok(Save("eight.bmp", indexed, "BMP")).pixels,
              (std::vector<Colour>{From_Bgr_Value(0x3264C8), From_Bgr_Value(0x1E140A)}));

    // Nine pixels at one bit each spill into a second byte, and pixel 8 checks that the row is
    // read on across that boundary.
    QImage mono(9, 1, QImage::Format_Mono);
    // Colour 1 is not white, so a decoder that took one-bit pictures for black and white would be
    // caught.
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

TEST_F(Qt_Picture_Decoder_Test, The_Kind_Is_Told_By_Content_Not_By_Name) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG", 100));
    // JPEG bytes under a .bmp name: trusting the suffix would make this load fail.
    const Pixel_Image picture = Load_Ok(Write("photo.bmp", jpeg.toStdString()));
    ASSERT_EQ(picture.width, 4);
    ASSERT_EQ(picture.height, 3);
    // JPEG is lossy, so the blue is checked within bounds rather than exactly.
    EXPECT_GT(Blue_Of(picture.At(1, 1)), 240);
    EXPECT_LT(Red_Of(picture.At(1, 1)), 16);
}

// A one-channel JPEG must be spread evenly over red, green and blue. The channels have to be equal
// to each other, while the level itself may be off by one from the coding.
TEST_F(Qt_Picture_Decoder_Test, Grey_Jpeg_Comes_Out_Grey) {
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

// Qt's BMP reader leaves the pixels a file does not give as they were in memory; they must
// come out the same every time, and as the background, the way a viewer shows them.
struct Missing_Pixels_Case {
    const char* name;
    std::string bytes;
    // One entry for each pixel of the picture, including those the file does not supply.
    std::vector<Colour> expected; // rows top to bottom
};

class Missing_Pixels : public Qt_Picture_Decoder_Test,
                       public testing::WithParamInterface<Missing_Pixels_Case> {};

// Loads the same file three times, since leftover memory might match the background by chance
// once. The loop frees blocks of 64 to 95 bytes filled with A5 upwards, so that a picture buffer
// of similar size is likely to land on one of them.
TEST_P(Missing_Pixels, Show_The_Background_Every_Time) {
    const std::string path = Write("gaps.bmp", GetParam().bytes);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Leave freed memory full of a colour, where an uncleared picture would pick it up.
        for (int i = 0; i < 32; ++i)
            std::vector<std::uint8_t>(64 + std::size_t(i), std::uint8_t(0xA5 + i)).swap(scratch);
        EXPECT_EQ(Load_Ok(path).pixels, GetParam().expected) << "attempt " << attempt;
    }
}

// A short name that keeps the expected rows below readable as a grid.
constexpr Colour bg = Background_Colour;

// In the first case 02 01 is a run of two pixels of colour 1, 00 00 ends the line and 00 01 ends
// the picture. The pixels left out must be background, not palette entry 0, which is black. In the
// second the header promises two rows of 8 bytes, six of colour and two of padding, and one is
// there. Its bytes 10 20 30 are blue, green, red.
INSTANTIATE_TEST_SUITE_P(
    Qt_Picture_Decoder, Missing_Pixels,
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

TEST_F(Qt_Picture_Decoder_Test, Transparent_Gif_Pixels_Show_The_Background) {
    // Index 1 is green in the palette but marked transparent, so green must not show up.
    const std::string gif = Gif(2, 1, {{255, 0, 0}, {0, 255, 0}}, {{{0, 1}, 1}});
    EXPECT_EQ(Load_Ok(Write("dot.gif", gif)).pixels,
              (std::vector<Colour>{From_Bgr_Value(0x0000FF), Background_Colour}));
}

// The four pixels are half-clear red, clear white, opaque 123456 and half-clear black. The white
// must leave no trace, because its alpha is zero.
TEST_F(Qt_Picture_Decoder_Test, Partly_Transparent_Pixels_Are_Blended_Over_The_Background) {
    // Over grey 64, alpha 128 of 255 gives (255 * 128 + 64 * 127) / 255 = 160.4 -> 160 and
    // 64 * 127 / 255 = 31.9 -> 32; clear gives the grey itself, opaque the colour itself.
    const std::string bmp =
        Bmp_With_Alpha(4, 1, {0x80FF0000u, 0x00FFFFFFu, 0xFF123456u, 0x80000000u});
    EXPECT_EQ(Load_Ok(Write("glass.bmp", bmp)).pixels,
              (std::vector<Colour>{Make_Colour(160, 32, 32), Background_Colour,
                                   Make_Colour(0x12, 0x34, 0x56), Grey(32)}));
}

TEST_F(Qt_Picture_Decoder_Test, Asked_To_It_Marks_Pixels_Of_Alpha_Below_128) {
    Qt_Picture_Decoder marking;
    marking.Mark_Transparent_Pixels(true);
    // The last alpha is 7F = 127 here. Black at 127 blends to 64 * 128 / 255 = 32.1 -> 32, the
    // same grey that alpha 128 gave, so the mark alone tells the two apart.
    const std::string bmp =
        Bmp_With_Alpha(4, 1, {0x80FF0000u, 0x00FFFFFFu, 0xFF123456u, 0x7F000000u});
    const Result<Pixel_Image> glass = marking.Load_Picture(Write("glass.bmp", bmp));
    ASSERT_TRUE(glass) << glass.message();
    // Alpha 128 counts as opaque, 127 as transparent; the colour is blended either way.
    EXPECT_EQ(glass.value().pixels,
              (std::vector<Colour>{Make_Colour(160, 32, 32), Marked_Transparent(Background_Colour),
                                   Make_Colour(0x12, 0x34, 0x56), Marked_Transparent(Grey(32))}));
    // GIF transparency is all or nothing and is marked the same way as a low alpha.
    const std::string gif = Gif(2, 1, {{255, 0, 0}, {0, 255, 0}}, {{{0, 1}, 1}});
    const Result<Pixel_Image> dot = marking.Load_Picture(Write("dot.gif", gif));
    ASSERT_TRUE(dot) << dot.message();
    EXPECT_EQ(dot.value().pixels, (std::vector<Colour>{From_Bgr_Value(0x0000FF),
                                                       Marked_Transparent(Background_Colour)}));
}

TEST_F(Qt_Picture_Decoder_Test, Animated_Gif_Shows_Its_First_Frame) {
    // The first frame is all red and the second all blue, both covering the screen, so the four
    // pixels show which one was taken.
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
    // The TIFF header inside EXIF: II selects little-endian order, and the star with the zero
    // after it is the number 42 that marks TIFF.
    std::string tiff = "II*";
    tiff += '\0';
    // The directory starts at offset 8, right after this header, counted from the II and not from
    // the start of the JPEG.
    Put_U32(tiff, 8);     // first directory
    Put_U16(tiff, 1);     // one entry
    Put_U16(tiff, 0x112); // Orientation
    Put_U16(tiff, 3);     // SHORT
    Put_U32(tiff, 1);
    // A SHORT sits in the first two bytes of the four-byte value field. In little-endian order,
    // writing 6 as 32 bits gives the same bytes: 06 00 00 00.
    Put_U32(tiff, std::uint32_t(orientation));
    Put_U32(tiff, 0); // no further directory
    // The length 6 is given because the text holds zero bytes, at which a plain literal would be
    // cut off.
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xFF\xE1";
    // JPEG lengths go high byte first and count their own two bytes but not the marker. Here the
    // TIFF part is 26 bytes and the EXIF block 32, so the length is 34, written 00 22.
    segment += char((exif.size() + 2) >> 8);
    segment += char((exif.size() + 2) & 255);
    segment += exif;
    std::string jpeg = bytes.toStdString();
    return jpeg.insert(2, segment); // right after the start-of-image marker
}

TEST_F(Qt_Picture_Decoder_Test, Jpeg_Orientation_Is_Honoured) {
    // Stored 32 wide and 16 tall, left half black, right half white; shown turned clockwise
    // it is 16 wide and 32 tall, black on top.
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    // Orientation 6 turns the left edge to the top, so the black half moves from the left to the
    // upper 16 rows.
    const Pixel_Image picture = Load_Ok(Write("turned.jpg", Jpeg_With_Orientation(image, 6)));
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 32);
    // Both samples lie well away from the edge at row 16, where JPEG losses would be strongest.
    EXPECT_LT(Red_Of(picture.At(8, 4)), 16);
    EXPECT_GT(Red_Of(picture.At(8, 27)), 240);
}

} // namespace
