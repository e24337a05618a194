// The built tavimo-sprite on every picture of the corpus, as a user would run it: each run
// either writes a well-formed 48 x 48 sprite file and exits 0, or exits 1 with a plain message
// naming the picture and writes nothing. It never crashes or hangs. The sprite it writes is
// the one the test works out itself from the decoded picture and, for good files, from the
// reference rendering.

#include "corpus.h"
#include "host/qt/qt_picture_decoder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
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

// The sprite file's lines without their CR LF; nullopt when a line ends any other way.
std::optional<std::vector<std::string>> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start != text.size())
        return std::nullopt;
    return lines;
}

struct Parsed_Sprite {
    int width = 0;
    int height = 0;
    /// One string of level digits per sprite row.
    std::vector<std::string> rows;
};

// Reads the sprite file back, checking every line of its form on the way; the failure says
// which line is wrong.
testing::AssertionResult Parse_Sprite(const std::string& text, const std::string& picture,
                                      const std::string& sprite_path, Parsed_Sprite& parsed) {
    const auto lines = Lines_Of(text);
    if (!lines)
        return testing::AssertionFailure() << "a line does not end in CR LF";
    if (lines->size() < 15)
        return testing::AssertionFailure() << "only " << lines->size() << " lines";
    const std::vector<std::string>& l = *lines;
    auto fail = [&](std::size_t i) {
        return testing::AssertionFailure() << "line " << i + 1 << " is \"" << l[i] << "\"";
    };
    const std::vector<std::pair<std::size_t, std::string>> fixed = {
        {0, "' Tavimo v1.0"},
        {1, "'"},
        {3, "'"},
        {4, "' Original image " + picture},
        {5, "'"},
        {7, "' Color #0 ; R,G,B - %00000000,%00000000,%00000000"},
        {8, "' Color #1 ; R,G,B - %01000000,%01000000,%01000000"},
        {9, "' Color #2 ; R,G,B - %10000000,%10000000,%10000000"},
        {10, "' Color #3 ; R,G,B - %11000000,%11000000,%11000000"},
        {11, "'"},
        {12, "Sprite_pixdef     word                    '" + sprite_path},
        {14, " "},
    };
    for (const auto& [i, expected] : fixed)
        if (l[i] != expected)
            return fail(i);
    static const std::regex created(R"(' Created \d\d-\d\d-\d{4} at \d\d:\d\d:\d\d)");
    if (!std::regex_match(l[2], created))
        return fail(2);

    if (std::sscanf(l[6].c_str(), "' Sprite Dimensions ; X= %d Y= %d Colors= 4", &parsed.width,
                    &parsed.height) != 2 ||
        l[6] != "' Sprite Dimensions ; X= " + std::to_string(parsed.width) +
                    " Y= " + std::to_string(parsed.height) + " Colors= 4")
        return fail(6);
    const std::string sizes = "                  byte     " + std::to_string(parsed.width / 8) +
                              "," + std::to_string(parsed.height) + "," +
                              std::to_string(parsed.width / 2) + "," +
                              std::to_string(parsed.height / 2);
    if (l[13] != sizes)
        return fail(13);

    const std::string row_start = "                  word     ";
    for (std::size_t i = 15; i < l.size(); ++i) {
        if (!l[i].starts_with(row_start))
            return fail(i);
        std::string digits;
        const std::string literals = l[i].substr(row_start.size()) + ",";
        for (std::size_t at = 0; at < literals.size(); at += 11) {
            const std::string literal = literals.substr(at, 11);
            if (literal.size() != 11 || !literal.starts_with("%%") || literal[10] != ',' ||
                literal.find_first_not_of("0123", 2) != 10)
                return fail(i);
            digits += literal.substr(2, 8);
        }
        if (int(digits.size()) != parsed.width)
            return fail(i);
        parsed.rows.push_back(digits);
    }
    if (int(parsed.rows.size()) != parsed.height)
        return testing::AssertionFailure()
               << parsed.rows.size() << " rows for a height of " << parsed.height;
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

    Qt_Picture_Decoder decoder;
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
