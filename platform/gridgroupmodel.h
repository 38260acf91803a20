#pragma once

#include "platform/gridfooter.h"

#include <QAbstractTableModel>
#include <QSet>
#include <vector>

namespace platform {

class GridFilterModel;
class GridModel;

// What a row of a grouped grid is.
enum class GridRowKind { Data = 0, GroupHeader = 1, GroupFooter = 2 };

// The rows of a grid grouped by one column: per distinct value, ascending, a group row, then
// (when the group is expanded) its rows in the order the grid shows them, then the group's
// footer with its summaries. It keeps only row numbers of the rows it is given (the filtered
// and sorted ones), so grouping a large table copies no data; it is rebuilt whenever those
// rows change.
class GridGroupModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 100, // int(GridRowKind) of the row
        GroupRole,                     // the row's group
        GroupCaptionRole,              // group rows: "FIELD : value (rows)"
        ExpandedRole                   // group rows: bool
    };

    GridGroupModel(GridFilterModel &rows, const GridModel &cells, QObject *parent = nullptr);

    // The column grouped by; -1 shows the rows ungrouped (one pass-through group of none).
    void SetGroupColumn(int column);
    int GroupColumn() const { return m_column; }
    void SetSummaries(std::vector<GridSummary> summaries);

    int GroupCount() const { return int(m_groups.size()); }
    QString GroupValue(int group) const;
    int GroupRowCount(int group) const;
    bool IsExpanded(int group) const;
    void SetExpanded(int group, bool expanded);
    void SetAllExpanded(bool expanded);
    // The formatted figures of a group's footer under a field (several joined by a blank).
    QString FooterText(int group, const QString &field) const;

    GridRowKind Kind(int row) const;
    int GroupOf(int row) const;
    int FilterRow(int row) const; // the row among the given ones, -1 for group and footer rows
    int SourceRow(int row) const; // the DataSet row, -1 for group and footer rows
    int RowOfFilterRow(int filterRow) const; // -1 when its group is collapsed
    int GroupOfFilterRow(int filterRow) const;
    int HeaderRow(int group) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Group
    {
        QString value;
        int first = 0; // into m_order
        int count = 0;
        std::vector<double> sums; // per summary (a count's is the row count)
    };
    // A shown row: a data row (its index into m_order), or a group's header or footer.
    struct Entry
    {
        GridRowKind kind;
        int group;
        int order;
    };

    void Rebuild();
    // After a sort of the same rows: the groups keep their order, figures and open state, and
    // only the rows move inside them, without sorting the groups again. False when the rows
    // are not those the groups were made of.
    bool Reorder();
    void Recount();
    void Lay();
    QString SummaryText(const Group &group, size_t summary) const;

    GridFilterModel &m_rows;
    const GridModel &m_cells;
    int m_column = -1;
    std::vector<GridSummary> m_summaries;
    std::vector<int> m_order;   // rows of m_rows, group by group, each group in the given order
    std::vector<int> m_source;  // their DataSet rows, read once per rebuild
    std::vector<int> m_groupOf; // per position in m_order
    std::vector<int> m_groupOfSource; // per DataSet row, -1 when not shown
    std::vector<Group> m_groups;
    std::vector<Entry> m_entries; // what is shown
    std::vector<int> m_headerRow; // per group, its header's entry
    // Groups are known by their value across rebuilds: all take the default but the listed.
    bool m_expandedByDefault = true;
    QSet<QString> m_otherwise;
};

} // namespace platform
