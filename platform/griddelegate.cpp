#include "griddelegate.h"

#include "platform/columnlayout.h"
#include "platform/gridgroupmodel.h"
#include "platform/gridmodel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace platform {

namespace {

CellKind KindOf(const QModelIndex &index)
{
    return CellKind(index.data(Role(GridRole::CellKindRole)).toInt());
}

QStyle *StyleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// A group row reads across the whole row: each cell paints its own piece of one caption that
// starts at the first column shown. False for any other row.
bool PaintGroupRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (GridRowKind(index.data(GridGroupModel::KindRole).toInt()) != GridRowKind::GroupHeader)
        return false;
    const auto *view = qobject_cast<const QTableView *>(option.widget);
    int left = option.rect.left();
    int right = option.rect.right();
    if (view) {
        const QHeaderView *header = view->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical)) {
                left = header->sectionViewportPosition(logical);
                break;
            }
        }
        right = std::max(right, view->viewport()->width());
    }
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? option.palette.highlight()
                                            : index.data(Qt::BackgroundRole).value<QBrush>());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    const QRect row(left, option.rect.top(), right - left, option.rect.height());
    // The open/closed mark: a triangle pointing down or right.
    const int mark = 8;
    const QPointF c(row.left() + 4 + mark / 2.0, row.center().y() + 0.5);
    QPolygonF triangle;
    if (index.data(GridGroupModel::ExpandedRole).toBool())
        triangle << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2)
                 << QPointF(c.x(), c.y() + 3);
    else
        triangle << QPointF(c.x() - 2, c.y() - 4) << QPointF(c.x() + 3, c.y())
                 << QPointF(c.x() - 2, c.y() + 4);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(painter->pen().color());
    painter->drawPolygon(triangle);
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->drawText(row.adjusted(mark + 10, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(GridGroupModel::GroupCaptionRole).toString());
    painter->restore();
    return true;
}

} // namespace

GridCellDelegate::GridCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const CellKind kind = KindOf(index);
    if (kind == CellKind::WrappedText || kind == CellKind::Memo)
        option->features |= QStyleOptionViewItem::WrapText;
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (PaintGroupRow(painter, option, index))
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (!m_focusRect)
        opt.state &= ~QStyle::State_HasFocus;
    QStyle *style = StyleOf(opt);
    const bool picture = !opt.icon.isNull() && opt.text.isEmpty();
    const bool check =
        (opt.features & QStyleOptionViewItem::HasCheckIndicator) && opt.text.isEmpty();
    if (!picture && !check) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        return;
    }
    // The style would put these at the left edge; the grid shows them in the middle.
    const QIcon icon = opt.icon;
    const Qt::CheckState checkState = opt.checkState;
    opt.icon = QIcon();
    opt.features &=
        ~(QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    if (picture) {
        icon.paint(painter, opt.rect, Qt::AlignCenter);
        return;
    }
    QStyleOptionViewItem mark(opt);
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, opt.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, opt.widget);
    mark.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, QSize(w, h), opt.rect);
    mark.state &=
        ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_HasFocus);
    mark.state |= checkState == Qt::Checked     ? QStyle::State_On
                  : checkState == Qt::Unchecked ? QStyle::State_Off
                                                : QStyle::State_NoChange;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &mark, painter, opt.widget);
}

GridPainterDelegate::GridPainterDelegate(const GridModel &model, const GridAppearance &appearance,
                                         CellPainter painter, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_appearance(appearance),
      m_painter(std::move(painter))
{
}

void GridPainterDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const DataSet *data = m_model.Data();
    if (!data || !m_painter || PaintGroupRow(painter, option, index))
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (index.data(Role(GridRole::SourceRow)).toInt() < 0) { // a group's footer
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    const GridCell cell{*data, index.data(Role(GridRole::SourceRow)).toInt(), index.row(),
                        (opt.state & QStyle::State_Selected) != 0, m_appearance};
    painter->save();
    m_painter(*painter, opt, cell);
    painter->restore();
}

} // namespace platform
