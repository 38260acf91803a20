/*
 * Wraps a boost::asio thread pool with a count of jobs posted but not yet started. Each job
 * decrements the count as it begins, so Queued() leaves out running jobs and TryPost can bound the
 * wait.
 */
#include "workerpool.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

namespace appserver {

struct WorkerPool::Impl
{
    // At least one thread, so a zero or negative count still runs jobs.
    Impl(int threads, std::size_t max) : pool(size_t(std::max(1, threads))), maxQueued(max) {}
    boost::asio::thread_pool pool;
    const std::size_t maxQueued;
    std::atomic<std::size_t> queued{0};
};

WorkerPool::WorkerPool(int threads, std::size_t maxQueued)
    : d(std::make_unique<Impl>(threads, maxQueued))
{
}

WorkerPool::~WorkerPool()
{
    Stop();
}

void WorkerPool::Post(std::function<void()> job)
{
    ++d->queued;
    boost::asio::post(d->pool, [impl = d.get(), job = std::move(job)] {
        --impl->queued;
        job();
    });
}

bool WorkerPool::TryPost(std::function<void()> job)
{
    // Counted before the check so that two posters cannot both take the last place.
    if (d->queued.fetch_add(1) >= d->maxQueued) {
        // Undoes this poster's count: with maxQueued 256 and 256 waiting, fetch_add returns 256
        // and the job is refused.
        --d->queued;
        return false;
    }
    boost::asio::post(d->pool, [impl = d.get(), job = std::move(job)] {
        --impl->queued;
        job();
    });
    return true;
}

std::size_t WorkerPool::Queued() const
{
    return d->queued.load();
}

std::size_t WorkerPool::MaxQueued() const
{
    return d->maxQueued;
}

void WorkerPool::Stop()
{
    d->pool.stop();
    d->pool.join();
}

} // namespace appserver
