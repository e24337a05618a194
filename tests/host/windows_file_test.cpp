// Windows' own forms of the file output and the picture file: names outside ASCII end to end,
// the earlier file kept when a write fails, no temporary file left behind.
#include "host/file_identity.h"
#include "host/path_text.h"
#include "host/picture_file.h"
#include "host/picture_file_decoder.h"
#include "host/system_text_file_output.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Escaped bytes keep the name the same whatever encoding the compiler assumes for this source
// file.
const std::string Picture_Name = "sp\xc3\xa4\xc5\xa5 \xe6\xbc\xa2\xe5\xad\x97.png";
const std::string Sprite_Name = "sp\xc3\xa4\xc5\xa5 \xe6\xbc\xa2\xe5\xad\x97.Sprite";
const std::string Corpus_Picture =
    std::string(TAVIMO_TEST_DATA) + "/testimages/good/png/pngsuite/basn2c08.png";

std::string Read_Whole(const std::string& path) {
    // Windows reads a narrow file name in the process's code page, so the text is first turned
    // into a path by the program's own conversion.
    std::ifstream in(Path_From_Text(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A disk that takes this many bytes of each file and no more.
class Full_Disk_Output final : public System_Text_File_Output {
public:
    explicit Full_Disk_Output(std::size_t room) : room_(room) {}

private:
    // Passes on what still fits and fails with ENOSPC once the room is used up. With room for 3
    // and a text of 20 bytes, a call with 0 written passes on 3 bytes and a call with 3 written
    // fails. The check comes first, so the subtraction below cannot wrap round.
    long long Write_Some(int descriptor, std::string_view bytes, std::size_t written) override {
        if (written >= room_) {
            errno = ENOSPC;
            return -1;
        }
        return System_Text_File_Output::Write_Some(
            descriptor, bytes.substr(0, std::min(bytes.size(), room_ - written)), written);
    }
    std::size_t room_;
};

// Gives each test a folder named after the process and the test, so test programs running at the
// same time do not meet in one folder.
class Windows_Files : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tavimo_windows_" + std::to_string(GetCurrentProcessId()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process numbers are used again, so a run that was killed may have left a folder of this
        // very name.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The error code keeps a folder that cannot be deleted from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Path(const std::string& name) const {
        return Path_Text(folder_ / Path_From_Text(name));
    }
    // The names come in the order the system lists them. The tests here expect one name or none; a
    // test with more would have to sort them.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
            names.push_back(Path_Text(entry.path().filename()));
        return names;
    }

    fs::path folder_;
    System_Text_File_Output output_;
};

TEST_F(Windows_Files, Writes_And_Replaces_A_File_Named_Outside_Ascii) {
    const std::string path = Path(Sprite_Name);
    ASSERT_TRUE(output_.Write_Text_File(path, "first\r\n")) << path;
    EXPECT_EQ(Read_Whole(path), "first\r\n");
    const Status again = output_.Write_Text_File(path, "second, longer\n");
    ASSERT_TRUE(again) << again.message();
    EXPECT_EQ(Read_Whole(path), "second, longer\n");
    EXPECT_TRUE(output_.Holds_Text(path, "second, longer\n"));
    // The same text without its final line feed must not match, so agreeing on the beginning is
    // not enough.
    EXPECT_FALSE(output_.Holds_Text(path, "second, longer"));
    // The temporary file was moved into place, not left beside it.
    EXPECT_EQ(Names(), std::vector<std::string>{Sprite_Name});
}

TEST_F(Windows_Files, A_Failed_Write_Keeps_The_Earlier_File_And_Leaves_No_Temporary) {
    const std::string path = Path(Sprite_Name);
    ASSERT_TRUE(output_.Write_Text_File(path, "earlier"));
    // The earlier file is written by the ordinary output; this second one stops after 3 bytes,
    // once the new text has been begun.
    Full_Disk_Output full(3);
    const Status failed = full.Write_Text_File(path, "a later, longer text");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.message(), "Cannot write the sprite file \"" + path +
                                    "\": the disk is full (no space is left on the device).");
    EXPECT_EQ(Read_Whole(path), "earlier");
    EXPECT_EQ(Names(), std::vector<std::string>{Sprite_Name});
}

