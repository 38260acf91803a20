// dorvena-appserver: the reference application server and web host. Without a command it
// serves the server methods and the notification channel (and the web host on its own port)
// until SIGINT or SIGTERM; with a command it does one administration chore and ends.

#include "appserver/transport/answermemory.h"
#include "appserver/transport/connectionlimit.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/metricsserver.h"
#include "appserver/transport/notificationchannel.h"
#include "modules.h"

#include "appserver/content/contentadmin.h"
#include "appserver/content/mailrelay.h"
#include "appserver/content/webhost.h"
#include "appserver/data/admin.h"
#include "appserver/data/channelfanout.h"
#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/operation/configfile.h"
#include "appserver/operation/folderlock.h"
#include "appserver/operation/settings.h"
#include "appserver/operation/sqlitebackup.h"

#include "common/core/error.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QSet>
#include <QTcpSocket>
#include <csignal>
#include <cstdio>

namespace {

// Blocks the stop signals in every thread (the server's threads inherit the mask) so that
// main can wait for them synchronously instead of handling them in an arbitrary thread.
sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

// Reads an option as a whole number within low..high, both ends included. Empty or non-numeric
// text fails as well: --type 5 with the range 0 to 4 raises the error naming that range.
int IntOption(const QCommandLineParser &parser, const QString &name, int low, int high)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        throw platform::Error(
            QStringLiteral("--%1 must be a number from %2 to %3").arg(name).arg(low).arg(high));
    return value;
}

// A setting's number, in the range the settings table gives it.
int NumberSetting(const QCommandLineParser &parser, const char *name)
{
    // The parser's value already holds the settings table's default when the option was not given,
    // because AddOptions registered it.
    const appserver::operation::Setting *setting =
        appserver::operation::FindSetting(QLatin1String(name));
    Q_ASSERT(setting);
    return appserver::operation::NumberValue(*setting, parser.value(QLatin1String(name)));
}

// The commands: each does one chore and ends.
constexpr const char *kCommands[] = {"init-db",      "seed-demo",     "register-computer",
                                     "set",          "broadcast",     "set-ticker",
                                     "set-advert",   "remove-advert", "set-banner",
                                     "set-campaign", "set-installer", "advance-order",
                                     "outbox",       "backup",        "restore"};

