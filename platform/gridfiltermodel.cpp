/*
 * Maps shown rows to GridModel rows through m_order, and back through m_shownAt; SetOrder always
 * rebuilds the two together. Filter changes go through Refilter, which picks the passing rows,
 * orders them and shows them with a single layout change that moves the views' persistent indexes.
 * Sorting asks Ranks for the column. Small tables are ranked at once; large ones are ranked
 * through OffGuiThread, and RanksArrived applies the result only if m_generation has not moved
 * since. A source reset or structural change rebuilds everything, while a data edit drops only the
 * ranks of the edited columns.
 */
#include "gridfiltermodel.h"

#include "platform/gridmodel.h"
#include "platform/gridsortkeys.h"
#include "platform/offthread.h"

#include <QHash>
#include <algorithm>
#include <memory>

namespace platform {

GridFilterModel::GridFilterModel(GridModel &source, QObject *parent)
    : QAbstractProxyModel(parent), m_source(source)
{
    // The base class reads data and flags through sourceModel() and mapToSource, so the source
    // must be set there too.
    QAbstractProxyModel::setSourceModel(&source);
    connect(&source, &QAbstractItemModel::modelAboutToBeReset, this,
            &GridFilterModel::SourceAboutToBeReset);
    connect(&source, &QAbstractItemModel::modelReset, this, &GridFilterModel::SourceReset);
    connect(&source, &QAbstractItemModel::dataChanged, this, &GridFilterModel::SourceDataChanged);
    connect(&source, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                // Vertical header changes are not forwarded: vertical sections here are shown
                // rows, which do not match the source's row numbers.
                if (orientation == Qt::Horizontal)
                    emit headerDataChanged(orientation, first, last);
            });
    // The grid's model changes its rows only by a reset; anything else starts afresh too.
    const auto restart = [this] {
        SourceAboutToBeReset();
        SourceReset();
    };
    connect(&source, &QAbstractItemModel::layoutChanged, this, restart);
    connect(&source, &QAbstractItemModel::rowsInserted, this, restart);
    connect(&source, &QAbstractItemModel::rowsRemoved, this, restart);
    connect(&source, &QAbstractItemModel::rowsMoved, this, restart);
    connect(&source, &QAbstractItemModel::columnsInserted, this, restart);
    connect(&source, &QAbstractItemModel::columnsRemoved, this, restart);
    connect(&source, &QAbstractItemModel::columnsMoved, this, restart);
    // Starts with no filter and no sort, so every model row is shown in model order.
    SetOrder(PassingRows());
}

GridFilterModel::~GridFilterModel() = default;

void GridFilterModel::SetValueFilter(int column, QSet<QString> values)
{
    // Replaces any earlier set for the column. An empty set keeps no row, since PassesFilters
    // needs the row's text to be in the set.
    m_filters[column] = std::move(values);
    FilterChanged(column);
}

void GridFilterModel::ClearValueFilter(int column)
{
    // A column that had no filter changes nothing and emits nothing.
    if (m_filters.erase(column) != 0)
        FilterChanged(column);
}

void GridFilterModel::ClearFilters()
{
    if (m_filters.empty())
        return;
    m_filters.clear();
    Refilter(false);
    // The whole header is refreshed because every filtered column's indicator goes off.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit FiltersChanged();
}

QSet<QString> GridFilterModel::ValueFilter(int column) const
{
    const auto it = m_filters.find(column);
    return it == m_filters.end() ? QSet<QString>() : it->second;
}

void GridFilterModel::FilterChanged(int column)
{
    // One layout change for the whole new set of rows: filtering out scattered rows one range
    // at a time costs the views a removal each, which on a big table takes seconds.
    Refilter(false);
    // Only this column's header changes, for its FilterActive indicator.
    emit headerDataChanged(Qt::Horizontal, column, column);
    emit FiltersChanged();
}

