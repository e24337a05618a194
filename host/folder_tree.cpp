#include "folder_tree.h"

#include <deque>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// As many links as the system follows on one open before it gives up (Linux's ELOOP).
constexpr int Most_Links = 40;

// std::filesystem::canonical would do, but it refuses a path whose last parts do not exist
// yet (an output still to be written), and weakly_canonical counts a link to a missing file as
// missing, which would leave a link out of the folder unseen; so the walk is done part by part.
Result<fs::path> Resolve(const fs::path& path) {
    fs::path resolved = path.root_path();
    const fs::path parts = path.relative_path();
    std::deque<fs::path> rest(parts.begin(), parts.end());
    int links = 0;
    bool missing = false;
    while (!rest.empty()) {
        const fs::path part = rest.front();
        rest.pop_front();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        const fs::path next = resolved / part;
        if (!missing) {
            std::error_code failed;
            const fs::file_status status = fs::symlink_status(next, failed);
            // What cannot be looked at cannot be opened either; the rest is taken as it stands.
            if (failed || !fs::exists(status)) {
                missing = true;
            } else if (fs::is_symlink(status)) {
                if (++links > Most_Links)
                    return Status::Failed(
                        Message(TAVIMO_TEXT("Folder_Tree", "\"%1\" is a chain of symbolic links "
                                                           "that does not end"))
                            .Arg(path.string()));
                const fs::path target = fs::read_symlink(next, failed);
                if (failed) {
                    missing = true;
                    resolved = next;
                    continue;
                }
                const fs::path relative = target.relative_path();
                rest.insert(rest.begin(), relative.begin(), relative.end());
                if (target.has_root_path())
                    resolved = target.root_path();
                continue;
            }
        }
        resolved = next;
    }
    return resolved;
}

} // namespace

Result<std::string> Resolved_Path(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        return Status::Failed(TAVIMO_TEXT("Folder_Tree", "the name holds a NUL character"));
    Result<fs::path> resolved = Resolve(fs::path(path));
    if (!resolved)
        return resolved.status();
    return resolved.value().string();
}

Status Check_Inside_Folder(const std::string& path, const std::string& folder) {
    const Result<std::string> file = Resolved_Path(path);
    if (!file)
        return file.status();
    const Result<std::string> tree = Resolved_Path(folder);
    if (!tree)
        return tree.status();
    const fs::path inside = fs::path(file.value());
    const fs::path root = fs::path(tree.value());
    // Part by part, so that /art-old is not taken to lie in /art.
    auto part = inside.begin();
    for (const fs::path& folder_part : root) {
        if (folder_part.empty())
            continue;
        if (part == inside.end() || *part != folder_part)
            return Status::Failed(
                Message(TAVIMO_TEXT("Folder_Tree", "it leads to \"%1\", outside the folder \"%2\""))
                    .Arg(file.value())
                    .Arg(tree.value()));
        ++part;
    }
    return Status::Ok();
}
