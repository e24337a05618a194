#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths travel through the programs as UTF-8 text. std::filesystem reads a plain string in the
// C library's multibyte encoding, which on Windows is not UTF-8 even where the program's code
// page is; going through char8_t names the encoding on every system (on POSIX systems the
// bytes pass unchanged).

inline std::filesystem::path Path_From_Text(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Path_Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

/// With forward slashes on every system.
inline std::string Generic_Path_Text(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}
