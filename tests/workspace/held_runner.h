#pragma once

// The runner the tests of work done off the window's thread give it: the jobs wait until the
// test runs them, so that a test decides what comes while one is under way.

#include "workspace/gif_frame_cache.h"

#include <functional>
#include <utility>
#include <vector>

/// Holds the jobs posted until the test runs them.
class Held_Runner final : public Decode_Runner {
public:
    void Post(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    void Run_All() {
        std::vector<std::function<void()>> now;
        now.swap(jobs);
        for (const auto& job : now)
            job();
    }
    std::vector<std::function<void()>> jobs;
};
