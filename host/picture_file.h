#pragma once

#include "colour.h"
#include "picture_decoder.h"
#include "result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What every format reader shares: the file opened by its bytes and refused in plain words
// when it is no picture file, the memory limit, and the pixel rules (transparency over the
// window's background, marks for the conversion).

/// Pictures whose pixels would need more than this at once, every copy on the way counted,
/// are refused before anything is decoded.
inline constexpr int Decode_Limit_MiB = 512;
inline constexpr std::int64_t Decode_Limit_Bytes = std::int64_t(Decode_Limit_MiB) << 20;

/// A view of a picture too large to hold whole is reduced until it takes no more than this.
inline constexpr std::int64_t Most_View_Bytes = std::int64_t(128) << 20;

/// How many halvings (0 to 3, that is 1/1 to 1/8) a view of the whole picture takes: none when
/// the picture, with `beside` bytes that its decode holds as well, fits the limit, else the
/// fewest that bring it within Most_View_Bytes (3 when none does, which the peak's check then
/// refuses).
int View_Reduction_Log2(std::int64_t width, std::int64_t height, std::int64_t beside = 0);

/// A picture file's bytes, mapped (or, for files of the system's own that report no size, read
/// whole), held for as long as this lives. A file cut short under the mapping reads as zeros
/// past its new end instead of ending the program; `Changed` then tells.
class Picture_File {
public:
    Picture_File() = default;
    Picture_File(const Picture_File&) = delete;
    Picture_File& operator=(const Picture_File&) = delete;
    Picture_File(Picture_File&& other) noexcept;
    Picture_File& operator=(Picture_File&& other) noexcept;
    ~Picture_File();

    std::string_view Bytes() const { return bytes_; }
    /// Bytes of the file held in the program's memory (0 when mapped).
    std::int64_t Bytes_Held() const { return std::int64_t(read_.size()); }
    /// Whether the file was cut short or written to since it was opened, so that what was
    /// read of it may be no picture that ever was on disk.
    bool Changed() const;

    friend Result<Picture_File> Open_Picture_File(const std::string& path);

private:
    void Release();

    std::string_view bytes_;
    void* mapped_ = nullptr;
    std::size_t mapped_size_ = 0;
    int mapping_slot_ = -1;
    std::string read_;
    int descriptor_ = -1;
    // The file's size and modification time (in nanoseconds) when it was opened.
    std::int64_t opened_size_ = 0;
    std::int64_t opened_modified_ = 0;
};

/// Opens the file for decoding: refuses (with `Cannot open "PATH": reason.`) what does not
/// exist, a folder, a pipe or device, a file that may not be read, an empty one.
Result<Picture_File> Open_Picture_File(const std::string& path);

/// `Cannot open "PATH": reason`.
Status Refuse_Picture(const std::string& path, Message reason);
/// The reason for a file of no kind the program reads.
Message Not_A_Supported_Kind();
/// The reason for a file that was cut short or written to while it was decoded.
Message Changed_While_Read();
/// "the picture is damaged: its data ends early."
Message Ends_Early();
/// "the picture is damaged, or is a kind of KIND that cannot be read."
Message Damaged_Or_Unreadable(std::string_view kind);

/// A picture's stated size against the limit: too large for the program's copy alone, or no
/// pixels at all. Sides are as the header states them, before anything trusts them.
Status Check_Stated_Size(const std::string& path, std::int64_t width, std::int64_t height);
/// Only whether the picture has pixels at all: for a reader that holds no more than an area,
/// whose peak `Check_Peak_Bytes` weighs instead of the whole picture's size.
Status Check_Has_Pixels(const std::string& path, std::int64_t width, std::int64_t height);

/// The reason for a decode that the library itself found would pass the limit.
Message Too_Large_To_Decode();
/// The most bytes alive at once on the way to the program's picture against the limit.
Status Check_Peak_Bytes(const std::string& path, std::int64_t width, std::int64_t height,
                        std::int64_t peak);

/// A colour with its alpha laid over the window's background, each channel rounded to nearest;
/// marked transparent (see colour.h) when asked to and the alpha is below 128.
constexpr Colour Over_Background(unsigned red, unsigned green, unsigned blue, unsigned alpha,
                                 bool mark) {
    if (alpha == 255)
        return Make_Colour(int(red), int(green), int(blue));
    const unsigned under = 0x40u * (255 - alpha) + 127;
    const Colour c =
        Make_Colour(int((red * alpha + under) / 255), int((green * alpha + under) / 255),
                    int((blue * alpha + under) / 255));
    return mark && alpha < 128 ? Marked_Transparent(c) : c;
}

/// A 16-bit channel to 8 bits, rounded to nearest.
constexpr unsigned Narrow_16(unsigned c16) { return (c16 * 255u + 32767u) / 65535u; }

/// What a caller asks of a format reader: marks or not, and the area it needs (all of the
/// picture when there is no chooser).
struct Decode_Request {
    bool mark_transparent = false;
    const Area_For_Size* area_for = nullptr;
    /// With no area: a picture too large to hold whole comes reduced for a view (see
    /// View_Reduction_Log2) where the reader can reduce it as it reads, instead of refused.
    bool reduce_to_fit = false;
    /// Only the picture's size and reduction: no pixels, the area needed empty.
    bool size_only = false;
    /// Ends the decode early, with Stopped_Early, where a reader looks at it.
    const Stop_Flag* stop = nullptr;
};

/// The mean of a block of `count` pixels from the sums of their channels, marked transparent
/// when at least half of them are.
Colour Block_Mean(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t marked,
                  std::uint32_t count);

/// A view reduced as its rows come: each full row of the picture (in order, top down) added
/// into its row of blocks of 2^halvings x 2^halvings, and each block's mean written once its
/// row of blocks is complete or the picture ends, marked when at least half of it is.
class Block_Reducer {
public:
    /// `out` is (width, height) reduced, rounded up; it must outlive the reducer.
    Block_Reducer(Pixel_Image& out, int width, int height, int halvings);
    /// Row y of the picture, `width` pixels.
    void Add_Row(int y, const Colour* row);
    /// The bytes it holds beside `out`, for the peak's count.
    static std::int64_t Bytes_Held(int width, int halvings);

private:
    Pixel_Image& out_;
    int width_;
    int height_;
    int halvings_;
    // Red, green, blue and the marked pixels, per block column.
    std::vector<std::uint32_t> sums_;
};

/// Whether the request's caller asked for its decode to end.
inline bool Stop_Asked(const Decode_Request& request) {
    return request.stop && request.stop->load(std::memory_order_relaxed);
}
/// The reason for a decode that its caller ended early.
Message Stopped_Early();

/// The halvings this request's whole decode of a picture of this size takes: 0 unless it asks
/// to be reduced to fit.
int Reduction_For(const Decode_Request& request, std::int64_t width, std::int64_t height,
                  std::int64_t beside = 0);

/// Check_Stated_Size for a request of the whole picture, Check_Has_Pixels for one of an area.
Status Check_Size_For(const Decode_Request& request, const std::string& path, std::int64_t width,
                      std::int64_t height);

/// The area a request needs of a picture of this size, within it.
Rect Area_Needed(const Decode_Request& request, int width, int height);
