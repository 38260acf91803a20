/*
 * Turns the filtered, sorted rows of a GridFilterModel into one flat table of group headers, data
 * rows and group footers, keyed on one column of the GridModel. Rebuild does the full work: it
 * maps each shown row to its DataSet row in m_source, buckets rows by the column's raw value and
 * sorts the groups, then lays the rows out group by group in m_order with m_groupOf beside them.
 * It ends with Recount for each group's figures and Lay, which fills m_entries, the rows the view
 * sees. Signals from the row model pick the cheapest path: Reorder for a vertical sort, Recount
 * for changes outside the group column, otherwise a reset with Rebuild. Open or closed state is
 * held by group value, so it survives rebuilds.
 */
#include "gridgroupmodel.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"
#include "platform/gridfiltermodel.h"
#include "platform/gridmodel.h"

#include <QBrush>
#include <QCollator>
#include <QFont>
#include <QHash>
#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

GridGroupModel::GridGroupModel(GridFilterModel &rows, const GridModel &cells, QObject *parent)
    : QAbstractTableModel(parent), m_rows(rows), m_cells(cells)
{
    // Wrapped in a model reset, since Rebuild replaces every entry at once.
    const auto rebuild = [this] {
        beginResetModel();
        Rebuild();
        endResetModel();
    };
    connect(&m_rows, &QAbstractItemModel::modelReset, this, rebuild);
    connect(&m_rows, &QAbstractItemModel::layoutChanged, this,
            [this, rebuild](const QList<QPersistentModelIndex> &,
                            QAbstractItemModel::LayoutChangeHint hint) {
                // Only a vertical sort keeps the same rows, so any other layout change rebuilds.
                // If Reorder finds rows that don't fit the old groups, Rebuild runs inside the
                // same reset.
                if (hint != QAbstractItemModel::VerticalSortHint)
                    return rebuild();
                beginResetModel();
                if (!Reorder())
                    Rebuild();
                endResetModel();
            });
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this, rebuild);
    connect(&m_rows, &QAbstractItemModel::rowsRemoved, this, rebuild);
    connect(&m_rows, &QAbstractItemModel::dataChanged, this,
            [this, rebuild](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                // A changed group value moves rows between groups; any other value only the
                // figures of the footers.
                if (m_column >= topLeft.column() && m_column <= bottomRight.column()) {
                    rebuild();
                    return;
                }
                // Groups and entries stay as they are; every cell is announced, since the footer
                // of any group may now show new figures. The empty check matters because
                // index(rowCount() - 1, ...) has no row to point at when there are no entries.
                Recount();
                if (!m_entries.empty())
                    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            });
    connect(&m_rows, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
    // Built once here so the model is consistent before any signal from the row model arrives.
    Rebuild();
}

void GridGroupModel::SetGroupColumn(int column)
{
    beginResetModel();
    // -1 ungroups; a reset is needed because every row may change its kind and place.
    m_column = column;
    Rebuild();
    endResetModel();
}

