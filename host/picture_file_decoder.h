#pragma once

#include "picture_decoder.h"

/// Decodes the kinds of host/picture_kinds.h, told apart by their content and not their names,
/// with the library made for each (libpng, libjpeg-turbo, giflib; BMP with a reader of its
/// own), as a picture viewer shows them: the first frame of an animation, EXIF orientation
/// applied, transparent and missing pixels over the window's background. A file it cannot show
/// is refused with `Cannot open "PATH": reason.` in plain words.
class Picture_File_Decoder final : public Picture_Decoder {
public:
    Result<Pixel_Image> Load_Picture(const std::string& path) override;

    /// Reads no more of the file than the area needs where the kind allows: the rows down to
    /// the area's last of a PNG stored in one pass, of a BMP, of a GIF; the rectangle of a
    /// JPEG (through its EXIF orientation).
    Result<Picture_Part> Load_Picture_Part(const std::string& path,
                                           const Area_For_Size& area_for) override;

    /// A JPEG through libjpeg-turbo's DCT scaling (1/2 to 1/8), a PNG (pass by pass when it is
    /// interlaced) and an uncompressed BMP with their pixels reduced as they come; a GIF and a
    /// run-length coded BMP as Load_Picture.
    Result<Picture_Part> Load_Picture_View(const std::string& path,
                                           const Stop_Flag* stop = nullptr) override;
    /// From the header alone.
    Result<Picture_Part> Load_Picture_View_Size(const std::string& path) override;

    /// A GIF's frames composed on its logical screen (Decode_Gif_Frames in
    /// host/format_decoders.h), each the area's part; any other picture is one frame.
    Result<std::vector<Picture_Part>> Load_Picture_Frames(const std::string& path,
                                                          const Area_For_Size& area_for,
                                                          int most_frames) override;
};
