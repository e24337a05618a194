#pragma once

#include "host/picture_decoder.h"

/// Decodes the kinds of host/picture_kinds.h (told apart by their content, not their names)
/// with Qt's image readers, as a picture viewer shows them: the first frame of an animation,
/// EXIF orientation applied, transparent and missing pixels over the window's background. A
/// file it cannot show is refused with `Cannot open "PATH": reason.` in plain words.
class Qt_Picture_Decoder final : public Picture_Decoder {
public:
    /// Pictures whose pixels would need more than this at once, every copy on the way counted,
    /// are refused before anything is decoded.
    static constexpr int Allocation_Limit_MiB = 512;

    Result<Pixel_Image> Load_Picture(const std::string& path) override;

    /// Reads only the rows an uncompressed full-colour BMP's area needs, and only the rectangle
    /// a JPEG's area needs (mapped through its EXIF orientation); every other picture, and any
    /// file these paths are unsure of, is decoded whole. Damage outside what is read is not
    /// looked for.
    Result<Picture_Part> Load_Picture_Part(const std::string& path,
                                           const Area_For_Size& area_for) override;
};
