#pragma once

// The format-library decoder, some of whose decodes find their file cut to nothing under them,
// as an editor saving in place would do: the file is cut once the reader knows the picture's
// size, before it reads the pixels. For the tests only.

#include "host/picture_file_decoder.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

class Cutting_Decoder final : public Picture_Decoder {
public:
    /// Cuts the file during the decode numbered `cut_at` (from 1); -1 cuts none.
    explicit Cutting_Decoder(long long cut_at = -1) : cut_at_(cut_at) {}

    /// Cuts the file during the next decode.
    void Cut_Next() { cut_at_ = decodes_ + 1; }

    Result<Pixel_Image> Load_Picture(const std::string& path) override {
        Result<Picture_Part> part = Load_Picture_Part(path, [](int width, int height) {
            return Rect{0, 0, width, height};
        });
        if (!part)
            return part.status();
        return std::move(part).value().pixels;
    }
    Result<Picture_Part> Load_Picture_Part(const std::string& path,
                                           const Area_For_Size& area_for) override {
        decoder_.Mark_Transparent_Pixels(Marks_Transparent_Pixels());
        return decoder_.Load_Picture_Part(path, Cutting(path, area_for));
    }
    Result<std::vector<Picture_Part>> Load_Picture_Frames(const std::string& path,
                                                          const Area_For_Size& area_for,
                                                          int most_frames) override {
        decoder_.Mark_Transparent_Pixels(Marks_Transparent_Pixels());
        return decoder_.Load_Picture_Frames(path, Cutting(path, area_for), most_frames);
    }

private:
    Area_For_Size Cutting(const std::string& path, const Area_For_Size& area_for) {
        const bool cut = ++decodes_ == cut_at_;
        return [path, area_for, cut](int width, int height) {
            if (cut && truncate(path.c_str(), 0) != 0)
                std::perror("cutting the picture");
            return area_for(width, height);
        };
    }

    Picture_File_Decoder decoder_;
    long long cut_at_;
    long long decodes_ = 0;
};
