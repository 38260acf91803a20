// Stock search (StokAraGetir) through the client's proxy against the real server in this
// process, on databases of different sizes, for the kinds of text users type.
//
//     bench_search [--reps R] [--budget SECONDS] [--pg-host H --pg-port P --pg-user U]
//                  ITEMS[:DIR] ...
//
// SQLite: a size without a folder is seeded into a temporary folder and removed afterwards. A
// size with a folder reuses the database there when it holds that many items, or seeds it
// there first when it is empty, so a large database is seeded once. Default: 20000.
// PostgreSQL (--pg-host): ITEMS:NAME is the database NAME there (bench_search_ITEMS without a
// name), which must exist; it is reused or seeded the same way and kept.
// Each text is timed R times (default 200) or until its time budget (default 15 s) runs out,
// but at least 5 times, so a large database still finishes in a few minutes.
#include "benchstats.h"

#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/modules.h"
#include "appserver/orders/stocksearch.h"
#include "appserver/transport/answermemory.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace {

struct Size
{
    int items = 0;
    QString dir; // SQLite: empty for a temporary folder; PostgreSQL: the database's name
};

std::unique_ptr<TSonucBilgisi> Copy(const TSonucBilgisi &session)
{
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(session);
    return copy;
}

// An OEM number as a user copies it from a catalogue: the first seven of its letters and digits,
// without the blank the database writes it with (the search has to meet it anyway).
QString OemFragment(appserver::Database &db, int items)
{
    QString oem =
        db.Scalar(QStringLiteral("SELECT oem1 FROM stok WHERE id = ?"), {items / 2 + 1}).toString();
    oem.remove(QLatin1Char(' '));
    return oem.left(7);
}

QString Where(const appserver::DatabaseOptions &options)
{
    return options.driver == QLatin1String("QPSQL")
               ? QStringLiteral("PostgreSQL %1 on %2").arg(options.name, options.host)
               : options.path;
}

double SizeMb(appserver::Database &db, const appserver::DatabaseOptions &options)
{
    if (db.IsSqlite())
        return QFileInfo(options.path).size() / 1e6;
    return db.Scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toDouble() /
           1e6;
}

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The database of `size`, seeded when it is empty.
void Prepare(const Size &size, const appserver::DatabaseOptions &options)
{
    appserver::Database db(options);
    appserver::MigrateSchema(db, appserver::AllSchemaSteps());
    const int count = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM stok")).toInt();
    if (count == size.items) {
        std::printf("reusing %s (%d items, %.0f MB)\n", qPrintable(Where(options)), count,
                    SizeMb(db, options));
        return;
    }
    if (count != 0)
        throw platform::Error(QStringLiteral("%1 holds %2 items, not %3")
                                  .arg(Where(options))
                                  .arg(count)
                                  .arg(size.items));
    std::printf("seeding %d items into %s ...\n", size.items, qPrintable(Where(options)));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    appserver::DemoOptions demo;
    demo.items = size.items;
    appserver::SeedDemo(db, demo);
    std::printf("seeded in %.1f s (%.0f MB)\n", t.elapsed() / 1000.0, SizeMb(db, options));
}

