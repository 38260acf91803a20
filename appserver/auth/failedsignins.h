#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace appserver::auth {

using Clock = std::chrono::steady_clock;

// How failed sign-ins from one source hold back that source's next attempts.
struct FailureRule
{
    int freeFailures;                // failures in a row that cost nothing (typing errors)
    std::chrono::seconds firstDelay; // the wait after the first failure beyond those
    std::chrono::seconds maxDelay;   // each further failure doubles the wait, up to this
};

struct FailureLimits
{
    // One computer: a dealer mistyping twice or three times waits for nothing.
    FailureRule perMachine{3, std::chrono::seconds(2), std::chrono::seconds(300)};
    // One address: many computers of a firm may share it behind one router.
    FailureRule perAddress{10, std::chrono::seconds(2), std::chrono::seconds(300)};
    // A source without a failure for this long starts afresh. Longer than any wait.
    std::chrono::seconds forgetAfter{900};
    // Sources remembered at most; beyond, those not held back are forgotten.
    std::size_t maxTracked = 100000;
};

// Failed sign-ins counted per machine identifier and per source address, each with a wait
// that grows with every failure in a row. While a wait runs, every sign-in attempt from that
// machine or that address is to be refused without checking its password, the right one too:
// otherwise an answer would still tell a right guess from a wrong one.
// A success clears its machine's count, not its address's: one address may be many
// computers, and one's success must not wipe out the guesses made on another. Thread-safe.
class FailedSignIns
{
public:
    enum class Source { Machine, Address };
    struct Hold
    {
        Source source;
        QString key;                 // the machine identifier or the address
        int failures = 0;            // failures in a row that led to it
        std::chrono::seconds wait{}; // the whole wait, or what is left of it (HeldBack)
    };
    struct Count
    {
        int machineFailures = 0;   // in a row, this one included (0: no machine identifier)
        int addressFailures = 0;   // in a row, this one included (0: no address)
        std::vector<Hold> started; // waits this failure began
    };

    explicit FailedSignIns(FailureLimits limits = {});

    // The wait still running for the machine or the address (the longer one, rounded up to
    // whole seconds), or none when an attempt may go ahead. Empty keys are not looked up.
    std::optional<Hold> HeldBack(const QString &machineId, const QString &address,
                                 Clock::time_point now) const;
    // Counts a failed attempt against the machine and the address.
    Count Failed(const QString &machineId, const QString &address, Clock::time_point now);
    // A sign-in that succeeded on this machine; returns the failures in a row it ends.
    int Succeeded(const QString &machineId);

    // The wait after `failures` failures in a row under the rule: zero up to the free ones.
    static std::chrono::seconds DelayAfter(const FailureRule &rule, int failures);

private:
    struct Entry
    {
        int failures = 0;
        Clock::time_point last;
        Clock::time_point heldUntil;
    };
    using Table = QHash<QString, Entry>;

    std::optional<Hold> HeldIn(const Table &table, Source source, const QString &key,
                               Clock::time_point now) const;
    std::optional<Hold> CountIn(Table &table, const FailureRule &rule, Source source,
                                const QString &key, Clock::time_point now, int &failures);
    void Sweep(Table &table, Clock::time_point now);

    FailureLimits m_limits;
    mutable std::mutex m_mutex;
    Table m_machines;
    Table m_addresses;
};

} // namespace appserver::auth
