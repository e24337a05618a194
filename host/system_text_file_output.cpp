#include "system_text_file_output.h"

#include "closed_folder.h"
#include "system_error_text.h"

#include <cerrno>

#if defined(__unix__) || defined(__APPLE__)
#include <atomic>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#endif

namespace {

Status Refuse(const std::string& path, Message reason) {
    if (path == "-")
        return Status::Failed(
            Message(
                TAVIMO_TEXT("File_Output", "Cannot write the sprite file to standard output: %1."))
                .Arg(std::move(reason)));
    return Status::Failed(
        Message(TAVIMO_TEXT("File_Output", "Cannot write the sprite file \"%1\": %2."))
            .Arg(path)
            .Arg(std::move(reason)));
}

} // namespace

#if defined(__unix__) || defined(__APPLE__)

// Qt's QSaveFile keeps small writes in a buffer whose failed flush commit() does not report, so
// a short write on a full disk or under a file-size limit would replace the earlier file with a
// truncated one and count as success. Here every step's result is checked, on the path's own
// bytes (no round trip through text that could name another file).
namespace {

// The temporary file of the write in progress, for the signal handler, which may only use
// what is already in memory. One write at a time: both programs write from one thread.
char Temporary_Path[PATH_MAX];
enum Temporary_State : int { No_Temporary, Making_Temporary, Temporary_Exists };
std::atomic<int> Temporary{No_Temporary};
static_assert(std::atomic<int>::is_always_lock_free);

// Every signal whose default action ends the program and that a program may be sent (by a
// user, a service manager, a time limit, a profiler left on), faults aside.
constexpr int Ending_Signals[] = {
    SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGTRAP,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGIO
    SIGIO,
#endif
};

// Keeps the ending signals off this thread while the temporary file is made, recorded or
// renamed, so that the handler never sees a name half recorded.
class Signals_Held {
public:
    Signals_Held() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal_number : Ending_Signals)
            sigaddset(&held, signal_number);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~Signals_Held() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    Signals_Held(const Signals_Held&) = delete;
    Signals_Held& operator=(const Signals_Held&) = delete;

private:
    sigset_t before_{};
};

extern "C" void Remove_Temporary_And_End(int signal_number) {
    // Another thread may be between making the file and recording it; that takes no time.
    while (Temporary.load() == Making_Temporary) {
    }
    if (Temporary.load() == Temporary_Exists)
        unlink(Temporary_Path);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal_number, &plain, nullptr);
    // Delivered as soon as the handler returns, now with the signal's own action.
    raise(signal_number);
}

void Forget_Temporary() {
    const Signals_Held held;
    Temporary.store(No_Temporary);
}

std::string Folder_Of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

Message No_Permission_In(const std::string& folder) {
    if (const std::optional<std::string> closed = First_Closed_Folder(folder + "/"))
        return Message(
                   TAVIMO_TEXT("File_Output", "there is no permission to open the folder \"%1\""))
            .Arg(*closed);
    return TAVIMO_TEXT("File_Output", "there is no permission to write in that folder");
}

// Why a file cannot be created in `folder`, for the messages users see most.
Message Folder_Problem(const std::string& folder, int error_number) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return TAVIMO_TEXT("File_Output", "the folder does not exist");
        if (errno == EACCES)
            return No_Permission_In(folder);
        return System_Error_Message(errno);
    }
    if (!S_ISDIR(info.st_mode))
        return TAVIMO_TEXT("File_Output", "a part of the path is not a folder");
    if (error_number == EACCES || error_number == EPERM)
        return No_Permission_In(folder);
    // The folder is there, yet a new file in it "does not exist": /proc and its kind hold only
    // the files the system makes.
    if (error_number == ENOENT)
        return Message(TAVIMO_TEXT("File_Output", "the folder \"%1\" takes no new files (it is "
                                                  "one of the system's own, such as /proc)"))
            .Arg(folder);
    return System_Error_Message(error_number);
}

using Write_Function = std::function<long long(int, std::string_view, std::size_t)>;

