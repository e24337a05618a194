#include "file_watcher.h"

#include "file_state.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include <sys/stat.h>

#ifdef __linux__
#include <cerrno>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a file must stay as it is before its change counts, so that a picture is not read
// half written.
constexpr milliseconds Settle_Time{60};
// A file rewritten more often than that never settles; its changes count after this long all
// the same, so that a program saving it again and again is still followed.
constexpr milliseconds Longest_Settle{750};

class Polling_File_Watcher final : public File_Watcher {
public:
    explicit Polling_File_Watcher(milliseconds interval) : interval_(interval) {}

    void Follow(const std::vector<std::string>& paths) override {
        // The states taken here are the baseline: what happened to a file before this call is not
        // reported.
        states_.clear();
        for (const std::string& path : paths)
            states_[path] = State_Of(path);
    }

    std::vector<std::string> Wait_For_Changes(milliseconds timeout) override {
        const Clock::time_point end = Clock::now() + timeout;
        for (;;) {
            std::vector<std::string> changed = Changed();
            if (!changed.empty()) {
                // Wait until the files stay as they are for one interval, or for the longest.
                const Clock::time_point latest = Clock::now() + Longest_Settle;
                for (std::vector<std::string> more = changed;
                     !more.empty() && Clock::now() < latest; more = Changed()) {
                    std::this_thread::sleep_for(std::max(interval_, Settle_Time));
                    changed.insert(changed.end(), more.begin(), more.end());
                }
                std::sort(changed.begin(), changed.end());
                changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
                return changed;
            }
            if (timeout.count() >= 0 && Clock::now() >= end)
                return {};
            std::this_thread::sleep_for(interval_);
        }
    }

private:
    std::vector<std::string> Changed() {
        std::vector<std::string> changed;
        for (auto& [path, state] : states_) {
            const File_State now = State_Of(path);
            if (now != state) {
                state = now;
                // One that has gone is reported when it comes back.
                if (now.exists)
                    changed.push_back(path);
            }
        }
        return changed;
    }

    milliseconds interval_;
    std::map<std::string, File_State> states_;
};

#ifdef __linux__

// The folder part and the name of an absolute path.
std::pair<std::string, std::string> Folder_And_Name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The path and every place its symbolic links lead to, each hop as an absolute path, whether
// or not the last one exists yet.
std::vector<std::string> Path_And_Link_Targets(const std::string& path) {
    std::vector<std::string> hops{path};
    for (int hop = 0; hop < 40; ++hop) {
        char target[4096];
        const ssize_t length = readlink(hops.back().c_str(), target, sizeof target - 1);
        if (length <= 0)
            break;
        std::string next(target, std::size_t(length));
        if (next.front() != '/') {
            const std::string folder = Folder_And_Name(hops.back()).first;
            next = (folder == "/" ? "" : folder) + "/" + next;
        }
        if (std::find(hops.begin(), hops.end(), next) != hops.end())
            break;
        hops.push_back(next);
    }
    return hops;
}

// Watches the folders that hold the files, since an editor's save often replaces the file (a
// watch on the file itself would follow the old one away), and the folders that links among
// them lead to. A folder renamed away and made again, or one that does not exist yet, is
// looked for again now and then, and the files' states compared, so that what the notices
// cannot tell is still seen.
class Inotify_File_Watcher final : public File_Watcher {
public:
    explicit Inotify_File_Watcher(int descriptor) : descriptor_(descriptor) {}
    // The watcher owns the descriptor; a copy would close it a second time, so copying is deleted.
    ~Inotify_File_Watcher() override { close(descriptor_); }
    Inotify_File_Watcher(const Inotify_File_Watcher&) = delete;
    Inotify_File_Watcher& operator=(const Inotify_File_Watcher&) = delete;

    void Follow(const std::vector<std::string>& paths) override {
        for (const auto& [watch, folder] : folders_)
            inotify_rm_watch(descriptor_, watch);
        folders_.clear();
        watched_.clear();
        states_.clear();
        followed_ = std::set<std::string>(paths.begin(), paths.end());
        for (const std::string& path : followed_)
            states_[path] = State_Of(path);
        Watch_Folders();
    }

    std::vector<std::string> Wait_For_Changes(milliseconds timeout) override {
        std::set<std::string> changed;
        const Clock::time_point end = Clock::now() + timeout;
        Clock::time_point first_change{};
        Clock::time_point next_look = Clock::now() + Look_Again;
        const auto note = [&](const std::set<std::string>& paths) {
            if (changed.empty() && !paths.empty())
                first_change = Clock::now();
            changed.insert(paths.begin(), paths.end());
        };
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= next_look) {
                Watch_Folders();
                note(Changed_States());
                next_look = now + Look_Again;
            }
            if (!changed.empty() && now - first_change >= Longest_Settle)
                return Reported(changed);
            Clock::time_point until = next_look;
            if (!changed.empty())
                until = std::min({until, now + Settle_Time, first_change + Longest_Settle});
            else if (timeout.count() >= 0)
                until = std::min(until, end);
            const int wait = static_cast<int>(
                std::max<long long>(0, std::chrono::ceil<milliseconds>(until - now).count()));
            pollfd ready{descriptor_, POLLIN, 0};
            const int got = poll(&ready, 1, wait);
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0) {
                note(Read_Events());
                continue;
            }
            // Quiet for a while: settled, or time to look again.
            if (!changed.empty() && Clock::now() - first_change >= Settle_Time &&
                Clock::now() < next_look)
                return Reported(changed);
            if (changed.empty() && timeout.count() >= 0 && Clock::now() >= end)
                return {};
        }
    }

