/*
 * Implements the HTTP transport under Connection. Parameters live in a string map, and MakeClient
 * turns them into an httplib client: scheme, host, port, TLS, Basic authentication, machine header
 * and timeouts. Open pings the server with that client and keeps it, and Call and Post send over
 * the kept client. m_clientLock guards m_client, so Close and Interrupt from another thread can
 * stop a request in flight; copies take the parameters only, never the socket.
 */
#include "connection.h"

#include "common/core/bulkmemory.h"
#include "common/core/error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <httplib.h>

namespace platform {
namespace {

QString TransportError(httplib::Error error)
{
    return QString::fromStdString(httplib::to_string(error));
}

// The server's own text from an error answer, or the status when it sent none.
QString ErrorText(const httplib::Result &result)
{
    // A body that is not a JSON object, or that has no "error" text, gives the status instead,
    // such as "HTTP 503".
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(result->body));
    const QString text = doc.object().value(QStringLiteral("error")).toString();
    return text.isEmpty() ? QStringLiteral("HTTP %1").arg(result->status) : text;
}

} // namespace

void Connection::SetCredentials(const QString &user, const QString &password,
                                const QString &machineId)
{
    m_params.insert(QStringLiteral("DSAuthenticationUser"), user);
    m_params.insert(QStringLiteral("DSAuthenticationPassword"), password);
    // A null machineId keeps any identifier already set; an empty but non-null one replaces it,
    // and MakeClient then sends no header.
    if (!machineId.isNull())
        m_params.insert(QStringLiteral("MachineId"), machineId);
}

QString MethodPath(const QString &method)
{
    return QStringLiteral("/datasnap/rest/TServerMethods1/") + method;
}

