#include "wiretable.h"

#include "dataset.h"
#include "error.h"
#include "tableloader.h"
#include "wiretokens.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

using simdjson::error_code;

[[noreturn]] void ThrowNoTable()
{
    throw ProtocolError(QStringLiteral("A table needs \"columns\" and \"rows\" arrays"));
}

// A column as the text describes it, checked only once the rows were found, so the errors
// come in the order they always had.
struct ColumnText
{
    std::string name;
    std::string type;
    int64_t size = 0;
    bool complete = false; // a name and a type, both strings
};

constexpr size_t kNone = std::numeric_limits<size_t>::max();

// A number as simdjson's parse gives it: an integer that fits 64 bits, an unsigned one past
// them, or a double. The parse hands a copy of its writer to its slow path (more than 19
// digits), so the writer points at the result instead of holding it.
struct Number
{
    enum class Kind { Signed, Unsigned, Double } kind = Kind::Signed;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
};

struct NumberWriter
{
    Number *out;
    void append_s64(int64_t value) { *out = {Number::Kind::Signed, value, 0, 0}; }
    void append_u64(uint64_t value) { *out = {Number::Kind::Unsigned, 0, value, 0}; }
    void append_double(double value) { *out = {Number::Kind::Double, 0, 0, value}; }
    void skip_double() {}
};

class TableReader
{
public:
    TableReader(WireTokens &tokens, const char *end) : m_tokens(tokens), m_end(end) {}

    std::unique_ptr<DataSet> Read(size_t at)
    {
        size_t columns = kNone;
        size_t rows = kNone;
        FindMembers(at, columns, rows);
        if (columns == kNone || rows == kNone || m_tokens.Kind(columns) != '[' ||
            m_tokens.Kind(rows) != '[')
            ThrowNoTable();
        auto ds = std::make_unique<DataSet>();
        for (const ColumnText &column : ReadColumns(columns)) {
            if (!column.complete)
                throw ProtocolError(QStringLiteral("A column needs a name and a type"));
            const auto type = FieldTypeFromName(column.type);
            if (!type)
                throw ProtocolError(QStringLiteral("Unknown column type '%1'")
                                        .arg(QString::fromStdString(column.type)));
            ds->AddField(QString::fromStdString(column.name), *type, int(column.size));
        }
        ReadRows(rows, *ds);
        ds->Open();
        ds->EndAppend();
        return ds;
    }

private:
    [[noreturn]] void Fail(error_code error) const { m_tokens.Fail(error); }

    // After a value: the next member or element, or the end of its object or array. Returns
    // false at the end; `i` is then past the closing bracket.
    bool Next(size_t &i, char close) const
    {
        const char c = m_tokens.Kind(i++);
        if (c == ',')
            return true;
        if (c != close)
            Fail(simdjson::TAPE_ERROR);
        return false;
    }

    // A member's key, checked with its colon; `i` moves to the member's value.
    std::string_view Key(size_t &i) const
    {
        if (m_tokens.Kind(i) != '"' || m_tokens.Kind(i + 1) != ':')
            Fail(simdjson::TAPE_ERROR);
        const std::string_view key = m_tokens.String(i);
        i += 2;
        return key;
    }

    // The first "columns" and "rows" members of the table object. The search stops once both
    // are found: what follows is not read.
    void FindMembers(size_t i, size_t &columns, size_t &rows) const
    {
        if (m_tokens.Kind(i++) != '{')
            ThrowNoTable();
        if (m_tokens.Kind(i) == '}')
            return;
        do {
            const std::string_view key = Key(i);
            if (key == "columns" && columns == kNone)
                columns = i;
            else if (key == "rows" && rows == kNone)
                rows = i;
            if (columns != kNone && rows != kNone)
                return;
            i = m_tokens.Skip(i);
        } while (Next(i, '}'));
    }

