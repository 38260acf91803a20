/*
 * Reads query rows by column name and converts timestamp values. RowValues maps each lower-cased
 * column name to its index once per query. It then serves names through a short list of names
 * already asked for, matched by pointer, so code that reads each row the same way finds its
 * columns without hashing. DateTimeOf and the helpers built on it accept stored text or driver
 * date types, and LikeLiteral escapes LIKE wildcards.
 */
#include "sqlvalues.h"

#include "common/core/daynumber.h"
#include "common/core/error.h"

#include <QSqlRecord>
#include <algorithm>
#include <cstring>

namespace appserver::orders {

RowValues::RowValues(const QSqlQuery &query) : m_query(query), m_reader(query)
{
    const QSqlRecord record = query.record();
    // The first of two equal names wins, as the select lists put the item's own columns first.
    for (int i = record.count() - 1; i >= 0; --i)
        m_index.insert(record.fieldName(i).toLower().toUtf8(), i);
}

QVariant RowValues::operator()(const char *name) const
{
    return m_query.value(ColumnAsked(name));
}

// The fast path compares the name by pointer with the entry after the last one served. When a row
// starts over at its first name, m_next is past the end, so the search below finds it and moves
// the cursor to the entry after it. Equal texts at different addresses become separate entries.
int RowValues::ColumnAsked(const char *name) const
{
    if (m_next < m_asked.size() && m_asked[m_next].name == name)
        return m_asked[m_next++].column;
    const auto known = std::find_if(m_asked.begin(), m_asked.end(),
                                    [name](const Asked &asked) { return asked.name == name; });
    if (known != m_asked.end()) {
        m_next = size_t(known - m_asked.begin()) + 1;
        return known->column;
    }
    // A name met for the first time is hashed once and appended; an unknown name throws here
    // before anything is stored.
    const int column = ColumnOf(name);
    m_asked.push_back({name, column});
    m_next = m_asked.size();
    return column;
}

int RowValues::ColumnOf(const char *name) const
{
    // fromRawData wraps the name for the lookup without copying it.
    const auto it = m_index.constFind(QByteArray::fromRawData(name, qsizetype(std::strlen(name))));
    if (it == m_index.constEnd())
        throw platform::Error(
            QStringLiteral("The query has no column %1").arg(QLatin1String(name)));
    return *it;
}

QDateTime DateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString();
    // The stored text form is tried first, then ISO 8601. Text that matches neither gives an
    // invalid QDateTime, which the helpers below turn into null or empty text.
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    return dt;
}

QVariant DayNumberOf(const QVariant &value)
{
    const QDateTime dt = DateTimeOf(value);
    return dt.isValid() ? QVariant(platform::DateTimeToDayNumber(dt)) : QVariant();
}

QVariant DayOf(const QVariant &value)
{
    const QDateTime dt = DateTimeOf(value);
    return dt.isValid() ? QVariant(platform::DateToDayNumber(dt.date())) : QVariant();
}

QString TimeTextOf(const QVariant &value)
{
    const QDateTime dt = DateTimeOf(value);
    return dt.isValid() ? dt.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString TimestampText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Each backslash, % and _ gets a backslash before it: "50%_a\b" becomes "50\%\_a\\b".
QString LikeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace appserver::orders
