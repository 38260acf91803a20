// What idle notification polls cost the server: memory and threads with many polls held,
// then one broadcast and how many of the held polls it reaches, and how fast.
//
//     bench_channels [--polls N]      (default 2000, at most 20000)
//
// The server caps the connections and channel clients of one source address, so the polls come
// from many loopback addresses (127.0.0.2, 127.0.0.3, ...), a few under the cap from each, as
// dealers' offices would; the broadcast comes from 127.0.0.1.
//
// The server runs in this process, so /proc/self/status is its figures; the polls come from
// plain non-blocking sockets of a child process over loopback (each process then needs one file
// per poll, not two: 10,000 polls fit a limit of 20,000). Delivery is timed on the monotonic
// clock, which both processes share.
#include "benchstats.h"

#include "appserver/transport/builtinmethods.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/notificationchannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct PollSocket
{
    int fd = -1;
    std::string in; // what the server answered so far
    int status = 0; // of a complete answer; 0 until then
    std::string body;
    qint64 answeredNs = -1; // monotonic clock
};

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One line over a pipe between the two processes.
void WriteLine(int fd, const std::string &line)
{
    const std::string text = line + "\n";
    (void)!::write(fd, text.data(), text.size());
}

std::string ReadLine(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Polls from one source address, well under the server's per-address caps (256).
constexpr int kPollsPerAddress = 200;

// 127.0.0.1 for i < 0, else the loopback address of the i-th group of polls from 127.0.0.2 on.
in_addr_t SourceAddress(int poll)
{
    if (poll < 0)
        return htonl(INADDR_LOOPBACK);
    return htonl(INADDR_LOOPBACK + 1 + std::uint32_t(poll / kPollsPerAddress));
}

// A blocking connect (loopback answers at once) from `source` to a socket then made
// non-blocking; -1 on failure.
int Connect(quint16 port, in_addr_t source = htonl(INADDR_LOOPBACK))
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = source;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// The broadcasts carry the administrator's token; the polls need none on a server without an
// authenticator.
const std::string kToken = "bench-admin-token";

std::string Post(const std::string &path, const std::string &body)
{
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Authorization: Bearer " +
           kToken + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sends a request small enough for an empty socket buffer; false when it did not all go.
bool Send(int fd, const std::string &request)
{
    return ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
}

// Reads what is there; true once a whole answer (headers and Content-Length body) is in.
bool ReadAnswer(PollSocket &s)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            s.in.append(buffer, size_t(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            s.status = s.status ? s.status : -1; // closed without a whole answer
        break;
    }
    const size_t end = s.in.find("\r\n\r\n");
    if (end == std::string::npos)
        return s.status == -1;
    size_t length = 0;
    const size_t at = s.in.find("Content-Length:");
    if (at != std::string::npos && at < end)
        length = std::stoul(s.in.substr(at + 15));
    if (s.in.size() < end + 4 + length)
        return s.status == -1;
    s.status = std::atoi(s.in.c_str() + s.in.find(' ') + 1);
    s.body = s.in.substr(end + 4, length);
    return true;
}

// Readable sockets now, without reading them: a poll answered before the broadcast shows here.
int ReadableNow(std::vector<PollSocket> &sockets)
{
    std::vector<pollfd> fds;
    for (const PollSocket &s : sockets)
        fds.push_back({s.fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 0);
    int readable = 0;
    for (const pollfd &p : fds)
        readable += (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return readable;
}

void PrintProcess(const char *when)
{
    std::printf("%-36s VmRSS %8.1f MB  Threads %3lld\n", when, bench::ProcStatus("VmRSS") / 1024.0,
                bench::ProcStatus("Threads"));
}

// The child: opens the polls from many addresses, says how many when done, tells how many
// were answered before the broadcast when asked, then reads every answer and reports the
// delivery times once the parent says when it sent the broadcast.
int RunPoller(int polls, int fromParent, int toParent)
{
    const quint16 port = quint16(std::stoi(ReadLine(fromParent)));
    const qint64 start = NowNs();
    std::vector<PollSocket> sockets(static_cast<size_t>(polls));
    int failed = 0;
    for (int i = 0; i < polls; ++i) {
        PollSocket &s = sockets[size_t(i)];
        s.fd = Connect(port, SourceAddress(i));
        if (s.fd < 0 ||
            !Send(s.fd,
                  Post("/datasnap/channel/Holvaro/HolvaroId/bench-" + std::to_string(i), "null"))) {
            ++failed;
            if (s.fd >= 0)
                ::close(s.fd);
            s.fd = -1;
        }
    }
    std::erase_if(sockets, [](const PollSocket &s) { return s.fd < 0; });
    WriteLine(toParent, std::to_string(sockets.size()) + " " + std::to_string(failed) + " " +
                            std::to_string((NowNs() - start) / 1'000'000));
    ReadLine(fromParent); // "check"
    WriteLine(toParent, std::to_string(ReadableNow(sockets)));

    // Every poll's answer until all are in or 20 s have passed; the parent's line with the
    // broadcast's time comes in between.
    qint64 sentNs = -1;
    std::vector<pollfd> fds;
    size_t open = sockets.size();
    const qint64 deadline = NowNs() + 20'000'000'000LL;
    while ((open > 0 || sentNs < 0) && NowNs() < deadline) {
        fds.clear();
        for (const PollSocket &s : sockets)
            fds.push_back({s.status == 0 ? s.fd : -1, POLLIN, 0});
        fds.push_back({sentNs < 0 ? fromParent : -1, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 200) <= 0)
            continue;
        for (size_t i = 0; i < sockets.size(); ++i) {
            if (fds[i].revents && ReadAnswer(sockets[i])) {
                sockets[i].answeredNs = NowNs();
                --open;
            }
        }
        if (fds.back().revents)
            sentNs = std::stoll(ReadLine(fromParent));
    }
    int delivered = 0, other = 0;
    std::vector<double> ms;
    for (const PollSocket &s : sockets) {
        if (s.status == 200 && s.body.find("\"message\"") != std::string::npos &&
            s.body.find("duyuru") != std::string::npos) {
            ++delivered;
            ms.push_back(double(s.answeredNs - sentNs) / 1e6);
        } else if (s.status != 0) {
            ++other;
        }
    }
    const bench::Percentiles p = bench::PercentilesOf(ms);
    char line[256];
    std::snprintf(line, sizeof line, "%d %d %zu %.1f %.1f %.1f %.1f", delivered, other, open, p.p50,
                  p.p90, p.p99, p.max);
    WriteLine(toParent, line);
    ReadLine(fromParent); // "close"
    for (PollSocket &s : sockets)
        ::close(s.fd);
    WriteLine(toParent, "closed");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    int polls = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--polls") == 0)
            polls = std::clamp(std::atoi(argv[i + 1]), 1, 20000);

    // Every poll takes a socket in each process.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < rlim_t(polls + 64)) {
        std::fprintf(stderr, "bench_channels: %d polls need %d open files; the limit is %llu\n",
                     polls, polls + 64, static_cast<unsigned long long>(files.rlim_cur));
        return 2;
    }

    // The poller is forked before any thread exists.
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0)
        return 2;
    const pid_t poller = ::fork();
    if (poller < 0)
        return 2;
    if (poller == 0) {
        ::close(down[1]);
        ::close(up[0]);
        ::_exit(RunPoller(polls, down[0], up[1]));
    }
    ::close(down[0]);
    ::close(up[1]);
    const int toPoller = down[1], fromPoller = up[0];

    QCoreApplication app(argc, argv);
    appserver::MethodHandlers handlers;
    appserver::RegisterBuiltinMethods(handlers);
    appserver::ServerOptions options;
    options.address = "0.0.0.0"; // every loopback address
    options.port = 0;
    // Longer than the production hold, so that no poll times out while the others are opened
    // on a busy machine: the broadcast must find them all still held.
    options.channel.pollHold = 90s;
    // Room for every poll and the broadcast: the bench measures the polls, not the caps.
    options.maxConnections = std::size_t(polls) + 64;
    options.channel.maxClients = std::size_t(polls) + 64;
    appserver::HttpServer server(options, handlers);
    server.Channel().SetBroadcastToken(QByteArray::fromStdString(kToken));
    server.Start();
    std::printf("%d idle polls from %d loopback addresses; server: 1 io thread, 4 workers; %u "
                "cores\n",
                polls, (polls + kPollsPerAddress - 1) / kPollsPerAddress,
                std::thread::hardware_concurrency());

    // One broadcast answered and closed first, so the figures before do not count the first
    // request's one-off allocations as the polls' cost.
    {
        PollSocket warm;
        warm.fd = Connect(server.Port());
        Send(warm.fd, Post("/datasnap/channel/Holvaro/broadcast", "null"));
        for (int i = 0; i < 100 && !ReadAnswer(warm); ++i)
            std::this_thread::sleep_for(10ms);
        ::close(warm.fd);
    }
    std::this_thread::sleep_for(200ms);
    const long long rssBefore = bench::ProcStatus("VmRSS");
    const long long threadsBefore = bench::ProcStatus("Threads");
    PrintProcess("before the polls:");

    QElapsedTimer t;
    t.start();
    WriteLine(toPoller, std::to_string(server.Port()));
    size_t opened = 0;
    int failed = 0;
    long long openMs = 0;
    std::sscanf(ReadLine(fromPoller).c_str(), "%zu %d %lld", &opened, &failed, &openMs);
    // The server registers a client when it reads its poll; wait for all (bounded).
    while (server.Channel().ClientCount() < opened && t.elapsed() < 60'000)
        std::this_thread::sleep_for(20ms);
    const double heldMs = t.nsecsElapsed() / 1e6;
    std::this_thread::sleep_for(500ms);
    std::printf("opened %zu polls in %lld ms (%d failed to open); all registered after %.0f ms: "
                "%zu clients\n",
                opened, openMs, failed, heldMs, server.Channel().ClientCount());
    const long long rssHeld = bench::ProcStatus("VmRSS");
    PrintProcess("with the polls held:");
    std::printf("%-36s       %8.1f MB, %.2f KB a poll; threads %+lld\n",
                "growth:", (rssHeld - rssBefore) / 1024.0,
                double(rssHeld - rssBefore) / double(std::max<size_t>(1, opened)),
                bench::ProcStatus("Threads") - threadsBefore);
    WriteLine(toPoller, "check");
    std::printf("answered before the broadcast: %s\n", ReadLine(fromPoller).c_str());

    PollSocket broadcaster;
    broadcaster.fd = Connect(server.Port());
    const qint64 sentNs = NowNs();
    Send(broadcaster.fd, Post("/datasnap/channel/Holvaro/broadcast", "{\"reason\":\"duyuru\"}"));
    WriteLine(toPoller, std::to_string(sentNs));
    for (int i = 0; i < 2000 && !ReadAnswer(broadcaster); ++i)
        std::this_thread::sleep_for(10ms);
    int delivered = 0, other = 0;
    size_t none = 0;
    double p50 = 0, p90 = 0, p99 = 0, last = 0;
    std::sscanf(ReadLine(fromPoller).c_str(), "%d %d %zu %lf %lf %lf %lf", &delivered, &other,
                &none, &p50, &p90, &p99, &last);
    std::printf("broadcast answer: %d %s\n", broadcaster.status, broadcaster.body.c_str());
    std::printf("polls that got the message: %d of %zu (other answers %d, none %zu)\n", delivered,
                opened, other, none);
    std::printf("delivery after the broadcast was sent: p50 %.1f ms  p90 %.1f ms  p99 %.1f ms  "
                "last %.1f ms\n",
                p50, p90, p99, last);

    WriteLine(toPoller, "close");
    ReadLine(fromPoller);
    ::close(broadcaster.fd);
    int status = 0;
    ::waitpid(poller, &status, 0);
    std::this_thread::sleep_for(500ms);
    PrintProcess("after closing them:");
    // What the allocator keeps for reuse is not a leak; giving it back shows the difference.
    ::malloc_trim(0);
    PrintProcess("after closing them and malloc_trim:");
    // Clients are remembered until forgetClientAfter, whether their connection is open or not.
    std::printf("clients still registered: %zu\n", server.Channel().ClientCount());
    server.Stop();
    return delivered == int(opened) && failed == 0 ? 0 : 1;
}
