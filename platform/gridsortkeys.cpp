/*
 * SortValues copies one column out of a Field into plain vectors when it is constructed, choosing
 * a kind from the field's type. Ranks then turns the copy into dense ranks, where equal values
 * share a number and nulls are 0. OrderByRank stably arranges any list of source rows by those
 * ranks with a counting sort. Text is kept as one concatenated UTF-8 buffer with an offset and
 * length per row. Ranking text deduplicates the strings and collates each distinct one once
 * through a QCollatorSortKey. After construction, Ranks and OrderByRank read only the copies,
 * never the Field.
 */
#include "gridsortkeys.h"

#include "common/core/dataset.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

bool IsWholeNumber(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Boolean;
}

bool IsFloatLike(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Currency || type == FieldType::Date ||
           type == FieldType::DateTime;
}

// Gives the indices of the non-null rows in ascending order.
std::vector<int> NonNullRows(const std::vector<quint8> &nulls)
{
    std::vector<int> rows;
    rows.reserve(nulls.size());
    for (size_t row = 0; row < nulls.size(); ++row)
        if (!nulls[row])
            rows.push_back(int(row));
    return rows;
}

// Dense ranks from 1 for `rows` sorted by `less`; rows not listed (nulls) keep rank 0.
template <typename Less>
std::vector<quint32> RankSorted(std::vector<int> rows, int rowCount, Less less)
{
    // After the sort, the rank goes up only when the previous row is strictly less, so equal
    // values share a rank. For values 5, 3, 5, null, the ranks are [2, 1, 2, 0].
    std::sort(rows.begin(), rows.end(), less);
    std::vector<quint32> ranks(size_t(rowCount), 0);
    quint32 rank = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0 || less(rows[i - 1], rows[i]))
            ++rank;
        ranks[size_t(rows[i])] = rank;
    }
    return ranks;
}

} // namespace

// Without a field, the kind stays Alike and m_null stays empty, so Ranks must not read m_null for
// that kind.
SortValues::SortValues(const Field *field, int rows) : m_rows(rows)
{
    if (!field)
        return;
    // The null flags are filled first. The value vectors are then filled only for non-null rows;
    // null rows keep the zero from resize and are never compared.
    m_null.resize(size_t(rows));
    for (int row = 0; row < rows; ++row)
        m_null[size_t(row)] = field->IsNullAt(row) ? 1 : 0;
    const FieldType type = field->DataType();
    if (IsWholeNumber(type)) {
        m_kind = Kind::Int;
        m_ints.resize(size_t(rows));
        for (int row = 0; row < rows; ++row)
            if (!m_null[size_t(row)])
                m_ints[size_t(row)] = field->IntAt(row);
    } else if (IsFloatLike(type)) {
        m_kind = Kind::Float;
        m_floats.resize(size_t(rows));
        for (int row = 0; row < rows; ++row)
            if (!m_null[size_t(row)])
                m_floats[size_t(row)] = field->FloatAt(row);
    } else if (field->IsText()) {
        m_kind = Kind::Text;
        m_at.resize(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            if (m_null[size_t(row)])
                continue;
            const std::string_view text = field->Utf8At(row);
            m_at[size_t(row)] = {quint32(m_text.size()), quint32(text.size())};
            m_text.append(text);
        }
    } else {
        m_kind = Kind::NullFirst; // pictures and other binary values: only null or not
    }
}

std::vector<quint32> SortValues::Ranks() const
{
    switch (m_kind) {
    case Kind::Alike:
        // With no field every row shares rank 0, so any stable sort leaves the order unchanged.
        return std::vector<quint32>(size_t(m_rows), 0);
    case Kind::NullFirst: {
        // Binary values have no order among themselves: nulls take rank 0 and everything else rank
        // 1.
        std::vector<quint32> ranks(static_cast<size_t>(m_rows));
        for (size_t row = 0; row < ranks.size(); ++row)
            ranks[row] = m_null[row] ? 0 : 1;
        return ranks;
    }
    case Kind::Int:
        return IntRanks();
    case Kind::Float:
        return FloatRanks();
    case Kind::Text:
        return TextRanks();
    }
    return {};
}

