// The server's settings from a configuration file: the file's settings as options, the command
// line over them, the line of a bad setting named, the secrets file only for the server's user;
// and the packaged file, which must list every setting with its default.

#include "appserver/operation/configfile.h"
#include "appserver/operation/settings.h"
#include "common/core/error.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &text,
              mode_t mode = 0644)
{
    // The mode is applied after writing, so the file is written even for 0400 rows. The default
    // 0644 lets anyone read a configuration file.
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

// The merged arguments after the program name, or "error: <text without the file's path>".
QString Outcome(const QString &path, const QStringList &commandLine, const QStringList &given)
{
    try {
        // "prog" stands first as the program name, and mid(1) drops it from the result. given
        // tells MergedArguments which keys the command line set. Errors come back with the file's
        // path shown as FILE.
        const QStringList merged = appserver::operation::MergedArguments(
            QStringList{QStringLiteral("prog")} << commandLine,
            appserver::operation::ReadConfigFile(path), QSet<QString>(given.begin(), given.end()));
        return merged.mid(1).join(QLatin1Char(' '));
    } catch (const platform::Error &e) {
        return QStringLiteral("error: ") +
               QString(e.Message()).replace(path, QStringLiteral("FILE"));
    }
}

// Runs the built server with `arguments`: its exit code and the line it stopped with.
std::pair<int, QString> RunServer(const QStringList &arguments)
{
    QProcess server;
    server.start(QStringLiteral(DORVENA_APPSERVER), arguments);
    // Waits up to 60 seconds. The last line with the program's prefix is kept, or an empty string
    // if there is none.
    server.waitForFinished(60'000);
    QString stopLine;
    for (const QString &line : QString::fromUtf8(server.readAllStandardError()).split('\n'))
        if (line.startsWith(QLatin1String("dorvena-appserver: ")))
            stopLine = line;
    return {server.exitCode(), stopLine};
}

} // namespace

class TestAppserverConfig : public QObject
{
    Q_OBJECT

private slots:
    void fileSettingsUnderTheCommandLine_data();
    void fileSettingsUnderTheCommandLine();
    void secretsOnlyForTheServersUser_data();
    void secretsOnlyForTheServersUser();
    void packagedFileListsEverySettingWithItsDefault();
    void serverStopsOnABadSettingAndTakesTheCommandLineFirst_data();
    void serverStopsOnABadSettingAndTakesTheCommandLineFirst();

private:
    // Shared by every row. Write truncates, so each row replaces appserver.conf.
    QTemporaryDir m_dir;
};

void TestAppserverConfig::fileSettingsUnderTheCommandLine_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("commandLine");
    QTest::addColumn<QStringList>("given"); // the options the command line sets
    QTest::addColumn<QString>("outcome");
    const QStringList none;
    // Spaces around '=' are optional. Each setting becomes --key=value in file order.
    QTest::newRow("settings become options")
        << QByteArray("port = 9191\nworkers=8\ndata = /var/lib/dorvena\n") << none << none
        << "--port=9191 --workers=8 --data=/var/lib/dorvena";
    // Comment lines may be indented, and CRLF line ends are accepted.
    QTest::newRow("comments and blank lines")
        << QByteArray("# port = 1\n\n   # workers = 2\r\nport = 9191\r\n") << none << none
        << "--port=9191";
    // A key the command line set is dropped from the file. File options come first, then the
    // command line as written: "--workers=8 --port 9292".
    QTest::newRow("command line wins")
        << QByteArray("port = 9191\nworkers = 8\n") << QStringList{"--port", "9292"}
        << QStringList{"port"} << "--workers=8 --port 9292";
    // A command-line value replaces every file line of that key, not just one of them.
    QTest::newRow("command line's proxies replace the file's")
        << QByteArray("trusted-proxy = 10.0.0.1\ntrusted-proxy = 10.0.0.2\n")
        << QStringList{"--trusted-proxy", "10.0.0.9"} << QStringList{"trusted-proxy"}
        << "--trusted-proxy 10.0.0.9";
    // A repeated trusted-proxy is allowed, unlike a repeated port, and keeps its order.
    QTest::newRow("repeated proxies")
        << QByteArray("trusted-proxy = 10.0.0.1\ntrusted-proxy = ::1\n") << none << none
        << "--trusted-proxy=10.0.0.1 --trusted-proxy=::1";
    // yes gives a bare switch, and no leaves it out entirely.
    QTest::newRow("switch on") << QByteArray("demo-payments = yes\n") << none << none
                               << "--demo-payments";
    QTest::newRow("switch off") << QByteArray("demo-payments = no\nport = 1\n") << none << none
                                << "--port=1";
    QTest::newRow("unknown key") << QByteArray("port = 9090\nprot = 9091\n") << none << none
                                 << "error: FILE:2: unknown setting \"prot\"";
    QTest::newRow("number out of range")
        << QByteArray("\nport = 70000\n") << none << none
        << "error: FILE:2: --port must be a number from 0 to 65535, not \"70000\"";
    QTest::newRow("not a number") << QByteArray("workers = many\n") << none << none
                                  << "error: FILE:1: --workers must be a number from 1 to 256, "
                                     "not \"many\"";
    // There are no trailing comments: "# per core" stays part of the value, which then fails as a
    // number.
    QTest::newRow("comment after a value")
        << QByteArray("workers = 4 # per core\n") << none << none
        << "error: FILE:1: --workers must be a number from 1 to 256, not \"4 # per core\"";
    QTest::newRow("not an address") << QByteArray("listen = server.local\n") << none << none
                                    << "error: FILE:1: --listen takes an IP address, not "
                                       "\"server.local\"";
    QTest::newRow("bad switch") << QByteArray("demo-payments = maybe\n") << none << none
                                << "error: FILE:1: demo-payments takes yes or no, not \"maybe\"";
    QTest::newRow("empty folder") << QByteArray("data =\n") << none << none
                                  << "error: FILE:1: --data needs a value";
    QTest::newRow("set twice") << QByteArray("port = 1\n\nport = 2\n") << none << none
                               << "error: FILE:3: port is already set on line 1";
    QTest::newRow("not key = value") << QByteArray("port 9090\n") << none << none
                                     << "error: FILE:1: \"port 9090\" is not key = value";
    // init-db works on the command line, as the server test below uses it, but a file may not
    // carry it.
    QTest::newRow("a command is no setting") << QByteArray("init-db = yes\n") << none << none
                                             << "error: FILE:1: unknown setting \"init-db\"";
    // A password in the readable file is refused and pointed to the secrets file.
    QTest::newRow("password in the readable file")
        << QByteArray("pg-host = db\npg-password = geheim\n") << none << none
        << "error: FILE:2: pg-password belongs in the secrets file (secrets = FILE), which only "
           "the server's user may read";
}

