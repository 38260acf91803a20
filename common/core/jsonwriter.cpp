#include "jsonwriter.h"

#include "bulkmemory.h"
#include "dataset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the start of s that goes out as it is (no quote, backslash or control character),
// eight bytes at a time: text cells seldom need escapes.
size_t PlainPrefix(const char *s, size_t n)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, s + i, 8);
        // The classic "has a zero byte" and "has a byte less than" tests: exact about whether
        // the word holds one, and bytes of 0x80 and above (UTF-8) never count.
        const quint64 quote = w ^ (kOnes * '"');
        const quint64 slash = w ^ (kOnes * '\\');
        const quint64 control = (w - kOnes * 0x20) & ~w;
        const quint64 quotes = (quote - kOnes) & ~quote;
        const quint64 slashes = (slash - kOnes) & ~slash;
        if ((control | quotes | slashes) & kHigh)
            break;
    }
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == '"' || c == '\\')
            return i;
    }
    return n;
}

// The escape for one byte that needs it; returns its length (at most 6).
int Escape(unsigned char c, char *out)
{
    switch (c) {
    case '"':
        out[0] = '\\', out[1] = '"';
        return 2;
    case '\\':
        out[0] = '\\', out[1] = '\\';
        return 2;
    case '\n':
        out[0] = '\\', out[1] = 'n';
        return 2;
    case '\r':
        out[0] = '\\', out[1] = 'r';
        return 2;
    case '\t':
        out[0] = '\\', out[1] = 't';
        return 2;
    default:
        out[0] = '\\', out[1] = 'u', out[2] = '0', out[3] = '0';
        out[4] = kHex[c >> 4], out[5] = kHex[c & 15];
        return 6;
    }
}

constexpr size_t kNumberRoom = 32;

char *FormatInt(char *p, qint64 value)
{
    return std::to_chars(p, p + kNumberRoom, value).ptr;
}

// A finite double in its shortest form that reads back the same.
char *FormatDouble(char *p, double value)
{
    // Prices and amounts mostly have at most two decimals: write those from an integer count
    // of hundredths when that reads back as the same double, which is much faster than the
    // general shortest form.
    const double hundredths = std::nearbyint(value * 100.0);
    if (std::abs(hundredths) < 9.0e15 && hundredths / 100.0 == value) {
        const qint64 n = qint64(hundredths);
        const quint64 a = quint64(n < 0 ? -n : n);
        if (n < 0)
            *p++ = '-';
        p = std::to_chars(p, p + kNumberRoom, a / 100).ptr;
        const unsigned cents = unsigned(a % 100);
        if (cents) {
            *p++ = '.';
            *p++ = char('0' + cents / 10);
            if (cents % 10)
                *p++ = char('0' + cents % 10);
        }
        return p;
    }
    // Past the 64-bit integers the shortest form can be a long run of digits (1e20 as
    // "100000000000000000000"), which integer-minded readers refuse: the client's parser
    // does. An exponent keeps it a number for every reader.
    if (std::abs(value) >= 9.0e18)
        return std::to_chars(p, p + kNumberRoom, value, std::chars_format::scientific).ptr;
    return std::to_chars(p, p + kNumberRoom, value).ptr;
}

