// The built tavimo-sprite on every picture of the corpus, as a user would run it: each run
// either writes a well-formed 48 x 48 sprite file and exits 0, or exits 1 with a plain message
// naming the picture and writes nothing. It never crashes or hangs. The sprite it writes is
// the one the test works out itself from the decoded picture and, for good files, from the
// reference rendering.

#include "core/sprite_file.h"
#include "corpus.h"
#include "host/picture_file_decoder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr int Sprite_Side = 48; // the converter's default width and height, at scale 1

struct Converter_Run {
    bool finished = false;
    bool crashed = false;
    int exit_code = -1;
    std::string err;
};

Converter_Run Convert(const std::string& picture, const QString& sprite,
                      const QStringList& options = {}, int malloc_perturb = 0) {
    QProcess process;
    if (malloc_perturb > 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(malloc_perturb));
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral(TAVIMO_SPRITE_EXE),
                  QStringList{QString::fromStdString(picture), QStringLiteral("--output"), sprite}
                      << options);
    Converter_Run run;
    run.finished = process.waitForFinished(30000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exit_code = process.exitCode();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The converter's own lines of its error output; Qt's readers may add warnings of theirs.
std::vector<std::string> Converter_Messages(const std::string& err) {
    std::vector<std::string> own;
    std::size_t start = 0;
    for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1)
        if (err.compare(start, 15, "tavimo-sprite: ") == 0)
            own.push_back(err.substr(start, end - start));
    return own;
}

struct Parsed_Sprite {
    int width = 0;
    int height = 0;
    /// One string of level digits per sprite row.
    std::vector<std::string> rows;
};

// Reads the sprite file back with the program's own reader, then checks every byte: the file
// must be the one the writer makes of those levels and paths, line 3 aside, which holds the
// time of writing.
testing::AssertionResult Parse_Sprite(const std::string& text, const std::string& picture,
                                      const std::string& sprite_path, Parsed_Sprite& parsed) {
    const Result<Sprite_File> read = Read_Sprite_File_Text(text);
    if (!read)
        return testing::AssertionFailure() << read.message();
    const Sprite_File& file = read.value();
    if (file.line_ends != Line_Ends::CR_LF)
        return testing::AssertionFailure() << "a line does not end in CR LF";
    static const std::regex created(R"(\d\d-\d\d-\d{4} at \d\d:\d\d:\d\d)");
    if (!std::regex_match(file.created, created))
        return testing::AssertionFailure() << "line 3 holds " << file.created;
    const Date_Time when{2007, 1, 31, 14, 5, 9};
    std::string expected = Sprite_File_Text(file.levels, picture, sprite_path, when);
    const std::string stamp = "' Created " + Date_Text(when) + " at " + Time_Text(when);
    expected.replace(expected.find(stamp), stamp.size(), "' Created " + file.created);
    if (text != expected)
        return testing::AssertionFailure() << "the file is not the one written for its levels";
    parsed.width = file.levels.width;
    parsed.height = file.levels.height;
    for (int y = 0; y < parsed.height; ++y) {
        std::string digits;
        for (int x = 0; x < parsed.width; ++x)
            digits += char('0' + file.levels.At(x, y));
        parsed.rows.push_back(digits);
    }
    return testing::AssertionSuccess();
}

// The sprite of the centred 48 x 48 area at scale 1, worked out from the pixels: the grey of a
// pixel is the mean of its channels, truncated, and its level the top two bits of that grey.
// Where the area leaves the picture, the window's grey 0x404040 is read.
std::vector<std::string> Expected_Sprite(const Pixel_Image& picture) {
    const int left = (picture.width - Sprite_Side) / 2;
    const int top = (picture.height - Sprite_Side) / 2;
    std::vector<std::string> rows;
    for (int y = top; y < top + Sprite_Side; ++y) {
        std::string digits;
        for (int x = left; x < left + Sprite_Side; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
            const Colour c = inside ? picture.At(x, y) : Background_Colour;
            const int grey = (Red_Of(c) + Green_Of(c) + Blue_Of(c)) / 3;
            digits += char('0' + (grey & 192) / 64);
        }
        rows.push_back(digits);
    }
    return rows;
}

// Rows that differ, at most a few, for the failure message.
std::string Row_Differences(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
    std::string report;
    int shown = 0;
    for (std::size_t i = 0; i < expected.size() && i < actual.size() && shown < 4; ++i) {
        if (expected[i] == actual[i])
            continue;
        report += "\n  row " + std::to_string(i) + ": expected " + expected[i] + "\n  row " +
                  std::to_string(i) + ":  written " + actual[i];
        ++shown;
    }
    return report;
}

// True when every written level is within `tolerance` of the expected one.
bool Within(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
            int tolerance) {
    if (expected.size() != actual.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].size() != actual[i].size())
            return false;
        for (std::size_t j = 0; j < expected[i].size(); ++j)
            if (std::abs(expected[i][j] - actual[i][j]) > tolerance)
                return false;
    }
    return true;
}

