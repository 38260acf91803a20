/*
 * Paints grid cells through two delegates. GridCellDelegate draws through the widget's style. It
 * turns on word wrap for wrapped-text and memo cells, and draws a picture or check box that stands
 * alone in a cell in the middle of the cell. GridPainterDelegate hands each data cell to a
 * caller-given painter function, along with the DataSet, the model row behind the cell, the shown
 * row, whether it is selected and the appearance; a group's footer gets the standard painting
 * instead. Neither delegate draws anything for group header rows.
 */
#include "griddelegate.h"

#include "platform/columnlayout.h"
#include "platform/gridgroupmodel.h"
#include "platform/gridmodel.h"

#include <QApplication>
#include <QPainter>

namespace platform {

namespace {

CellKind KindOf(const QModelIndex &index)
{
    // The kind is read from the model's CellKindRole as an int; an index without that role reads
    // as 0.
    return CellKind(index.data(Role(GridRole::CellKindRole)).toInt());
}

QStyle *StyleOf(const QStyleOptionViewItem &option)
{
    // Uses the view's style so cells match the view; without a widget, the application's style is
    // used.
    return option.widget ? option.widget->style() : QApplication::style();
}

// A group row reads across the whole row, over the grid lines: the table draws it (GridTable)
// after the cells, so its cells draw nothing.
bool IsGroupRow(const QModelIndex &index)
{
    return GridRowKind(index.data(GridGroupModel::KindRole).toInt()) == GridRowKind::GroupHeader;
}

} // namespace

GridCellDelegate::GridCellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const CellKind kind = KindOf(index);
    // WrapText lets the style break the text over several lines inside the cell rect.
    if (kind == CellKind::WrappedText || kind == CellKind::Memo)
        option->features |= QStyleOptionViewItem::WrapText;
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (IsGroupRow(index))
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // With m_focusRect off, the current cell is drawn without the style's focus frame.
    if (!m_focusRect)
        opt.state &= ~QStyle::State_HasFocus;
    QStyle *style = StyleOf(opt);
    // A cell counts as a picture or a check box only when it has no text; with text, the style's
    // usual layout of icon or check beside the text is kept.
    const bool picture = !opt.icon.isNull() && opt.text.isEmpty();
    const bool check =
        (opt.features & QStyleOptionViewItem::HasCheckIndicator) && opt.text.isEmpty();
    if (!picture && !check) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        return;
    }
    // The style would put these at the left edge; the grid shows them in the middle.
    const QIcon icon = opt.icon;
    // The icon and check state are set aside and taken out of the option, so the style draws only
    // the background, the selection and the focus.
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
    // The style's own indicator size; alignedRect centres a box of that size in the cell and
    // follows the layout direction.
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, opt.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, opt.widget);
    mark.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, QSize(w, h), opt.rect);
    // The row's state flags are replaced by one for the cell's check state: Checked gives On,
    // Unchecked gives Off, and anything else gives NoChange. Focus is dropped so the mark draws no
    // frame.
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
    // Nothing is drawn without data, without a painter function, or on a group row.
    if (!data || !m_painter || IsGroupRow(index))
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (index.data(Role(GridRole::SourceRow)).toInt() < 0) { // a group's footer
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    const GridCell cell{*data, index.data(Role(GridRole::SourceRow)).toInt(), index.row(),
                        (opt.state & QStyle::State_Selected) != 0, m_appearance};
    // Save and restore, so that any pen, brush, font or clip the painter function sets does not
    // carry over to the cells drawn after it.
    painter->save();
    m_painter(*painter, opt, cell);
    painter->restore();
}

} // namespace platform
