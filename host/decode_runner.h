#pragma once

#include <functional>

/// Runs the jobs posted to it, each once, in the order posted, away from the caller.
class Decode_Runner {
public:
    virtual ~Decode_Runner() = default;
    virtual void Post(std::function<void()> job) = 0;
};