private:
    static constexpr milliseconds Look_Again{500};

    struct Watched_Folder {
        int watch = -1;
        dev_t device = 0;
        ino_t inode = 0;
    };

    // Watches every folder the followed files and their links lie in, again where the folder
    // of that name is another than the one watched.
    void Watch_Folders() {
        names_.clear();
        std::set<std::string> wanted;
        for (const std::string& path : followed_)
            for (const std::string& hop : Path_And_Link_Targets(path)) {
                auto [folder, name] = Folder_And_Name(hop);
                // One spelling for each folder, since the system gives one watch for each.
                if (char* real = realpath(folder.c_str(), nullptr)) {
                    folder = real;
                    std::free(real);
                }
                wanted.insert(folder);
                names_[folder][name].insert(path);
            }
        for (auto kept = watched_.begin(); kept != watched_.end();) {
            if (wanted.count(kept->first) > 0) {
                ++kept;
                continue;
            }
            inotify_rm_watch(descriptor_, kept->second.watch);
            folders_.erase(kept->second.watch);
            kept = watched_.erase(kept);
        }
        for (const std::string& folder : wanted) {
            struct stat info {};
            const bool exists = stat(folder.c_str(), &info) == 0;
            const auto found = watched_.find(folder);
            if (found != watched_.end()) {
                if (exists && found->second.device == info.st_dev &&
                    found->second.inode == info.st_ino)
                    continue;
                inotify_rm_watch(descriptor_, found->second.watch);
                folders_.erase(found->second.watch);
                watched_.erase(found);
            }
            if (!exists)
                continue;
            const int watch = inotify_add_watch(descriptor_, folder.c_str(),
                                                IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB |
                                                    IN_CREATE | IN_MOVE_SELF | IN_DELETE_SELF);
            if (watch < 0)
                continue;
            folders_[watch] = folder;
            watched_[folder] = {watch, info.st_dev, info.st_ino};
        }
    }

    // The followed files whose size, times or identity are not those last reported. One that
    // has gone is no change to make anything of; it is reported when it comes back.
    std::set<std::string> Changed_States() {
        std::set<std::string> changed;
        for (auto& [path, state] : states_) {
            const File_State now = State_Of(path);
            if (now == state)
                continue;
            if (now.exists)
                changed.insert(path);
            else
                state = now;
        }
        return changed;
    }

    std::vector<std::string> Reported(const std::set<std::string>& changed) {
        for (const std::string& path : changed)
            states_[path] = State_Of(path);
        return {changed.begin(), changed.end()};
    }

    std::set<std::string> Read_Events() {
        std::set<std::string> changed;
        alignas(inotify_event) char buffer[8192];
        bool folder_gone = false;
        for (;;) {
            const ssize_t got = read(descriptor_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // Notices were lost: any file may have changed.
                if (event->mask & IN_Q_OVERFLOW)
                    changed.insert(followed_.begin(), followed_.end());
                if (event->mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED))
                    folder_gone = true;
                const auto folder = folders_.find(event->wd);
                if (folder == folders_.end() || event->len == 0)
                    continue;
                const auto names = names_.find(folder->second);
                if (names == names_.end())
                    continue;
                const auto paths = names->second.find(event->name);
                if (paths == names->second.end())
                    continue;
                // A link made in its place may lead somewhere else now; a file made is
                // reported once it is written.
                if (event->mask & IN_CREATE)
                    folder_gone = true;
                else
                    changed.insert(paths->second.begin(), paths->second.end());
            }
        }
        if (folder_gone) {
            Watch_Folders();
            const std::set<std::string> states = Changed_States();
            changed.insert(states.begin(), states.end());
        }
        return changed;
    }

    int descriptor_;
    std::map<int, std::string> folders_;
    std::map<std::string, Watched_Folder> watched_;
    // Each watched folder's names that stand for followed files (the files and their links).
    std::map<std::string, std::map<std::string, std::set<std::string>>> names_;
    std::set<std::string> followed_;
    std::map<std::string, File_State> states_;
};

#endif

} // namespace

#ifndef _WIN32
File_State State_Of(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {};
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
            info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec};
}
#endif

std::unique_ptr<File_Watcher> Make_Polling_File_Watcher(milliseconds interval) {
    return std::make_unique<Polling_File_Watcher>(interval);
}

std::unique_ptr<File_Watcher> Make_File_Watcher() {
#ifdef __linux__
    // Read_Events relies on IN_NONBLOCK: without it, the read after the last event would hang.
    const int descriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (descriptor >= 0)
        return std::make_unique<Inotify_File_Watcher>(descriptor);
#endif
    return Make_Polling_File_Watcher(milliseconds(250));
}
