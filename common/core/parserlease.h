#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Parsers keep their buffers between answers: a fresh parser for a big table pays for all
// those pages again. Idle parsers are kept for the next answer (a few per thread, or a few for
// the whole process on Windows); a lease holds one for as long as it lives, so answers read at
// the same time never share one.
template <typename Parser> class ParserLease
{
public:
    ParserLease()
    {
        Pool &pool = ThePool();
        const auto lock = pool.Lock();
        if (pool.idle.empty()) {
            m_parser = std::make_unique<Parser>();
        } else {
            m_parser = std::move(pool.idle.back());
            pool.idle.pop_back();
        }
    }
    ~ParserLease()
    {
        // Past this size an answer is rare enough that holding its buffers is not worth it.
        constexpr size_t kKeepCapacity = size_t(512) << 20;
        Pool &pool = ThePool();
        const auto lock = pool.Lock();
        if (m_parser->capacity() <= kKeepCapacity && pool.idle.size() < Pool::kKeepIdle)
            pool.idle.push_back(std::move(m_parser));
    }
    ParserLease(const ParserLease &) = delete;
    ParserLease &operator=(const ParserLease &) = delete;

    Parser &operator*() const { return *m_parser; }

private:
#ifdef _WIN32
    // MinGW runs the destructors of thread_local objects after the thread's own storage is
    // gone, which corrupts the heap when a worker thread ends: on Windows one pool serves the
    // whole process, behind a lock. It is made once and never destroyed.
    struct Pool
    {
        static constexpr size_t kKeepIdle = 4;
        std::mutex mutex;
        std::vector<std::unique_ptr<Parser>> idle;
        std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex); }
    };
    static Pool &ThePool()
    {
        static Pool *const pool = new Pool;
        return *pool;
    }
#else
    struct Pool
    {
        static constexpr size_t kKeepIdle = 2;
        std::vector<std::unique_ptr<Parser>> idle;
        static int Lock() { return 0; } // one thread's own
    };
    static Pool &ThePool()
    {
        thread_local Pool pool;
        return pool;
    }
#endif

    std::unique_ptr<Parser> m_parser;
};

} // namespace platform
