// Runs the built tavimo-sprite on pictures copied into a fresh folder and compares what it
// writes with the golden files in tests/data/golden. The golden files name the folder as
// {dir}; line 3 holds the time of writing and is only checked for its form.

#include "converter_process.h"
#include "core/sprite_file.h"
#include "reference_conversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The root of the test data, given by the build as a macro. The tests join "/testimages/..." and
// "/golden/..." to it as plain text, so it is used without a slash at its end.
const QString Data = QStringLiteral(TAVIMO_TEST_DATA);

// Runs the converter through QProcess for the cases whose arguments are valid text. The child gets
// up to 60 seconds. A run that does not start, hangs or crashes leaves exit_code at -1, which
// matches none of the codes 0, 1 and 2 the tests expect, and puts a fixed sentence in err. The
// peak memory is not measured here and stays 0.
Run_Result Run_Converter(const QString& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TAVIMO_SPRITE_EXE), arguments);
    Run_Result result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        // After a timeout the child is still running, so it is killed and then waited for, before
        // `process` goes out of scope. For a child that has already ended there is nothing left to
        // kill.
        process.kill();
        process.waitForFinished();
        result.err = "tavimo-sprite did not finish normally";
        return result;
    }
    result.exit_code = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// The way to run the converter with names that are no valid text, which a QStringList could not
// carry unchanged. It goes through Run_Converter_With, so signals and limits are set as described
// there. A file_size_limit of -1 sets no limit; 0 or more is a limit in bytes.
Run_Result Run_Converter_Bytes(const std::string& folder, const std::vector<std::string>& arguments,
                               long file_size_limit = -1) {
    Run_Setup setup;
    setup.file_size_limit = file_size_limit;
    return Run_Converter_With(folder, arguments, setup);
}