void TestAppserverConfig::fileSettingsUnderTheCommandLine()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, commandLine);
    QFETCH(QStringList, given);
    QFETCH(QString, outcome);
    QCOMPARE(Outcome(Write(m_dir, QStringLiteral("appserver.conf"), file), commandLine, given),
             outcome);
}

void TestAppserverConfig::secretsOnlyForTheServersUser_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("outcome"); // PostgreSQL password|relay user|relay password
    // Only the first '=' splits, and edge spaces are trimmed: "s3cr=t " yields "s3cr=t". Inner
    // spaces stay, as in "p w".
    QTest::newRow("owner reads and writes")
        << 0600 << QByteArray("pg-password = s3cr=t \n") << "s3cr=t||";
    QTest::newRow("owner reads") << 0400 << QByteArray("# the database\npg-password=x\n") << "x||";
    QTest::newRow("relay login") << 0600 << QByteArray("smtp-user = b2b\nsmtp-password = p w\n")
                                 << "|b2b|p w";
    // Any read permission for group or others is refused, and the message shows the mode in octal,
    // such as 0640 or 0604.
    QTest::newRow("group reads") << 0640 << QByteArray("pg-password = x\n")
                                 << "error: The secrets file FILE may be read by other users "
                                    "(mode 0640); let only the server's user read it (chmod 600)";
    QTest::newRow("anyone reads") << 0604 << QByteArray("pg-password = x\n")
                                  << "error: The secrets file FILE may be read by other users "
                                     "(mode 0604); let only the server's user read it (chmod 600)";
    // Secrets have their own key list, so a misspelt key is named as an unknown secret.
    QTest::newRow("unknown secret")
        << 0600 << QByteArray("pg-pasword = x\n") << "error: FILE:1: unknown secret \"pg-pasword\"";
}

void TestAppserverConfig::secretsOnlyForTheServersUser()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, text);
    QFETCH(QString, outcome);
    const QString path = Write(m_dir, QStringLiteral("secrets"), text, mode_t(mode));
    QString got;
    try {
        const appserver::operation::Secrets secrets = appserver::operation::ReadSecretsFile(path);
        got = QStringList{secrets.pgPassword, secrets.smtpUser, secrets.smtpPassword}.join('|');
    } catch (const platform::Error &e) {
        got =
            QStringLiteral("error: ") + QString(e.Message()).replace(path, QStringLiteral("FILE"));
    }
    QCOMPARE(got, outcome);
}

