// What the format-library readers promise beyond what the shared decoder tests show: a PNG's
// rows are read no further than the area needs and nothing after the last row is read at all,
// image data that ends before the rows is damage, and a 16-bit colour key is a transparency.

#include "host/picture_file_decoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Put_Big_32(std::string& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        out += char((v >> shift) & 255);
}

std::string Chunk(const std::string& type, const std::string& data, bool good_crc = true) {
    std::string out;
    Put_Big_32(out, std::uint32_t(data.size()));
    const std::string body = type + data;
    out += body;
    const auto crc = std::uint32_t(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    Put_Big_32(out, good_crc ? crc : ~crc);
    return out;
}

std::string Header(int width, int height, int depth, int colour_type) {
    std::string ihdr;
    Put_Big_32(ihdr, std::uint32_t(width));
    Put_Big_32(ihdr, std::uint32_t(height));
    ihdr += char(depth);
    ihdr += char(colour_type);
    ihdr += std::string(3, '\0');
    return "\x89PNG\r\n\x1A\n" + Chunk("IHDR", ihdr);
}

// The raw rows compressed; with `finish` false the stream stays open after them, as if more
// were to come.
std::string Deflate(const std::string& raw, bool finish) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 6), Z_OK);
    std::string out(raw.size() + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_NE(deflate(&z, finish ? Z_FINISH : Z_FULL_FLUSH), Z_STREAM_ERROR);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

constexpr int Width = 16, Height = 64;

Colour Expected_Pixel(int x, int y) { return Make_Colour(x * 16, y * 4, (x + y) & 255); }

// Rows [first, first + count) of the test picture, 8-bit RGB, each with its filter byte.
std::string Rows(int first, int count) {
    std::string raw;
    for (int y = first; y < first + count; ++y) {
        raw += '\0';
        for (int x = 0; x < Width; ++x) {
            const Colour c = Expected_Pixel(x, y);
            raw += char(Red_Of(c));
            raw += char(Green_Of(c));
            raw += char(Blue_Of(c));
        }
    }
    return raw;
}

// Far more than the reader takes at a time, of data that is no compressed stream, in a chunk
// whose checksum is wrong: reading any of it is an error.
std::string Damaged_Image_Data() { return Chunk("IDAT", std::string(64 * 1024, '\xFF'), false); }

class Format_Readers : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void SetUp() override {
        char pattern[] = "/tmp/tavimo-readers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + folder_ + "'").c_str()); }

    Picture_File_Decoder decoder;

private:
    std::string folder_;
};

Pixel_Image Expected(Rect area) {
    Pixel_Image out(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            out.At(x, y) = Expected_Pixel(area.left + x, area.top + y);
    return out;
}

TEST_F(Format_Readers, Png_Area_Is_Read_Without_The_Damaged_Rows_Below_It) {
    // Rows 0 to 31 are whole; what follows them is damaged.
    const std::string path =
        Write("half.png", Header(Width, Height, 8, 2) +
                              Chunk("IDAT", Deflate(Rows(0, 32), false)) + Damaged_Image_Data() +
                              Chunk("IEND", ""));
    const Rect area{2, 3, 10, 13};
    const Result<Picture_Part> part =
        decoder.Load_Picture_Part(path, [&](int width, int height) {
            EXPECT_EQ(width, Width);
            EXPECT_EQ(height, Height);
            return area;
        });
    ASSERT_TRUE(part) << part.message();
    EXPECT_EQ(part.value().placed, area);
    EXPECT_EQ(part.value().pixels, Expected(area));

    const Result<Pixel_Image> whole = decoder.Load_Picture(path);
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.message(), "Cannot open \"" + path +
                                   "\": the picture is damaged, or is a kind of PNG that cannot "
                                   "be read.");
}

TEST_F(Format_Readers, Png_Data_After_The_Last_Row_Is_Never_Read) {
    const std::string path = Write(
        "surplus.png", Header(Width, Height, 8, 2) +
                           Chunk("IDAT", Deflate(Rows(0, Height), false)) + Damaged_Image_Data() +
                           Chunk("IEND", ""));
    const Result<Pixel_Image> whole = decoder.Load_Picture(path);
    ASSERT_TRUE(whole) << whole.message();
    EXPECT_EQ(whole.value(), Expected({0, 0, Width, Height}));
}

TEST_F(Format_Readers, Png_Whose_Image_Data_Ends_Before_Its_Rows_Is_Damaged) {
    // A whole file, its compressed stream closed after half the rows.
    const std::string path =
        Write("short.png", Header(Width, Height, 8, 2) +
                               Chunk("IDAT", Deflate(Rows(0, Height / 2), true)) +
                               Chunk("IEND", ""));
    const std::string damaged =
        "the picture is damaged, or is a kind of PNG that cannot be read.";
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result<Pixel_Image> whole = decoder.Load_Picture(path);
        ASSERT_FALSE(whole);
        EXPECT_EQ(whole.message(), "Cannot open \"" + path + "\": " + damaged);
    }
    // The rows that are there serve an area within them.
    const Result<Picture_Part> part =
        decoder.Load_Picture_Part(path, [](int, int) { return Rect{0, 0, Width, 8}; });
    ASSERT_TRUE(part) << part.message();
    EXPECT_EQ(part.value().pixels, Expected({0, 0, Width, 8}));
}

TEST_F(Format_Readers, Sixteen_Bit_Colour_Key_Is_Transparent_When_Marks_Are_Asked_For) {
    // Two pixels of 16-bit RGB; the first is the key colour.
    std::string raw("\0", 1);
    for (std::uint32_t sample : {0x1234u, 0x5678u, 0x9ABCu, 0xFFFFu, 0x8000u, 0x0101u})
        raw += std::string{char(sample >> 8), char(sample & 255)};
    std::string key;
    for (std::uint32_t sample : {0x1234u, 0x5678u, 0x9ABCu})
        key += std::string{char(sample >> 8), char(sample & 255)};
    const std::string path =
        Write("keyed.png", Header(2, 1, 16, 2) + Chunk("tRNS", key) +
                               Chunk("IDAT", Deflate(raw, true)) + Chunk("IEND", ""));
    const Colour second = Make_Colour(255, 128, 1);
    const Result<Pixel_Image> plain = decoder.Load_Picture(path);
    ASSERT_TRUE(plain) << plain.message();
    EXPECT_EQ(plain.value().pixels, (std::vector<Colour>{Background_Colour, second}));
    decoder.Mark_Transparent_Pixels(true);
    const Result<Pixel_Image> marked = decoder.Load_Picture(path);
    ASSERT_TRUE(marked) << marked.message();
    EXPECT_EQ(marked.value().pixels,
              (std::vector<Colour>{Marked_Transparent(Background_Colour), second}));
}

} // namespace
