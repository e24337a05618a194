#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

/// Follows files on disk and tells when one was written or replaced (an editor may write in
/// place or rename a new file over the old one; both count).
class File_Watcher {
public:
    virtual ~File_Watcher() = default;
    /// Starts following these files, by absolute path, instead of any followed before. A file
    /// that does not exist yet is followed for when it appears.
    virtual void Follow(const std::vector<std::string>& paths) = 0;
    /// Waits until at least one followed file changed and the changes have settled (or have
    /// gone on for most of a second without settling), or until `timeout` has passed (a
    /// negative timeout waits for ever); returns the files that changed, none on a timeout. A
    /// file that has gone is no change; it is one when it comes back. A followed symbolic link
    /// changes when the file it leads to does.
    virtual std::vector<std::string> Wait_For_Changes(std::chrono::milliseconds timeout) = 0;
};

/// Compares each file's size, times and identity every `interval`: works on any system.
std::unique_ptr<File_Watcher> Make_Polling_File_Watcher(std::chrono::milliseconds interval);

/// The system's own change notices (inotify on Linux) where it has them, else polling.
std::unique_ptr<File_Watcher> Make_File_Watcher();
