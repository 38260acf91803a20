#pragma once

#include "platform/connection.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// The client side of the server's notification channel: once registered, a thread of its own
// long-polls POST /datasnap/channel/<channel>/<manager>/<client id> on the connection's host and
// port, with the connection's credentials, hands every message to the callback on that thread
// and sends the callback's answer with the next poll. A dropped channel (server restarted,
// network gone, an error answer) is registered again after a pause that grows from one second
// to thirty; nothing is shown for it. Messages broadcast while the channel was away reached
// nobody, so once it is back the return hook runs (on the channel's thread), once per return.
class CallbackChannel
{
public:
    // Gets the message (null when the server sent none); returns the answer to it.
    using Callback = std::function<QJsonValue(const QJsonValue &message)>;

    CallbackChannel(QString channel, QString managerId);
    ~CallbackChannel(); // unregisters
    CallbackChannel(const CallbackChannel &) = delete;
    CallbackChannel &operator=(const CallbackChannel &) = delete;

    // Runs when the channel is back after a drop, just before its first poll is sent.
    using ReturnHook = std::function<void()>;

    // Starts listening with a copy of `connection` (host, port, credentials). A second
    // registration replaces the first.
    void RegisterCallback(const Connection &connection, Callback callback,
                          ReturnHook onReturn = {});
    // Stops listening; a poll under way is broken off. Waits for the thread to end.
    void UnregisterCallback();
    bool Registered() const;

    QString ClientId() const { return m_clientId; }
    QString Path() const;

    // The pause before the n-th attempt in a row to register again (n from 1).
    static std::chrono::milliseconds RetryPause(int failures);
    // How long a poll waits for the server (it holds a poll up to 30 s).
    void SetPollTimeout(std::chrono::milliseconds timeout) { m_pollTimeout = timeout; }

    // The message of a poll's answer {"message": ...}; null when it has none.
    static QJsonValue Message(const QByteArray &answer);
    // A JSON value as the body of a poll.
    static QByteArray Body(const QJsonValue &value);

private:
    void Run(Connection connection, Callback callback, ReturnHook onReturn);
    // Sleeps for `pause` unless stopped meanwhile; false when stopped.
    bool Pause(std::chrono::milliseconds pause);

    QString m_channel;
    QString m_managerId;
    QString m_clientId;
    std::chrono::milliseconds m_pollTimeout{40000};

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    Connection *m_current = nullptr; // the poll's connection, to break it off
    std::thread m_thread;
};

} // namespace platform
