/*
 * Reads an answer framed as {"result":[...]}: the constructor pads the body, tokenises it once,
 * and records where each result value starts and ends without checking its contents. The typed
 * getters then take one value by index. Scalars, strings, base64 streams and JSON values are
 * parsed alone by a pooled simdjson parser, while tables are read straight from the shared tokens
 * by ReadWireTable. DecodeTable does the same table read for a body that holds a single table. A
 * value of the wrong kind throws ConversionError; a missing frame or index throws ProtocolError.
 */
#include "wirereply.h"

#include "dataset.h"
#include "error.h"
#include "parserlease.h"
#include "wiretable.h"
#include "wiretokens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <simdjson.h>
#include <string_view>
#include <vector>

namespace platform {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The three number types share one word, and a type outside the switch reads as "value".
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

// For example, asking result 2 for a string when it holds 5 throws "Result 2: expected a string,
// got number".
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

// The parser wants readable padding after the text: use the buffer's spare capacity, making
// room (one copy) only when it has too little.
void MakePadding(QByteArray &body)
{
    if (body.capacity() - body.size() < qsizetype(simdjson::SIMDJSON_PADDING))
        body.reserve(body.size() + qsizetype(simdjson::SIMDJSON_PADDING));
}

[[noreturn]] void ThrowNoResults()
{
    throw ProtocolError(QStringLiteral("The answer has no \"result\" array"));
}

} // namespace

struct WireReply::Impl
{
    QByteArray body; // read in place: must outlive the tokens' view of it
    WireTokens tokens{"The answer"};
    struct Result
    {
        size_t token; // where the value starts
        std::string_view text;
    };
    std::vector<Result> results;
    // Made on the first Parse only, so an answer read just for its tables takes no parser from the
    // pool; the lease hands the parser back when the reply is destroyed.
    std::optional<ParserLease<simdjson::dom::parser>> values;

    // The frame {"result":[...]}: the first "result" member, each of its values passed over
    // with only its brackets counted. A value is checked in full when it is read.
    void Index()
    {
        tokens.Index(body.constData(), size_t(body.size()));
        // An empty object passes this check but throws below, since it has no result member.
        if (tokens.Kind(0) != '{')
            ThrowNoResults();
        size_t i = 1;
        bool found = false;
        if (tokens.Kind(i) == '}') {
            ++i;
        } else {
            for (;;) {
                if (tokens.Kind(i) != '"' || tokens.Kind(i + 1) != ':')
                    tokens.Fail(simdjson::TAPE_ERROR);
                // Only the first "result" member is indexed; a later one with the same name is
                // skipped like any other member.
                const bool isResult = !found && tokens.String(i) == "result";
                i += 2;
                if (isResult) {
                    found = true;
                    i = IndexResults(i);
                } else {
                    i = tokens.Skip(i);
                }
                // After each member value, the next token must either close the object or separate
                // members.
                const char next = tokens.Kind(i++);
                if (next == '}')
                    break;
                if (next != ',')
                    tokens.Fail(simdjson::TAPE_ERROR);
            }
        }
        if (!found)
            ThrowNoResults();
        // The frame must use up every token; anything after its closing brace counts as trailing
        // content.
        if (i != tokens.Count())
            tokens.Fail(simdjson::TRAILING_CONTENT);
    }

    // Returns the token after the array.
    size_t IndexResults(size_t i)
    {
        if (tokens.Kind(i++) != '[')
            ThrowNoResults();
        // An empty array records no results, so Count is 0.
        if (tokens.Kind(i) == ']')
            return i + 1;
        for (;;) {
            const size_t start = i;
            // Skip passes over the whole value, so i - 1 is its last token, and the recorded text
            // runs from the value's first byte to that token's end, nested brackets included.
            i = tokens.Skip(i);
            const char *begin = tokens.Start(start);
            results.push_back({start, std::string_view(begin, size_t(tokens.End(i - 1) - begin))});
            const char next = tokens.Kind(i++);
            if (next == ']')
                return i;
            if (next != ',')
                tokens.Fail(simdjson::TAPE_ERROR);
        }
    }

    const Result &At(int index) const
    {
        if (index < 0 || size_t(index) >= results.size())
            throw ProtocolError(QStringLiteral("The answer has no result %1").arg(index));
        return results[size_t(index)];
    }

    // A value parsed on its own, with every check a whole document gets; values are small
    // next to the tables, which are read from the tokens.
    element Parse(int index)
    {
        const std::string_view text = At(index).text;
        if (!values)
            values.emplace();
        // Passing false lets simdjson read the text in place rather than copying it into a padded
        // buffer. The element lives in the leased parser and is valid only until the next Parse on
        // this reply, so each getter finishes with it before parsing again.
        element e;
        // The body's padding lies after every value's text.
        if (const auto error = (**values).parse(text.data(), text.size(), false).get(e))
            ThrowNotJson("The answer", error);
        return e;
    }
};

