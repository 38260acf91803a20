/*
 * Keeps a table's values by column and converts between column types on the way in and out. Each
 * Field appends one value per row to the vector of its type (integers, doubles, or spans into a
 * UTF-8 arena), plus one null flag, and every vector draws from the owning DataSet's BulkMemory.
 * Reads by row turn those back into QVariant, numbers or text. DataSet keeps the fields in step
 * through EndAppend, moves a cursor over the rows, and runs edits: SetValue needs Edit state and
 * records the first old value of each field, so that Cancel can write it back through StoreAt.
 */
#include "dataset.h"

#include "daynumber.h"
#include "error.h"
#include "numberformat.h"

#include <QStringEncoder>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// One row of the type table: the name used on the wire and the class name that ClassName reports.
struct TypeName
{
    FieldType type;
    std::string_view name;
    const char *className;
};

// Describe indexes this table by the enumerator's integer value, so the entries must stay in
// FieldType order, one per enumerator.
constexpr std::array<TypeName, 10> kTypes{{
    {FieldType::Integer, "Integer", "TIntegerField"},
    {FieldType::LargeInt, "LargeInt", "TLargeintField"},
    {FieldType::Float, "Float", "TFloatField"},
    {FieldType::Currency, "Currency", "TCurrencyField"},
    {FieldType::String, "String", "TWideStringField"},
    {FieldType::Memo, "Memo", "TWideMemoField"},
    {FieldType::Boolean, "Boolean", "TBooleanField"},
    {FieldType::Date, "Date", "TDateField"},
    {FieldType::DateTime, "DateTime", "TDateTimeField"},
    {FieldType::Blob, "Blob", "TBlobField"},
}};

const TypeName &Describe(FieldType type)
{
    return kTypes[size_t(type)];
}

} // namespace

QString FieldTypeName(FieldType type)
{
    return QString::fromLatin1(Describe(type).name.data(), qsizetype(Describe(type).name.size()));
}

// Linear search with an exact, case-sensitive match; an unknown name gives nullopt.
std::optional<FieldType> FieldTypeFromName(std::string_view name)
{
    for (const auto &t : kTypes)
        if (t.name == name)
            return t.type;
    return std::nullopt;
}

// Every column vector takes the owner's m_memory as its resource; DataSet declares m_memory before
// m_fields, so the memory is built before any field and destroyed after them.
Field::Field(QString name, FieldType type, int size, int index, DataSet *owner)
    : m_name(std::move(name)), m_type(type), m_size(size), m_index(index), m_owner(owner),
      m_ints(&owner->m_memory), m_doubles(&owner->m_memory), m_spans(&owner->m_memory),
      m_arena(&owner->m_memory), m_null(&owner->m_memory)
{
}

QString Field::ClassName() const
{
    return QString::fromLatin1(Describe(m_type).className);
}

// Boolean shares the integer vector and is stored as 0 or 1.
bool Field::UsesInts() const
{
    return m_type == FieldType::Integer || m_type == FieldType::LargeInt ||
           m_type == FieldType::Boolean;
}

// Date and DateTime are kept as day numbers in the double vector; String, Memo and Blob use
// neither vector and go to spans.
bool Field::UsesDoubles() const
{
    return m_type == FieldType::Float || m_type == FieldType::Currency ||
           m_type == FieldType::Date || m_type == FieldType::DateTime;
}

void Field::Reserve(size_t rows, size_t textBytes)
{
    // The null flags always get room; only one value vector is reserved, matching the column type.
    m_null.reserve(rows);
    if (UsesInts())
        m_ints.reserve(rows);
    else if (UsesDoubles())
        m_doubles.reserve(rows);
    else {
        m_spans.reserve(rows);
        // Room for the text is added to what the arena already holds, not set as a total.
        if (textBytes)
            m_arena.reserve(m_arena.size() + textBytes);
    }
}