std::vector<GridFilterModel::DistinctValue> GridFilterModel::DistinctValues(int column, int limit,
                                                                            bool *more) const
{
    // One row stands for each distinct text, so the list sorts as the column does.
    QHash<QString, int> firstRow;
    bool truncated = false;
    const int rows = m_source.rowCount();
    for (int row = 0; row < rows; ++row) {
        // The column's own filter is skipped, so the list also offers the texts that this filter
        // hides right now.
        if (!PassesFilters(row, column))
            continue;
        const QString text = m_source.FilterText(row, column);
        if (firstRow.contains(text))
            continue;
        // Stops at the first new text past `limit` and scans no further. For example, with limit 2
        // and texts A, B, A, C, the list holds A and B, C sets truncated, and `more` means at
        // least one more text exists.
        if (firstRow.size() >= limit) {
            truncated = true;
            break;
        }
        firstRow.insert(text, row);
    }
    std::vector<std::pair<QString, int>> entries;
    entries.reserve(size_t(firstRow.size()));
    for (auto it = firstRow.cbegin(); it != firstRow.cend(); ++it)
        entries.emplace_back(it.key(), it.value());
    // Orders the texts by the source's comparison of their sample rows. Texts that compare equal
    // fall back to text order, so the result does not depend on hash order.
    std::sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
        if (m_source.LessThan(column, a.second, b.second))
            return true;
        if (m_source.LessThan(column, b.second, a.second))
            return false;
        return a.first < b.first;
    });
    std::vector<DistinctValue> values;
    values.reserve(entries.size());
    for (auto &entry : entries)
        values.push_back({std::move(entry.first), entry.second});
    if (more)
        *more = truncated;
    return values;
}

int GridFilterModel::SourceRow(int row) const
{
    // Any row outside the shown range, negative ones included, gives -1.
    return row >= 0 && size_t(row) < m_order.size() ? m_order[size_t(row)] : -1;
}

bool GridFilterModel::IsSorting() const
{
    // True only while the current sort column is being ranked on a worker.
    return m_sortColumn >= 0 && m_ranking.count(m_sortColumn) != 0;
}

void GridFilterModel::sort(int column, Qt::SortOrder order)
{
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // Works on a copy: Order changes it only when the ranks are at hand. Otherwise m_order stays
    // as it is; the new sort column is already stored, so IsSorting is true and RanksArrived
    // orders the rows later.
    std::vector<int> rows = m_order;
    if (!Order(rows))
        return; // the rows keep their order until the ranks arrive
    Show(std::move(rows), true);
    emit Sorted();
}

bool GridFilterModel::Order(std::vector<int> &rows)
{
    if (m_sortColumn < 0) {
        // With no sort column, rows go back to model order, or its reverse for descending: rows 4,
        // 1, 7 become 7, 4, 1.
        std::sort(rows.begin(), rows.end());
        if (m_sortOrder == Qt::DescendingOrder)
            std::reverse(rows.begin(), rows.end());
        return true;
    }
    const std::vector<quint32> *ranks = Ranks(m_sortColumn);
    if (!ranks)
        return false;
    rows = OrderByRank(rows, *ranks, m_sortOrder == Qt::DescendingOrder);
    return true;
}

const std::vector<quint32> *GridFilterModel::Ranks(int column)
{
    if (const auto it = m_ranks.find(column); it != m_ranks.end())
        return &it->second;
    // The column is already on a worker, so no second job is started.
    if (m_ranking.count(column))
        return nullptr;
    const int rows = m_source.rowCount();
    SortValues values(column < m_source.columnCount() ? m_source.FieldOf(column) : nullptr, rows);
    // Below m_backgroundSortRows (20000 unless changed), the ranks are worked out here and cached
    // at once.
    if (rows < m_backgroundSortRows)
        return &(m_ranks[column] = values.Ranks());

    m_ranking.insert(column);
    struct Job
    {
        SortValues values;
        std::vector<quint32> ranks;
    };
    // The job is held by shared pointer so the values and ranks outlive this call. The callback
    // carries the generation from when the job started, so RanksArrived can tell a stale result.
    auto job = std::make_shared<Job>(Job{std::move(values), {}});
    OffGuiThread(
        this, [job] { job->ranks = job->values.Ranks(); },
        [this, job, column, generation = m_generation] {
            RanksArrived(generation, column, std::move(job->ranks));
        });
    return nullptr;
}

