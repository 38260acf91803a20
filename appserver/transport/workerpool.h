#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>

namespace appserver {

// Threads for the slow part of a request (decoding, the method's work, encoding), so that the
// io threads only move bytes. The queue of jobs not yet started may be bounded: a full queue
// refuses the job instead of letting a backlog grow that nobody waits for any more.
class WorkerPool
{
public:
    explicit WorkerPool(int threads,
                        std::size_t maxQueued = std::numeric_limits<std::size_t>::max());
    ~WorkerPool(); // waits for the jobs that run
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // Queues the job whatever the bound.
    void Post(std::function<void()> job);
    // Queues the job unless `maxQueued` jobs wait already; false when refused.
    bool TryPost(std::function<void()> job);
    // Jobs queued and not yet started.
    std::size_t Queued() const;
    std::size_t MaxQueued() const;
    // Lets running jobs finish and drops the queued ones; no job runs afterwards.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace appserver
