#pragma once

#include "serveroptions.h"

#include <memory>

namespace appserver {

class HttpServer;
class ServerMetrics;

// The monitoring port: GET /metrics answers `metrics` in Prometheus' text format; nothing else
// is served there. Its own port, so that it can listen on loopback only while the calls are
// served to the world. `metrics` must outlive the server. Raises platform::Error when it
// cannot listen.
std::unique_ptr<HttpServer> StartMetricsServer(ServerOptions options, const ServerMetrics &metrics);

} // namespace appserver
