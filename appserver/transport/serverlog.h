#pragma once

#include <QLoggingCategory>
#include <QString>
#include <chrono>
#include <mutex>

namespace appserver {

// The server's log, by Qt's logging categories (switched with QT_LOGGING_RULES):
Q_DECLARE_LOGGING_CATEGORY(lcRequests)    // dorvena.requests: failed and slow requests
Q_DECLARE_LOGGING_CATEGORY(lcConnections) // dorvena.connections: caps, accept failures
Q_DECLARE_LOGGING_CATEGORY(lcChannel)     // dorvena.channel: identifiers refused, caps

// A warning about a limit that is reached, written at most once per interval: under a flood
// every refusal is counted in the metrics and each failed request has its line, but the
// warning itself would drown the log. The next warning tells how many were left out.
class CapWarning
{
public:
    explicit CapWarning(const QLoggingCategory &(*category)(),
                        std::chrono::milliseconds every = std::chrono::seconds(10))
        : m_category(category), m_every(every)
    {
    }
    void Warn(const QString &text);

private:
    const QLoggingCategory &(*m_category)();
    const std::chrono::milliseconds m_every;
    std::mutex m_lock;
    std::chrono::steady_clock::time_point m_last{};
    bool m_warned = false;
    int m_leftOut = 0;
};

} // namespace appserver
