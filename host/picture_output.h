#pragma once

#include "pixel_image.h"
#include "result.h"

#include <map>
#include <string>

/// Writes a picture as a PNG file, whole: the file is either replaced completely or any
/// earlier file of that name is left as it was.
class Picture_Output {
public:
    virtual ~Picture_Output() = default;
    /// Writes the picture's colours (the top byte of each pixel is not written).
    virtual Status Write_Png(const std::string& path, const Pixel_Image& picture) = 0;
    /// True when both paths name one existing file, however they are spelled.
    virtual bool Same_File(const std::string& a, const std::string& b) const = 0;
    /// The file a write to `path` replaces when that is another file than the name given (a
    /// symbolic link's target), as an absolute path; empty otherwise.
    virtual std::string Linked_File(const std::string& path) const {
        (void)path;
        return {};
    }
};

/// Keeps pictures in memory, for headless tests of the layers above.
class Memory_Picture_Output final : public Picture_Output {
public:
    Status Write_Png(const std::string& path, const Pixel_Image& picture) override {
        if (!fail_with.empty())
            return Status::Failed(fail_with);
        files[path] = picture;
        return Status::Ok();
    }
    bool Same_File(const std::string& a, const std::string& b) const override { return a == b; }

    std::map<std::string, Pixel_Image> files;
    /// When set, every write fails with this message and nothing is kept.
    std::string fail_with;
};
