/*
 * Starts a separate HTTP server that answers only /metrics with the metrics text. It runs one
 * worker of each kind, an empty method registry, and its channel marked not offered.
 */
#include "metricsserver.h"

#include "httpserver.h"
#include "methodhandlers.h"
#include "notificationchannel.h"
#include "servermetrics.h"

namespace appserver {

std::unique_ptr<HttpServer> StartMetricsServer(ServerOptions options, const ServerMetrics &metrics)
{
    options.workers = 1;
    options.lightWorkers = 1;
    // Static, so that an empty registry lives as long as the program, shared by every server
    // started here.
    static const MethodHandlers noMethods;
    auto server = std::make_unique<HttpServer>(std::move(options), noMethods);
    server->Channel().SetOffered(false);
    server->SetFallback([&metrics](const HttpRequest &request) -> std::optional<HttpAnswer> {
        if (request.Path() != "/metrics")
            return std::nullopt;
        HttpAnswer answer;
        answer.contentType = "text/plain; version=0.0.4; charset=utf-8";
        answer.body = metrics.Text();
        return answer;
    });
    server->Start();
    return server;
}

} // namespace appserver