// Registers each server setting as an option first, then the commands and their helper options.
// main calls this on two parsers, and both must know the same options.
void AddOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Dorvena B2B application server and web host.\n"
                       "Without a command it serves until stopped. Commands: --init-db, "
                       "--seed-demo, --register-computer, "
                       "--set, --broadcast, --backup, --restore."));
    parser.addHelpOption();
    // The settings, as the configuration file also takes them.
    for (const appserver::operation::Setting &setting : appserver::operation::ServerSettings()) {
        QCommandLineOption option(QString::fromLatin1(setting.name),
                                  QString::fromUtf8(setting.help));
        // Switches take no value, so only valued settings get a value name and a default.
        if (setting.kind != appserver::operation::SettingKind::Switch) {
            option.setValueName(QString::fromLatin1(setting.valueName));
            // An empty default in the table means none: the option then reads as an empty string
            // unless it is given.
            if (*setting.defaultValue)
                option.setDefaultValue(QString::fromLatin1(setting.defaultValue));
        }
        parser.addOption(option);
    }
    parser.addOptions({
        {QStringLiteral("config"),
         QStringLiteral("Read the settings from this file (key = value lines; the command line "
                        "wins)."),
         QStringLiteral("file")},
        {QStringLiteral("backup"),
         QStringLiteral("Write a checked copy of the SQLite database to FILE while the server "
                        "runs, then end."),
         QStringLiteral("file")},
        {QStringLiteral("restore"),
         QStringLiteral("Put a copy of the backup FILE in place as the SQLite database (only "
                        "while no server uses the data folder), then end."),
         QStringLiteral("file")},
        {QStringLiteral("init-db"),
         QStringLiteral("Create or update the database and the administrator's token, then end.")},
        {QStringLiteral("seed-demo"),
         QStringLiteral("Fill an empty database with demo data, then end.")},
        {QStringLiteral("items"), QStringLiteral("Stock items of the demo (up to 1000000)."),
         QStringLiteral("n"), QStringLiteral("20000")},
        {QStringLiteral("register-computer"),
         QStringLiteral("Bind a machine identifier to a user, then end."), QStringLiteral("id")},
        {QStringLiteral("user"), QStringLiteral("User name for --register-computer."),
         QStringLiteral("name")},
        {QStringLiteral("password"), QStringLiteral("Password for --register-computer."),
         QStringLiteral("password")},
        {QStringLiteral("type"), QStringLiteral("Customer type 0-4 for --register-computer."),
         QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("customer"),
         QStringLiteral("Customer account number for --register-computer."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("set"),
         QStringLiteral("Set a server setting KEY=VALUE (version, ticker, ...), then end."),
         QStringLiteral("key=value")},
        {QStringLiteral("broadcast"),
         QStringLiteral(
             "Send a notification (JSON) to every client of the running server at --port."),
         QStringLiteral("json")},
        {QStringLiteral("set-ticker"),
         QStringLiteral("Set the scrolling text (HTML; empty removes it), then end."),
         QStringLiteral("html")},
        {QStringLiteral("set-advert"),
         QStringLiteral(
             "Set opening advert N (with --title, --picture JPEG file, --target), then end."),
         QStringLiteral("n")},
        {QStringLiteral("remove-advert"), QStringLiteral("Remove opening advert N, then end."),
         QStringLiteral("n")},
        {QStringLiteral("title"), QStringLiteral("Title for --set-advert."),
         QStringLiteral("text")},
        {QStringLiteral("picture"), QStringLiteral("JPEG file for --set-advert."),
         QStringLiteral("file")},
        {QStringLiteral("target"),
         QStringLiteral("Target of --set-advert: #KAMPANYA#, #YENİ# or a search text."),
         QStringLiteral("text")},
        {QStringLiteral("set-banner"),
         QStringLiteral("Set banner SLOT=FILE (1, 2: GIF; 3: BMP; empty FILE removes), then end."),
         QStringLiteral("slot=file")},
        {QStringLiteral("set-campaign"),
         QStringLiteral("Put item CODE on campaign at PRICE (CODE= ends its campaign), then end."),
         QStringLiteral("code=price")},
        {QStringLiteral("set-installer"),
         QStringLiteral("Serve this file as /exe/VelkorSetup.exe, then end."),
         QStringLiteral("path")},
        {QStringLiteral("advance-order"),
         QStringLiteral("Move order N to its next state (received, approved, seen, partly "
                        "prepared, prepared, shipped), then end."),
         QStringLiteral("n")},
        {QStringLiteral("outbox"),
         QStringLiteral("List the mail and requests waiting for the mail relay, then end.")},
    });
}

// Makes the folder, parents included, when it is missing. Every caller that needs the folder to
// exist goes through here.
QString DataFolder(const QCommandLineParser &parser)
{
    const QString path = parser.value(QStringLiteral("data"));
    if (!QDir(path).exists() && !QDir().mkpath(path))
        throw platform::Error(QStringLiteral("Cannot create the data folder %1").arg(path));
    return path;
}

appserver::DatabaseOptions DatabaseOptionsFrom(const QCommandLineParser &parser)
{
    appserver::DatabaseOptions options;
    // Giving --pg-host is what selects PostgreSQL; otherwise the database is the SQLite file
    // inside the data folder.
    if (parser.isSet(QStringLiteral("pg-host"))) {
        options.driver = QStringLiteral("QPSQL");
        options.host = parser.value(QStringLiteral("pg-host"));
        options.port = NumberSetting(parser, "pg-port");
        options.name = parser.value(QStringLiteral("pg-db"));
        options.user = parser.value(QStringLiteral("pg-user"));
        // From the secrets file, which only the server's user reads; the environment for
        // what was started that way before.
        options.password =
            parser.isSet(QStringLiteral("secrets"))
                ? appserver::operation::ReadSecretsFile(parser.value(QStringLiteral("secrets")))
                      .pgPassword
                : qEnvironmentVariable("DORVENA_PG_PASSWORD");
    } else {
        options.path = QDir(DataFolder(parser)).absoluteFilePath(QStringLiteral("dorvena.sqlite"));
    }
    // The lock wait applies to either driver.
    options.lockWaitMs = NumberSetting(parser, "db-lock-wait");
    return options;
}

