#include "system_text_file_output.h"

#include "file_identity.h"
#include "system_error_text.h"
#include "wide_text_win32.h"

#include <windows.h>

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <functional>
#include <iterator>

// The same rules as on POSIX systems, with Windows' own calls on wide names: the bytes go to a
// temporary file beside the target, every step checked, flushed to the disk, then moved over
// the target in one step, so a failed write keeps the earlier file.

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

Message Windows_Error_Message(DWORD error) {
    return System_Error_Message(Errno_Of_Windows_Error(error));
}

// The temporary file of the write in progress, for the console's handler, which runs on a
// thread of its own. The lock is held while the file is made and recorded, and while it is
// moved into place; the handler takes it and never gives it back, so that a write it cut short
// cannot move its temporary file into place afterwards.
CRITICAL_SECTION Temporary_Lock;
wchar_t Temporary_Path[32768];
bool Temporary_Exists = false;
bool Lock_Ready = false;

class Temporary_Held {
public:
    Temporary_Held() {
        if (Lock_Ready)
            EnterCriticalSection(&Temporary_Lock);
    }
    ~Temporary_Held() {
        if (Lock_Ready)
            LeaveCriticalSection(&Temporary_Lock);
    }
    Temporary_Held(const Temporary_Held&) = delete;
    Temporary_Held& operator=(const Temporary_Held&) = delete;
};

// Ctrl+C, Ctrl+Break, the console window closed, the user logging off or the system shutting
// down: the temporary file goes, then the program ends as it would have.
BOOL WINAPI Remove_Temporary_And_End(DWORD) {
    EnterCriticalSection(&Temporary_Lock);
    if (Temporary_Exists)
        DeleteFileW(Temporary_Path);
    Temporary_Exists = false;
    return FALSE;
}

void Forget_Temporary() {
    const Temporary_Held held;
    Temporary_Exists = false;
}

std::size_t Last_Separator(const std::string& path) { return path.find_last_of("/\\"); }

std::string Folder_Of(const std::string& path) {
    const std::size_t slash = Last_Separator(path);
    if (slash == std::string::npos)
        return ".";
    // "C:\" and "\" keep their separator: without it they name another folder.
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

// Why a file cannot be made in `folder`, for the messages users see most.
Message Folder_Problem(const std::string& folder, DWORD error) {
    const DWORD attributes = GetFileAttributesW(Wide_Text(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD missing = GetLastError();
        if (missing == ERROR_FILE_NOT_FOUND || missing == ERROR_PATH_NOT_FOUND)
            return TAVIMO_TEXT("File_Output", "the folder does not exist");
        if (missing == ERROR_ACCESS_DENIED)
            return TAVIMO_TEXT("File_Output", "there is no permission to write in that folder");
        return Windows_Error_Message(missing);
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TAVIMO_TEXT("File_Output", "a part of the path is not a folder");
    if (error == ERROR_ACCESS_DENIED)
        return TAVIMO_TEXT("File_Output", "there is no permission to write in that folder");
    return Windows_Error_Message(error);
}

// False, with errno set, when a write failed. Every byte goes through `Write_Some`, where the
// bytes meet the disk.
using Write_Function = std::function<long long(int, std::string_view, std::size_t)>;

bool Write_All(int descriptor, std::string_view content, const Write_Function& write_some) {
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t chunk = std::min<std::size_t>(content.size() - done, 1 << 20);
        const long long wrote = write_some(descriptor, content.substr(done, chunk), done);
        if (wrote < 0)
            return false;
        if (wrote == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A console, NUL or a pipe: there is no earlier content to keep, so the bytes go straight in.
Status Write_Through(const std::string& path, int descriptor, std::string_view content,
                     const Write_Function& write_some) {
    if (!Write_All(descriptor, content, write_some))
        return Refuse(path, errno == EBADF
                                ? Message(TAVIMO_TEXT("File_Output", "it is not open for writing"))
                                : System_Error_Message(errno));
    return Status::Ok();
}

// Makes the temporary file beside `target` and records it for the console's handler. A name
// near the length limit gets a short temporary name instead of its own.
HANDLE Make_Temporary(const std::string& folder, const std::string& name, std::wstring& temporary,
                      DWORD& error) {
    const std::string start =
        folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "\\") + ".";
    static unsigned counter = 0;
    const Temporary_Held held;
    for (const std::string& stem : {start + name + ".", start + "tavimo."}) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const unsigned long long mix =
                (GetTickCount64() << 20) ^ (GetCurrentProcessId() << 8) ^ ++counter * 2654435761u;
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "%06llx", mix & 0xffffff);
            temporary = Wide_Text(stem + suffix);
            // Deleting is shared so that the console's handler can remove it while it is open.
            const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE) {
                if (temporary.size() < std::size(Temporary_Path)) {
                    std::wmemcpy(Temporary_Path, temporary.c_str(), temporary.size() + 1);
                    Temporary_Exists = true;
                }
                return file;
            }
            error = GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                break;
        }
        if (error != ERROR_FILENAME_EXCED_RANGE && error != ERROR_PATH_NOT_FOUND)
            break;
    }
    return INVALID_HANDLE_VALUE;
}

// The file a symbolic link or junction leads to, which is the one replaced, as editors do.
std::string Final_Path(HANDLE file, const std::string& path) {
    std::wstring final(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()), 0);
    if (length == 0 || length >= final.size())
        return path;
    final.resize(length);
    // A plain drive path reads as users write it; others keep their \\?\ form.
    if (final.rfind(L"\\\\?\\", 0) == 0 && final.size() > 6 && final[5] == L':')
        final.erase(0, 4);
    return Utf8_Text(final);
}

} // namespace

