#pragma once

#include "host/picture_decoder.h"

/// Decodes BMP, JPEG and GIF files with Qt's image readers: the first frame of an animation,
/// EXIF orientation applied, transparent pixels shown over the window's background.
class Qt_Picture_Decoder final : public Picture_Decoder {
public:
    /// Pictures whose decoded pixels would need more than this are refused before decoding.
    static constexpr int Allocation_Limit_MiB = 512;

    Result<Pixel_Image> Load_Picture(const std::string& path) override;
};
