#pragma once

#include <QtGlobal>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Field;

// A column's values as the grid sorts them, copied out of the DataSet (a plain copy, quick even
// for many rows) so that their order can be worked out on another thread while the grid's rows
// change or are replaced.
class SortValues
{
public:
    // Rows 0..rows-1 of `field`; without a field every row sorts alike.
    SortValues(const Field *field, int rows);

    // Text is the slow kind: its order takes the language's collation.
    bool IsText() const { return m_kind == Kind::Text; }

    // Each row's place in the grid's order of the column: nulls first (rank 0), then numbers and
    // dates by value, text in the default locale's order with case ignored and digits read as
    // numbers. Equal values share a rank, so a stable sort by rank gives exactly the order the
    // row-by-row comparison (GridModel::LessThan) gives.
    std::vector<quint32> Ranks() const;

private:
    enum class Kind { Alike, NullFirst, Int, Float, Text };

    std::vector<quint32> IntRanks() const;
    std::vector<quint32> FloatRanks() const;
    std::vector<quint32> TextRanks() const;

    Kind m_kind = Kind::Alike;
    int m_rows = 0;
    std::vector<quint8> m_null;
    std::vector<qint64> m_ints;
    std::vector<double> m_floats;
    std::string m_text;                            // the column's text, row after row
    std::vector<std::pair<quint32, quint32>> m_at; // per row: offset and length in m_text
};

// `rows` (source rows) put in the order of `ranks`, ascending or descending; rows of equal rank
// keep the order they had.
std::vector<int> OrderByRank(const std::vector<int> &rows, const std::vector<quint32> &ranks,
                             bool descending);

} // namespace platform
