/*
 * Fetches one URL by HTTP GET over cpp-httplib, follows redirects itself, and turns each failure
 * into a ConnectionError or HttpCanceled with readable text. HttpGet checks the address and loops,
 * building a fresh Exchange for each hop. Each Exchange owns an httplib client and an
 * HttpCancelScope, and its Head, Body and Progress callbacks collect the body, report progress and
 * poll for cancellation. An HttpCancel is shared with another thread: Cancel sets a flag and calls
 * the abort hook the live scope installed, which shuts a duplicate of the request's socket so a
 * blocked connect or read wakes up.
 */
#include "httpget.h"

#include <QUrl>
#include <atomic>
#include <httplib.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace platform {

// The flag is set and the hook called under one lock, so a scope cannot install or clear its hook
// between the two. A Cancel before any scope exists only sets the flag, and Run then throws before
// connecting.
void HttpCancel::Cancel()
{
    std::lock_guard lock(m_lock);
    m_cancelled = true;
    if (m_abort)
        m_abort();
}

bool HttpCancel::IsCancelled() const
{
    std::lock_guard lock(m_lock);
    return m_cancelled;
}

// Lets an HttpCancel shut the socket of one request. httplib creates and closes its sockets
// itself, so the scope keeps a duplicate of the descriptor: shutting it down wakes the request
// wherever it waits (connecting, sending or reading), and the number cannot be reused by
// another file while the scope holds it.
class HttpCancelScope
{
public:
    // The hook captures this, so it must be cleared before the scope is destroyed. The destructor
    // does that under the same lock Cancel holds while calling the hook.
    explicit HttpCancelScope(std::shared_ptr<HttpCancel> cancel) : m_cancel(std::move(cancel))
    {
        if (!m_cancel)
            return;
        std::lock_guard lock(m_cancel->m_lock);
        m_cancel->m_abort = [this] { ShutDown(); };
    }
    ~HttpCancelScope()
    {
        // The hook is cleared before the duplicate is closed, so a concurrent Cancel cannot shut a
        // descriptor number that Forget has already released.
        if (m_cancel) {
            std::lock_guard lock(m_cancel->m_lock);
            m_cancel->m_abort = nullptr;
        }
        Forget();
    }
    HttpCancelScope(const HttpCancelScope &) = delete;
    HttpCancelScope &operator=(const HttpCancelScope &) = delete;

    bool IsCancelled() const { return m_cancel && m_cancel->IsCancelled(); }

    // Called on the fetching thread for each socket httplib creates, before it connects.
    void Watch(socket_t socket)
    {
        if (!m_cancel)
            return;
        std::lock_guard lock(m_cancel->m_lock);
        // Closes the duplicate of any earlier socket, so only the newest socket is watched.
        Forget();
#ifndef _WIN32
        m_socket = ::dup(socket);
#else
        // The Windows duplicate: a second handle on the same connection, closed by Forget.
        WSAPROTOCOL_INFOW info;
        if (WSADuplicateSocketW(socket, GetCurrentProcessId(), &info) == 0)
            m_socket = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info,
                                  0, WSA_FLAG_OVERLAPPED);
#endif
        // A Cancel that came before this socket existed is honoured here, so the connect fails at
        // once instead of waiting for its time-out.
        if (m_cancel->m_cancelled)
            ShutDown();
    }

private:
    // Under the cancel's lock.
    void ShutDown() const
    {
        if (m_socket != INVALID_SOCKET) {
#ifndef _WIN32
            ::shutdown(m_socket, SHUT_RDWR);
#else
            ::shutdown(m_socket, SD_BOTH);
#endif
        }
    }
    void Forget()
    {
        if (m_socket != INVALID_SOCKET) {
#ifndef _WIN32
            ::close(m_socket);
#else
            ::closesocket(m_socket);
#endif
        }
        m_socket = INVALID_SOCKET;
    }

    std::shared_ptr<HttpCancel> m_cancel;
    socket_t m_socket = INVALID_SOCKET;
};