// Example: 1000 rows of Integer give 1000 * (8 + 1) + 32 = 9032 bytes; 1000 rows of String with
// 5000 text bytes give 1000 * (8 + 1) + 5001 + 32 = 14033, since a Span is two 32-bit values.
size_t Field::ReservedBytes(size_t rows, size_t textBytes) const
{
    const size_t values = UsesInts()      ? sizeof(qint64)
                          : UsesDoubles() ? sizeof(double)
                                          : sizeof(Span);
    // Room for each vector's alignment and the arena's terminating zero.
    return rows * (values + sizeof(quint8)) + (UsesInts() || UsesDoubles() ? 0 : textBytes + 1) +
           32;
}

// Every vector gets a placeholder so that all of them keep one entry per row; a null text cell is
// an empty span at the arena's end.
void Field::AppendNull()
{
    m_null.push_back(1);
    if (UsesInts())
        m_ints.push_back(0);
    else if (UsesDoubles())
        m_doubles.push_back(0);
    else
        m_spans.push_back({quint32(m_arena.size()), 0});
}

// Reached from AppendInt for Boolean, double and text columns. The text branch returns early
// because AppendUtf8 pushes its own null flag.
void Field::AppendIntSlow(qint64 value)
{
    if (UsesInts()) {
        m_ints.push_back(m_type == FieldType::Boolean ? (value != 0) : value);
    } else if (UsesDoubles()) {
        m_doubles.push_back(double(value));
    } else {
        AppendUtf8(QByteArray::number(value).toStdString());
        return;
    }
    m_null.push_back(0);
}

// Integer columns take only finite whole values in [-2^63, 2^63): 3.0 stores 3, while 2.5 or NaN
// throws ConversionError. Text columns get the shortest round-trip form from to_chars, which fits
// in 32 bytes.
void Field::AppendDoubleSlow(double value)
{
    if (UsesDoubles()) {
        m_doubles.push_back(value);
    } else if (UsesInts()) {
        // 2^63 itself does not fit: converting it (or more) to an integer is undefined.
        constexpr double kLimit = 9223372036854775808.0;
        if (!std::isfinite(value) || value != std::trunc(value) || value >= kLimit ||
            value < -kLimit)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                      .arg(value)
                                      .arg(m_name));
        m_ints.push_back(m_type == FieldType::Boolean ? (value != 0) : qint64(value));
    } else {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        AppendUtf8(std::string_view(buf, size_t(res.ptr - buf)));
        return;
    }
    m_null.push_back(0);
}

// Numeric columns parse the text through AppendVariant's QString conversion. Text columns get here
// when the arena would pass 32-bit offsets, and then throw.
void Field::AppendUtf8Slow(std::string_view text)
{
    if (UsesInts() || UsesDoubles()) {
        AppendVariant(QVariant(QString::fromUtf8(text.data(), qsizetype(text.size()))));
        return;
    }
    if (quint64(m_arena.size()) + text.size() > std::numeric_limits<quint32>::max())
        throw Error(QStringLiteral("Field '%1': too much text for one column").arg(m_name));
    m_spans.push_back({quint32(m_arena.size()), quint32(text.size())});
    m_arena.insert(m_arena.end(), text.data(), text.data() + text.size());
    m_null.push_back(0);
}

