#pragma once

#include <string>
#include <string_view>
#include <vector>

/// How many threads of this process the system will run at once: the processors its affinity
/// mask allows, fewer where its control group's CPU quota grants less time (rounded up to a
/// whole processor); at least 1.
int Usable_Processors();

/// The whole processors a CPU quota of `quota` per `period` (any one unit) grants, rounded up;
/// 0 for no quota (a quota of "max" or below 0, a period of 0, text that is no number).
int Processors_Of_Quota(std::string_view quota, std::string_view period);

/// The folders whose CPU quota binds a process, innermost first, from the texts of its
/// /proc/self/cgroup and /proc/self/mountinfo: each folder of its group in a mounted cgroup v2
/// hierarchy or v1 "cpu" hierarchy, up to that mount's top.
struct Cgroup_Quota_Folder {
    std::string folder;
    /// true: v2, cpu.max; false: v1, cpu.cfs_quota_us and cpu.cfs_period_us.
    bool unified = true;
};
std::vector<Cgroup_Quota_Folder> Cgroup_Quota_Folders(std::string_view cgroup_text,
                                                      std::string_view mountinfo_text);
