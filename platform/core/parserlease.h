#pragma once

#include <memory>
#include <vector>

namespace platform {

// Parsers keep their buffers between answers: a fresh parser for a big table pays for all
// those pages again. Each thread keeps a few idle ones of each kind; a lease holds one for as
// long as it lives, so answers read at the same time never share one.
template <typename Parser> class ParserLease
{
public:
    ParserLease()
    {
        auto &idle = Idle();
        if (idle.empty()) {
            m_parser = std::make_unique<Parser>();
        } else {
            m_parser = std::move(idle.back());
            idle.pop_back();
        }
    }
    ~ParserLease()
    {
        // Past this size an answer is rare enough that holding its buffers is not worth it.
        constexpr size_t kKeepCapacity = size_t(512) << 20;
        constexpr size_t kKeepIdle = 2;
        auto &idle = Idle();
        if (m_parser->capacity() <= kKeepCapacity && idle.size() < kKeepIdle)
            idle.push_back(std::move(m_parser));
    }
    ParserLease(const ParserLease &) = delete;
    ParserLease &operator=(const ParserLease &) = delete;

    Parser &operator*() const { return *m_parser; }

private:
    static std::vector<std::unique_ptr<Parser>> &Idle()
    {
        thread_local std::vector<std::unique_ptr<Parser>> idle;
        return idle;
    }

    std::unique_ptr<Parser> m_parser;
};

} // namespace platform
