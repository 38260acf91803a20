/*
 * Turns data set cells and SQL query results into text with one set of formatting rules. CellText
 * formats a data set cell by its FieldType. ValueText formats a query value by its Qt meta type.
 * The row, column and query helpers join cells with "|" and rows with "\n", so a table with no
 * rows gives an empty string.
 */
#include "tabletext.h"

#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/core/daynumber.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace testsupport {
namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString TypedColumn(const platform::Field &field)
{
    // For a field named kod, this is "kod:" followed by the name FieldTypeName gives for its type.
    return field.FieldName() + QLatin1Char(':') + platform::FieldTypeName(field.DataType());
}

QString ValueText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fixed notation with two decimals: 2.5 gives "2.50", and 3 gives "3.00".
        return QString::number(value.toDouble(), 'f', 2);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(kDateTimeFormat);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

} // namespace

QString CellText(const platform::Field &field, int row)
{
    // Null is tested before the type, so a null Float reads "null" rather than "0.00".
    if (field.IsNullAt(row))
        return QStringLiteral("null");
    switch (field.DataType()) {
    case platform::FieldType::Float:
    case platform::FieldType::Currency:
        return QString::number(field.FloatAt(row), 'f', 2);
    case platform::FieldType::Date:
        // Date and DateTime cells hold a day number in FloatAt; they are converted to dates first
        // and then formatted as query dates are.
        return platform::DayNumberToDate(field.FloatAt(row)).toString(Qt::ISODate);
    case platform::FieldType::DateTime:
        return platform::DayNumberToDateTime(field.FloatAt(row)).toString(kDateTimeFormat);
    default:
        return field.StringAt(row);
    }
}

QString RowText(const platform::DataSet &table, int row, const QStringList &fields)
{
    QStringList cells;
    for (const QString &name : fields)
        cells << CellText(table.FieldByName(name), row);
    return cells.join(QLatin1Char('|'));
}

QString RowsText(const platform::DataSet &table, const QStringList &fields)
{
    QStringList lines;
    for (int row = 0; row < table.RecordCount(); ++row)
        lines << RowText(table, row, fields);
    return lines.join(QLatin1Char('\n'));
}

QString ColumnText(const platform::DataSet &table, const QString &field)
{
    QStringList cells;
    const platform::Field &f = table.FieldByName(field);
    for (int row = 0; row < table.RecordCount(); ++row)
        cells << CellText(f, row);
    return cells.join(QLatin1Char('|'));
}

QString ColumnTypes(const platform::DataSet &table)
{
    QStringList columns;
    for (int i = 0; i < table.FieldCount(); ++i)
        columns << TypedColumn(table.Fields(i));
    return columns.join(QLatin1Char(','));
}

QString ColumnTypes(const platform::DataSet &table, const QStringList &names)
{
    QStringList columns;
    for (const QString &name : names) {
        const platform::Field *field = table.FindField(name);
        // An absent column stays in its place as "name:missing", so the order still matches the
        // names given.
        columns << (field ? TypedColumn(*field) : name + QStringLiteral(":missing"));
    }
    return columns.join(QLatin1Char(','));
}

QStringList MissingColumns(const platform::DataSet &table, const QStringList &wanted)
{
    QStringList missing;
    for (const QString &column : wanted) {
        // Only the part before ':' is looked up, but the whole entry is compared. An entry without
        // ':' can never equal a typed column, so it is always reported missing.
        const platform::Field *field = table.FindField(column.section(QLatin1Char(':'), 0, 0));
        if (!field || TypedColumn(*field) != column)
            missing << column;
    }
    return missing;
}

QString QueryText(appserver::Database &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = db.Exec(sql, values);
    QStringList lines;
    while (query.next()) {
        QStringList cells;
        // Every cell of every row is taken, in the order of the statement's select list.
        for (int i = 0; i < query.record().count(); ++i)
            cells << ValueText(query.value(i));
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace testsupport
