// Wire codec figures: encode and decode of a 100,000-row, 45-column stock table, against
// the same work done with QJsonDocument, and simdjson's parse alone. Prints medians of several
// runs and the ratios between them.
#include "stocktable.h"

#include "common/core/dataset.h"
#include "common/core/jsonwriter.h"
#include "common/core/wirereply.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <simdjson.h>
#include <thread>
#include <vector>

using platform::DataSet;
using platform::FieldType;

using bench::MakeStockTable;

namespace {

// Medians of wall time and of this thread's CPU time (page faults included): on a shared, busy
// machine the CPU time is the steadier figure to compare.
struct Timing
{
    double ms = 0;
    double cpuMs = 0;
};

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

Timing MedianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const double cpuStart = ThreadCpuMs();
        work();
        cpu.push_back(ThreadCpuMs() - cpuStart);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    return {times[times.size() / 2], cpu[cpu.size() / 2]};
}

void Print(const char *what, const Timing &t, double mb)
{
    std::printf("%-34s %7.1f ms  %6.0f MB/s  (cpu %7.1f ms)", what, t.ms, mb / t.ms * 1000,
                t.cpuMs);
}

void PrintRatio(const char *what, const Timing &slow, const Timing &fast)
{
    std::printf("%s %.1fx (cpu %.1fx)", what, slow.ms / fast.ms, slow.cpuMs / fast.cpuMs);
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
    // `bench_wire ROWS --decode-only N`: N decodes and nothing else, for a profiler.
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const int decodeOnly =
        argc > 3 && std::strcmp(argv[2], "--decode-only") == 0 ? atoi(argv[3]) : 0;
    const int runs = 5;
    const auto table = MakeStockTable(rows);
    if (decodeOnly > 0) {
        QByteArray json;
        platform::JsonWriter(json).Table(*table);
        json.reserve(json.size() + 64);
        for (int i = 0; i < decodeOnly; ++i) {
            QByteArray copy = json;
            copy.detach();
            copy.reserve(json.size() + 64);
            const Timing t = MedianMs(1, [&] { platform::DecodeTable(std::move(copy)); });
            std::printf("decode + DataSet load: %.1f ms (cpu %.1f ms)\n", t.ms, t.cpuMs);
        }
        return 0;
    }

    QByteArray json;
    const Timing encode = MedianMs(runs, [&] {
        json.clear();
        platform::JsonWriter(json).Table(*table);
    });
    const double mb = json.size() / 1e6;
    std::printf("table: %d rows x %d columns, %.1f MB\n", rows, table->FieldCount(), mb);
    Print("encode (JsonWriter):", encode, mb);
    std::printf("\n");
    qsizetype qjsonSize = 0;
    const Timing qjsonEncode = MedianMs(3, [&] { qjsonSize = EncodeWithQJson(*table).size(); });
    Print("baseline QJsonArray + toJson:", qjsonEncode, mb);
    std::printf(" %.1f MB\n", qjsonSize / 1e6);
    PrintRatio("encode speed-up over baseline:", qjsonEncode, encode);
    std::printf("\n\n");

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
    const Timing decode = MedianMs(runs, [&] {
        loaded = platform::DecodeTable(std::move(answers[size_t(next++)]))->RecordCount();
    });
    Print("decode + DataSet load (simdjson):", decode, mb);
    std::printf(" %d rows\n", loaded);

    // The same table as the client meets it: one result of an answer frame.
    std::vector<QByteArray> frames;
    for (int i = 0; i < runs; ++i) {
        QByteArray frame;
        frame.reserve(json.size() + 64);
        frame.append("{\"result\":[").append(json).append("]}");
        frames.push_back(std::move(frame));
    }
    next = 0;
    const Timing framed = MedianMs(runs, [&] {
        const platform::WireReply reply(std::move(frames[size_t(next++)]));
        loaded = reply.Table(0)->RecordCount();
    });
    Print("  the same as an answer's result:", framed, mb);
    std::printf(" %d rows\n", loaded);

    // The first big answer on a thread finds no parser kept for it.
    QByteArray coldAnswer;
    coldAnswer.reserve(json.size() + 64);
    coldAnswer.append(json);
    double coldMs = 0;
    std::thread([&] {
        QElapsedTimer t;
        t.start();
        platform::DecodeTable(std::move(coldAnswer));
        coldMs = t.nsecsElapsed() / 1e6;
    }).join();
    std::printf("  the same on a fresh thread:      %7.1f ms\n", coldMs);

    simdjson::dom::parser parser;
    const Timing parse = MedianMs(runs, [&] {
        simdjson::dom::element doc;
        if (parser.parse(json.constData(), size_t(json.size())).get(doc))
            std::abort();
    });
    Print("  simdjson parse alone:", parse, mb);
    std::printf(" %s\n", simdjson::get_active_implementation()->name().c_str());

    const Timing qjson = MedianMs(3, [&] {
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        Q_UNUSED(doc);
    });
    Print("baseline QJsonDocument parse:", qjson, mb);
    std::printf("\n");
    PrintRatio("decode speed-up over baseline:", qjson, decode);
    PrintRatio("; decode + load / parse alone:", decode, parse);
    std::printf("\n");
    return 0;
}
