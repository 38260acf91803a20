#include "httpsession.h"

#include "exchange.h"
#include "router.h"
#include "serverlog.h"
#include "servermetrics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <atomic>
#include <cstdio>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace appserver {
namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace net = boost::asio;

constexpr std::size_t kFirstRead = 8192;
constexpr std::size_t kKeptBuffer = 64 * 1024;
// After an answer that ends the connection, what the client still sends is read and dropped
// for this long, so that closing does not reset the connection before it has read the answer.
constexpr std::chrono::milliseconds kDrainTime{1000};

// Unique within the process; the prefix tells the runs of the server apart in one log.
std::string NextRequestId()
{
    static const quint32 run = QRandomGenerator::global()->bounded(0x10000u);
    static std::atomic<std::uint64_t> counter{0};
    char id[32];
    std::snprintf(id, sizeof id, "%04x-%llx", unsigned(run),
                  static_cast<unsigned long long>(++counter));
    return id;
}

// The error text of an answer built by ErrorAnswer, for the log.
QString ErrorOf(const HttpAnswer &answer)
{
    constexpr qsizetype kLargestLogged = 16 * 1024;
    if (answer.body.size() > kLargestLogged || !answer.contentType.contains("json"))
        return QStringLiteral("-");
    const QString text =
        QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("error")).toString();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

HttpSession::HttpSession(net::ip::tcp::socket &&socket, const ServerOptions &options,
                         Router &router, ServerMetrics &metrics,
                         std::unique_ptr<ConnectionLimit::Ticket> ticket)
    : m_stream(std::move(socket)), m_options(options), m_router(router), m_metrics(metrics),
      m_ticket(std::move(ticket)), m_readDeadline(m_stream.get_executor())
{
    beast::error_code ec;
    const auto peer = m_stream.socket().remote_endpoint(ec);
    if (!ec)
        m_remoteAddress = peer.address().to_string();
    // An answer's last piece goes out at once instead of waiting for the client to acknowledge
    // the ones before it (which it may hold back for up to 40 ms).
    m_stream.socket().set_option(net::ip::tcp::no_delay(true), ec);
    m_fromTrustedProxy = IsTrustedProxy(options, m_remoteAddress);
}

void HttpSession::Refuse(const QString &message)
{
    net::dispatch(m_stream.get_executor(), [self = shared_from_this(), message] {
        HttpAnswer answer = ErrorAnswer(503, message);
        answer.headers.emplace_back("Retry-After", "1");
        self->m_version = 11;
        self->Write(std::move(answer), false);
    });
}

void HttpSession::Run()
{
    net::dispatch(m_stream.get_executor(),
                  beast::bind_front_handler(&HttpSession::AwaitRequest, shared_from_this()));
}

void HttpSession::AwaitRequest()
{
    StartRequest(m_parser, m_options);
    if (m_buffer.size() > 0) {
        ReadRequest(); // a pipelined request is already here
        return;
    }
    // A large body leaves a large buffer behind; an idle connection should not keep it.
    if (m_buffer.capacity() > kKeptBuffer)
        m_buffer.shrink_to_fit();
    // Waiting for a request to begin is the idle time; reading it, once begun, the read time.
    m_stream.expires_after(m_options.idleTimeout);
    m_stream.async_read_some(
        m_buffer.prepare(kFirstRead),
        beast::bind_front_handler(&HttpSession::OnFirstBytes, shared_from_this()));
}

void HttpSession::OnFirstBytes(beast::error_code ec, std::size_t bytes)
{
    if (ec) {
        Close(); // the client left, or sat idle too long
        return;
    }
    m_buffer.commit(bytes);
    ReadRequest();
}