void GridGroupModel::SetSummaries(std::vector<GridSummary> summaries)
{
    m_summaries = std::move(summaries);
    // Groups and entries stay; only the sums and footer texts change.
    Recount();
    if (!m_entries.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridGroupModel::Rebuild()
{
    const int n = m_rows.rowCount();
    m_order.clear();
    m_source.clear();
    m_groupOf.clear();
    m_groups.clear();
    m_source.resize(size_t(n));
    // When the row model shows all rows in their own order, the map is the identity and is filled
    // without one SourceRow call per row.
    if (m_rows.ShowsAllInOrder())
        std::iota(m_source.begin(), m_source.end(), 0);
    else
        for (int i = 0; i < n; ++i)
            m_source[size_t(i)] = m_rows.SourceRow(i);

    // Ungrouped: a single group covers all rows, m_order is the identity, and Lay shows no header
    // or footer for it.
    if (m_column < 0) {
        m_groups.push_back({QString(), 0, n, {}});
        m_order.resize(size_t(n));
        std::iota(m_order.begin(), m_order.end(), 0);
        m_groupOf.assign(size_t(n), 0);
    } else {
        // One pass gives every row its group by the field's raw value (text as its bytes, no
        // string made per row); the groups are then sorted by their value, and the rows placed
        // group by group, each keeping the order it had.
        std::vector<int> groupOfRow(static_cast<size_t>(n));
        std::vector<int> sample; // a row of each group
        const Field *field = m_cells.FieldOf(m_column);
        // bucket takes a key reader: rows with equal keys share a group, numbered in the order
        // they are first met, and all null rows share one group whatever their key. Group numbers
        // index sample, which holds each group's first row.
        const auto bucket = [&](auto keyOf) {
            using Key = decltype(keyOf(0));
            std::unordered_map<Key, int> byKey;
            int nullGroup = -1;
            for (int i = 0; i < n; ++i) {
                const int row = m_source[size_t(i)];
                int group;
                if (field && field->IsNullAt(row)) {
                    if (nullGroup < 0) {
                        nullGroup = int(sample.size());
                        sample.push_back(row);
                    }
                    group = nullGroup;
                } else {
                    // try_emplace hands out the next free number only for a new key and returns
                    // the earlier number for a known one; e.g. keys a, b, a give groups 0, 1, 0.
                    const auto [it, added] = byKey.try_emplace(keyOf(row), int(sample.size()));
                    if (added)
                        sample.push_back(row);
                    group = it->second;
                }
                groupOfRow[size_t(i)] = group;
            }
        };
        const FieldType type = field ? field->DataType() : FieldType::Blob;
        // The key type follows the field: bytes for text, integers for integer and boolean,
        // doubles for float, currency and date types, and the column's filter text for other types
        // or when there is no field.
        if (field && field->IsText())
            bucket([field](int row) { return field->Utf8At(row); });
        else if (type == FieldType::Integer || type == FieldType::LargeInt ||
                 type == FieldType::Boolean)
            bucket([field](int row) { return field->IntAt(row); });
        else if (type == FieldType::Float || type == FieldType::Currency ||
                 type == FieldType::Date || type == FieldType::DateTime)
            bucket([field](int row) { return field->FloatAt(row) + 0.0; }); // -0 is 0
        else
            bucket([this](int row) { return m_cells.FilterText(row, m_column).toStdString(); });
        // A group's caption is the filter text of its first row, so all rows of a group share one
        // caption.
        m_groups.resize(sample.size());
        for (size_t g = 0; g < sample.size(); ++g)
            m_groups[g].value = m_cells.FilterText(sample[g], m_column);
        for (const int g : groupOfRow)
            ++m_groups[size_t(g)].count;

        // rank holds group numbers and is sorted into display order; the groups themselves move
        // only afterwards.
        std::vector<int> rank(m_groups.size());
        std::iota(rank.begin(), rank.end(), 0);
        if (field && field->IsText()) {
            // Text sorts as the grid sorts it (the language's order, case ignored, numbers by
            // value), through one sort key per group instead of a collation per comparison.
            QCollator collator{QLocale()};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            collator.setNumericMode(true);
            std::vector<QCollatorSortKey> keys;
            keys.reserve(sample.size());
            for (const int row : sample)
                keys.push_back(
                    collator.sortKey(field->IsNullAt(row) ? QString() : field->StringAt(row)));
            std::sort(rank.begin(), rank.end(), [&](int a, int b) {
                // Nulls come first: a sorts before b only when a is null and b isn't, and two
                // nulls are equal.
                const bool nullA = field->IsNullAt(sample[size_t(a)]);
                const bool nullB = field->IsNullAt(sample[size_t(b)]);
                if (nullA || nullB)
                    return nullA && !nullB;
                const int c = keys[size_t(a)].compare(keys[size_t(b)]);
                // Keys that collate equal, e.g. ones that differ only in case, fall back to the
                // caption, so the order doesn't depend on the order the rows were met.
                return c != 0 ? c < 0 : m_groups[size_t(a)].value < m_groups[size_t(b)].value;
            });
        } else {
            // Other types compare the sample rows both ways through the grid's LessThan, and only
            // when neither is less do the captions decide.
            std::sort(rank.begin(), rank.end(), [&](int a, int b) {
                if (m_cells.LessThan(m_column, sample[size_t(a)], sample[size_t(b)]))
                    return true;
                if (m_cells.LessThan(m_column, sample[size_t(b)], sample[size_t(a)]))
                    return false;
                return m_groups[size_t(a)].value < m_groups[size_t(b)].value;
            });
        }
        std::vector<int> position(m_groups.size()); // old group -> its place in the order
        std::vector<Group> sorted;
        sorted.reserve(m_groups.size());
        int first = 0;
        // Groups move into rank order and get consecutive ranges of m_order: with counts 3, 1 and
        // 2 in that order, first becomes 0, 3 and 4.
        for (size_t i = 0; i < rank.size(); ++i) {
            Group g = std::move(m_groups[size_t(rank[i])]);
            g.first = first;
            first += g.count;
            position[size_t(rank[i])] = int(i);
            sorted.push_back(std::move(g));
        }
        m_groups = std::move(sorted);
        // next[g] is the next free slot of group g in m_order.
        std::vector<int> next(m_groups.size());
        for (size_t g = 0; g < m_groups.size(); ++g)
            next[g] = m_groups[g].first;
        m_order.resize(size_t(n));
        m_groupOf.resize(size_t(n));
        // Walking the rows in filter order keeps each group's rows in the order the grid shows
        // them; e.g. rows 0 to 4 in groups A, B, A, A, B with A first give m_order 0, 2, 3, 1, 4.
        for (int i = 0; i < n; ++i) {
            const int g = position[size_t(groupOfRow[size_t(i)])];
            const int at = next[size_t(g)]++;
            m_order[size_t(at)] = i;
            m_groupOf[size_t(at)] = g;
        }
    }
    // Maps DataSet rows back to their groups for Reorder; rows not shown stay -1, and any row past
    // the grid's row count is left out.
    m_groupOfSource.assign(size_t(m_cells.rowCount()), -1);
    for (size_t at = 0; at < m_order.size(); ++at)
        if (const int row = m_source[size_t(m_order[at])]; size_t(row) < m_groupOfSource.size())
            m_groupOfSource[size_t(row)] = m_groupOf[at];
    // Recount reads the new m_order and m_source, and Lay the new groups, so both must follow the
    // layout above.
    Recount();
    Lay();
}

bool GridGroupModel::Reorder()
{
    const int n = m_rows.rowCount();
    // Returns false, so that the caller rebuilds, when ungrouped or when the number of rows has
    // changed.
    if (m_column < 0 || size_t(n) != m_order.size())
        return false;
    // Each group keeps its range in m_order; each row in its new sorted place drops into the next
    // free slot of its old group.
    std::vector<int> next(m_groups.size());
    for (size_t g = 0; g < m_groups.size(); ++g)
        next[g] = m_groups[g].first;
    std::vector<int> source(static_cast<size_t>(n));
    std::vector<int> order(static_cast<size_t>(n));
    std::vector<int> groupOf(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int row = m_rows.SourceRow(i);
        const int g =
            row >= 0 && size_t(row) < m_groupOfSource.size() ? m_groupOfSource[size_t(row)] : -1;
        // On failure the members are untouched, since the new vectors are only moved in after
        // every row has fitted.
        if (g < 0 || next[size_t(g)] >= m_groups[size_t(g)].first + m_groups[size_t(g)].count)
            return false; // not the rows the groups were made of
        source[size_t(i)] = row;
        const int at = next[size_t(g)]++;
        order[size_t(at)] = i;
        groupOf[size_t(at)] = g;
    }
    // Groups, sums and m_entries stay valid: entries point at positions in m_order, and each
    // position keeps its group.
    m_source = std::move(source);
    m_order = std::move(order);
    m_groupOf = std::move(groupOf);
    return true;
}

void GridGroupModel::Recount()
{
    const DataSet *data = m_cells.Data();
    std::vector<const Field *> fields;
    // Fields are looked up once per summary rather than once per group; counts need none.
    for (const GridSummary &s : m_summaries)
        fields.push_back(s.kind == SummaryKind::Sum && data ? data->FindField(s.field) : nullptr);
    for (Group &g : m_groups) {
        g.sums.assign(m_summaries.size(), 0.0);
        for (size_t s = 0; s < m_summaries.size(); ++s) {
            if (m_summaries[s].kind == SummaryKind::Count) {
                // A count's figure is simply the group's row count.
                g.sums[s] = g.count;
                continue;
            }
            const Field *field = fields[s];
            if (!field)
                continue;
            double sum = 0;
            // Only this group's slice of m_order is summed, mapped to DataSet rows through
            // m_source; null cells add nothing.
            for (int at = g.first; at < g.first + g.count; ++at) {
                const int row = m_source[size_t(m_order[size_t(at)])];
                if (field->IsNullAt(row))
                    continue;
                try {
                    sum += field->FloatAt(row);
                } catch (const Error &) {
                    // text that is no number adds nothing, as in the grid's footer
                }
            }
            g.sums[s] = sum;
        }
    }
}

void GridGroupModel::Lay()
{
    m_entries.clear();
    m_headerRow.assign(m_groups.size(), -1);
    // Ungrouped: every row is a data row with no header or footer, and the single group's
    // m_headerRow entry stays -1.
    if (m_column < 0) {
        m_entries.reserve(m_order.size());
        for (size_t at = 0; at < m_order.size(); ++at)
            m_entries.push_back({GridRowKind::Data, 0, int(at)});
        return;
    }
    // Grouped: each group yields a header, its rows when expanded, and a footer, so a collapsed
    // group still shows two rows.
    m_entries.reserve(m_order.size() + 2 * m_groups.size());
    for (size_t g = 0; g < m_groups.size(); ++g) {
        m_headerRow[g] = int(m_entries.size());
        m_entries.push_back({GridRowKind::GroupHeader, int(g), -1});
        if (IsExpanded(int(g)))
            for (int at = m_groups[g].first; at < m_groups[g].first + m_groups[g].count; ++at)
                m_entries.push_back({GridRowKind::Data, int(g), at});
        m_entries.push_back({GridRowKind::GroupFooter, int(g), -1});
    }
}

QString GridGroupModel::GroupValue(int group) const
{
    return m_groups.at(size_t(group)).value;
}

int GridGroupModel::GroupRowCount(int group) const
{
    return m_groups.at(size_t(group)).count;
}

bool GridGroupModel::IsExpanded(int group) const
{
    // A group is open when its value's presence in m_otherwise differs from the default: with the
    // default open, the listed values are closed, and with the default closed, they are open.
    return m_expandedByDefault != m_otherwise.contains(m_groups.at(size_t(group)).value);
}

void GridGroupModel::SetExpanded(int group, bool expanded)
{
    // Nothing changes when ungrouped or already in the asked state.
    if (m_column < 0 || IsExpanded(group) == expanded)
        return;
    const Group &g = m_groups.at(size_t(group));
    // Going back to the default removes the value instead of listing it, so m_otherwise holds only
    // exceptions.
    if (expanded == m_expandedByDefault)
        m_otherwise.remove(g.value);
    else
        m_otherwise.insert(g.value);
    const int header = m_headerRow[size_t(group)];
    // Only this group's rows come or go; the rows after it move down or up.
    if (g.count > 0) {
        if (expanded) {
            // The rows go right after the header; e.g. a header at 5 with 3 rows inserts rows 6 to
            // 8, and every later header moves down by 3.
            beginInsertRows(QModelIndex(), header + 1, header + g.count);
            std::vector<Entry> rows;
            rows.reserve(size_t(g.count));
            for (int at = g.first; at < g.first + g.count; ++at)
                rows.push_back({GridRowKind::Data, group, at});
            m_entries.insert(m_entries.begin() + header + 1, rows.begin(), rows.end());
        } else {
            beginRemoveRows(QModelIndex(), header + 1, header + g.count);
            m_entries.erase(m_entries.begin() + header + 1,
                            m_entries.begin() + header + 1 + g.count);
        }
        const int shift = expanded ? g.count : -g.count;
        // m_headerRow is updated before endInsertRows or endRemoveRows, so slots run by those
        // signals find the new header rows.
        for (size_t later = size_t(group) + 1; later < m_headerRow.size(); ++later)
            m_headerRow[later] += shift;
        if (expanded)
            endInsertRows();
        else
            endRemoveRows();
    }
    // The header row is announced even for an empty group, so its ExpandedRole mark follows the
    // new state.
    emit dataChanged(index(header, 0), index(header, columnCount() - 1));
}

void GridGroupModel::SetAllExpanded(bool expanded)
{
    beginResetModel();
    // Clearing the exceptions puts every group, including ones built later, on the new default; a
    // reset because any number of rows may appear or vanish.
    m_expandedByDefault = expanded;
    m_otherwise.clear();
    Lay();
    endResetModel();
}

QString GridGroupModel::SummaryText(const Group &group, size_t summary) const
{
    const GridSummary &s = m_summaries[summary];
    const double value = group.sums[summary];
    // The summary's own format wins, for counts too; otherwise a count prints as an integer and a
    // sum falls back to the field's display format, then a general one.
    if (!s.format.isEmpty())
        return FormatFloat(s.format, value);
    if (s.kind == SummaryKind::Count)
        return QString::number(qint64(value));
    const DataSet *data = m_cells.Data();
    const Field *field = data ? data->FindField(s.field) : nullptr;
    if (field && !field->DisplayFormat().isEmpty())
        return FormatFloat(field->DisplayFormat(), value);
    return FormatGeneral(value);
}

QString GridGroupModel::FooterText(int group, const QString &field) const
{
    QStringList texts;
    for (size_t s = 0; s < m_summaries.size(); ++s)
        if (m_summaries[s].field.compare(field, Qt::CaseInsensitive) == 0)
            texts.append(SummaryText(m_groups.at(size_t(group)), s));
    return texts.join(QLatin1Char(' '));
}

GridRowKind GridGroupModel::Kind(int row) const
{
    return m_entries.at(size_t(row)).kind;
}

int GridGroupModel::GroupOf(int row) const
{
    return m_entries.at(size_t(row)).group;
}

int GridGroupModel::FilterRow(int row) const
{
    if (row < 0 || row >= int(m_entries.size()))
        return -1;
    const Entry &e = m_entries[size_t(row)];
    // e.order indexes m_order, which gives the row among the filtered ones.
    return e.kind == GridRowKind::Data ? m_order[size_t(e.order)] : -1;
}

int GridGroupModel::SourceRow(int row) const
{
    const int filterRow = FilterRow(row);
    return filterRow < 0 ? -1 : m_source[size_t(filterRow)];
}

int GridGroupModel::GroupOfFilterRow(int filterRow) const
{
    // A linear search, because m_order maps positions to rows and not back; -1 when the row is not
    // present.
    const auto at = std::find(m_order.begin(), m_order.end(), filterRow) - m_order.begin();
    return at < qsizetype(m_order.size()) ? m_groupOf[size_t(at)] : -1;
}

int GridGroupModel::RowOfFilterRow(int filterRow) const
{
    if (filterRow < 0 || filterRow >= int(m_order.size()))
        return -1;
    // Ungrouped, m_order is the identity and there are no header rows, so the row number stays the
    // same.
    if (m_column < 0)
        return filterRow;
    const auto at = std::find(m_order.begin(), m_order.end(), filterRow) - m_order.begin();
    const int group = m_groupOf[size_t(at)];
    if (!IsExpanded(group))
        return -1;
    // Example: a header at entry 10, with the group starting at position 20 and the row at
    // position 22, gives entry 10 + 1 + 2 = 13.
    return m_headerRow[size_t(group)] + 1 + int(at) - m_groups[size_t(group)].first;
}

int GridGroupModel::HeaderRow(int group) const
{
    return m_headerRow.at(size_t(group));
}

int GridGroupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int GridGroupModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cells.columnCount();
}

QVariant GridGroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_entries.size()))
        return QVariant();
    const Entry &e = m_entries[size_t(index.row())];
    // The kind and group roles answer for every kind of row.
    switch (role) {
    case KindRole:
        return int(e.kind);
    case GroupRole:
        return e.group;
    default:
        break;
    }
    if (e.kind == GridRowKind::Data) {
        // Data rows pass every other role to the GridModel cell of their DataSet row.
        const int sourceRow = m_source[size_t(m_order[size_t(e.order)])];
        return m_cells.data(m_cells.index(sourceRow, index.column()), role);
    }
    const Group &g = m_groups[size_t(e.group)];
    // Header and footer rows report -1, as they have no DataSet row.
    if (role == Role(GridRole::SourceRow))
        return -1;
    if (role == Qt::BackgroundRole)
        return QBrush(e.kind == GridRowKind::GroupHeader ? QColor(222, 226, 232)
                                                         : QColor(240, 242, 245));
    if (e.kind == GridRowKind::GroupHeader) {
        switch (role) {
        case GroupCaptionRole:
            // E.g. a column headed Status, a value open and 12 rows give "Status : open (12)".
            return QStringLiteral("%1 : %2 (%3)")
                .arg(m_cells.Column(m_column).HeaderText(), g.value)
                .arg(g.count);
        case ExpandedRole:
            return IsExpanded(e.group);
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        default:
            return QVariant();
        }
    }
    // A group's footer: its figures under their columns.
    switch (role) {
    case Qt::DisplayRole:
        return FooterText(e.group, m_cells.Column(index.column()).field);
    // Aligned like the grid's footer, sums to the right and counts to the left, with the first
    // summary on the column deciding.
    case Qt::TextAlignmentRole: {
        for (const GridSummary &s : m_summaries)
            if (s.field.compare(m_cells.Column(index.column()).field, Qt::CaseInsensitive) == 0)
                return int((s.kind == SummaryKind::Sum ? Qt::AlignRight : Qt::AlignLeft) |
                           Qt::AlignVCenter);
        return QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant GridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical section numbers of the row model would not match these entries, so only horizontal
    // headers are forwarded.
    if (orientation != Qt::Horizontal)
        return QVariant();
    return m_rows.headerData(section, orientation, role);
}

Qt::ItemFlags GridGroupModel::flags(const QModelIndex &index) const
{
    // Valid cells can be selected but never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridGroupModel::sort(int column, Qt::SortOrder order)
{
    // Within their groups the rows follow the grid's sorted column.
    m_rows.sort(column, order);
}

} // namespace platform
