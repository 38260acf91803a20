#pragma once

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace appserver {

// What the server counts for monitoring, given out in Prometheus' text format: requests by
// route (the server method's name, or the kind of request) and status, latency histograms by
// route, refused connections, database errors, and readings of values kept elsewhere
// (the database queue, the channel's clients). Safe to use from any thread.
class ServerMetrics
{
public:
    using Seconds = std::chrono::duration<double>;

    void CountRequest(const std::string &route, int status, Seconds duration, bool databaseError);
    void ConnectionRefused() { ++m_refused; }

    // A value kept elsewhere, read each time the text is made; `type` is "gauge" or "counter".
    void AddReading(std::string name, std::string help, const char *type,
                    std::function<double()> read);

    QByteArray Text() const;

private:
    struct Histogram
    {
        std::vector<std::uint64_t> buckets; // cumulative counts are made when written
        double sum = 0;
        std::uint64_t count = 0;
    };
    struct Reading
    {
        std::string name, help;
        const char *type;
        std::function<double()> read;
    };

    mutable std::mutex m_lock;
    std::map<std::pair<std::string, int>, std::uint64_t> m_requests;
    std::map<std::string, Histogram> m_latency;
    std::vector<Reading> m_readings;
    std::uint64_t m_databaseErrors = 0;
    std::atomic<std::uint64_t> m_refused{0};
};

} // namespace appserver
