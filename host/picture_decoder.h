#pragma once

#include "pixel_image.h"
#include "result.h"

#include <map>
#include <string>

/// Decodes a picture file at its natural size, transparency already over the background.
class Picture_Decoder {
public:
    virtual ~Picture_Decoder() = default;
    virtual Result<Pixel_Image> Load_Picture(const std::string& path) = 0;
};

/// Serves pictures from memory by path, for headless tests of the layers above.
class Memory_Picture_Decoder final : public Picture_Decoder {
public:
    Result<Pixel_Image> Load_Picture(const std::string& path) override {
        const auto found = pictures.find(path);
        if (found == pictures.end())
            return Status::Failed("Cannot open \"" + path + "\": the file does not exist.");
        return found->second;
    }

    std::map<std::string, Pixel_Image> pictures;
};
