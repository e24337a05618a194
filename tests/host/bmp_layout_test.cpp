// Palette BMPs whose stated pixel offset lies inside the colour table or inside the headers,
// plain and run-length coded, through the decoding interface the converter and the window
// use. The expected pixels are worked out here from the bytes themselves: the colour table
// as stored (its last entries may be pixel bytes), the pixels from the stated offset, or from
// the end of the table where the offset points back into the headers; and full-colour BMPs
// whose offset points into the headers.

#include "host/picture_file_decoder.h"
#include "little_endian.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

unsigned Byte(const std::string& b, std::size_t at) { return std::uint8_t(b[at]); }

enum class Coding { Plain, Rle };

struct Layout_Case {
    const char* name;
    int bits;
    Coding coding;
    // Where the header says the pixels start, relative to the end of the colour table: 0
    // there, negative inside the table (or the headers), as bytes.
    int offset_from_table_end;
    // Rows cut off the end of the file, from the top of the picture (plain coding only).
    int rows_cut = 0;
};

void PrintTo(const Layout_Case& c, std::ostream* out) { *out << c.name; }

constexpr int Width = 31;
constexpr int Height = 31;

// The index of a pixel, rows counted from the top of the picture.
int Index_At(int x, int y, int colours) { return (x / 3 + 2 * y) % colours; }

// Rows bottom-up as the file stores them, uncompressed.
std::string Plain_Rows(int bits, int colours) {
    const int stride = (Width * bits + 31) / 32 * 4;
    std::string rows;
    for (int stored = 0; stored < Height; ++stored) {
        const int y = Height - 1 - stored;
        std::string row(std::size_t(stride), '\0');
        for (int x = 0; x < Width; ++x) {
            const int bit = x * bits;
            const unsigned shift = unsigned(8 - bits - bit % 8);
            row[std::size_t(bit / 8)] =
                char(Byte(row, std::size_t(bit / 8)) | unsigned(Index_At(x, y, colours)) << shift);
        }
        rows += row;
    }
    return rows;
}

// Run-length rows: each pixel its own run of one, each row closed, then the end of picture.
std::string Rle_Rows(int bits, int colours) {
    std::string rows;
    for (int stored = 0; stored < Height; ++stored) {
        const int y = Height - 1 - stored;
        for (int x = 0; x < Width; ++x) {
            const unsigned index = unsigned(Index_At(x, y, colours));
            rows += char(1);
            rows += char(bits == 4 ? (index << 4 | index) : index);
        }
        rows += std::string("\0\0", 2);
    }
    rows += std::string("\0\1", 2);
    return rows;
}

struct Built_Bmp {
    std::string bytes;
    std::size_t table_end = 0;
    std::size_t pixels_at = 0;
};

Built_Bmp Build(const Layout_Case& c) {
    const int colours = 1 << c.bits;
    const std::size_t table_end = 54 + 4 * std::size_t(colours);
    const long stated = long(table_end) + c.offset_from_table_end;
    // Inside the headers the offset cannot be meant: the pixels follow the table.
    const std::size_t pixels_at = stated >= 54 ? std::size_t(stated) : table_end;
    const std::string pixels =
        c.coding == Coding::Plain ? Plain_Rows(c.bits, colours) : Rle_Rows(c.bits, colours);
    const int compression = c.coding == Coding::Plain ? 0 : c.bits == 8 ? 1 : 2;
    std::string out = "BM";
    Put_U32(out, 0); // the file size, filled in below
    Put_U32(out, 0);
    Put_U32(out, std::uint32_t(stated));
    Put_U32(out, 40);
    Put_U32(out, Width);
    Put_U32(out, Height);
    Put_U16(out, 1);
    Put_U16(out, unsigned(c.bits));
    Put_U32(out, std::uint32_t(compression));
    Put_U32(out, std::uint32_t(pixels.size()));
    Put_U32(out, 2835);
    Put_U32(out, 2835);
    Put_U32(out, std::uint32_t(colours));
    Put_U32(out, 0);
    for (int i = 0; i < colours; ++i) {
        // Blue, green, red, unused: every entry its own colour.
        out += char(255 - 7 * i);
        out += char(40 + 5 * i);
        out += char(3 * i + 1);
        out += '\0';
    }
    out.resize(pixels_at, '\0');
    out += pixels;
    const int stride = (Width * c.bits + 31) / 32 * 4;
    out.resize(out.size() - std::size_t(c.rows_cut * stride));
    std::string size;
    Put_U32(size, std::uint32_t(out.size()));
    out.replace(2, 4, size);
    return {out, table_end, pixels_at};
}

// The picture from the bytes: the table as stored at 54, the indices the rows were made of;
// the rows the file does not hold show the window's background.
Pixel_Image Expected(const Layout_Case& c, const Built_Bmp& bmp) {
    const int colours = 1 << c.bits;
    Pixel_Image picture(Width, Height, Background_Colour);
    for (int y = c.rows_cut; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const std::size_t entry = 54 + 4 * std::size_t(Index_At(x, y, colours));
            picture.At(x, y) =
                Make_Colour(int(Byte(bmp.bytes, entry + 2)), int(Byte(bmp.bytes, entry + 1)),
                            int(Byte(bmp.bytes, entry)));
        }
    }
    return picture;
}

