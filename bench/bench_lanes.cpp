// Whether a method without database work waits behind database work: EchoString's latency on
// an idle server, while 8 connections search without pause, and while another connection
// holds the database's write lock and 8 connections try to add to their baskets.
//
//     bench_lanes [--seconds S] [--items N]      (default 5 s per phase, 20,000 items)
//
// The real server runs in this process (1 io thread, 4 database workers, the default limits)
// on a demo database seeded into a temporary folder; EchoString is called over one keep-alive
// connection, one call after the other.
#include "benchstats.h"

#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/modules.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "platform/connection.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Makes a deep copy of the session with Kopyala; each proxy call takes its session by unique_ptr,
// so every call is handed a fresh copy and the stored session stays untouched.
std::unique_ptr<TSonucBilgisi> Copy(const TSonucBilgisi &session)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(session);
    return copy;
}

// Points a connection at loopback on the given port with a 30 s call time-out. With a session it
// signs in as that demo user (password 1234, the session's computer id); with null it connects
// without credentials, as Run does to fetch the sessions. Open may throw platform::Error.
platform::Connection ConnectionTo(quint16 port, const TSonucBilgisi *session)
{
    platform::Connection connection;
    connection.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    connection.SetParam(QStringLiteral("Port"), QString::number(port));
    connection.SetParam(QStringLiteral("CommunicationTimeout"), QStringLiteral("30000"));
    if (session) {
        connection.SetCredentials(session->ADI(), QStringLiteral("1234"), session->BILGISAYARID());
    }
    connection.Open();
    return connection;
}

// Background callers of one kind until stopped; counts their answers and failures.
class Load
{
public:
    enum Kind { Search, BasketAdd };

    // Starts eight caller threads at once. Thread i uses session i modulo the count, so with five
    // sessions threads 0 and 5 both sign in as user 0. The sessions vector is captured by
    // reference and must outlive this object.
    Load(quint16 port, const std::vector<std::unique_ptr<TSonucBilgisi>> &sessions, Kind kind)
    {
        for (int i = 0; i < 8; ++i)
            m_threads.emplace_back([this, port, kind, i, &sessions] {
                const TSonucBilgisi &session = *sessions[size_t(i) % sessions.size()];
                try {
                    // A failed connect ends only that thread (the outer catch), so fewer than
                    // eight callers may run; the inner catch keeps a thread calling after a failed
                    // call.
                    platform::Connection connection = ConnectionTo(port, &session);
                    TServerMethods1Client proxy(&connection);
                    while (!m_stop) {
                        try {
                            // Each basket writer adds item 1 + i, so the eight threads add eight
                            // different items.
                            if (kind == Search)
                                proxy.StokAraGetir(QStringLiteral("FREN BALATASI"), Copy(session));
                            else
                                proxy.SepetEkle2(Copy(session), session.CARINO(), 1 + i, QString(),
                                                 QString(), 1, 20, 100.0, 0, session.Sirano(), 0, 0,
                                                 0, 0);
                            // The counters are atomic because Echo reads them from the main thread
                            // while the callers write them.
                            ++m_ok;
                        } catch (const platform::Error &) {
                            ++m_failed; // busy (503) or locked: the load goes on
                        }
                    }
                } catch (const platform::Error &e) {
                    std::fprintf(stderr, "load client: %s\n", e.what());
                }
            });
    }
    // Joins the threads before the members go away; destroying a joinable std::thread would
    // terminate the program.
    ~Load() { Stop(); }
    // Callers see the flag only between calls, so Stop can wait for a call in progress, up to the
    // 30 s time-out. A second call finds no joinable thread and returns at once.
    void Stop()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            if (t.joinable())
                t.join();
    }
    long Ok() const { return m_ok; }
    long Failed() const { return m_failed; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_ok{0}, m_failed{0};
    std::vector<std::thread> m_threads;
};

