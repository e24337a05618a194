/*
 * Runs the same tests against the watcher from Make_File_Watcher and the polling one. Each test
 * gets a fresh folder and a watcher that has begun to follow two paths before any change is made.
 * The tests then alter files and compare the paths reported by Wait_For_Changes.
 */
#include "host/file_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Both forms: the system's notices and the polling fallback.
class File_Watcher_Test
    : public testing::TestWithParam<std::function<std::unique_ptr<File_Watcher>()>> {
protected:
    void SetUp() override {
        // The process number keeps test processes running side by side apart; the removal clears
        // what an interrupted run may have left.
        folder_ = fs::temp_directory_path() / ("tavimo_watch_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Write(folder_ / "ship.png", "one");
        Write(folder_ / "other.png", "one");
        watcher_ = GetParam()();
        // new.png does not exist yet: a path may be followed before its file is made. This comes
        // after the first writes, so those are not changes to report.
        watcher_->Follow({(folder_ / "ship.png").string(), (folder_ / "new.png").string()});
    }
    void TearDown() override { fs::remove_all(folder_); }

    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Waits for a change with a generous bound; a change found earlier returns at once.
    std::vector<std::string> Changes() { return watcher_->Wait_For_Changes(milliseconds(20000)); }

    fs::path folder_;
    std::unique_ptr<File_Watcher> watcher_;
};

TEST_P(File_Watcher_Test, Tells_A_Write_In_Place_A_Rename_Over_And_A_New_File) {
    // The new text also differs in length, 11 bytes against 3, so the change shows even where the
    // file time is too coarse.
    Write(folder_ / "ship.png", "two, longer");
    EXPECT_EQ(Changes(), std::vector<std::string>{(folder_ / "ship.png").string()});

    // ship.tmp is not followed, so only the rename's target may be reported.
    Write(folder_ / "ship.tmp", "three");
    fs::rename(folder_ / "ship.tmp", folder_ / "ship.png");
    EXPECT_EQ(Changes(), std::vector<std::string>{(folder_ / "ship.png").string()});

    Write(folder_ / "new.png", "made");
    EXPECT_EQ(Changes(), std::vector<std::string>{(folder_ / "new.png").string()});
}

TEST_P(File_Watcher_Test, A_File_Not_Followed_Is_No_Change) {
    Write(folder_ / "other.png", "two, longer");
    // 400 ms spans twenty of the polling form's 20 ms intervals, time enough for a wrong report to
    // appear.
    EXPECT_TRUE(watcher_->Wait_For_Changes(milliseconds(400)).empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, File_Watcher_Test,
                         testing::Values([] { return Make_File_Watcher(); },
                                         [] {
                                             return Make_Polling_File_Watcher(milliseconds(20));
                                         }));

} // namespace
