/*
 * Counts failed sign-ins in two tables, one keyed by machine identifier and one by source address,
 * both guarded by one mutex. Failed raises both counts. Once a rule's free failures are spent, it
 * sets a hold that doubles with each further failure, up to the rule's cap. HeldBack reports the
 * longer running hold, and Succeeded drops only the machine's entry. Counts idle for forgetAfter
 * restart from zero, and a full table is swept before a new key is added.
 */
#include "failedsignins.h"

#include <algorithm>

namespace appserver::auth {
namespace {

std::chrono::seconds WholeSecondsUntil(Clock::time_point until, Clock::time_point now)
{
    // Rounded up, so 0.2 s left reads as 1 s and a running hold never reports 0.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

} // namespace

FailedSignIns::FailedSignIns(FailureLimits limits) : m_limits(limits)
{
    // Raised to at least either cap. Every hold ends within maxDelay of the last failure, so a
    // count is never forgotten while its hold still runs.
    m_limits.forgetAfter = std::max(
        {m_limits.forgetAfter, m_limits.perMachine.maxDelay, m_limits.perAddress.maxDelay});
}

std::chrono::seconds FailedSignIns::DelayAfter(const FailureRule &rule, int failures)
{
    // Example: with 3 free failures, a first delay of 2 s and a cap of 60 s, failures 1 to 3 wait
    // nothing, the 4th waits 2 s, the 5th 4 s, the 6th 8 s, and the 9th would reach 64 s, so it
    // waits 60 s.
    const int beyond = failures - rule.freeFailures;
    if (beyond <= 0)
        return std::chrono::seconds(0);
    // Doubling from the first delay; past 30 doublings it is the cap anyway.
    const auto doubled = rule.firstDelay * (qint64(1) << std::min(beyond - 1, 30));
    return std::min<std::chrono::seconds>(doubled, rule.maxDelay);
}

std::optional<FailedSignIns::Hold> FailedSignIns::HeldIn(const Table &table, Source source,
                                                         const QString &key,
                                                         Clock::time_point now) const
{
    // An empty key is never held, and CountIn never counts one either.
    if (key.isEmpty())
        return std::nullopt;
    const auto it = table.constFind(key);
    // A hold ends exactly at heldUntil.
    if (it == table.cend() || now >= it->heldUntil)
        return std::nullopt;
    return Hold{source, key, it->failures, WholeSecondsUntil(it->heldUntil, now)};
}

std::optional<FailedSignIns::Hold> FailedSignIns::HeldBack(const QString &machineId,
                                                           const QString &address,
                                                           Clock::time_point now) const
{
    const std::lock_guard hold(m_mutex);
    const std::optional<Hold> machine = HeldIn(m_machines, Source::Machine, machineId, now);
    const std::optional<Hold> fromAddress = HeldIn(m_addresses, Source::Address, address, now);
    // When both are held, the longer wait is reported; a tie goes to the machine.
    if (machine && fromAddress)
        return machine->wait >= fromAddress->wait ? machine : fromAddress;
    return machine ? machine : fromAddress;
}

void FailedSignIns::Sweep(Table &table, Clock::time_point now)
{
    // Nothing is swept below the cap.
    if (std::size_t(table.size()) < m_limits.maxTracked)
        return;
    for (auto it = table.begin(); it != table.end();) {
        // The first pass drops entries with no running hold whose last failure is older than
        // forgetAfter.
        if (now >= it->heldUntil && now - it->last >= m_limits.forgetAfter)
            it = table.erase(it);
        else
            ++it;
    }
    if (std::size_t(table.size()) < m_limits.maxTracked)
        return;
    // A flood of made-up sources: keep only the running waits.
    for (auto it = table.begin(); it != table.end();) {
        // The second pass drops every entry without a running hold, even a recent one.
        if (now >= it->heldUntil)
            it = table.erase(it);
        else
            ++it;
    }
}

std::optional<FailedSignIns::Hold> FailedSignIns::CountIn(Table &table, const FailureRule &rule,
                                                          Source source, const QString &key,
                                                          Clock::time_point now, int &failures)
{
    if (key.isEmpty())
        return std::nullopt;
    // The sweep runs only before a new key is added, so updating an existing entry never removes
    // that entry.
    if (!table.contains(key))
        Sweep(table, now);
    Entry &entry = table[key];
    // A count idle for forgetAfter starts again, as if it were a first failure.
    if (entry.failures > 0 && now - entry.last >= m_limits.forgetAfter)
        entry.failures = 0;
    ++entry.failures;
    entry.last = now;
    failures = entry.failures;
    const std::chrono::seconds delay = DelayAfter(rule, entry.failures);
    if (delay.count() == 0)
        return std::nullopt;
    // The hold runs from this failure for the full delay of the new count.
    entry.heldUntil = now + delay;
    return Hold{source, key, entry.failures, delay};
}

FailedSignIns::Count FailedSignIns::Failed(const QString &machineId, const QString &address,
                                           Clock::time_point now)
{
    const std::lock_guard hold(m_mutex);
    Count count;
    if (auto h = CountIn(m_machines, m_limits.perMachine, Source::Machine, machineId, now,
                         count.machineFailures))
        count.started.push_back(*h);
    if (auto h = CountIn(m_addresses, m_limits.perAddress, Source::Address, address, now,
                         count.addressFailures))
        count.started.push_back(*h);
    return count;
}

int FailedSignIns::Succeeded(const QString &machineId)
{
    const std::lock_guard hold(m_mutex);
    // An unknown or empty machine identifier gives 0 and changes nothing.
    const auto it = m_machines.find(machineId);
    if (it == m_machines.end())
        return 0;
    const int failures = it->failures;
    m_machines.erase(it);
    return failures;
}

} // namespace appserver::auth
