#pragma once

#include "result.h"

#include <charconv>
#include <map>
#include <string>
#include <string_view>

/// The open descriptor a path stands for when it names one of the program's own streams: "-"
/// and /dev/stdout give 1, /dev/stderr 2, /dev/fd/N and /proc/self/fd/N give N; -1 for any
/// other path. Such a path is written to straight through, never replaced.
inline int Stream_Descriptor_Of(std::string_view path) {
    if (path == "-" || path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const std::string_view folder :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        if (!path.starts_with(folder) || path.size() == folder.size())
            continue;
        const std::string_view number = path.substr(folder.size());
        int descriptor = -1;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), descriptor);
        if (error == std::errc() && end == number.data() + number.size() && descriptor >= 0)
            return descriptor;
    }
    return -1;
}

/// Writes a whole text file at once. An implementation either replaces the file completely or
/// leaves any earlier file of that name as it was. The path "-" is standard output.
class Text_File_Output {
public:
    virtual ~Text_File_Output() = default;
    virtual Status Write_Text_File(const std::string& path, std::string_view content) = 0;
    /// True when both paths name one existing file, however they are spelled (links, "..").
    virtual bool Same_File(const std::string& a, const std::string& b) const = 0;
    /// True when `path` is a regular file holding exactly `content`, so that writing it again
    /// would change nothing (not even its time); false when it differs or cannot be read.
    virtual bool Holds_Text(const std::string& path, std::string_view content) const {
        (void)path;
        (void)content;
        return false;
    }
    /// The file a write to `path` replaces when that is another file than the name given: the
    /// one a symbolic link of that name leads to, as an absolute path; empty otherwise.
    virtual std::string Linked_File(const std::string& path) const {
        (void)path;
        return {};
    }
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
    bool Holds_Text(const std::string& path, std::string_view content) const override {
        const auto found = files.find(path);
        return found != files.end() && found->second == content;
    }

    std::map<std::string, std::string> files;
    /// When set, every write fails with this message and nothing is kept.
    std::string fail_with;
};
