/*
 * GridTable is a QTableView that lays a corner widget over the square where the two headers meet,
 * limits incremental keyboard search to columns the model marks searchable, and draws group header
 * rows over the normal painting when its model is a GridGroupModel. updateGeometries places the
 * corner after each of the base class's layout passes. paintEvent lets the base view paint first,
 * so the group rows are drawn over the cells beneath them.
 */
#include "gridtable.h"

#include "platform/gridgroupmodel.h"
#include "platform/gridmodel.h"

#include <QHeaderView>
#include <QPainter>

namespace platform {

GridTable::GridTable(QWidget *parent) : QTableView(parent) {}

void GridTable::SetCornerWidget(QWidget *widget)
{
    m_corner = widget;
    if (m_corner) {
        m_corner->setParent(this);
        m_corner->show();
    }
    // The new corner is laid out at once, without waiting for the next geometry pass.
    updateGeometries();
}

void GridTable::keyboardSearch(const QString &search)
{
    if (!m_incrementalSearch || !model())
        return;
    // Search uses the current cell's column, or column 0 when nothing is current.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (!model()->headerData(column, Qt::Horizontal, Role(GridRole::Searchable)).toBool())
        return;
    QTableView::keyboardSearch(search);
}

void GridTable::updateGeometries()
{
    QTableView::updateGeometries();
    if (!m_corner)
        return;
    // The corner shows only when both headers are visible, and it fills exactly their intersection
    // inside the frame.
    const bool headers = !horizontalHeader()->isHidden() && !verticalHeader()->isHidden();
    m_corner->setVisible(headers);
    if (headers) {
        m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(),
                              horizontalHeader()->height());
        // Raising keeps the corner above the headers, which are laid out again on every pass.
        m_corner->raise();
    }
}

void GridTable::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    PaintGroupRows();
}

void GridTable::PaintGroupRows()
{
    const QAbstractItemModel *m = model();
    if (!m || m->rowCount() == 0 || !qobject_cast<const GridGroupModel *>(m))
        return;
    const QHeaderView *header = horizontalHeader();
    int left = -1;
    // Group rows start at the first column shown in visual order, so they follow moved and hidden
    // columns. When every column is hidden, nothing is drawn.
    for (int visual = 0; visual < header->count() && left < 0; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            left = header->sectionViewportPosition(logical);
    }
    if (left < 0)
        return;
    const int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        return;
    // rowAt gives -1 below the last row when the rows do not fill the viewport, so painting stops
    // at the model's last row.
    if (last < 0)
        last = m->rowCount() - 1;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m->index(row, 0);
        if (GridRowKind(index.data(GridGroupModel::KindRole).toInt()) != GridRowKind::GroupHeader)
            continue;
        // The whole row but its bottom grid line, from the first column shown.
        const QRect rect(left, rowViewportPosition(row), viewport()->width() - left,
                         rowHeight(row) - (showGrid() ? 1 : 0));
        // A selected group row takes the palette's highlight colours instead of the model's
        // BackgroundRole brush.
        const bool selected =
            selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
        painter.fillRect(rect, selected ? palette().highlight()
                                        : index.data(Qt::BackgroundRole).value<QBrush>());
        const QColor ink =
            selected ? palette().highlightedText().color() : palette().text().color();
        painter.setPen(ink);
        painter.setBrush(ink);
        // The open/closed mark: a triangle pointing down or right.
        const QPointF c(rect.left() + 10, rect.center().y() + 0.5);
        QPolygonF triangle;
        if (index.data(GridGroupModel::ExpandedRole).toBool())
            triangle << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2)
                     << QPointF(c.x(), c.y() + 3);
        else
            triangle << QPointF(c.x() - 2, c.y() - 4) << QPointF(c.x() + 3, c.y())
                     << QPointF(c.x() - 2, c.y() + 4);
        painter.drawPolygon(triangle);
        // The caption starts 20 pixels in, clear of the mark drawn 10 pixels from the left edge.
        painter.drawText(rect.adjusted(20, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         index.data(GridGroupModel::GroupCaptionRole).toString());
    }
}

} // namespace platform
