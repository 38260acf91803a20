#pragma once

#include <QPointer>
#include <QTableView>

namespace platform {

// The table inside a GridView: incremental search only in searchable columns, the column
// chooser button held in the corner above the row indicator, and the group rows of a grouped
// grid drawn across the whole row.
class GridTable : public QTableView
{
    Q_OBJECT

public:
    explicit GridTable(QWidget *parent = nullptr);

    void SetCornerWidget(QWidget *widget);
    void SetIncrementalSearch(bool on) { m_incrementalSearch = on; }
    void keyboardSearch(const QString &search) override;

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void PaintGroupRows();

    QPointer<QWidget> m_corner;
    bool m_incrementalSearch = true;
};

} // namespace platform