// --backup and --restore: SQLite's own; a PostgreSQL database is saved with its own tools.
int BackupOrRestore(const QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("pg-host")))
        throw platform::Error(QStringLiteral(
            "--backup and --restore are for SQLite; save a PostgreSQL database with pg_dump and "
            "load it with pg_restore (see the deployment notes)"));
    // Taken as given and not created: a backup or restore needs an existing folder.
    const QString folder = parser.value(QStringLiteral("data"));
    if (parser.isSet(QStringLiteral("backup"))) {
        const QString target = parser.value(QStringLiteral("backup"));
        const appserver::operation::BackupReport report = appserver::operation::BackupSqlite(
            appserver::operation::SqliteDatabasePath(folder), target);
        std::printf("backup written to %s: %.1f MB in %.1f s, integrity check ok\n",
                    qPrintable(QFileInfo(target).absoluteFilePath()), report.bytes / 1e6,
                    report.milliseconds / 1e3);
        return 0;
    }
    const QString backup = parser.value(QStringLiteral("restore"));
    const appserver::operation::RestoreReport report =
        appserver::operation::RestoreSqlite(folder, backup);
    std::printf("%s restored into %s (%.1f MB)\n", qPrintable(backup), qPrintable(folder),
                report.bytes / 1e6);
    // Non-empty only when an existing database was moved aside to make room.
    if (!report.previous.isEmpty())
        std::printf("the database it replaced is kept as %s\n", qPrintable(report.previous));
    return 0;
}