class Bmp_Offset : public testing::TestWithParam<Layout_Case> {
protected:
    std::string Write(const std::string& bytes) {
        const std::string path = folder_.filePath("picture.bmp").toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    QTemporaryDir folder_;
};

TEST_P(Bmp_Offset, Pixels_Start_Where_The_Header_Says) {
    const Layout_Case& c = GetParam();
    const Built_Bmp bmp = Build(c);
    const std::string path = Write(bmp.bytes);
    std::unique_ptr<Picture_Decoder> decoder = std::make_unique<Picture_File_Decoder>();
    const Result<Pixel_Image> whole = decoder->Load_Picture(path);
    ASSERT_TRUE(whole.ok()) << whole.message();
    const Pixel_Image expected = Expected(c, bmp);
    ASSERT_EQ(whole.value().width, Width);
    ASSERT_EQ(whole.value().height, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            ASSERT_EQ(whole.value().At(x, y), expected.At(x, y)) << "pixel " << x << "," << y;

    // An area, as the converter asks for it, gives the same pixels.
    const Result<Picture_Part> part = decoder->Load_Picture_Part(path, [](int, int) {
        return Rect{3, 0, 8, 4};
    });
    ASSERT_TRUE(part.ok()) << part.message();
    for (int y = part.value().placed.top; y < part.value().placed.Bottom(); ++y)
        for (int x = part.value().placed.left; x < part.value().placed.Right(); ++x)
            ASSERT_EQ(
                part.value().pixels.At(x - part.value().placed.left, y - part.value().placed.top),
                expected.At(x, y))
                << "area pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Palette_Bmps, Bmp_Offset,
    testing::Values(
        // The layout met in public test collections: 4 bits, 16 colours, the pixels from 86.
        Layout_Case{"Four_Bit_Inside_The_Table", 4, Coding::Plain, -32},
        Layout_Case{"Four_Bit_Inside_The_Table_Cut", 4, Coding::Plain, -32, 2},
        Layout_Case{"Four_Bit_Inside_The_Headers", 4, Coding::Plain, -64 - 40},
        Layout_Case{"Four_Bit_After_The_Table", 4, Coding::Plain, 0},
        Layout_Case{"Four_Bit_After_A_Gap", 4, Coding::Plain, 12},
        Layout_Case{"Eight_Bit_Inside_The_Table", 8, Coding::Plain, -400},
        Layout_Case{"Eight_Bit_Inside_The_Table_Cut", 8, Coding::Plain, -400, 3},
        Layout_Case{"Eight_Bit_Inside_The_Headers", 8, Coding::Plain, -1024 - 20},
        Layout_Case{"One_Bit_Inside_The_Table", 1, Coding::Plain, -4},
        Layout_Case{"One_Bit_Inside_The_Table_Cut", 1, Coding::Plain, -4, 5},
        Layout_Case{"One_Bit_Inside_The_Headers", 1, Coding::Plain, -8 - 1},
        Layout_Case{"Rle4_Inside_The_Table", 4, Coding::Rle, -16},
        Layout_Case{"Rle4_Inside_The_Headers", 4, Coding::Rle, -64 - 30},
        Layout_Case{"Rle8_Inside_The_Table", 8, Coding::Rle, -200},
        Layout_Case{"Rle8_Inside_The_Headers", 8, Coding::Rle, -1024 - 2}),
    [](const testing::TestParamInfo<Layout_Case>& each) { return each.param.name; });

// A full-colour BMP has no table to point into: a stated offset inside the headers means the
// rows right after them, and the whole decode and an area both read them from there.
TEST(Full_Colour_Bmp_Offset, Rows_Start_After_The_Headers_When_The_Offset_Points_Into_Them) {
    for (const std::uint32_t offset : {54u, 30u, 0u, 60u}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        const int width = 5, height = 3, stride = 16;
        std::string bmp = "BM";
        const std::uint32_t data_at = offset > 54 ? offset : 54;
        Put_U32(bmp, data_at + stride * height);
        Put_U32(bmp, 0);
        Put_U32(bmp, offset);
        Put_U32(bmp, 40);
        Put_U32(bmp, width);
        Put_U32(bmp, height);
        Put_U16(bmp, 1);
        Put_U16(bmp, 24);
        for (int i = 0; i < 6; ++i)
            Put_U32(bmp, 0);
        bmp.resize(data_at, '\x11');
        for (int i = 0; i < stride * height; ++i)
            bmp += char(i * 7 + 3);
        QTemporaryDir folder;
        const std::string path = folder.filePath("picture.bmp").toStdString();
        std::ofstream(path, std::ios::binary) << bmp;
        // Stored bottom-up, blue, green, red.
        const auto expected = [&](int x, int y) {
            const std::size_t at =
                data_at + std::size_t(height - 1 - y) * stride + 3 * std::size_t(x);
            return Make_Colour(int(Byte(bmp, at + 2)), int(Byte(bmp, at + 1)), int(Byte(bmp, at)));
        };
        Picture_File_Decoder decoder;
        const Result<Pixel_Image> whole = decoder.Load_Picture(path);
        ASSERT_TRUE(whole.ok()) << whole.message();
        ASSERT_EQ(whole.value().width, width);
        ASSERT_EQ(whole.value().height, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(whole.value().At(x, y), expected(x, y)) << x << "," << y;
        const Result<Picture_Part> part = decoder.Load_Picture_Part(path, [](int, int) {
            return Rect{1, 1, 3, 2};
        });
        ASSERT_TRUE(part.ok()) << part.message();
        const Rect placed = part.value().placed;
        for (int y = placed.top; y < placed.Bottom(); ++y)
            for (int x = placed.left; x < placed.Right(); ++x)
                EXPECT_EQ(part.value().pixels.At(x - placed.left, y - placed.top), expected(x, y))
                    << "area pixel " << x << "," << y;
    }
}

} // namespace
