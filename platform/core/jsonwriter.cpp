/*
 * Appends compact JSON text to m_out as a stream of calls. Each value or key first calls Separate,
 * which writes the comma between siblings and skips it right after a key. State carried in m_first
 * and m_afterKey decides this, so inside objects a Key must come before each value. Numbers use a
 * fast exact form where one exists, strings are escaped byte by byte, and Table writes a DataSet
 * as a "columns" array followed by a "rows" array of cell arrays.
 */
#include "jsonwriter.h"

#include "dataset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

void JsonWriter::Separate()
{
    // A value directly after its key takes no comma; the flag is used up here.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first)
        m_out.append(',');
    m_first = false;
}

void JsonWriter::Key(std::string_view key)
{
    Separate();
    Quoted(key);
    m_out.append(':');
    m_afterKey = true;
}

void JsonWriter::Null()
{
    Separate();
    m_out.append("null", 4);
}

void JsonWriter::Bool(bool value)
{
    Separate();
    if (value)
        m_out.append("true", 4);
    else
        m_out.append("false", 5);
}

void JsonWriter::Int(qint64 value)
{
    Separate();
    // 24 bytes hold the longest qint64, which is 20 characters with its sign.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    m_out.append(buf, qsizetype(res.ptr - buf));
}

void JsonWriter::Double(double value)
{
    // NaN and infinities have no JSON form, so they are written as null.
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    Separate();
    char buf[32];
    // Prices and amounts mostly have at most two decimals: write those from an integer count
    // of hundredths when that reads back as the same double, which is much faster than the
    // general shortest form.
    const double hundredths = std::nearbyint(value * 100.0);
    // The bound keeps the count exact in a double and inside qint64, and the division check proves
    // the round trip: 12.5 gives 1250 and is written this way, but 0.1 + 0.2 gives 30, and 30 /
    // 100 differs from the value, so it takes the general path.
    if (std::abs(hundredths) < 9.0e15 && hundredths / 100.0 == value) {
        const qint64 n = qint64(hundredths);
        // Negating n cannot overflow here because its size is below 9e15.
        const quint64 a = quint64(n < 0 ? -n : n);
        char *p = buf;
        if (n < 0)
            *p++ = '-';
        p = std::to_chars(p, buf + sizeof buf, a / 100).ptr;
        const unsigned cents = unsigned(a % 100);
        // Trailing zeros are dropped: 1205 writes "12.05", 1250 writes "12.5", and 1200 writes
        // "12".
        if (cents) {
            *p++ = '.';
            *p++ = char('0' + cents / 10);
            if (cents % 10)
                *p++ = char('0' + cents % 10);
        }
        m_out.append(buf, qsizetype(p - buf));
        return;
    }
    // to_chars without a format writes the shortest text that reads back as the same double.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    m_out.append(buf, qsizetype(res.ptr - buf));
}

void JsonWriter::String(std::string_view utf8)
{
    Separate();
    Quoted(utf8);
}

void JsonWriter::Quoted(std::string_view s)
{
    static constexpr char kHex[] = "0123456789abcdef";
    m_out.append('"');
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x20 up pass through, including UTF-8 sequences, and are copied in runs with
        // one append per run.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        m_out.append(s.data() + start, qsizetype(i - start));
        start = i + 1;
        switch (c) {
        case '"':
            m_out.append("\\\"", 2);
            break;
        case '\\':
            m_out.append("\\\\", 2);
            break;
        case '\n':
            m_out.append("\\n", 2);
            break;
        case '\r':
            m_out.append("\\r", 2);
            break;
        case '\t':
            m_out.append("\\t", 2);
            break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            m_out.append(esc, 6);
        }
        }
    }
    m_out.append(s.data() + start, qsizetype(s.size() - start));
    m_out.append('"');
}

void JsonWriter::Value(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        Null();
        break;
    case QJsonValue::Bool:
        Bool(value.toBool());
        break;
    case QJsonValue::Double: {
        // Whole numbers (also those held exactly as 64-bit integers) are written as integers.
        constexpr qint64 kNotWhole = std::numeric_limits<qint64>::min();
        // toInteger returns the sentinel when the double is not whole or is out of range; a real
        // qint64 minimum is then written through Double.
        const qint64 whole = value.toInteger(kNotWhole);
        if (whole != kNotWhole)
            Int(whole);
        else
            Double(value.toDouble());
        break;
    }
    case QJsonValue::String:
        String(value.toString());
        break;
    case QJsonValue::Array:
        // Qt serialises nested arrays and objects, and Raw inserts that text as it is.
        Raw(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString());
        break;
    case QJsonValue::Object:
        Raw(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString());
        break;
    }
}

void JsonWriter::Raw(std::string_view json)
{
    Separate();
    m_out.append(json.data(), qsizetype(json.size()));
}

void JsonWriter::Table(const DataSet &table)
{
    BeginObject();
    Key("columns");
    BeginArray();
    for (int c = 0; c < table.FieldCount(); ++c) {
        const Field &f = table.Fields(c);
        BeginObject();
        Key("name");
        String(f.FieldName());
        Key("type");
        String(FieldTypeName(f.DataType()));
        Key("size");
        Int(f.Size());
        EndObject();
    }
    EndArray();
    Key("rows");
    BeginArray();
    const int rows = table.RecordCount();
    const int cols = table.FieldCount();
    // Rough reservation: keeps the buffer from doubling many times for large tables.
    m_out.reserve(m_out.size() + qsizetype(rows) * cols * 8);
    for (int r = 0; r < rows; ++r) {
        BeginArray();
        for (int c = 0; c < cols; ++c) {
            const Field &f = table.Fields(c);
            if (f.IsNullAt(r)) {
                Null();
                continue;
            }
            switch (f.DataType()) {
            case FieldType::Integer:
            case FieldType::LargeInt:
                Int(f.IntAt(r));
                break;
            case FieldType::Boolean:
                Bool(f.IntAt(r) != 0);
                break;
            case FieldType::Float:
            case FieldType::Currency:
            case FieldType::Date:
            case FieldType::DateTime:
                // Dates and times are written as their stored floating value, not as text.
                Double(f.FloatAt(r));
                break;
            case FieldType::String:
            case FieldType::Memo:
                String(f.Utf8At(r));
                break;
            case FieldType::Blob:
                // Blob bytes go out as a base64 string.
                String(f.BytesAt(r).toBase64().toStdString());
                break;
            }
        }
        EndArray();
    }
    EndArray();
    EndObject();
}

} // namespace platform
