#include "database.h"

#include "appserver/transport/requesterror.h"
#include "common/core/daynumber.h"
#include "common/core/error.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <libpq-fe.h>

namespace appserver {
namespace {

QString NextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("b2b-%1").arg(counter.fetchAndAddRelaxed(1));
}

// SQLite's "busy" and "locked", PostgreSQL's "lock not available": the database stayed locked
// past the wait, which a later attempt may get through.
bool IsLockError(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           code == QLatin1String("55P03");
}

// The statement is for the log: InternalError keeps it from the client.
[[noreturn]] void Fail(const QSqlQuery &query, const QString &sql)
{
    const QSqlError error = query.lastError();
    throw InternalError(
        QStringLiteral("Database error: %1 [%2]").arg(error.text(), sql.simplified().left(120)),
        IsLockError(error));
}

// Dates are stored as text in SQLite and as timestamps in PostgreSQL; both become day numbers.
double DayNumberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return platform::DateTimeToDayNumber(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return platform::DateToDayNumber(value.toDate());
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        if (dt.isValid())
            return platform::DateTimeToDayNumber(dt);
    }
    return value.toDouble();
}

} // namespace

QString NowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

Database::Database(const DatabaseOptions &options) : m_connectionName(NextConnectionName())
{
    m_sqlite = options.driver == QLatin1String("QSQLITE");
    QSqlDatabase db = QSqlDatabase::addDatabase(options.driver, m_connectionName);
    if (m_sqlite) {
        db.setDatabaseName(options.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.lockWaitMs));
    } else {
        db.setHostName(options.host);
        db.setPort(options.port);
        db.setDatabaseName(options.name);
        db.setUserName(options.user);
        db.setPassword(options.password);
    }
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw InternalError(QStringLiteral("Cannot open the database: %1").arg(text));
    }
    m_db = db;
    if (m_sqlite) {
        // WAL lets readers work while one writer commits; foreign keys are off by default.
        Exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        Exec(QStringLiteral("PRAGMA foreign_keys=ON"));
        Exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Pages read through a memory map instead of a copy each: a search that walks many
        // index rows spends half its time in those copies otherwise.
        Exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
    } else {
        Exec(QStringLiteral("SET lock_timeout = %1").arg(options.lockWaitMs));
        // Requests are many and small: starting parallel workers for one of them costs more
        // (about 100 ms on a busy machine) than it saves, and takes cores from the others.
        Exec(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
        // Nor is compiling a query worth it: a search walking a million index rows is costed
        // past the compile threshold and then spends several times its own run compiling.
        Exec(QStringLiteral("SET jit = off"));
    }
}

Database::~Database()
{
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::Handle() const
{
    return m_db;
}

bool Database::Lost() const
{
    if (m_sqlite)
        return false;
    const QVariant handle = m_db.driver()->handle();
    // Named by its typedef or by its struct, as the driver's build declared it.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return !m_db.isOpen();
    const PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    return connection == nullptr || PQstatus(connection) == CONNECTION_BAD;
}

QSqlQuery Database::Exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(Handle());
    query.setForwardOnly(true);
    if (values.isEmpty()) {
        // Statements without values run as they are: PostgreSQL does not prepare DDL.
        if (!query.exec(sql))
            Fail(query, sql);
        return query;
    }
    if (!query.prepare(sql))
        Fail(query, sql);
    for (const QVariant &v : values) {
        // A null QString would bind as NULL; text columns hold '' for "none".
        query.addBindValue(v.typeId() == QMetaType::QString && v.toString().isNull()
                               ? QVariant(QStringLiteral(""))
                               : v);
    }
    if (!query.exec())
        Fail(query, sql);
    return query;
}