void HttpSession::ReadRequest()
{
    m_requestStart = std::chrono::steady_clock::now();
    m_requestLine.clear();
    m_route.clear();
    m_requestId.clear();
    // The deadline cancels the read so that the client can still be told 408; the stream's own
    // time-out, later, only ends a connection where even that does not get through.
    m_readTimedOut = false;
    m_readDeadline.expires_after(m_options.readTimeout);
    m_readDeadline.async_wait(
        beast::bind_front_handler(&HttpSession::OnReadDeadline, shared_from_this(), ++m_read));
    m_stream.expires_after(m_options.readTimeout * 2);
    http::async_read(m_stream, m_buffer, *m_parser,
                     beast::bind_front_handler(&HttpSession::OnRequest, shared_from_this()));
}

void HttpSession::OnReadDeadline(std::uint64_t read, beast::error_code ec)
{
    if (ec || read != m_read || m_closed || !m_parser)
        return;
    m_readTimedOut = true;
    m_stream.cancel();
}

void HttpSession::OnRequest(beast::error_code ec, std::size_t)
{
    ++m_read; // the deadline is for this read only
    m_readDeadline.cancel();
    if (m_parser && m_parser->is_header_done()) {
        const auto &header = m_parser->get();
        const std::string target(header.target());
        m_requestLine = std::string(header.method_string()) + ' ' + target;
        m_route = Router::RouteName(Router::PathOf(target));
    }
    const bool timedOut = std::exchange(m_readTimedOut, false);
    if (timedOut && ec) { // a request complete as the deadline came is served
        Reject(ErrorAnswer(408, QStringLiteral("The request did not arrive within %1 ms")
                                    .arg(m_options.readTimeout.count())));
    } else if (!ec) {
        m_stream.expires_never();
        Dispatch();
    } else if (std::optional<HttpAnswer> refusal = ReadFailureAnswer(ec, m_options)) {
        Reject(std::move(*refusal));
    } else {
        Close(); // end of stream, a time-out (the socket is closed already) or a network error
    }
}

void HttpSession::Reject(HttpAnswer answer)
{
    m_requestId = NextRequestId();
    m_version = 11;
    Write(std::move(answer), false);
}

void HttpSession::Dispatch()
{
    http::request<http::string_body> message = m_parser->release();
    m_parser.reset();
    m_version = message.version();
    m_keepAlive = message.keep_alive();

    HttpRequest request = ToHttpRequest(std::move(message), m_remoteAddress, m_fromTrustedProxy);
    m_clientAddress = request.remoteAddress;
    m_requestId = NextRequestId();
    request.requestId = m_requestId;

    const auto exchange =
        std::make_shared<Exchange>([self = shared_from_this()](HttpAnswer answer) {
            net::post(self->m_stream.get_executor(), [self, answer = std::move(answer)]() mutable {
                self->OnAnswer(std::move(answer));
            });
        });
    m_exchange = exchange;
    m_router.Route(std::move(request), exchange);
    WatchForHangUp();
}

void HttpSession::WatchForHangUp()
{
    // With bytes of a pipelined request already read there is nothing to watch; they are
    // served after this answer.
    if (m_buffer.size() > 0 || m_exchange.expired())
        return;
    // A held poll waits up to its hold time, and a server holds thousands: none keeps a read
    // buffer meanwhile (the next request takes a new one).
    m_buffer.shrink_to_fit();
    m_watching = true;
    m_stream.socket().async_wait(
        net::ip::tcp::socket::wait_read,
        beast::bind_front_handler(&HttpSession::OnReadable, shared_from_this(), ++m_watch));
}

void HttpSession::OnReadable(std::uint64_t watch, beast::error_code ec)
{
    // A wait that completed just before it was cancelled must not judge a later request.
    if (ec == net::error::operation_aborted || !m_watching || watch != m_watch)
        return;
    m_watching = false;
    if (!ec) {
        beast::error_code availableError;
        if (m_stream.socket().available(availableError) > 0 && !availableError)
            return; // the next request, pipelined: read after this answer
    }
    // Readable with nothing to read: the client closed its side or the connection broke.
    const auto exchange = m_exchange.lock();
    if (exchange && exchange->HangUp()) {
        m_exchange.reset();
        Close();
    }
}

