/*
 * Runs an HttpServer on loopback for a handler table, with an optional fallback. The first start
 * binds a free port and the constructor keeps that port. Later calls to start() reuse it, so url()
 * and connection() stay valid after a restart. start() always stops the running server first.
 */
#include "testserver.h"

#include "appserver/transport/httpserver.h"
#include "appserver/transport/notificationchannel.h"
#include "platform/connection.h"
#include "support/scriptedmethods.h"

namespace testsupport {

appserver::ServerOptions TestServer::Options()
{
    appserver::ServerOptions options;
    options.address = "127.0.0.1";
    // 0 asks the system for any free port.
    options.port = 0;
    options.ioThreads = 1;
    options.workers = 2;
    return options;
}

TestServer::TestServer(const appserver::MethodHandlers &handlers, appserver::ServerOptions options,
                       appserver::FallbackHandler fallback)
    : m_options(std::move(options)), m_handlers(handlers), m_fallback(std::move(fallback))
{
    // Loopback and a free port always: tests run side by side and must not be reachable.
    m_options.address = "127.0.0.1";
    m_options.port = 0;
    start();
    // The bound port is kept; start() copies m_port into the options, so later restarts bind this
    // same port.
    m_port = m_server->Port();
}

void TestServer::stop()
{
    if (m_server)
        m_server->Stop();
    // Calling stop() on a stopped server is harmless, since both steps accept an empty pointer.
    m_server.reset();
}

void TestServer::start()
{
    // Stopping first means a restart never has two servers running at once.
    stop();
    appserver::ServerOptions options = m_options;
    options.port = m_port;
    m_server = std::make_unique<appserver::HttpServer>(std::move(options), m_handlers);
    if (m_fallback)
        m_server->SetFallback(m_fallback);
    m_server->Start();
}

TestServer::TestServer(const appserver::ScriptedMethods &methods, appserver::ServerOptions options,
                       appserver::FallbackHandler fallback)
    : TestServer(methods.Handlers(), std::move(options), std::move(fallback))
{
}

TestServer::~TestServer() = default;

quint16 TestServer::port() const
{
    return m_port;
}

QString TestServer::url(const QString &path) const
{
    return QStringLiteral("http://%1:%2%3").arg(host()).arg(port()).arg(path);
}

platform::Connection TestServer::connection() const
{
    platform::Connection c;
    c.SetParam(QStringLiteral("HostName"), host());
    c.SetParam(QStringLiteral("Port"), QString::number(port()));
    return c;
}

void TestServer::broadcast(const QJsonValue &message)
{
    m_server->Channel().Broadcast(message);
}

} // namespace testsupport
