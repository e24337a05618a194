#pragma once

#include "picture_output.h"
#include "system_text_file_output.h"

/// Encodes with libpng (8-bit RGB) and writes the bytes as the sprite file is written: through
/// a temporary file renamed over the target, regular files only, every write checked.
class Png_File_Output final : public Picture_Output {
public:
    Status Write_Png(const std::string& path, const Pixel_Image& picture) override;
    bool Same_File(const std::string& a, const std::string& b) const override;
    std::string Linked_File(const std::string& path) const override {
        return file_.Linked_File(path);
    }

private:
    System_Text_File_Output file_;
};