std::string Read_Bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

class Converter_Corpus : public testing::TestWithParam<Corpus_File> {};

TEST_P(Converter_Corpus, Writes_A_Sprite_Or_Refuses_Plainly) {
    const Corpus_File& file = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString sprite = folder.filePath(QStringLiteral("out.Sprite"));

    const Converter_Run run = Convert(file.path, sprite);
    ASSERT_TRUE(run.finished) << "tavimo-sprite did not finish within 30 s";
    ASSERT_FALSE(run.crashed) << "tavimo-sprite crashed:\n" << run.err;

    // The converter's own decoder.
    Picture_File_Decoder decoder;
    const Result<Pixel_Image> decoded = decoder.Load_Picture(file.path);
    if (!decoded.ok()) {
        EXPECT_EQ(run.exit_code, 1) << run.err;
        EXPECT_EQ(Converter_Messages(run.err),
                  std::vector<std::string>{"tavimo-sprite: " + decoded.message()});
        EXPECT_TRUE(Is_Plain_Refusal(file.path, decoded.message())) << decoded.message();
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "a refused picture left a file behind";
        return;
    }
    ASSERT_EQ(run.exit_code, 0) << run.err;

    Parsed_Sprite parsed;
    ASSERT_TRUE(Parse_Sprite(Read_Bytes(sprite), file.path, sprite.toStdString(), parsed));
    EXPECT_EQ(parsed.width, Sprite_Side);
    EXPECT_EQ(parsed.height, Sprite_Side);
    const std::vector<std::string> expected = Expected_Sprite(decoded.value());
    EXPECT_EQ(parsed.rows, expected)
        << "differs from the decoded picture's sprite:" << Row_Differences(expected, parsed.rows);

    const std::optional<Reference> reference = Reference_For(file);
    if (!reference || Known_Mismatch(file))
        return;
    const std::vector<Pixel_Image> renderings = Load_Renderings(*reference);
    ASSERT_FALSE(renderings.empty());
    // A rendering the decoder may differ from by a few levels may move a grey across a level
    // boundary, never by more than one level.
    const int tolerance = reference->channel_tolerance == 0 ? 0 : 1;
    std::string report;
    for (const Pixel_Image& rendering : renderings) {
        const std::vector<std::string> from_reference = Expected_Sprite(rendering);
        if (Within(from_reference, parsed.rows, tolerance))
            return;
        report += Row_Differences(from_reference, parsed.rows);
    }
    ADD_FAILURE() << "differs from the sprite of " << reference->renderings.front() << ":"
                  << report;
}

INSTANTIATE_TEST_SUITE_P(Testimages, Converter_Corpus, testing::ValuesIn(Corpus_Files()),
                         [](const testing::TestParamInfo<Corpus_File>& each) {
                             return Test_Name_Of(each.param);
                         });

// Every PngSuite picture with a tRNS chunk, whatever its depth and colour type, converted with
// --transparent N: the pixels its reference rendering shows clear become level N, the others
// keep the level of their colour. The area is the picture's first 32 x 32 pixels at scale 1, so
// that each sprite pixel is one picture pixel.
std::vector<Corpus_File> Keyed_Png_Files() {
    std::vector<Corpus_File> keyed;
    for (const Corpus_File& file : Files_With_Reference()) {
        if (file.relative.rfind("good/png/pngsuite/", 0) != 0)
            continue;
        QFile bytes(QString::fromStdString(file.path));
        if (bytes.open(QIODevice::ReadOnly) && bytes.readAll().contains("tRNS"))
            keyed.push_back(file);
    }
    return keyed;
}

class Converter_Keys : public testing::TestWithParam<Corpus_File> {};

TEST_P(Converter_Keys, Key_Colour_Pixels_Take_The_Transparent_Level) {
    const Corpus_File& file = GetParam();
    const Reference reference = Reference_For(file).value();
    const QImage rendering =
        QImage(QString::fromStdString(std::string(TAVIMO_TEST_DATA) + "/testimages/" +
                                      reference.renderings.front()))
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(rendering.isNull());
    const int side = 32;
    int clear_pixels = 0;
    for (const int level : {0, 3}) {
        SCOPED_TRACE("--transparent " + std::to_string(level));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString sprite = folder.filePath(QStringLiteral("out.Sprite"));
        const Converter_Run run =
            Convert(file.path, sprite,
                    {"--left", "0", "--top", "0", "--width", QString::number(side), "--height",
                     QString::number(side), "--transparent", QString::number(level)});
        ASSERT_TRUE(run.finished && !run.crashed && run.exit_code == 0) << run.err;
        Parsed_Sprite parsed;
        ASSERT_TRUE(Parse_Sprite(Read_Bytes(sprite), file.path, sprite.toStdString(), parsed));
        std::vector<std::string> clear(side, std::string(side, '.'));
        std::vector<std::string> written_clear(side, std::string(side, '.'));
        clear_pixels = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool inside = x < rendering.width() && y < rendering.height();
                const QRgb p = inside ? rendering.pixel(x, y) : Background_Colour;
                const int written = parsed.rows[std::size_t(y)][std::size_t(x)] - '0';
                if (qAlpha(p) < 128) {
                    ++clear_pixels;
                    clear[std::size_t(y)][std::size_t(x)] = 'x';
                    if (written == level)
                        written_clear[std::size_t(y)][std::size_t(x)] = 'x';
                    continue;
                }
                // 16-bit channels rounded another way may cross a cut, by one level at most.
                const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
                EXPECT_LE(std::abs(written - (grey & 192) / 64),
                          reference.channel_tolerance == 0 ? 0 : 1)
                    << "opaque pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(written_clear, clear) << "x: the pixels of the key colour at level " << level;
    }
    EXPECT_GT(clear_pixels, 0) << "the reference shows no key colour, so nothing was tested";
}

