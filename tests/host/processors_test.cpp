/*
 * Checks how many processors the host code lets itself use, from the texts that Linux cgroups give
 * and from the thread's affinity mask. Two table-driven tests pass texts straight to the parsing
 * functions, so they need no real cgroup: one turns a quota and period into a count, the other
 * turns a group list and a mount table into the folders to look in. The last test works on the
 * running system instead, narrowing the calling thread's own mask and putting it back.
 */
#include "host/processors.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Quota_Case {
    const char* quota;
    const char* period;
    // 0 is expected when there is no limit ("max", "-1") and also when the texts give no usable
    // one: empty, trailing letters or a zero period.
    int processors;
};

// GoogleTest finds this by argument-dependent lookup. PrintToString quotes and escapes the text,
// so a trailing newline shows in a failure message.
void PrintTo(const Quota_Case& c, std::ostream* out) {
    *out << testing::PrintToString(std::string(c.quota)) << " per "
         << testing::PrintToString(std::string(c.period));
}

class Quota_Processors : public testing::TestWithParam<Quota_Case> {};

TEST_P(Quota_Processors, Round_Up_To_Whole_Processors) {
    EXPECT_EQ(Processors_Of_Quota(GetParam().quota, GetParam().period), GetParam().processors);
}

// The count is quota divided by period, rounded up: 150000 / 100000 is 1.5 and gives 2, 20000 /
// 100000 is 0.2 and gives 1. A final newline is accepted. The tests are named by index because
// texts such as "-1" are not valid in test names.
INSTANTIATE_TEST_SUITE_P(
    Quotas, Quota_Processors,
    testing::Values(Quota_Case{"max", "100000", 0}, Quota_Case{"-1", "100000\n", 0},
                    Quota_Case{"100000", "100000", 1}, Quota_Case{"150000", "100000", 2},
                    Quota_Case{"20000", "100000", 1}, Quota_Case{"400000\n", "100000\n", 4},
                    Quota_Case{"100000", "0", 0}, Quota_Case{"", "100000", 0},
                    Quota_Case{"12ab", "100000", 0}),
    [](const testing::TestParamInfo<Quota_Case>& one) { return std::to_string(one.index); });

struct Folders_Case {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* cgroup;
    const char* mountinfo;
    std::vector<std::string> folders; // "2 " for a cgroup v2 folder, "1 " for a v1 one
};

void PrintTo(const Folders_Case& c, std::ostream* out) { *out << c.name; }

class Quota_Folders : public testing::TestWithParam<Folders_Case> {};

TEST_P(Quota_Folders, Lead_From_The_Group_Up_To_The_Mount) {
    std::vector<std::string> folders;
    for (const Cgroup_Quota_Folder& folder :
         Cgroup_Quota_Folders(GetParam().cgroup, GetParam().mountinfo))
        folders.push_back((folder.unified ? "2 " : "1 ") + folder.folder);
    // Comparing whole vectors checks the order too: the group's own folder first, then each parent
    // up to the mount point.
    EXPECT_EQ(folders, GetParam().folders);
}

// The optional fields before the lone "-" vary from none to two here, so the file system type
// cannot be found by counting fields from the start.
const char* const Hybrid_Mounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
    "38 36 0:34 / /sys/fs/cgroup/cpuacct2 rw,relatime - cgroup cgroup rw,cpuacct\n"
    "45 36 0:41 / /sys/fs/cgroup/systemd rw,relatime - cgroup cgroup rw,name=systemd\n"
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime shared:4 master:1 - cgroup2 cgroup2 rw\n";

// A folder is the mount point plus what remains of the group's path after the mount's root. With
// root /docker/abc, the group /docker/abc leaves nothing, so only /sys/fs/cgroup is expected,
// while /docker/abcdef must not match, as the root has to end at a path separator. In the escaped
// case, \040 is the mount table's octal form of a space.
INSTANTIATE_TEST_SUITE_P(
    Mounts, Quota_Folders,
    testing::Values(
        Folders_Case{"unified",
                     "0::/user.slice/app.scope\n",
                     "30 1 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n",
                     {"2 /sys/fs/cgroup/user.slice/app.scope", "2 /sys/fs/cgroup/user.slice",
                      "2 /sys/fs/cgroup"}},
        Folders_Case{"unified_at_its_top", "0::/\n",
                     "30 1 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                     {"2 /sys/fs/cgroup"}},
        // A container's view: its own group is the top of what it has mounted.
        Folders_Case{"container", "0::/docker/abc\n",
                     "30 1 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                     {"2 /sys/fs/cgroup"}},
        Folders_Case{"outside_the_mount", "0::/other\n",
                     "30 1 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                     {}},
        Folders_Case{"a_name_that_only_begins_like_the_mount", "0::/docker/abcdef\n",
                     "30 1 0:26 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                     {}},
        // v1's cpu controller and v2 side by side; cpuacct alone and named hierarchies set
        // no quota.
        Folders_Case{"hybrid",
                     "9:name=systemd:/s\n5:cpuacct:/a\n4:cpu,cpuacct:/batch/job\n0::/s\n",
                     Hybrid_Mounts,
                     {"1 /sys/fs/cgroup/cpu,cpuacct/batch/job", "1 /sys/fs/cgroup/cpu,cpuacct/batch",
                      "1 /sys/fs/cgroup/cpu,cpuacct", "2 /sys/fs/cgroup/unified/s",
                      "2 /sys/fs/cgroup/unified"}},
        Folders_Case{"escaped_mount_point", "0::/g\n",
                     "30 1 0:26 / /mnt/c\\040g rw - cgroup2 cgroup2 rw\n",
                     {"2 /mnt/c g/g", "2 /mnt/c g"}},
        Folders_Case{"no_cgroups", "", "30 1 0:26 / / rw - ext4 /dev/sda1 rw\n", {}}),
    [](const testing::TestParamInfo<Folders_Case>& one) { return std::string(one.param.name); });

// Narrowed to a few processors, this thread (and so a pool it would start) may use no more.
TEST(Usable_Processors, Follow_The_Affinity_Mask) {
    // Kept to restore the thread's mask after each narrowing.
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before))
            allowed.push_back(cpu);
    EXPECT_GE(Usable_Processors(), 1);
    EXPECT_LE(Usable_Processors(), static_cast<int>(allowed.size()));
    for (std::size_t count = 1; count <= std::min<std::size_t>(3, allowed.size()); ++count) {
        cpu_set_t narrow;
        CPU_ZERO(&narrow);
        // Takes processors from the end of the allowed list: with 0 to 3 allowed, a count of 2
        // picks 3 and 2. The loop's bound on count keeps the index from going below zero.
        for (std::size_t i = 0; i < count; ++i)
            CPU_SET(allowed[allowed.size() - 1 - i], &narrow);
        ASSERT_EQ(sched_setaffinity(0, sizeof narrow, &narrow), 0);
        const int usable = Usable_Processors();
        // Restored before the result is checked, so the narrow mask does not carry over into later
        // tests.
        ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
        // An upper bound, not equality, as a limit other than the mask may lower the number
        // further.
        EXPECT_LE(usable, static_cast<int>(count));
        EXPECT_GE(usable, 1);
    }
}

} // namespace
