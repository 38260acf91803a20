/*
 * Routes each HTTP request by its path. Ping is answered at once on the io thread. Readiness
 * checks, database methods and fallback requests run on the database lane, a worker pool with a
 * queue cap and a longest wait. Other methods go to the light pool, and channel paths go to the
 * notification channel after a token or user check. Each branch either answers the exchange itself
 * or hands it to code that answers it.
 */
#include "router.h"

#include "exchange.h"
#include "jsonbody.h"
#include "methodhandlers.h"
#include "notificationchannel.h"
#include "principal.h"
#include "requesterror.h"
#include "workerpool.h"

#include "common/contract/methodtable.h"

#include <exception>

namespace appserver {
namespace {

constexpr std::string_view kPingPath = "/datasnap/rest/DSAdmin/Ping";
constexpr std::string_view kReadyPath = "/datasnap/rest/DSAdmin/Ready";
constexpr std::string_view kMethodPrefix = "/datasnap/rest/TServerMethods1/";
constexpr std::string_view kChannelPrefix = "/datasnap/channel/Holvaro/";
constexpr std::string_view kClientPrefix = "HolvaroId/";
constexpr std::string_view kBroadcast = "broadcast";

// A 405 whose Allow header names the one method the path accepts.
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

// A 401 with its challenge: Basic for polls, Bearer for broadcasts.
HttpAnswer Unauthorized(const char *challenge, const QString &message)
{
    HttpAnswer answer = ErrorAnswer(401, message);
    answer.headers.emplace_back("WWW-Authenticate", challenge);
    return answer;
}

constexpr const char *kBasicChallenge = "Basic realm=\"Dorvena\", charset=\"UTF-8\"";
constexpr const char *kBearerChallenge = "Bearer realm=\"Dorvena\"";

// A 503 that asks the client to retry after one second.
HttpAnswer Busy(const QString &message)
{
    HttpAnswer answer = ErrorAnswer(503, message);
    answer.headers.emplace_back("Retry-After", "1");
    return answer;
}

} // namespace

// "/a/b?x=1" gives "/a/b"; without a '?', find returns npos and substr keeps the whole target.
std::string_view Router::PathOf(std::string_view target)
{
    return target.substr(0, target.find('?'));
}

std::string Router::RouteName(std::string_view path)
{
    if (path == kPingPath)
        return "Ping";
    if (path == kReadyPath)
        return "Ready";
    if (path.starts_with(kMethodPrefix)) {
        // Only names of the method table: a label per made-up name would grow without end.
        const std::string_view name = path.substr(kMethodPrefix.size());
        const server::MethodInfo *info =
            server::FindMethod(QString::fromUtf8(name.data(), qsizetype(name.size())));
        return info ? std::string(info->name) : std::string("unknown_method");
    }
    // Every channel path other than broadcast is labelled as a held poll, including ones Route
    // later answers 404.
    if (path.starts_with(kChannelPrefix))
        return path.substr(kChannelPrefix.size()) == kBroadcast ? "channel_broadcast"
                                                                : std::string(kHeldPollRoute);
    return "other";
}

// A request is refused 503 in two ways. TryPost refuses it when the queue is full. Otherwise, a
// worker that picks it up after more than longestWait answers 503 without running the job: with
// longestWait 2000 ms, a wait of 2500 ms answers "waited 2500 ms". The captured shared_ptr keeps
// the exchange alive until the job runs.
void Router::OnDatabaseLane(const std::shared_ptr<Exchange> &exchange, std::function<void()> job)
{
    const auto queued = std::chrono::steady_clock::now();
    const bool taken = m_database.workers.TryPost([this, exchange, queued, job = std::move(job)] {
        const auto waited = std::chrono::steady_clock::now() - queued;
        if (waited > m_database.longestWait) {
            m_databaseBusy.Warn(
                QStringLiteral("Requests wait more than %1 ms for a database thread; they are "
                               "answered 503 unrun")
                    .arg(m_database.longestWait.count()));
            exchange->Answer(Busy(
                QStringLiteral("The server is busy: the request waited %1 ms for the "
                               "database; try again shortly")
                    .arg(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count())));
            return;
        }
        job();
    });
    if (!taken) {
        m_databaseBusy.Warn(QStringLiteral("The database queue is full (%1 requests wait); new "
                                           "requests are answered 503")
                                .arg(m_database.workers.MaxQueued()));
        exchange->Answer(Busy(QStringLiteral("The server is busy: %1 requests wait for the "
                                             "database already; try again shortly")
                                  .arg(m_database.workers.MaxQueued())));
    }
}

void Router::RouteReady(const std::string &requestId, const std::shared_ptr<Exchange> &exchange)
{
    // Running the probe on the database lane means a full queue or a long wait also reports not
    // ready.
    OnDatabaseLane(exchange, [this, requestId, exchange] {
        try {
            if (const std::function<void()> probe = m_handlers.ReadinessProbe())
                probe();
            exchange->Answer(JsonAnswer("{\"ready\":true}"));
        } catch (...) {
            HttpAnswer answer =
                AnswerForCurrentException(QStringLiteral("The readiness check"), requestId);
            // Whatever status AnswerForCurrentException picks, readiness failures are always
            // answered 503.
            answer.status = 503; // whatever failed, the server cannot serve calls now
            exchange->Answer(std::move(answer));
        }
    });
}

void Router::Route(HttpRequest request, const std::shared_ptr<Exchange> &exchange)
{
    const std::string_view path = request.Path();
    if (path == kPingPath) {
        // Ping uses no worker, so it answers even when both pools are saturated.
        exchange->Answer(request.method == "GET" ? JsonAnswer("{}") : MethodNotAllowed("GET"));
        return;
    }
    if (path == kReadyPath) {
        if (request.method != "GET")
            exchange->Answer(MethodNotAllowed("GET"));
        else
            RouteReady(request.requestId, exchange);
        return;
    }
    if (path.starts_with(kMethodPrefix)) {
        if (request.method != "POST") {
            exchange->Answer(MethodNotAllowed("POST"));
            return;
        }
        const QString method = Text(path.substr(kMethodPrefix.size()));
        // Credentials and body are taken out of the request now, since the request object is gone
        // once Route returns.
        auto call = [this, method, credentials = ReadCredentials(request),
                     body = std::move(request.body), id = request.requestId, exchange] {
            // A client that hung up meanwhile still gets its call run: the work may have effects.
            exchange->Answer(m_dispatcher.Dispatch(method, body, credentials, id));
        };
        // The method's handler decides the pool, so calls that need no database never wait behind
        // database work.
        if (m_handlers.UsesDatabase(method))
            OnDatabaseLane(exchange, std::move(call));
        else
            m_light.Post(std::move(call));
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
    // Checked first, so a port without the channel answers 404 on every channel path, whatever the
    // method or body.
    if (!m_channel.Offered()) {
        exchange->Answer(ErrorAnswer(
            404, QStringLiteral("The notification channel is not served on this port")));
        return;
    }
    const bool broadcast = rest == kBroadcast;
    // A poll needs a non-empty identifier and no further slash: "HolvaroId/abc" polls, while
    // "HolvaroId/" and "HolvaroId/a/b" get 404.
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
    // Broadcasts never authenticate a user. Polls authenticate only when an authenticator is
    // installed; without one, Poll gets no owner.
    const Authenticator authenticate = broadcast ? Authenticator() : m_handlers.GetAuthenticator();
    Credentials credentials;
    if (authenticate) {
        credentials = ReadCredentials(request);
        // Only presence is checked here; whether the credentials prove a user is settled on a
        // worker in PollAsUser.
        if (!credentials.Present()) {
            exchange->Answer(Unauthorized(
                kBasicChallenge,
                QStringLiteral("Polling the channel needs a signed-in user: no credentials "
                               "were sent")));
            return;
        }
    }
    // Channel bodies are parsed on the io thread and a broadcast is kept for every client, so
    // they are kept small.
    const qsizetype bodyLimit = qsizetype(m_channel.Options().maxMessageBytes);
    // The size is checked before parsing, so an oversized body is never parsed on the io thread.
    if (request.body.size() > bodyLimit) {
        exchange->Answer(ErrorAnswer(
            413, QStringLiteral("A channel message may have at most %1 bytes").arg(bodyLimit)));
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
    // The identifier is everything after the client prefix, already known to be non-empty and
    // slash-free.
    std::string clientId(rest.substr(kClientPrefix.size()));
    // Refused before any work is done on its behalf.
    if (const std::optional<HttpAnswer> refusal = m_channel.CheckClientId(clientId)) {
        exchange->Answer(*refusal);
        return;
    }
    if (!authenticate)
        m_channel.Poll(clientId, exchange, std::nullopt, request.remoteAddress);
    else
        PollAsUser(std::move(clientId), std::move(credentials), authenticate, request, exchange);
}

std::optional<HttpAnswer> Router::BroadcastRefusal(const HttpRequest &request) const
{
    // No Authorization header gives 401 with a Bearer challenge; a header with another scheme or a
    // wrong token gives 403.
    const QByteArray authorization = QByteArray::fromStdString(request.Header("Authorization"));
    if (authorization.trimmed().isEmpty())
        return Unauthorized(kBearerChallenge,
                            QStringLiteral("A broadcast needs the administrator's token"));
    constexpr QByteArrayView kBearer = "bearer ";
    // The scheme is matched case-insensitively, and the header must be longer than the prefix, so
    // a bare "Bearer " is refused. The token is trimmed before the constant-time comparison.
    const bool bearer = authorization.size() > kBearer.size() &&
                        authorization.left(kBearer.size()).toLower() == kBearer;
    if (!bearer || !m_channel.IsBroadcastToken(authorization.mid(kBearer.size()).trimmed()))
        return ErrorAnswer(403, QStringLiteral("Only the administrator may broadcast"));
    return std::nullopt;
}

void Router::PollAsUser(std::string clientId, Credentials credentials, Authenticator authenticate,
                        const HttpRequest &request, const std::shared_ptr<Exchange> &exchange)
{
    // Set here, on the io thread, before the connection can see a hang-up: a poll abandoned
    // while it waits for its check must not take a message.
    exchange->CancelOnHangUp();
    OnDatabaseLane(exchange, [this, clientId = std::move(clientId),
                              credentials = std::move(credentials),
                              authenticate = std::move(authenticate), id = request.requestId,
                              address = request.remoteAddress, exchange] {
        try {
            // The authenticator runs on a database worker, so it may query the database; a failure
            // to prove a user gives 401, not 403.
            const std::optional<Principal> user = authenticate(credentials);
            if (!user) {
                exchange->Answer(Unauthorized(
                    kBasicChallenge,
                    QStringLiteral(
                        "The user name, password or computer of this poll is not known")));
                return;
            }
            // The proven user becomes the owner, so a client identifier registered by another user
            // is answered 403 inside Poll.
            m_channel.Poll(clientId, exchange, user->userId, address);
        } catch (...) {
            // Exceptions from the authenticator or from Poll become an error answer tagged with
            // the request id.
            exchange->Answer(AnswerForCurrentException(QStringLiteral("Polling the channel"), id));
        }
    });
}

void Router::RouteFallback(HttpRequest request, const std::shared_ptr<Exchange> &exchange)
{
    // With no fallback installed, unknown paths get 404 at once on the io thread, without going
    // through the database lane.
    if (!m_fallback) {
        exchange->Answer(
            ErrorAnswer(404, QStringLiteral("Not found: %1").arg(Text(request.Path()))));
        return;
    }
    OnDatabaseLane(exchange, [this, request = std::move(request), exchange] {
        try {
            // A fallback that returns nothing for the request means the path is not its own, and
            // the answer is 404.
            std::optional<HttpAnswer> answer = m_fallback(request);
            exchange->Answer(
                answer
                    ? std::move(*answer)
                    : ErrorAnswer(404, QStringLiteral("Not found: %1").arg(Text(request.Path()))));
        } catch (...) {
            exchange->Answer(AnswerForCurrentException(Text(request.Path()), request.requestId));
        }
    });
}

} // namespace appserver
