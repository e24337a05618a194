#include "system_text_file_output.h"

#include "system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

Status Refuse(const std::string& path, const std::string& reason) {
    return Status::Failed("Cannot write the sprite file \"" + path + "\": " + reason + ".");
}

} // namespace

// Every step's result is checked (a short write on a full disk or under a file-size limit
// fails rather than replacing the earlier file with a truncated one), on the path's own bytes,
// with no round trip through text that could name another file.
namespace {

std::string Folder_Of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Why a file cannot be created in `folder`, for the messages users see most.
std::string Folder_Problem(const std::string& folder, int error_number) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return "the folder does not exist";
        return System_Error_Text(errno);
    }
    if (!S_ISDIR(info.st_mode))
        return "a part of the path is not a folder";
    if (error_number == EACCES || error_number == EPERM)
        return "there is no permission to write in that folder";
    return System_Error_Text(error_number);
}

bool Write_All(int fd, std::string_view content, long long full_after) {
    std::size_t done = 0;
    while (done < content.size()) {
        std::size_t chunk = content.size() - done;
        if (full_after >= 0) {
            if (static_cast<unsigned long long>(full_after) <= done) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, static_cast<std::size_t>(full_after) - done);
        }
        const ssize_t wrote = write(fd, content.data() + done, chunk);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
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

} // namespace

Status System_Text_File_Output::Write_Text_File(const std::string& path, std::string_view content) {
    if (path.empty())
        return Refuse(path, "no file name was given");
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
                    return Refuse(path, "it is a symbolic link to a file that does not exist");
                return Refuse(path, System_Error_Text(errno));
            }
            target = resolved;
            if (stat(target.c_str(), &info) != 0)
                return Refuse(path, System_Error_Text(errno));
        }
        if (S_ISDIR(info.st_mode))
            return Refuse(path, "a folder of that name is in the way");
        if (!S_ISREG(info.st_mode))
            return Refuse(path, "it is not a regular file but a device, pipe or socket, which "
                                "is left alone");
        existed = true;
        mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Refuse(path, System_Error_Text(errno));
    }

    const std::string folder = Folder_Of(target);
    const std::size_t name_start = target.find_last_of('/');
    std::string temporary = (folder == "/" ? "" : folder) + "/." +
                            target.substr(name_start == std::string::npos ? 0 : name_start + 1) +
                            ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return Refuse(path, Folder_Problem(folder, errno));

    const auto fail = [&](int error_number) {
        close(fd);
        unlink(temporary.c_str());
        return Refuse(path, System_Error_Text(error_number));
    };
    if (!existed) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0)
        return fail(errno);
    if (!Write_All(fd, content, full_after_))
        return fail(errno);
    // A disk that accepted the bytes into its cache may still refuse them here.
    if (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return fail(errno);
    if (close(fd) != 0) {
        const int error_number = errno;
        unlink(temporary.c_str());
        return Refuse(path, System_Error_Text(error_number));
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error_number = errno;
        unlink(temporary.c_str());
        return Refuse(path, System_Error_Text(error_number));
    }
    return Status::Ok();
}

bool System_Text_File_Output::Same_File(const std::string& a, const std::string& b) const {
    struct stat first {};
    struct stat second {};
    if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