QSqlQuery Database::ExecOnce(const QString &sql, const QVariantList &values)
{
    if (m_sqlite || values.isEmpty())
        return Exec(sql, values);
    QString text;
    text.reserve(sql.size() + 32 * values.size());
    qsizetype next = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote closes and opens again, which comes to the same.
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            if (next == values.size())
                throw InternalError(QStringLiteral("Database error: more placeholders than values"
                                                   " [%1]")
                                        .arg(sql.simplified().left(120)));
            const QVariant &value = values[next++];
            QSqlField field(QString(), value.metaType());
            field.setValue(value.typeId() == QMetaType::QString && value.toString().isNull()
                               ? QVariant(QStringLiteral(""))
                               : value);
            text += m_db.driver()->formatValue(field);
            continue;
        }
        text += c;
    }
    if (next != values.size())
        throw InternalError(QStringLiteral("Database error: more values than placeholders [%1]")
                                .arg(sql.simplified().left(120)));
    QSqlQuery query(Handle());
    // Not forward-only: the driver then reads the rows as one result instead of one result
    // per row, a few microseconds each. The answers asked this way are pages, not exports.
    query.setForwardOnly(false);
    if (!query.exec(text))
        Fail(query, sql);
    return query;
}

QVariant Database::Scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query = Exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

qint64 Database::Insert(const QString &sql, const QVariantList &values)
{
    if (m_sqlite) {
        QSqlQuery query = Exec(sql, values);
        return query.lastInsertId().toLongLong();
    }
    QSqlQuery query = Exec(sql + QStringLiteral(" RETURNING id"), values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

std::unique_ptr<platform::DataSet> Database::Table(const QString &sql, const QVariantList &values,
                                                   std::initializer_list<Column> columns)
{
    return Table(sql, values, std::vector<Column>(columns));
}

std::unique_ptr<platform::DataSet> Database::Table(const QString &sql, const QVariantList &values,
                                                   const std::vector<Column> &columns)
{
    QSqlQuery query = Exec(sql, values);
    if (query.record().count() != int(columns.size()))
        throw InternalError(QStringLiteral("Query returns %1 columns, %2 declared [%3]")
                                .arg(query.record().count())
                                .arg(columns.size())
                                .arg(sql.simplified().left(120)));
    auto table = std::make_unique<platform::DataSet>();
    for (const Column &c : columns)
        table->AddField(QString::fromUtf8(c.name), c.type, c.size);
    const int n = int(columns.size());
    while (query.next()) {
        for (int i = 0; i < n; ++i) {
            platform::Field &field = table->Fields(i);
            const QVariant v = query.value(i);
            if (v.isNull()) {
                field.AppendNull();
                continue;
            }
            switch (columns[size_t(i)].type) {
            case platform::FieldType::Date:
            case platform::FieldType::DateTime:
                field.AppendDouble(DayNumberOf(v));
                break;
            case platform::FieldType::Integer:
            case platform::FieldType::LargeInt:
            case platform::FieldType::Boolean:
                field.AppendInt(v.toLongLong());
                break;
            case platform::FieldType::Float:
            case platform::FieldType::Currency:
                field.AppendDouble(v.toDouble());
                break;
            case platform::FieldType::Blob:
                field.AppendBytes(v.toByteArray());
                break;
            case platform::FieldType::String:
            case platform::FieldType::Memo:
                field.AppendBytes(v.toString().toUtf8());
                break;
            }
        }
    }
    table->Open();
    table->EndAppend();
    return table;
}

void Database::Begin()
{
    if (m_sqlite) {
        // Take the write lock at the start: a transaction that reads and then writes would
        // otherwise be refused at once ("database is locked") when another connection
        // committed in between, instead of waiting its turn.
        Exec(QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    if (!m_db.transaction())
        throw InternalError(
            QStringLiteral("Cannot begin a transaction: %1").arg(m_db.lastError().text()),
            IsLockError(m_db.lastError()));
}

void Database::Commit()
{
    if (m_sqlite) {
        Exec(QStringLiteral("COMMIT"));
        return;
    }
    if (!m_db.commit())
        throw InternalError(QStringLiteral("Cannot commit: %1").arg(m_db.lastError().text()),
                            IsLockError(m_db.lastError()));
}

void Database::Rollback()
{
    if (m_sqlite) {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("ROLLBACK")); // nothing to undo is no error here
        return;
    }
    m_db.rollback();
}

} // namespace appserver