void Prepare_Signals_For_File_Output() {
    InitializeCriticalSection(&Temporary_Lock);
    Lock_Ready = true;
    SetConsoleCtrlHandler(Remove_Temporary_And_End, TRUE);
    // Messages name files in UTF-8, as the programs hold them; the console shows them so.
    SetConsoleOutputCP(CP_UTF8);
}

long long System_Text_File_Output::Write_Some(int descriptor, std::string_view bytes,
                                              std::size_t /*written*/) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD wrote = 0;
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr)) {
        const DWORD error = GetLastError();
        errno = error == ERROR_INVALID_HANDLE || error == ERROR_ACCESS_DENIED
                    ? EBADF
                    : Errno_Of_Windows_Error(error);
        return -1;
    }
    return wrote;
}

std::string System_Text_File_Output::Linked_File(const std::string& path) const {
    const std::wstring wide = Wide_Text(path);
    const DWORD own = GetFileAttributesW(wide.c_str());
    if (Stream_Descriptor_Of(path) >= 0 || own == INVALID_FILE_ATTRIBUTES ||
        !(own & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    const HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    const std::string linked = Final_Path(file, {});
    CloseHandle(file);
    return linked;
}

Status System_Text_File_Output::Write_Text_File(const std::string& path, std::string_view content) {
    if (path.empty())
        return Refuse(path, TAVIMO_TEXT("File_Output", "no file name was given"));
    const Write_Function write_some = [this](int fd, std::string_view bytes, std::size_t written) {
        return Write_Some(fd, bytes, written);
    };
    if (const int stream = Stream_Descriptor_Of(path); stream >= 0)
        return Write_Through(path, stream, content, write_some);
    std::string target = path;
    const std::wstring wide = Wide_Text(path);
    const HANDLE existing = CreateFileW(
        wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        const DWORD type = GetFileType(existing);
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(existing, &info) != 0;
        const DWORD own = GetFileAttributesW(wide.c_str());
        if (type == FILE_TYPE_DISK && own != INVALID_FILE_ATTRIBUTES &&
            (own & FILE_ATTRIBUTE_REPARSE_POINT))
            target = Final_Path(existing, path);
        CloseHandle(existing);
        if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
            const HANDLE device =
                CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
            if (device == INVALID_HANDLE_VALUE)
                return Refuse(path, Windows_Error_Message(GetLastError()));
            const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(device), _O_BINARY);
            if (descriptor < 0) {
                CloseHandle(device);
                return Refuse(path, System_Error_Message(EMFILE));
            }
            const Status written = Write_Through(path, descriptor, content, write_some);
            _close(descriptor);
            return written;
        }
        if (type != FILE_TYPE_DISK)
            return Refuse(
                path, TAVIMO_TEXT("File_Output", "it is not a regular file, and is left alone"));
        if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return Refuse(path, TAVIMO_TEXT("File_Output", "a folder of that name is in the way"));
    } else {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED)
            return Refuse(path, Folder_Problem(Folder_Of(path), error));
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return Refuse(path, Windows_Error_Message(error));
    }

    const std::string folder = Folder_Of(target);
    const std::size_t name_start = Last_Separator(target);
    std::wstring temporary;
    DWORD error = 0;
    const HANDLE file =
        Make_Temporary(folder, target.substr(name_start == std::string::npos ? 0 : name_start + 1),
                       temporary, error);
    if (file == INVALID_HANDLE_VALUE)
        return Refuse(path, Folder_Problem(folder, error));
    // The C library's descriptor owns the handle from here; closing it closes both.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        Forget_Temporary();
        return Refuse(path, System_Error_Message(EMFILE));
    }

    const auto fail = [&](Message reason) {
        _close(descriptor);
        DeleteFileW(temporary.c_str());
        Forget_Temporary();
        return Refuse(path, std::move(reason));
    };
    if (!Write_All(descriptor, content, write_some))
        return fail(System_Error_Message(errno));
    // A disk that accepted the bytes into its cache may still refuse them here.
    if (!FlushFileBuffers(file))
        return fail(Windows_Error_Message(GetLastError()));
    if (_close(descriptor) != 0) {
        const int error_number = errno;
        DeleteFileW(temporary.c_str());
        Forget_Temporary();
        return Refuse(path, System_Error_Message(error_number));
    }
    const Temporary_Held held;
    if (!MoveFileExW(temporary.c_str(), Wide_Text(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        Temporary_Exists = false;
        return Refuse(
            path, error == ERROR_ACCESS_DENIED
                      ? Message(TAVIMO_TEXT("File_Output", "the finished file could not take the "
                                                           "place of the old one"))
                      : Windows_Error_Message(error));
    }
    Temporary_Exists = false;
    return Status::Ok();
}

bool System_Text_File_Output::Same_File(const std::string& a, const std::string& b) const {
    const std::optional<File_Identity> first = Identity_Of(a);
    const std::optional<File_Identity> second = Identity_Of(b);
    return first && second && *first == *second;
}

bool System_Text_File_Output::Holds_Text(const std::string& path, std::string_view content) const {
    if (Stream_Descriptor_Of(path) >= 0)
        return false;
    const HANDLE file = CreateFileW(Wide_Text(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool same = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
                static_cast<unsigned long long>(size.QuadPart) == content.size();
    char buffer[65536];
    std::size_t at = 0;
    while (same) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            same = false;
            break;
        }
        if (got == 0) {
            same = at == content.size();
            break;
        }
        same = at + got <= content.size() && std::memcmp(buffer, content.data() + at, got) == 0;
        at += got;
    }
    CloseHandle(file);
    return same;
}
