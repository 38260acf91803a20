// The quick order at the wholesaler's size: 200 codes matched and 200 lines added to the basket
// through the client's server work (orders/hizlisiparissunucu.h) against the real server in
// this process, with the server's batch methods and with the contract's methods alone.
//
//     bench_quickorder [--reps R] [ITEMS[:DIR]]      (default 1000000)
//
// A size without a folder is built in a temporary folder and removed afterwards; with a folder
// the database there is reused when it holds that many items, or built there first. The items
// beyond the demo's first thousand are written with one SQL statement (codes, barcodes, finish
// codes, OEM numbers and search texts as the demo writes them), then indexed in one pass.
#include "benchstats.h"

#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/modules.h"
#include "appserver/orders/quickorder.h"
#include "appserver/orders/stocksearchindex.h"
#include "appserver/transport/answermemory.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "orders/hizlisiparissunucu.h"
#include "platform/connection.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace {

// Builds or reuses a SQLite stock database of the requested size, starts the HTTP application
// server in this process on a free local port, and times a client's quick order against it:
// matching a fixed list of codes, then adding the found lines to the basket. Prepare fills the
// database before any server or connection exists. Codes draws the code list once, so both
// measured paths get the same input. main runs Run first with the handlers RegisterAllMethods set
// up, then with StokEslestir and SepetEkleToplu removed, and registers those two back afterwards.
constexpr int kLines = 200;
// The demo seeder writes at most this many items; the SQL insert in Prepare writes the rest, with
// ids starting right after this count.
constexpr int kDemoItems = 1000;

// Migrating first lets COUNT(*) run on a fresh file. An existing database is kept only when its
// count equals items exactly, a different nonzero count throws rather than mixing sizes, and zero
// means build. Example: for 1000000 items the demo writes ids 1 to 1000 and the insert writes 1001
// to 1000000.
void Prepare(int items, const appserver::DatabaseOptions &options)
{
    appserver::Database db(options);
    appserver::MigrateSchema(db, appserver::AllSchemaSteps());
    const int count = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM stok")).toInt();
    if (count == items) {
        std::printf("reusing %s (%d items)\n", qPrintable(options.path), count);
        return;
    }
    if (count != 0)
        throw platform::Error(
            QStringLiteral("%1 holds %2 items, not %3").arg(options.path).arg(count).arg(items));
    std::printf("building %d items into %s ...\n", items, qPrintable(options.path));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    appserver::DemoOptions demo;
    // For fewer items than kDemoItems, e.g. 500, the demo writes all of them and the bulk step
    // below is skipped.
    demo.items = std::min(items, kDemoItems);
    appserver::SeedDemo(db, demo);
    if (items > kDemoItems) {
        // The recursive CTE yields one row for each i from its first bound to its second, so a
        // single statement writes every remaining item. Its two placeholders are bound to
        // kDemoItems + 1 and items.
        appserver::orders::LoadStockInBulk(db, [&] {
            appserver::orders::LoadWithoutMatchIndexes(db, [&] {
                db.Exec(QStringLiteral(
                            "WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n"
                            " WHERE i < ?)"
                            " INSERT INTO stok (id, kod, adi, oem1, oem2, oemno, finishkod,"
                            " barkodno, marka, listefiyat, durum, kalan, kodkey, aramakey)"
                            " SELECT i, 'BEN-' || (100000 + i), 'FREN BALATASI ' || (i % 977),"
                            " printf('%04X %06X', i % 65521, (i * 7919) % 16777213),"
                            " printf('%05X-%04X', (i * 31) % 1048573, i % 65519),"
                            " printf('%04X %06X', i % 65521, (i * 7919) % 16777213),"
                            " printf('F%04d', i % 9973), 8690000000000 + i, 'BENCH',"
                            " 20 + (i % 5000), 1, 10, 'BEN' || (100000 + i),"
                            " 'BEN-' || (100000 + i) || ' FREN BALATASI ' || (i % 977) || ' ' ||"
                            " printf('%04X %06X', i % 65521, (i * 7919) % 16777213)"
                            " FROM n"),
                        {kDemoItems + 1, items});
            });
        });
    }
    std::printf("built in %.1f s\n", t.elapsed() / 1000.0);
}

// 200 codes as dealers paste them: codes, OEM numbers without their blank or lower case,
// barcodes and finish codes, spread over the catalogue.
QStringList Codes(appserver::Database &db, int items)
{
    QStringList codes;
    // The fixed seed draws the same ids, and so the same codes, on every run of the program.
    QRandomGenerator rng(31);
    for (int i = 0; i < kLines; ++i) {
        // Ids run from 1 to items, which holds because Prepare writes them contiguously from 1.
        const int id = 1 + int(rng.bounded(quint32(items)));
        QSqlQuery q = db.Exec(
            QStringLiteral("SELECT kod, oem1, barkodno, finishkod FROM stok WHERE id = ?"), {id});
        q.next();
        // i % 4 cycles through the four forms, so the 200 codes hold 50 of each.
        switch (i % 4) {
        case 0:
            codes << q.value(0).toString();
            break;
        case 1:
            codes << q.value(1).toString().remove(QLatin1Char(' ')).toLower();
            break;
        case 2:
            codes << q.value(2).toString();
            break;
        default:
            codes << q.value(3).toString();
        }
    }
    return codes;
}

// The result of one path: match and add times in milliseconds as percentiles, and how many codes
// found a candidate.
struct Figures
{
    bench::Percentiles match, add;
    int found = 0;
};

