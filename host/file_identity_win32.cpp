#include "file_identity.h"

#include "wide_text_win32.h"

#include <windows.h>

// The C library's stat gives every file the number 0 on Windows; the volume's serial number
// and the file's index are what tell two files apart there.
std::optional<File_Identity> Identity_Of(const std::string& path) {
    // No access asked for: the identity can be read of a file that may not be read. Backup
    // semantics let a folder be opened too.
    const HANDLE file = CreateFileW(Wide_Text(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    return File_Identity{info.dwVolumeSerialNumber,
                         (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}
