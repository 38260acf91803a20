#pragma once

#include <QtGlobal>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace appserver {

// The notification channel's limits. Each registered client costs its identifier and its
// queue; every bound here keeps what a client that polls once and never again, or a stream of
// made-up identifiers, can leave behind.
struct ChannelOptions
{
    // How long a poll is held open when there is nothing to deliver.
    std::chrono::milliseconds pollHold{30'000};
    // A client that has not polled for this long is dropped with its queue. A live client
    // polls again as soon as a poll ends, so a few hold times are plenty.
    std::chrono::milliseconds forgetClientAfter{180'000};
    // Messages kept for one client between two polls; the oldest go first beyond this, so a
    // flood of broadcasts cannot grow a silent client's queue without end.
    std::size_t maxQueuedMessages = 100;
    // The largest broadcast message (its JSON text); a notification is a few words.
    std::size_t maxMessageBytes = 64 * 1024;
    // A client identifier: at most this long, of letters, digits and "-_.~{}" (a UUID).
    std::size_t maxClientIdLength = 128;
    // Registered clients in all, and from one source address (an office behind one address
    // has a client per desk).
    std::size_t maxClients = 20'000;
    std::size_t maxClientsPerAddress = 256;
};

// Everything the transport can be tuned with. The defaults suit a production server; tests
// shorten the times so that time-outs can be seen in a few hundred milliseconds.
struct ServerOptions
{
    std::string address = "0.0.0.0";
    quint16 port = 9090; // 0 asks the system for a free port (HttpServer::Port tells which)
    int ioThreads = 1;
    // Threads for methods that may touch the database, and for those that touch none: the
    // latter never wait behind the former.
    int workers = 4;
    int lightWorkers = 2;
    // Database work waiting for a thread; beyond it a request is answered 503 at once.
    std::size_t databaseQueue = 256;
    // Database work that waited this long for a thread is answered 503 instead of being run:
    // its client has likely given up, and running it would only lengthen the backlog.
    std::chrono::milliseconds databaseQueueWait{15'000};
    // A request slower than this is logged as a warning (held channel polls excepted).
    std::chrono::milliseconds slowRequest{2'000};

    // From the first byte of a request to its last: a client that sends too slowly gets 408.
    std::chrono::milliseconds readTimeout{30'000};
    // Between two requests on a kept-alive connection. The client calls again on the same
    // connection within seconds while it works and its channel polls again as soon as a poll
    // ends; a connection idle longer than this is given back.
    std::chrono::milliseconds idleTimeout{60'000};
    // For writing one answer; a large table to a slow reader needs more than a request does.
    std::chrono::milliseconds writeTimeout{120'000};

    // Open client connections in all (0: half the process's file limit, at most 10000) and
    // from one source address. A connection over a cap is answered 503 and closed.
    std::size_t maxConnections = 0;
    std::size_t maxConnectionsPerAddress = 256;
    // The load balancers in front of this server, by address as the server sees them. Their
    // connections count only toward the total cap, and a request that comes through one is
    // taken to come from the address it appended to X-Forwarded-For: otherwise every dealer
    // would share the balancer's address, and its caps.
    std::vector<std::string> trustedProxies;

    std::uint64_t bodyLimit = 8u * 1024 * 1024;
    std::uint32_t headerLimit = 16u * 1024;

    ChannelOptions channel;
};

} // namespace appserver
