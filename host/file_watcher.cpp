#include "file_watcher.h"

#include "file_state.h"

#include <algorithm>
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

class Polling_File_Watcher final : public File_Watcher {
public:
    explicit Polling_File_Watcher(milliseconds interval) : interval_(interval) {}

    void Follow(const std::vector<std::string>& paths) override {
        states_.clear();
        for (const std::string& path : paths)
            states_[path] = State_Of(path);
    }

    std::vector<std::string> Wait_For_Changes(milliseconds timeout) override {
        const Clock::time_point end = Clock::now() + timeout;
        for (;;) {
            std::vector<std::string> changed = Changed();
            if (!changed.empty()) {
                // Wait until the files stay as they are for one interval.
                for (std::vector<std::string> more = changed; !more.empty(); more = Changed()) {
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
                changed.push_back(path);
            }
        }
        return changed;
    }

    milliseconds interval_;
    std::map<std::string, File_State> states_;
};

#ifdef __linux__

// Watches the folders that hold the files, since an editor's save often replaces the file (a
// watch on the file itself would follow the old one away).
class Inotify_File_Watcher final : public File_Watcher {
public:
    explicit Inotify_File_Watcher(int descriptor) : descriptor_(descriptor) {}
    ~Inotify_File_Watcher() override { close(descriptor_); }
    Inotify_File_Watcher(const Inotify_File_Watcher&) = delete;
    Inotify_File_Watcher& operator=(const Inotify_File_Watcher&) = delete;

    void Follow(const std::vector<std::string>& paths) override {
        for (const auto& [watch, folder] : folders_)
            inotify_rm_watch(descriptor_, watch);
        folders_.clear();
        followed_ = std::set<std::string>(paths.begin(), paths.end());
        std::set<std::string> folders;
        for (const std::string& path : paths) {
            const std::size_t slash = path.find_last_of('/');
            folders.insert(slash == 0 ? "/" : path.substr(0, slash));
        }
        for (const std::string& folder : folders) {
            const int watch = inotify_add_watch(descriptor_, folder.c_str(),
                                                IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB);
            if (watch >= 0)
                folders_[watch] = folder;
        }
    }

    std::vector<std::string> Wait_For_Changes(milliseconds timeout) override {
        std::set<std::string> changed;
        const Clock::time_point end = Clock::now() + timeout;
        for (;;) {
            int wait = -1;
            if (!changed.empty())
                wait = static_cast<int>(Settle_Time.count());
            else if (timeout.count() >= 0)
                wait = static_cast<int>(std::max<long long>(
                    0, std::chrono::duration_cast<milliseconds>(end - Clock::now()).count()));
            pollfd ready{descriptor_, POLLIN, 0};
            const int got = poll(&ready, 1, wait);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return {changed.begin(), changed.end()};
            Read_Events(changed);
        }
    }

private:
    void Read_Events(std::set<std::string>& changed) {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = read(descriptor_, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // Notices were lost: any file may have changed.
                if (event->mask & IN_Q_OVERFLOW)
                    changed.insert(followed_.begin(), followed_.end());
                const auto folder = folders_.find(event->wd);
                if (folder == folders_.end() || event->len == 0)
                    continue;
                const std::string path =
                    (folder->second == "/" ? "" : folder->second) + "/" + event->name;
                if (followed_.count(path) > 0)
                    changed.insert(path);
            }
        }
    }

    int descriptor_;
    std::map<int, std::string> folders_;
    std::set<std::string> followed_;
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
    const int descriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (descriptor >= 0)
        return std::make_unique<Inotify_File_Watcher>(descriptor);
#endif
    return Make_Polling_File_Watcher(milliseconds(250));
}
