#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <string_view>

struct pg_result;

namespace appserver {

// The current row of a query, read value by value as the type the caller wants. PostgreSQL's
// rows are read straight from the driver's result, where the driver keeps it whole (a query
// that is not forward-only): a QVariant per value, made and taken apart again, was most of
// the time a page of a thousand items spent in the server. Other drivers, and forward-only
// PostgreSQL queries, are read through QSqlQuery::value as before; both read NULL as "" or 0.
class RowReader
{
public:
    explicit RowReader(const QSqlQuery &query);

    QString Text(int column) const;
    double Number(int column) const;
    qint64 Whole(int column) const;

private:
    // The current row's value as the server wrote it; a null view for NULL.
    std::string_view Raw(int column) const;

    const QSqlQuery &m_query;
    const pg_result *m_result = nullptr; // the driver's result; null: read through QSqlQuery
};

} // namespace appserver
