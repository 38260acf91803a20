#pragma once

#include "common/core/dataset.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace appserver::orders {

// One column of an answer table: its wire name and type, and how a row gives its value
// (a null QVariant sends null). Tables are declared as lists of these, one line per column,
// in the order the client's grids list them. A long table's column may write its value into
// the column itself instead (`append`), sparing a QVariant per cell.
template <class Row> struct ColumnOf
{
    using Append = std::function<void(const Row &, platform::Field &)>;

    const char *name;
    platform::FieldType type;
    int size;
    std::function<QVariant(const Row &)> value;
    Append append = {};
};

template <class Row>
std::unique_ptr<platform::DataSet> BuildTable(const std::vector<ColumnOf<Row>> &columns,
                                              const std::vector<Row> &rows)
{
    auto table = std::make_unique<platform::DataSet>();
    std::vector<size_t> textBytes;
    for (const ColumnOf<Row> &c : columns) {
        table->AddField(QString::fromLatin1(c.name), c.type, c.size);
        // A guess at the text a row holds; the column grows past it when it must.
        textBytes.push_back(rows.size() * 16);
    }
    // The columns' room in one piece, instead of growing each one step by step.
    table->Reserve(rows.size(), textBytes);
    for (const Row &row : rows) {
        for (size_t i = 0; i < columns.size(); ++i) {
            platform::Field &field = table->Fields(int(i));
            if (columns[i].append)
                columns[i].append(row, field);
            else
                field.AppendVariant(columns[i].value(row));
        }
    }
    table->Open();
    table->EndAppend();
    return table;
}

} // namespace appserver::orders
