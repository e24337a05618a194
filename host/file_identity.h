#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

/// Which file a path names on disk, whatever name or link it is reached by: the device (the
/// volume on Windows) and the file's number on it.
struct File_Identity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend auto operator<=>(const File_Identity&, const File_Identity&) = default;
};

/// The identity of the file `path` names, links followed; none when it cannot be looked at.
std::optional<File_Identity> Identity_Of(const std::string& path);
