// The threads a large conversion is shared out over follow the processors the process may
// use: the probe converts the largest area under an affinity mask set here and tells how many
// threads its process then has.

#include <gtest/gtest.h>

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::vector<int> Allowed_Processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> processors;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                processors.push_back(cpu);
    return processors;
}

// The probe's output, run with this thread's mask narrowed to the first `processors` allowed
// (a child takes the mask of the thread that starts it); the mask is restored after.
std::string Probe_Threads(int processors, const std::string& threads) {
    cpu_set_t before;
    CPU_ZERO(&before);
    if (sched_getaffinity(0, sizeof before, &before) != 0)
        return "no mask";
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    const std::vector<int> allowed = Allowed_Processors();
    for (int i = 0; i < processors; ++i)
        CPU_SET(allowed[static_cast<std::size_t>(i)], &narrow);
    if (sched_setaffinity(0, sizeof narrow, &narrow) != 0)
        return "mask refused";
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = TAVIMO_CONVERSION_THREADS_PROBE;
    std::vector<char*> argv{program.data(), const_cast<char*>(threads.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    sched_setaffinity(0, sizeof before, &before);
    close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return "probe failed";
    return text;
}

struct Threads_Case {
    int processors; // allowed by the mask
    const char* most_threads; // the settings' most threads
    const char* threads; // the probe's threads after the conversion
};

void PrintTo(const Threads_Case& c, std::ostream* out) {
    *out << c.processors << " processors, most threads " << c.most_threads;
}

class Conversion_Threads : public testing::TestWithParam<Threads_Case> {};

TEST_P(Conversion_Threads, Follow_The_Affinity_Mask) {
    const Threads_Case& c = GetParam();
    // Every machine the tests run on has two processors at least, so every case runs.
    ASSERT_GE(static_cast<int>(Allowed_Processors().size()), c.processors);
    EXPECT_EQ(Probe_Threads(c.processors, c.most_threads), std::string(c.threads) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Masks, Conversion_Threads,
                         testing::Values(Threads_Case{1, "0", "1"}, Threads_Case{2, "0", "2"},
                                         Threads_Case{2, "1", "1"}),
                         [](const testing::TestParamInfo<Threads_Case>& one) {
                             return std::to_string(one.param.processors) + "_processors_" +
                                    one.param.most_threads + "_most_threads";
                         });

} // namespace
