#include "file_state.h"

#include "wide_text_win32.h"

#include <windows.h>

namespace {

long long Nanoseconds(LARGE_INTEGER time) { return time.QuadPart * 100; }

} // namespace

// The file is opened for its attributes only, sharing everything, so that following it never
// stands in the way of an editor that writes it or renames another file over it.
File_State State_Of(const std::string& path) {
    const HANDLE file = CreateFileW(Wide_Text(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO times{};
    const bool known = GetFileInformationByHandle(file, &info) != 0 &&
                       GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times) != 0;
    CloseHandle(file);
    if (!known)
        return {};
    return {
        true, info.dwVolumeSerialNumber,
        (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
        static_cast<std::int64_t>((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
        Nanoseconds(times.LastWriteTime),
        // The time of the last change to the file or its attributes, as st_ctim is.
        Nanoseconds(times.ChangeTime)};
}
