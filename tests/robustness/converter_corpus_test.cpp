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
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

Converter_Run Convert(const std::string& picture, const QString& sprite) {
    QProcess process;
    process.start(QStringLiteral(TAVIMO_SPRITE_EXE),
                  {QString::fromStdString(picture), QStringLiteral("--output"), sprite});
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

} // namespace
