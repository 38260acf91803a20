/*
 * Runs the notification channel's long-poll loop on a thread of its own. RegisterCallback starts
 * Run with a copy of the connection. Run opens it, posts the previous answer and turns each reply
 * into the next body; on a drop it closes the connection and waits RetryPause. m_lock guards
 * m_stopping and m_current, the pointer through which UnregisterCallback breaks off the running
 * poll before it wakes Pause and joins the thread.
 */
#include "callbackchannel.h"

#include "common/core/error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>

namespace platform {

CallbackChannel::CallbackChannel(QString channel, QString managerId)
    : m_channel(std::move(channel)), m_managerId(std::move(managerId)),
      m_clientId(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

CallbackChannel::~CallbackChannel()
{
    UnregisterCallback();
}

QJsonValue CallbackChannel::Message(const QByteArray &answer)
{
    const QJsonValue message =
        QJsonDocument::fromJson(answer).object().value(QStringLiteral("message"));
    // A body that is not a JSON object, or that has no "message" key, also yields null.
    return message.isUndefined() ? QJsonValue() : message;
}

QByteArray CallbackChannel::Body(const QJsonValue &value)
{
    // A document holds an array or object only: the value is written inside an array.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Stripping the brackets leaves the value's own text: true becomes [true] and then true, and
    // "ok" becomes ["ok"] and then "ok".
    return text.mid(1, text.size() - 2);
}

QString CallbackChannel::Path() const
{
    return QStringLiteral("/datasnap/channel/%1/%2/%3").arg(m_channel, m_managerId, m_clientId);
}

std::chrono::milliseconds CallbackChannel::RetryPause(int failures)
{
    using namespace std::chrono_literals;
    // The clamp keeps the shift at most 5; at 6 failures the 32 s result is cut to 30 s, and 0 or
    // fewer failures give 1 s.
    const int doublings = std::clamp(failures - 1, 0, 5); // 1, 2, 4, 8, 16, then 30 s
    return std::min<std::chrono::milliseconds>(1000ms * (1 << doublings), 30s);
}

void CallbackChannel::RegisterCallback(const Connection &connection, Callback callback,
                                       ReturnHook onReturn)
{
    // Joins any running thread first, so a second registration never leaves two pollers;
    // m_stopping is then cleared, or the new thread would end at once.
    UnregisterCallback();
    {
        const std::lock_guard lock(m_lock);
        m_stopping = false;
    }
    m_thread = std::thread(&CallbackChannel::Run, this, Connection(connection), std::move(callback),
                           std::move(onReturn));
}

void CallbackChannel::UnregisterCallback()
{
    {
        const std::lock_guard lock(m_lock);
        m_stopping = true;
        // Done under the lock, so Run cannot clear m_current between the check and the interrupt.
        if (m_current)
            m_current->Interrupt();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CallbackChannel::Registered() const
{
    const std::lock_guard lock(m_lock);
    return m_thread.joinable() && !m_stopping;
}

bool CallbackChannel::Pause(std::chrono::milliseconds pause)
{
    std::unique_lock lock(m_lock);
    // wait_for returns true once m_stopping is set, so Pause reports false; a timeout with no stop
    // reports true.
    return !m_wake.wait_for(lock, pause, [this] { return m_stopping; });
}

void CallbackChannel::Run(Connection connection, Callback callback, ReturnHook onReturn)
{
    const QString path = Path();
    QByteArray reply = QByteArrayLiteral("null"); // nothing to answer before the first message
    int failures = 0;
    bool away = false; // dropped since the last poll that the server answered
    for (;;) {
        {
            const std::lock_guard lock(m_lock);
            if (m_stopping)
                break;
            m_current = &connection;
        }
        bool dropped = false;
        try {
            if (!connection.Connected())
                connection.Open();
            // The hook runs only after Open has succeeded. If the poll that follows fails, away is
            // set again and the hook runs on the next return.
            if (away && onReturn) {
                away = false;
                onReturn();
            }
            QByteArray answer;
            const int status = connection.Post(path, reply, answer, int(m_pollTimeout.count()));
            if (status == 200) {
                // The callback's answer goes out with the next poll; without a callback, every
                // message is answered with true.
                reply = Body(callback ? callback(Message(answer)) : QJsonValue(true));
                failures = 0;
            } else if (status == 204) {
                reply = QByteArrayLiteral("null");
                failures = 0;
            } else {
                dropped = true;
            }
        } catch (const Error &) {
            dropped = true;
        }
        {
            const std::lock_guard lock(m_lock);
            // Cleared before any Close, so a later UnregisterCallback no longer reaches this
            // connection.
            m_current = nullptr;
            if (m_stopping)
                break;
        }
        if (dropped) {
            away = true;
            connection.Close();
            if (!Pause(RetryPause(++failures)))
                break;
        }
    }
    connection.Close();
}

} // namespace platform