// Writes straight into the output's storage through a cursor, growing it ahead of need, so a
// table's cells cost no per-append checks. The output is cut to what was written at the end.
class Cursor
{
public:
    explicit Cursor(QByteArray &out) : m_out(out)
    {
        const qsizetype used = out.size();
        out.resize(std::max(out.capacity(), used));
        m_base = out.data();
        m_p = m_base + used;
        m_end = m_base + out.size();
    }
    ~Cursor() { m_out.resize(qsizetype(Used())); }
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    size_t Used() const { return size_t(m_p - m_base); }
    // Room for `total` bytes in all, in fresh memory the kernel may back with huge pages.
    void Reserve(size_t total)
    {
        if (total <= size_t(m_end - m_base))
            return;
        Grow(total - Used());
        AdviseHugePages(m_p, size_t(m_end - m_p));
    }
    void Ensure(size_t n)
    {
        if (size_t(m_end - m_p) < n)
            Grow(n);
    }
    void Put(char c)
    {
        Ensure(1);
        *m_p++ = c;
    }
    void Put(const char *s, size_t n)
    {
        Ensure(n);
        std::memcpy(m_p, s, n);
        m_p += n;
    }
    void Int(qint64 value)
    {
        Ensure(kNumberRoom);
        m_p = FormatInt(m_p, value);
    }
    void Double(double value)
    {
        if (!std::isfinite(value)) {
            Put("null", 4);
            return;
        }
        Ensure(kNumberRoom);
        m_p = FormatDouble(m_p, value);
    }
    void Quoted(std::string_view s)
    {
        Ensure(s.size() + 2);
        *m_p++ = '"';
        const char *at = s.data();
        size_t left = s.size();
        for (;;) {
            const size_t plain = PlainPrefix(at, left);
            Ensure(plain + 7);
            std::memcpy(m_p, at, plain);
            m_p += plain;
            if (plain == left)
                break;
            m_p += Escape(static_cast<unsigned char>(at[plain]), m_p);
            at += plain + 1;
            left -= plain + 1;
        }
        *m_p++ = '"';
    }

private:
    void Grow(size_t n)
    {
        const size_t used = Used();
        const size_t want = std::max(used + n, size_t(m_end - m_base) * 2);
        m_out.resize(qsizetype(want));
        m_base = m_out.data();
        m_p = m_base + used;
        m_end = m_base + m_out.size();
    }

    QByteArray &m_out;
    char *m_base = nullptr;
    char *m_p = nullptr;
    char *m_end = nullptr;
};

} // namespace

void JsonWriter::Separate()
{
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
    char buf[kNumberRoom];
    m_out.append(buf, qsizetype(FormatInt(buf, value) - buf));
}

void JsonWriter::Double(double value)
{
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    Separate();
    char buf[kNumberRoom];
    m_out.append(buf, qsizetype(FormatDouble(buf, value) - buf));
}

void JsonWriter::String(std::string_view utf8)
{
    Separate();
    Quoted(utf8);
}

void JsonWriter::Quoted(std::string_view s)
{
    m_out.append('"');
    const char *at = s.data();
    size_t left = s.size();
    for (;;) {
        const size_t plain = PlainPrefix(at, left);
        m_out.append(at, qsizetype(plain));
        if (plain == left)
            break;
        char esc[6];
        m_out.append(esc, Escape(static_cast<unsigned char>(at[plain]), esc));
        at += plain + 1;
        left -= plain + 1;
    }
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
    WriteRows(table);
    EndArray();
    EndObject();
}

void JsonWriter::WriteRows(const DataSet &table)
{
    const int rows = table.RecordCount();
    const int cols = table.FieldCount();
    Cursor out(m_out);
    const size_t start = out.Used();
    // Once a few rows are written, their size tells how much the rest will take: one
    // reservation instead of the buffer doubling (and copying) many times.
    constexpr int kSample = 64;
    for (int r = 0; r < rows; ++r) {
        if (r == kSample) {
            const size_t perRow = (out.Used() - start) / kSample;
            out.Reserve(out.Used() + perRow * size_t(rows - r) + perRow * size_t(rows - r) / 16);
        }
        if (r)
            out.Put(',');
        out.Put('[');
        for (int c = 0; c < cols; ++c) {
            if (c)
                out.Put(',');
            const Field &f = table.Fields(c);
            if (f.IsNullAt(r)) {
                out.Put("null", 4);
                continue;
            }
            switch (f.DataType()) {
            case FieldType::Integer:
            case FieldType::LargeInt:
                out.Int(f.IntAt(r));
                break;
            case FieldType::Boolean:
                if (f.IntAt(r) != 0)
                    out.Put("true", 4);
                else
                    out.Put("false", 5);
                break;
            case FieldType::Float:
            case FieldType::Currency:
            case FieldType::Date:
            case FieldType::DateTime:
                out.Double(f.FloatAt(r));
                break;
            case FieldType::String:
            case FieldType::Memo:
                out.Quoted(f.Utf8At(r));
                break;
            case FieldType::Blob: {
                const QByteArray base64 = f.BytesAt(r).toBase64();
                out.Quoted(std::string_view(base64.constData(), size_t(base64.size())));
                break;
            }
            }
        }
        out.Put(']');
    }
}

} // namespace platform