TEST_F(Windows_Files, Refuses_What_Cannot_Be_Replaced_In_Plain_Words) {
    fs::create_directories(folder_ / "in the way.Sprite");
    // Both separators are tried, since Windows accepts either, and the message must repeat the
    // path as it was given.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {Path("in the way.Sprite"), "a folder of that name is in the way"},
        {Path("missing\\x.Sprite"), "the folder does not exist"},
        {Path("missing/x.Sprite"), "the folder does not exist"},
    };
    for (const auto& refused : cases) {
        const Status status = output_.Write_Text_File(refused.path, "text");
        ASSERT_FALSE(status) << refused.path;
        EXPECT_EQ(status.message(),
                  "Cannot write the sprite file \"" + refused.path + "\": " + refused.reason + ".");
    }
    EXPECT_EQ(output_.Write_Text_File("", "text").message(),
              "Cannot write the sprite file \"\": no file name was given.");
    // Also shows that the refused writes did not create the folder named missing.
    EXPECT_EQ(Names(), std::vector<std::string>{"in the way.Sprite"});
}

TEST_F(Windows_Files, Writes_Straight_Through_To_A_Device) {
    // NUL means the null device whatever the current folder is, so it is given without the test's
    // folder.
    EXPECT_TRUE(output_.Write_Text_File("NUL", "text"));
    EXPECT_TRUE(Names().empty());
}

TEST_F(Windows_Files, Tells_One_File_By_Any_Spelling_From_Another) {
    ASSERT_TRUE(output_.Write_Text_File(Path("a.Sprite"), "a"));
    ASSERT_TRUE(output_.Write_Text_File(Path(Sprite_Name), "b"));
    const std::string folder = Path_Text(folder_);
    // No folder named sub exists here: Windows shortens sub/.. in the text of the path before it
    // looks anything up. The two spellings differ in their separators as well.
    EXPECT_TRUE(output_.Same_File(folder + "\\a.Sprite", folder + "/sub/../a.Sprite"));
    EXPECT_TRUE(output_.Same_File(Path(Sprite_Name), folder + "/" + Sprite_Name));
    EXPECT_FALSE(output_.Same_File(Path("a.Sprite"), Path(Sprite_Name)));
    EXPECT_FALSE(output_.Same_File(Path("a.Sprite"), Path("missing.Sprite")));
    // Identities tell files apart, where the C library's stat numbers every file 0.
    EXPECT_NE(Identity_Of(Path("a.Sprite")), Identity_Of(Path(Sprite_Name)));
    // A file that does not exist has no identity, and this is reported as an empty optional and
    // not as an exception.
    EXPECT_EQ(Identity_Of(Path("missing.Sprite")), std::nullopt);
}

TEST_F(Windows_Files, Reads_A_Picture_Named_Outside_Ascii) {
    const std::string path = Path(Picture_Name);
    fs::copy_file(Path_From_Text(Corpus_Picture), Path_From_Text(path));
    const Result<Picture_File> file = Open_Picture_File(path);
    ASSERT_TRUE(file) << file.message();
    // Compares the raw bytes first, so a difference in the pixels below would point to the
    // decoding and not to the opening of the file.
    EXPECT_EQ(std::string(file.value().Bytes()), Read_Whole(Corpus_Picture));
    Picture_File_Decoder decoder;
    const Result<Pixel_Image> copy = decoder.Load_Picture(path);
    // The same picture under its plain ASCII name gives the pixels to expect; the fixed width
    // makes sure that the two results do not agree just by being empty.
    const Result<Pixel_Image> original = decoder.Load_Picture(Corpus_Picture);
    ASSERT_TRUE(copy) << copy.message();
    ASSERT_TRUE(original) << original.message();
    EXPECT_EQ(copy.value().width, 32);
    EXPECT_EQ(copy.value().pixels, original.value().pixels);
}

TEST_F(Windows_Files, Refuses_A_Picture_File_In_Plain_Words) {
    fs::create_directories(folder_ / "folder.png");
    // Opening the stream creates the file and closing it at once leaves it with no bytes, and with
    // no handle held when it is opened below.
    std::ofstream(folder_ / "empty.png").close();
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {Path("missing.png"), "the file does not exist."},
        {Path("folder.png"), "it is a folder, not a picture."},
        {Path("empty.png"), "the file is empty."},
    };
    // The reasons in this table carry their own full stop, so the expected message is put together
    // without adding one.
    for (const auto& refused : cases) {
        const Result<Picture_File> file = Open_Picture_File(refused.path);
        ASSERT_FALSE(file) << refused.path;
        EXPECT_EQ(file.message(), "Cannot open \"" + refused.path + "\": " + refused.reason);
    }
}

} // namespace
