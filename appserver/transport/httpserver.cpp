/*
 * Runs the HTTP server on Boost.Asio. Impl owns the listening socket, the io context and its
 * threads, the connection limit, the notification channel, the two worker pools and the router.
 * The constructor binds the port at once, so a bad address or a taken port throws before Start.
 * Start posts the first accept and starts the io threads. Each accepted socket either gets a
 * ticket and a session, or is answered with its refusal, and the next accept is posted. Stop halts
 * the io context, joins its threads, stops both pools and closes the acceptor; after it, Start
 * does nothing.
 */
#include "httpserver.h"

#include "connectionlimit.h"
#include "httpsession.h"
#include "notificationchannel.h"
#include "requestparser.h"
#include "serverlog.h"
#include "servermetrics.h"
#include "workerpool.h"

#include "common/core/error.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <thread>
#include <vector>

namespace appserver {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

// After a failed accept (out of file descriptors, say) wait a little instead of spinning.
constexpr std::chrono::milliseconds kAcceptRetry{100};

void RunIo(net::io_context &io)
{
    // A fault escaping one handler must not take the whole server down with the thread.
    for (;;) {
        // An exception from a handler unwinds out of run. The loop logs it and enters run again,
        // so the thread keeps serving; run returns normally only when the context is stopped or
        // out of work.
        try {
            io.run();
            return;
        } catch (const std::exception &e) {
            qCCritical(lcConnections, "A network handler failed: %s", e.what());
        }
    }
}

} // namespace

struct HttpServer::Impl
{
    // Members are built in declaration order, not in this list's order. options comes first, so
    // the others may read it here, and io comes before the channel, acceptor and timer that take
    // it.
    Impl(ServerOptions o, const MethodHandlers &handlers)
        : options(std::move(o)),
          limit(options.maxConnections ? options.maxConnections : DefaultConnectionCap(),
                options.maxConnectionsPerAddress),
          io(std::max(1, options.ioThreads)), channel(io, options.channel),
          workers(options.workers, options.databaseQueue), light(options.lightWorkers),
          router(handlers, channel, DatabaseLane{workers, options.databaseQueueWait}, light),
          acceptor(io), retry(io)
    {
        // Each reading is a callback that takes the live figure through this whenever the metrics
        // are collected.
        metrics.AddReading("dorvena_open_connections", "Client connections open now.", "gauge",
                           [this] { return double(limit.Open()); });
        metrics.AddReading("dorvena_connection_cap", "Client connections taken at most.", "gauge",
                           [this] { return double(limit.Total()); });
        metrics.AddReading("dorvena_database_queue_depth",
                           "Requests waiting for a database thread.", "gauge",
                           [this] { return double(workers.Queued()); });
        metrics.AddReading("dorvena_light_queue_depth",
                           "Requests of methods without database waiting for a thread.", "gauge",
                           [this] { return double(light.Queued()); });
        metrics.AddReading("dorvena_channel_clients",
                           "Clients registered with the notification channel.", "gauge",
                           [this] { return double(channel.ClientCount()); });
        metrics.AddReading("dorvena_channel_dropped_messages_total",
                           "Messages dropped from the queue of a client that does not poll.",
                           "counter", [this] { return double(channel.DroppedMessages()); });
        metrics.AddReading("dorvena_channel_refused_polls_total",
                           "Channel polls refused for their identifier or a cap.", "counter",
                           [this] { return double(channel.RefusedPolls()); });
    }

    void Listen();
    void Accept();
    void OnAccept(const boost::system::error_code &ec, tcp::socket socket);

    ServerOptions options;
    ServerMetrics metrics;
    ConnectionLimit limit; // outlives the connections, which give their places back to it
    CapWarning capWarning{lcConnections};
    net::io_context io; // destroyed after everything below: they hold timers or sockets of it
    NotificationChannel channel;
    WorkerPool workers; // the database lane
    WorkerPool light;   // methods that touch no database
    Router router;
    tcp::acceptor acceptor;
    net::steady_timer retry;
    std::vector<std::thread> threads;
    quint16 port = 0;
    bool started = false;
    bool stopped = false;
};

