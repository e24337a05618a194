#include "processors.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

std::vector<std::string_view> Words(std::string_view text, char separator) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::vector<std::string_view> Lines(std::string_view text) { return Words(text, '\n'); }

bool Number_Of(std::string_view text, long long& number) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), number);
    return fault == std::errc() && end == text.data() + text.size();
}

// mountinfo writes a space, tab, newline and backslash in a path as \ and three octal digits.
std::string Unescaped(std::string_view path) {
    std::string plain;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' && i + 3 < path.size()) {
            const std::string_view digits = path.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                plain += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                           (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        plain += path[i];
    }
    return plain;
}

// The group's path below a mount whose top is the group `root`; false when the group lies
// outside that mount.
bool Below(std::string_view group, std::string_view root, std::string& rest) {
    if (root == "/") {
        rest = std::string(group == "/" ? "" : group);
        return true;
    }
    if (group.substr(0, root.size()) != root ||
        (group.size() > root.size() && group[root.size()] != '/'))
        return false;
    rest = std::string(group.substr(root.size()));
    return true;
}

[[maybe_unused]] std::string Text_Of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int Affinity_Processors() {
#if defined(__linux__)
    // The mask grows with the machine; a set too small for the kernel's is refused (EINVAL).
    for (int size = 1024; size <= (1 << 20); size *= 4) {
        cpu_set_t* set = CPU_ALLOC(static_cast<std::size_t>(size));
        if (!set)
            break;
        const std::size_t bytes = CPU_ALLOC_SIZE(static_cast<std::size_t>(size));
        CPU_ZERO_S(bytes, set);
        if (sched_getaffinity(0, bytes, set) == 0) {
            const int count = CPU_COUNT_S(bytes, set);
            CPU_FREE(set);
            return count;
        }
        CPU_FREE(set);
    }
#elif defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        int count = 0;
        for (; process; process &= process - 1)
            ++count;
        return count;
    }
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

// The least whole number of processors any quota on the process's groups grants; 0 for none.
// The kernel's own files are read as its cgroup documentation describes them: no library of
// the system reads them for us (libcgroup manages groups and does not work out a quota).
int Quota_Processors() {
#if defined(__linux__)
    int least = 0;
    for (const Cgroup_Quota_Folder& folder :
         Cgroup_Quota_Folders(Text_Of("/proc/self/cgroup"), Text_Of("/proc/self/mountinfo"))) {
        int granted = 0;
        if (folder.unified) {
            const std::vector<std::string_view> words =
                Words(Text_Of(folder.folder + "/cpu.max"), ' ');
            if (words.size() == 2)
                granted = Processors_Of_Quota(words[0], words[1]);
        } else {
            granted = Processors_Of_Quota(Text_Of(folder.folder + "/cpu.cfs_quota_us"),
                                          Text_Of(folder.folder + "/cpu.cfs_period_us"));
        }
        if (granted > 0 && (least == 0 || granted < least))
            least = granted;
    }
    return least;
#else
    return 0;
#endif
}

} // namespace

int Processors_Of_Quota(std::string_view quota, std::string_view period) {
    long long q = 0, p = 0;
    if (!Number_Of(quota, q) || !Number_Of(period, p) || q <= 0 || p <= 0)
        return 0;
    return static_cast<int>(std::max(1LL, (q + p - 1) / p));
}

std::vector<Cgroup_Quota_Folder> Cgroup_Quota_Folders(std::string_view cgroup_text,
                                                      std::string_view mountinfo_text) {
    // The process's group in the unified hierarchy ("0::/path") and in a v1 hierarchy whose
    // controllers include cpu ("4:cpu,cpuacct:/path").
    std::string unified_group, cpu_group;
    bool has_unified = false, has_cpu = false;
    for (std::string_view line : Lines(cgroup_text)) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view group = line.substr(second + 1);
        if (line.substr(0, first) == "0" && controllers.empty()) {
            unified_group = std::string(group);
            has_unified = true;
        }
        for (std::string_view controller : Words(controllers, ','))
            if (controller == "cpu") {
                cpu_group = std::string(group);
                has_cpu = true;
            }
    }
    std::vector<Cgroup_Quota_Folder> folders;
    for (std::string_view line : Lines(mountinfo_text)) {
        // id parent major:minor root mount-point options [optional...] - type source super
        const std::vector<std::string_view> fields = Words(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || dash + 1 == fields.end())
            continue;
        const std::string_view type = *(dash + 1);
        bool unified = false;
        if (type == "cgroup2" && has_unified) {
            unified = true;
        } else if (type == "cgroup" && has_cpu && fields.end() - dash >= 4) {
            const std::vector<std::string_view> super = Words(*(dash + 3), ',');
            if (std::find(super.begin(), super.end(), "cpu") == super.end())
                continue;
        } else {
            continue;
        }
        const std::string root = Unescaped(fields[3]);
        const std::string top = Unescaped(fields[4]);
        std::string rest;
        if (!Below(unified ? unified_group : cpu_group, root, rest))
            continue;
        // The group's own folder, then each one above it up to the mount's top.
        for (;;) {
            folders.push_back({top + rest, unified});
            if (rest.empty())
                break;
            rest.erase(rest.rfind('/'));
        }
    }
    return folders;
}

int Usable_Processors() {
    int processors = std::max(1, Affinity_Processors());
    if (const int granted = Quota_Processors(); granted > 0)
        processors = std::min(processors, granted);
    return processors;
}
