#include "view_opening.h"

#include <utility>

void View_Opening::Start(const std::string& path, std::function<void()> ended) {
    Stop();
    job_ = std::make_shared<Job>();
    path_ = path;
    // The job holds what it writes to, so a window gone before it runs leaves it nothing to
    // touch: stopped, it returns before it looks at the decoder.
    runner_->Post([job = job_, &decoder = decoder_, path, ended = std::move(ended)] {
        if (job->stop.load())
            return;
        Result<Picture_Part> decoded = decoder.Load_Picture_View(path, &job->stop);
        if (job->stop.load())
            return;
        {
            const std::lock_guard<std::mutex> lock(job->mutex);
            job->decoded = std::move(decoded);
        }
        ended();
    });
}

void View_Opening::Stop() {
    if (job_)
        job_->stop.store(true);
    job_.reset();
    path_.clear();
}

std::optional<Result<Picture_Part>> View_Opening::Take() {
    if (!job_)
        return std::nullopt;
    std::optional<Result<Picture_Part>> decoded;
    {
        const std::lock_guard<std::mutex> lock(job_->mutex);
        decoded = std::move(job_->decoded);
    }
    if (decoded) {
        job_.reset();
        path_.clear();
    }
    return decoded;
}
