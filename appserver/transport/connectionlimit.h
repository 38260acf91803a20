#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace appserver {

// Counts the open client connections, in all and by source address, and refuses one over
// either cap: with every file descriptor taken by idle sockets nobody would be answered at
// all, so the cap sits well under the process's file limit.
class ConnectionLimit
{
public:
    ConnectionLimit(std::size_t total, std::size_t perAddress)
        : m_total(total), m_perAddress(perAddress)
    {
    }
    ConnectionLimit(const ConnectionLimit &) = delete;
    ConnectionLimit &operator=(const ConnectionLimit &) = delete;

    // Held by a connection while it is open; gives its place back when destroyed. The limit
    // must outlive its tickets.
    class Ticket
    {
    public:
        Ticket(ConnectionLimit &limit, std::string address)
            : m_limit(limit), m_address(std::move(address))
        {
        }
        ~Ticket() { m_limit.Release(m_address); }
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;

    private:
        ConnectionLimit &m_limit;
        std::string m_address;
    };

    // A ticket, or none with the reason in `refusal`. A connection of a trusted proxy carries
    // many clients: only the total caps it (`capByAddress` false).
    std::unique_ptr<Ticket> TryOpen(const std::string &address, QString &refusal,
                                    bool capByAddress = true);
    std::size_t Open() const;
    std::size_t Total() const { return m_total; }

private:
    void Release(const std::string &address);

    const std::size_t m_total;
    const std::size_t m_perAddress;
    mutable std::mutex m_lock;
    std::size_t m_open = 0;
    std::unordered_map<std::string, std::size_t> m_byAddress;
};

// The cap on connections when none is configured: half the file limit (the rest is for the
// database, the log and the sockets being refused), at most 10000.
std::size_t DefaultConnectionCap();
// Raises the process's file limit to its hard limit; returns the limit now in force.
std::size_t RaiseFileLimit();

} // namespace appserver