void GridFilterModel::RanksArrived(quint64 generation, int column, std::vector<quint32> ranks)
{
    if (generation != m_generation)
        return; // ranked before a load or an edit: whoever still needs them asked again
    m_ranking.erase(column);
    m_ranks[column] = std::move(ranks);
    // Ranks for a column that is no longer the sort column stay cached for later use.
    if (column != m_sortColumn)
        return;
    // The ranks are cached now, so Order cannot defer here.
    std::vector<int> rows = m_order;
    Order(rows);
    Show(std::move(rows), true);
    emit Sorted();
}

std::vector<int> GridFilterModel::PassingRows() const
{
    std::vector<int> rows;
    const int count = m_source.rowCount();
    rows.reserve(size_t(count));
    // With no filters, every row passes without reading any text.
    for (int row = 0; row < count; ++row)
        if (m_filters.empty() || PassesFilters(row, -1))
            rows.push_back(row);
    return rows;
}

void GridFilterModel::Refilter(bool keepOrder)
{
    std::vector<int> rows;
    if (keepOrder) {
        // The rows that stay keep their places; rows that come in follow in the model's order.
        std::vector<char> placed(size_t(m_source.rowCount()), 0);
        rows.reserve(placed.size());
        for (const int row : m_order)
            if (m_filters.empty() || PassesFilters(row, -1)) {
                rows.push_back(row);
                placed[size_t(row)] = 1;
            }
        for (const int row : PassingRows())
            if (!placed[size_t(row)])
                rows.push_back(row);
    } else {
        rows = PassingRows();
    }
    // While the ranks are pending, Order leaves the rows as they are, and Show still puts the new
    // set of rows in.
    const bool sorted = Order(rows);
    Show(std::move(rows), false);
    if (sorted && m_sortColumn >= 0)
        emit Sorted();
}

void GridFilterModel::SetOrder(std::vector<int> rows)
{
    m_order = std::move(rows);
    // m_shownAt covers every model row, with -1 for the hidden ones.
    m_shownAt.assign(size_t(m_source.rowCount()), -1);
    // Model order holds only when every row is shown and row i sits at position i.
    bool inOrder = m_order.size() == m_shownAt.size();
    for (size_t i = 0; i < m_order.size(); ++i) {
        m_shownAt[size_t(m_order[i])] = int(i);
        inOrder = inOrder && m_order[i] == int(i);
    }
    m_inSourceOrder = inOrder;
}

