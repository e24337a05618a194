/*
 * Identifies a file by stat's device and inode numbers together, since inode numbers repeat from
 * one device to another.
 */
#include "file_identity.h"

#include <sys/stat.h>

std::optional<File_Identity> Identity_Of(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return File_Identity{static_cast<std::uint64_t>(info.st_dev),
                         static_cast<std::uint64_t>(info.st_ino)};
}
