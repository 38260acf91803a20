#pragma once

#include "httpmessage.h"
#include "methoddispatcher.h"
#include "serverlog.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace appserver {

class Exchange;
class NotificationChannel;
class WorkerPool;

// Pages outside the server's own paths (the firm's web host). Runs on a worker; no answer
// means 404. An exception becomes 500 with its text.
using FallbackHandler = std::function<std::optional<HttpAnswer>(const HttpRequest &)>;

// How long database work may wait for a thread before it is answered 503 unrun.
struct DatabaseLane
{
    WorkerPool &workers;
    std::chrono::milliseconds longestWait;
};

// Sends each request to what serves its path:
//   GET  /datasnap/rest/DSAdmin/Ping                     200 at once (liveness)
//   GET  /datasnap/rest/DSAdmin/Ready                    the readiness probe, on the database
//                                                        lane like any call: 200 or 503
//   POST /datasnap/rest/TServerMethods1/<Method>         a worker runs the method
//   POST /datasnap/channel/Holvaro/HolvaroId/<clientId>  the notification channel (long poll)
//   POST /datasnap/channel/Holvaro/broadcast             the notification channel
//   anything else                                        the fallback on a worker, else 404
// Methods registered as touching no database run on the light workers; everything else on the
// database lane, whose bounded queue answers 503 when full or when a request waited too long.
// With an authenticator a poll needs credentials that prove a user (401 otherwise; checked on
// a worker, as the authenticator may use the database), who then owns the client identifier.
// A broadcast needs the channel's token as "Authorization: Bearer <token>" (401 without it,
// 403 with another). Where the channel is not offered, its paths are 404.
class Router
{
public:
    Router(const MethodHandlers &handlers, NotificationChannel &channel, DatabaseLane database,
           WorkerPool &light)
        : m_dispatcher(handlers), m_handlers(handlers), m_channel(channel), m_database(database),
          m_light(light)
    {
    }
    void SetFallback(FallbackHandler fallback) { m_fallback = std::move(fallback); }

    // Called on an io thread; the answer goes to `exchange`, now or later, from any thread.
    void Route(HttpRequest request, const std::shared_ptr<Exchange> &exchange);

    // The route a path is counted under in the metrics: the server method's name, "Ping",
    // "Ready", "channel_poll", "channel_broadcast", "unknown_method" or "other".
    static std::string RouteName(std::string_view path);
    static std::string_view PathOf(std::string_view target);
    // Held polls take their hold time by design; they are not slow.
    static constexpr std::string_view kHeldPollRoute = "channel_poll";

private:
    void RouteChannel(std::string_view rest, const HttpRequest &request,
                      const std::shared_ptr<Exchange> &exchange);
    std::optional<HttpAnswer> BroadcastRefusal(const HttpRequest &request) const;
    void PollAsUser(std::string clientId, Credentials credentials, Authenticator authenticate,
                    const HttpRequest &request, const std::shared_ptr<Exchange> &exchange);
    void RouteFallback(HttpRequest request, const std::shared_ptr<Exchange> &exchange);
    void RouteReady(const std::string &requestId, const std::shared_ptr<Exchange> &exchange);
    // Queues database work; answers 503 itself when the queue is full or the work waited
    // longer than the lane allows. `job` gets the request's answer to give.
    void OnDatabaseLane(const std::shared_ptr<Exchange> &exchange, std::function<void()> job);

    MethodDispatcher m_dispatcher;
    const MethodHandlers &m_handlers;
    NotificationChannel &m_channel;
    DatabaseLane m_database;
    WorkerPool &m_light;
    FallbackHandler m_fallback;
    CapWarning m_databaseBusy{lcRequests};
};

} // namespace appserver