// A file that cannot be opened gives an empty string, just as an empty file does, so callers
// assert that the text is not empty where a missing file must not pass. The file is opened without
// text translation, which keeps each CR LF for Lines_Of to check.
std::string Read_Bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Lists files and folders, hidden ones too, so that a temporary file left behind (its name starts
// with a dot) makes a comparison fail. Pipes are not listed, as QDir::System is not asked for. The
// order is by character code: "hopper.Sprite" comes before "hopper.bmp", because 'S' sorts before
// 'b', and lists written out in the tests have to keep that order.
QStringList Names_In(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// Lines without their CR LF; a line break of any other kind is left in the line, so that it
// shows up as a difference.
std::vector<std::string> Lines_Of(const std::string& text) {
    // Empty text gives no lines at all, not one empty line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // For "a\r\nb\r\n" the first break is found at 1, which gives "a" and moves start to 3; the
    // next is at 4, which gives "b" and moves start to 6, the end of the text. Nothing is then
    // left over.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Text after the last CR LF becomes a line with a marker added. Without the marker, a file
    // that lacks its final line break would compare equal to one that has it.
    if (start < text.size())
        lines.push_back(text.substr(start) + "<no CR LF at the end>");
    return lines;
}

// Replaces from left to right and goes on behind the inserted text, so a `to` that contains `from`
// is not replaced again. `from` must not be empty: an empty string is found at each position and
// the loop would not end.
void Replace_All(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

// The differing lines, as "-expected" / "+actual" pairs.
std::string Difference(const std::vector<std::string>& expected,
                       const std::vector<std::string>& actual) {
    // Compares line by line at equal positions, with no attempt to realign. One line inserted near
    // the top therefore shows nearly all lines after it as different. An empty result means that
    // the texts agree, apart from the line skipped below.
    std::ostringstream diff;
    const std::size_t n = std::max(expected.size(), actual.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 2)
            continue;
        // A null pointer stands for a line past the end of that text. This keeps a missing line
        // apart from an empty one, which would otherwise look the same.
        const std::string* e = i < expected.size() ? &expected[i] : nullptr;
        const std::string* a = i < actual.size() ? &actual[i] : nullptr;
        if (e && a && *e == *a)
            continue;
        diff << "line " << i + 1 << ":\n";
        if (e)
            diff << "-" << *e << "\n";
        if (a)
            diff << "+" << *a << "\n";
    }
    return diff.str();
}

// One run to compare with a golden file. The name serves twice, as the golden file's name and as
// the last part of the test's name, so it may hold nothing but letters, digits and underscores, as
// googletest requires.
struct Golden_Case {
    const char* name;     // tests/data/golden/<name>.Sprite
    const char* picture;  // under tests/data/testimages/good
    // Passed after the picture's name, one element for each argument; an empty list tests the
    // defaults.
    std::vector<const char*> options;
    const char* written;  // the file the converter should write, in the folder
};

// Googletest finds this by the argument's type and uses it to show the parameter in its messages;
// without it, the struct would be printed as raw bytes.
void PrintTo(const Golden_Case& c, std::ostream* os) { *os << c.name; }

class Converter_Golden : public testing::TestWithParam<Golden_Case> {};

// Copies one picture into a fresh folder, converts it there and checks, in this order, the exit
// code, the folder's contents, the sprite's text and the message. The folder's path is replaced by
// {dir} in the text and in the message before they are compared, since it is different in each
// run.
TEST_P(Converter_Golden, Writes_The_Golden_File) {
    const Golden_Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = Data + "/testimages/good/" + c.picture;
    const QString name = QFileInfo(source).fileName();
    ASSERT_TRUE(QFile::copy(source, dir.filePath(name))) << source.toStdString();

    // The picture is named relative to the working folder, as a user would type it.
    QStringList arguments{name};
    for (const char* option : c.options)
        arguments << QString::fromUtf8(option);
    const Run_Result run = Run_Converter(dir.path(), arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    QStringList names{name, QString::fromUtf8(c.written)};
    names.sort();
    // The folder must hold exactly the picture and the one file written; a temporary file left
    // behind would appear as a third name.
    EXPECT_EQ(Names_In(dir.path()), names);

    std::string actual_text = Read_Bytes(dir.filePath(QString::fromUtf8(c.written)));
    ASSERT_FALSE(actual_text.empty());
    // The longer spelling of the folder has to go first. Where the temporary folder lies behind a
    // link, the canonical path may contain the plain one: with /tmp/x inside /private/tmp/x,
    // replacing /tmp/x first would leave "/private{dir}". Where both are the same, the second call
    // finds nothing.
    const auto name_folder = [&](std::string& text) {
        Replace_All(text, QDir(dir.path()).canonicalPath().toStdString(), "{dir}");
        Replace_All(text, dir.path().toStdString(), "{dir}");
    };
    name_folder(actual_text);
    const std::string golden_path = (Data + "/golden/" + c.name + ".Sprite").toStdString();
    const std::string golden_text = Read_Bytes(QString::fromStdString(golden_path));
    // Read_Bytes gives an empty text for a missing file, so this tells a golden file that was not
    // found apart from a sprite that differs.
    ASSERT_FALSE(golden_text.empty()) << "no golden file " << golden_path;

    const std::vector<std::string> expected = Lines_Of(golden_text);
    const std::vector<std::string> actual = Lines_Of(actual_text);
    const std::string diff = Difference(expected, actual);
    EXPECT_TRUE(diff.empty()) << "differs from " << golden_path << ":\n" << diff;
    // The check below reads the third line, so the test has to stop here when there are fewer.
    ASSERT_GE(actual.size(), 3u);
    EXPECT_TRUE(std::regex_match(actual[2], std::regex("' Created \\d\\d-\\d\\d-\\d{4} at "
                                                       "\\d\\d:\\d\\d:\\d\\d")))
        << actual[2];
    std::string said = run.out;
    name_folder(said);
    EXPECT_EQ(said, "Wrote {dir}/" + std::string(c.written) + "\n");
}

// The areas in source pixels are the sprite's size times the scale. The second case covers 32 * 3
// = 96 by 20 * 3 = 60 pixels. The third covers 24 * 4 = 96 columns, from -10 to 85, and 9 * 4 = 36
// rows, from 100 to 135, so its first 10 columns lie left of the picture. Without --output, the
// sprite takes the picture's name with ".Sprite" in place of the extension.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Converter_Golden,
    testing::Values(
        // 128 x 128 BMP, every default: 48 x 48 at scale 1, centred at (40, 40).
        Golden_Case{"hopper_bmp_defaults", "bmp/pillow/hopper.bmp", {}, "hopper.Sprite"},
        // A GIF with transparency over the background, at scale 3.
        Golden_Case{"transparent_gif_scale3",
                    "gif/pillow/transparent.gif",
                    {"--width", "32", "--height", "20", "--scale", "3"},
                    "transparent.Sprite"},
        // A JPEG area hanging over the left and bottom edges, to a file of another name.
        Golden_Case{"hopper_jpeg_over_the_edge",
                    "jpeg/pillow/hopper.jpg",
                    {"--left", "-10", "--top=100", "--width", "24", "--height", "9", "--scale",
                     "4", "--output", "edge.txt"},
                    "edge.txt"},
        // The widest sprite on a 127-pixel-wide BMP: the last column is background.
        Golden_Case{"rgb24_bmp_widest",
                    "bmp/bmpsuite-g/rgb24.bmp",
                    {"--width", "128", "--height", "3", "--top", "30"},
                    "rgb24.Sprite"},
        // A 2 x 2 GIF, narrower than the sprite: centring gives a negative left.
        Golden_Case{"four_colors_gif_tiny",
                    "gif/pygif/four-colors.gif",
                    {"--width", "8", "--height", "2", "--top", "0"},
                    "four-colors.Sprite"},
        // A JPEG with an odd height at scale 2.
        Golden_Case{"testorig_jpeg_odd_height",
                    "jpeg/libjpeg-turbo/testorig.jpg",
                    {"--width", "40", "--height", "47", "--scale", "2"},
                    "testorig.Sprite"}),
    [](const testing::TestParamInfo<Golden_Case>& param) { return std::string(param.param.name); });

// One picture that the converter has to refuse. The path is appended to the folder as plain text,
// so a case can step out of it with "../", as the one from the questionable pictures does.
struct Broken_Case {
    const char* picture; // under tests/data/testimages/bad
};

class Converter_Broken_Picture : public testing::TestWithParam<Broken_Case> {};

// A broken picture must end the run with code 1 and one line on standard error, print nothing on
// standard output and leave the folder as it was.
TEST_P(Converter_Broken_Picture, Fails_Naming_The_File_And_Writes_Nothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = Data + "/testimages/bad/" + GetParam().picture;
    const QString name = QFileInfo(source).fileName();
    ASSERT_TRUE(QFile::copy(source, dir.filePath(name)));
    const Run_Result run = Run_Converter(dir.path(), {name});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    // One line: the converter's own message, naming the file.
    EXPECT_EQ(run.err.rfind("tavimo-sprite: Cannot open \"", 0), 0u) << run.err;
    // The first line break has to be the last character, so the message is exactly one line. For
    // an empty text both sides would be npos and agree; it is the check of the message's start
    // that rules this out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(name.toStdString()), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(Names_In(dir.path()), QStringList{name});
}

// No naming function is given, so googletest numbers these tests from 0. A case put in the middle
// shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Pictures, Converter_Broken_Picture,
                         testing::Values(Broken_Case{"bmp/bmpsuite-b/badbitcount.bmp"},
                                         // 12-bit samples, which the JPEG reader warns about
                                         Broken_Case{"../questionable/jpeg/libjpeg-turbo/monkey12.jpg"},
                                         Broken_Case{"bmp/bmpsuite-b/reallybig.bmp"},
                                         Broken_Case{"gif/pygif/zero-size.gif"},
                                         Broken_Case{"gif/pillow/zero_width.gif"},
                                         Broken_Case{"gif/pillow/decompression_bomb.gif"}));

// Three kinds of file that give no picture: one with other content under a picture's extension,
// one of no bytes, and one that does not exist. Each is run alone, so a message or exit code
// belongs to one name.
TEST(Converter, Files_That_Are_No_Picture_Fail_And_Write_Nothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The inner block ends the lives of both QFile objects before the converter runs. Their
        // destructors close the files, which brings the buffered text to disk; opening the second
        // one for writing is enough to create it with no bytes.
        QFile text(dir.filePath("notes.jpg"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("this is not a picture\n");
        QFile empty(dir.filePath("empty.bmp"));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    for (const char* name : {"notes.jpg", "empty.bmp", "missing.gif"}) {
        const Run_Result run = Run_Converter(dir.path(), {QString::fromUtf8(name)});
        EXPECT_EQ(run.exit_code, 1) << name << ": " << run.err;
        EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    }
    // Checked once after the three runs: no sprite was added by any of them, and missing.gif was
    // not created either.
    EXPECT_EQ(Names_In(dir.path()), (QStringList{"empty.bmp", "notes.jpg"}));
}

// The output's folder does not exist. The converter must not create it: the check at the end would
// list "no" as a new folder beside the picture.
TEST(Converter, A_Sprite_File_That_Cannot_Be_Written_Fails) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(Data + "/testimages/good/bmp/pillow/hopper.bmp", dir.filePath("hopper.bmp")));
    const Run_Result run =
        Run_Converter(dir.path(), {"hopper.bmp", "--output", "no/such/folder/hopper.Sprite"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("hopper.Sprite"), std::string::npos) << run.err;
    EXPECT_EQ(Names_In(dir.path()), QStringList{"hopper.bmp"});
}

// The parameter is the whole command line after the program's name, the picture included, so that
// a case can leave the picture out or name it twice.
class Converter_Bad_Options : public testing::TestWithParam<std::vector<const char*>> {};

// The picture the cases name does exist and is sound, so exit code 2 can come from the command
// line alone; trouble with a file gives 1. This also shows that the options are checked before any
// sprite is written.
TEST_P(Converter_Bad_Options, Exit_2_With_Usage_And_Write_Nothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(Data + "/testimages/good/bmp/pillow/hopper.bmp", dir.filePath("hopper.bmp")));
    QStringList arguments;
    for (const char* argument : GetParam())
        arguments << QString::fromUtf8(argument);
    const Run_Result run = Run_Converter(dir.path(), arguments);
    EXPECT_EQ(run.exit_code, 2) << run.err;
    // One line and a pointer to the help, not the whole help.
    EXPECT_EQ(run.err.rfind("tavimo-sprite: ", 0), 0u) << run.err;
    // The hint has to start right behind the first line break, so the message before it is one
    // line. A message of 30 characters has its break at 30 and "Try " at 31. The last "Try " is
    // searched for, so one inside the message itself does not mislead the check.
    EXPECT_EQ(run.err.find('\n') + 1, run.err.rfind("Try ")) << run.err;
    EXPECT_TRUE(run.err.ends_with("\nTry 'tavimo-sprite --help' for more information.\n"))
        << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(Names_In(dir.path()), QStringList{"hopper.bmp"});
}

// Many cases sit just outside a range: a height of 0 and of 97, a scale of 21, a zoom of 0 and of
// 33. The cuts must be three rising numbers, with 0 and 256 refused, so "64,64,192" fails for its
// equal pair. A label of 18 characters is too long. --zoom is refused without --render, and
// --scale with it.
INSTANTIATE_TEST_SUITE_P(
    Command_Lines, Converter_Bad_Options,
    testing::Values(std::vector<const char*>{},
                    std::vector<const char*>{"hopper.bmp", "--width", "20"},
                    std::vector<const char*>{"hopper.bmp", "--width", "136"},
                    std::vector<const char*>{"hopper.bmp", "--height", "0"},
                    std::vector<const char*>{"hopper.bmp", "--height", "97"},
                    std::vector<const char*>{"hopper.bmp", "--scale", "21"},
                    std::vector<const char*>{"hopper.bmp", "--scale"},
                    std::vector<const char*>{"hopper.bmp", "--left", "ten"},
                    std::vector<const char*>{"hopper.bmp", "--top", "1e3"},
                    std::vector<const char*>{"hopper.bmp", "--unknown"},
                    std::vector<const char*>{"hopper.bmp", "hopper.bmp", "--output", "a.Sprite"},
                    std::vector<const char*>{"hopper.bmp", "--transparent", "4"},
                    std::vector<const char*>{"hopper.bmp", "--transparent", "-1"},
                    std::vector<const char*>{"hopper.bmp", "--transparent"},
                    std::vector<const char*>{"hopper.bmp", "--cuts", "0,128,192"},
                    std::vector<const char*>{"hopper.bmp", "--cuts", "64,64,192"},
                    std::vector<const char*>{"hopper.bmp", "--cuts", "192,128,64"},
                    std::vector<const char*>{"hopper.bmp", "--cuts", "64,128,256"},
                    std::vector<const char*>{"hopper.bmp", "--cuts", "64,128"},
                    std::vector<const char*>{"hopper.bmp", "--cuts=64,128,192,200"},
                    std::vector<const char*>{"hopper.bmp", "--dither", "random"},
                    std::vector<const char*>{"hopper.bmp", "--dither"},
                    std::vector<const char*>{"hopper.bmp", "--grey", "bright"},
                    std::vector<const char*>{"hopper.bmp", "--grey"},
                    std::vector<const char*>{"hopper.bmp", "--serpentine=1"},
                    std::vector<const char*>{"hopper.bmp", "--linear=on"},
                    std::vector<const char*>{"hopper.bmp", "--label", "2ship"},
                    std::vector<const char*>{"hopper.bmp", "--label", "a_label_of_18_char"},
                    std::vector<const char*>{"hopper.bmp", "--label", "ship-2"},
                    std::vector<const char*>{"hopper.bmp", "--invert=yes"},
                    std::vector<const char*>{"hopper.bmp", "--zoom", "2"},
                    std::vector<const char*>{"--render", "hopper.bmp", "--scale", "2"},
                    std::vector<const char*>{"--render", "hopper.bmp", "--zoom", "0"},
                    std::vector<const char*>{"--render", "hopper.bmp", "--zoom", "33"},
                    std::vector<const char*>{"--render"}));

// No picture is given and none is needed, so the run can take place in the system's temporary
// folder.
TEST(Converter, Help_Goes_To_Standard_Output) {
    const Run_Result run = Run_Converter(QDir::tempPath(), {"--help"});
    EXPECT_EQ(run.exit_code, 0);
    // Searching backwards from position 0 can find a match at the start and nowhere else. A result
    // of 0 therefore means that the text begins with these words; the other tests use the same
    // form for the start of a message.
    EXPECT_EQ(run.out.rfind("Usage: tavimo-sprite PICTURE", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--output FILE"), std::string::npos);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST(Converter, Version) {
    const Run_Result run = Run_Converter(QDir::tempPath(), {"--version"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.rfind("tavimo-sprite 1.0.0\nCopyright (c) 2026 the Tavimo developers.\n"
                            "Licence: MIT",
                            0),
              0u)
        << run.out;
}

// A folder with hopper.bmp in it, as a byte path.
struct Picture_Folder {
    QTemporaryDir dir;
    // Taken from `dir`, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    std::string path = dir.path().toStdString();
    // The picture as it was copied in, kept so that a test can show afterwards that a run did not
    // change it.
    std::string picture_bytes;

    // The name has to be valid UTF-8, since it passes through a QString, which would turn other
    // bytes into U+FFFD. A test that needs a name of arbitrary bytes copies the file under a plain
    // name and renames it with the system's own call.
    explicit Picture_Folder(const std::string& name = "hopper.bmp") {
        const QString target = QString::fromStdString(path + "/" + name);
        QFile::copy(Data + "/testimages/good/bmp/pillow/hopper.bmp", target);
        picture_bytes = Read_File(path + "/" + name);
    }
    // By the bytes of the names: QTemporaryDir leaves a name that is no valid text behind.
    ~Picture_Folder() {
        // The form with an error code reports a failure instead of throwing, as an exception
        // leaving a destructor would end the test program. This runs before the destructor of
        // `dir`, which then finds the folder gone.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would share the folder, and whichever object ended first would delete it under the
    // other.
    Picture_Folder(const Picture_Folder&) = delete;
    Picture_Folder& operator=(const Picture_Folder&) = delete;
};

// Writes a complete sprite first, then repeats the run under a limit that is too small for it. The
// second run has to fail with a message and leave the first sprite byte for byte as it was, with
// no partial file beside it.
TEST(Converter, A_Write_Cut_Short_By_A_File_Size_Limit_Fails_And_Keeps_The_Earlier_File) {
    // A 64 x 96 sprite file is about 11,600 bytes; under an 8 KiB limit only part of it fits.
    Picture_Folder folder;
    const std::vector<std::string> arguments{"hopper.bmp", "--width", "64", "--height", "96"};
    const Run_Result first = Run_Converter_Bytes(folder.path, arguments);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const std::string sprite = folder.path + "/hopper.Sprite";
    const std::string earlier = Read_File(sprite);
    // More than 11000 bytes is clearly above the limit of 8192 used below. Should the sprite
    // format become shorter, this stops the test before it could succeed without reaching the
    // limit.
    ASSERT_GT(earlier.size(), 11000u);

    std::vector<std::string> moved = arguments;
    // Moving the area gives the second run different content. With the same content, an unchanged
    // file afterwards would not tell whether it had been kept or rewritten.
    moved.insert(moved.end(), {"--left", "3"});
    const Run_Result limited = Run_Converter_Bytes(folder.path, moved, 8192);
    EXPECT_EQ(limited.exit_code, 1) << limited.out;
    EXPECT_TRUE(limited.out.empty()) << limited.out;
    EXPECT_NE(limited.err.find(sprite), std::string::npos) << limited.err;
    EXPECT_NE(limited.err.find("larger than the system allows"), std::string::npos) << limited.err;
    EXPECT_EQ(Read_File(sprite), earlier);
    EXPECT_EQ(Names_In(QString::fromStdString(folder.path)),
              (QStringList{"hopper.Sprite", "hopper.bmp"}));
}

// One way in which the sprite's path can lead back to the picture it is made from.
struct Self_Overwrite_Case {
    const char* name;
    const char* picture;                // the picture's name in the folder
    std::vector<std::string> arguments; // after the picture's name
    // The link is made in the folder and points to the picture by its bare name, which the system
    // resolves from the link's own folder. An empty string means that no link is made.
    const char* link;                   // a symbolic link made first: "name -> picture"
};

void PrintTo(const Self_Overwrite_Case& c, std::ostream* os) { *os << c.name; }

class Converter_Self_Overwrite : public testing::TestWithParam<Self_Overwrite_Case> {};

// Each case has to be refused before anything is written: the picture keeps its bytes, and the
// folder holds the same names before and after the run.
TEST_P(Converter_Self_Overwrite, Refuses_To_Write_The_Sprite_Over_Its_Picture) {
    const Self_Overwrite_Case& c = GetParam();
    Picture_Folder folder(c.picture);
    // The folder has to exist for "sub/../hopper.bmp" to lead anywhere, as the system looks up
    // each part of a path.
    ASSERT_EQ(mkdir((folder.path + "/sub").c_str(), 0755), 0);
    QStringList names{QString::fromUtf8(c.picture), "sub"};
    if (*c.link) {
        ASSERT_EQ(symlink(c.picture, (folder.path + "/" + c.link).c_str()), 0);
        names << QString::fromUtf8(c.link);
    }
    std::vector<std::string> arguments{c.picture};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Run_Result run = Run_Converter_Bytes(folder.path, arguments);
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_NE(run.err.find("it is the picture itself"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(Read_File(folder.path + "/" + c.picture), folder.picture_bytes);
    names.sort();
    EXPECT_EQ(Names_In(QString::fromStdString(folder.path)), names);
}

// The first two cases reach the picture by two spellings of its path. In the third the picture is
// called x.Sprite, which is also the name its sprite would get without --output. In the fourth the
// default name hopper.Sprite is a link to the picture, so the names differ and still the file is
// the same.
INSTANTIATE_TEST_SUITE_P(
    Paths, Converter_Self_Overwrite,
    testing::Values(
        Self_Overwrite_Case{"same_path", "hopper.bmp", {"--output", "hopper.bmp"}, ""},
        Self_Overwrite_Case{"through_a_folder", "hopper.bmp", {"--output", "sub/../hopper.bmp"}, ""},
        Self_Overwrite_Case{"self_named", "x.Sprite", {}, ""},
        Self_Overwrite_Case{"sprite_linked_to_picture", "hopper.bmp", {}, "hopper.Sprite"}),
    [](const testing::TestParamInfo<Self_Overwrite_Case>& param) {
        return std::string(param.param.name);
    });

// The folder holds two pictures whose names would look the same once decoded: one has the real
// U+FFFD in its name, the other a stray byte. They have different contents, so converting the
// wrong one shows in the sprite.
TEST(Converter, A_Name_That_Is_No_Valid_Text_Never_Opens_Its_Look_Alike) {
    // \xD6 alone is no UTF-8; read as text it becomes U+FFFD, the name of another picture.
    Picture_Folder folder("\xEF\xBF\xBDl.bmp");
    const std::string undecodable = "\xD6l.bmp";
    // Copied under a plain name because Qt could not write the stray byte. It is first converted
    // as four.gif, which gives plain.Sprite to compare with, and then renamed by its bytes.
    ASSERT_TRUE(QFile::copy(Data + "/testimages/good/gif/pygif/four-colors.gif",
                            QString::fromStdString(folder.path + "/four.gif")));
    const std::vector<std::string> options{"--width", "8", "--height", "2", "--top", "0"};
    std::vector<std::string> plain{"four.gif", "--output", "plain.Sprite"};
    plain.insert(plain.end(), options.begin(), options.end());
    ASSERT_EQ(Run_Converter_Bytes(folder.path, plain).exit_code, 0);
    ASSERT_EQ(rename((folder.path + "/four.gif").c_str(), (folder.path + "/" + undecodable).c_str()),
              0);
    std::vector<std::string> arguments{undecodable};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const Run_Result run = Run_Converter_Bytes(folder.path, arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The file of that very name was converted, and its sprite carries the same bytes.
    const std::string sprite = Read_File(folder.path + "/\xD6l.Sprite");
    const std::string expected = Read_File(folder.path + "/plain.Sprite");
    ASSERT_GT(sprite.size(), 0u);
    // Both texts are compared from their first space before a CR LF onward. What comes before,
    // where the two files may carry different names or times, is left out. A text without such a
    // place would make substr throw, and the test would fail.
    EXPECT_EQ(sprite.substr(sprite.find(" \r\n")), expected.substr(expected.find(" \r\n")));
    // The sprite file stays valid text: the byte that is no UTF-8 is written as '?'.
    EXPECT_NE(sprite.find("' Original image " + folder.path + "/?l.bmp\r\n"), std::string::npos);
    // No sprite may appear under the look-alike's name, which would mean that the name had been
    // decoded on its way to the output.
    EXPECT_EQ(access((folder.path + "/\xEF\xBF\xBDl.Sprite").c_str(), F_OK), -1);

    // An output name of such bytes is written under exactly those bytes.
    const std::string output = "\xD6lwechsel.Sprite";
    // This run is the reverse: a picture with a valid name and an output name with the stray byte.
    // It shows that the output's bytes are kept on their own, not just carried over from the
    // picture's name.
    const Run_Result written =
        Run_Converter_Bytes(folder.path, {"\xEF\xBF\xBDl.bmp", "--output", output});
    EXPECT_EQ(written.exit_code, 0) << written.err;
    EXPECT_EQ(Read_File(folder.path + "/" + output).rfind("' Tavimo v1.0\r\n", 0), 0u);
    EXPECT_EQ(access((folder.path + "/\xEF\xBF\xBDlwechsel.Sprite").c_str(), F_OK), -1);
}

// The pipe stands where the sprite would go by default. Were the converter to wait for a reader,
// the alarm set by Start_Converter would end it after 60 seconds and exit_code would stay -1.
TEST(Converter, A_Pipe_Nobody_Reads_As_Output_Is_Refused_And_Stays_A_Pipe) {
    Picture_Folder folder;
    const std::string pipe = folder.path + "/hopper.Sprite";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // No reader is on the pipe: opening it to write would block until the run is ended.
    const Run_Result run = Run_Converter_Bytes(folder.path, {"hopper.bmp"});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_NE(run.err.find("a pipe that no program is reading from"), std::string::npos) << run.err;
    // lstat looks at the name itself, so this fails if the pipe was replaced by an ordinary file,
    // as the usual way of writing a sprite would do.
    struct stat info {};
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Two pictures that make a library complain and yet load. The converter has to succeed with both
// and leave standard error empty, so that what a user reads there comes from the converter itself.
TEST(Converter, Library_Messages_Stay_Off_Standard_Error) {
    // A colour profile that is no profile: Qt's colour code warns about it while the picture
    // itself loads. And a BMP whose palette indices run past its colour table.
    QTemporaryDir dir;
    const std::string jpeg = Read_File((Data + "/testimages/good/jpeg/pillow/hopper.jpg").toStdString());
    // The length is given because the text holds zero bytes: without it, the string would end at
    // the first of them, after 11 characters.
    std::string body = std::string("ICC_PROFILE\0\x01\x01\0\0\x01\0", 18);
    for (int i = 0; i < 40; ++i)
        body += "garbage";
    // A JPEG segment's length counts its own two bytes but not the marker. The body has 18 + 40 *
    // 7 = 298 bytes, so the length is 300, written below with the high byte first as 1 and 44 (256
    // + 44).
    const std::size_t length = body.size() + 2;
    const std::string segment =
        std::string("\xFF\xE2", 2) + char(length >> 8) + char(length & 255) + body;
    // The segment goes in behind the first two bytes, the marker that starts a JPEG file, which
    // has to stay in front. The stream is a temporary object, so the file is closed at the end of
    // this statement, before the converter opens it.
    std::ofstream(dir.filePath("profile.jpg").toStdString(), std::ios::binary)
        << jpeg.substr(0, 2) + segment + jpeg.substr(2);
    ASSERT_TRUE(QFile::copy(Data + "/testimages/bad/bmp/bmpsuite-b/pal8badindex.bmp",
                            dir.filePath("pal8badindex.bmp")));
    for (const char* name : {"profile.jpg", "pal8badindex.bmp"}) {
        const Run_Result run = Run_Converter_Bytes(dir.path().toStdString(), {name});
        EXPECT_EQ(run.exit_code, 0) << name << ": " << run.err;
        EXPECT_EQ(run.err, "") << name;
        EXPECT_EQ(run.out.rfind("Wrote ", 0), 0u) << run.out;
    }
}

// Copies a test picture into the folder under its bare name and returns that name, or an empty
// string when the copy fails, for the caller to check. QFile::copy does not overwrite, so two
// pictures with the same file name cannot both be copied into one folder.
QString Copy_In(const QTemporaryDir& dir, const QString& under_testimages) {
    const QString name = QFileInfo(under_testimages).fileName();
    return QFile::copy(Data + "/testimages/" + under_testimages, dir.filePath(name)) ? name
                                                                                     : QString();
}

// The folder with links resolved, which is how the converter spells it in its messages. Where the
// temporary folder is reached through a link, dir.path() would not match them.
std::string Folder_Named(const QTemporaryDir& dir) {
    return QDir(dir.path()).canonicalPath().toStdString();
}

// The same for a folder held as bytes. The path passes through a QString, so it has to be valid
// UTF-8; the folders the tests create are, whatever the files in them are called.
std::string Folder_Named_Path(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).canonicalPath().toStdString();
}

// The message is compared as a whole, so the pipe has to be recognised for what it is. A run that
// opened it would block, be ended by the alarm and give no such message.
TEST(Converter, A_Pipe_Given_As_The_Picture_Is_Named_As_One) {
    Picture_Folder folder;
    ASSERT_EQ(mkfifo((folder.path + "/ship.png").c_str(), 0644), 0);
    // Nobody writes to it: opening it to read would wait for ever.
    const Run_Result run = Run_Converter_Bytes(folder.path, {"ship.png"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "tavimo-sprite: Cannot open \"" + Folder_Named_Path(folder.path) +
                           "/ship.png\": it is a pipe, not a regular file.\n");
}

TEST(Converter, Several_Pictures_Each_Written_And_A_Broken_One_Named) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hopper = Copy_In(dir, "good/bmp/pillow/hopper.bmp");
    const QString broken = Copy_In(dir, "bad/bmp/bmpsuite-b/badbitcount.bmp");
    const QString gif = Copy_In(dir, "good/gif/pillow/transparent.gif");
    ASSERT_FALSE(hopper.isEmpty() || broken.isEmpty() || gif.isEmpty());
    // The broken picture stands between two good ones, so the test shows both that an earlier
    // success is kept and that the run goes on after a failure. The exit code is 1 as soon as one
    // picture has failed, although two sprites were written.
    const Run_Result run = Run_Converter(
        dir.path(), {hopper, broken, gif, "--width", "32", "--height", "20", "--scale", "3"});
    EXPECT_EQ(run.exit_code, 1) << run.err;
    const std::string folder = Folder_Named(dir);
    EXPECT_EQ(run.out,
              "Wrote " + folder + "/hopper.Sprite\nWrote " + folder + "/transparent.Sprite\n");
    EXPECT_EQ(run.err.rfind("tavimo-sprite: Cannot open \"" + folder + "/badbitcount.bmp\"", 0), 0u)
        << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(Names_In(dir.path()), (QStringList{"badbitcount.bmp", "hopper.Sprite", "hopper.bmp",
                                                 "transparent.Sprite", "transparent.gif"}));
    // The shared settings are those of the golden file for the GIF.
    std::string text = Read_Bytes(dir.filePath("transparent.Sprite"));
    Replace_All(text, folder, "{dir}");
    // The GIF's sprite has to match the golden file of the single run with the same options: the
    // pictures before it in the run must not influence it.
    EXPECT_EQ(Difference(Lines_Of(Read_Bytes(Data + "/golden/transparent_gif_scale3.Sprite")),
                         Lines_Of(text)),
              "");
}

// The sprite of the golden GIF's area worked out from Qt's own decode: a block with at least
// half of its pixels transparent is `level`, any other the cut level of its opaque pixels' mean.
std::vector<std::uint8_t> Transparent_Levels(const QImage& picture, int width, int height,
                                             int scale, int level) {
    // The area is centred with what remains divided by two: 32 blocks at scale 3 cover 96 pixels,
    // so a picture 100 pixels wide would give a left of 2. The area has to lie inside the picture,
    // since picture.pixel below is called without a check of its bounds.
    const int left = (picture.width() - width * scale) / 2;
    const int top = (picture.height() - height * scale) / 2;
    std::vector<std::uint8_t> levels;
    for (int by = 0; by < height; ++by)
        for (int bx = 0; bx < width; ++bx) {
            // Sum and count for one block, taken over its opaque pixels alone. The transparent
            // ones have no part in the mean.
            int sum = 0;
            int opaque = 0;
            for (int y = top + by * scale; y < top + (by + 1) * scale; ++y)
                for (int x = left + bx * scale; x < left + (bx + 1) * scale; ++x) {
                    const QRgb p = picture.pixel(x, y);
                    // An alpha of 127 or less counts as transparent, one of 128 or more as opaque.
                    if (qAlpha(p) < 128)
                        continue;
                    sum += (qRed(p) + qGreen(p) + qBlue(p)) / 3;
                    ++opaque;
                }
            // At scale 3 a block has 9 pixels. With 4 opaque ones 8 <= 9 holds and the block takes
            // `level`; with 5, 10 <= 9 fails and the mean decides. A mean of 200 gives 200 / 64 =
            // 3, one of 63 gives 0. A block with no opaque pixel goes the first way, so the
            // division never has a zero below it.
            levels.push_back(2 * opaque <= scale * scale ? std::uint8_t(level)
                                                         : std::uint8_t(sum / opaque / 64));
        }
    return levels;
}

// Works out the expected levels from the picture itself and compares them with those in the
// written file. The file is read back through the program's own reader, so the comparison is of
// levels, not of text.
TEST(Converter, Transparent_Pixels_Take_The_Chosen_Level) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString gif = Copy_In(dir, "good/gif/pillow/transparent.gif");
    const QImage picture(dir.filePath(gif));
    ASSERT_FALSE(picture.isNull());
    // The lowest and the highest level. In the last check `3 - level` is the other one of the two,
    // so the two expected sprites differ exactly if transparent blocks exist.
    for (const int level : {0, 3}) {
        const Run_Result run =
            Run_Converter(dir.path(), {gif, "--width", "32", "--height", "20", "--scale", "3",
                                       "--transparent", QString::number(level)});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const Result<Sprite_File> read =
            Read_Sprite_File_Text(Read_Bytes(dir.filePath("transparent.Sprite")));
        ASSERT_TRUE(read) << read.message();
        const std::vector<std::uint8_t> expected = Transparent_Levels(picture, 32, 20, 3, level);
        EXPECT_EQ(read.value().levels.levels, expected) << "level " << level;
        // The picture has transparent blocks in this area, or the test would prove nothing.
        EXPECT_NE(expected, Transparent_Levels(picture, 32, 20, 3, 3 - level));
    }
}

// The output's name is the whole name of the sprite file with ".png" added, not with its extension
// replaced. A file from the golden folder is used as input, so this test does not depend on a
// conversion.
TEST(Converter, Renders_A_Sprite_File_As_A_Png) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sprite = dir.filePath("ship.Sprite");
    ASSERT_TRUE(QFile::copy(Data + "/golden/hopper_bmp_defaults.Sprite", sprite));
    const Run_Result run = Run_Converter(dir.path(), {"--render", "ship.Sprite", "--zoom", "3"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_EQ(run.out, "Wrote " + Folder_Named(dir) + "/ship.Sprite.png\n");
    EXPECT_EQ(Names_In(dir.path()), (QStringList{"ship.Sprite", "ship.Sprite.png"}));
    const Result<Sprite_File> read = Read_Sprite_File_Text(Read_Bytes(sprite));
    ASSERT_TRUE(read) << read.message();
    const QImage png(dir.filePath("ship.Sprite.png"), "PNG");
    // The sprite is 48 by 48, and zoom 3 gives a picture of 144 by 144 pixels. The sizes are
    // asserted because the loops below read pixels and levels by them.
    ASSERT_EQ(png.width(), 48 * 3);
    ASSERT_EQ(png.height(), 48 * 3);
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x) {
            // The four levels become the greys 0, 64, 128 and 192. Dividing by the zoom finds the
            // sprite's pixel for a pixel of the picture: (7, 2) belongs to (2, 0). The assertion
            // stops at the first mismatch, where reporting each of the 20736 pixels would bury it.
            const int grey = 64 * read.value().levels.At(x / 3, y / 3);
            ASSERT_EQ(png.pixel(x, y), qRgb(grey, grey, grey)) << x << "," << y;
        }
}

// Starts from a good sprite file and cuts off its end, so that the sole thing wrong with it is the
// missing part.
TEST(Converter, A_Malformed_Sprite_File_Fails_With_Its_Line_And_Writes_Nothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string text = Read_Bytes(Data + "/golden/four_colors_gif_tiny.Sprite");
    ASSERT_FALSE(text.empty());
    text.resize(text.size() - 6); // torn inside the last row
    QFile torn(dir.filePath("torn.Sprite"));
    ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
    torn.write(text.data(), qint64(text.size()));
    // `torn` lives until the end of the test, so it has to be closed here; the converter could
    // otherwise find part of the text still in the buffer.
    torn.close();
    const Run_Result run = Run_Converter(dir.path(), {"--render", "torn.Sprite"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "tavimo-sprite: Cannot read the sprite file \"" + Folder_Named(dir) +
                           "/torn.Sprite\": line 17: the file ends inside this line; it has been "
                           "cut short.\n");
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(Names_In(dir.path()), QStringList{"torn.Sprite"});
}

// Rendering a sprite at zoom 1 and converting the picture at scale 1 from (0, 0) with the
// same size gives the same rows, here through the programs' real files.
TEST(Converter, Round_Trip_Through_A_Rendering) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = Copy_In(dir, "good/jpeg/pillow/hopper.jpg");
    ASSERT_FALSE(jpeg.isEmpty());
    // Dithering gives neighbouring pixels different levels, so a shift by a single pixel on the
    // way through the picture would show in the comparison.
    ASSERT_EQ(Run_Converter(dir.path(), {jpeg, "--width", "40", "--height", "30", "--scale", "3",
                                         "--dither", "floyd-steinberg"})
                  .exit_code,
              0);
    const Run_Result rendered = Run_Converter(dir.path(), {"--render", "hopper.Sprite"});
    ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
    // The rendering has to be converted to another name. Its default would be the part before the
    // first dot with ".Sprite" added, which is hopper.Sprite, the very file to compare with. The
    // scale is left at 1, so each pixel of the picture becomes one of the sprite.
    const Run_Result again =
        Run_Converter(dir.path(), {"hopper.Sprite.png", "--width", "40", "--height", "30", "--left",
                                   "0", "--top", "0", "--output", "again.Sprite"});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    const Result<Sprite_File> first =
        Read_Sprite_File_Text(Read_Bytes(dir.filePath("hopper.Sprite")));
    const Result<Sprite_File> second =
        Read_Sprite_File_Text(Read_Bytes(dir.filePath("again.Sprite")));
    ASSERT_TRUE(first && second);
    // The levels survive because a rendered grey falls back into the level it came from: level 2
    // becomes grey 128, and 128 / 64 is 2 again.
    EXPECT_EQ(second.value().levels.levels, first.value().levels.levels);
}

TEST(Converter, Transparent_Png_Pixels_Take_The_Chosen_Level) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Four 8-pixel columns of white: alpha 0, 127, 128 and 255.
    QImage picture(32, 2, QImage::Format_ARGB32);
    // Dividing x by 8 picks the column's alpha, so the pixels from 8 to 15 have 127. The two
    // middle values lie on either side of the bound between transparent and opaque.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgba(255, 255, 255, std::array{0, 127, 128, 255}[x / 8]));
    ASSERT_TRUE(picture.save(dir.filePath("glass.png"), "PNG"));
    // At scale 2 the 32 by 1 sprite covers 64 by 2 pixels. The picture is half as wide, so the
    // sprite's pixels from 16 on have nothing of the picture under them.
    const QStringList area{"glass.png", "--width", "32", "--height", "1", "--scale",
                           "2",         "--left",  "0",  "--top",    "0"};
    ASSERT_EQ(Run_Converter(dir.path(), area).exit_code, 0);
    const Result<Sprite_File> plain =
        Read_Sprite_File_Text(Read_Bytes(dir.filePath("glass.Sprite")));
    ASSERT_TRUE(plain) << plain.message();
    // The same options with a level for transparent pixels. This run replaces glass.Sprite, which
    // is why the first one was read before it.
    ASSERT_EQ(Run_Converter(dir.path(), QStringList(area) << "--transparent"
                                                          << "0")
                  .exit_code,
              0);
    const Result<Sprite_File> marked =
        Read_Sprite_File_Text(Read_Bytes(dir.filePath("glass.Sprite")));
    ASSERT_TRUE(marked) << marked.message();
    // Blended over grey 64: alpha 0 gives 64, 127 gives 159, 128 gives 160, 255 white.
    std::vector<std::uint8_t> expected_plain, expected_marked;
    for (int x = 0; x < 16; ++x) {
        // Each 8-pixel column makes four of the sprite's pixels, so x / 4 picks its level. The
        // blended greys 64, 159, 160 and 255 divided by 64 give 1, 2, 2 and 3.
        expected_plain.push_back(std::array<std::uint8_t, 4>{1, 2, 2, 3}[x / 4]);
        // Alpha 0 and 127 now give the chosen level 0. Alpha 128 still gives 2, as the pixel is
        // opaque enough to keep its blended grey of 160; without the blending, white would give 3.
        expected_marked.push_back(std::array<std::uint8_t, 4>{0, 0, 2, 3}[x / 4]);
    }
    EXPECT_EQ(plain.value().levels.levels.size(), 32u);
    // The sprite is 32 wide: the last 16 pixels lie beyond the picture, on the background.
    expected_plain.insert(expected_plain.end(), 16, 1);
    // Pixels beyond the picture keep the background's level 1 in the marked sprite too:
    // --transparent speaks of transparent pixels in the picture, not of the area around it.
    expected_marked.insert(expected_marked.end(), 16, 1);
    EXPECT_EQ(plain.value().levels.levels, expected_plain);
    EXPECT_EQ(marked.value().levels.levels, expected_marked);
}

// Lines of a sprite file without line 3 (the time of writing) and line 13 (its own path).
std::vector<std::string> Without_Time_And_Name(const std::string& text) {
    // For comparing two sprites of the same content that were written at different times to
    // different places.
    std::vector<std::string> lines = Lines_Of(text);
    if (lines.size() > 12) {
        // The later line goes first. Were index 2 erased before it, all lines behind would move up
        // by one and index 12 would be the wrong line. A text of 12 lines or fewer is returned
        // whole, and then differs in the comparison.
        lines.erase(lines.begin() + 12);
        lines.erase(lines.begin() + 2);
    }
    return lines;
}

// One command line that is run first into a file and then to standard output, where the same
// content has to arrive.
struct Standard_Output_Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* file_of_plain_run; // what the same run writes without --output
    // Empty for a rendering: a PNG holds neither a time nor its own path, so it is compared whole
    // instead.
    const char* names_itself;      // line 13's path for a sprite file, after {dir}/
};

void PrintTo(const Standard_Output_Case& c, std::ostream* os) { *os << c.name; }

class Converter_Standard_Output : public testing::TestWithParam<Standard_Output_Case> {};

// The run without --output supplies the content to expect. The test then sends the same conversion
// to both spellings of standard output and checks that no other byte arrives there and that no
// file is made.
TEST_P(Converter_Standard_Output, Carries_The_File_And_Nothing_Else) {
    const Standard_Output_Case& c = GetParam();
    Picture_Folder folder;
    std::filesystem::copy_file((Data + "/golden/four_colors_gif_tiny.Sprite").toStdString(),
                               folder.path + "/tiny.Sprite");
    const Run_Result plain = Run_Converter_Bytes(folder.path, c.arguments);
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    const std::string written = Read_File(folder.path + "/" + c.file_of_plain_run);
    ASSERT_FALSE(written.empty());
    // The file of the first run has to go. If it stayed, the check of the folder below could not
    // tell whether a later run had written it again.
    ASSERT_EQ(std::remove((folder.path + "/" + c.file_of_plain_run).c_str()), 0);

    for (const char* output : {"-", "/dev/stdout"}) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--output", output});
        const Run_Result run = Run_Converter_Bytes(folder.path, arguments);
        EXPECT_EQ(run.exit_code, 0) << output << ": " << run.err;
        EXPECT_EQ(run.err, "") << output;
        // Nothing written beside the picture, no "Wrote" line among the bytes.
        EXPECT_EQ(Names_In(QString::fromStdString(folder.path)),
                  (QStringList{"hopper.bmp", "tiny.Sprite"}))
            << output;
        if (*c.names_itself == '\0') {
            // Everything on standard output belongs to the file here, so one added line such as
            // "Wrote ..." would already damage the PNG.
            EXPECT_EQ(run.out, written) << output; // a PNG, byte for byte
            continue;
        }
        EXPECT_EQ(Without_Time_And_Name(run.out), Without_Time_And_Name(written)) << output;
        const std::vector<std::string> lines = Lines_Of(run.out);
        ASSERT_GT(lines.size(), 12u);
        // "-" names the file the sprite would have been beside its picture.
        const std::string own = std::string(output) == "-"
                                    ? Folder_Named_Path(folder.path) + "/" + c.names_itself
                                    : std::string(output);
        EXPECT_EQ(lines[12].substr(lines[12].find('\'') + 1), own) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Converter_Standard_Output,
    testing::Values(
        Standard_Output_Case{
            "sprite", {"hopper.bmp", "--width", "32"}, "hopper.Sprite", "hopper.Sprite"},
        Standard_Output_Case{
            "rendering", {"--render", "tiny.Sprite", "--zoom", "3"}, "tiny.Sprite.png", ""}),
    [](const testing::TestParamInfo<Standard_Output_Case>& param) {
        return std::string(param.param.name);
    });

// Standard output can fail at two moments, while the sprite is written to it and when the
// remaining text is flushed at the end. Both have to lead to a message on standard error and to
// exit code 1.
TEST(Converter, Standard_Output_That_Cannot_Be_Written_Fails_With_A_Message) {
    // /dev/full takes nothing; the last flush of standard output is where help and the
    // "Wrote" lines fail.
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        // The start the message must have. The rest is not compared here, which lets the last case
        // check no more than that a message was given.
        const char* said;
    };
    // In the third case the sprite goes into its file without trouble, and what fails is the line
    // that reports it; the run still counts as failed. The last case prints nothing to standard
    // output, so the full device changes nothing and the code stays 2.
    const std::vector<Case> cases = {
        {{"--help"}, 1, "tavimo-sprite: Cannot write to standard output: the disk is full"},
        {{"--version"}, 1, "tavimo-sprite: Cannot write to standard output: the disk is full"},
        {{"hopper.bmp"}, 1, "tavimo-sprite: Cannot write to standard output: the disk is full"},
        {{"hopper.bmp", "--output", "-"},
         1,
         "tavimo-sprite: Cannot write the sprite file to standard output: the disk is full"},
        {{"hopper.bmp", "--width", "0"}, 2, "tavimo-sprite: "}};
    for (const Case& c : cases) {
        Picture_Folder folder;
        Run_Setup setup;
        setup.standard_output = "/dev/full";
        const Run_Result run = Run_Converter_With(folder.path, c.arguments, setup);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments.back() << ": " << run.err;
        EXPECT_EQ(run.err.rfind(c.said, 0), 0u) << run.err;
    }

    // A pipe whose reader has gone: the write fails with that reason, not a silent death.
    Picture_Folder folder;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The reading end is closed before the converter starts. The child inherits this process's
    // open descriptors, so an end still open would make the pipe look as if it had a reader, and
    // the write would succeed.
    close(ends[0]);
    Run_Setup setup;
    // This descriptor takes the place of standard output in the child. Start_Converter puts
    // SIGPIPE back to its default, which would end the program on such a write, so the message
    // shows that the converter deals with the signal itself.
    setup.standard_output_descriptor = ends[1];
    const Run_Result run = Run_Converter_With(folder.path, {"hopper.bmp", "--output", "-"}, setup);
    close(ends[1]);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, "tavimo-sprite: Cannot write the sprite file to standard output: the "
                       "program reading from the pipe has ended.\n");
}

// A failed write names what was written once, and says what is really wrong.
TEST(Converter, A_Failed_Output_Says_What_Failed_In_Plain_Words) {
    Picture_Folder folder;
    // Makes hopper.Sprite, which the rendering cases below take as their input.
    ASSERT_EQ(Run_Converter_Bytes(folder.path, {"hopper.bmp"}).exit_code, 0);
    // Kept for the last check. The tests may run as root, so permissions alone would not show that
    // the converter left this file as it was.
    const std::string proc_version = Read_File("/proc/version");
    const std::string no_new_files =
        "\"/proc/version\": the folder \"/proc\" takes no new files (it is one of the system's "
        "own, such as /proc).\n";
    struct Case {
        std::vector<std::string> arguments;
        std::string standard_output;
        std::string said;
    };
    const std::vector<Case> cases = {
        {{"--render", "hopper.Sprite", "--output", "-"},
         "/dev/full",
         "tavimo-sprite: Cannot write the picture to standard output: the disk is full (no "
         "space is left on the device).\n"},
        {{"--render", "hopper.Sprite", "--output", "/proc/version"},
         "",
         "tavimo-sprite: Cannot write the picture " + no_new_files},
        {{"hopper.bmp", "--output", "/proc/version"},
         "",
         "tavimo-sprite: Cannot write the sprite file " + no_new_files}};
    for (const Case& c : cases) {
        Run_Setup setup;
        // An empty string leaves standard output captured as usual; the first case alone sends it
        // to the full device.
        setup.standard_output = c.standard_output;
        const Run_Result run = Run_Converter_With(folder.path, c.arguments, setup);
        EXPECT_EQ(run.exit_code, 1) << c.arguments.back();
        EXPECT_EQ(run.err, c.said);
    }
    EXPECT_EQ(Read_File("/proc/version"), proc_version);
}

// The counterpart of the pipe without a reader: here the sprite has to go through the pipe, and
// the pipe has to remain. The test plays the reader itself, and the order in which it opens and
// closes the two ends matters.
TEST(Converter, A_Pipe_With_A_Reader_As_Output_Gets_The_File) {
    Picture_Folder folder;
    const std::string pipe_path = folder.path + "/hopper.Sprite";
    ASSERT_EQ(mkfifo(pipe_path.c_str(), 0644), 0);
    // Without O_NONBLOCK this call would wait for a writer, and none exists yet.
    const int reader = open(pipe_path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // A second writer, held open by the test. It keeps the reader from seeing the end of the data
    // before the converter has opened the pipe. With O_NONBLOCK this call fails when nobody reads,
    // so it has to come after the one above.
    const int holder = open(pipe_path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    // Makes reading wait for data again. Otherwise the first read would fail at once on the empty
    // pipe, and the loop in the thread would end with nothing.
    fcntl(reader, F_SETFL, 0);
    std::string got;
    // A pipe holds a limited amount. The converter could block on a full one while this thread
    // waits for its end, so a second thread empties it meanwhile.
    std::thread draining([&] {
        char buffer[4096];
        for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
            got.append(buffer, std::size_t(n));
    });
    const Run_Result run = Run_Converter_Bytes(folder.path, {"hopper.bmp"});
    // With the converter gone, this closes the last writing end. The read in the thread then
    // returns 0 and the loop ends; joining before closing would wait for ever. `got` is used after
    // the join, when no other thread writes to it.
    close(holder);
    draining.join();
    close(reader);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Wrote " + Folder_Named_Path(folder.path) + "/hopper.Sprite\n");
    const Result<Sprite_File> read = Read_Sprite_File_Text(got);
    EXPECT_TRUE(read) << read.message();
    struct stat info {};
    ASSERT_EQ(lstat(pipe_path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Files only (the pipe is no file to QDir): no temporary file was made.
    EXPECT_EQ(Names_In(QString::fromStdString(folder.path)), QStringList{"hopper.bmp"});
}

// One run over several files in which at least one output has to be refused.
struct Batch_Case {
    const char* name;
    std::vector<std::string> arguments;
    // The folder's files before the run: name and the tests/data file copied there.
    std::vector<std::pair<std::string, std::string>> files;
    // Used twice, for the lines on standard output and for the names the folder must have gained.
    std::vector<std::string> written; // the "Wrote" lines' files, in order
    const char* said;                 // a part of standard error; "" for nothing
    // Tells the two reasons for a refusal apart. It must not be empty, because an empty string is
    // found in any text.
    const char* not_said;             // never in standard error
};

void PrintTo(const Batch_Case& c, std::ostream* os) { *os << c.name; }

class Converter_Batch : public testing::TestWithParam<Batch_Case> {};

// The files given in a run must survive it. The exit code is 1 in all cases, as each has an output
// that is refused; what differs is how much is written besides and which reason is named.
TEST_P(Converter_Batch, Never_Replaces_A_File_Given_In_The_Run) {
    const Batch_Case& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    QStringList names;
    for (const auto& [name, source] : c.files) {
        std::filesystem::copy_file((Data + "/" + QString::fromStdString(source)).toStdString(),
                                   folder + "/" + name);
        names << QString::fromStdString(name);
    }
    const Run_Result run = Run_Converter_Bytes(folder, c.arguments);
    std::string expected_out;
    // The order counts here: the lines have to come in the order of the arguments.
    for (const std::string& file : c.written) {
        expected_out += "Wrote " + Folder_Named_Path(folder) + "/" + file + "\n";
        names << QString::fromStdString(file);
    }
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.out, expected_out);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(c.not_said), std::string::npos) << run.err;
    // Every file given is as it was, and only the files reported were added.
    for (const auto& [name, source] : c.files)
        EXPECT_EQ(Read_File(folder + "/" + name),
                  Read_File((Data + "/" + QString::fromStdString(source)).toStdString()))
            << name;
    names.sort();
    EXPECT_EQ(Names_In(dir.path()), names);
}

// Paths below the test data's root, for the files that the batch cases copy in under names of
// their own.
const std::string Hopper = "testimages/good/bmp/pillow/hopper.bmp";
const std::string Tiny_Sprite = "golden/four_colors_gif_tiny.Sprite";

// In the first two cases both pictures aim at ship.Sprite, which is itself one of them, so nothing
// is written. In the third, a.Sprite would be rendered to a.Sprite.png, a file of the run, and is
// refused, while a.Sprite.png goes to a.Sprite.png.png. In the last, ship.bmp and ship.v2.bmp both
// give ship.Sprite, and the second is refused.
INSTANTIATE_TEST_SUITE_P(
    Runs, Converter_Batch,
    testing::Values(
        // ship.Sprite is a picture: converting ship.bmp first would replace it.
        Batch_Case{"later_input",
                   {"ship.bmp", "ship.Sprite"},
                   {{"ship.bmp", Hopper}, {"ship.Sprite", Hopper}},
                   {},
                   "it is one of the files given in this run",
                   "written it already"},
        // The other order: nothing was written for ship.Sprite, so nothing is "written
        // already".
        Batch_Case{"earlier_input",
                   {"ship.Sprite", "ship.bmp"},
                   {{"ship.bmp", Hopper}, {"ship.Sprite", Hopper}},
                   {},
                   "it is one of the files given in this run",
                   "written it already"},
        // A rendering whose name is that of a later sprite file.
        Batch_Case{"later_rendering",
                   {"--render", "a.Sprite", "a.Sprite.png"},
                   {{"a.Sprite", Tiny_Sprite}, {"a.Sprite.png", Tiny_Sprite}},
                   {"a.Sprite.png.png"},
                   "it is one of the files given in this run",
                   "written it already"},
        // Two pictures of one name up to the dot still do not overwrite each other.
        Batch_Case{"same_sprite_twice",
                   {"ship.bmp", "ship.v2.bmp"},
                   {{"ship.bmp", Hopper}, {"ship.v2.bmp", Hopper}},
                   {"ship.Sprite"},
                   "this run has written it already",
                   "given in this run"}),
    [](const testing::TestParamInfo<Batch_Case>& param) { return std::string(param.param.name); });

// One signal sent to the converter in the middle of a write.
struct Signal_Case {
    const char* name;
    // 0 stands for the run under nohup. There the test sends a hang-up first, which must have no
    // effect, and then ends the run with SIGTERM.
    int signal_number;
    // Whether a sprite from an earlier run exists, which then has to outlive the interrupted
    // write.
    bool earlier_file;
};

void PrintTo(const Signal_Case& c, std::ostream* os) { *os << c.name; }

class Converter_Signal : public testing::TestWithParam<Signal_Case> {};

// Waits until a temporary file of at least `bytes` stands in the folder; its name, or empty.
std::string Wait_For_Temporary(const std::string& folder, std::uintmax_t bytes,
                               const std::string& start = ".hopper.Sprite.") {
    // Looks up to 1000 times with 10 ms between, so about 10 seconds in all. The size matters as
    // well as the name: waiting for 1000 bytes means that the write has come to the point where it
    // stalls, and a signal sent then arrives in the middle of it.
    for (int tries = 0; tries < 1000; ++tries) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            std::error_code failed;
            if (name.rfind(start, 0) == 0 &&
                std::filesystem::file_size(entry.path(), failed) >= bytes)
                return name;
        }
        usleep(10000);
    }
    return {};
}

// Starts a converter that stalls while writing, sends the signal and checks what remains. The
// signal must end the process, the temporary file must be gone, and the sprite must be as it was
// before, present or absent.
TEST_P(Converter_Signal, During_The_Write_Removes_The_Temporary_File_And_Ends_As_Asked) {
    const Signal_Case& c = GetParam();
    Picture_Folder folder;
    const std::string sprite = folder.path + "/hopper.Sprite";
    if (c.earlier_file) {
        ASSERT_EQ(Run_Converter_Bytes(folder.path, {"hopper.bmp"}).exit_code, 0);
    }
    // Empty when there is no earlier sprite. Reading a missing file gives the same, so the
    // comparison after the run fits both kinds of case.
    const std::string earlier = Read_File(sprite);
    QTemporaryDir capture;
    Run_Setup setup;
    // The write stops after 1000 bytes, below every buffer, as on a slow disk.
    setup.program = TAVIMO_SPRITE_TEST_BUILD;
    // The write stops after 1000 bytes and then waits for a signal, so the run stays in the state
    // to be tested for as long as the test needs.
    setup.environment = {{"TAVIMO_TEST_STALL_WRITE_AFTER", "1000"}};
    setup.hangup_ignored = c.signal_number == 0;
    // Start_Converter returns at once and leaves the child to its caller, so this test has to wait
    // for it. The output files lie in a second folder, to keep the picture's folder free of names
    // that are not the converter's.
    const pid_t child = Start_Converter(folder.path, {"hopper.bmp", "--left", "3"}, setup,
                                        capture.filePath("out").toStdString(),
                                        capture.filePath("err").toStdString());
    ASSERT_GT(child, 0);
    const std::string temporary = Wait_For_Temporary(folder.path, 1000);
    // The test goes on after a failure here: stopping would leave the child running, with nobody
    // to end it.
    EXPECT_FALSE(temporary.empty()) << "no temporary file appeared";
    int ending = c.signal_number;
    if (ending == 0) {
        // Under nohup a hang-up changes nothing: the write goes on, its file stays.
        kill(child, SIGHUP);
        // Gives the signal 0.3 seconds to take effect, should the converter wrongly react to it.
        usleep(300000);
        int status = 0;
        // With WNOHANG the call returns at once, and 0 means that the child is still running.
        EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the hang-up ended the run";
        EXPECT_FALSE(Wait_For_Temporary(folder.path, 1000).empty());
        ending = SIGTERM;
    }
    kill(child, ending);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The converter has to die from the signal itself, not leave with an ordinary exit code after
    // tidying up. Whoever started it, a shell for instance, can then see that it was interrupted
    // and by what.
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), ending);
    }
    EXPECT_EQ(Read_File(sprite), earlier);
    QStringList names{"hopper.bmp"};
    if (c.earlier_file)
        names << "hopper.Sprite";
    names.sort();
    EXPECT_EQ(Names_In(QString::fromStdString(folder.path)), names);
}