WireReply::WireReply(QByteArray body) : d(std::make_unique<Impl>())
{
    d->body = std::move(body);
    // Padding must come before Index: reserve may move the bytes, and the tokens and every
    // result's text point into them.
    MakePadding(d->body);
    d->Index();
}

WireReply::~WireReply() = default;

int WireReply::Count() const
{
    return int(d->results.size());
}

bool WireReply::IsNull(int index) const
{
    // A table would need a full parse just to answer no, so only atoms such as null, numbers and
    // booleans reach Parse.
    const char first = d->At(index).text.front();
    if (first == '{' || first == '[' || first == '"')
        return false; // no need to read a table through
    return d->Parse(index).is_null();
}

QString WireReply::String(int index) const
{
    const element e = d->Parse(index);
    // Null reads as a null QString rather than an error; Int and Bool have no such case.
    if (e.is_null())
        return QString();
    std::string_view s;
    if (e.get(s))
        Mismatch(e, "a string", index);
    return ToQString(s);
}

qint64 WireReply::Int(int index) const
{
    const element e = d->Parse(index);
    int64_t v = 0;
    // A double passes only when it is whole: 3.0 gives 3, while 3.5 or null fails. The 9.2e18
    // bound stays below the int64 limit of about 9.22e18, so the cast cannot overflow.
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
    // For example, 3000000000 passes Int but throws here.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw ConversionError(
            QStringLiteral("Result %1: %2 does not fit a 32-bit integer").arg(index).arg(v));
    return qint32(v);
}

double WireReply::Double(int index) const
{
    const element e = d->Parse(index);
    // Null reads as 0.0, unlike Int and Bool, which reject it.
    if (e.is_null())
        return 0.0;
    double v = 0;
    if (e.get(v))
        Mismatch(e, "a number", index);
    return v;
}

bool WireReply::Bool(int index) const
{
    const element e = d->Parse(index);
    bool v = false;
    if (e.get(v))
        Mismatch(e, "a boolean", index);
    return v;
}

QByteArray WireReply::Stream(int index) const
{
    const element e = d->Parse(index);
    if (e.is_null())
        return QByteArray();
    std::string_view s;
    if (e.get(s))
        Mismatch(e, "a base64 string", index);
    // fromRawData wraps the text inside the body without copying it; AbortOnBase64DecodingErrors
    // makes any bad input fail the whole result, which is thrown below as ConversionError.
    auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromRawData(s.data(), qsizetype(s.size())),
                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ConversionError(QStringLiteral("Result %1: invalid base64").arg(index));
    return *decoded;
}

QJsonValue WireReply::Json(int index) const
{
    const element e = d->Parse(index);
    if (e.is_null())
        return QJsonValue(QJsonValue::Null);
    // minify writes the parsed value back as compact JSON text, which Qt then parses again into a
    // QJsonValue.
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
    const Impl::Result &result = d->At(index);
    // A value other than an object is parsed: null gives an empty, opened DataSet, and any other
    // kind gives a Mismatch.
    if (result.text.front() != '{') {
        const element e = d->Parse(index);
        if (!e.is_null())
            Mismatch(e, "a table", index);
        auto ds = std::make_unique<DataSet>();
        ds->Open();
        return ds;
    }
    // Reads from the shared tokens, starting at the value's first token and stopping at the end of
    // its text, so the table is never parsed a second time.
    return ReadWireTable(d->tokens, result.token, result.text.data() + result.text.size());
}

std::unique_ptr<DataSet> DecodeTable(QByteArray json)
{
    // The body is taken by value, so reserving padding never touches the caller's array.
    MakePadding(json);
    WireTokens tokens("The table");
    tokens.Index(json.constData(), size_t(json.size()));
    // A body that is only null gives an empty, opened DataSet; an n token that is not exactly
    // "null", or any token after it, fails.
    if (tokens.Kind(0) == 'n') {
        if (!tokens.IsAtom(0, "null"))
            tokens.Fail(simdjson::N_ATOM_ERROR);
        if (tokens.Count() != 1)
            tokens.Fail(simdjson::TRAILING_CONTENT);
        auto ds = std::make_unique<DataSet>();
        ds->Open();
        return ds;
    }
    // What follows the rows is not read; a text cut short still does not end in a brace.
    if (tokens.Kind(tokens.Count() - 1) != '}')
        tokens.Fail(simdjson::INCOMPLETE_ARRAY_OR_OBJECT);
    return ReadWireTable(tokens, 0, json.constData() + json.size());
}

} // namespace platform
