/*
 * Opens a picture file, picks a reader by the signature in its bytes, and returns the pixels or a
 * refusal. The public loads differ in the Decode_Request they fill in: an area, a reduction to
 * fit, a stop flag or the size alone. Whole, part and view loads go through Decode, which opens
 * the file, runs the reader and then asks whether the file changed meanwhile. The size and frame
 * loads open the file themselves.
 */
#include "picture_file_decoder.h"

#include "format_decoders.h"
#include "picture_kinds.h"

namespace {

Result<Picture_Part> Decode_File(const std::string& path, const Picture_File& file,
                                 const Decode_Request& request) {
    const Picture_Kind* kind = Picture_Kind_Of_Content(file.Bytes());
    // Null means that no signature matched, so a text file named ship.png is refused here whatever
    // its extension.
    if (!kind)
        return Refuse_Picture(path, Not_A_Supported_Kind());
    // The one table of kinds names each; each name has its reader here.
    if (kind->name == "PNG")
        return Decode_Png(path, file, request);
    if (kind->name == "JPEG")
        return Decode_Jpeg(path, file, request);
    if (kind->name == "GIF")
        return Decode_Gif(path, file, request);
    if (kind->name == "BMP")
        return Decode_Bmp(path, file, request);
    // Reached only by a kind that has a signature in Picture_Kinds but no branch above: a new
    // table entry needs its reader added here too.
    return Refuse_Picture(path, Not_A_Supported_Kind());
}

// A file written to while it was decoded may have given pixels of two pictures, or zeros where
// it was cut short; whatever the reader made of them, the change is what the user learns of.
template <typename Decoded>
Result<Decoded> Unless_Changed(const std::string& path, const Picture_File& file,
                               Result<Decoded> decoded) {
    if (file.Changed())
        return Refuse_Picture(path, Changed_While_Read());
    return decoded;
}

Result<Picture_Part> Decode(const std::string& path, const Decode_Request& request) {
    Result<Picture_File> opened = Open_Picture_File(path);
    if (!opened)
        return opened.status();
    // The argument is evaluated first, so Decode_File has finished before Changed() is asked and
    // the check covers the whole read.
    return Unless_Changed(path, opened.value(), Decode_File(path, opened.value(), request));
}

} // namespace

Result<Pixel_Image> Picture_File_Decoder::Load_Picture(const std::string& path) {
    Decode_Request request;
    request.mark_transparent = Marks_Transparent_Pixels();
    Result<Picture_Part> part = Decode(path, request);
    if (!part)
        return part.status();
    // Without the move the pixels would be copied, since a member of a local is not moved on
    // return by itself.
    return std::move(part.value().pixels);
}

Result<Picture_Part> Picture_File_Decoder::Load_Picture_Part(const std::string& path,
                                                             const Area_For_Size& area_for) {
    Decode_Request request;
    request.mark_transparent = Marks_Transparent_Pixels();
    request.area_for = &area_for;
    return Decode(path, request);
}

Result<Picture_Part> Picture_File_Decoder::Load_Picture_View(const std::string& path,
                                                             const Stop_Flag* stop) {
    Decode_Request request;
    request.mark_transparent = Marks_Transparent_Pixels();
    request.reduce_to_fit = true;
    request.stop = stop;
    return Decode(path, request);
}

Result<Picture_Part> Picture_File_Decoder::Load_Picture_View_Size(const std::string& path) {
    Decode_Request request;
    request.mark_transparent = Marks_Transparent_Pixels();
    request.reduce_to_fit = true;
    request.size_only = true;
    Result<Picture_File> opened = Open_Picture_File(path);
    if (!opened)
        return opened.status();
    // Goes to Decode_File directly, so Changed() is not asked for a size.
    return Decode_File(path, opened.value(), request);
}

Result<std::vector<Picture_Part>>
Picture_File_Decoder::Load_Picture_Frames(const std::string& path, const Area_For_Size& area_for,
                                          int most_frames) {
    Decode_Request request;
    request.mark_transparent = Marks_Transparent_Pixels();
    request.area_for = &area_for;
    Result<Picture_File> opened = Open_Picture_File(path);
    if (!opened)
        return opened.status();
    const Picture_File& file = opened.value();
    const Picture_Kind* kind = Picture_Kind_Of_Content(file.Bytes());
    // The kind is looked up here because only the GIF reader takes most_frames; anything else,
    // unknown content included, goes to Decode_File and gives one frame or its refusal.
    if (kind && kind->name == "GIF")
        return Unless_Changed(path, file, Decode_Gif_Frames(path, file, request, most_frames));
    Result<Picture_Part> part = Unless_Changed(path, file, Decode_File(path, file, request));
    if (!part)
        return part.status();
    std::vector<Picture_Part> frames;
    frames.push_back(std::move(part).value());
    return frames;
}