void RunSize(const Size &size, const appserver::DatabaseOptions &where, int reps,
             double budgetSeconds)
{
    std::optional<QTemporaryDir> temporary;
    appserver::DatabaseOptions options = where;
    if (options.driver == QLatin1String("QPSQL")) {
        options.name =
            size.dir.isEmpty() ? QStringLiteral("bench_search_%1").arg(size.items) : size.dir;
    } else {
        QString dir = size.dir;
        if (dir.isEmpty()) {
            temporary.emplace();
            dir = temporary->path();
        }
        if (!QDir().mkpath(dir))
            throw platform::Error(QStringLiteral("Cannot create %1").arg(dir));
        options.path = QDir(dir).absoluteFilePath(QStringLiteral("dorvena.sqlite"));
    }
    Prepare(size, options);

    // A code prefix, a word, two words, a number as copied from a catalogue, a word of two
    // letters with a long one, and a word no item holds.
    QStringList texts = {QStringLiteral("ANK-1001"), QStringLiteral("BALATASI"),
                         QStringLiteral("FREN BALATASI")};
    {
        appserver::Database db(options);
        texts << OemFragment(db, size.items);
    }
    texts << QStringLiteral("AMORTİSÖR ÖN") << QStringLiteral("KAPLUMBAGA");

    appserver::DatabasePool pool(options);
    appserver::MethodHandlers handlers;
    appserver::RegisterAllMethods(handlers, pool);
    appserver::ServerOptions serverOptions;
    serverOptions.address = "127.0.0.1";
    serverOptions.port = 0;
    serverOptions.workers = 4;
    appserver::HttpServer server(serverOptions, handlers);
    server.Start();

    platform::Connection connection;
    connection.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    connection.SetParam(QStringLiteral("Port"), QString::number(server.Port()));
    // The demo dealer, as its sign-in leaves the connection.
    connection.SetCredentials(QStringLiteral("BAYI"), QStringLiteral("1234"),
                              QStringLiteral("DEMO-PC-0000"));
    connection.Open();
    TServerMethods1Client proxy(&connection);
    TSonucBilgisi session;
    session.Kopyala(*proxy.BuyukGetir(QStringLiteral("DEMO-PC-0000")));

    std::printf("\n%d items on %s (server: 1 io thread, 4 workers; one client, sequential "
                "calls after one per worker)\n",
                size.items, options.driver == QLatin1String("QPSQL") ? "PostgreSQL" : "SQLite");
    std::printf("%-16s %6s %5s %10s %10s %10s %10s %10s %11s %11s %9s %9s\n", "text", "rows", "n",
                "first ms", "p50 ms", "p90 ms", "p99 ms", "max ms", "query p50", "query p99",
                "cpu p50", "cpu p99");
    // The query alone, in this process, tells the search's plan apart from the answer's way
    // through the transport. Its CPU time (this thread's) holds on a busy machine, where the
    // wall clock does not; on SQLite it is the whole query, on PostgreSQL only the client's part.
    appserver::Database direct(options);
    for (const QString &text : texts) {
        // The first call of a text is shown apart: it may read pages the others find cached.
        QElapsedTimer t;
        t.start();
        const int rows = proxy.StokAraGetir(text, Copy(session))->RecordCount();
        const double first = t.nsecsElapsed() / 1e6;
        // Each worker has its own connection, which maps the pages a text reads on its first
        // call: once more per other worker before the steady state is timed.
        for (int warm = 1; warm < serverOptions.workers; ++warm)
            proxy.StokAraGetir(text, Copy(session));

        std::vector<double> ms;
        QElapsedTimer budget;
        budget.start();
        while (int(ms.size()) < reps &&
               (ms.size() < 5 || budget.elapsed() < budgetSeconds * 1000)) {
            t.restart();
            proxy.StokAraGetir(text, Copy(session));
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        const bench::Percentiles p = bench::PercentilesOf(ms);
        std::vector<double> queryMs, cpuMs;
        budget.restart();
        while (int(queryMs.size()) < reps &&
               (queryMs.size() < 5 || budget.elapsed() < budgetSeconds * 1000)) {
            t.restart();
            const double cpu = ThreadCpuMs();
            appserver::orders::SearchStock(direct, text);
            queryMs.push_back(t.nsecsElapsed() / 1e6);
            cpuMs.push_back(ThreadCpuMs() - cpu);
        }
        const bench::Percentiles q = bench::PercentilesOf(queryMs);
        const bench::Percentiles c = bench::PercentilesOf(cpuMs);
        // Padded as characters, not bytes, so the Turkish letters keep the columns straight.
        const QString label = (QLatin1Char('"') + text + QLatin1Char('"')).leftJustified(16);
        std::printf("%s %6d %5zu %10.2f %10.2f %10.2f %10.2f %10.2f %11.2f %11.2f %9.2f %9.2f\n",
                    qPrintable(label), rows, p.n, first, p.p50, p.p90, p.p99, p.max, q.p50, q.p99,
                    c.p50, c.p99);
        std::fflush(stdout);
    }
    connection.Close();
    server.Stop();
}

} // namespace

int main(int argc, char *argv[])
{
    // Seeding draws the items' pictures with Qt's painting, which wants a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // As the server's own start does.
    appserver::KeepAnswerMemory();

    int reps = 200;
    double budget = 15;
    std::vector<Size> sizes;
    appserver::DatabaseOptions server; // SQLite unless --pg-host is given
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--reps") && i + 1 < args.size()) {
            reps = std::max(1, args[++i].toInt());
        } else if (args[i] == QLatin1String("--budget") && i + 1 < args.size()) {
            budget = args[++i].toDouble();
        } else if (args[i] == QLatin1String("--pg-host") && i + 1 < args.size()) {
            server.driver = QStringLiteral("QPSQL");
            server.host = args[++i];
        } else if (args[i] == QLatin1String("--pg-port") && i + 1 < args.size()) {
            server.port = args[++i].toInt();
        } else if (args[i] == QLatin1String("--pg-user") && i + 1 < args.size()) {
            server.user = args[++i];
        } else {
            Size s;
            bool ok = false;
            s.items = args[i].section(QLatin1Char(':'), 0, 0).toInt(&ok);
            s.dir = args[i].section(QLatin1Char(':'), 1);
            if (!ok || s.items < 1 || s.items > 1000000) {
                std::fprintf(stderr,
                             "usage: bench_search [--reps R] [--budget SECONDS] [--pg-host H"
                             " --pg-port P --pg-user U] ITEMS[:DIR|:DATABASE] ...\n");
                return 2;
            }
            sizes.push_back(s);
        }
    }
    if (sizes.empty())
        sizes.push_back({20000, {}});
    try {
        for (const Size &s : sizes)
            RunSize(s, server, reps, budget);
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
    return 0;
}
