#pragma once

#include "host/picture_output.h"
#include "host/system_text_file_output.h"

/// Encodes with Qt's PNG writer and writes the bytes as the sprite file is written: through a
/// temporary file renamed over the target, regular files only, every write checked.
class Qt_Png_Output final : public Picture_Output {
public:
    Status Write_Png(const std::string& path, const Pixel_Image& picture) override;
    bool Same_File(const std::string& a, const std::string& b) const override;

private:
    System_Text_File_Output file_;
};
