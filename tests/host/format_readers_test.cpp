// What the format-library readers promise beyond what the shared decoder tests show: a PNG's
// rows are read no further than the area needs and nothing after the last row is read at all,
// image data that ends before the rows is damage, and a 16-bit colour key is a transparency.

#include "host/picture_file_decoder.h"
#include "little_endian.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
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
    const auto crc =
        std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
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
        folder_ = (std::filesystem::temp_directory_path() /
                   ("tavimo-readers-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string();
        std::filesystem::remove_all(folder_);
        ASSERT_TRUE(std::filesystem::create_directories(folder_));
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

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
        Write("half.png", Header(Width, Height, 8, 2) + Chunk("IDAT", Deflate(Rows(0, 32), false)) +
                              Damaged_Image_Data() + Chunk("IEND", ""));
    const Rect area{2, 3, 10, 13};
    const Result<Picture_Part> part = decoder.Load_Picture_Part(path, [&](int width, int height) {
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
    const std::string path =
        Write("surplus.png", Header(Width, Height, 8, 2) +
                                 Chunk("IDAT", Deflate(Rows(0, Height), false)) +
                                 Damaged_Image_Data() + Chunk("IEND", ""));
    const Result<Pixel_Image> whole = decoder.Load_Picture(path);
    ASSERT_TRUE(whole) << whole.message();
    EXPECT_EQ(whole.value(), Expected({0, 0, Width, Height}));
}

TEST_F(Format_Readers, Png_Whose_Image_Data_Ends_Before_Its_Rows_Is_Damaged) {
    // A whole file, its compressed stream closed after half the rows.
    const std::string path = Write(
        "short.png", Header(Width, Height, 8, 2) +
                         Chunk("IDAT", Deflate(Rows(0, Height / 2), true)) + Chunk("IEND", ""));
    const std::string damaged = "the picture is damaged, or is a kind of PNG that cannot be read.";
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result<Pixel_Image> whole = decoder.Load_Picture(path);
        ASSERT_FALSE(whole);
        EXPECT_EQ(whole.message(), "Cannot open \"" + path + "\": " + damaged);
    }
    // The rows that are there serve an area within them.
    const Result<Picture_Part> part = decoder.Load_Picture_Part(path, [](int, int) {
        return Rect{0, 0, Width, 8};
    });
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

// ---- GIF.

// Image data for `pixels` at the first code size `first` (2 to 11), every pixel its own code
// and a clear code whenever the codes would grow, as the simplest encoders write it.
std::string Lzw_Data(const std::vector<int>& pixels, int first) {
    const int clear = 1 << first, width = first + 1;
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    const auto put = [&](int code) {
        bits |= std::uint32_t(code) << held;
        held += width;
        while (held >= 8) {
            bytes += char(bits & 255);
            bits >>= 8;
            held -= 8;
        }
    };
    put(clear);
    int since_clear = 0;
    for (const int pixel : pixels) {
        if (since_clear == clear - 2) {
            put(clear);
            since_clear = 0;
        }
        put(pixel);
        ++since_clear;
    }
    put(clear + 1);
    if (held > 0)
        bytes += char(bits & 255);
    std::string out(1, char(first));
    for (std::size_t at = 0; at < bytes.size(); at += 255) {
        const std::string block = bytes.substr(at, 255);
        out += char(block.size());
        out += block;
    }
    return out + std::string(1, '\0');
}

// A GIF of a 4 x 3 screen and one image over all of it, with four colours; `before` goes
// between the colour table and the image.
std::string Gif(const std::string& data, const std::string& before = "") {
    std::string gif = "GIF89a";
    Put_U16(gif, 4);
    Put_U16(gif, 3);
    gif += std::string("\xF1\x00\x00", 3);
    gif += std::string("\xFF\x00\x00"
                       "\x00\xFF\x00"
                       "\x00\x00\xFF"
                       "\xFF\xFF\xFF",
                       12);
    gif += before;
    gif += ',';
    Put_U16(gif, 0);
    Put_U16(gif, 0);
    Put_U16(gif, 4);
    Put_U16(gif, 3);
    gif += '\0';
    return gif + data + ";";
}

const std::vector<int> Gif_Indices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};

std::vector<Colour> Gif_Colours() {
    const Colour table[4] = {Make_Colour(255, 0, 0), Make_Colour(0, 255, 0), Make_Colour(0, 0, 255),
                             Make_Colour(255, 255, 255)};
    std::vector<Colour> out;
    for (const int index : Gif_Indices)
        out.push_back(table[index]);
    return out;
}

TEST_F(Format_Readers, Gif_Codes_Of_Every_First_Size_Give_The_Same_Pixels) {
    // giflib reads first sizes up to 8 bits; 9 to 11 take the reader's own way.
    for (const int first : {2, 5, 8, 9, 11}) {
        SCOPED_TRACE("first code size " + std::to_string(first));
        const std::string path = Write("sizes.gif", Gif(Lzw_Data(Gif_Indices, first)));
        const Result<Pixel_Image> decoded = decoder.Load_Picture(path);
        ASSERT_TRUE(decoded) << decoded.message();
        EXPECT_EQ(decoded.value().pixels, Gif_Colours());
    }
    const Result<Pixel_Image> twelve = decoder.Load_Picture(
        Write("twelve.gif", Gif(Lzw_Data(Gif_Indices, 11)).replace(35, 1, std::string(1, '\x0C'))));
    EXPECT_FALSE(twelve) << "a first code size of 12 bits leaves no room for any code";
}

TEST_F(Format_Readers, Gif_Application_Block_Without_Data_Is_Passed_Over) {
    // A NETSCAPE block whose first sub-block is empty: the block ends at once.
    const std::string netscape = std::string("\x21\xFF\x00", 3);
    const std::string path = Write("netscape.gif", Gif(Lzw_Data(Gif_Indices, 2), netscape));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result<Pixel_Image> decoded = decoder.Load_Picture(path);
        ASSERT_TRUE(decoded) << decoded.message();
        EXPECT_EQ(decoded.value().pixels, Gif_Colours());
    }
}

TEST_F(Format_Readers, Gif_With_A_Code_That_Cannot_Be_Is_Damaged) {
    // Right after the clear code, a code of an entry not yet made.
    for (const int first : {2, 9}) {
        std::string data = Lzw_Data(Gif_Indices, first);
        const int width = first + 1;

        std::uint64_t stream = 0;
        for (int i = 0; i < 8; ++i)
            stream |= std::uint64_t(std::uint8_t(data[2 + std::size_t(i)])) << (8 * i);
        const std::uint64_t mask = ((std::uint64_t(1) << width) - 1) << width;
        stream = (stream & ~mask) | (std::uint64_t((1 << first) + 3) << width);
        for (int i = 0; i < 8; ++i)
            data[2 + std::size_t(i)] = char((stream >> (8 * i)) & 255);
        const std::string path = Write("damaged.gif", Gif(data));
        const Result<Pixel_Image> decoded = decoder.Load_Picture(path);
        ASSERT_FALSE(decoded) << "first code size " << first;
        EXPECT_EQ(decoded.message(), "Cannot open \"" + path +
                                         "\": the picture is damaged, or is a kind of GIF that "
                                         "cannot be read.");
    }
}

} // namespace
