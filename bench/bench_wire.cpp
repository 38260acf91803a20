// Wire codec figures: encode and decode of a 100,000-row, 45-column stock table, against
// the same work done with QJsonDocument, and simdjson's parse alone. Prints medians of several
// runs and the ratios between them.
#include "stocktable.h"

#include "platform/core/dataset.h"
#include "platform/core/jsonwriter.h"
#include "platform/core/wirereply.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <simdjson.h>
#include <vector>

using platform::DataSet;
using platform::FieldType;

using bench::MakeStockTable;

namespace {

double MedianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The naive encoder the codec is measured against: the table built as QJson values, then
// serialised compactly.
QByteArray EncodeWithQJson(const DataSet &table)
{
    QJsonArray columns;
    for (int c = 0; c < table.FieldCount(); ++c) {
        const platform::Field &f = table.Fields(c);
        columns.append(QJsonObject{{QStringLiteral("name"), f.FieldName()},
                                   {QStringLiteral("type"), platform::FieldTypeName(f.DataType())},
                                   {QStringLiteral("size"), f.Size()}});
    }
    QJsonArray rows;
    for (int r = 0; r < table.RecordCount(); ++r) {
        QJsonArray row;
        for (int c = 0; c < table.FieldCount(); ++c) {
            const platform::Field &f = table.Fields(c);
            if (f.IsNullAt(r))
                row.append(QJsonValue());
            else if (f.DataType() == FieldType::Integer)
                row.append(f.IntAt(r));
            else if (f.IsText())
                row.append(f.StringAt(r));
            else
                row.append(f.FloatAt(r));
        }
        rows.append(row);
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("columns"), columns}, {QStringLiteral("rows"), rows}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const int runs = 5;
    const auto table = MakeStockTable(rows);

    QByteArray json;
    const double encodeMs = MedianMs(runs, [&] {
        json.clear();
        platform::JsonWriter(json).Table(*table);
    });
    const double mb = json.size() / 1e6;
    std::printf("table: %d rows x %d columns, %.1f MB\n", rows, table->FieldCount(), mb);
    std::printf("encode (JsonWriter):              %6.1f ms  %7.0f MB/s\n", encodeMs,
                mb / encodeMs * 1000);
    qsizetype qjsonSize = 0;
    const double qjsonEncodeMs = MedianMs(3, [&] { qjsonSize = EncodeWithQJson(*table).size(); });
    std::printf("baseline QJsonArray + toJson:     %6.1f ms  %7.0f MB/s  (%.1f MB)\n",
                qjsonEncodeMs, qjsonSize / 1e6 / qjsonEncodeMs * 1000, qjsonSize / 1e6);
    std::printf("encode speed-up over baseline: %.1fx\n\n", qjsonEncodeMs / encodeMs);

    // Answers arrive in a buffer of their own with spare room for the parser's padding, as the
    // connection leaves them; make those copies outside the timing.
    std::vector<QByteArray> answers;
    for (int i = 0; i < runs; ++i) {
        QByteArray copy;
        copy.reserve(json.size() + 64);
        copy.append(json);
        answers.push_back(std::move(copy));
    }
    int loaded = 0;
    int next = 0;
    const double decodeMs = MedianMs(runs, [&] {
        loaded = platform::DecodeTable(std::move(answers[size_t(next++)]))->RecordCount();
    });
    std::printf("decode + DataSet load (simdjson): %6.1f ms  %7.0f MB/s  (%d rows)\n", decodeMs,
                mb / decodeMs * 1000, loaded);

    simdjson::dom::parser parser;
    const double parseMs = MedianMs(runs, [&] {
        simdjson::dom::element doc;
        if (parser.parse(json.constData(), size_t(json.size())).get(doc))
            std::abort();
    });
    std::printf("  of which simdjson parse alone:  %6.1f ms  %7.0f MB/s (%s)\n", parseMs,
                mb / parseMs * 1000, simdjson::get_active_implementation()->name().c_str());

    const double qjsonMs = MedianMs(3, [&] {
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        Q_UNUSED(doc);
    });
    std::printf("baseline QJsonDocument parse:     %6.1f ms  %7.0f MB/s\n", qjsonMs,
                mb / qjsonMs * 1000);
    std::printf("decode speed-up over baseline: %.1fx; decode + load / parse alone: %.1fx\n",
                qjsonMs / decodeMs, decodeMs / parseMs);
    return 0;
}