bool Write_All(int fd, std::string_view content, const Write_Function& write_some) {
    std::size_t done = 0;
    while (done < content.size()) {
        const long long wrote = write_some(fd, content.substr(done), done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            // A stream handed over without waiting (a shared pipe) takes the rest when it can.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                if (poll(&ready, 1, -1) >= 0 || errno == EINTR)
                    continue;
            }
            return false;
        }
        if (wrote == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A terminal, /dev/null or a pipe: there is no earlier content to keep, so the bytes go
// straight in. A pipe that no program reads from is refused rather than waited on.
Status Write_Through_Device(const std::string& path, const std::string& target,
                            std::string_view content, const Write_Function& write_some) {
    const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENXIO)
            return Refuse(
                path,
                TAVIMO_TEXT("File_Output",
                            "it is a pipe that no program is reading from, which is left alone"));
        if (errno == EACCES)
            return Refuse(path,
                          TAVIMO_TEXT("File_Output", "there is no permission to write to it"));
        return Refuse(path, System_Error_Message(errno));
    }
    struct stat info {};
    // The name may have come to stand for a regular file since it was looked at; that one
    // would be written over in place, which only the temporary file may do.
    if (fstat(fd, &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
        close(fd);
        return Refuse(path, TAVIMO_TEXT("File_Output", "it changed while it was being opened"));
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!Write_All(fd, content, write_some)) {
        const int error_number = errno;
        close(fd);
        return Refuse(path, System_Error_Message(error_number));
    }
    if (close(fd) != 0 && errno != EINTR)
        return Refuse(path, System_Error_Message(errno));
    return Status::Ok();
}

// The temporary file of a write holds a lock for as long as the write goes on, so that a run
// killed where it could not clean up (SIGKILL, a power cut) leaves one that no lock holds, which
// the next write into that folder removes. Only names this class makes are looked at: those of
// a sprite file, the short name, and those of the file being written.
bool Temporary_Name_Of_Ours(const std::string& entry, const std::string& name) {
    constexpr std::size_t suffix = 7; // ".XXXXXX", as mkstemp fills it in
    if (entry.size() < 2 + suffix || entry[0] != '.' || entry[entry.size() - suffix] != '.')
        return false;
    for (std::size_t at = entry.size() - suffix + 1; at < entry.size(); ++at)
        if (!std::isalnum(static_cast<unsigned char>(entry[at])))
            return false;
    const std::string_view made(entry.data() + 1, entry.size() - 1 - suffix);
    return made == name || made == "tavimo" || made.ends_with(".Sprite");
}

void Remove_Left_Temporaries(const std::string& folder, const std::string& name) {
    DIR* listing = opendir(folder.c_str());
    if (!listing)
        return;
    const std::string start = (folder == "/" ? "" : folder) + "/";
    while (const dirent* entry = readdir(listing)) {
        if (!Temporary_Name_Of_Ours(entry->d_name, name))
            continue;
        const std::string path = start + entry->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Held by a write in progress, or no longer the file of that name: left alone.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 &&
            S_ISREG(opened.st_mode) && lstat(path.c_str(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            unlink(path.c_str());
        close(fd);
    }
    closedir(listing);
}

// Makes the temporary file beside `target`, locked, and records it for the signal handler. A
// name near the system's limit gets a short temporary name instead of its own.
int Make_Temporary(const std::string& folder, const std::string& name, std::string& temporary) {
    const std::string start = (folder == "/" ? "" : folder) + "/.";
    int fd = -1;
    int error_number = 0;
    {
        const Signals_Held held;
        Temporary.store(Making_Temporary);
        for (const std::string& candidate : {start + name + ".XXXXXX", start + "tavimo.XXXXXX"}) {
            temporary = candidate;
            if (temporary.size() >= sizeof Temporary_Path) {
                error_number = ENAMETOOLONG;
                continue;
            }
            fd = mkstemp(temporary.data());
            error_number = errno;
            // Another run may have found the new file before it was locked and removed it as
            // left behind; then another is made.
            struct stat info {};
            while (fd >= 0 &&
                   (flock(fd, LOCK_EX) != 0 || fstat(fd, &info) != 0 || info.st_nlink == 0)) {
                close(fd);
                temporary = candidate;
                fd = mkstemp(temporary.data());
                error_number = errno;
            }
            if (fd >= 0 || error_number != ENAMETOOLONG)
                break;
        }
        if (fd >= 0) {
            std::memcpy(Temporary_Path, temporary.c_str(), temporary.size() + 1);
            Temporary.store(Temporary_Exists);
        } else {
            Temporary.store(No_Temporary);
        }
    }
    errno = error_number;
    return fd;
}

} // namespace

void Prepare_Signals_For_File_Output() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    for (const int signal_number : Ending_Signals) {
        // One ignored (as under nohup) or handled by someone else is left so.
        struct sigaction before {};
        if (sigaction(signal_number, nullptr, &before) != 0 ||
            (before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler != SIG_DFL)
            continue;
        struct sigaction removing {};
        removing.sa_handler = Remove_Temporary_And_End;
        sigemptyset(&removing.sa_mask);
        for (const int other : Ending_Signals)
            sigaddset(&removing.sa_mask, other);
        removing.sa_flags = SA_RESTART;
        sigaction(signal_number, &removing, nullptr);
    }
}

long long System_Text_File_Output::Write_Some(int descriptor, std::string_view bytes,
                                              std::size_t /*written*/) {
    return write(descriptor, bytes.data(), bytes.size());
}

Status System_Text_File_Output::Write_Text_File(const std::string& path, std::string_view content) {
    if (path.empty())
        return Refuse(path, TAVIMO_TEXT("File_Output", "no file name was given"));
    const Write_Function write_some = [this](int fd, std::string_view bytes, std::size_t written) {
        return Write_Some(fd, bytes, written);
    };
    if (const int stream = Stream_Descriptor_Of(path); stream >= 0) {
        if (!Write_All(stream, content, write_some))
            return Refuse(path, errno == EBADF ? Message(TAVIMO_TEXT("File_Output",
                                                                     "it is not open for writing"))
                                               : System_Error_Message(errno));
        return Status::Ok();
    }
    std::string target = path;
    mode_t mode = 0;
    bool existed = false;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            // A link is followed, as editors do: the file it names is the one replaced.
            char resolved[PATH_MAX];
            if (!realpath(path.c_str(), resolved)) {
                if (errno == ENOENT)
                    return Refuse(
                        path, TAVIMO_TEXT("File_Output",
                                          "it is a symbolic link to a file that does not exist"));
                return Refuse(path, System_Error_Message(errno));
            }
            target = resolved;
            if (stat(target.c_str(), &info) != 0)
                return Refuse(path, System_Error_Message(errno));
        }
        if (S_ISDIR(info.st_mode))
            return Refuse(path, TAVIMO_TEXT("File_Output", "a folder of that name is in the way"));
        if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))
            return Write_Through_Device(path, target, content, write_some);
        if (!S_ISREG(info.st_mode))
            return Refuse(
                path,
                TAVIMO_TEXT(
                    "File_Output",
                    "it is not a regular file but a block device or socket, which is left alone"));
        existed = true;
        mode = info.st_mode & 07777;
    } else if (errno == EACCES) {
        return Refuse(path, No_Permission_In(Folder_Of(path)));
    } else if (errno != ENOENT) {
        return Refuse(path, System_Error_Message(errno));
    }

    const std::string folder = Folder_Of(target);
    const std::size_t name_start = target.find_last_of('/');
    const std::string name = target.substr(name_start == std::string::npos ? 0 : name_start + 1);
    Remove_Left_Temporaries(folder, name);
    std::string temporary;
    const int fd = Make_Temporary(folder, name, temporary);
    if (fd < 0)
        return Refuse(path, Folder_Problem(folder, errno));
    // Keeps the lock after the file is closed, until it has its name.
    const int lock = dup(fd);

    const auto fail = [&](int error_number) {
        close(fd);
        unlink(temporary.c_str());
        Forget_Temporary();
        if (lock >= 0)
            close(lock);
        return Refuse(path, System_Error_Message(error_number));
    };
    if (lock < 0)
        return fail(errno);
    if (!existed) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0)
        return fail(errno);
    if (!Write_All(fd, content, write_some))
        return fail(errno);
    // A disk that accepted the bytes into its cache may still refuse them here.
    if (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return fail(errno);
    if (close(fd) != 0) {
        const int error_number = errno;
        unlink(temporary.c_str());
        Forget_Temporary();
        close(lock);
        return Refuse(path, System_Error_Message(error_number));
    }
    const Signals_Held held;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error_number = errno;
        unlink(temporary.c_str());
        Temporary.store(No_Temporary);
        close(lock);
        return Refuse(path, System_Error_Message(error_number));
    }
    Temporary.store(No_Temporary);
    close(lock);
    return Status::Ok();
}