namespace {

// Three significant digits: 10000 ms gives "10" and 2500 ms gives "2.5".
QString Seconds(std::chrono::milliseconds time)
{
    return QString::number(double(time.count()) / 1000.0, 'g', 3);
}

// httplib's target: the encoded path and query.
std::string Target(const QUrl &url)
{
    QString target = url.path(QUrl::FullyEncoded);
    if (target.isEmpty())
        target = QStringLiteral("/");
    if (url.hasQuery())
        target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return target.toStdString();
}

std::string Origin(const QUrl &url)
{
    const bool tls = url.scheme() == QLatin1String("https");
    QString host = url.host(QUrl::FullyEncoded);
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return (url.scheme() + QStringLiteral("://") + host + QLatin1Char(':') +
            QString::number(url.port(tls ? 443 : 80)))
        .toStdString();
}

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request on its own client: the answer whatever its status, or ConnectionError.
class Exchange
{
public:
    // The URL and options are held by reference, so the Exchange must not outlive them. HttpGet
    // builds one per hop as a temporary.
    Exchange(const QUrl &url, const HttpGetOptions &options, bool mayRedirect)
        : m_url(url), m_options(options), m_mayRedirect(mayRedirect), m_scope(options.cancel)
    {
    }

    HttpAnswer Run(QString *location)
    {
        // Checked before any client exists, so a transfer cancelled in advance sends nothing.
        if (m_scope.IsCancelled())
            throw HttpCanceled(Canceled());
        httplib::Client client(Origin(m_url));
        if (!client.is_valid())
            throw ConnectionError(
                QStringLiteral("Cannot open a connection for %1").arg(m_url.toDisplayString()));
        client.set_keep_alive(false);
        client.set_follow_location(false); // followed here, one client per address
        client.set_connection_timeout(m_options.connectTimeout);
        client.set_read_timeout(m_options.readTimeout);
        client.set_write_timeout(m_options.readTimeout);
        // Hands each socket httplib opens to the scope before it connects, which is what lets
        // Cancel interrupt a blocking connect or read.
        client.set_socket_options([this](socket_t socket) { m_scope.Watch(socket); });
        httplib::Headers headers;
        for (const auto &[name, value] : m_options.headers)
            headers.emplace(name.toStdString(), value.toStdString());

        // The idle clock starts here, so a failure before any header arrives is judged by the time
        // since the request began.
        m_lastData = Clock::now();
        const httplib::Result result = client.Get(
            Target(m_url), headers, [this](const httplib::Response &r) { return Head(r); },
            [this](const char *data, size_t size) { return Body(data, size); },
            [this](uint64_t received, uint64_t) { return Progress(received); });
        // Checked before the result because a cancelled transfer ends as an httplib error. It must
        // surface as HttpCanceled, not as a connection failure.
        if (m_scope.IsCancelled())
            throw HttpCanceled(Canceled());
        if (!result)
            throw ConnectionError(Failure(result.error()));
        // Location is read only when Head chose to follow. Otherwise it stays empty and HttpGet
        // returns this answer as final.
        HttpAnswer answer{result->status, std::move(m_body)};
        if (m_following && location)
            *location = QString::fromStdString(result->get_header_value("Location"));
        return answer;
    }

private:
    using Clock = std::chrono::steady_clock;

    // Decides once per answer whether it is a redirect to follow. If it is, no progress is
    // reported and the body is dropped, so the caller sees only the final answer. Returning false
    // aborts the transfer.
    bool Head(const httplib::Response &response)
    {
        m_lastData = Clock::now();
        m_answered = true;
        m_following =
            m_mayRedirect && IsRedirect(response.status) && response.has_header("Location");
        // Without Content-Length, m_total stays -1, meaning the total is unknown.
        if (response.has_header("Content-Length"))
            m_total = qint64(response.get_header_value<uint64_t>("Content-Length"));
        if (!m_following && m_options.progress)
            m_options.progress(0, m_total);
        return !m_scope.IsCancelled();
    }

    bool Body(const char *data, size_t size)
    {
        m_lastData = Clock::now();
        // The redirect's body is read and discarded so that the exchange finishes normally.
        if (m_following)
            return !m_scope.IsCancelled();
        m_body.append(data, qsizetype(size));
        // httplib reports progress only for an answer with a length: without one, the body
        // counts.
        if (m_total < 0 && m_options.progress)
            m_options.progress(m_body.size(), -1);
        return !m_scope.IsCancelled();
    }

    // Only with a Content-Length. httplib counts the bytes as sent, before any decoding, as
    // Content-Length does.
    bool Progress(uint64_t received)
    {
        m_lastData = Clock::now();
        if (!m_following && m_options.progress)
            m_options.progress(qint64(received), m_total);
        return !m_scope.IsCancelled();
    }

