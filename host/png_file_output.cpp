/*
 * Encodes a picture as an 8-bit RGB PNG wholly in memory, then hands the finished bytes to the
 * file output, so a failed encoding returns before the target is touched. libpng's callbacks reach
 * the byte buffer and the jump target through one shared struct. Failures of either stage come
 * back as a Status naming the picture.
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

// Nothing to flush, as the bytes are already in the string; with a null callback libpng would use
// its own, which expects a FILE pointer.
void Flush(png_structp) {}

// libpng requires that an error handler does not return; the jump lands at the setjmp in Encode.
[[noreturn]] void On_Error(png_structp png, png_const_charp) {
    std::longjmp(static_cast<Png_Writing*>(png_get_error_ptr(png))->jump, 1);
}

void On_Warning(png_structp, png_const_charp) {}

// Encodes the rows, each of width * 3 bytes; false when libpng failed.
bool Encode(png_structp png, png_infop info, Png_Writing& writing, const Pixel_Image& picture,
            std::vector<png_byte>& row) {
    // Yields 0 at first and 1 after an error. The buffers belong to the caller, so the jump skips
    // no destructor here; keep such objects out of this function.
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
            // Pixel x = 2 fills bytes 6, 7 and 8.
            row[std::size_t(3 * x)] = png_byte(Red_Of(in[x]));
            row[std::size_t(3 * x + 1)] = png_byte(Green_Of(in[x]));
            row[std::size_t(3 * x + 2)] = png_byte(Blue_Of(in[x]));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

// The file output's reasons speak of a sprite file; the picture's message names the picture
// (or standard output) once and gives the reason after it.
Status Refuse_Picture(const std::string& path, Message reason) {
    if (path == "-")
        return Status::Failed(
            Message(
                TAVIMO_TEXT("Picture_Output", "Cannot write the picture to standard output: %1."))
                .Arg(std::move(reason)));
    return Status::Failed(
        Message(TAVIMO_TEXT("Picture_Output", "Cannot write the picture \"%1\": %2."))
            .Arg(path)
            .Arg(std::move(reason)));
}

} // namespace

Status Png_File_Output::Write_Png(const std::string& path, const Pixel_Image& picture) {
    // PNG allows no zero width or height.
    if (picture.Empty())
        return Refuse_Picture(path, TAVIMO_TEXT("Picture_Output", "it has no pixels"));
    Png_Writing writing;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &writing, On_Error, On_Warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(std::size_t(picture.width) * 3);
    const bool encoded = info && Encode(png, info, writing, picture, row);
    // Runs after success and failure alike, before either return; info may still be null here.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!encoded)
        return Refuse_Picture(path, TAVIMO_TEXT("Picture_Output", "the PNG writer failed"));
    const Status written = file_.Write_Text_File(path, writing.bytes);
    if (written)
        return written;
    // The reason is the file output's last argument, after the file it names.
    const std::vector<Message>& said = written.text().Arguments();
    // Without arguments the whole text serves, since back() needs a non-empty vector.
    return Refuse_Picture(path, said.empty() ? written.text() : said.back());
}

bool Png_File_Output::Same_File(const std::string& a, const std::string& b) const {
    return file_.Same_File(a, b);
}
