#pragma once

#include "result.h"

#include <map>
#include <string>
#include <string_view>

/// Writes a whole text file at once. An implementation either replaces the file completely or
/// leaves any earlier file of that name as it was.
class Text_File_Output {
public:
    virtual ~Text_File_Output() = default;
    virtual Status Write_Text_File(const std::string& path, std::string_view content) = 0;
    /// True when both paths name one existing file, however they are spelled (links, "..").
    virtual bool Same_File(const std::string& a, const std::string& b) const = 0;
};

/// Keeps files in memory, for headless tests of the layers above.
class Memory_Text_File_Output final : public Text_File_Output {
public:
    Status Write_Text_File(const std::string& path, std::string_view content) override {
        if (!fail_with.empty())
            return Status::Failed(fail_with);
        files[path] = std::string(content);
        return Status::Ok();
    }
    bool Same_File(const std::string& a, const std::string& b) const override { return a == b; }

    std::map<std::string, std::string> files;
    /// When set, every write fails with this message and nothing is kept.
    std::string fail_with;
};