INSTANTIATE_TEST_SUITE_P(Pngsuite, Converter_Keys, testing::ValuesIn(Keyed_Png_Files()),
                         [](const testing::TestParamInfo<Corpus_File>& each) {
                             return Test_Name_Of(each.param);
                         });

// The pictures made for the faults they show (tests/data/fixtures), through the converter.
const std::string Fixtures = std::string(TAVIMO_TEST_DATA) + "/fixtures/";

Parsed_Sprite Convert_Whole(const std::string& picture, int width, int height,
                            int malloc_perturb = 0) {
    QTemporaryDir folder;
    const QString sprite = folder.filePath(QStringLiteral("out.Sprite"));
    const Converter_Run run = Convert(picture, sprite,
                                      {"--left", "0", "--top", "0", "--width",
                                       QString::number(width), "--height", QString::number(height)},
                                      malloc_perturb);
    Parsed_Sprite parsed;
    EXPECT_TRUE(run.finished && !run.crashed && run.exit_code == 0) << run.err;
    EXPECT_TRUE(Parse_Sprite(Read_Bytes(sprite), picture, sprite.toStdString(), parsed));
    return parsed;
}

// Qt's reader misreads the damaged GIF's empty application block and paints a screen of its
// own from memory it never wrote; the picture's own rows, then the window's background where
// the damage starts, come out the same however the heap was left.
TEST(Converter_Fixtures, Damaged_Gif_Gives_One_Sprite_Whatever_The_Heap_Held) {
    const std::string gif = Fixtures + "damaged-application-block.gif";
    const Parsed_Sprite first = Convert_Whole(gif, 96, 96);
    ASSERT_EQ(first.rows.size(), 96u);
    std::string seen;
    for (const std::string& row : first.rows)
        for (const char level : row)
            if (seen.find(level) == std::string::npos)
                seen += level;
    std::sort(seen.begin(), seen.end());
    // Black, the background and white: the two colours of the table and the window's grey.
    EXPECT_EQ(seen, "013");
    EXPECT_NE(first.rows[0].find_first_of("03"), std::string::npos) << "the first row is lost";
    EXPECT_EQ(first.rows[95], std::string(96, '1')) << "the damaged rows are not the background";
    for (const int perturb : {0, 1, 77, 165, 255})
        EXPECT_EQ(Convert_Whole(gif, 96, 96, perturb).rows, first.rows)
            << "MALLOC_PERTURB_=" << perturb;
}

// The layout of public test collections: 4 bits, the pixel data from byte 86, inside the
// colour table. Every row, the top two too, has the levels of the bytes there.
TEST(Converter_Fixtures, Bmp_Pixels_From_An_Offset_Inside_The_Colour_Table) {
    const std::string path = Fixtures + "offset-in-colour-table.bmp";
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();
    ASSERT_EQ(b.size(), 582);
    const auto at = [&](qsizetype i) { return unsigned(std::uint8_t(b[i])); };
    const int side = 31, stride = 16, offset = 86;
    const Parsed_Sprite parsed = Convert_Whole(path, 32, side);
    ASSERT_EQ(parsed.rows.size(), std::size_t(side));
    for (int y = 0; y < side; ++y) {
        std::string expected;
        for (int x = 0; x < 32; ++x) {
            if (x >= side) {
                expected += '1'; // beyond the picture: the window's grey
                continue;
            }
            const unsigned byte = at(offset + (side - 1 - y) * stride + x / 2);
            const unsigned index = x % 2 ? byte & 15 : byte >> 4;
            const qsizetype entry = 54 + 4 * qsizetype(index);
            const int grey = int(at(entry) + at(entry + 1) + at(entry + 2)) / 3;
            expected += char('0' + (grey & 192) / 64);
        }
        EXPECT_EQ(parsed.rows[std::size_t(y)], expected) << "row " << y;
    }
}

} // namespace
