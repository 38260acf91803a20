#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace appserver {
class Database;
}
namespace platform {
class DataSet;
class Field;
} // namespace platform

// Tables as compact text, so that a test compares a whole row, column or result as one string
// and a failure shows every value at once. One cell reads the same wherever it comes from:
// "null" for NULL, Float and Currency with two decimals, Date as yyyy-MM-dd, DateTime as
// yyyy-MM-dd HH:mm:ss, anything else as its text.
namespace testsupport {

QString CellText(const platform::Field &field, int row);
// The named fields of one row, "|"-joined.
QString RowText(const platform::DataSet &table, int row, const QStringList &fields);
// RowText of every row, one line each.
QString RowsText(const platform::DataSet &table, const QStringList &fields);
// One field of every row, "|"-joined in row order.
QString ColumnText(const platform::DataSet &table, const QString &field);

// "NAME:Type,..." of every column, in order.
QString ColumnTypes(const platform::DataSet &table);
// The same of the named columns only, in the given order; "NAME:missing" for an absent one.
QString ColumnTypes(const platform::DataSet &table, const QStringList &names);
// The "NAME:Type" entries of `wanted` the table does not have (name absent or of another type).
QStringList MissingColumns(const platform::DataSet &table, const QStringList &wanted);

// The rows of a query, one line each, cells "|"-joined by the same rules (a floating-point
// value with two decimals).
QString QueryText(appserver::Database &db, const QString &sql, const QVariantList &values = {});

} // namespace testsupport
