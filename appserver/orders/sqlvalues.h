#pragma once

#include "appserver/data/rowreader.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <vector>

namespace appserver::orders {

// The current row of a query read by column name. The names are looked up once per query, not
// once per row, so a long answer does not search its columns over and over.
class RowValues
{
public:
    explicit RowValues(const QSqlQuery &query);
    // The named column of the current row; raises platform::Error for a name the query lacks.
    QVariant operator()(const char *name) const;
    // The same as the type wanted, without a QVariant where the driver allows (RowReader).
    QString Text(const char *name) const { return m_reader.Text(ColumnAsked(name)); }
    double Number(const char *name) const { return m_reader.Number(ColumnAsked(name)); }
    qint64 Whole(const char *name) const { return m_reader.Whole(ColumnAsked(name)); }

private:
    int ColumnAsked(const char *name) const;
    int ColumnOf(const char *name) const;

    // A name asked for, by the address of its text: rows are read by the same code each time,
    // so the names come round in the same cycle, and the one after the last asked is most
    // often the one asked next. A thousand rows of thirty columns then cost no hashing.
    struct Asked
    {
        const char *name;
        int column;
    };

    const QSqlQuery &m_query;
    const RowReader m_reader;
    QHash<QByteArray, int> m_index;
    mutable std::vector<Asked> m_asked;
    mutable size_t m_next = 0;
};

// A timestamp column as read back: SQLite gives the stored text, PostgreSQL a QDateTime.
QDateTime DateTimeOf(const QVariant &value);

// Day number of a timestamp for a Date or DateTime column; null stays null.
QVariant DayNumberOf(const QVariant &value);
// The calendar day alone.
QVariant DayOf(const QVariant &value);
// "HH:mm:ss" of a timestamp.
QString TimeTextOf(const QVariant &value);

// The text form timestamps are written in.
QString TimestampText(const QDateTime &value);

// A LIKE pattern for `text` with the wildcard characters made literal (use ESCAPE '\').
QString LikeLiteral(const QString &text);

} // namespace appserver::orders
