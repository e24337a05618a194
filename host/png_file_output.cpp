/*
 * Turns a picture into PNG bytes held wholly in memory, then hands them to the file output, so a
 * failed encoding never touches the target. libpng finds the shared state through its io and error
 * pointers: output is appended to the byte string, and an error jumps back into the encoder, which
 * then returns false. A failure in either stage becomes one message naming the path.
 */
#include "png_file_output.h"

#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace {

struct Png_Writing {
    std::string bytes;
    std::jmp_buf jump;
};

void Append(png_structp png, png_bytep data, png_size_t count) {
    static_cast<Png_Writing*>(png_get_io_ptr(png))
        ->bytes.append(reinterpret_cast<char*>(data), count);
}

// Nothing to flush: the bytes stay in memory until encoding ends.
void Flush(png_structp) {}

[[noreturn]] void On_Error(png_structp png, png_const_charp) {
    std::longjmp(static_cast<Png_Writing*>(png_get_error_ptr(png))->jump, 1);
}

void On_Warning(png_structp, png_const_charp) {}

// Encodes the rows, each of width * 3 bytes; false when libpng failed.
bool Encode(png_structp png, png_infop info, Png_Writing& writing, const Pixel_Image& picture,
            std::vector<png_byte>& row) {
    // Must precede the libpng calls below, whose errors resume here with 1. The row buffer belongs
    // to the caller, as the jump runs no destructors for objects made in between.
    if (setjmp(writing.jump))
        return false;
    png_set_write_fn(png, &writing, Append, Flush);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        const Colour* in = picture.Row(y);
        for (int x = 0; x < picture.width; ++x) {
            row[std::size_t(3 * x)] = png_byte(Red_Of(in[x]));
            row[std::size_t(3 * x + 1)] = png_byte(Green_Of(in[x]));
            row[std::size_t(3 * x + 2)] = png_byte(Blue_Of(in[x]));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

Status Png_File_Output::Write_Png(const std::string& path, const Pixel_Image& picture) {
    const std::string refused = "Cannot write the picture \"" + path + "\": ";
    if (picture.Empty())
        return Status::Failed(refused + "it has no pixels.");
    Png_Writing writing;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &writing, On_Error, On_Warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(std::size_t(picture.width) * 3);
    const bool encoded = info && Encode(png, info, writing, picture, row);
    // Reached on success and failure alike, so the libpng structs are freed before either return.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!encoded)
        return Status::Failed(refused + "the PNG writer failed.");
    const Status written = file_.Write_Text_File(path, writing.bytes);
    if (written)
        return written;
    // The file output speaks of a sprite file; the reason after the name is what counts.
    const std::string& message = written.message();
    // With path a.png, a message ending in "a.png": disk full. is cut to its last two words;
    // without a match it is kept whole.
    const std::string named = "\"" + path + "\": ";
    const std::size_t at = message.find(named);
    return Status::Failed(refused +
                          (at == std::string::npos ? message : message.substr(at + named.size())));
}

bool Png_File_Output::Same_File(const std::string& a, const std::string& b) const {
    return file_.Same_File(a, b);
}
