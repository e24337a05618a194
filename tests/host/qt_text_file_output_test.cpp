/*
 * Checks the Qt text output against real files in a temporary folder: a write either puts exactly
 * the given bytes in place, or fails with a message and leaves what was there before. Each test
 * gets a fresh folder and output object from the fixture, prepares an earlier state, writes, and
 * then reads the file back with plain C++ streams so that the result does not depend on the class
 * under test. Listing the folder afterwards shows whether a helper file was left behind. A full
 * disk is simulated, whereas a missing folder, a folder in the way and missing permission are
 * real.
 */
#include "host/qt/qt_text_file_output.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Binary mode keeps line ends untranslated. A file that cannot be opened reads as empty, so the
// tests compare with known content.
std::string Read_Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write_Bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Everything in a folder, so a test can see that no temporary file was left behind.
std::vector<std::string> Names_In(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the list comparable with a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

// The folder goes away with the fixture, so no test sees another's files.
class Qt_Text_File_Output_Test : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    std::string Path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string Folder() const { return dir_.path().toStdString(); }

    QTemporaryDir dir_;
    Qt_Text_File_Output output_;
};

// Ends its lines with CR LF, so a text-mode write that changed line ends would show up in the
// comparison.
const std::string Sample = "' Tavimo v1.0\r\n'\r\n \r\n                  word     %%00112233\r\n";

TEST_F(Qt_Text_File_Output_Test, Writes_The_Bytes_Exactly) {
    // CR LF stays CR LF, lone LF and CR stay as they are, 8-bit bytes pass unchanged.
    std::string bytes = Sample + "a\nb\rc" + std::string("\xE9\xFF\x80", 3);
    // A zero byte in the middle, with text after it, shows that the length comes from the string
    // and not from a terminator.
    bytes.push_back('\0');
    bytes += "end";
    const Status written = output_.Write_Text_File(Path("ship.Sprite"), bytes);
    ASSERT_TRUE(written) << written.message();
    EXPECT_EQ(Read_Bytes(Path("ship.Sprite")), bytes);
    EXPECT_EQ(Names_In(Folder()), std::vector<std::string>{"ship.Sprite"});
}

TEST_F(Qt_Text_File_Output_Test, Replaces_A_Longer_Earlier_File_Completely) {
    // 5000 bytes are far more than Sample, so a write over the old file without cutting it would
    // leave a tail of x.
    Write_Bytes(Path("ship.Sprite"), std::string(5000, 'x'));
    ASSERT_TRUE(output_.Write_Text_File(Path("ship.Sprite"), Sample));
    EXPECT_EQ(Read_Bytes(Path("ship.Sprite")), Sample);
}

TEST_F(Qt_Text_File_Output_Test, Writes_An_Empty_File) {
    ASSERT_TRUE(output_.Write_Text_File(Path("empty.Sprite"), ""));
    EXPECT_TRUE(std::filesystem::exists(Path("empty.Sprite")));
    EXPECT_EQ(std::filesystem::file_size(Path("empty.Sprite")), 0u);
}

TEST_F(Qt_Text_File_Output_Test, Full_Disk_Keeps_The_Earlier_File_Byte_For_Byte) {
    const std::string earlier = "earlier\r\ncontent\r\n" + std::string("\xC0\x01", 2);
    Write_Bytes(Path("ship.Sprite"), earlier);
    // Sample is longer than 10 bytes, so the failure comes after the write has begun, when a
    // careless writer would already have damaged the earlier file.
    output_.Simulate_Full_Disk_After(10);
    const Status written = output_.Write_Text_File(Path("ship.Sprite"), Sample);
    EXPECT_FALSE(written);
    EXPECT_NE(written.message().find(Path("ship.Sprite")), std::string::npos)
        << written.message();
    EXPECT_NE(written.message().find("full"), std::string::npos) << written.message();
    EXPECT_EQ(Read_Bytes(Path("ship.Sprite")), earlier);
    EXPECT_EQ(Names_In(Folder()), std::vector<std::string>{"ship.Sprite"});
}

TEST_F(Qt_Text_File_Output_Test, Full_Disk_Creates_No_File_Where_There_Was_None) {
    // With 0 the very first byte fails, and not even an empty file may remain.
    output_.Simulate_Full_Disk_After(0);
    EXPECT_FALSE(output_.Write_Text_File(Path("new.Sprite"), Sample));
    EXPECT_TRUE(Names_In(Folder()).empty());
}

TEST_F(Qt_Text_File_Output_Test, Full_Disk_Turned_Off_Writes_Again) {
    output_.Simulate_Full_Disk_After(3);
    ASSERT_FALSE(output_.Write_Text_File(Path("ship.Sprite"), Sample));
    // -1 switches the simulation off; the same object must then work again after its failure.
    output_.Simulate_Full_Disk_After(-1);
    ASSERT_TRUE(output_.Write_Text_File(Path("ship.Sprite"), Sample));
    EXPECT_EQ(Read_Bytes(Path("ship.Sprite")), Sample);
}

TEST_F(Qt_Text_File_Output_Test, Missing_Folder_Fails_With_A_Message_Naming_The_File) {
    const std::string path = Path("no such folder/ship.Sprite");
    const Status written = output_.Write_Text_File(path, Sample);
    EXPECT_FALSE(written);
    EXPECT_NE(written.message().find(path), std::string::npos) << written.message();
    EXPECT_NE(written.message().find("folder does not exist"), std::string::npos)
        << written.message();
    EXPECT_TRUE(Names_In(Folder()).empty());
}

TEST_F(Qt_Text_File_Output_Test, A_Folder_In_The_Way_Is_Left_Alone) {
    // A folder holds the target's name, so it can neither be opened for writing nor replaced by a
    // file.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("ship.Sprite"));
    const Status written = output_.Write_Text_File(Path("ship.Sprite"), Sample);
    EXPECT_FALSE(written);
    EXPECT_NE(written.message().find(Path("ship.Sprite")), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(Path("ship.Sprite")));
}

TEST_F(Qt_Text_File_Output_Test, No_Permission_Keeps_The_Earlier_File) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root from writing";
    const std::string folder = Path("locked");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
    const std::string path = folder + "/ship.Sprite";
    Write_Bytes(path, "earlier\r\n");
    // 0555 removes write permission from the folder, so no new name can be made in it, although
    // the file inside stays writable.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const Status written = output_.Write_Text_File(path, Sample);
    // Restored before the checks, so that the temporary folder can be cleaned up whatever their
    // outcome.
    chmod(folder.c_str(), 0755);
    EXPECT_FALSE(written);
    EXPECT_NE(written.message().find("permission"), std::string::npos) << written.message();
    EXPECT_EQ(Read_Bytes(path), "earlier\r\n");
}

} // namespace