void TestAppserverConfig::packagedFileListsEverySettingWithItsDefault()
{
    const QString path = QStringLiteral(PACKAGED_CONFIG);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QStringList missing;
    for (const appserver::operation::Setting &s : appserver::operation::ServerSettings()) {
        // Each setting must appear commented as "#name = default". trimmed drops the trailing
        // space when the default is empty, so the line reads "#name =".
        const QString line = QStringLiteral("#%1 = %2")
                                 .arg(QLatin1String(s.name), QLatin1String(s.defaultValue))
                                 .trimmed();
        if (!lines.contains(line))
            missing << line;
    }
    QCOMPARE(missing, QStringList());
    // Its active lines are settings the server takes.
    QCOMPARE(appserver::operation::ReadConfigFile(path).size(), size_t(1));
}

void TestAppserverConfig::serverStopsOnABadSettingAndTakesTheCommandLineFirst_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("secretsMode"); // 0: no secrets file
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // the line it stops with, the file as FILE
    QTest::newRow("bad value") << QByteArray("# settings\nworkers = 0\n") << 0 << QStringList() << 1
                               << "dorvena-appserver: FILE:2: --workers must be a number from 1 "
                                  "to 256, not \"0\"";
    // The server refuses a world-readable secrets file before it attempts the backup.
    QTest::newRow("secrets others may read")
        << QByteArray("secrets = SECRETS\n") << 0644 << QStringList{"--backup", "x.sqlite"} << 1
        << "dorvena-appserver: The secrets file SECRETS may be read by other users (mode 0644); "
           "let only the server's user read it (chmod 600)";
    // The file's folder has no database, the command line's has one: the backup is written.
    QTest::newRow("command line's folder")
        << QByteArray("data = EMPTY\n") << 0600
        << QStringList{"--data", "FULL", "--backup", "BACKUP"} << 0 << "";
    // Without --data, the file's empty folder is used, and the server stops because no database is
    // there.
    QTest::newRow("file's folder")
        << QByteArray("data = EMPTY\n") << 0 << QStringList{"--backup", "BACKUP"} << 1
        << "dorvena-appserver: There is no database at "
           "EMPTY/dorvena.sqlite";
}

void TestAppserverConfig::serverStopsOnABadSettingAndTakesTheCommandLineFirst()
{
    QFETCH(QByteArray, config);
    QFETCH(int, secretsMode);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty"));
    const QString full = dir.filePath(QStringLiteral("full"));
    QVERIFY(QDir().mkpath(empty) && QDir().mkpath(full));
    // Runs before every row, so FULL always holds an initialised database.
    QVERIFY(RunServer({QStringLiteral("--data"), full, QStringLiteral("--init-db")}).first == 0);
    const QString secrets = secretsMode ? Write(dir, QStringLiteral("secrets"), "pg-password = x\n",
                                                mode_t(secretsMode))
                                        : QString();
    const QString backup = dir.filePath(QStringLiteral("backup.sqlite"));
    // EMPTY and SECRETS in the file, and FULL and BACKUP in the arguments, become real paths in
    // the temporary folder.
    const QString conf = Write(
        dir, QStringLiteral("appserver.conf"),
        QByteArray(config).replace("EMPTY", empty.toUtf8()).replace("SECRETS", secrets.toUtf8()));
    arguments.replaceInStrings(QStringLiteral("FULL"), full);
    arguments.replaceInStrings(QStringLiteral("BACKUP"), backup);

    const auto [code, stopLine] =
        RunServer(QStringList{QStringLiteral("--config"), conf} << arguments);

    QCOMPARE(code, exitCode);
    // Real paths are turned back into names. With no secrets file, "\x01" is replaced instead, so
    // no path is rewritten to SECRETS unless the line holds that character.
    QCOMPARE(QString(stopLine)
                 .replace(conf, QStringLiteral("FILE"))
                 .replace(secrets.isEmpty() ? QStringLiteral("\x01") : secrets,
                          QStringLiteral("SECRETS"))
                 .replace(empty, QStringLiteral("EMPTY")),
             error);
    // The backup exists exactly when the run succeeds, so a failing run leaves no file.
    QCOMPARE(QFile::exists(backup), exitCode == 0);
}

QTEST_GUILESS_MAIN(TestAppserverConfig)
#include "test_appserver_config.moc"