// On PostgreSQL, publishes the notification through the database, which every server
// instance on it listens to. Otherwise posts it to the running server's channel with the
// administrator's token from the data folder (the server refuses a broadcast without it).
int Broadcast(const QCommandLineParser &parser, const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body of exactly null parses to a null document but is still accepted; it is sent below as
    // the literal null.
    if (document.isNull() && body != "null")
        throw platform::Error(QStringLiteral("--broadcast takes a JSON value"));
    const appserver::DatabaseOptions database = DatabaseOptionsFrom(parser);
    // Shared notifications are published through the database itself, so no running server needs
    // to be reached over the network.
    if (appserver::ChannelFanout::Shares(database)) {
        const QByteArray message =
            document.isNull() ? QByteArray("null") : document.toJson(QJsonDocument::Compact);
        // The compact form is checked against the channel's default message limit before it is
        // published.
        if (std::size_t(message.size()) > appserver::ChannelOptions().maxMessageBytes)
            throw platform::Error(QStringLiteral("A notification may have at most %1 bytes")
                                      .arg(appserver::ChannelOptions().maxMessageBytes));
        appserver::Database db(database);
        appserver::ChannelFanout::PublishToAll(db, message);
        std::printf("{\"published\":true}\n");
        return 0;
    }
    // The token is read from this invocation's data folder, so it must name the same folder as the
    // running server.
    const QByteArray token = appserver::ReadAdminToken(DataFolder(parser));
    QTcpSocket socket;
    const QString host = parser.value(QStringLiteral("listen")) == QLatin1String("0.0.0.0")
                             ? QStringLiteral("127.0.0.1")
                             : parser.value(QStringLiteral("listen"));
    socket.connectToHost(host, quint16(IntOption(parser, QStringLiteral("port"), 1, 65535)));
    if (!socket.waitForConnected(5000))
        throw platform::Error(
            QStringLiteral("The server does not answer: %1").arg(socket.errorString()));
    // A hand-written HTTP request. Connection: close makes the server end the connection after
    // answering, which ends the read loop below. Content-Length is the byte count of the UTF-8
    // body.
    socket.write("POST /datasnap/channel/Holvaro/broadcast HTTP/1.1\r\nHost: " + host.toUtf8() +
                 "\r\nAuthorization: Bearer " + token +
                 "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    // Reads until the server closes the connection or stays silent for five seconds.
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    const QByteArray status = answer.left(answer.indexOf("\r\n"));
    std::printf("%s\n", answer.mid(answer.indexOf("\r\n\r\n") + 4).constData());
    // The status line decides the exit code: "HTTP/1.1 200 OK" contains " 200 " and gives 0; any
    // other status, or no answer, gives 1.
    return status.contains(" 200 ") ? 0 : 1;
}

// Runs the administration commands. Broadcast, backup and restore return before any database is
// opened. Every other command migrates the schema first. Several commands given together run in
// the fixed order below, and one content notification is sent at the end.
int RunCommand(const QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("broadcast")))
        return Broadcast(parser, parser.value(QStringLiteral("broadcast")).toUtf8());
    if (parser.isSet(QStringLiteral("backup")) || parser.isSet(QStringLiteral("restore")))
        return BackupOrRestore(parser);
    appserver::Database db(DatabaseOptionsFrom(parser));
    // Migrating first lets every command below work on a new or an older database.
    appserver::MigrateSchema(db, appserver::AllSchemaSteps());
    if (parser.isSet(QStringLiteral("init-db"))) {
        appserver::EnsureAdminToken(DataFolder(parser));
        std::printf("administrator's token: %s\n",
                    qPrintable(appserver::AdminTokenPath(DataFolder(parser))));
    }
    if (parser.isSet(QStringLiteral("outbox")))
        std::printf("%s", qPrintable(appserver::content::OutboxListing(db)));
    if (parser.isSet(QStringLiteral("seed-demo"))) {
        // Only the stock table is counted: a database with no stock items counts as empty here.
        if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM stok")).toInt() > 0)
            throw platform::Error(
                QStringLiteral("The database already holds data; seed an empty one"));
        appserver::DemoOptions demo;
        demo.items = IntOption(parser, QStringLiteral("items"), 1, 1000000);
        appserver::SeedDemo(db, demo);
        std::printf("demo data seeded: %d stock items\n", demo.items);
    }
    if (parser.isSet(QStringLiteral("register-computer"))) {
        appserver::RegisterComputer(db, parser.value(QStringLiteral("register-computer")),
                                    parser.value(QStringLiteral("user")),
                                    parser.value(QStringLiteral("password")),
                                    IntOption(parser, QStringLiteral("type"), 0, 4),
                                    IntOption(parser, QStringLiteral("customer"), 1, 2147483647));
        std::printf("computer registered\n");
    }
    if (parser.isSet(QStringLiteral("set"))) {
        const QString pair = parser.value(QStringLiteral("set"));
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // eq is -1 when there is no '=' and 0 when the key is empty; both are refused. "ticker="
        // is accepted and stores an empty value.
        if (eq <= 0)
            throw platform::Error(QStringLiteral("--set takes KEY=VALUE"));
        const QString key = pair.left(eq), value = pair.mid(eq + 1);
        // The ticker and the installer are checked before they are stored.
        if (key == QLatin1String("ticker"))
            appserver::SetTicker(db, value);
        else if (key == QLatin1String("installer"))
            appserver::SetInstaller(db, value);
        else
            appserver::SetSetting(db, key, value);
        std::printf("setting %s stored\n", qPrintable(key));
    }
    if (parser.isSet(QStringLiteral("set-ticker"))) {
        appserver::SetTicker(db, parser.value(QStringLiteral("set-ticker")));
        std::printf("ticker stored\n");
    }
    if (parser.isSet(QStringLiteral("set-advert"))) {
        appserver::SetAdvertFromFile(db, IntOption(parser, QStringLiteral("set-advert"), 1, 1000),
                                     parser.value(QStringLiteral("title")),
                                     parser.value(QStringLiteral("picture")),
                                     parser.value(QStringLiteral("target")));
        std::printf("advert stored\n");
    }
    if (parser.isSet(QStringLiteral("remove-advert")))
        std::printf(
            appserver::RemoveAdvert(db, IntOption(parser, QStringLiteral("remove-advert"), 1, 1000))
                ? "advert removed\n"
                : "no such advert\n");
    if (parser.isSet(QStringLiteral("set-banner"))) {
        const QString pair = parser.value(QStringLiteral("set-banner"));
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        bool ok = false;
        // For "2=top.gif", eq is 1 and the slot is 2. A slot that is not a number fails toInt and
        // is refused with the same message as a missing '='.
        const int slot = pair.left(eq).toInt(&ok);
        if (eq <= 0 || !ok)
            throw platform::Error(QStringLiteral("--set-banner takes SLOT=FILE"));
        // "3=" passes an empty picture to SetBanner, which the option's help describes as removing
        // the banner.
        if (pair.mid(eq + 1).isEmpty())
            appserver::SetBanner(db, slot, {});
        else
            appserver::SetBannerFromFile(db, slot, pair.mid(eq + 1));
        std::printf("banner stored\n");
    }
    if (parser.isSet(QStringLiteral("set-campaign"))) {
        const QString pair = parser.value(QStringLiteral("set-campaign"));
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        bool ok = false;
        const double price = pair.mid(eq + 1).toDouble(&ok);
        // "ABC=12.5" gives price 12.5 and ends false, so the item goes on campaign. "ABC=" ends
        // the campaign and ignores the failed number. "ABC=0", "ABC=x" and "=5" are refused.
        const bool ends = eq > 0 && pair.mid(eq + 1).isEmpty();
        if (eq <= 0 || (!ends && (!ok || price <= 0)))
            throw platform::Error(QStringLiteral("--set-campaign takes CODE=PRICE or CODE="));
        appserver::Transaction tx(db);
        // An ended campaign stores flag 0 and price 0.0; a new one stores flag 1 and the price.
        const int changed =
            db.Exec(QStringLiteral("UPDATE stok SET kampanyali = ?, kampfiyat = ? WHERE kod = ?"),
                    {ends ? 0 : 1, ends ? 0.0 : price, pair.left(eq)})
                .numRowsAffected();
        tx.Commit();
        // The count is read before the commit, but the error comes after it. An unknown code
        // updates no row, so the commit changes nothing.
        if (changed == 0)
            throw platform::Error(QStringLiteral("There is no item %1").arg(pair.left(eq)));
        std::printf(ends ? "campaign ended\n" : "campaign stored\n");
    }
    if (parser.isSet(QStringLiteral("set-installer"))) {
        appserver::SetInstaller(db, parser.value(QStringLiteral("set-installer")));
        std::printf("installer stored\n");
    }
    if (parser.isSet(QStringLiteral("advance-order"))) {
        const int id = IntOption(parser, QStringLiteral("advance-order"), 1, 2147483647);
        appserver::Transaction tx(db);
        // The read and the increment share one transaction, so the printed state is the stored
        // state plus one.
        const QVariant state =
            db.Scalar(QStringLiteral("SELECT durum FROM siparis WHERE id = ?"), {id});
        // No row gives an invalid QVariant.
        if (!state.isValid())
            throw platform::Error(QStringLiteral("There is no order %1").arg(id));
        // State 6 is the last one, shipped; an order in state 6 or above cannot advance.
        if (state.toInt() >= 6)
            throw platform::Error(QStringLiteral("Order %1 is already shipped").arg(id));
        db.Exec(QStringLiteral("UPDATE siparis SET durum = durum + 1 WHERE id = ?"), {id});
        tx.Commit();
        std::printf("order %d is now in state %d\n", id, state.toInt() + 1);
    }
    // Clients reload their counters and content on any notification: tell the running server.
    bool changed = parser.isSet(QStringLiteral("advance-order"));
    // Only these content commands and --advance-order send a notification. --set counts whatever
    // its key; init-db, seed-demo, register-computer, outbox and set-installer send none.
    for (const char *name :
         {"set-ticker", "set-advert", "remove-advert", "set-banner", "set-campaign", "set"})
        changed = changed || parser.isSet(QString::fromLatin1(name));
    if (changed) {
        // The change is already stored. A server that cannot be reached is reported, but the
        // command still ends with 0.
        try {
            Broadcast(parser, QByteArrayLiteral("{\"reason\":\"content\"}"));
        } catch (const platform::Error &e) {
            std::printf("(running clients not notified: %s)\n", e.what());
        }
    }
    return 0;
}