void HttpSession::OnAnswer(HttpAnswer answer)
{
    m_exchange.reset();
    if (m_closed)
        return;
    if (m_watching) {
        m_watching = false;
        beast::error_code ignored;
        m_stream.socket().cancel(ignored);
    }
    Write(std::move(answer), m_keepAlive);
}

void HttpSession::Record(const HttpAnswer &answer)
{
    using Ms = std::chrono::duration<double, std::milli>;
    const auto took = std::chrono::steady_clock::now() - m_requestStart;
    const std::string &route = m_route.empty() ? std::string("-") : m_route;
    m_metrics.CountRequest(route, answer.status, took, answer.databaseError);
    const QString line =
        QStringLiteral("request %1 from %2 \"%3\" %4 in %5 ms")
            .arg(
                QString::fromStdString(m_requestId),
                QString::fromStdString(m_clientAddress.empty() ? m_remoteAddress : m_clientAddress),
                QString::fromStdString(m_requestLine.empty() ? std::string("-") : m_requestLine))
            .arg(answer.status)
            .arg(Ms(took).count(), 0, 'f', 1);
    if (answer.status >= 400) {
        QString error = ErrorOf(answer);
        if (!answer.logDetail.isEmpty())
            error += QStringLiteral(" | ") + answer.logDetail;
        if (answer.status >= 500 || answer.status == 408)
            qCWarning(lcRequests).noquote() << line << "failed:" << error;
        else
            qCInfo(lcRequests).noquote() << line << "failed:" << error;
    } else if (took > m_options.slowRequest && route != Router::kHeldPollRoute) {
        qCWarning(lcRequests).noquote() << line << "was slow";
    }
}

void HttpSession::Write(HttpAnswer answer, bool keepAlive)
{
    if (!m_requestId.empty()) {
        Record(answer);
        if (answer.status >= 400)
            answer.headers.emplace_back("X-Request-Id", m_requestId);
    }
    Response &response = m_response.emplace(http::status(answer.status), m_version);
    response.set(http::field::server, "dorvena-appserver");
    if (!answer.contentType.isEmpty())
        response.set(
            http::field::content_type,
            beast::string_view(answer.contentType.constData(), size_t(answer.contentType.size())));
    for (const auto &[name, value] : answer.headers)
        response.set(name, value);
    response.body() = std::move(answer.body);
    response.keep_alive(keepAlive);
    response.prepare_payload();
    m_stream.expires_after(m_options.writeTimeout);
    http::async_write(
        m_stream, response,
        beast::bind_front_handler(&HttpSession::OnWritten, shared_from_this(), keepAlive));
}

void HttpSession::OnWritten(bool keepAlive, beast::error_code ec, std::size_t)
{
    m_response.reset();
    m_requestId.clear();
    if (ec) {
        Close();
        return;
    }
    if (!keepAlive) {
        CloseAfterAnswer();
        return;
    }
    AwaitRequest();
}

void HttpSession::CloseAfterAnswer()
{
    beast::error_code ignored;
    m_stream.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    m_buffer.clear();
    // Only a connection that is being closed needs it.
    m_drain = std::make_unique<std::array<char, 4096>>();
    m_stream.expires_after(kDrainTime);
    m_stream.async_read_some(
        net::buffer(*m_drain),
        beast::bind_front_handler(&HttpSession::OnDrained, shared_from_this()));
}

void HttpSession::OnDrained(beast::error_code ec, std::size_t)
{
    if (ec) {
        Close(); // the client closed too, or the drain time is over
        return;
    }
    m_stream.async_read_some(
        net::buffer(*m_drain),
        beast::bind_front_handler(&HttpSession::OnDrained, shared_from_this()));
}

void HttpSession::Close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_watching = false;
    beast::error_code ignored;
    m_stream.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    m_stream.close();
    m_readDeadline.cancel();
}

} // namespace appserver