void Field::AppendBytes(const QByteArray &bytes)
{
    AppendUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Encodes straight into the arena: it grows by three bytes per UTF-16 unit, encodes, then shrinks
// to what was written. Example: "héllo" has 5 units, so it grows by 15 bytes and keeps 6.
void Field::AppendString(QStringView text)
{
    const size_t at = m_arena.size();
    // UTF-8 takes at most three bytes for each UTF-16 unit.
    const size_t most = size_t(text.size()) * 3;
    // Blob columns, and text that could cross the 32-bit offset limit, go through a QByteArray
    // copy and the checked path instead.
    if ((m_type != FieldType::String && m_type != FieldType::Memo) || at + most > kMostText) {
        AppendBytes(text.toUtf8());
        return;
    }
    m_arena.resize(at + most);
    QStringEncoder encoder(QStringEncoder::Utf8);
    char *const end = encoder.appendToBuffer(m_arena.data() + at, text);
    const size_t bytes = size_t(end - (m_arena.data() + at));
    m_arena.resize(at + bytes);
    m_spans.push_back({quint32(at), quint32(bytes)});
    m_null.push_back(0);
}

// A null or invalid variant becomes a null cell. No branch pushes anything before it could throw,
// so a failed conversion leaves the column as it was.
void Field::AppendVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid()) {
        AppendNull();
        return;
    }
    if (UsesInts()) {
        bool ok = false;
        // A Bool variant is taken as 0 or 1. Otherwise toLongLong is tried first, and when it
        // fails a whole double in range is accepted, so the text "42.0" stores 42.
        const qint64 v = value.typeId() == QMetaType::Bool ? value.toBool() : value.toLongLong(&ok);
        if (!ok && value.typeId() != QMetaType::Bool) {
            const double d = value.toDouble(&ok);
            if (!ok || d != std::trunc(d) || d >= 9223372036854775808.0 ||
                d < -9223372036854775808.0)
                throw ConversionError(
                    QStringLiteral("'%1' is not a valid integer value for field '%2'")
                        .arg(value.toString(), m_name));
            m_ints.push_back(qint64(d));
        } else {
            m_ints.push_back(m_type == FieldType::Boolean ? (v != 0) : v);
        }
        m_null.push_back(0);
    } else if (UsesDoubles()) {
        bool ok = false;
        double d = 0;
        if (value.typeId() == QMetaType::QDate)
            d = DateToDayNumber(value.toDate()), ok = true;
        else if (value.typeId() == QMetaType::QDateTime)
            d = DateTimeToDayNumber(value.toDateTime()), ok = true;
        else
            d = value.toDouble(&ok);
        if (!ok)
            throw ConversionError(
                QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                    .arg(value.toString(), m_name));
        m_doubles.push_back(d);
        m_null.push_back(0);
    } else if (m_type == FieldType::Blob) {
        AppendBytes(value.toByteArray());
    } else if (value.typeId() == QMetaType::QString) {
        // A QString variant is encoded in place by AppendString, without converting the variant
        // first.
        AppendString(*static_cast<const QString *>(value.constData()));
    } else {
        AppendBytes(value.toString().toUtf8());
    }
}

// Each current-record accessor gives null, zero or empty when the cursor is -1, which is the case
// for an empty or closed dataset.
bool Field::IsNull() const
{
    return m_owner->m_row < 0 || IsNullAt(m_owner->m_row);
}

QVariant Field::Value() const
{
    return m_owner->m_row < 0 ? QVariant() : ValueAt(m_owner->m_row);
}

qint64 Field::AsLargeInt() const
{
    return m_owner->m_row < 0 ? 0 : IntAt(m_owner->m_row);
}

int Field::AsInteger() const
{
    // Narrows the 64-bit value to int.
    return int(AsLargeInt());
}

double Field::AsFloat() const
{
    return m_owner->m_row < 0 ? 0.0 : FloatAt(m_owner->m_row);
}

bool Field::AsBoolean() const
{
    return AsLargeInt() != 0;
}

QString Field::AsString() const
{
    return m_owner->m_row < 0 ? QString() : StringAt(m_owner->m_row);
}

QByteArray Field::AsBytes() const
{
    return m_owner->m_row < 0 ? QByteArray() : BytesAt(m_owner->m_row);
}

QString Field::DisplayText() const
{
    return m_owner->m_row < 0 ? QString() : DisplayTextAt(m_owner->m_row);
}

