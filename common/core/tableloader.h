#pragma once

#include "dataset.h"

#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Fills a new DataSet row by row at the speed of its memory: every column is opened to the
// rows expected, and each value is written once in place, by row number. A value of another
// kind than its column keeps goes through the field's own Append calls and conversions. Each
// row gives one value to every field, in field order, between BeginRow and EndRow.
class TableLoader
{
public:
    explicit TableLoader(DataSet &ds);
    TableLoader(const TableLoader &) = delete;
    TableLoader &operator=(const TableLoader &) = delete;

    // Room for this many rows in all, and text bytes by field (as DataSet::Reserve).
    void Reserve(size_t rows, std::span<const size_t> textBytes = {});
    void BeginRow()
    {
        if (m_row == m_capacity)
            Grow(m_capacity * 2);
    }
    void EndRow() { ++m_row; }
    size_t Rows() const { return m_row; }
    size_t TextBytes(int field) const { return m_slots[size_t(field)].text; }
    // Closes the columns at the rows loaded; the dataset is then read and changed as ever.
    void Finish();

    void Null(int field)
    {
        Slot &s = m_slots[size_t(field)];
        s.nulls[m_row] = 1;
        if (s.ints)
            s.ints[m_row] = 0;
        else if (s.doubles)
            s.doubles[m_row] = 0;
        else
            s.spans[m_row] = {quint32(s.text), 0};
    }
    void Int(int field, qint64 value)
    {
        Slot &s = m_slots[size_t(field)];
        if (s.exactInts)
            s.ints[m_row] = value;
        else if (s.doubles) // a whole number in a Float column, as writers print 2.0
            s.doubles[m_row] = double(value);
        else if (s.ints) // Boolean
            s.ints[m_row] = value != 0;
        else
            return OtherInt(field, value);
        s.nulls[m_row] = 0;
    }
    void Bool(int field, bool value)
    {
        Slot &s = m_slots[size_t(field)];
        if (!s.ints)
            return OtherBool(field, value);
        s.ints[m_row] = value ? 1 : 0;
        s.nulls[m_row] = 0;
    }
    void Double(int field, double value)
    {
        Slot &s = m_slots[size_t(field)];
        if (!s.doubles)
            return OtherDouble(field, value);
        s.doubles[m_row] = value;
        s.nulls[m_row] = 0;
    }
    // `text` may be read up to 31 bytes past its end (the caller's text is padded).
    void PaddedText(int field, std::string_view text)
    {
        Slot &s = m_slots[size_t(field)];
        if (!s.spans || text.size() > kShortText || s.text + kShortText > s.textRoom ||
            s.text + kShortText > std::numeric_limits<quint32>::max())
            return Text(field, text);
        // A short text in one unaligned block: no call, and the room past it is spare.
        std::memcpy(s.arena + s.text, text.data(), kShortText);
        s.spans[m_row] = {quint32(s.text), quint32(text.size())};
        s.nulls[m_row] = 0;
        s.text += text.size();
    }
    void Text(int field, std::string_view text);

private:
    using Span = Field::Span;
    struct Slot
    {
        Field *field = nullptr;
        bool exactInts = false; // Integer and LargeInt keep an integer as it is
        qint64 *ints = nullptr;
        double *doubles = nullptr;
        Span *spans = nullptr;
        quint8 *nulls = nullptr;
        char *arena = nullptr;
        size_t text = 0;     // arena bytes used
        size_t textRoom = 0; // arena bytes open
    };
    static constexpr size_t kShortText = 32;

    // A value of another kind than the column keeps, through the field's own conversions.
    void OtherInt(int field, qint64 value);
    void OtherBool(int field, bool value);
    void OtherDouble(int field, double value);
    template <typename Append> void Other(int field, Append &&append)
    {
        Slot &s = m_slots[size_t(field)];
        Close(s, m_row);
        append(*s.field);
        Open(s, m_capacity, 0);
    }
    void Grow(size_t rows);
    // A closed column holds exactly its values, as Field's own calls expect; an open one is
    // sized to `rows` and has `textRoom` spare arena bytes.
    void Close(Slot &s, size_t rows);
    void Open(Slot &s, size_t rows, size_t textRoom);

    DataSet &m_ds;
    std::vector<Slot> m_slots;
    size_t m_row = 0;
    size_t m_capacity = 0;
};

} // namespace platform
