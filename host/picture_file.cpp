#include "picture_file.h"

#include "closed_folder.h"
#include "picture_kinds.h"
#include "system_error_text.h"

// Windows opens and reads the file with calls of its own (picture_file_win32.cpp).
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#ifndef _WIN32
namespace {

// The path up to its first part that exists and is not a folder, when there is one.
std::optional<std::string> First_Non_Folder(const std::string& path) {
    // Starting at 1 skips the root's slash. For /a/b.png/c this tries /a, then /a/b.png; the whole
    // path is not tried, since only what stands before a slash must be a folder.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        struct stat info {};
        if (stat(part.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return part;
    }
    return std::nullopt;
}

// The error number comes in as an argument because the stat calls made while looking for the
// culprit can change errno.
Message Reason_For_Error(const std::string& path, int error_number) {
    if (error_number == ENOENT)
        return TAVIMO_TEXT("Picture_File", "the file does not exist.");
    if (error_number == EACCES) {
        // The system gives the same error for a folder that may not be entered and a file that may
        // not be read, so a closed folder is looked for first.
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

// Why a file that is no folder and no regular file is not read: a pipe or device would block
// the read or never end.
Message Not_A_Regular_File(mode_t mode) {
    if (S_ISFIFO(mode))
        return TAVIMO_TEXT("Picture_File", "it is a pipe, not a regular file.");
    if (S_ISSOCK(mode))
        return TAVIMO_TEXT("Picture_File", "it is a socket, not a regular file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return TAVIMO_TEXT("Picture_File", "it is a device, not a regular file.");
    return TAVIMO_TEXT("Picture_File", "it is not a regular file.");
}

std::int64_t Nanoseconds(const timespec& time) {
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// A mapped file that another program cuts short (an editor saving in place, cp over it)
// raises SIGBUS at the first read past its new end, which would end the program in the
// middle of a decode. The handler puts zeros in the place of the lost pages of a mapping it
// knows, marks it cut, and lets the read go on; the decoder reports the file as changed.
// Reading the whole file instead costs the time and memory of all its bytes where an area
// needs only a few rows of it. The mappings are kept where the handler can read them without
// a lock: a slot is free, being filled or emptied, or live.
enum Slot_State : int { Free_Slot, Busy_Slot, Live_Slot };
struct Mapping_Slot {
    std::atomic<int> state{Free_Slot};
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> cut{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
constexpr int Mapping_Slots = 64;
Mapping_Slot Mappings[Mapping_Slots];
struct sigaction Earlier_Bus_Action {};
std::uintptr_t Page_Size = 4096;

extern "C" void Replace_Lost_Pages(int signal_number, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Mapping_Slot& slot : Mappings) {
        if (slot.state.load() != Live_Slot)
            continue;
        const std::uintptr_t start = slot.start.load();
        const std::size_t size = slot.size.load();
        if (address < start || address - start >= size)
            continue;
        // mmap is a plain system call on the systems this runs on, safe in a handler.
        const std::uintptr_t from = address & ~(Page_Size - 1);
        const std::size_t length = start + size - from;
        if (mmap(reinterpret_cast<void*>(from), length, PROT_READ,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.cut.store(true);
            return;
        }
        break;
    }
    // Not one of ours: as it would have been without this handler.
    if (Earlier_Bus_Action.sa_flags & SA_SIGINFO) {
        Earlier_Bus_Action.sa_sigaction(signal_number, info, context);
        return;
    }
    const bool sent = info->si_code <= 0; // by kill or raise, not by a fault
    if (Earlier_Bus_Action.sa_handler == SIG_IGN && sent)
        return;
    if (Earlier_Bus_Action.sa_handler != SIG_DFL && Earlier_Bus_Action.sa_handler != SIG_IGN) {
        Earlier_Bus_Action.sa_handler(signal_number);
        return;
    }
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal_number, &plain, nullptr);
    // Delivered as soon as the handler returns, now with the signal's own action.
    raise(signal_number);
}

void Handle_Lost_Pages() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (const long size = sysconf(_SC_PAGESIZE); size > 0)
            Page_Size = std::uintptr_t(size);
        struct sigaction replacing {};
        replacing.sa_sigaction = Replace_Lost_Pages;
        sigemptyset(&replacing.sa_mask);
        replacing.sa_flags = SA_SIGINFO | SA_RESTART;
        // The earlier action is kept before the handler can run and look at it.
        sigaction(SIGBUS, nullptr, &Earlier_Bus_Action);
        sigaction(SIGBUS, &replacing, nullptr);
    });
}

// The slot of a new mapping, or -1 when all are taken (the mapping is then not made).
int Record_Mapping(const void* start, std::size_t size) {
    Handle_Lost_Pages();
    for (int index = 0; index < Mapping_Slots; ++index) {
        Mapping_Slot& slot = Mappings[index];
        int free = Free_Slot;
        if (!slot.state.compare_exchange_strong(free, Busy_Slot))
            continue;
        slot.start.store(reinterpret_cast<std::uintptr_t>(start));
        slot.size.store(size);
        slot.cut.store(false);
        slot.state.store(Live_Slot);
        return index;
    }
    return -1;
}

void Forget_Mapping(int index) {
    Mappings[index].state.store(Busy_Slot);
    Mappings[index].start.store(0);
    Mappings[index].size.store(0);
    Mappings[index].state.store(Free_Slot);
}

} // namespace

// The members already have their empty defaults here, so the assignment finds nothing to unmap.
Picture_File::Picture_File(Picture_File&& other) noexcept { *this = std::move(other); }

Picture_File& Picture_File::operator=(Picture_File&& other) noexcept {
    if (this == &other)
        return *this;
    Release();
    mapped_ = std::exchange(other.mapped_, nullptr);
    mapped_size_ = std::exchange(other.mapped_size_, 0);
    mapping_slot_ = std::exchange(other.mapping_slot_, -1);
    descriptor_ = std::exchange(other.descriptor_, -1);
    opened_size_ = other.opened_size_;
    opened_modified_ = other.opened_modified_;
    const bool own = !other.read_.empty() && other.bytes_.data() == other.read_.data();
    read_ = std::move(other.read_);
    bytes_ = own ? std::string_view(read_) : other.bytes_;
    other.bytes_ = {};
    other.read_.clear();
    return *this;
}

Picture_File::~Picture_File() { Release(); }

void Picture_File::Release() {
    if (mapping_slot_ >= 0)
        Forget_Mapping(std::exchange(mapping_slot_, -1));
    if (mapped_)
        munmap(std::exchange(mapped_, nullptr), mapped_size_);
    if (descriptor_ >= 0)
        close(std::exchange(descriptor_, -1));
}

bool Picture_File::Changed() const {
    if (mapping_slot_ >= 0 && Mappings[mapping_slot_].cut.load())
        return true;
    struct stat now {};
    if (descriptor_ < 0 || fstat(descriptor_, &now) != 0)
        return false;
    // Not the change time: a save that renames a new file over this one changes that of the
    // old file, whose bytes stay as they were read.
    return std::int64_t(now.st_size) != opened_size_ ||
           Nanoseconds(now.st_mtim) != opened_modified_;
}
#endif

// The reason goes in as a message, so it is translated too, and it brings its own full stop.
Status Refuse_Picture(const std::string& path, Message reason) {
    return Status::Failed(Message(TAVIMO_TEXT("Picture_File", "Cannot open \"%1\": %2"))
                              .Arg(path)
                              .Arg(std::move(reason)));
}

Message Not_A_Supported_Kind() {
    return Message(TAVIMO_TEXT("Picture_File", "it is not a picture of a supported kind (%1)."))
        .Arg(Picture_Kinds_Message());
}

Message Changed_While_Read() {
    return TAVIMO_TEXT("Picture_File", "the file changed while it was read.");
}

Message Stopped_Early() { return TAVIMO_TEXT("Picture_File", "its decode was stopped."); }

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
    if (!S_ISREG(info.st_mode))
        return Refuse_Picture(path, Not_A_Regular_File(info.st_mode));
    // Opened without waiting, in case the name came to stand for a pipe since it was looked at,
    // and kept open, so that what happens to the file while it is read can be seen afterwards.
    Picture_File file;
    file.descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    const int descriptor = file.descriptor_;
    if (descriptor < 0)
        return Refuse_Picture(path, Reason_For_Error(path, errno));
    if (fstat(descriptor, &info) != 0)
        return Refuse_Picture(path, Reason_For_Error(path, errno));
    if (!S_ISREG(info.st_mode))
        return Refuse_Picture(path, Not_A_Regular_File(info.st_mode));
    file.opened_size_ = std::int64_t(info.st_size);
    file.opened_modified_ = Nanoseconds(info.st_mtim);

    if (info.st_size > 0) {
        const std::size_t size = std::size_t(info.st_size);
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (mapped != MAP_FAILED) {
            file.mapped_ = mapped;
            file.mapped_size_ = size;
            file.mapping_slot_ = Record_Mapping(mapped, size);
            // Without a slot a file cut short would end the program; it is read instead.
            if (file.mapping_slot_ >= 0) {
                file.bytes_ = std::string_view(static_cast<const char*>(mapped), size);
                return file;
            }
            munmap(std::exchange(file.mapped_, nullptr), size);
        }
    }
    // Files of the system's own (under /proc) report no size yet have content; those are read
    // whole, up to just past the limit, and only a file with nothing in it is empty. Most hold
    // no picture, and some (pagemap) go on for far longer than the limit: what no signature
    // starts is refused after its first bytes.
    std::size_t signature_bytes = 0;
    for (const Picture_Kind& kind : Picture_Kinds)
        for (const std::string_view signature : kind.signatures)
            signature_bytes = std::max(signature_bytes, signature.size());
    std::string bytes;
    char chunk[65536];
    while (std::int64_t(bytes.size()) <= Decode_Limit_Bytes) {
        const bool signature_read = bytes.size() >= signature_bytes;
        if (signature_read && !Picture_Kind_Of_Content(bytes))
            return Refuse_Picture(path, Not_A_Supported_Kind());
        const ssize_t got =
            read(descriptor, chunk, signature_read ? sizeof chunk : signature_bytes - bytes.size());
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

// Rounds up, so that a peak one byte above 512 MiB is reported as 513 and not as the limit itself.
std::int64_t Whole_MiB(std::int64_t bytes) { return (bytes + (1 << 20) - 1) >> 20; }

} // namespace

Status Check_Has_Pixels(const std::string& path, std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0)
        return Refuse_Picture(
            path, Message(TAVIMO_TEXT("Picture_File",
                                      "the picture is damaged: it has no pixels (%1 x %2)."))
                      .Arg(width)
                      .Arg(height));
    return Status::Ok();
}

Status Check_Stated_Size(const std::string& path, std::int64_t width, std::int64_t height) {
    if (Status pixels = Check_Has_Pixels(path, width, height); !pixels)
        return pixels;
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

Status Check_Size_For(const Decode_Request& request, const std::string& path, std::int64_t width,
                      std::int64_t height) {
    return request.area_for ? Check_Has_Pixels(path, width, height)
                            : Check_Stated_Size(path, width, height);
}

Message Too_Large_To_Decode() {
    return Message(TAVIMO_TEXT("Picture_File",
                               "the picture is too large to decode (more than %1 MiB at once)."))
        .Arg(Decode_Limit_MiB);
}

Status Check_Peak_Bytes(const std::string& path, std::int64_t width, std::int64_t height,
                        std::int64_t peak) {
    // A peak equal to the limit passes. The width and height serve the message alone.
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

int View_Reduction_Log2(std::int64_t width, std::int64_t height, std::int64_t beside) {
    if (width * height * 4 + beside <= Decode_Limit_Bytes)
        return 0;
    int halvings = 1;
    for (; halvings < 3; ++halvings) {
        const std::int64_t step = std::int64_t(1) << halvings;
        if (((width + step - 1) / step) * ((height + step - 1) / step) * 4 <= Most_View_Bytes)
            break;
    }
    return halvings;
}

int Reduction_For(const Decode_Request& request, std::int64_t width, std::int64_t height,
                  std::int64_t beside) {
    if (request.area_for || !request.reduce_to_fit || width <= 0 || height <= 0)
        return 0;
    return View_Reduction_Log2(width, height, beside);
}

Rect Area_Needed(const Decode_Request& request, int width, int height) {
    if (request.size_only)
        return {};
    const Rect whole{0, 0, width, height};
    if (!request.area_for)
        return whole;
    return (*request.area_for)(width, height).Intersected(whole);
}

Colour Block_Mean(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t marked,
                  std::uint32_t count) {
    const Colour c = Make_Colour(int((red + count / 2) / count), int((green + count / 2) / count),
                                 int((blue + count / 2) / count));
    return 2 * marked >= count ? Marked_Transparent(c) : c;
}

Block_Reducer::Block_Reducer(Pixel_Image& out, int width, int height, int halvings)
    : out_(out), width_(width), height_(height), halvings_(halvings),
      sums_(halvings > 0 ? std::size_t(out.width) * 4 : 0) {}

std::int64_t Block_Reducer::Bytes_Held(int width, int halvings) {
    const std::int64_t block = std::int64_t(1) << halvings;
    return (width + block - 1) / block * 16;
}

void Block_Reducer::Add_Row(int y, const Colour* row) {
    const int step = 1 << halvings_;
    for (int x = 0; x < width_; ++x) {
        const Colour c = row[x];
        std::uint32_t* sum = sums_.data() + 4 * (x >> halvings_);
        sum[0] += (c >> 16) & 0xFF;
        sum[1] += (c >> 8) & 0xFF;
        sum[2] += c & 0xFF;
        sum[3] += Is_Marked_Transparent(c) ? 1 : 0;
    }
    const int in_block = y % step + 1;
    if (in_block != step && y + 1 != height_)
        return;
    Colour* out = out_.Row(y >> halvings_);
    for (int column = 0; column < out_.width; ++column) {
        std::uint32_t* sum = sums_.data() + 4 * column;
        const std::uint32_t count =
            std::uint32_t(std::min(step, width_ - column * step)) * std::uint32_t(in_block);
        out[column] = Block_Mean(sum[0], sum[1], sum[2], sum[3], count);
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
}