void HttpServer::Impl::Listen()
{
    boost::system::error_code ec;
    const net::ip::address address = net::ip::make_address(options.address, ec);
    if (ec)
        throw platform::Error(QStringLiteral("Not an address to listen on: %1")
                                  .arg(QString::fromStdString(options.address)));
    const tcp::endpoint endpoint(address, options.port);
    const auto fail = [&](const char *step) {
        throw platform::Error(QStringLiteral("Cannot listen on %1:%2 (%3): %4")
                                  .arg(QString::fromStdString(options.address))
                                  .arg(options.port)
                                  .arg(QLatin1String(step), QString::fromStdString(ec.message())));
    };
    // Each step reports its error through ec instead of throwing, and fail names the failing step
    // in the error it throws.
    if (acceptor.open(endpoint.protocol(), ec))
        fail("open");
    if (acceptor.set_option(net::socket_base::reuse_address(true), ec))
        fail("reuse address");
    if (acceptor.bind(endpoint, ec))
        fail("bind");
    if (acceptor.listen(net::socket_base::max_listen_connections, ec))
        fail("listen");
    // Read back from the socket, so that a port of 0 in the options yields the port the system
    // chose.
    port = acceptor.local_endpoint().port();
}

void HttpServer::Impl::Accept()
{
    // Each connection gets a strand of its own, so that several io threads can serve it.
    acceptor.async_accept(net::make_strand(io),
                          [this](const boost::system::error_code &ec, tcp::socket socket) {
                              OnAccept(ec, std::move(socket));
                          });
}

void HttpServer::Impl::OnAccept(const boost::system::error_code &ec, tcp::socket socket)
{
    // An aborted accept or a closed acceptor ends the accept loop, since nothing further is
    // posted.
    if (ec == net::error::operation_aborted || !acceptor.is_open())
        return;
    if (ec) {
        capWarning.Warn(QStringLiteral("Accepting a connection failed: %1")
                            .arg(QString::fromStdString(ec.message())));
        // The next accept waits kAcceptRetry. A wait that ends in an error, as when it is
        // cancelled, posts no accept.
        retry.expires_after(kAcceptRetry);
        retry.async_wait([this](const boost::system::error_code &waitError) {
            if (!waitError)
                Accept();
        });
        return;
    }
    boost::system::error_code ignored;
    // Both calls are best effort. If the peer is unknown, the address is empty, and every such
    // connection shares that one empty address under the per-address cap.
    socket.set_option(tcp::no_delay(true), ignored);
    const tcp::endpoint peer = socket.remote_endpoint(ignored);
    const std::string address = ignored ? std::string() : peer.address().to_string();
    QString refusal;
    if (std::unique_ptr<ConnectionLimit::Ticket> ticket =
            limit.TryOpen(address, refusal, !IsTrustedProxy(options, address))) {
        // The session is shared so that its asynchronous handlers can keep it alive; the ticket
        // moves into it.
        std::make_shared<HttpSession>(std::move(socket), options, router, metrics,
                                      std::move(ticket))
            ->Run();
    } else {
        // Answered at once rather than left to wait in silence; the socket is given back as
        // soon as the answer is out.
        metrics.ConnectionRefused();
        capWarning.Warn(QStringLiteral("Connection from %1 refused: %2")
                            .arg(QString::fromStdString(address), refusal));
        std::make_shared<HttpSession>(std::move(socket), options, router, metrics, nullptr)
            ->Refuse(refusal);
    }
    // Posted after every connection, served or refused, so one refusal never stops the server
    // accepting.
    Accept();
}

HttpServer::HttpServer(ServerOptions options, const MethodHandlers &handlers)
    : d(std::make_unique<Impl>(std::move(options), handlers))
{
    d->Listen();
}

// Stop runs before Impl is destroyed, so the io threads are joined before the io context and the
// members they use go away.
HttpServer::~HttpServer()
{
    Stop();
}

void HttpServer::SetFallback(FallbackHandler fallback)
{
    Q_ASSERT(!d->started);
    d->router.SetFallback(std::move(fallback));
}

void HttpServer::Start()
{
    if (d->started || d->stopped)
        return;
    d->started = true;
    d->Accept();
    // At least one io thread, even when ioThreads is zero or negative. All of them run the same
    // context, and the per-connection strands keep each connection's handlers in order.
    const int n = std::max(1, d->options.ioThreads);
    for (int i = 0; i < n; ++i)
        d->threads.emplace_back([io = &d->io] { RunIo(*io); });
}

void HttpServer::Stop()
{
    if (d->stopped)
        return;
    d->stopped = true;
    // Stopping the context ends run on every io thread, so the joins below return and no io
    // handler runs after them.
    d->io.stop();
    for (std::thread &t : d->threads)
        t.join();
    // Running methods finish; their answers go nowhere, the connections are gone with the io.
    d->workers.Stop();
    d->light.Stop();
    boost::system::error_code ignored;
    d->acceptor.close(ignored);
}

quint16 HttpServer::Port() const
{
    return d->port;
}

const ServerOptions &HttpServer::Options() const
{
    return d->options;
}

NotificationChannel &HttpServer::Channel()
{
    return d->channel;
}

ServerMetrics &HttpServer::Metrics()
{
    return d->metrics;
}

} // namespace appserver
