/*
 * Runs the same checks against two watchers, the one from Make_File_Watcher and the polling one,
 * on real files in a temporary folder. SetUp writes the starting files before it calls Follow, so
 * they are the state later changes are measured against. A test then alters the disk and compares
 * the paths Wait_For_Changes returns with an exact list, so an extra path fails it as much as a
 * missing one.
 */
#include "host/file_watcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
        // The process id keeps test processes running at the same time out of each other's folder;
        // remove_all clears what an earlier run with the same id left.
        folder_ = fs::temp_directory_path() / ("tavimo_watch_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Write(folder_ / "ship.png", "one");
        Write(folder_ / "other.png", "one");
        watcher_ = GetParam()();
        // new.png does not exist yet: a followed path may appear later.
        watcher_->Follow({(folder_ / "ship.png").string(), (folder_ / "new.png").string()});
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The stream is a temporary, closed at the end of the statement, so the text is handed to the
    // system before Write returns.
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Waits for a change with a generous bound; a change found earlier returns at once.
    std::vector<std::string> Changes() { return watcher_->Wait_For_Changes(milliseconds(20000)); }

    fs::path folder_;
    std::unique_ptr<File_Watcher> watcher_;
};

TEST_P(File_Watcher_Test, Tells_A_Write_In_Place_A_Rename_Over_And_A_New_File) {
    Write(folder_ / "ship.png", "two, longer");
    EXPECT_EQ(Changes(), std::vector<std::string>{(folder_ / "ship.png").string()});

    // ship.tmp is not followed, so the exact list also checks that the temporary name is not told.
    Write(folder_ / "ship.tmp", "three");
    fs::rename(folder_ / "ship.tmp", folder_ / "ship.png");
    EXPECT_EQ(Changes(), std::vector<std::string>{(folder_ / "ship.png").string()});

    Write(folder_ / "new.png", "made");
    EXPECT_EQ(Changes(), std::vector<std::string>{(folder_ / "new.png").string()});
}

TEST_P(File_Watcher_Test, A_File_Not_Followed_Is_No_Change) {
    Write(folder_ / "other.png", "two, longer");
    // Nothing should arrive, so a passing run waits out the 400 ms, about twenty polling intervals
    // of 20 ms.
    EXPECT_TRUE(watcher_->Wait_For_Changes(milliseconds(400)).empty());
}

TEST_P(File_Watcher_Test, A_Link_Tells_The_Saves_Of_Its_Target_In_Another_Folder) {
#ifdef _WIN32
    // The C++ library makes no symbolic links on Windows, where they need a privilege.
    GTEST_SKIP() << "no symbolic links on Windows";
#endif
    fs::create_directories(folder_ / "elsewhere");
    Write(folder_ / "elsewhere" / "real.png", "one");
    // A relative target is resolved from the link's own folder. Changes are expected under the
    // link's path, not the target's.
    fs::create_symlink("elsewhere/real.png", folder_ / "link.png");
    const std::string link = (folder_ / "link.png").string();
    watcher_->Follow({link});

    Write(folder_ / "elsewhere" / "real.png", "two, longer");
    EXPECT_EQ(Changes(), std::vector<std::string>{link});
    Write(folder_ / "elsewhere" / "real.tmp", "three");
    fs::rename(folder_ / "elsewhere" / "real.tmp", folder_ / "elsewhere" / "real.png");
    EXPECT_EQ(Changes(), std::vector<std::string>{link});
}

TEST_P(File_Watcher_Test, A_Folder_Renamed_Away_And_Made_Again_Is_Followed_Again) {
    fs::create_directories(folder_ / "art");
    Write(folder_ / "art" / "tiles.png", "one");
    const std::string tiles = (folder_ / "art" / "tiles.png").string();
    watcher_->Follow({tiles});

    // The old tiles.png moves along to art.old, so a watch bound to the old folder itself would
    // miss the new file.
    fs::rename(folder_ / "art", folder_ / "art.old");
    fs::create_directories(folder_ / "art");
    Write(folder_ / "art" / "tiles.png", "two, longer");
    EXPECT_EQ(Changes(), std::vector<std::string>{tiles});
    // And the new folder is followed from then on.
    Write(folder_ / "art" / "tiles.png", "three, longer still");
    EXPECT_EQ(Changes(), std::vector<std::string>{tiles});
}

TEST_P(File_Watcher_Test, Rewrites_Closer_Than_The_Settle_Time_Are_Told_While_They_Go_On) {
    // A program that saves again and again, more often than a change settles, for as long as
    // the test would wait.
    std::atomic<bool> stop{false};
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        // The 15 s end lies below the 20 s bound in Changes: a watcher that waits for quiet would
        // still report, but with writing already false, and fail there.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (int round = 0; !stop && std::chrono::steady_clock::now() < end; ++round) {
            Write(folder_ / "ship.png", "save " + std::to_string(round));
            std::this_thread::sleep_for(milliseconds(5));
        }
        writing = false;
    });
    for (int report = 0; report < 2; ++report) {
        EXPECT_EQ(Changes(), std::vector<std::string>{(folder_ / "ship.png").string()});
        EXPECT_TRUE(writing) << "report " << report << " came only once the saves stopped";
    }
    // The join must come before the test returns, since destroying a joinable thread ends the
    // program; the checks above are EXPECT, which do not return early.
    stop = true;
    writer.join();
}

INSTANTIATE_TEST_SUITE_P(Forms, File_Watcher_Test,
                         testing::Values([] { return Make_File_Watcher(); },
                                         [] {
                                             return Make_Polling_File_Watcher(milliseconds(20));
                                         }));

} // namespace
