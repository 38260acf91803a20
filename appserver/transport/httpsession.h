#pragma once

#include "connectionlimit.h"
#include "httpmessage.h"
#include "qbytearraybody.h"
#include "requestparser.h"
#include "serveroptions.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace appserver {

class Exchange;
class Router;
class ServerMetrics;

// One client connection: reads a request within the time-outs and limits, hands it to the
// router, writes the answer and waits for the next request (keep-alive). Every step runs on
// the connection's strand. A malformed request gets a 4xx with an error body and the
// connection is closed after it; a client that sends too slowly gets 408, one that sits idle
// is cut off. Every failed request is logged in one line and every answer counted.
class HttpSession : public std::enable_shared_from_this<HttpSession>
{
public:
    // `ticket` is the connection's place under the connection caps, given back with it.
    HttpSession(boost::asio::ip::tcp::socket &&socket, const ServerOptions &options, Router &router,
                ServerMetrics &metrics, std::unique_ptr<ConnectionLimit::Ticket> ticket);
    void Run();
    // For a connection over a cap: answers 503 with `message` at once, before reading, and
    // closes.
    void Refuse(const QString &message);

private:
    using Response = boost::beast::http::response<QByteArrayBody>;

    void AwaitRequest();
    void OnFirstBytes(boost::beast::error_code ec, std::size_t bytes);
    void ReadRequest();
    void OnReadDeadline(std::uint64_t read, boost::beast::error_code ec);
    void OnRequest(boost::beast::error_code ec, std::size_t bytes);
    void Reject(HttpAnswer answer);
    void Dispatch();
    void WatchForHangUp();
    void OnReadable(std::uint64_t watch, boost::beast::error_code ec);
    void OnAnswer(HttpAnswer answer);
    void Write(HttpAnswer answer, bool keepAlive);
    void Record(const HttpAnswer &answer);
    void OnWritten(bool keepAlive, boost::beast::error_code ec, std::size_t bytes);
    void CloseAfterAnswer();
    void OnDrained(boost::beast::error_code ec, std::size_t bytes);
    void Close();

    boost::beast::tcp_stream m_stream;
    const ServerOptions &m_options;
    Router &m_router;
    ServerMetrics &m_metrics;
    std::unique_ptr<ConnectionLimit::Ticket> m_ticket;
    std::string m_remoteAddress;
    bool m_fromTrustedProxy = false; // requests say whom they come from (X-Forwarded-For)
    std::string m_clientAddress;     // the current request's, as the proxy said
    boost::asio::steady_timer m_readDeadline;
    std::uint64_t m_read = 0; // which request read the deadline is for
    bool m_readTimedOut = false;
    // The request being served, for the log and the metrics.
    std::chrono::steady_clock::time_point m_requestStart;
    std::string m_requestLine; // "POST /datasnap/rest/..." or empty before one was read
    std::string m_route;
    std::string m_requestId;
    boost::beast::flat_buffer m_buffer;
    std::optional<RequestParser> m_parser;
    unsigned m_version = 11;
    bool m_keepAlive = false;
    // The request waiting for its answer. Whoever answers it owns it; holding it here too would
    // make a cycle with the exchange's sink, which holds this connection.
    std::weak_ptr<Exchange> m_exchange;
    bool m_watching = false;
    std::uint64_t m_watch = 0; // which wait is the current one
    bool m_closed = false;
    std::optional<Response> m_response;              // alive until written
    std::unique_ptr<std::array<char, 4096>> m_drain; // what a closing client still sends
};

} // namespace appserver
