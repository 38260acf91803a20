#pragma once

#include <QAbstractProxyModel>
#include <QSet>
#include <QString>
#include <map>
#include <set>
#include <vector>

namespace platform {

class GridModel;

// The rows a grid shows: the model's rows that pass the header value filters, in the order
// of the sorted column. Works on row numbers and the model's cell access; nothing is copied.
//
// Sorting goes by each row's rank in the column, worked out once per column and load; rows of
// equal value keep the order they had. Ranking many rows is slow (text takes the language's
// collation): it is done on a worker while the rows keep their previous order, and the new order
// is swapped in when the ranks arrive (Sorted). Known ranks and small tables sort at once.
class GridFilterModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit GridFilterModel(GridModel &source, QObject *parent = nullptr);
    ~GridFilterModel() override;

    // Keeps the rows whose filter text in `column` is one of `values`.
    void SetValueFilter(int column, QSet<QString> values);
    void ClearValueFilter(int column);
    void ClearFilters();
    bool IsFiltered(int column) const { return m_filters.count(column) != 0; }
    QSet<QString> ValueFilter(int column) const;

    struct DistinctValue
    {
        QString text;
        int sourceRow; // a row that holds it
    };
    // The distinct filter texts of `column` among the rows that pass the other columns'
    // filters, sorted as the column sorts; at most `limit` of them (`more` tells whether
    // others exist).
    std::vector<DistinctValue> DistinctValues(int column, int limit, bool *more = nullptr) const;

    int SourceRow(int row) const;
    // Every row of the model, unsorted and unfiltered: row n is the model's row n.
    bool ShowsAllInOrder() const { return m_inSourceOrder; }

    // -1 with the rows in the model's order.
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    // The order of the sort asked for last is still being worked out.
    bool IsSorting() const;
    // Columns of at least this many rows are ranked on a worker (tests lower it).
    void SetBackgroundSortRows(int rows) { m_backgroundSortRows = rows; }

    // The item model.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void FiltersChanged();
    // The rows took the order of the sorted column.
    void Sorted();

private:
    bool PassesFilters(int sourceRow, int skipColumn) const;
    void FilterChanged(int column);
    std::vector<int> PassingRows() const; // in the model's order
    // Filters again, keeping the order of rows that stay, then sorts.
    void Refilter(bool keepOrder);
    // Puts `rows` in the order of the sort asked for; false (rows untouched) while that order
    // is being worked out on a worker.
    bool Order(std::vector<int> &rows);
    // The ranks of `column` when known or quick to work out; else null, and they are sent for.
    const std::vector<quint32> *Ranks(int column);
    void RanksArrived(quint64 generation, int column, std::vector<quint32> ranks);
    void SetOrder(std::vector<int> rows);
    // Shows `rows`, keeping the views' current and selected rows on their model rows.
    void Show(std::vector<int> rows, bool sortOnly);
    void SourceAboutToBeReset();
    void SourceReset();
    void SourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles);
    void ForgetRanks();

    GridModel &m_source;
    std::map<int, QSet<QString>> m_filters;
    std::vector<int> m_order;   // shown row -> model row
    std::vector<int> m_shownAt; // model row -> shown row, -1 when filtered out
    bool m_inSourceOrder = true;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_backgroundSortRows = 20000;
    // Ranks per column, for the rows as they are now; worked out once per load and edit.
    std::map<int, std::vector<quint32>> m_ranks;
    std::set<int> m_ranking;  // columns being ranked on a worker
    quint64 m_generation = 0; // counts loads and edits: ranks of an earlier one are stale
};

} // namespace platform