std::vector<quint32> SortValues::IntRanks() const
{
    return RankSorted(NonNullRows(m_null), m_rows,
                      [this](int a, int b) { return m_ints[size_t(a)] < m_ints[size_t(b)]; });
}

std::vector<quint32> SortValues::FloatRanks() const
{
    // A value that is not a number goes after all the numbers, so the order stays total.
    return RankSorted(NonNullRows(m_null), m_rows, [this](int a, int b) {
        const double x = m_floats[size_t(a)], y = m_floats[size_t(b)];
        // A NaN is never less than anything, and any number is less than a NaN. Two NaNs therefore
        // share the top rank; for 2.0, NaN, 1.0 the ranks are 2, 3, 1.
        if (std::isnan(x))
            return false;
        return std::isnan(y) || x < y;
    });
}

std::vector<quint32> SortValues::TextRanks() const
{
    // Each distinct text is collated once, through its sort key: a column has far fewer
    // distinct values than comparisons in a sort.
    std::unordered_map<std::string_view, int> distinctOf;
    // The string_views point into m_text, which this const method leaves untouched, so they stay
    // valid. distinctOfRow keeps -1 for null rows.
    std::vector<std::string_view> distinct;
    std::vector<int> distinctOfRow(size_t(m_rows), -1);
    for (int row = 0; row < m_rows; ++row) {
        if (m_null[size_t(row)])
            continue;
        const auto [offset, length] = m_at[size_t(row)];
        const std::string_view text(m_text.data() + offset, length);
        const auto [it, added] = distinctOf.try_emplace(text, int(distinct.size()));
        if (added)
            distinct.push_back(text);
        distinctOfRow[size_t(row)] = it->second;
    }

    // These collator settings are the ones GridModel::LessThan uses, so both orders agree.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const std::string_view text : distinct)
        keys.push_back(collator.sortKey(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    // An empty text sorts first, as the collator's own comparison has it, even before a text
    // the collation ignores altogether.
    const auto less = [&](int a, int b) {
        if (distinct[size_t(a)].empty())
            return !distinct[size_t(b)].empty();
        if (distinct[size_t(b)].empty())
            return false;
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    };
    // Here the distinct strings are ranked rather than the rows, so distinctRank is indexed by
    // distinct number and has one entry per distinct string.
    std::vector<int> all(distinct.size());
    std::iota(all.begin(), all.end(), 0);
    const std::vector<quint32> distinctRank =
        RankSorted(std::move(all), int(distinct.size()), less);

    // Each row takes its string's rank, and null rows keep 0.
    std::vector<quint32> ranks(size_t(m_rows), 0);
    for (size_t row = 0; row < ranks.size(); ++row)
        if (distinctOfRow[row] >= 0)
            ranks[row] = distinctRank[size_t(distinctOfRow[row])];
    return ranks;
}

std::vector<int> OrderByRank(const std::vector<int> &rows, const std::vector<quint32> &ranks,
                             bool descending)
{
    // A counting sort: ranks are dense, and it is stable by construction.
    quint32 most = 0;
    // most is the highest rank among the given rows only, not in the whole column.
    for (const int row : rows)
        most = std::max(most, ranks[size_t(row)]);
    // Descending flips the buckets, so the highest rank lands in bucket 0 and nulls (rank 0) go
    // last.
    const auto bucket = [&](int row) {
        return descending ? most - ranks[size_t(row)] : ranks[size_t(row)];
    };
    // Counts are stored one slot ahead, so the prefix sum turns them into start offsets. For ranks
    // 2, 0, 2 ascending, the starts are [0, 1, 1, 3], and the rows come out as the rank-0 row,
    // then the two rank-2 rows in their given order.
    std::vector<int> start(size_t(most) + 2, 0);
    for (const int row : rows)
        ++start[bucket(row) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> sorted(rows.size());
    for (const int row : rows)
        sorted[size_t(start[bucket(row)]++)] = row;
    return sorted;
}

} // namespace platform
