// The client's reading of an answer on arbitrary bytes: the result frame, every value read by
// every accessor (the declared type of a result is the server's word, so any accessor may meet
// any value), tables decoded into a DataSet and every cell read back. A table that decodes must
// survive the writer the server uses: written and decoded again, it gives the same cells.
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/jsonwriter.h"
#include "common/core/wirereply.h"

#include <QLocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

using platform::DataSet;
using platform::Field;
using platform::FieldType;

// A refusal is an answer; anything else (a crash, another exception) is a fault.
void Try(const std::function<void()> &read)
{
    try {
        read();
    } catch (const platform::Error &) {
    }
}

void ReadEveryCell(DataSet &table)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (int c = 0; c < table.FieldCount(); ++c) {
        const Field &field = table.Fields(c);
        if (field.Count() != table.RecordCount())
            __builtin_trap(); // every column has a value for every row
        field.ClassName();
        for (int r = 0; r < table.RecordCount(); ++r) {
            field.ValueAt(r);
            field.DisplayTextAt(r, turkish);
            Try([&] { field.IntAt(r); });
            Try([&] { field.FloatAt(r); });
            field.StringAt(r);
        }
    }
    for (table.First(); !table.Eof(); table.Next())
        for (int c = 0; c < table.FieldCount(); ++c)
            table.Fields(c).DisplayText();
}

// The value a cell stands for after a trip through the writer, which writes a number that is
// not finite as null.
bool SameCell(const Field &a, const Field &b, int row)
{
    const bool floating = a.DataType() == FieldType::Float || a.DataType() == FieldType::Currency ||
                          a.DataType() == FieldType::Date || a.DataType() == FieldType::DateTime;
    const bool aNull = a.IsNullAt(row) || (floating && !std::isfinite(a.FloatAt(row)));
    if (aNull || b.IsNullAt(row))
        return aNull == b.IsNullAt(row);
    switch (a.DataType()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return a.IntAt(row) == b.IntAt(row);
    case FieldType::Boolean:
        return (a.IntAt(row) != 0) == (b.IntAt(row) != 0);
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Date:
    case FieldType::DateTime:
        return a.FloatAt(row) == b.FloatAt(row);
    default:
        return a.Utf8At(row) == b.Utf8At(row);
    }
}

void CheckRoundTrip(const DataSet &table)
{
    QByteArray text;
    platform::JsonWriter(text).Table(table);
    std::unique_ptr<DataSet> again;
    try {
        again = platform::DecodeTable(text);
    } catch (const platform::Error &e) {
        // What the writer wrote, the reader reads.
        std::fprintf(stderr, "written table refused: %s\n%s\n", qPrintable(e.Message()),
                     text.constData());
        __builtin_trap();
    }
    if (again->FieldCount() != table.FieldCount() || again->RecordCount() != table.RecordCount())
        __builtin_trap();
    for (int c = 0; c < table.FieldCount(); ++c) {
        const Field &a = table.Fields(c);
        const Field &b = again->Fields(c);
        if (a.FieldName() != b.FieldName() || a.DataType() != b.DataType() || a.Size() != b.Size())
            __builtin_trap();
        for (int r = 0; r < table.RecordCount(); ++r)
            if (!SameCell(a, b, r))
                __builtin_trap();
    }
}

void ReadTable(const std::function<std::unique_ptr<DataSet>()> &decode)
{
    std::unique_ptr<DataSet> table;
    try {
        table = decode();
    } catch (const platform::Error &) {
        return;
    }
    ReadEveryCell(*table);
    CheckRoundTrip(*table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::unique_ptr<platform::WireReply> reply;
    try {
        reply = std::make_unique<platform::WireReply>(bytes);
    } catch (const platform::Error &) {
    }
    if (reply) {
        // One past the end too: asking for a result the answer lacks is refused.
        for (int i = 0; i <= reply->Count() && i < 64; ++i) {
            Try([&] { reply->IsNull(i); });
            Try([&] { reply->String(i); });
            Try([&] { reply->Int(i); });
            Try([&] { reply->Int32(i); });
            Try([&] { reply->Double(i); });
            Try([&] { reply->Bool(i); });
            Try([&] { reply->Stream(i); });
            Try([&] { reply->Json(i); });
            ReadTable([&] { return reply->Table(i); });
        }
    }
    // The same bytes as a table document on its own.
    ReadTable([&] { return platform::DecodeTable(bytes); });
    return 0;
}
