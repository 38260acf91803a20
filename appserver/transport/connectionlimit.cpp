/*
 * Keeps the connection counts under one lock. TryOpen checks the total cap first, then the
 * per-address cap, and only when both pass does it count the connection and hand out a ticket.
 * Destroying that ticket calls Release, which undoes both counts. The two free functions derive
 * the caps from the process's file limit.
 */
#include "connectionlimit.h"

#include <algorithm>
#include <sys/resource.h>

namespace appserver {

std::unique_ptr<ConnectionLimit::Ticket>
ConnectionLimit::TryOpen(const std::string &address, QString &refusal, bool capByAddress)
{
    std::lock_guard hold(m_lock);
    if (m_open >= m_total) {
        refusal = QStringLiteral("The server has %1 connections open, as many as it takes; "
                                 "try again shortly")
                      .arg(m_total);
        return nullptr;
    }
    // Counted even when capByAddress is false, so Release always finds the address to take back.
    // Release erases an address once its count falls back to zero.
    std::size_t &mine = m_byAddress[address];
    if (capByAddress && mine >= m_perAddress) {
        refusal = QStringLiteral("Your address has %1 connections open to the server, as many "
                                 "as one address may have")
                      .arg(m_perAddress);
        return nullptr;
    }
    ++mine;
    ++m_open;
    return std::make_unique<Ticket>(*this, address);
}

void ConnectionLimit::Release(const std::string &address)
{
    std::lock_guard hold(m_lock);
    --m_open;
    const auto it = m_byAddress.find(address);
    if (it != m_byAddress.end() && --it->second == 0)
        m_byAddress.erase(it);
}

std::size_t ConnectionLimit::Open() const
{
    std::lock_guard hold(m_lock);
    return m_open;
}

std::size_t DefaultConnectionCap()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 10'000;
    // Half the soft limit, kept between 16 and 10000: a soft limit of 1024 gives 512, and one of
    // 20 gives 16.
    return std::clamp<std::size_t>(std::size_t(limit.rlim_cur) / 2, 16, 10'000);
}

std::size_t RaiseFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return std::size_t(limit.rlim_cur);
}

} // namespace appserver
