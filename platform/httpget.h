#pragma once

#include "common/core/error.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class QUrl;

namespace platform {

// Stops a running HttpGet from another thread: at the next data it receives, and at once when
// it is waiting on the network. Shared between the thread that cancels and the one that
// fetches (std::shared_ptr). Cancelling before the fetch starts makes it send nothing.
class HttpCancel
{
public:
    void Cancel();
    bool IsCancelled() const;

private:
    friend class HttpCancelScope;
    mutable std::mutex m_lock;
    bool m_cancelled = false;
    std::function<void()> m_abort; // shuts the socket of the fetch under way
};

// A transfer ended by HttpCancel: nobody is waiting for its outcome any more.
class HttpCanceled : public Error
{
public:
    using Error::Error;
};

struct HttpGetOptions
{
    // Waiting for the connection, and for each piece of the answer (an idle time-out, not a
    // limit on the whole transfer).
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds readTimeout{10000};
    // Sent as they are; the client adds Host, and Accept and User-Agent where not given.
    QList<QPair<QByteArray, QByteArray>> headers;
    // 0 returns a redirect as the answer. Otherwise a Location is followed up to this many
    // times (one more is an error), never from https to http.
    int maxRedirects = 0;
    // Called on the fetching thread as the final answer's body arrives: once with 0 when its
    // headers are in, then after each piece. `total` is the Content-Length, -1 without one.
    // Must not throw.
    std::function<void(qint64 received, qint64 total)> progress;
    std::shared_ptr<HttpCancel> cancel; // optional
};

struct HttpAnswer
{
    int status = 0;
    QByteArray body; // decoded when the server compressed it
};

// One blocking GET over cpp-httplib, for a worker thread (never the GUI thread): its own
// client, no keep-alive. Any status is an answer: the caller judges it. Raises ConnectionError
// (with the text to show) when no answer arrives: an address that is not http(s), a connection
// refused or timed out, an answer cut short, timed out or not HTTP, too many or unsafe
// redirects; HttpCanceled when `options.cancel` stopped it.
HttpAnswer HttpGet(const QUrl &url, const HttpGetOptions &options = {});

} // namespace platform