Connection::Connection()
{
    // The defaults a new connection starts with; HostName has none, so Open fails until it is set.
    m_params.insert(QStringLiteral("DriverName"), QStringLiteral("DataSnap"));
    m_params.insert(QStringLiteral("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    m_params.insert(QStringLiteral("Port"), QStringLiteral("9090"));
    m_params.insert(QStringLiteral("DatasnapContext"), QStringLiteral("datasnap/"));
}

Connection::~Connection() = default;

// The client is not copied: the copy starts closed and opens a socket of its own.
Connection::Connection(const Connection &other) : m_params(other.m_params) {}

Connection &Connection::operator=(const Connection &other)
{
    if (this != &other) {
        // Closed first, so the socket made for the old parameters is not used with the new ones.
        Close();
        m_params = other.m_params;
    }
    return *this;
}

int Connection::IntParam(const QString &name, int fallback) const
{
    bool ok = false;
    const int v = m_params.value(name).toInt(&ok);
    // A missing, non-numeric, zero or negative value gives the fallback: a Port of "abc" or "-1"
    // yields 9090.
    return ok && v > 0 ? v : fallback;
}

std::unique_ptr<httplib::Client> Connection::MakeClient() const
{
    const QString host = Param(QStringLiteral("HostName"));
    const int port = IntParam(QStringLiteral("Port"), 9090);
    const bool https = Param(QStringLiteral("CommunicationProtocol"))
                           .compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // The scheme-host-port form is the one that makes an https client.
    const QString address =
        (https ? QStringLiteral("https://") : QStringLiteral("http://")) +
        (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) +
        QLatin1Char(':') + QString::number(port);
    auto client = std::make_unique<httplib::Client>(address.toStdString());
    if (https) {
        // The system's trust store unless the deployment names its own certificate authority.
        client->enable_server_certificate_verification(true);
        const QString ca = Param(QStringLiteral("CACertificateFile"));
        if (!ca.isEmpty())
            client->set_ca_cert_path(ca.toStdString());
    }
    // Who calls travels with every request, beside the method's own parameters.
    const QString user = Param(QStringLiteral("DSAuthenticationUser"));
    if (!user.isEmpty())
        client->set_basic_auth(user.toStdString(),
                               Param(QStringLiteral("DSAuthenticationPassword")).toStdString());
    const QString machine = Param(QStringLiteral("MachineId"));
    if (!machine.isEmpty())
        client->set_default_headers({{"X-Dorvena-Machine", machine.toStdString()}});
    const int connectMs = IntParam(QStringLiteral("ConnectTimeout"), 5000);
    // The same value bounds writes too; Post swaps in its own read timeout and restores this one.
    const int readMs = IntParam(QStringLiteral("CommunicationTimeout"), 120000);
    client->set_connection_timeout(std::chrono::milliseconds(connectMs));
    client->set_read_timeout(std::chrono::milliseconds(readMs));
    client->set_write_timeout(std::chrono::milliseconds(readMs));
    client->set_keep_alive(true);
    // A call is a header and a body written apart: without this, Nagle and delayed ACKs add
    // 40 ms to every call.
    client->set_tcp_nodelay(true);
    return client;
}

void Connection::Open()
{
    // Closing first means a failed Open leaves the connection closed, since the new client is kept
    // only after the ping answered 200.
    Close();
    if (Param(QStringLiteral("HostName")).isEmpty())
        throw ConnectionError(QStringLiteral("No host name given for the connection"));
    auto client = MakeClient();
    const auto result = client->Get("/datasnap/rest/DSAdmin/Ping");
    if (!result)
        throw ConnectionError(QStringLiteral("Unable to connect to %1:%2: %3")
                                  .arg(Param(QStringLiteral("HostName")),
                                       Param(QStringLiteral("Port")),
                                       TransportError(result.error())));
    if (result->status != 200)
        throw ConnectionError(
            QStringLiteral("The server refused the connection: %1").arg(ErrorText(result)));
    // Only the assignment is locked; the ping above ran on a client that no other thread could
    // reach yet.
    const std::lock_guard lock(m_clientLock);
    m_client = std::move(client);
}

void Connection::Close()
{
    const std::lock_guard lock(m_clientLock);
    if (m_client)
        m_client->stop();
    m_client.reset();
}

void Connection::Interrupt()
{
    const std::lock_guard lock(m_clientLock);
    if (m_client)
        m_client->stop();
}

QByteArray Connection::Call(const QString &method, const QByteArray &body)
{
    // Call needs Open first; it never reconnects by itself.
    if (!m_client)
        throw ConnectionError(QStringLiteral("Connection is closed"));
    // The answer is received straight into the buffer the decoder parses in place, with
    // spare room at its end for the parser's padding, so a large table is not copied.
    constexpr qsizetype kPadding = 64;
    QByteArray answer;
    httplib::Request req;
    req.method = "POST";
    req.path = MethodPath(method).toStdString();
    req.body.assign(body.constData(), size_t(body.size()));
    req.set_header("Content-Type", "application/json");
    req.response_handler = [&answer](const httplib::Response &res) {
        const qsizetype length =
            QByteArray::fromStdString(res.get_header_value("Content-Length")).toLongLong();
        // The announced length is trusted for the reservation only as far as a real answer
        // goes; a bigger body still arrives, growing as it comes.
        constexpr qsizetype kMostReserved = qsizetype(1) << 30;
        // A missing or zero Content-Length reserves nothing. An announced 5 MB reserves 5 MB plus
        // 64 bytes, and any claim over 1 GiB reserves just 1 GiB plus 64.
        if (length > 0) {
            answer.reserve(std::min(length, kMostReserved) + kPadding);
            AdviseHugePages(answer.data(), size_t(answer.capacity()));
        }
        return true;
    };
    req.content_receiver = [&answer](const char *data, size_t length, uint64_t, uint64_t) {
        answer.append(data, qsizetype(length));
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (!m_client->send(req, res, error))
        throw ConnectionError(
            QStringLiteral("Connection to the server lost: %1").arg(TransportError(error)));
    // Any status outside 200 to 299 becomes a ServerError carrying the body's "error" text, or
    // "HTTP 500" and the like when there is none.
    if (res.status < 200 || res.status > 299) {
        const QString text =
            QJsonDocument::fromJson(answer).object().value(QStringLiteral("error")).toString();
        throw ServerError(text.isEmpty() ? QStringLiteral("HTTP %1").arg(res.status) : text);
    }
    // A body larger than announced can use up the spare room, so reserve again to keep at least 64
    // bytes after the data.
    if (answer.capacity() - answer.size() < kPadding)
        answer.reserve(answer.size() + kPadding);
    return answer;
}

int Connection::Post(const QString &path, const QByteArray &body, QByteArray &answer,
                     int readTimeoutMs)
{
    if (!m_client)
        throw ConnectionError(QStringLiteral("Connection is closed"));
    // The poll's own timeout applies to this request only; the configured one is restored right
    // after it, whether or not the request succeeded.
    m_client->set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
    const auto result = m_client->Post(path.toStdString(), body.constData(), size_t(body.size()),
                                       "application/json");
    m_client->set_read_timeout(
        std::chrono::milliseconds(IntParam(QStringLiteral("CommunicationTimeout"), 120000)));
    if (!result)
        throw ConnectionError(QStringLiteral("Connection to the server lost: %1")
                                  .arg(TransportError(result.error())));
    // Any status is returned with its body; the caller decides what a non-200 answer means.
    answer = QByteArray::fromStdString(result->body);
    return result->status;
}

} // namespace platform
