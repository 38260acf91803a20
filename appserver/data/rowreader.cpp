#include "rowreader.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <charconv>
#include <cstring>
#include <libpq-fe.h>

namespace appserver {
namespace {

const PGresult *WholeResult(const QSqlQuery &query)
{
    if (query.isForwardOnly() || !query.driver() ||
        query.driver()->dbmsType() != QSqlDriver::PostgreSQL || !query.result())
        return nullptr;
    // The driver's handle: the statement's whole result, named by its typedef or by its struct
    // as the driver's build saw it.
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGresult*") != 0 &&
                              qstrcmp(handle.typeName(), "pg_result*") != 0))
        return nullptr;
    const PGresult *result = *static_cast<PGresult *const *>(handle.constData());
    // Text results only: a binary one would need decoding per type.
    if (!result || PQnfields(result) <= 0 || PQfformat(result, 0) != 0)
        return nullptr;
    return result;
}

} // namespace

RowReader::RowReader(const QSqlQuery &query) : m_query(query), m_result(WholeResult(query)) {}

std::string_view RowReader::Raw(int column) const
{
    const int row = m_query.at();
    if (PQgetisnull(m_result, row, column))
        return {};
    return {PQgetvalue(m_result, row, column), size_t(PQgetlength(m_result, row, column))};
}

QString RowReader::Text(int column) const
{
    if (!m_result)
        return m_query.value(column).toString();
    const std::string_view text = Raw(column);
    return text.data() ? QString::fromUtf8(text.data(), qsizetype(text.size())) : QString();
}

double RowReader::Number(int column) const
{
    if (!m_result)
        return m_query.value(column).toDouble();
    const std::string_view text = Raw(column);
    double value = 0;
    // PostgreSQL writes numbers without locale, as from_chars reads them ("NaN", "Infinity"
    // included; a numeric's digits too). NULL, an empty view, reads as 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

qint64 RowReader::Whole(int column) const
{
    if (!m_result)
        return m_query.value(column).toLongLong();
    const std::string_view text = Raw(column);
    qint64 value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace appserver