// Calls EchoString one after the other until the time is up and prints one table row. Only 200
// answers add a latency; no answer or any other status counts as an error. The load's counters
// include the 500 ms warm-up before this phase.
void Echo(const char *phase, quint16 port, std::chrono::seconds seconds, const Load *load)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_read_timeout(60s);
    client.set_tcp_nodelay(true); // as the client's connection does: no 40 ms of Nagle
    std::vector<double> ms;
    long errors = 0;
    // The deadline is checked before each call, so the last call may end after it.
    const auto end = std::chrono::steady_clock::now() + seconds;
    while (std::chrono::steady_clock::now() < end) {
        QElapsedTimer t;
        t.start();
        // Goes through httplib directly with a fixed JSON body, not through platform::Connection,
        // and sends no credentials.
        const auto r = client.Post("/datasnap/rest/TServerMethods1/EchoString",
                                   R"({"_parameters":["merhaba"]})", "application/json");
        if (!r || r->status != 200)
            ++errors;
        else
            ms.push_back(t.nsecsElapsed() / 1e6);
    }
    const bench::Percentiles p = bench::PercentilesOf(ms);
    std::printf("%-44s %7zu %6ld %8.2f %8.2f %8.2f", phase, p.n, errors, p.p50, p.p99, p.max);
    if (load)
        std::printf("   load: %ld answered, %ld failed", load->Ok(), load->Failed());
    std::printf("\n");
    std::fflush(stdout);
}

int Run(int seconds, int items)
{
    // The temporary folder is removed when Run returns; the pool and server are declared later, so
    // they are destroyed before it.
    QTemporaryDir dir;
    appserver::DatabaseOptions dbOptions;
    dbOptions.path = dir.filePath(QStringLiteral("dorvena.sqlite"));
    {
        appserver::Database db(dbOptions);
        appserver::MigrateSchema(db, appserver::AllSchemaSteps());
        appserver::DemoOptions demo;
        demo.items = items;
        appserver::SeedDemo(db, demo);
    }
    appserver::DatabasePool pool(dbOptions);
    appserver::MethodHandlers handlers;
    appserver::RegisterAllMethods(handlers, pool);
    appserver::ServerOptions options;
    options.address = "127.0.0.1";
    // With port 0 the system picks a free port, which Port reads back after Start.
    options.port = 0;
    appserver::HttpServer server(options, handlers);
    server.Start();
    const quint16 port = server.Port();

    std::vector<std::unique_ptr<TSonucBilgisi>> sessions;
    {
        platform::Connection connection = ConnectionTo(port, nullptr);
        TServerMethods1Client proxy(&connection);
        // Signs in the five demo users by computer id, zero-filled to four digits: i = 3 gives
        // DEMO-PC-0003. An answer with Sirano 0 counts as a failed sign-in.
        for (int i = 0; i < 5; ++i) {
            const TSonucBilgisi *answer =
                proxy.BuyukGetir(QStringLiteral("DEMO-PC-%1").arg(i, 4, 10, QLatin1Char('0')));
            if (!answer || answer->Sirano() == 0)
                throw platform::Error(QStringLiteral("demo user %1 does not sign in").arg(i));
            sessions.push_back(Copy(*answer));
        }
    }

    std::printf("%d items; server: 1 io thread, %d database workers, %d without database, "
                "lock wait %d ms; %u cores\n",
                items, options.workers, options.lightWorkers, dbOptions.lockWaitMs,
                std::thread::hardware_concurrency());
    std::printf("%-44s %7s %6s %8s %8s %8s\n", "EchoString", "calls", "errors", "p50 ms", "p99 ms",
                "max ms");
    const std::chrono::seconds phase(seconds);
    Echo("idle server", port, phase, nullptr);
    {
        Load searches(port, sessions, Load::Search);
        // Gives the callers time to connect and start before the timing begins.
        std::this_thread::sleep_for(500ms);
        Echo("while 8 connections search", port, phase, &searches);
    }
    {
        // A connection of its own opens a transaction that holds the write lock, so the writers'
        // basket additions wait for the lock and are counted as failed when they cannot get it.
        appserver::Database holder(dbOptions);
        appserver::Transaction lock(holder); // the write lock, held for the whole phase
        Load writers(port, sessions, Load::BasketAdd);
        std::this_thread::sleep_for(500ms);
        Echo("while the write lock is held (8 writers)", port, phase, &writers);
        // Joins the writers while the lock is still held, so their last calls also run against it.
        writers.Stop();
    }
    server.Stop();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Uses the offscreen platform unless one is set, so QGuiApplication starts without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Takes the argument after the flag. The flag must not be the program name (at > 0) and must
    // have a value after it; otherwise the fallback is used. A value that is not a number becomes
    // 0: "--seconds 10" gives 10, "--seconds x" gives 0.
    const auto value = [&args](const char *name, int fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
    };
    try {
        return Run(value("--seconds", 5), value("--items", 20000));
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "bench_lanes: %s\n", e.what());
        return 2;
    }
}