// Serves until a stop signal arrives. It reads the options, takes the data folder lock, migrates
// the schema and registers the methods. It then starts the main server, its notification sharing
// and the optional metrics and web servers. After SIGINT or SIGTERM it stops the extra servers
// before the main one.
int Serve(const QCommandLineParser &parser, const sigset_t &stopSignals)
{
    appserver::ServerOptions options;
    options.address = parser.value(QStringLiteral("listen")).toStdString();
    options.port = quint16(NumberSetting(parser, "port"));
    options.ioThreads = NumberSetting(parser, "io-threads");
    options.workers = NumberSetting(parser, "workers");
    options.databaseQueue = std::size_t(NumberSetting(parser, "db-queue"));
    appserver::KeepAnswerMemory();
    // Every connection is a file descriptor: take all the system allows, then cap the
    // connections well under it.
    const std::size_t fileLimit = appserver::RaiseFileLimit();
    options.maxConnections = std::size_t(NumberSetting(parser, "max-connections"));
    // 0 picks the default cap. Any other value must stay at or under nine tenths of the file
    // limit: with a limit of 1024, 921 passes and 922 is refused.
    if (options.maxConnections == 0)
        options.maxConnections = appserver::DefaultConnectionCap();
    else if (fileLimit > 0 && options.maxConnections > fileLimit * 9 / 10)
        throw platform::Error(QStringLiteral("--max-connections %1 is too close to the file "
                                             "limit %2; it must stay under nine tenths of it")
                                  .arg(options.maxConnections)
                                  .arg(fileLimit));
    options.maxConnectionsPerAddress =
        std::size_t(NumberSetting(parser, "max-connections-per-address"));
    // Each proxy is trimmed, parsed and stored in QHostAddress's text form, so equal addresses
    // given in other spellings compare the same later.
    for (const QString &proxy : parser.values(QStringLiteral("trusted-proxy"))) {
        const QHostAddress address(proxy.trimmed());
        if (address.isNull())
            throw platform::Error(
                QStringLiteral("--trusted-proxy takes an IP address, not %1").arg(proxy));
        options.trustedProxies.push_back(address.toString().toStdString());
    }

    // Held while serving: a restore waits for the server to stop.
    const appserver::operation::DataFolderLock folderLock(
        DataFolder(parser), appserver::operation::DataFolderLock::Use::Serving);
    // The pool is made only after the lock is held, so no restore can replace the database under
    // it.
    appserver::DatabasePool pool(DatabaseOptionsFrom(parser));
    {
        // Migration runs once, on a connection of its own that closes at the end of this scope,
        // before any worker serves a method.
        appserver::Database db(pool.Options());
        appserver::MigrateSchema(db, appserver::AllSchemaSteps());
    }
    appserver::content::RelayLogin relayLogin;
    if (parser.isSet(QStringLiteral("secrets"))) {
        const appserver::operation::Secrets secrets =
            appserver::operation::ReadSecretsFile(parser.value(QStringLiteral("secrets")));
        relayLogin = {secrets.smtpUser, secrets.smtpPassword};
    }
    appserver::MethodHandlers handlers;
    // Every method is registered before the server is built with the handler table.
    appserver::RegisterAllMethods(handlers, pool, relayLogin);

    appserver::HttpServer server(options, handlers);
    // Only the administrator broadcasts over the network (the administration commands).
    server.Channel().SetBroadcastToken(appserver::EnsureAdminToken(DataFolder(parser)));
    // Dropped before the server: it delivers into the server's channel.
    const std::unique_ptr<appserver::ChannelFanout> fanout =
        appserver::ShareChannel(server.Channel(), pool.Options());
    server.Start();
    std::printf("dorvena-appserver listening on %s:%u (at most %zu connections)\n",
                options.address.c_str(), unsigned(server.Port()), options.maxConnections);
    if (fanout)
        std::printf("notifications shared with every server on the database\n");

    std::unique_ptr<appserver::HttpServer> metrics;
    // A metrics port of 0 means no metrics server. It gets its own address and a fixed cap of 64
    // connections.
    if (const int metricsPort = NumberSetting(parser, "metrics-port")) {
        appserver::ServerOptions metricsOptions;
        metricsOptions.address = parser.value(QStringLiteral("metrics-listen")).toStdString();
        metricsOptions.port = quint16(metricsPort);
        metricsOptions.maxConnections = 64;
        metrics = appserver::StartMetricsServer(metricsOptions, server.Metrics());
        std::printf("metrics on http://%s:%u/metrics\n", metricsOptions.address.c_str(),
                    unsigned(metrics->Port()));
    }

    // The firm's web host: its own port, no server methods, no channel, the pages.
    std::unique_ptr<appserver::HttpServer> web;
    if (const int webPort = NumberSetting(parser, "web-port")) {
        // A copy of the main options, so the web host shares the address, thread counts,
        // connection caps and trusted proxies and differs only in its port.
        appserver::ServerOptions webOptions = options;
        webOptions.port = quint16(webPort);
        // Without --demo-payments the web host takes no card payments.
        const bool demoPayments = parser.isSet(QStringLiteral("demo-payments"));
        web = appserver::StartWebHostServer(
            webOptions,
            appserver::MakeFirmWebHost(
                pool, demoPayments ? appserver::content::CardPaymentProvider::SimulatedBank
                                   : appserver::content::CardPaymentProvider::None));
        std::printf("web host listening on %s:%u\n", options.address.c_str(),
                    unsigned(web->Port()));
        std::printf(demoPayments ? "card payments: simulated bank (demonstration, no card is "
                                   "charged)\n"
                                 : "card payments: none (no payment provider)\n");
    }
    // Flushed so that the start-up lines reach a log or pipe at once instead of waiting in the
    // buffer.
    std::fflush(stdout);

    int signal = 0;
    // This wait works only because main blocked these signals before any thread existed, so none
    // of them is delivered elsewhere.
    sigwait(&stopSignals, &signal);
    std::printf("dorvena-appserver stopping (signal %d)\n", signal);
    // The extra servers stop first. fanout is destroyed before server at the end of this scope,
    // since it was declared after it.
    if (metrics)
        metrics->Stop();
    if (web)
        web->Stop();
    server.Stop();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come first, before the application object or any other thread, so that every thread
    // inherits the blocked mask and sigwait in Serve receives the stop signals.
    const sigset_t stopSignals = StopSignals();
    // A file grown past the size limit is a write error to report (a backup on a full
    // volume), not a reason to end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Pictures and PDFs are drawn with Qt's painting, which wants a GUI application; a server
    // has no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every log line says when; the categories tell what (QT_LOGGING_RULES switches them).
    if (qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        qSetMessagePattern(QStringLiteral("%{time yyyy-MM-ddThh:mm:ss.zzz} "
                                          "%{if-category}%{category} %{endif}%{type}: %{message}"));
    // Made only after the environment variables above are set, since the platform plugin is chosen
    // when the application object is built.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dorvena-appserver"));
    try {
        // The configuration file's settings go before the command line's, leaving out those
        // the command line gives: it wins.
        QStringList arguments = app.arguments();
        {
            // A first pass only to find --config. parse() reports unknown options by returning
            // false; then the file is ignored and the final process() reports the error. The names
            // already given are collected so that the file's values for them are left out.
            QCommandLineParser first;
            AddOptions(first);
            if (first.parse(arguments) && first.isSet(QStringLiteral("config"))) {
                QSet<QString> given;
                for (const QString &name : first.optionNames())
                    given.insert(name);
                arguments = appserver::operation::MergedArguments(
                    arguments,
                    appserver::operation::ReadConfigFile(first.value(QStringLiteral("config"))),
                    given);
            }
        }
        // process() prints the error or the help text and ends the program on a bad or --help
        // command line.
        QCommandLineParser parser;
        AddOptions(parser);
        parser.process(arguments);
        // Every value is checked before anything starts: a bad one stops the server with its
        // reason instead of failing later.
        for (const appserver::operation::Setting &setting :
             appserver::operation::ServerSettings()) {
            // A repeated option, such as several --trusted-proxy, has each of its values checked.
            // Switches carry no value and are skipped.
            if (setting.kind == appserver::operation::SettingKind::Switch ||
                !parser.isSet(QString::fromLatin1(setting.name)))
                continue;
            for (const QString &value : parser.values(QString::fromLatin1(setting.name)))
                appserver::operation::CheckSettingValue(setting, value);
        }
        // Checked at every start, not only when PostgreSQL needs it: a secrets file others
        // can read is a leak to stop now.
        if (parser.isSet(QStringLiteral("secrets")))
            appserver::operation::ReadSecretsFile(parser.value(QStringLiteral("secrets")));
        // Any command option leads to RunCommand; with none of them the program serves.
        bool command = false;
        for (const char *name : kCommands)
            command = command || parser.isSet(QString::fromLatin1(name));
        return command ? RunCommand(parser) : Serve(parser, stopSignals);
    } catch (const platform::Error &e) {
        // Every platform::Error from start-up, a command or serving ends here as one line on
        // stderr and exit code 1.
        std::fprintf(stderr, "dorvena-appserver: %s\n", e.what());
        return 1;
    }
}
