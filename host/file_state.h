#pragma once

#include <cstdint>
#include <string>

// What the polling watcher compares of a file: its identity, size and times, each read by the
// system's own call (file_watcher.cpp, file_watcher_win32.cpp).
struct File_State {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    long long modified_ns = 0;
    long long changed_ns = 0;
    friend bool operator==(const File_State&, const File_State&) = default;
};

File_State State_Of(const std::string& path);
