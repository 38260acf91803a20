// What a client that misuses the notification channel can make the server keep: memory before,
// during and after 20,000 one-shot polls with 15 KB identifiers, the same with made-up valid
// identifiers from one address, and 100 broadcasts of 1 MB (and of the largest message taken)
// to a client that polled once and never again.
//
//     bench_abuse [--polls N]      (default 20000)
//
// The server runs in this process with the default channel bounds but a forget time of 8 s,
// so that "after" comes within the run; /proc/self/status is its figures. A one-shot poll is
// a connection that sends its poll and closes without waiting, as a careless or hostile client
// does.
#include "benchstats.h"

#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/notificationchannel.h"

#include <QCoreApplication>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const std::string kToken = "bench-admin-token";

int Connect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string Post(const std::string &path, const std::string &body)
{
    return "POST " + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Authorization: Bearer " +
           kToken + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool SendAll(int fd, const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// The status of the answer to one request on a fresh connection (0: none came).
int Ask(quint16 port, const std::string &request)
{
    const int fd = Connect(port);
    if (fd < 0 || !SendAll(fd, request)) {
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    std::string in;
    char buffer[4096];
    while (in.find("\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        in.append(buffer, size_t(n));
    }
    ::close(fd);
    const size_t space = in.find(' ');
    return space == std::string::npos ? 0 : std::atoi(in.c_str() + space + 1);
}

// Sends the poll and hangs up at once; with `answered` it waits for the status instead.
void OneShot(quint16 port, const std::string &clientId, std::map<int, int> *answered)
{
    const std::string poll = Post("/datasnap/channel/Holvaro/HolvaroId/" + clientId, "null");
    if (answered) {
        ++(*answered)[Ask(port, poll)];
        return;
    }
    const int fd = Connect(port);
    if (fd >= 0) {
        SendAll(fd, poll);
        ::close(fd);
    }
}

void Row(const char *when, const appserver::NotificationChannel &channel)
{
    std::printf("%-52s VmRSS %7.1f MB  clients %6zu  dropped %6llu\n", when,
                bench::ProcStatus("VmRSS") / 1024.0, channel.ClientCount(),
                static_cast<unsigned long long>(channel.DroppedMessages()));
    std::fflush(stdout);
}

void PrintStatuses(const char *what, const std::map<int, int> &statuses)
{
    std::printf("  %s:", what);
    for (const auto &[status, count] : statuses)
        std::printf("  %d x%d", status, count);
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int polls = 20000;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--polls"));
        at > 0 && at + 1 < args.size())
        polls = args.at(at + 1).toInt();

    appserver::MethodHandlers handlers;
    appserver::ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.channel.forgetClientAfter = 8s;
    options.channel.pollHold = 1s;
    appserver::HttpServer server(options, handlers);
    server.Channel().SetBroadcastToken(QByteArray::fromStdString(kToken));
    server.Start();
    const quint16 port = server.Port();
    appserver::NotificationChannel &channel = server.Channel();
    const auto settle = [] { std::this_thread::sleep_for(500ms); };
    const auto forgotten = [&] {
        std::this_thread::sleep_for(options.channel.forgetClientAfter + 1s);
    };

    std::printf("channel bounds: id <= %zu chars, %zu clients, %zu per address, %zu queued per "
                "client, messages <= %zu bytes; forget after %lld ms\n",
                options.channel.maxClientIdLength, options.channel.maxClients,
                options.channel.maxClientsPerAddress, options.channel.maxQueuedMessages,
                options.channel.maxMessageBytes,
                static_cast<long long>(options.channel.forgetClientAfter.count()));
    Row("before", channel);

    // 1. One-shot polls with 15 KB identifiers: each would be 15 KB kept for the forget time.
    std::map<int, int> statuses;
    for (int i = 0; i < polls; ++i) {
        std::string id = std::to_string(i) + '-';
        id.resize(15 * 1024, 'x');
        OneShot(port, id, i % 100 == 0 ? &statuses : nullptr);
    }
    settle();
    Row("during: after one-shot polls with 15 KB ids", channel);
    PrintStatuses("statuses of every 100th poll", statuses);
    forgotten();
    Row("after the forget time", channel);

    // 2. One-shot polls with valid identifiers, all different, from one address.
    statuses.clear();
    for (int i = 0; i < polls; ++i)
        OneShot(port, "abuser-" + std::to_string(i), i % 100 == 0 ? &statuses : nullptr);
    settle();
    Row("during: after one-shot polls with valid new ids", channel);
    PrintStatuses("statuses of every 100th poll", statuses);
    forgotten();
    Row("after the forget time", channel);

    // 3. Broadcasts to a client that polled once and never again.
    std::map<int, int> big, largest;
    OneShot(port, "sessiz", nullptr);
    settle();
    const std::string megabyte = '"' + std::string(1024 * 1024 - 2, 'm') + '"';
    const std::string fits = '"' + std::string(options.channel.maxMessageBytes - 2, 'k') + '"';
    for (int i = 0; i < 100; ++i)
        ++big[Ask(port, Post("/datasnap/channel/Holvaro/broadcast", megabyte))];
    settle();
    Row("during: after 100 broadcasts of 1 MB", channel);
    PrintStatuses("statuses", big);
    for (int i = 0; i < 100; ++i)
        ++largest[Ask(port, Post("/datasnap/channel/Holvaro/broadcast",
                                 fits.substr(0, fits.size() - 1 - std::to_string(i).size()) +
                                     std::to_string(i) + '"'))];
    settle();
    Row("during: after 100 broadcasts of 64 KB", channel);
    PrintStatuses("statuses", largest);
    for (int i = 0; i < 100; ++i)
        Ask(port, Post("/datasnap/channel/Holvaro/broadcast",
                       fits.substr(0, fits.size() - 2 - std::to_string(i).size()) + "b" +
                           std::to_string(i) + '"'));
    settle();
    Row("during: after 100 more (the oldest dropped)", channel);
    forgotten();
    // Forgetting happens on the channel's next poll or broadcast.
    Ask(port, Post("/datasnap/channel/Holvaro/broadcast", "1"));
    settle();
    Row("after the forget time", channel);
    server.Stop();
    return 0;
}
