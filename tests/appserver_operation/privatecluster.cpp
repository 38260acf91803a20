/*
 * Runs a throwaway PostgreSQL cluster for tests. BinDir picks the newest installed server
 * programs. The constructor builds the cluster in a QTemporaryDir, gives the folder to the
 * postgres user when running as root, picks a free local port, runs initdb and starts the server.
 * Each server program goes through AsClusterOwner, so as root it runs under runuser as postgres.
 * Client programs in RunClient run as the current user over TCP to 127.0.0.1. Run executes one
 * command and turns any failure into a platform::Error that carries the command's output.
 */
#include "privatecluster.h"

#include "common/core/error.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QVersionNumber>
#include <unistd.h>

namespace operationtest {

// Keeps the highest version folder under /usr/lib/postgresql whose bin holds pg_ctl. With folders
// 14 and 16 both holding pg_ctl, it returns /usr/lib/postgresql/16/bin. A folder without pg_ctl is
// skipped, and none at all gives an empty string.
QString PrivateCluster::BinDir()
{
    QString best;
    QVersionNumber bestVersion;
    for (const QString &version :
         QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        // Versions compare by numeric segments, so 10 beats 9.6, where comparing the folder names
        // as text would pick 9.6.
        if (QFile::exists(bin + QStringLiteral("/pg_ctl")) &&
            QVersionNumber::fromString(version) > bestVersion) {
            best = bin;
            bestVersion = QVersionNumber::fromString(version);
        }
    }
    return best;
}

PrivateCluster::PrivateCluster()
{
    // An invalid temporary folder is reported the same way as a missing install.
    if (BinDir().isEmpty() || !m_dir.isValid())
        throw platform::Error(QStringLiteral("PostgreSQL is not installed"));
    // As root, initdb and pg_ctl run as postgres, so that user must own the folder to create the
    // data folder and the log in it.
    if (::geteuid() == 0)
        Run({QStringLiteral("chown"), QStringLiteral("postgres"), m_dir.path()});
    {
        // Listening on port 0 lets the system choose a free port. The probe closes at the end of
        // the block, which frees the port for the server to bind.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
    }
    // Trust authentication with superuser postgres lets CreateDatabase and RunClient connect
    // without a password. The C.UTF-8 locale makes text ordering bytewise, whatever the host's
    // locale.
    Run(AsClusterOwner(QStringLiteral("initdb"))
        << QStringLiteral("-D") << m_dir.filePath(QStringLiteral("data")) << QStringLiteral("-A")
        << QStringLiteral("trust") << QStringLiteral("-U") << QStringLiteral("postgres")
        << QStringLiteral("-E") << QStringLiteral("UTF8") << QStringLiteral("--locale=C.UTF-8"));
    Start();
}

PrivateCluster::~PrivateCluster()
{
    // Calls QProcess::execute instead of Run, so a failed stop in the destructor never throws.
    // Immediate mode skips a clean shutdown. AsClusterOwner's first element is the program and the
    // rest are leading arguments.
    QProcess::execute(AsClusterOwner(QStringLiteral("pg_ctl")).first(),
                      AsClusterOwner(QStringLiteral("pg_ctl")).mid(1)
                          << QStringLiteral("-D") << m_dir.filePath(QStringLiteral("data"))
                          << QStringLiteral("-m") << QStringLiteral("immediate")
                          << QStringLiteral("stop"));
}

QStringList PrivateCluster::AsClusterOwner(const QString &program) const
{
    const QString path = BinDir() + QLatin1Char('/') + program;
    // Under root the program gets the runuser prefix, so the server's files stay owned by
    // postgres.
    if (::geteuid() == 0)
        return {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("postgres"),
                QStringLiteral("--"), path};
    return {path};
}

void PrivateCluster::Run(const QStringList &command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    // A run that outlasts two minutes, crashes or exits nonzero raises an error. The error holds
    // the command joined with spaces and its merged stdout and stderr.
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw platform::Error(
            QStringLiteral("%1 failed: %2")
                .arg(command.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll())));
}

void PrivateCluster::Start()
{
    // -w returns only once the server accepts connections. The -o options set the port, put the
    // socket in the temporary folder (-k), listen on loopback only and turn fsync off for this
    // short-lived data.
    Run(AsClusterOwner(QStringLiteral("pg_ctl"))
        << QStringLiteral("-D") << m_dir.filePath(QStringLiteral("data")) << QStringLiteral("-w")
        << QStringLiteral("-l") << m_dir.filePath(QStringLiteral("server.log"))
        << QStringLiteral("-o")
        << QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
               .arg(m_port)
               .arg(m_dir.path())
        << QStringLiteral("start"));
}

void PrivateCluster::Stop()
{
    // Fast mode ends open sessions, and -w waits until the server is down, so Start can follow at
    // once.
    Run(AsClusterOwner(QStringLiteral("pg_ctl"))
        << QStringLiteral("-D") << m_dir.filePath(QStringLiteral("data")) << QStringLiteral("-w")
        << QStringLiteral("-m") << QStringLiteral("fast") << QStringLiteral("stop"));
}

appserver::DatabaseOptions PrivateCluster::CreateDatabase(const QString &name)
{
    appserver::DatabaseOptions options;
    options.driver = QStringLiteral("QPSQL");
    options.host = QStringLiteral("127.0.0.1");
    options.port = m_port;
    options.user = QStringLiteral("postgres");
    options.name = QStringLiteral("postgres");
    {
        // Connects to the postgres database to issue CREATE DATABASE. The block closes that
        // connection before the options for the new database are returned.
        appserver::Database admin(options);
        admin.Exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    options.name = name;
    return options;
}

void PrivateCluster::RunClient(const QString &program, const QStringList &arguments)
{
    // Not wrapped by AsClusterOwner: the client connects over TCP as -U postgres, which trust
    // authentication admits from any local user.
    Run(QStringList{BinDir() + QLatin1Char('/') + program, QStringLiteral("-h"),
                    QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(m_port),
                    QStringLiteral("-U"), QStringLiteral("postgres")}
        << arguments);
}

} // namespace operationtest
