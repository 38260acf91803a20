#include "scratchdatabase.h"

#include "appserver/data/passwordhash.h"
#include "appserver/data/schema.h"
#include "appserver/modules.h"
#include "common/core/error.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSqlQuery>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace testsupport {
namespace {

// The PostgreSQL server named by B2B_TEST_PGSQL, connected to its maintenance database; none
// when the variable is not set. A value that cannot be read is an error rather than a quiet
// fall back to SQLite, which would pass a PostgreSQL run that never happened.
std::optional<appserver::DatabaseOptions> PostgresFromEnvironment()
{
    const QString text = qEnvironmentVariable("B2B_TEST_PGSQL").trimmed();
    if (text.isEmpty())
        return std::nullopt;
    appserver::DatabaseOptions admin;
    admin.driver = QStringLiteral("QPSQL");
    admin.name = QStringLiteral("postgres");
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool ok = true;
    if (!text.contains(QLatin1Char('='))) {
        ok = words.size() == 3;
        if (ok) {
            admin.host = words.at(0);
            admin.port = words.at(1).toInt(&ok);
            admin.user = words.at(2);
        }
    } else {
        for (const QString &word : words) {
            const QString key = word.section(QLatin1Char('='), 0, 0);
            const QString value = word.section(QLatin1Char('='), 1);
            if (key == QLatin1String("host"))
                admin.host = value;
            else if (key == QLatin1String("port"))
                admin.port = value.toInt(&ok);
            else if (key == QLatin1String("user"))
                admin.user = value;
            else if (key == QLatin1String("password"))
                admin.password = value;
            else if (key == QLatin1String("dbname"))
                admin.name = value;
            else
                ok = false;
            if (!ok)
                break;
        }
    }
    if (!ok || admin.port <= 0)
        throw platform::Error(QStringLiteral("B2B_TEST_PGSQL=\"%1\" is neither \"host port user\""
                                             " nor key=value pairs (host, port, user, password,"
                                             " dbname)")
                                  .arg(text));
    return admin;
}

QString NewDatabaseName()
{
    // Digits made here, never input: safe to put into the statement as they are. The process
    // id keeps two test programs run side by side apart.
    static QAtomicInt counter;
    return QStringLiteral("b2b_test_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1));
}

// FORCE: a connection a failed test left open must not keep the database alive.
void DropDatabase(const appserver::DatabaseOptions &admin, const QString &name)
{
    appserver::Database server(admin);
    server.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

} // namespace

ScratchDatabase::ScratchDatabase()
{
    if (!m_dir.isValid())
        throw platform::Error(QStringLiteral("No temporary folder: %1").arg(m_dir.errorString()));
    m_options.path = m_dir.filePath(QStringLiteral("scratch.sqlite"));
    if (const auto admin = PostgresFromEnvironment()) {
        m_admin = *admin;
        m_options = *admin;
        m_options.name = NewDatabaseName();
        DropDatabase(m_admin, m_options.name);
        appserver::Database server(m_admin);
        server.Exec(QStringLiteral("CREATE DATABASE %1").arg(m_options.name));
    }
    try {
        m_db = std::make_unique<appserver::Database>(m_options);
        appserver::MigrateSchema(*m_db, appserver::AllSchemaSteps());
    } catch (...) {
        m_db.reset();
        if (!IsSqlite())
            DropDatabase(m_admin, m_options.name);
        throw;
    }
}

ScratchDatabase::~ScratchDatabase()
{
    m_db.reset();
    if (IsSqlite())
        return;
    try {
        DropDatabase(m_admin, m_options.name);
    } catch (const platform::Error &e) {
        // A destructor cannot fail the test; the name says where the leftover came from.
        qWarning("Could not drop the test database %s: %s", qPrintable(m_options.name),
                 qPrintable(e.Message()));
    }
}

bool ScratchDatabase::IsSqlite() const
{
    return m_options.driver == QLatin1String("QSQLITE");
}

void ScratchDatabase::ContinueIdsAfterHighest(appserver::Database &db)
{
    if (db.IsSqlite())
        return;
    QSqlQuery tables = db.Exec(QStringLiteral(
        "SELECT table_name FROM information_schema.columns WHERE table_schema = current_schema()"
        " AND column_name = 'id' AND is_identity = 'YES' ORDER BY table_name"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString &table : names)
        db.Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'),"
                               " COALESCE((SELECT MAX(id) FROM %1), 0) + 1, false)")
                    .arg(table));
}

QString ScratchDatabase::PasswordHash(const QString &password)
{
    static QMutex mutex;
    static QHash<QString, QString> made;
    const QMutexLocker hold(&mutex);
    auto it = made.find(password);
    if (it == made.end())
        it = made.insert(password, appserver::HashPassword(password));
    return *it;
}

} // namespace testsupport
