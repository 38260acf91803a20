/*
 * Keeps each field in one of two states: closed, where its vectors hold exactly the rows loaded as
 * Field's own calls expect, or open, where they are sized to the loader's capacity and the slot
 * caches raw pointers into them for the header's inline setters. Anything that can move a vector's
 * storage closes the slot first and opens it again afterwards, since Open takes the pointers
 * afresh. Grow and Reserve widen every column, Text and the Other calls reopen one, and Finish
 * closes them all.
 */
#include "tableloader.h"

#include "error.h"

#include <algorithm>
#include <limits>

namespace platform {

TableLoader::TableLoader(DataSet &ds) : m_ds(ds), m_slots(size_t(ds.FieldCount()))
{
    for (int c = 0; c < ds.FieldCount(); ++c) {
        Slot &s = m_slots[size_t(c)];
        s.field = &ds.Fields(c);
        // Only these two types keep an integer unchanged; another field that uses ints (the
        // Boolean case in the header's Int) stores it as 0 or 1.
        s.exactInts =
            s.field->DataType() == FieldType::Integer || s.field->DataType() == FieldType::LargeInt;
        // Starts at the text the field already holds, because the Close in Grow below trims the
        // arena to this count.
        s.text = s.field->m_arena.size();
    }
    // Without this, m_capacity stays 0 and BeginRow's doubling would still ask for 0 rows.
    Grow(64);
}

void TableLoader::Close(Slot &s, size_t rows)
{
    Field &f = *s.field;
    f.m_null.resize(rows);
    if (f.UsesInts())
        f.m_ints.resize(rows);
    else if (f.UsesDoubles())
        f.m_doubles.resize(rows);
    else
        f.m_spans.resize(rows);
    f.m_arena.resize(s.text);
}

void TableLoader::Open(Slot &s, size_t rows, size_t textRoom)
{
    Field &f = *s.field;
    s.text = f.m_arena.size();
    f.m_null.resize(std::max(rows, f.m_null.size()));
    s.nulls = f.m_null.data();
    s.ints = nullptr;
    s.doubles = nullptr;
    s.spans = nullptr;
    if (f.UsesInts()) {
        f.m_ints.resize(f.m_null.size());
        s.ints = f.m_ints.data();
    } else if (f.UsesDoubles()) {
        f.m_doubles.resize(f.m_null.size());
        s.doubles = f.m_doubles.data();
    } else {
        f.m_spans.resize(f.m_null.size());
        s.spans = f.m_spans.data();
        // The arena is opened to what it holds room for, and never less than asked.
        if (f.m_arena.capacity() < s.text + textRoom)
            f.m_arena.reserve(s.text + textRoom);
        // Every reserved byte is made writable, so textRoom counts the whole capacity; the bytes
        // past s.text stay spare until Close trims them.
        f.m_arena.resize(f.m_arena.capacity());
    }
    s.arena = f.m_arena.data();
    s.textRoom = f.m_arena.size();
}

void TableLoader::Grow(size_t rows)
{
    // Closing first leaves each vector at its m_row values, so a reallocation by reserve moves
    // only those.
    for (Slot &s : m_slots)
        Close(s, m_row);
    for (Slot &s : m_slots) {
        Field &f = *s.field;
        f.m_null.reserve(rows);
        if (f.UsesInts())
            f.m_ints.reserve(rows);
        else if (f.UsesDoubles())
            f.m_doubles.reserve(rows);
        else
            f.m_spans.reserve(rows);
    }
    m_capacity = rows;
    for (Slot &s : m_slots)
        Open(s, m_capacity, kShortText);
}

void TableLoader::Reserve(size_t rows, std::span<const size_t> textBytes)
{
    for (Slot &s : m_slots)
        Close(s, m_row);
    m_ds.Reserve(rows, textBytes);
    // With 10 rows loaded, Reserve(5) still opens 11 rows, so the row being filled keeps its
    // place.
    m_capacity = std::max(rows, m_row + 1);
    for (Slot &s : m_slots)
        Open(s, m_capacity, kShortText);
}

void TableLoader::Text(int field, std::string_view text)
{
    Slot &s = m_slots[size_t(field)];
    // Spans hold 32-bit offsets, so text past that limit goes through Field's own append, as does
    // text for a column that is not a text column.
    if (!s.spans || s.text + text.size() > std::numeric_limits<quint32>::max())
        return Other(field, [&](Field &f) { f.AppendUtf8(text); });
    // kShortText spare bytes are kept so a later PaddedText can copy its whole block: with
    // capacity 1000, 990 used and 20 new bytes, 1042 > 1000, so the arena grows to 2000.
    if (s.text + text.size() + kShortText > s.textRoom) {
        Close(s, m_row);
        Field &f = *s.field;
        f.m_arena.reserve(std::max(2 * f.m_arena.capacity(), s.text + text.size() + kShortText));
        Open(s, m_capacity, 0);
    }
    std::memcpy(s.arena + s.text, text.data(), text.size());
    s.spans[m_row] = {quint32(s.text), quint32(text.size())};
    s.nulls[m_row] = 0;
    s.text += text.size();
}

void TableLoader::OtherInt(int field, qint64 value)
{
    Other(field, [&](Field &f) { f.AppendInt(value); });
}

void TableLoader::OtherBool(int field, bool value)
{
    Other(field, [&](Field &f) { f.AppendBool(value); });
}

void TableLoader::OtherDouble(int field, double value)
{
    Other(field, [&](Field &f) { f.AppendDouble(value); });
}

void TableLoader::Finish()
{
    for (Slot &s : m_slots)
        Close(s, m_row);
}

} // namespace platform
