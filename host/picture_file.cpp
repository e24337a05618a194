#include "picture_file.h"

#include "closed_folder.h"
#include "picture_kinds.h"
#include "system_error_text.h"

// Windows opens and reads the file with calls of its own (picture_file_win32.cpp).
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <optional>
#include <utility>

#ifndef _WIN32
namespace {

// The path up to its first part that exists and is not a folder, when there is one.
std::optional<std::string> First_Non_Folder(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat info {};
        if (stat(part.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return part;
    }
    return std::nullopt;
}

Message Reason_For_Error(const std::string& path, int error_number) {
    if (error_number == ENOENT)
        return TAVIMO_TEXT("Picture_File", "the file does not exist.");
    if (error_number == EACCES) {
        if (const auto closed = First_Closed_Folder(path))
            return Message(
                       TAVIMO_TEXT("Picture_File",
                                   "there is no permission to open the folder \"%1\" it lies in."))
                .Arg(*closed);
        return TAVIMO_TEXT("Picture_File", "there is no permission to read it.");
    }
    if (error_number == ENOTDIR)
        if (const auto part = First_Non_Folder(path))
            return Message(TAVIMO_TEXT("Picture_File", "\"%1\" is not a folder.")).Arg(*part);
    return Message(TAVIMO_TEXT("Picture_File", "%1.")).Arg(System_Error_Message(error_number));
}

class Handle {
public:
    explicit Handle(int fd) : fd_(fd) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (fd_ >= 0)
            close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

} // namespace

Picture_File::Picture_File(Picture_File&& other) noexcept { *this = std::move(other); }

Picture_File& Picture_File::operator=(Picture_File&& other) noexcept {
    if (this == &other)
        return *this;
    if (mapped_)
        munmap(mapped_, mapped_size_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    mapped_size_ = std::exchange(other.mapped_size_, 0);
    const bool own = !other.read_.empty() && other.bytes_.data() == other.read_.data();
    read_ = std::move(other.read_);
    bytes_ = own ? std::string_view(read_) : other.bytes_;
    other.bytes_ = {};
    other.read_.clear();
    return *this;
}

Picture_File::~Picture_File() {
    if (mapped_)
        munmap(mapped_, mapped_size_);
}
#endif

Status Refuse_Picture(const std::string& path, Message reason) {
    return Status::Failed(Message(TAVIMO_TEXT("Picture_File", "Cannot open \"%1\": %2"))
                              .Arg(path)
                              .Arg(std::move(reason)));
}

Message Not_A_Supported_Kind() {
    return Message(TAVIMO_TEXT("Picture_File", "it is not a picture of a supported kind (%1)."))
        .Arg(Picture_Kinds_Message());
}

Message Ends_Early() {
    return TAVIMO_TEXT("Picture_File", "the picture is damaged: its data ends early.");
}

Message Damaged_Or_Unreadable(std::string_view kind) {
    return Message(TAVIMO_TEXT("Picture_File",
                               "the picture is damaged, or is a kind of %1 that cannot be read."))
        .Arg(kind);
}

#ifndef _WIN32
Result<Picture_File> Open_Picture_File(const std::string& path) {
    // The file is opened by its bytes, never through text, so that any name reaches it.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return Refuse_Picture(path, Reason_For_Error(path, errno));
    if (S_ISDIR(info.st_mode))
        return Refuse_Picture(path, TAVIMO_TEXT("Picture_File", "it is a folder, not a picture."));
    // A pipe or device would block the read or never end.
    if (!S_ISREG(info.st_mode))
        return Refuse_Picture(path, Not_A_Supported_Kind());
    // Opened without waiting, in case the name came to stand for a pipe since it was looked at.
    const Handle handle(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (handle.Get() < 0)
        return Refuse_Picture(path, Reason_For_Error(path, errno));
    if (fstat(handle.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Refuse_Picture(path, Not_A_Supported_Kind());

    Picture_File file;
    if (info.st_size > 0) {
        void* mapped =
            mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, handle.Get(), 0);
        if (mapped != MAP_FAILED) {
            file.mapped_ = mapped;
            file.mapped_size_ = std::size_t(info.st_size);
            file.bytes_ = std::string_view(static_cast<const char*>(mapped), file.mapped_size_);
            return file;
        }
    }
    // Files of the system's own (under /proc) report no size yet have content; those are read
    // whole, up to just past the limit, and only a file with nothing in it is empty.
    std::string bytes;
    char chunk[65536];
    while (std::int64_t(bytes.size()) <= Decode_Limit_Bytes) {
        const ssize_t got = read(handle.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                break;
            return Refuse_Picture(path,
                                  Message(TAVIMO_TEXT("Picture_File", "it cannot be read (%1)."))
                                      .Arg(System_Error_Message(errno)));
        }
        if (got == 0)
            break;
        bytes.append(chunk, std::size_t(got));
    }
    if (bytes.empty())
        return Refuse_Picture(path, TAVIMO_TEXT("Picture_File", "the file is empty."));
    file.read_ = std::move(bytes);
    file.bytes_ = file.read_;
    return file;
}
#endif

namespace {

std::int64_t Whole_MiB(std::int64_t bytes) { return (bytes + (1 << 20) - 1) >> 20; }

} // namespace

Status Check_Stated_Size(const std::string& path, std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0)
        return Refuse_Picture(
            path, Message(TAVIMO_TEXT("Picture_File",
                                      "the picture is damaged: it has no pixels (%1 x %2)."))
                      .Arg(width)
                      .Arg(height));
    // Each side is below 2^32, so the product cannot overflow.
    if (width * height > Decode_Limit_Bytes / 4)
        return Refuse_Picture(
            path,
            Message(TAVIMO_TEXT("Picture_File",
                                "the picture is too large (%1 x %2 pixels, more than %3 MiB)."))
                .Arg(width)
                .Arg(height)
                .Arg(Decode_Limit_MiB));
    return Status::Ok();
}

Status Check_Peak_Bytes(const std::string& path, std::int64_t width, std::int64_t height,
                        std::int64_t peak) {
    if (peak <= Decode_Limit_Bytes)
        return Status::Ok();
    return Refuse_Picture(
        path, Message(TAVIMO_TEXT("Picture_File", "the picture is too large to decode (%1 x %2 "
                                                  "pixels need %3 MiB at once, more than %4 MiB)."))
                  .Arg(width)
                  .Arg(height)
                  .Arg(Whole_MiB(peak))
                  .Arg(Decode_Limit_MiB));
}

Rect Area_Needed(const Decode_Request& request, int width, int height) {
    const Rect whole{0, 0, width, height};
    if (!request.area_for)
        return whole;
    return (*request.area_for)(width, height).Intersected(whole);
}