// Integer comes back as an int QVariant and LargeInt as a 64-bit one; Date and DateTime are
// rebuilt from day numbers.
QVariant Field::ValueAt(int row) const
{
    if (IsNullAt(row))
        return QVariant();
    switch (m_type) {
    case FieldType::Integer:
        return QVariant(int(m_ints[size_t(row)]));
    case FieldType::LargeInt:
        return QVariant(m_ints[size_t(row)]);
    case FieldType::Boolean:
        return QVariant(m_ints[size_t(row)] != 0);
    case FieldType::Float:
    case FieldType::Currency:
        return QVariant(m_doubles[size_t(row)]);
    case FieldType::Date:
        return QVariant(DayNumberToDate(m_doubles[size_t(row)]));
    case FieldType::DateTime:
        return QVariant(DayNumberToDateTime(m_doubles[size_t(row)]));
    case FieldType::Blob:
        return QVariant(BytesAt(row));
    case FieldType::String:
    case FieldType::Memo:
        return QVariant(StringAt(row));
    }
    return QVariant();
}

// Doubles round to the nearest integer (2.5 gives 3). Text is trimmed and parsed, and text that
// does not parse throws. A Blob reaches the parse as "(BLOB)" through StringAt and so throws.
qint64 Field::IntAt(int row) const
{
    if (IsNullAt(row))
        return 0;
    if (UsesInts())
        return m_ints[size_t(row)];
    if (UsesDoubles())
        return qint64(std::llround(m_doubles[size_t(row)]));
    bool ok = false;
    const qint64 v = StringAt(row).trimmed().toLongLong(&ok);
    if (!ok)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(StringAt(row)));
    return v;
}

double Field::FloatAt(int row) const
{
    if (IsNullAt(row))
        return 0.0;
    if (UsesDoubles())
        return m_doubles[size_t(row)];
    if (UsesInts())
        return double(m_ints[size_t(row)]);
    bool ok = false;
    const double v = StringAt(row).trimmed().toDouble(&ok);
    if (!ok)
        throw ConversionError(
            QStringLiteral("'%1' is not a valid floating point value").arg(StringAt(row)));
    return v;
}

std::string_view Field::Utf8At(int row) const
{
    // Numeric columns have no spans, so they give an empty view here.
    if (m_spans.empty() || IsNullAt(row))
        return {};
    const Span &s = m_spans[size_t(row)];
    if (s.length == 0)
        return std::string_view("", 0); // an arena that holds nothing has no data pointer
    return std::string_view(m_arena.data() + s.offset, size_t(s.length));
}

