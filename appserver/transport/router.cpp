#include "router.h"

#include "exchange.h"
#include "jsonbody.h"
#include "methodhandlers.h"
#include "notificationchannel.h"
#include "principal.h"
#include "requesterror.h"
#include "workerpool.h"

#include <exception>

namespace appserver {
namespace {

constexpr std::string_view kPingPath = "/datasnap/rest/DSAdmin/Ping";
constexpr std::string_view kMethodPrefix = "/datasnap/rest/TServerMethods1/";
constexpr std::string_view kChannelPrefix = "/datasnap/channel/Holvaro/";
constexpr std::string_view kClientPrefix = "HolvaroId/";
constexpr std::string_view kBroadcast = "broadcast";
// Channel bodies are parsed on the io thread, so they are kept small.
constexpr qsizetype kChannelBodyLimit = 1024 * 1024;

HttpAnswer MethodNotAllowed(std::string_view allowed)
{
    HttpAnswer answer =
        ErrorAnswer(405, QStringLiteral("Use %1 on this path").arg(QLatin1String(allowed)));
    answer.headers.emplace_back("Allow", std::string(allowed));
    return answer;
}

QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

HttpAnswer Unauthorized(const char *challenge, const QString &message)
{
    HttpAnswer answer = ErrorAnswer(401, message);
    answer.headers.emplace_back("WWW-Authenticate", challenge);
    return answer;
}

constexpr const char *kBasicChallenge = "Basic realm=\"Dorvena\", charset=\"UTF-8\"";
constexpr const char *kBearerChallenge = "Bearer realm=\"Dorvena\"";

} // namespace

void Router::Route(HttpRequest request, const std::shared_ptr<Exchange> &exchange)
{
    const std::string_view path = request.Path();
    if (path == kPingPath) {
        exchange->Answer(request.method == "GET" ? JsonAnswer("{}") : MethodNotAllowed("GET"));
        return;
    }
    if (path.starts_with(kMethodPrefix)) {
        if (request.method != "POST") {
            exchange->Answer(MethodNotAllowed("POST"));
            return;
        }
        const QString method = Text(path.substr(kMethodPrefix.size()));
        m_workers.Post([this, method, credentials = ReadCredentials(request),
                        body = std::move(request.body), exchange] {
            // A client that hung up meanwhile still gets its call run: the work may have effects.
            exchange->Answer(m_dispatcher.Dispatch(method, body, credentials));
        });
        return;
    }
    if (path.starts_with(kChannelPrefix)) {
        RouteChannel(path.substr(kChannelPrefix.size()), request, exchange);
        return;
    }
    RouteFallback(std::move(request), exchange);
}

void Router::RouteChannel(std::string_view rest, const HttpRequest &request,
                          const std::shared_ptr<Exchange> &exchange)
{
    if (!m_channel.Offered()) {
        exchange->Answer(ErrorAnswer(
            404, QStringLiteral("The notification channel is not served on this port")));
        return;
    }
    const bool broadcast = rest == kBroadcast;
    const bool poll = rest.starts_with(kClientPrefix) && rest.size() > kClientPrefix.size() &&
                      rest.substr(kClientPrefix.size()).find('/') == std::string_view::npos;
    if (!broadcast && !poll) {
        exchange->Answer(
            ErrorAnswer(404, QStringLiteral("No such channel path: %1").arg(Text(request.Path()))));
        return;
    }
    if (request.method != "POST") {
        exchange->Answer(MethodNotAllowed("POST"));
        return;
    }
    // Who may use the channel is settled before its body is looked at.
    if (broadcast) {
        if (std::optional<HttpAnswer> refusal = BroadcastRefusal(request)) {
            exchange->Answer(std::move(*refusal));
            return;
        }
    }
    const Authenticator authenticate = broadcast ? Authenticator() : m_handlers.GetAuthenticator();
    Credentials credentials;
    if (authenticate) {
        credentials = ReadCredentials(request);
        if (!credentials.Present()) {
            exchange->Answer(Unauthorized(
                kBasicChallenge,
                QStringLiteral("Polling the channel needs a signed-in user: no credentials "
                               "were sent")));
            return;
        }
    }
    if (request.body.size() > kChannelBodyLimit) {
        exchange->Answer(ErrorAnswer(
            413,
            QStringLiteral("A channel message may have at most %1 bytes").arg(kChannelBodyLimit)));
        return;
    }
    QJsonValue body;
    try {
        // Small bodies (a message or the client's answer): parsed here, on the io thread.
        body = ParseJsonBody(request.body);
    } catch (const RequestError &e) {
        exchange->Answer(ErrorAnswer(e.Status(), e.Message()));
        return;
    }
    if (broadcast) {
        m_channel.Broadcast(body, exchange);
        return;
    }
    std::string clientId(rest.substr(kClientPrefix.size()));
    if (!authenticate)
        m_channel.Poll(clientId, exchange);
    else
        PollAsUser(std::move(clientId), std::move(credentials), authenticate, exchange);
}

std::optional<HttpAnswer> Router::BroadcastRefusal(const HttpRequest &request) const
{
    const QByteArray authorization = QByteArray::fromStdString(request.Header("Authorization"));
    if (authorization.trimmed().isEmpty())
        return Unauthorized(kBearerChallenge,
                            QStringLiteral("A broadcast needs the administrator's token"));
    constexpr QByteArrayView kBearer = "bearer ";
    const bool bearer = authorization.size() > kBearer.size() &&
                        authorization.left(kBearer.size()).toLower() == kBearer;
    if (!bearer || !m_channel.IsBroadcastToken(authorization.mid(kBearer.size()).trimmed()))
        return ErrorAnswer(403, QStringLiteral("Only the administrator may broadcast"));
    return std::nullopt;
}

void Router::PollAsUser(std::string clientId, Credentials credentials, Authenticator authenticate,
                        const std::shared_ptr<Exchange> &exchange)
{
    // Set here, on the io thread, before the connection can see a hang-up: a poll abandoned
    // while it waits for its check must not take a message.
    exchange->CancelOnHangUp();
    m_workers.Post([this, clientId = std::move(clientId), credentials = std::move(credentials),
                    authenticate = std::move(authenticate), exchange] {
        try {
            const std::optional<Principal> user = authenticate(credentials);
            if (!user) {
                exchange->Answer(Unauthorized(
                    kBasicChallenge,
                    QStringLiteral(
                        "The user name, password or computer of this poll is not known")));
                return;
            }
            m_channel.Poll(clientId, exchange, user->userId);
        } catch (const RequestError &e) {
            exchange->Answer(ErrorAnswer(e.Status(), e.Message()));
        } catch (const platform::Error &e) {
            exchange->Answer(ErrorAnswer(500, e.Message()));
        } catch (const std::exception &e) {
            exchange->Answer(ErrorAnswer(500, QString::fromLocal8Bit(e.what())));
        }
    });
}

void Router::RouteFallback(HttpRequest request, const std::shared_ptr<Exchange> &exchange)
{
    if (!m_fallback) {
        exchange->Answer(
            ErrorAnswer(404, QStringLiteral("Not found: %1").arg(Text(request.Path()))));
        return;
    }
    m_workers.Post([this, request = std::move(request), exchange] {
        try {
            std::optional<HttpAnswer> answer = m_fallback(request);
            exchange->Answer(
                answer
                    ? std::move(*answer)
                    : ErrorAnswer(404, QStringLiteral("Not found: %1").arg(Text(request.Path()))));
        } catch (const platform::Error &e) {
            exchange->Answer(ErrorAnswer(500, e.Message()));
        } catch (const std::exception &e) {
            exchange->Answer(ErrorAnswer(500, QString::fromLocal8Bit(e.what())));
        }
    });
}

} // namespace appserver
