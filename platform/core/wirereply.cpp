#include "wirereply.h"

#include "bulkmemory.h"
#include "dataset.h"
#include "error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>
#include <memory>
#include <simdjson.h>
#include <vector>

namespace platform {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

QString KindName(element_type t)
{
    switch (t) {
    case element_type::ARRAY:
        return QStringLiteral("array");
    case element_type::OBJECT:
        return QStringLiteral("object");
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return QStringLiteral("number");
    case element_type::STRING:
        return QStringLiteral("string");
    case element_type::BOOL:
        return QStringLiteral("boolean");
    case element_type::NULL_VALUE:
        return QStringLiteral("null");
    }
    return QStringLiteral("value");
}

[[noreturn]] void Mismatch(const element &e, const char *wanted, int index)
{
    throw ConversionError(QStringLiteral("Result %1: expected %2, got %3")
                              .arg(index)
                              .arg(QLatin1String(wanted), KindName(e.type())));
}

QString ToQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// One cell into its column; the JSON kind must suit the column's type.
void AppendCell(Field &field, const element &cell)
{
    switch (cell.type()) {
    case element_type::NULL_VALUE:
        field.AppendNull();
        return;
    case element_type::INT64:
        field.AppendInt(cell.get_int64().value_unsafe());
        return;
    case element_type::UINT64:
        field.AppendDouble(double(cell.get_uint64().value_unsafe()));
        return;
    case element_type::DOUBLE:
        field.AppendDouble(cell.get_double().value_unsafe());
        return;
    case element_type::BOOL:
        field.AppendBool(cell.get_bool().value_unsafe());
        return;
    case element_type::STRING: {
        const std::string_view s = cell.get_string().value_unsafe();
        if (field.DataType() == FieldType::Blob) {
            auto decoded = QByteArray::fromBase64Encoding(
                QByteArray::fromRawData(s.data(), qsizetype(s.size())),
                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                throw ConversionError(
                    QStringLiteral("Field '%1': invalid base64").arg(field.FieldName()));
            field.AppendBytes(*decoded);
        } else {
            field.AppendUtf8(s);
        }
        return;
    }
    case element_type::ARRAY:
    case element_type::OBJECT:
        throw ConversionError(QStringLiteral("Field '%1': a cell cannot be %2")
                                  .arg(field.FieldName(), KindName(cell.type())));
    }
}

// Text bytes each text column will take, estimated from the first rows, so the column arenas
// are reserved once instead of growing (and copying) as the rows arrive.
std::vector<size_t> EstimateTextBytes(const DataSet &ds, simdjson::dom::array rows, size_t rowCount)
{
    const int fieldCount = ds.FieldCount();
    std::vector<size_t> bytes(size_t(fieldCount), 0);
    constexpr size_t kSample = 64;
    size_t sampled = 0;
    for (element row : rows) {
        if (sampled == kSample)
            break;
        simdjson::dom::array cells;
        if (row.get(cells))
            break; // the loader reports it
        int c = 0;
        for (element cell : cells) {
            if (c >= fieldCount)
                break;
            std::string_view s;
            const Field &field = ds.Fields(c);
            if (field.DataType() == FieldType::Blob && !cell.get(s))
                bytes[size_t(c)] += s.size() / 4 * 3; // base64
            else if (field.IsText() && !cell.get(s))
                bytes[size_t(c)] += s.size();
            ++c;
        }
        ++sampled;
    }
    if (sampled)
        for (size_t &b : bytes)
            b = b * rowCount / sampled + b * rowCount / sampled / 8; // an eighth to spare
    return bytes;
}

std::unique_ptr<DataSet> TableFrom(const element &table)
{
    auto ds = std::make_unique<DataSet>();
    if (table.is_null()) {
        ds->Open();
        return ds;
    }
    simdjson::dom::array columns;
    simdjson::dom::array rows;
    if (table["columns"].get(columns) || table["rows"].get(rows))
        throw ProtocolError(QStringLiteral("A table needs \"columns\" and \"rows\" arrays"));
    for (element col : columns) {
        std::string_view name;
        std::string_view type;
        if (col["name"].get(name) || col["type"].get(type))
            throw ProtocolError(QStringLiteral("A column needs a name and a type"));
        const auto fieldType = FieldTypeFromName(type);
        if (!fieldType)
            throw ProtocolError(QStringLiteral("Unknown column type '%1'").arg(ToQString(type)));
        int64_t size = 0;
        if (col["size"].get(size))
            size = 0;
        ds->AddField(ToQString(name), *fieldType, int(size));
    }
    const int fieldCount = ds->FieldCount();
    const size_t rowCount = rows.size();
    const std::vector<size_t> textBytes = EstimateTextBytes(*ds, rows, rowCount);
    ds->Reserve(rowCount, textBytes);
    std::vector<Field *> fields(size_t(fieldCount), nullptr);
    for (int c = 0; c < fieldCount; ++c)
        fields[size_t(c)] = &ds->Fields(c);
    for (element row : rows) {
        simdjson::dom::array cells;
        if (row.get(cells))
            throw ProtocolError(QStringLiteral("A table row must be an array"));
        int c = 0;
        for (element cell : cells) {
            if (c >= fieldCount)
                throw ProtocolError(QStringLiteral("A table row has more cells than columns"));
            AppendCell(*fields[size_t(c++)], cell);
        }
        if (c != fieldCount)
            throw ProtocolError(QStringLiteral("A table row has fewer cells than columns"));
    }
    ds->Open();
    ds->EndAppend();
    return ds;
}

// Parsers keep their tape and string buffers between answers: a fresh parser for a big table
// pays for all those pages again. Each thread keeps a few idle ones; a reply borrows one for
// as long as it lives, so replies alive at the same time never share one.
class ParserLease
{
public:
    ParserLease()
    {
        auto &idle = Idle();
        if (idle.empty()) {
            m_parser = std::make_unique<simdjson::dom::parser>();
        } else {
            m_parser = std::move(idle.back());
            idle.pop_back();
        }
    }
    ~ParserLease()
    {
        // Past this size an answer is rare enough that holding its buffers is not worth it.
        constexpr size_t kKeepCapacity = size_t(512) << 20;
        constexpr size_t kKeepIdle = 2;
        auto &idle = Idle();
        if (m_parser->capacity() <= kKeepCapacity && idle.size() < kKeepIdle)
            idle.push_back(std::move(m_parser));
    }
    ParserLease(const ParserLease &) = delete;
    ParserLease &operator=(const ParserLease &) = delete;

    simdjson::dom::parser &operator*() const { return *m_parser; }

private:
    static std::vector<std::unique_ptr<simdjson::dom::parser>> &Idle()
    {
        thread_local std::vector<std::unique_ptr<simdjson::dom::parser>> idle;
        return idle;
    }

    std::unique_ptr<simdjson::dom::parser> m_parser;
};

// A parser grown for a bigger answer gets fresh buffers several times the answer's size, all
// touched while parsing it: let the kernel back them with huge pages, which on a first big
// answer saves most of the parse's time in page faults. The buffers are the parser's own
// (reachable, not part of its documented interface); the parse itself does not depend on this.
void GrowFor(simdjson::dom::parser &parser, size_t bytes)
{
    if (parser.capacity() >= bytes || parser.allocate(bytes) != simdjson::SUCCESS)
        return; // a failed allocation is reported by the parse
    AdviseHugePages(parser.doc.tape.get(), (bytes + 3) * sizeof(uint64_t));
    AdviseHugePages(parser.doc.string_buf.get(), 5 * bytes / 3);
    if (parser.implementation)
        AdviseHugePages(parser.implementation->structural_indexes.get(), bytes * sizeof(uint32_t));
}

// The parser wants readable padding after the text: use the buffer's spare capacity, making
// room (one copy) only when it has too little.
simdjson::dom::element ParseInPlace(simdjson::dom::parser &parser, QByteArray &body,
                                    const char *what)
{
    GrowFor(parser, size_t(body.size()));
    if (body.capacity() - body.size() < qsizetype(simdjson::SIMDJSON_PADDING))
        body.reserve(body.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    element doc;
    if (auto err = parser.parse(body.constData(), size_t(body.size()), false).get(doc))
        throw ProtocolError(
            QStringLiteral("%1 is not JSON: %2")
                .arg(QLatin1String(what), QLatin1String(simdjson::error_message(err))));
    return doc;
}

} // namespace

struct WireReply::Impl
{
    QByteArray body; // parsed in place: must outlive the parser's view of it
    ParserLease parser;
    simdjson::dom::array results;

    element At(int index) const
    {
        element e;
        if (results.at(size_t(index)).get(e))
            throw ProtocolError(QStringLiteral("The answer has no result %1").arg(index));
        return e;
    }
};

WireReply::WireReply(QByteArray body) : d(std::make_unique<Impl>())
{
    d->body = std::move(body);
    const element doc = ParseInPlace(*d->parser, d->body, "The answer");
    if (doc["result"].get(d->results))
        throw ProtocolError(QStringLiteral("The answer has no \"result\" array"));
}

WireReply::~WireReply() = default;

int WireReply::Count() const
{
    return int(d->results.size());
}

bool WireReply::IsNull(int index) const
{
    return d->At(index).is_null();
}

QString WireReply::String(int index) const
{
    const element e = d->At(index);
    if (e.is_null())
        return QString();
    std::string_view s;
    if (e.get(s))
        Mismatch(e, "a string", index);
    return ToQString(s);
}

qint64 WireReply::Int(int index) const
{
    const element e = d->At(index);
    int64_t v = 0;
    if (e.get(v)) {
        double dv = 0;
        if (e.get(dv) || dv != std::trunc(dv) || std::abs(dv) > 9.2e18)
            Mismatch(e, "an integer", index);
        v = int64_t(dv);
    }
    return v;
}

qint32 WireReply::Int32(int index) const
{
    const qint64 v = Int(index);
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw ConversionError(
            QStringLiteral("Result %1: %2 does not fit a 32-bit integer").arg(index).arg(v));
    return qint32(v);
}

double WireReply::Double(int index) const
{
    const element e = d->At(index);
    if (e.is_null())
        return 0.0;
    double v = 0;
    if (e.get(v))
        Mismatch(e, "a number", index);
    return v;
}

bool WireReply::Bool(int index) const
{
    const element e = d->At(index);
    bool v = false;
    if (e.get(v))
        Mismatch(e, "a boolean", index);
    return v;
}

QByteArray WireReply::Stream(int index) const
{
    const element e = d->At(index);
    if (e.is_null())
        return QByteArray();
    std::string_view s;
    if (e.get(s))
        Mismatch(e, "a base64 string", index);
    auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromRawData(s.data(), qsizetype(s.size())),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ConversionError(QStringLiteral("Result %1: invalid base64").arg(index));
    return *decoded;
}

QJsonValue WireReply::Json(int index) const
{
    const element e = d->At(index);
    if (e.is_null())
        return QJsonValue(QJsonValue::Null);
    const std::string text = simdjson::minify(e);
    QJsonParseError error{};
    // Wrap in an array so scalars parse too.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray("[") + QByteArray::fromStdString(text) + "]", &error);
    if (error.error != QJsonParseError::NoError)
        throw ProtocolError(error.errorString());
    return doc.array().at(0);
}

std::unique_ptr<DataSet> WireReply::Table(int index) const
{
    const element e = d->At(index);
    if (!e.is_null() && !e.is_object())
        Mismatch(e, "a table", index);
    return TableFrom(e);
}

std::unique_ptr<DataSet> DecodeTable(QByteArray json)
{
    const ParserLease parser;
    return TableFrom(ParseInPlace(*parser, json, "The table"));
}

} // namespace platform