bool System_Text_File_Output::Same_File(const std::string& a, const std::string& b) const {
    struct stat first {};
    struct stat second {};
    if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string System_Text_File_Output::Linked_File(const std::string& path) const {
    struct stat info {};
    if (Stream_Descriptor_Of(path) >= 0 || lstat(path.c_str(), &info) != 0 ||
        !S_ISLNK(info.st_mode))
        return {};
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool System_Text_File_Output::Holds_Text(const std::string& path, std::string_view content) const {
    if (Stream_Descriptor_Of(path) >= 0)
        return false;
    // O_NONBLOCK: a pipe or device put in the file's place must not hold the run up; it is
    // refused below as no regular file.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return false;
    struct stat info {};
    bool same = fstat(file, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<unsigned long long>(info.st_size) == content.size();
    char buffer[65536];
    std::size_t at = 0;
    while (same) {
        const ssize_t got = read(file, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            same = got == 0 && at == content.size();
            break;
        }
        const std::size_t count = static_cast<std::size_t>(got);
        same = at + count <= content.size() && std::memcmp(buffer, content.data() + at, count) == 0;
        at += count;
    }
    close(file);
    return same;
}

#else

// Elsewhere the standard library's streams do the same: a temporary file beside the target,
// checked at every step, then renamed over it.
Status System_Text_File_Output::Write_Text_File(const std::string& path, std::string_view content) {
    namespace fs = std::filesystem;
    if (path.empty())
        return Refuse(path, TAVIMO_TEXT("File_Output", "no file name was given"));
    const fs::path target(path);
    std::error_code error;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error))
        return Refuse(path, TAVIMO_TEXT("File_Output", "the folder does not exist"));
    if (fs::is_directory(target, error))
        return Refuse(path, TAVIMO_TEXT("File_Output", "a folder of that name is in the way"));
    if (fs::exists(target, error) && !fs::is_regular_file(target, error))
        return Refuse(path,
                      TAVIMO_TEXT("File_Output", "it is not a regular file, and is left alone"));
    fs::path temporary = target;
    temporary += ".tavimo-new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return Refuse(
                path, TAVIMO_TEXT("File_Output", "there is no permission to write in that folder"));
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, error);
            return Refuse(path, TAVIMO_TEXT("File_Output", "a write failed"));
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return Refuse(path,
                      TAVIMO_TEXT("File_Output",
                                  "the finished file could not take the place of the old one"));
    }
    return Status::Ok();
}

// The streams above write without a descriptor of the system's.
long long System_Text_File_Output::Write_Some(int, std::string_view, std::size_t) {
    errno = ENOSYS;
    return -1;
}

void Prepare_Signals_For_File_Output() {}

// The rename above puts the new file in a link's own place, so the name given is the file.
std::string System_Text_File_Output::Linked_File(const std::string& path) const {
    (void)path;
    return {};
}

bool System_Text_File_Output::Same_File(const std::string& a, const std::string& b) const {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool System_Text_File_Output::Holds_Text(const std::string& path, std::string_view content) const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) != content.size() || error)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.good() || in.eof() ? held == content : false;
}

#endif
