#include "closed_folder.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::optional<std::string> First_Closed_Folder(const std::string& path) {
#if defined(__unix__) || defined(__APPLE__)
    const bool absolute = !path.empty() && path[0] == '/';
    for (std::size_t slash = path.find('/', absolute ? 1 : 0); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (part.empty() || part.back() == '/')
            continue;
        struct stat info {};
        // A part that cannot be looked at lies inside a folder already passed, or is missing.
        if (stat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return std::nullopt;
        // Checked with the effective user, the one the system checks an open with.
        if (faccessat(AT_FDCWD, part.c_str(), X_OK, AT_EACCESS) != 0)
            return part;
    }
#else
    (void)path;
#endif
    return std::nullopt;
}
