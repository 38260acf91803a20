/*
 * Builds a new DataSet from chosen rows of another. The field layout is copied first, optionally
 * renamed and limited to the leading columns. Each column is then filled value by value in the
 * order the row list gives, and the table is opened last.
 */
#include "tablecopy.h"

#include "common/core/dataset.h"
#include "common/core/error.h"

#include <algorithm>

namespace appserver::accounts {

using platform::FieldType;

std::unique_ptr<platform::DataSet> CopyRows(const platform::DataSet &source,
                                            const std::vector<int> &rows, const QStringList &names,
                                            int columnCount)
{
    // A negative columnCount keeps all columns; a larger count is cut to what the source has.
    const int count =
        columnCount < 0 ? source.FieldCount() : std::min(columnCount, source.FieldCount());
    // Names, when given, must match the kept columns one to one; an empty list keeps the source
    // names.
    if (!names.isEmpty() && names.size() != count)
        throw platform::Error(
            QStringLiteral("%1 column names for %2 columns").arg(names.size()).arg(count));
    auto table = std::make_unique<platform::DataSet>();
    for (int c = 0; c < count; ++c) {
        const platform::Field &from = source.Fields(c);
        table->AddField(names.isEmpty() ? from.FieldName() : names.at(c), from.DataType(),
                        from.Size());
    }
    for (int c = 0; c < count; ++c) {
        const platform::Field &from = source.Fields(c);
        platform::Field &to = table->Fields(c);
        // The row list may repeat source rows or put them out of order; the copy follows the list
        // exactly.
        to.Reserve(rows.size());
        for (const int row : rows) {
            if (from.IsNullAt(row)) {
                to.AppendNull();
                continue;
            }
            // Each value is copied through its storage form: booleans as integers, dates as
            // floating point. The field type itself is kept from the source.
            switch (from.DataType()) {
            case FieldType::Integer:
            case FieldType::LargeInt:
            case FieldType::Boolean:
                to.AppendInt(from.IntAt(row));
                break;
            case FieldType::Float:
            case FieldType::Currency:
            case FieldType::Date:
            case FieldType::DateTime:
                to.AppendDouble(from.FloatAt(row));
                break;
            case FieldType::String:
            case FieldType::Memo:
                to.AppendUtf8(from.Utf8At(row));
                break;
            case FieldType::Blob:
                to.AppendBytes(from.BytesAt(row));
                break;
            }
        }
    }
    table->Open();
    table->EndAppend();
    return table;
}

std::unique_ptr<platform::DataSet> Renamed(const platform::DataSet &source,
                                           const QStringList &names)
{
    // Every row in its original order, so the copy differs only in its field names.
    std::vector<int> rows(size_t(source.RecordCount()));
    for (int i = 0; i < source.RecordCount(); ++i)
        rows[size_t(i)] = i;
    return CopyRows(source, rows, names);
}

} // namespace appserver::accounts