    std::vector<ColumnText> ReadColumns(size_t i) const
    {
        std::vector<ColumnText> described;
        ++i; // the '['
        if (m_tokens.Kind(i) == ']')
            return described;
        do {
            ColumnText &text = described.emplace_back();
            if (m_tokens.Kind(i) != '{') {
                i = m_tokens.Skip(i);
                continue;
            }
            ++i;
            // The first member of each name counts, as a lookup by name would find it.
            bool seenName = false, seenType = false, seenSize = false;
            bool nameOk = false, typeOk = false;
            if (m_tokens.Kind(i) == '}') {
                ++i;
                continue;
            }
            do {
                const std::string_view key = Key(i);
                if (key == "name" && !seenName) {
                    seenName = true;
                    nameOk = ReadText(i, text.name);
                } else if (key == "type" && !seenType) {
                    seenType = true;
                    typeOk = ReadText(i, text.type);
                } else if (key == "size" && !seenSize) {
                    seenSize = true;
                    text.size = ReadSize(i);
                }
                i = m_tokens.Skip(i);
            } while (Next(i, '}'));
            text.complete = nameOk && typeOk;
        } while (Next(i, ']'));
        return described;
    }

    // A string value; false when it is of another kind.
    bool ReadText(size_t i, std::string &out) const
    {
        if (m_tokens.Kind(i) != '"')
            return false;
        out.assign(m_tokens.String(i));
        return true;
    }

    // A 64-bit integer, else no size.
    int64_t ReadSize(size_t i) const
    {
        const char c = m_tokens.Kind(i);
        if (c != '-' && (c < '0' || c > '9'))
            return 0;
        const Number number = ParseNumber(i);
        return number.kind == Number::Kind::Signed ? number.i : 0;
    }

    // simdjson's own number parsing, as its documents have it.
    Number ParseNumber(size_t i) const
    {
        // Inside a table a number is never the text's last token, so the parse stops at the
        // character after it and never reads past the text.
        if (i + 1 >= m_tokens.Count())
            Fail(simdjson::TAPE_ERROR);
        Number number;
        NumberWriter writer{&number};
        if (const error_code error = simdjson::builtin::numberparsing::parse_number(
                reinterpret_cast<const uint8_t *>(m_tokens.Start(i)), writer))
            Fail(error);
        return number;
    }

    void ReadRows(size_t i, DataSet &ds)
    {
        const int fieldCount = ds.FieldCount();
        std::vector<const Field *> fields(size_t(fieldCount), nullptr);
        for (int c = 0; c < fieldCount; ++c)
            fields[size_t(c)] = &ds.Fields(c);
        TableLoader loader(ds);
        ++i; // the '['
        if (m_tokens.Kind(i) != ']') {
            const size_t first = i;
            do {
                if (loader.Rows() == kSample)
                    ReserveRest(loader, fieldCount, m_tokens.Start(first), m_tokens.Start(i));
                const char open = m_tokens.Kind(i++);
                if (open != '[') {
                    if (open == ']' || open == '}' || open == ',' || open == ':' || open == '\0')
                        Fail(simdjson::TAPE_ERROR);
                    throw ProtocolError(QStringLiteral("A table row must be an array"));
                }
                loader.BeginRow();
                int c = 0;
                if (m_tokens.Kind(i) == ']') {
                    ++i;
                } else {
                    do {
                        if (c >= fieldCount) {
                            if (m_tokens.Kind(i) == ']' || m_tokens.Kind(i) == ',')
                                Fail(simdjson::TAPE_ERROR);
                            throw ProtocolError(
                                QStringLiteral("A table row has more cells than columns"));
                        }
                        ReadCell(loader, *fields[size_t(c)], c, i++);
                        ++c;
                    } while (Next(i, ']'));
                }
                if (c != fieldCount)
                    throw ProtocolError(QStringLiteral("A table row has fewer cells than columns"));
                loader.EndRow();
            } while (Next(i, ']'));
        }
        loader.Finish();
    }

    // After the first rows: room for the rest, estimated from the bytes those rows took and
    // the bytes left, with an eighth to spare, so the columns are reserved once instead of
    // growing (and copying) as the rows arrive.
    void ReserveRest(TableLoader &loader, int fieldCount, const char *first, const char *next) const
    {
        const size_t sampleBytes = size_t(next - first);
        if (sampleBytes == 0 || m_end <= next)
            return;
        size_t rows = kSample + size_t(m_end - next) * kSample / sampleBytes;
        rows += rows / 8;
        std::vector<size_t> textBytes(size_t(fieldCount), 0);
        for (int c = 0; c < fieldCount; ++c)
            textBytes[size_t(c)] = loader.TextBytes(c) * rows / kSample;
        loader.Reserve(rows, textBytes);
    }

