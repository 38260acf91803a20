/*
 * Defines the three logging categories and CapWarning's limit: a warning is written when none was
 * written yet or its interval has passed, and otherwise it is only counted.
 */
#include "serverlog.h"

namespace appserver {

Q_LOGGING_CATEGORY(lcRequests, "dorvena.requests")
Q_LOGGING_CATEGORY(lcConnections, "dorvena.connections")
Q_LOGGING_CATEGORY(lcChannel, "dorvena.channel")

void CapWarning::Warn(const QString &text)
{
    const auto now = std::chrono::steady_clock::now();
    int leftOut = 0;
    {
        std::lock_guard hold(m_lock);
        if (m_warned && now - m_last < m_every) {
            ++m_leftOut;
            return;
        }
        m_warned = true;
        m_last = now;
        // The count is taken and reset under the lock, so each refusal is reported once; the
        // logging itself happens after release.
        leftOut = std::exchange(m_leftOut, 0);
    }
    if (leftOut > 0)
        qCWarning(m_category).noquote()
            << text << QStringLiteral("(%1 more since the last warning)").arg(leftOut);
    else
        qCWarning(m_category).noquote() << text;
}

} // namespace appserver