// Each repetition builds a new proxy and work object. Only the Eslestir and Ekle calls are timed;
// clearing the basket and building the lines are not.
Figures Run(platform::Connection &connection, const TSonucBilgisi &session,
            const QStringList &codes, appserver::Database &db, int reps, bool batch)
{
    std::vector<double> matchMs, addMs;
    int found = 0;
    for (int r = 0; r < reps; ++r) {
        // Deleting this dealer's basket rows makes every add start from the same empty basket.
        db.Exec(QStringLiteral("DELETE FROM sepet WHERE cari_id = ?"), {session.CARINO()});
        TServerMethods1Client proxy(&connection);
        hizlisiparis::SunucuIsi work(connection, proxy, session);
        hizlisiparis::Ilerleme progress;
        QElapsedTimer t;
        t.start();
        const auto candidates = work.Eslestir(codes, progress);
        matchMs.push_back(t.nsecsElapsed() / 1e6);
        // If the client's view of the batch methods differs from the path being measured, the
        // figures would carry the wrong label, so the run stops.
        if (work.TopluVar() != batch)
            throw platform::Error(QStringLiteral("the server's batch methods: not as asked"));
        std::vector<hizlisiparis::SunucuIsi::EklenecekSatir> lines;
        for (const auto &c : candidates) {
            if (!c.empty())
                lines.push_back({c.front(), 1 + int(lines.size() % 5)});
        }
        // The count from the last repetition is the one returned.
        found = int(lines.size());
        t.restart();
        const auto added = work.Ekle(lines, progress);
        addMs.push_back(t.nsecsElapsed() / 1e6);
        // added.eklendi holds one flag per line, and any zero flag aborts the bench.
        for (char a : added.eklendi) {
            if (!a)
                throw platform::Error(QStringLiteral("a line was not added"));
        }
    }
    return {bench::PercentilesOf(matchMs), bench::PercentilesOf(addMs), found};
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform lets QGuiApplication start without a display, unless the caller has
    // chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    appserver::KeepAnswerMemory();
    int reps = 5;
    int items = 1000000;
    QString dir;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // A value below 1, or text that is not a number, becomes 1 repetition.
        if (args[i] == QLatin1String("--reps") && i + 1 < args.size()) {
            reps = std::max(1, args[++i].toInt());
        } else {
            // Any other argument sets the size and the folder. For example, "50000:data" gives
            // 50000 items in data, while text that is not a number gives 0, which the check below
            // rejects.
            items = args[i].section(QLatin1Char(':'), 0, 0).toInt();
            dir = args[i].section(QLatin1Char(':'), 1);
        }
    }
    // Fewer items than kLines are refused with exit code 2.
    if (items < kLines) {
        std::fprintf(stderr, "usage: bench_quickorder [--reps R] [ITEMS[:DIR]]\n");
        return 2;
    }
    try {
        // The temporary folder is removed when this optional goes out of scope at the end of the
        // try block, after the server has stopped.
        std::optional<QTemporaryDir> temporary;
        if (dir.isEmpty()) {
            temporary.emplace();
            dir = temporary->path();
        }
        QDir().mkpath(dir);
        appserver::DatabaseOptions options;
        options.path = QDir(dir).absoluteFilePath(QStringLiteral("dorvena.sqlite"));
        Prepare(items, options);

        appserver::DatabasePool pool(options);
        appserver::MethodHandlers handlers;
        appserver::RegisterAllMethods(handlers, pool);
        appserver::ServerOptions serverOptions;
        serverOptions.address = "127.0.0.1";
        // Port 0 leaves the choice to the system; server.Port() reads the chosen port back for the
        // connection.
        serverOptions.port = 0;
        serverOptions.workers = 4;
        appserver::HttpServer server(serverOptions, handlers);
        server.Start();
        platform::Connection connection;
        connection.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        connection.SetParam(QStringLiteral("Port"), QString::number(server.Port()));
        connection.SetCredentials(QStringLiteral("BAYI"), QStringLiteral("1234"),
                                  QStringLiteral("DEMO-PC-0000"));
        connection.Open();
        TSonucBilgisi session;
        {
            TServerMethods1Client proxy(&connection);
            // The session is copied out while this proxy is alive; Run creates its own proxies
            // from the same connection.
            session.Kopyala(*proxy.BuyukGetir(QStringLiteral("DEMO-PC-0000")));
        }
        // A second handle on the same file draws the codes and clears the basket outside the
        // server.
        appserver::Database db(options);
        const QStringList codes = Codes(db, items);

        std::printf("\n%d lines against %d items (SQLite; one client), %d runs each\n", kLines,
                    items, reps);
        std::printf("%-24s %6s %12s %12s %12s %12s\n", "path", "found", "match p50", "match max",
                    "add p50", "add max");
        const auto print = [](const char *path, const Figures &f) {
            std::printf("%-24s %6d %10.1f ms %10.1f ms %10.1f ms %10.1f ms\n", path, f.found,
                        f.match.p50, f.match.max, f.add.p50, f.add.max);
            std::fflush(stdout);
        };
        print("batch methods", Run(connection, session, codes, db, reps, true));
        // The handlers are kept before being removed, so they can be registered again after the
        // contract-only run.
        const appserver::MethodHandler match = handlers.Find(QStringLiteral("StokEslestir"));
        const appserver::MethodHandler add = handlers.Find(QStringLiteral("SepetEkleToplu"));
        handlers.Remove(QStringLiteral("StokEslestir"));
        handlers.Remove(QStringLiteral("SepetEkleToplu"));
        print("contract methods only", Run(connection, session, codes, db, reps, false));
        handlers.Register(QStringLiteral("StokEslestir"), match);
        handlers.Register(QStringLiteral("SepetEkleToplu"), add);
        // Clears the basket that the last repetition filled.
        db.Exec(QStringLiteral("DELETE FROM sepet WHERE cari_id = ?"), {session.CARINO()});
        connection.Close();
        server.Stop();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_quickorder: %s\n", e.what());
        return 1;
    }
    return 0;
}