    QString Canceled() const
    {
        return QStringLiteral("The transfer from %1 was cancelled").arg(m_url.toDisplayString());
    }

    QString Failure(httplib::Error error) const
    {
        const QString where =
            m_url.host() + QLatin1Char(':') +
            QString::number(m_url.port(m_url.scheme() == QLatin1String("https") ? 443 : 80));
        switch (error) {
        case httplib::Error::Connection:
            return QStringLiteral("Cannot connect to %1: the connection was refused or the "
                                  "host cannot be reached")
                .arg(where);
        case httplib::Error::ConnectionTimeout:
            return QStringLiteral("Cannot connect to %1: no connection within %2 s")
                .arg(where, Seconds(m_options.connectTimeout));
        case httplib::Error::Read:
            // httplib tells a closed connection and a read time-out alike: the time since the
            // last data does. A small margin covers the timer's granularity.
            if (Clock::now() - m_lastData + std::chrono::milliseconds(50) >= m_options.readTimeout)
                return QStringLiteral("%1 timed out: nothing arrived for %2 s")
                    .arg(where, Seconds(m_options.readTimeout));
            // m_answered tells a body cut short apart from a server that never sent a valid status
            // line and headers.
            return m_answered ? QStringLiteral("The connection to %1 closed before the whole "
                                               "answer arrived")
                                    .arg(where)
                              : QStringLiteral("%1 closed the connection without a valid HTTP "
                                               "answer")
                                    .arg(where);
        case httplib::Error::Write:
            return QStringLiteral("Cannot send the request to %1").arg(where);
        case httplib::Error::SSLConnection:
        case httplib::Error::SSLLoadingCerts:
        case httplib::Error::SSLServerVerification:
            return QStringLiteral("Secure connection to %1 failed: %2")
                .arg(where, QString::fromStdString(httplib::to_string(error)));
        case httplib::Error::Compression:
            return QStringLiteral("The answer from %1 cannot be decompressed").arg(where);
        default:
            return QStringLiteral("The request to %1 failed: %2")
                .arg(where, QString::fromStdString(httplib::to_string(error)));
        }
    }

    // The last sign of life sets m_lastData, headers seen set m_answered, the redirect decision
    // sets m_following, and m_total is -1 when the length is unknown.
    const QUrl &m_url;
    const HttpGetOptions &m_options;
    const bool m_mayRedirect;
    HttpCancelScope m_scope;
    Clock::time_point m_lastData;
    bool m_answered = false;
    bool m_following = false;
    qint64 m_total = -1;
    QByteArray m_body;
};

// Rejects any URL that is not a valid http or https URL with a host, so neither a bad start
// address nor a resolved redirect target reaches httplib.
void CheckAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw ConnectionError(
            QStringLiteral("'%1' is not an http(s) address").arg(url.toDisplayString()));
}

} // namespace

HttpAnswer HttpGet(const QUrl &url, const HttpGetOptions &options)
{
    CheckAddress(url);
    QUrl current = url;
    for (int redirects = 0;; ++redirects) {
        QString location;
        // mayRedirect is false when maxRedirects is 0, so a redirect status comes back as the
        // answer itself.
        HttpAnswer answer = Exchange(current, options, options.maxRedirects > 0).Run(&location);
        if (location.isEmpty())
            return answer;
        // With maxRedirects 2, the hops at redirects 0 and 1 are followed. A third Location, found
        // when redirects is 2, raises this error after three requests.
        if (redirects == options.maxRedirects)
            throw ConnectionError(QStringLiteral("Too many redirects from %1 (more than %2)")
                                      .arg(url.toDisplayString())
                                      .arg(options.maxRedirects));
        // A relative Location resolves against the address just fetched, not the original one.
        const QUrl next = current.resolved(QUrl(location));
        CheckAddress(next);
        // As browsers do: a secure address is never continued over plain HTTP.
        if (current.scheme() == QLatin1String("https") && next.scheme() != current.scheme())
            throw ConnectionError(QStringLiteral("Insecure redirect from %1 to %2")
                                      .arg(current.toDisplayString(), next.toDisplayString()));
        current = next;
    }
}

} // namespace platform