    // One cell into its column; the JSON kind must suit the column's type.
    void ReadCell(TableLoader &loader, const Field &field, int c, size_t i) const
    {
        switch (m_tokens.Kind(i)) {
        case '"':
            // Text is read in place or unescaped into a buffer, padded either way.
            if (field.DataType() == FieldType::Blob)
                loader.Text(c, Base64(field, m_tokens.String(i)));
            else
                loader.PaddedText(c, m_tokens.String(i));
            return;
        case 'n':
            if (!m_tokens.IsAtom(i, "null"))
                Fail(simdjson::N_ATOM_ERROR);
            loader.Null(c);
            return;
        case 't':
            if (!m_tokens.IsAtom(i, "true"))
                Fail(simdjson::T_ATOM_ERROR);
            loader.Bool(c, true);
            return;
        case 'f':
            if (!m_tokens.IsAtom(i, "false"))
                Fail(simdjson::F_ATOM_ERROR);
            loader.Bool(c, false);
            return;
        case '[':
        case '{':
            throw ConversionError(QStringLiteral("Field '%1': a cell cannot be %2")
                                      .arg(field.FieldName(), m_tokens.Kind(i) == '['
                                                                  ? QStringLiteral("array")
                                                                  : QStringLiteral("object")));
        case ']':
        case '}':
        case ',':
        case ':':
        case '\0':
            Fail(simdjson::TAPE_ERROR);
        default:
            break;
        }
        // Inside a table a number is never the text's last token: reading it stops at the
        // character after it, before the text's end.
        if (i + 1 >= m_tokens.Count())
            Fail(simdjson::TAPE_ERROR);
        if (ShortNumber(loader, c, m_tokens.Start(i)))
            return;
        const Number number = ParseNumber(i);
        switch (number.kind) {
        case Number::Kind::Signed:
            loader.Int(c, number.i);
            return;
        case Number::Kind::Unsigned:
            loader.Double(c, double(number.u));
            return;
        case Number::Kind::Double:
            loader.Double(c, number.d);
            return;
        }
    }

    // The numbers tables are made of, read in one pass: an integer of up to 18 digits, or a
    // decimal of up to 15 significant digits without exponent. Its digits make an exact double
    // and so does the power of ten, so one division rounds it as the full parse would (the
    // parse's own fast path). Anything else, "-0" and leading zeros included, is left to it.
    static bool ShortNumber(TableLoader &loader, int field, const char *p)
    {
        const bool negative = *p == '-';
        p += negative;
        if (*p < '0' || *p > '9' || (p[0] == '0' && p[1] >= '0' && p[1] <= '9'))
            return false;
        uint64_t mantissa = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits)
            mantissa = mantissa * 10 + uint64_t(*p - '0');
        int fraction = 0;
        if (*p == '.') {
            ++p;
            for (; *p >= '0' && *p <= '9'; ++p, ++fraction)
                mantissa = mantissa * 10 + uint64_t(*p - '0');
            if (fraction == 0 || digits + fraction > 15)
                return false;
        } else if (digits > 18) {
            return false;
        }
        const char c = *p;
        if (!(c == ',' || c == ']' || c == '}' || IsBlank(c)) || (negative && mantissa == 0))
            return false;
        if (fraction == 0) {
            loader.Int(field, negative ? -int64_t(mantissa) : int64_t(mantissa));
            return true;
        }
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const double value = double(mantissa) / kPowers[fraction];
        loader.Double(field, negative ? -value : value);
        return true;
    }

    static bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    // A Blob cell's bytes; valid until the next call.
    std::string_view Base64(const Field &field, std::string_view text) const
    {
        auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromRawData(text.data(), qsizetype(text.size())),
            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw ConversionError(
                QStringLiteral("Field '%1': invalid base64").arg(field.FieldName()));
        m_bytes = std::move(*decoded);
        return std::string_view(m_bytes.constData(), size_t(m_bytes.size()));
    }

    static constexpr size_t kSample = 64;
    WireTokens &m_tokens;
    const char *m_end;
    mutable QByteArray m_bytes;
};

} // namespace

std::unique_ptr<DataSet> ReadWireTable(WireTokens &tokens, size_t at, const char *end)
{
    return TableReader(tokens, end).Read(at);
}

} // namespace platform