// Each of these signals ends a program by default and can be caught. SIGKILL cannot, so no program
// could remove its file then; what it leaves behind is covered by the next test.
INSTANTIATE_TEST_SUITE_P(Signals, Converter_Signal,
                         testing::Values(Signal_Case{"terminate", SIGTERM, true},
                                         Signal_Case{"hang_up", SIGHUP, false},
                                         Signal_Case{"interrupt", SIGINT, true},
                                         Signal_Case{"hang_up_under_nohup", 0, true},
                                         Signal_Case{"quit", SIGQUIT, true},
                                         Signal_Case{"user_1", SIGUSR1, false},
                                         Signal_Case{"user_2", SIGUSR2, true},
                                         Signal_Case{"alarm", SIGALRM, true},
                                         Signal_Case{"processor_time_limit", SIGXCPU, true},
                                         Signal_Case{"virtual_timer", SIGVTALRM, false},
                                         Signal_Case{"profiling_timer", SIGPROF, true},
                                         Signal_Case{"trap", SIGTRAP, true}),
                         [](const testing::TestParamInfo<Signal_Case>& param) {
                             return std::string(param.param.name);
                         });

// A run ended where nothing can clean up (SIGKILL, a power cut) leaves its temporary file. The
// next write into the folder removes it, but neither one that a run still writing holds nor a
// file of a name the converter does not make.
TEST(Converter, A_Temporary_File_Left_By_A_Killed_Run_Is_Removed_By_The_Next_Write) {
    Picture_Folder folder;
    QTemporaryDir capture;
    // Starts a run that stops in the middle of its write and returns its process number. The name
    // keeps the output files of the two runs apart. The caller has to end each child and wait for
    // it.
    const auto start_stalled = [&](const std::vector<std::string>& arguments, const char* name) {
        Run_Setup setup;
        setup.program = TAVIMO_SPRITE_TEST_BUILD;
        setup.environment = {{"TAVIMO_TEST_STALL_WRITE_AFTER", "1000"}};
        return Start_Converter(folder.path, arguments, setup,
                               capture.filePath(QString(name) + ".out").toStdString(),
                               capture.filePath(QString(name) + ".err").toStdString());
    };
    const pid_t killed = start_stalled({"hopper.bmp"}, "killed");
    ASSERT_GT(killed, 0);
    const std::string left = Wait_For_Temporary(folder.path, 1000);
    ASSERT_FALSE(left.empty()) << "no temporary file appeared";
    int status = 0;
    kill(killed, SIGKILL);
    // Waiting for the end makes certain that the killed process holds nothing open any more when
    // the next runs look at its file.
    ASSERT_EQ(waitpid(killed, &status, 0), killed);

    // This run stays alive at its stall while the next one writes into the same folder, so its
    // temporary file is in use and has to stay.
    const pid_t writing = start_stalled({"hopper.bmp", "--output", "other.Sprite"}, "writing");
    ASSERT_GT(writing, 0);
    const std::string live = Wait_For_Temporary(folder.path, 1000, ".other.Sprite.");
    ASSERT_FALSE(live.empty()) << "no temporary file appeared";
    const std::string not_ours = ".notes.txt.a1B2c3";
    std::ofstream(folder.path + "/" + not_ours) << "notes";

    const Run_Result run = Run_Converter_Bytes(folder.path, {"hopper.bmp"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The file of the killed run is missing from this list on purpose. The one still being
    // written, the foreign one, the picture and the new sprite are all that may be there.
    QStringList names{QString::fromStdString(not_ours), QString::fromStdString(live),
                      "hopper.Sprite", "hopper.bmp"};
    names.sort();
    EXPECT_EQ(Names_In(QString::fromStdString(folder.path)), names);
    EXPECT_TRUE(Read_Sprite_File_Text(Read_File(folder.path + "/hopper.Sprite")));

    // Now the stalled run is asked to end. It removes its own temporary file, so that name leaves
    // the list and the others remain.
    kill(writing, SIGTERM);
    ASSERT_EQ(waitpid(writing, &status, 0), writing);
    names.removeOne(QString::fromStdString(live));
    EXPECT_EQ(Names_In(QString::fromStdString(folder.path)), names);
}

TEST(Converter, A_File_Size_Limit_Is_Reported_By_The_Program_Itself) {
    // ulimit -f 4: SIGXFSZ at its default would end the run with status 153 and no word.
    Picture_Folder folder;
    // In contrast to the run under the 8 KiB limit, no earlier sprite exists here. The folder must
    // hold the picture alone afterwards, and the whole message is compared, not a part of it.
    const Run_Result run = Run_Converter_Bytes(folder.path, {"hopper.bmp"}, 4096);
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_EQ(run.err, "tavimo-sprite: Cannot write the sprite file \"" +
                           Folder_Named_Path(folder.path) +
                           "/hopper.Sprite\": the file would be larger than the system allows.\n");
    EXPECT_EQ(Names_In(QString::fromStdString(folder.path)), QStringList{"hopper.bmp"});
}

// File systems commonly allow 255 bytes for a name. A temporary name built from the sprite's has a
// dot in front and more behind, so it would be too long for a sprite name at or near the limit,
// although the sprite's own name fits.
TEST(Converter, Sprite_Names_Up_To_The_System_Limit_Are_Written) {
    for (const std::size_t length : {std::size_t(248), std::size_t(255)}) {
        // The ".Sprite" takes 7 bytes, which leaves 241 or 248 for the letters. The picture's
        // name, with ".bmp", is 3 bytes shorter than the sprite's and fits as well.
        const std::string base(length - std::string(".Sprite").size(), 's');
        Picture_Folder folder(base + ".bmp");
        const Run_Result run = Run_Converter_Bytes(folder.path, {base + ".bmp"});
        EXPECT_EQ(run.exit_code, 0) << length << ": " << run.err;
        const Result<Sprite_File> read =
            Read_Sprite_File_Text(Read_File(folder.path + "/" + base + ".Sprite"));
        EXPECT_TRUE(read) << length << ": " << read.message();
        EXPECT_EQ(Names_In(QString::fromStdString(folder.path)),
                  (QStringList{QString::fromStdString(base + ".Sprite"),
                               QString::fromStdString(base + ".bmp")}));
    }
}

TEST(Converter, A_Sprite_File_With_Carriage_Returns_Alone_Is_Named_As_Such) {
    Picture_Folder folder;
    std::string text = Read_File((Data + "/golden/four_colors_gif_tiny.Sprite").toStdString());
    // After this the text has no LF at all, so a reader that splits at LF would take the whole
    // file for a single line. The message has to name the line ends as the cause.
    Replace_All(text, "\r\n", "\r");
    std::ofstream(folder.path + "/old.Sprite", std::ios::binary) << text;
    const Run_Result run = Run_Converter_Bytes(folder.path, {"--render", "old.Sprite"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "tavimo-sprite: Cannot read the sprite file \"" +
                           Folder_Named_Path(folder.path) +
                           "/old.Sprite\": line 1: the lines end in CR alone; a sprite file's "
                           "lines end in CR LF (or LF).\n");
}

// The number is too large for a 32-bit int. It still has to be reported as out of range, with the
// range named, and not as something that is no number.
TEST(Converter, A_Number_Past_Any_Setting_Is_Out_Of_Range) {
    Picture_Folder folder;
    const Run_Result run =
        Run_Converter_Bytes(folder.path, {"hopper.bmp", "--left", "99999999999"});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err.rfind("tavimo-sprite: --left 99999999999 is out of range; a position lies "
                            "from -1000000000 to 1000000000\n",
                            0),
              0u)
        << run.err;
}

// Every position too far out is refused with the range, inside the int range or past it.
TEST(Converter, A_Position_Too_Far_Out_Is_Refused_With_Its_Range) {
    Picture_Folder folder;
    for (const char* option : {"--left", "--top"}) {
        // The first two lie one step outside the range. The next three lie outside it but within a
        // 32-bit int, the last of them at its lower end; 2147483648 and -2147483649 are one step
        // beyond that type. The message is the same for all and repeats the number as it was
        // typed.
        for (const char* number : {"1000000001", "-1000000001", "2000000000", "2147483647",
                                   "-2147483648", "2147483648", "-2147483649", "99999999999"}) {
            const Run_Result run = Run_Converter_Bytes(folder.path, {"hopper.bmp", option, number});
            EXPECT_EQ(run.exit_code, 2) << option << " " << number;
            EXPECT_EQ(run.err, "tavimo-sprite: " + std::string(option) + " " + number +
                                   " is out of range; a position lies from -1000000000 to "
                                   "1000000000\nTry 'tavimo-sprite --help' for more "
                                   "information.\n");
        }
    }
    // The edges themselves are positions.
    EXPECT_EQ(Run_Converter_Bytes(folder.path, {"hopper.bmp", "--left", "1000000000"}).exit_code,
              0);
}

TEST(Converter, A_Folder_That_May_Not_Be_Opened_Is_Named) {
    // Root opens every folder, so the converter runs as the unprivileged user here.
    Picture_Folder folder;
    const std::string closed = folder.path + "/closed";
    ASSERT_EQ(mkdir(closed.c_str(), 0755), 0);
    std::filesystem::copy_file(folder.path + "/hopper.bmp", closed + "/hopper.bmp");
    // A temporary folder is open to its owner alone when it is made, so the other user could not
    // get as far as the folder under test.
    ASSERT_EQ(chmod(folder.path.c_str(), 0777), 0);
    // Mode 0666 allows reading and writing but not searching, which a folder needs before a name
    // in it can be reached. Both the picture inside and a new file there are then out of reach.
    ASSERT_EQ(chmod(closed.c_str(), 0666), 0);
    Run_Setup setup;
    // Changing the user needs root. Without it the child ends with 127 before the converter
    // starts, and the checks of the exit code fail.
    setup.as_nobody = true;
    const Run_Result read = Run_Converter_With(folder.path, {"closed/hopper.bmp"}, setup);
    const Run_Result write =
        Run_Converter_With(folder.path, {"hopper.bmp", "--output", "closed/x.Sprite"}, setup);
    chmod(closed.c_str(), 0755);
    const std::string shown = Folder_Named_Path(folder.path) + "/closed";
    EXPECT_EQ(read.exit_code, 1);
    EXPECT_EQ(read.err, "tavimo-sprite: Cannot open \"" + shown +
                            "/hopper.bmp\": there is no permission to open the folder \"" + shown +
                            "\" it lies in.\n");
    EXPECT_EQ(write.exit_code, 1);
    EXPECT_EQ(write.err, "tavimo-sprite: Cannot write the sprite file \"" + shown +
                             "/x.Sprite\": there is no permission to open the folder \"" + shown +
                             "\".\n");
}

// The same choice stated twice, as arguments for the converter and as options for the reference
// calculation. The two have to agree, or the comparison fails for a reason that lies in the test.
struct Option_Case {
    const char* name;
    std::vector<const char*> arguments;
    Conversion_Options options;
};

void PrintTo(const Option_Case& c, std::ostream* os) { *os << c.name; }

// Starts from the default options and lets `change` set what the case is about, so a case does not
// have to repeat the defaults. `change` can be any callable that takes the options by reference.
Option_Case With_Options(const char* name, std::vector<const char*> arguments, auto change) {
    Conversion_Options options;
    change(options);
    return {name, std::move(arguments), options};
}

// Two groups of cases further down use this suite, each under a prefix of its own.
class Converter_Options : public testing::TestWithParam<Option_Case> {};

// The converter's sprite for a real picture, against the rule worked out in the test from
// Qt's own decode of it; the area reaches beyond the picture's top-left corner.
TEST_P(Converter_Options, Writes_The_Levels_Of_The_Rule) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bmp = Copy_In(dir, "good/bmp/pillow/hopper.bmp");
    const QImage image(dir.filePath(bmp));
    ASSERT_FALSE(image.isNull());
    // The reference works on the program's own picture type, so the pixels are copied over. The
    // colour's 24 bits are kept and the alpha is set to opaque.
    Pixel_Image picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            picture.At(x, y) = Opaque | (image.pixel(x, y) & 0xffffff);
    // The area covers 64 * 3 = 192 by 40 * 3 = 120 pixels from (-7, -5), so its columns run from
    // -7 to 184. The picture is 128 wide, so there is background on the right as well as at the
    // top and the left.
    QStringList arguments{bmp, "--width", "64", "--height", "40", "--scale",
                          "3", "--left",  "-7", "--top",    "-5"};
    for (const char* argument : GetParam().arguments)
        arguments << QString::fromUtf8(argument);
    const Run_Result run = Run_Converter(dir.path(), arguments);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Result<Sprite_File> read =
        Read_Sprite_File_Text(Read_Bytes(dir.filePath("hopper.Sprite")));
    ASSERT_TRUE(read) << read.message();
    // Width, height and scale must repeat the numbers in the arguments above, as must the position
    // in the next call.
    const Conversion_Settings settings{64, 40, 3, GetParam().options};
    const std::vector<int> expected = Reference_Levels(picture, -7, -5, settings);
    // Widened from bytes to int, so that the two lists have one type and a difference is printed
    // as numbers, not as characters.
    const std::vector<int> written(read.value().levels.levels.begin(),
                                   read.value().levels.levels.end());
    EXPECT_EQ(written, expected);
    // The option changes the sprite here, or the comparison would prove nothing about it.
    Conversion_Settings without = settings;
    // Back to the defaults, apart from the dither chosen below. What remains different is then the
    // option the case is about.
    without.options = {};
    // Blue noise is set against the Bayer matrix, the further kernels against Floyd-Steinberg,
    // the others against their plain dither.
    const Dither dither = settings.options.Dithering;
    // The comparison with >= depends on the order of the enumerators: the further kernels have to
    // stand from Jarvis_Judice_Ninke on, and Floyd_Steinberg before it. Stucki is thus compared
    // with Floyd-Steinberg, while Atkinson stays Atkinson, which leaves serpentine scanning and
    // inversion as the difference in its case.
    without.options.Dithering = dither == Dither::Blue_Noise            ? Dither::Ordered
                                : dither >= Dither::Jarvis_Judice_Ninke ? Dither::Floyd_Steinberg
                                                                        : dither;
    EXPECT_NE(Reference_Levels(picture, -7, -5, without), expected);
}

// Some cases write the value as a second argument and others with "=", so both ways of giving an
// option are covered.
INSTANTIATE_TEST_SUITE_P(
    Grey_And_Scanning, Converter_Options,
    testing::Values(
        With_Options("serpentine_floyd", {"--serpentine", "--dither", "floyd-steinberg"},
                     [](Conversion_Options& o) {
                         o.Serpentine = true;
                         o.Dithering = Dither::Floyd_Steinberg;
                     }),
        With_Options("serpentine_atkinson_invert",
                     {"--dither=atkinson", "--serpentine", "--invert"},
                     [](Conversion_Options& o) {
                         o.Serpentine = true;
                         o.Invert = true;
                         o.Dithering = Dither::Atkinson;
                     }),
        With_Options("luma", {"--grey", "luma"},
                     [](Conversion_Options& o) { o.Grey = Grey_Rule::Luma; }),
        With_Options("luma_auto_cuts", {"--grey=luma", "--auto-levels", "--cuts", "40,90,200"},
                     [](Conversion_Options& o) {
                         o.Grey = Grey_Rule::Luma;
                         o.Auto_Levels = true;
                         o.Cuts = {40, 90, 200};
                     }),
        With_Options("linear", {"--linear"}, [](Conversion_Options& o) { o.Linear = true; }),
        With_Options("blue_noise", {"--dither", "blue-noise"},
                     [](Conversion_Options& o) { o.Dithering = Dither::Blue_Noise; }),
        With_Options("linear_luma_ordered", {"--linear", "--grey", "luma", "--dither", "ordered"},
                     [](Conversion_Options& o) {
                         o.Linear = true;
                         o.Grey = Grey_Rule::Luma;
                         o.Dithering = Dither::Ordered;
                     })),
    [](const testing::TestParamInfo<Option_Case>& c) { return std::string(c.param.name); });

// One way in which an output's name can be a link that exists before the run.
struct Link_Case {
    const char* name;
    std::vector<std::string> arguments; // run in art/, beside hopper.bmp
    // Also the name the report has to give, before the file behind the link.
    std::string link;                   // the link in art/ to ../victim.txt
};

void PrintTo(const Link_Case& c, std::ostream* os) { *os << c.name; }

class Converter_Link : public testing::TestWithParam<Link_Case> {};

// A link of the output's name is followed, as users rely on, and the line says which file
// that replaced.
TEST_P(Converter_Link, Is_Followed_And_The_Line_Names_The_File_Replaced) {
    const Link_Case& c = GetParam();
    Picture_Folder folder;
    const std::string art = folder.path + "/art";
    ASSERT_EQ(mkdir(art.c_str(), 0755), 0);
    // The picture moves into art/, so that the link leads out of the folder the converter runs in.
    ASSERT_EQ(rename((folder.path + "/hopper.bmp").c_str(), (art + "/hopper.bmp").c_str()), 0);
    // The rendering case needs a sprite file as its input; the other two do not use it.
    ASSERT_EQ(Run_Converter_Bytes(art, {"hopper.bmp", "--output", "plain.Sprite"}).exit_code, 0);
    std::ofstream(folder.path + "/victim.txt") << "notes\n";
    // The target is relative and is resolved from art/, where the link lies, so it means
    // victim.txt in the folder above.
    ASSERT_EQ(symlink("../victim.txt", (art + "/" + c.link).c_str()), 0);
    const Run_Result run = Run_Converter_Bytes(art, c.arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string named = Folder_Named_Path(folder.path);
    EXPECT_EQ(run.out,
              "Wrote " + named + "/art/" + c.link + " (the file " + named + "/victim.txt)\n");
    // The file behind the link got the new content, while the check after this one shows that the
    // link is still a link and was not replaced by a file.
    EXPECT_NE(Read_File(folder.path + "/victim.txt"), "notes\n");
    struct stat info {};
    ASSERT_EQ(lstat((art + "/" + c.link).c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // A name that is no link gets the plain line.
    const Run_Result plain = Run_Converter_Bytes(art, {"hopper.bmp", "--output", "other.Sprite"});
    EXPECT_EQ(plain.out, "Wrote " + named + "/art/other.Sprite\n");
}

INSTANTIATE_TEST_SUITE_P(
    Links, Converter_Link,
    testing::Values(Link_Case{"beside_the_picture", {"hopper.bmp"}, "hopper.Sprite"},
                    Link_Case{"as_output", {"hopper.bmp", "--output", "out.Sprite"}, "out.Sprite"},
                    Link_Case{"as_rendering", {"--render", "plain.Sprite"}, "plain.Sprite.png"}),
    [](const testing::TestParamInfo<Link_Case>& param) { return std::string(param.param.name); });

// One run with an unusual name and the exact text the user should see for it.
struct Name_Case {
    const char* name;
    // With an empty name the picture stays as hopper.bmp, for cases in which the odd name is the
    // output's, an option's or that of a missing file.
    std::string picture;                // copied in as this name; empty for none
    std::vector<std::string> arguments; // the run's, in the folder
    int exit_code;
    std::string out; // standard output, {dir} for the folder
    std::string err; // standard error, {dir} for the folder
};

void PrintTo(const Name_Case& c, std::ostream* os) { *os << c.name; }

class Converter_Names : public testing::TestWithParam<Name_Case> {};

// Names reach the terminal quoted as GNU tools quote them: no escape sequence, tab or line
// break in a name acts on the terminal or makes a line of its own.
TEST_P(Converter_Names, Reach_The_Terminal_Quoted) {
    const Name_Case& c = GetParam();
    Picture_Folder folder;
    if (!c.picture.empty()) {
        ASSERT_EQ(
            rename((folder.path + "/hopper.bmp").c_str(), (folder.path + "/" + c.picture).c_str()),
            0);
    }
    const Run_Result run = Run_Converter_Bytes(folder.path, c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    // The case's texts are constant, so the folder's real path is put into copies of them.
    std::string out = c.out;
    std::string err = c.err;
    Replace_All(out, "{dir}", Folder_Named_Path(folder.path));
    Replace_All(err, "{dir}", Folder_Named_Path(folder.path));
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, err);
}

// An odd name is written in pieces a shell joins again: 'a', then $'\n' for the line break, then
// 'b.Sprite'. A control character without a short form, or a byte that is no UTF-8, is given in
// octal: 0xD6 is 3 * 64 + 2 * 8 + 6, so \326. An apostrophe becomes '\'' between two quoted
// pieces. A name with nothing unusual in it gets no quotes on standard output.
INSTANTIATE_TEST_SUITE_P(
    Names, Converter_Names,
    testing::Values(
        Name_Case{"plain_name", "ship.bmp", {"ship.bmp"}, 0, "Wrote {dir}/ship.Sprite\n", ""},
        Name_Case{
            "line_break", "a\nb.bmp", {"a\nb.bmp"}, 0, "Wrote '{dir}/a'$'\\n''b.Sprite'\n", ""},
        Name_Case{"escape_sequence",
                  "\x1B[2J\x1B]0;owned\x07.bmp",
                  {"\x1B[2J\x1B]0;owned\x07.bmp"},
                  0,
                  "Wrote '{dir}/'$'\\033''[2J'$'\\033'']0;owned'$'\\a''.Sprite'\n",
                  ""},
        Name_Case{"tab_and_quote",
                  "it's\t.bmp",
                  {"it's\t.bmp"},
                  0,
                  "Wrote '{dir}/it'\\''s'$'\\t''.Sprite'\n",
                  ""},
        Name_Case{
            "no_utf8", "\xD6l.bmp", {"\xD6l.bmp"}, 0, "Wrote '{dir}/'$'\\326''l.Sprite'\n", ""},
        Name_Case{"output_named",
                  "",
                  {"hopper.bmp", "--output", "x\ry.Sprite"},
                  0,
                  "Wrote '{dir}/x'$'\\r''y.Sprite'\n",
                  ""},
        Name_Case{
            "missing_picture",
            "",
            {"gone\n.bmp"},
            1,
            "",
            "tavimo-sprite: Cannot open '{dir}/gone'$'\\n''.bmp': the file does not exist.\n"},
        Name_Case{"option_typed_with_an_escape",
                  "",
                  {"hopper.bmp", "--\x1B[2J"},
                  2,
                  "",
                  "tavimo-sprite: unknown option \"--\\033[2J\"\nTry 'tavimo-sprite --help' for "
                  "more information.\n"},
        Name_Case{"missing_sprite_file",
                  "",
                  {"--render", "\x1B[31m.Sprite"},
                  1,
                  "",
                  "tavimo-sprite: Cannot read the sprite file '{dir}/'$'\\033''[31m.Sprite': the "
                  "file does not exist.\n"},
        Name_Case{"given_twice",
                  "a\tb.bmp",
                  {"a\tb.bmp", "--output", "a\tb.bmp"},
                  1,
                  "",
                  "tavimo-sprite: Cannot write the sprite file '{dir}/a'$'\\t''b.bmp': it is the "
                  "picture itself, which would be lost.\n"}),
    [](const testing::TestParamInfo<Name_Case>& param) { return std::string(param.param.name); });

// More cases for the suite defined above, under a second prefix, as googletest needs a different
// one for each group. Gamma is held in hundredths as a whole number: "1.8" on the command line is
// 180 in the options, and "0.7" is 70. The sharpening, brightness and contrast values are the same
// in both. Several cases combine options, which shows that the order in which the converter
// applies them agrees with the reference.
INSTANTIATE_TEST_SUITE_P(
    Adjustments_And_Kernels, Converter_Options,
    testing::Values(
        With_Options("sharpen", {"--sharpen", "250"},
                     [](Conversion_Options& o) { o.Sharpen = 250; }),
        With_Options("brightness", {"--brightness=-40"},
                     [](Conversion_Options& o) { o.Brightness = -40; }),
        With_Options("contrast", {"--contrast", "-35"},
                     [](Conversion_Options& o) { o.Contrast = -35; }),
        With_Options("gamma", {"--gamma", "1.8"}, [](Conversion_Options& o) { o.Gamma = 180; }),
        With_Options("all_four_auto_invert_luma",
                     {"--sharpen=120", "--brightness", "15", "--contrast", "30", "--gamma=0.7",
                      "--auto-levels", "--invert", "--grey", "luma"},
                     [](Conversion_Options& o) {
                         o.Sharpen = 120;
                         o.Brightness = 15;
                         o.Contrast = 30;
                         o.Gamma = 70;
                         o.Auto_Levels = true;
                         o.Invert = true;
                         o.Grey = Grey_Rule::Luma;
                     }),
        With_Options("jarvis_judice_ninke", {"--dither", "jarvis-judice-ninke"},
                     [](Conversion_Options& o) { o.Dithering = Dither::Jarvis_Judice_Ninke; }),
        With_Options("stucki_serpentine", {"--dither=stucki", "--serpentine"},
                     [](Conversion_Options& o) {
                         o.Dithering = Dither::Stucki;
                         o.Serpentine = true;
                     }),
        With_Options("burkes_linear", {"--dither", "burkes", "--linear"},
                     [](Conversion_Options& o) {
                         o.Dithering = Dither::Burkes;
                         o.Linear = true;
                     }),
        With_Options("sierra_gamma", {"--dither", "sierra", "--gamma", "2.2"},
                     [](Conversion_Options& o) {
                         o.Dithering = Dither::Sierra;
                         o.Gamma = 220;
                     }),
        With_Options("sierra_two_row_serpentine_sharpen",
                     {"--dither", "sierra-two-row", "--serpentine", "--sharpen", "100"},
                     [](Conversion_Options& o) {
                         o.Dithering = Dither::Sierra_Two_Row;
                         o.Serpentine = true;
                         o.Sharpen = 100;
                     }),
        With_Options("sierra_lite", {"--dither", "sierra-lite"},
                     [](Conversion_Options& o) { o.Dithering = Dither::Sierra_Lite; })),
    [](const testing::TestParamInfo<Option_Case>& c) { return std::string(c.param.name); });

} // namespace
