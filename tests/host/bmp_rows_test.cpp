// The direct BMP row reader against the whole decode: wherever it takes a file, it must give
// exactly the pixels the whole decode gives, for the whole picture and for any part of it.

#include "host/bmp_rows.h"
#include "host/qt/qt_picture_decoder.h"
#include "crop.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Data = TAVIMO_TEST_DATA;

// Low byte first, as BMP stores its numbers: 0x1234 goes out as 34 12. Bits above the sixteenth
// are dropped.
void Put_U16(std::string& b, std::uint32_t v) {
    b.push_back(char(v & 255));
    b.push_back(char((v >> 8) & 255));
}
void Put_U32(std::string& b, std::uint32_t v) {
    Put_U16(b, v & 0xFFFF);
    Put_U16(b, v >> 16);
}

// A BMP with a 40-byte header, written by hand so that every layout can be made: top-down or
// bottom-up, 24 or 32 bits, an offset that leaves a gap or points back into the headers.
std::string Make_Bmp(int width, int height, int bits, bool top_down, std::int32_t offset_field,
                     std::uint32_t gap) {
    // Rows are padded to a multiple of four bytes: 13 pixels of 24 bits are 312 bits, (312 + 31) /
    // 32 = 10 words, so 40 bytes for 39 bytes of colour.
    const std::uint32_t stride = (std::uint32_t(width) * std::uint32_t(bits) + 31) / 32 * 4;
    std::string b = "BM";
    // The file size field stays 0; the tests hand the real size to Plain_Bmp_Layout themselves.
    Put_U32(b, 0);
    Put_U32(b, 0);
    // A negative offset is stored in two's complement, so -8 becomes 0xFFFFFFF8.
    Put_U32(b, std::uint32_t(offset_field));
    Put_U32(b, 40);
    Put_U32(b, std::uint32_t(width));
    // A negative height is how BMP marks rows stored from the top down.
    Put_U32(b, std::uint32_t(top_down ? -height : height));
    Put_U16(b, 1);
    Put_U16(b, std::uint32_t(bits));
    // These 24 bytes complete the 40-byte header. The first four, at byte 30 of the file, are the
    // compression, where 0 means plain pixels.
    for (int i = 0; i < 6; ++i)
        Put_U32(b, 0);
    // The filler is not zero, so rows read from the wrong place do not pass for black pixels.
    b.append(gap, '\x55');
    for (int row = 0; row < height; ++row) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            // The colours depend on the picture's row, not the file's, so both row orders describe
            // the same picture: bottom-up with nine rows, file row 0 holds y = 8.
            const int y = top_down ? row : height - 1 - row;
            line.push_back(char((x * 7 + y * 3) & 255));  // blue
            line.push_back(char((x * 13 + y) & 255));     // green
            line.push_back(char((x + y * 11) & 255));     // red
            if (bits == 32)
                line.push_back(char(0x80));
        }
        line.resize(stride, '\0');
        b += line;
    }
    return b;
}