void GridFilterModel::Show(std::vector<int> rows, bool sortOnly)
{
    // VerticalSortHint tells the views that only the order of rows changed, not which rows are
    // shown.
    const auto hint =
        sortOnly ? QAbstractItemModel::VerticalSortHint : QAbstractItemModel::NoLayoutChangeHint;
    emit layoutAboutToBeChanged({}, hint);
    // Persistent indexes are read as model rows before the order changes, and are moved to
    // wherever those rows end up; rows that are filtered out get invalid indexes.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> modelRows;
    modelRows.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        modelRows.push_back(SourceRow(index.row()));
    SetOrder(std::move(rows));
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = modelRows[size_t(i)];
        const int shown = row >= 0 ? m_shownAt[size_t(row)] : -1;
        after.append(shown >= 0 ? index(shown, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, hint);
}

void GridFilterModel::ForgetRanks()
{
    // Raising the generation makes RanksArrived drop any worker result still on its way.
    ++m_generation;
    m_ranks.clear();
    m_ranking.clear();
}

void GridFilterModel::SourceAboutToBeReset()
{
    // The reset begins with the source's reset and ends in SourceReset, once the new order is
    // built.
    beginResetModel();
}

void GridFilterModel::SourceReset()
{
    // New rows: new ranks. The sort in force applies to them, at once when it can.
    ForgetRanks();
    std::vector<int> rows = PassingRows();
    // The result is ignored: if ranking goes to a worker, the rows stay in model order until
    // RanksArrived.
    Order(rows);
    SetOrder(std::move(rows));
    endResetModel();
}

void GridFilterModel::SourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const int firstColumn = topLeft.column(), lastColumn = bottomRight.column();
    const auto touched = [&](int column) { return column >= firstColumn && column <= lastColumn; };
    // Ranks of edited columns are stale; a sort being worked out is asked for again.
    const bool wasSorting = IsSorting();
    // Ranks of columns not edited are moved aside and put back after ForgetRanks, so only the
    // edited columns are ranked again. The generation still goes up, which drops any pending
    // worker result.
    std::vector<std::pair<int, std::vector<quint32>>> kept;
    for (auto &[column, ranks] : m_ranks)
        if (!touched(column))
            kept.emplace_back(column, std::move(ranks));
    ForgetRanks();
    for (auto &[column, ranks] : kept)
        m_ranks.emplace(column, std::move(ranks));

    // Refilters when an edit may change which rows pass or their order, and also when a pending
    // sort was dropped, so that Order asks for those ranks again. keepOrder keeps unaffected rows
    // in place.
    bool reorder = wasSorting || touched(m_sortColumn);
    for (const auto &[column, values] : m_filters)
        reorder = reorder || touched(column);
    if (reorder)
        Refilter(true);

    int first = -1, last = -1;
    // Edited model rows are mapped to shown rows, and a single dataChanged spans the lowest to the
    // highest of them. For example, model rows 3 to 5 shown at 8, hidden and 2 give shown rows 2
    // to 8.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const int shown = size_t(row) < m_shownAt.size() ? m_shownAt[size_t(row)] : -1;
        if (shown < 0)
            continue;
        first = first < 0 ? shown : std::min(first, shown);
        last = std::max(last, shown);
    }
    if (first >= 0)
        emit dataChanged(index(first, firstColumn), index(last, lastColumn), roles);
}

QModelIndex GridFilterModel::index(int row, int column, const QModelIndex &parent) const
{
    // The model is a flat table: indexes exist only at the top level, within the shown rows and
    // the source's columns.
    if (parent.isValid() || row < 0 || column < 0 || size_t(row) >= m_order.size() ||
        column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GridFilterModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int GridFilterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int GridFilterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source.columnCount();
}

bool GridFilterModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_order.empty() && columnCount() > 0;
}

QModelIndex GridFilterModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    const int row = SourceRow(proxyIndex.row());
    return row < 0 ? QModelIndex() : m_source.index(row, proxyIndex.column());
}

QModelIndex GridFilterModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != &m_source ||
        size_t(sourceIndex.row()) >= m_shownAt.size())
        return QModelIndex();
    const int shown = m_shownAt[size_t(sourceIndex.row())];
    return shown < 0 ? QModelIndex() : index(shown, sourceIndex.column());
}

QVariant GridFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // FilterActive is answered from this model's filters, true only for filtered horizontal
    // sections; other roles go to the source.
    if (role == Role(GridRole::FilterActive))
        return orientation == Qt::Horizontal && IsFiltered(section);
    if (orientation == Qt::Horizontal)
        return m_source.headerData(section, orientation, role);
    // Vertical sections are shown rows, so the source is asked by their model row.
    return m_source.headerData(SourceRow(section), orientation, role);
}

bool GridFilterModel::PassesFilters(int sourceRow, int skipColumn) const
{
    for (const auto &[column, values] : m_filters)
        if (column != skipColumn && !values.contains(m_source.FilterText(sourceRow, column)))
            return false;
    return true;
}

} // namespace platform
