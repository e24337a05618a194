#include "picture_file.h"

#include "system_error_text.h"
#include "wide_text_win32.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <utility>

// Windows has no mmap: the file is read whole into the program's memory, where the memory
// limit counts it (`Bytes_Held`).

namespace {

Message Reason_For_Error(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return TAVIMO_TEXT("Picture_File", "the file does not exist.");
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return TAVIMO_TEXT("Picture_File", "there is no permission to read it.");
    default:
        return Message(TAVIMO_TEXT("Picture_File", "%1."))
            .Arg(System_Error_Message(Errno_Of_Windows_Error(error)));
    }
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

Picture_File::Picture_File(Picture_File&& other) noexcept { *this = std::move(other); }

Picture_File& Picture_File::operator=(Picture_File&& other) noexcept {
    if (this == &other)
        return *this;
    read_ = std::move(other.read_);
    bytes_ = read_;
    other.bytes_ = {};
    other.read_.clear();
    return *this;
}

Picture_File::~Picture_File() = default;

Result<Picture_File> Open_Picture_File(const std::string& path) {
    // Shared for writing and deleting too: a picture that an editor holds open still reads.
    // Backup semantics open a folder as well, so that it is told apart from a missing file.
    const Handle handle(
        CreateFileW(Wide_Text(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (handle.Get() == INVALID_HANDLE_VALUE)
        return Refuse_Picture(path, Reason_For_Error(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle.Get(), &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Refuse_Picture(path, TAVIMO_TEXT("Picture_File", "it is a folder, not a picture."));
    // A pipe, console or device would block the read or never end.
    if (GetFileType(handle.Get()) != FILE_TYPE_DISK)
        return Refuse_Picture(path, Not_A_Supported_Kind());

    // Read up to just past the limit: a larger file is refused by the readers' own checks.
    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(handle.Get(), &size) && size.QuadPart > 0)
        bytes.reserve(
            static_cast<std::size_t>(std::min<LONGLONG>(size.QuadPart, Decode_Limit_Bytes + 1)));
    char chunk[65536];
    while (std::int64_t(bytes.size()) <= Decode_Limit_Bytes) {
        DWORD got = 0;
        if (!ReadFile(handle.Get(), chunk, sizeof chunk, &got, nullptr))
            return Refuse_Picture(
                path, Message(TAVIMO_TEXT("Picture_File", "it cannot be read (%1)."))
                          .Arg(System_Error_Message(Errno_Of_Windows_Error(GetLastError()))));
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    if (bytes.empty())
        return Refuse_Picture(path, TAVIMO_TEXT("Picture_File", "the file is empty."));
    Picture_File file;
    file.read_ = std::move(bytes);
    file.bytes_ = file.read_;
    return file;
}

// The bytes are the program's own copy, read before any of them is decoded: a later write to
// the file cannot reach them.
bool Picture_File::Changed() const { return false; }