TEST(Bmp_Rows, Give_Exactly_The_Pixels_Of_The_Whole_Decode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Made {
        const char* name;
        std::string bytes;
    };
    // The headers take 14 + 40 = 54 bytes, so 54 is the ordinary offset and 54 + 37 skips the gap.
    // With offsets 20 and -8 the rows still begin at byte 54.
    const std::vector<Made> made = {
        {"bottom-up-24.bmp", Make_Bmp(13, 9, 24, false, 54, 0)},
        {"top-down-24.bmp", Make_Bmp(13, 9, 24, true, 54, 0)},
        {"top-down-32.bmp", Make_Bmp(6, 5, 32, true, 54, 0)},
        {"bottom-up-32.bmp", Make_Bmp(6, 5, 32, false, 54, 0)},
        {"gap-before-rows.bmp", Make_Bmp(5, 4, 24, false, 54 + 37, 37)},
        {"offset-into-header.bmp", Make_Bmp(5, 4, 24, false, 20, 0)},
        {"negative-offset.bmp", Make_Bmp(5, 4, 24, true, -8, 0)},
    };
    std::vector<std::string> files;
    for (const Made& m : made) {
        const std::string path = dir.filePath(m.name).toStdString();
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the file is read back.
        std::ofstream(path, std::ios::binary) << m.bytes;
        files.push_back(path);
    }
    for (const char* kind : {"good", "questionable", "bad"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(Data + "/testimages/" + kind))
            if (entry.path().extension() == ".bmp")
                files.push_back(entry.path().string());

    Qt_Picture_Decoder decoder;
    int served = 0;
    for (const std::string& path : files) {
        std::ifstream file(path, std::ios::binary);
        const auto layout = Plain_Bmp_Layout(file, std::filesystem::file_size(path));
        // A file the direct reader declines is no failure here; the count at the end keeps this
        // from hiding a reader that declines everything.
        if (!layout)
            continue;
        ++served;
        const Result<Pixel_Image> whole = decoder.Load_Picture(path);
        ASSERT_TRUE(whole) << path << ": " << whole.message();
        ASSERT_EQ(whole.value().width, layout->width) << path;
        ASSERT_EQ(whole.value().height, layout->height) << path;
        const int w = layout->width;
        const int h = layout->height;
        // For a 13 x 9 picture these are the whole, {4, 2, 7, 3} inside it, the last pixel {12, 8,
        // 1, 1} and the full row {0, 4, 13, 1}.
        for (const Rect part : {Rect{0, 0, w, h}, Rect{w / 3, h / 4, (w + 1) / 2, (h + 2) / 3},
                                Rect{w - 1, h - 1, 1, 1}, Rect{0, h / 2, w, 1}}) {
            // All parts are read from one open stream, so a read must not rely on where the one
            // before left it.
            const auto read = Read_Bmp_Part(file, *layout, part);
            ASSERT_TRUE(read) << path;
            EXPECT_TRUE(*read == Crop(whole.value(), part))
                << path << " part " << part.left << "," << part.top << " " << part.width << "x"
                << part.height;
        }
    }
    // The made files and the suite's plain 24- and 32-bit pictures at least.
    EXPECT_GE(served, int(made.size()) + 4);
}

TEST(Bmp_Rows, Leave_Every_Other_Kind_And_Short_Files_To_The_Whole_Decode) {
    // This is 54 + 9 * 40 = 414 bytes; the first case below drops just the last one, which already
    // makes the rows incomplete.
    const std::string full = Make_Bmp(13, 9, 24, false, 54, 0);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string rle = full;
    rle[30] = 1;  // compression: run lengths
    std::string eight = Make_Bmp(13, 9, 24, false, 54, 0);
    // Byte 28 is the low byte of the bits per pixel, 14 bytes into the second header.
    eight[28] = 8;
    std::string bit_fields = full;
    bit_fields[30] = 3;
    std::string v5_32 = Make_Bmp(6, 5, 32, false, 54, 0);
    // Byte 14 is the low byte of the header's own length, so 40 becomes 124 while everything after
    // it stays as it was.
    v5_32[14] = char(124);  // a newer header, where 32 bits may mean alpha
    const std::vector<Case> cases = {
        {"one row short", full.substr(0, full.size() - 1)},
        {"run lengths", rle},
        {"palette", eight},
        {"bit fields", bit_fields},
        {"32 bits under a newer header", v5_32},
        {"no BMP", "GIF89a" + full.substr(6)},
        {"zero width", [&] { std::string b = full; b[18] = b[19] = b[20] = b[21] = 0; return b; }()},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.bytes);
        EXPECT_FALSE(Plain_Bmp_Layout(in, c.bytes.size())) << c.name;
    }
    std::istringstream in(full);
    // The unaltered file is accepted, so the refusals of its edited copies come from the edits.
    const auto layout = Plain_Bmp_Layout(in, full.size());
    ASSERT_TRUE(layout);
    // Columns 10 to 13 are asked for and the last one is 12: such a part is refused, not clipped.
    EXPECT_FALSE(Read_Bmp_Part(in, *layout, Rect{10, 0, 4, 1})) << "reaches past the right edge";
}

} // namespace