QString Field::StringAt(int row) const
{
    if (IsNullAt(row))
        return QString();
    // Non-text columns give their display text in the default locale.
    if (IsText()) {
        const std::string_view v = Utf8At(row);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    return DisplayTextAt(row);
}

QByteArray Field::BytesAt(int row) const
{
    const std::string_view v = Utf8At(row);
    return QByteArray(v.data(), qsizetype(v.size()));
}

QString Field::DisplayTextAt(int row, const QLocale &locale) const
{
    if (IsNullAt(row))
        return QString();
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        // With a display format, an integer is formatted as a double.
        return m_displayFormat.isEmpty()
                   ? QString::number(m_ints[size_t(row)])
                   : FormatFloat(m_displayFormat, double(m_ints[size_t(row)]), locale);
    case FieldType::Float:
        return m_displayFormat.isEmpty()
                   ? FormatGeneral(m_doubles[size_t(row)], locale)
                   : FormatFloat(m_displayFormat, m_doubles[size_t(row)], locale);
    case FieldType::Currency:
        // Currency falls back to ",0.00" when no format is set.
        return FormatFloat(m_displayFormat.isEmpty() ? QStringLiteral(",0.00") : m_displayFormat,
                           m_doubles[size_t(row)], locale);
    case FieldType::Boolean:
        return m_ints[size_t(row)] ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return DayNumberToDate(m_doubles[size_t(row)]).toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::DateTime: {
        const QDateTime dt = DayNumberToDateTime(m_doubles[size_t(row)]);
        // A DateTime at exactly midnight shows only its date.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                        : dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case FieldType::String:
    case FieldType::Memo: {
        const std::string_view v = Utf8At(row);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    }
    return QString();
}

// Only for a row that already exists. The value is appended, moved into the row, then popped. For
// text, the old bytes stay in the arena and the span now points at the new bytes at its end.
void Field::StoreAt(int row, const QVariant &value)
{
    // Append the new value at the end, then move it into place: one conversion path.
    AppendVariant(value);
    const size_t last = m_null.size() - 1;
    m_null[size_t(row)] = m_null[last];
    m_null.pop_back();
    if (UsesInts()) {
        m_ints[size_t(row)] = m_ints[last];
        m_ints.pop_back();
    } else if (UsesDoubles()) {
        m_doubles[size_t(row)] = m_doubles[last];
        m_doubles.pop_back();
    } else {
        m_spans[size_t(row)] = m_spans[last];
        m_spans.pop_back();
    }
}

// RequireEdit throws outside Edit state. The old value is read before StoreAt overwrites it.
void Field::SetValue(const QVariant &value)
{
    m_owner->RequireEdit();
    const int row = m_owner->m_row;
    m_owner->Remember(m_index, ValueAt(row));
    StoreAt(row, value);
}

DataSet::DataSet() = default;
DataSet::~DataSet() = default;

Field &DataSet::AddField(const QString &name, FieldType type, int size)
{
    // The field's index is its position in m_fields, which Cancel and the undo entries rely on.
    Q_ASSERT_X(m_rowCount == 0, "DataSet::AddField", "fields are defined before rows are loaded");
    m_fields.push_back(
        std::unique_ptr<Field>(new Field(name, type, size, int(m_fields.size()), this)));
    return *m_fields.back();
}

// Case-insensitive; the first matching field wins.
Field *DataSet::FindField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &DataSet::FieldByName(const QString &name) const
{
    if (Field *f = FindField(name))
        return *f;
    throw Error(QStringLiteral("Field '%1' not found").arg(name));
}

// Enters Browse state and puts the cursor on the first row, or on -1 when there are none.
void DataSet::Open()
{
    m_state = State::Browse;
    First();
}

// The columns go with their fields, but the blocks they used stay in m_memory until the DataSet
// itself is destroyed.
void DataSet::Close()
{
    m_state = State::Inactive;
    m_fields.clear();
    m_rowCount = 0;
    m_row = -1;
    m_eof = m_bof = true;
    m_undo.clear();
}

void DataSet::EndAppend()
{
    // The first field's count sets the row count; with no fields, m_rowCount stays as
    // AppendEmptyRow left it.
    const int count = m_fields.empty() ? m_rowCount : m_fields.front()->Count();
    for (const auto &f : m_fields)
        if (f->Count() != count)
            throw ProtocolError(QStringLiteral("Field '%1' has %2 values, expected %3")
                                    .arg(f->FieldName())
                                    .arg(f->Count())
                                    .arg(count));
    m_rowCount = count;
    // Rows loaded into an open, empty dataset get the cursor onto the first row.
    if (Active() && m_row < 0)
        First();
}

std::unique_ptr<DataSet> DataSet::CopyFields(std::span<const int> fields) const
{
    auto copy = std::make_unique<DataSet>();
    // Sums every column's bytes, plus 64 per field for alignment, so that one Expect block holds
    // the whole copy.
    size_t bytes = 0;
    for (const int f : fields) {
        const Field &from = *m_fields[size_t(f)];
        bytes += from.m_null.size() + from.m_ints.size() * sizeof(qint64) +
                 from.m_doubles.size() * sizeof(double) +
                 from.m_spans.size() * sizeof(Field::Span) + from.m_arena.size() + 64;
    }
    copy->m_memory.Expect(bytes);
    for (const int f : fields) {
        const Field &from = *m_fields[size_t(f)];
        // AddField's assertion holds because the copy's row count is only set after all columns
        // are copied.
        Field &to = copy->AddField(from.m_name, from.m_type, from.m_size);
        to.m_displayFormat = from.m_displayFormat;
        to.m_null.assign(from.m_null.begin(), from.m_null.end());
        to.m_ints.assign(from.m_ints.begin(), from.m_ints.end());
        to.m_doubles.assign(from.m_doubles.begin(), from.m_doubles.end());
        to.m_spans.assign(from.m_spans.begin(), from.m_spans.end());
        to.m_arena.assign(from.m_arena.begin(), from.m_arena.end());
    }
    copy->m_rowCount = m_rowCount;
    copy->Open();
    return copy;
}

// Sums first and asks for one block, so that the reserves that follow all land in it.
void DataSet::Reserve(size_t rows, std::span<const size_t> textBytes)
{
    const auto text = [&](size_t field) { return field < textBytes.size() ? textBytes[field] : 0; };
    size_t total = 0;
    for (size_t f = 0; f < m_fields.size(); ++f)
        total += m_fields[f]->ReservedBytes(rows, text(f));
    m_memory.Expect(total);
    for (size_t f = 0; f < m_fields.size(); ++f)
        m_fields[f]->Reserve(rows, text(f));
}

void DataSet::AppendEmptyRow()
{
    for (const auto &f : m_fields)
        f->AppendNull();
    ++m_rowCount;
}

void DataSet::First()
{
    // On an empty dataset the cursor is -1 and both Bof and Eof are true.
    m_row = m_rowCount > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rowCount == 0;
}

void DataSet::Next()
{
    // At the last row, Next sets Eof and leaves the cursor where it is.
    if (m_row + 1 < m_rowCount) {
        ++m_row;
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::Last()
{
    // On an empty dataset this leaves the row at -1 with Bof and Eof both true.
    m_row = m_rowCount - 1;
    m_eof = true;
    m_bof = m_rowCount == 0;
}

void DataSet::SetRow(int row)
{
    Q_ASSERT(row >= 0 && row < m_rowCount);
    m_row = row;
    m_bof = m_eof = false;
}

// Scans from row 0 and moves the cursor to the first match; with no match the cursor stays. A null
// value matches null cells. Text compares as strings, Blob as bytes, and every other type as
// doubles through FloatAt, so Booleans compare as 0/1 and dates as day numbers.
bool DataSet::Locate(const QString &fieldName, const QVariant &value)
{
    const Field &field = FieldByName(fieldName);
    for (int row = 0; row < m_rowCount; ++row) {
        bool match = false;
        if (value.isNull())
            match = field.IsNullAt(row);
        else if (field.IsNullAt(row))
            match = false;
        else if (field.IsText())
            match = field.StringAt(row) == value.toString();
        else if (field.DataType() == FieldType::Blob)
            match = field.BytesAt(row) == value.toByteArray();
        else
            match = field.FloatAt(row) == value.toDouble();
        if (match) {
            SetRow(row);
            return true;
        }
    }
    return false;
}

void DataSet::RequireEdit() const
{
    if (m_state != State::Edit)
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
}

// Linear search; the earliest value of each field is the one kept.
void DataSet::Remember(int field, const QVariant &oldValue)
{
    for (const auto &entry : m_undo)
        if (entry.first == field)
            return; // the first value before the edit is the one to restore
    m_undo.emplace_back(field, oldValue);
}

// Fails on a closed dataset or one with no current row; starts with an empty undo list.
void DataSet::Edit()
{
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (m_row < 0)
        throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_state = State::Edit;
    m_undo.clear();
}

// Keeps the stored values and drops the undo list.
void DataSet::Post()
{
    if (m_state == State::Edit)
        m_state = State::Browse;
    m_undo.clear();
}

// Outside Edit state it does nothing. Otherwise each field's first old value is written back into
// the current row.
void DataSet::Cancel()
{
    if (m_state != State::Edit)
        return;
    for (const auto &[field, value] : m_undo)
        m_fields[size_t(field)]->StoreAt(m_row, value);
    m_undo.clear();
    m_state = State::Browse;
}

} // namespace platform
