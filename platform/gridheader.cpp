/*
 * Draws a table header whose horizontal sections show a caption, a sort triangle and, for
 * filterable columns, a small drop button, in colours and a font taken from a GridAppearance;
 * vertical sections are only filled with the indicator colour. Whether a column has a button, and
 * whether its filter is active, comes from the model's header data under the Filterable and
 * FilterActive roles. A left press on a button emits FilterButtonClicked and is kept from
 * QHeaderView, with m_swallowRelease carrying that choice over to the release so that neither a
 * sort nor a drag begins. CaptionWidth and sectionSizeFromContents measure sections for wrapped
 * and one-line captions.
 */
#include "gridheader.h"

#include <QFontMetrics>

#include "platform/gridappearance.h"
#include "platform/gridmodel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace platform {

namespace {
constexpr int kButtonWidth = 14;
constexpr int kButtonHeight = 16;
constexpr int kTextMargin = 4;
constexpr int kSortMarkWidth = 10;
} // namespace

GridHeader::GridHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    setHighlightSections(false);
    if (orientation == Qt::Horizontal) {
        setSectionsClickable(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void GridHeader::SetAppearance(const GridAppearance &appearance)
{
    // The vertical header takes only the indicator colour, since it paints nothing but its
    // background.
    if (orientation() == Qt::Horizontal) {
        m_background = appearance.header;
        m_text = appearance.headerText;
        setFont(appearance.HeaderFont());
    } else {
        m_background = appearance.indicator;
    }
    m_filterActive = appearance.filterActive;
    // The colours are read only in paintSection, so the viewport is repainted to show them.
    viewport()->update();
}

void GridHeader::SetFilterButtons(bool on)
{
    m_filterButtons = on;
    viewport()->update();
}

bool GridHeader::HasFilterButton(int logicalIndex) const
{
    // A column has a button only when buttons are on, the header is horizontal and the model marks
    // the column filterable.
    return m_filterButtons && orientation() == Qt::Horizontal && model() &&
           model()->headerData(logicalIndex, Qt::Horizontal, Role(GridRole::Filterable)).toBool();
}

QRect GridHeader::ButtonRectIn(const QRect &section) const
{
    // The button sits 1 pixel in from the section's right edge, vertically centred and at most 16
    // pixels tall; e.g. a 20 pixel high section gets a 14 by 16 button.
    const int height = std::min(kButtonHeight, section.height());
    return QRect(section.right() - kButtonWidth - 1, section.center().y() - height / 2 + 1,
                 kButtonWidth, height);
}

QRect GridHeader::FilterButtonRect(int logicalIndex) const
{
    // An empty rect for out-of-range, hidden or unfilterable sections, which FilterButtonAt's
    // contains check then rejects.
    if (logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex) ||
        !HasFilterButton(logicalIndex))
        return QRect();
    // In viewport coordinates, as are the mouse positions passed in.
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                        viewport()->height());
    return ButtonRectIn(section);
}

int GridHeader::FilterButtonAt(const QPoint &pos) const
{
    const int section = logicalIndexAt(pos);
    return section >= 0 && FilterButtonRect(section).contains(pos) ? section : -1;
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Saved because pen, brush, font and clip all change below.
    painter->save();
    painter->fillRect(rect, m_background);
    if (orientation() == Qt::Vertical) {
        painter->restore();
        return;
    }
    // Grid lines on the right and bottom edges, in a darker shade of the background.
    painter->setPen(m_background.darker(125));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    QRect textRect = rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    if (sorted) {
        const int x = textRect.right() - kSortMarkWidth + 2;
        const int y = rect.center().y();
        // Ascending draws the apex above the base, descending below it.
        const QPolygon mark =
            sortIndicatorOrder() == Qt::AscendingOrder
                ? QPolygon({QPoint(x, y + 2), QPoint(x + 6, y + 2), QPoint(x + 3, y - 2)})
                : QPolygon({QPoint(x, y - 2), QPoint(x + 6, y - 2), QPoint(x + 3, y + 2)});
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_text);
        painter->drawPolygon(mark);
        textRect.setRight(textRect.right() - kSortMarkWidth);
    }
    if (HasFilterButton(logicalIndex)) {
        const QRect button = ButtonRectIn(rect);
        // An active filter fills the button with the appearance's filter colour and draws its
        // arrow in black.
        const bool active =
            model()
                ->headerData(logicalIndex, Qt::Horizontal, Role(GridRole::FilterActive))
                .toBool();
        painter->setPen(m_background.darker(140));
        painter->setBrush(active ? m_filterActive : m_background.lighter(115));
        painter->drawRect(button.adjusted(0, 0, -1, -1));
        const QPoint c = button.center();
        painter->setPen(Qt::NoPen);
        painter->setBrush(active ? QColor(Qt::black) : m_text);
        painter->drawPolygon(QPolygon({QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 4, c.y() - 1),
                                       QPoint(c.x(), c.y() + 3)}));
        // The caption then ends 2 pixels left of the button.
        textRect.setRight(button.left() - 2);
    }
    const QString text =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    if (!text.isEmpty()) {
        painter->setFont(font());
        painter->setPen(m_text);
        painter->setClipRect(textRect);
        // With word wrap a long caption takes several lines when the header is tall enough,
        // clipped to its rect.
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    }
    painter->restore();
}

int GridHeader::CaptionWidth(int logicalIndex) const
{
    const QString text =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    // The margins and the sort mark's room are always reserved, plus the button and a 3 pixel gap
    // when there is one.
    int chrome = 2 * kTextMargin + kSortMarkWidth;
    if (HasFilterButton(logicalIndex))
        chrome += kButtonWidth + 3;
    if (text.isEmpty())
        return chrome;
    const QFontMetrics fm(font());
    int width = 0;
    // Starts from the widest word, so no word has to break.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        width = std::max(width, fm.horizontalAdvance(word) + 1);
    const int full = fm.horizontalAdvance(text) + 1;
    // room is the header's height, but never less than one line.
    const int room = std::max(height(), fm.height());
    const auto lines = [&](int w) {
        return fm.boundingRect(QRect(0, 0, w, 10000), Qt::AlignLeft | Qt::TextWordWrap, text)
            .height();
    };
    // Widens in 4 pixel steps until the wrapped caption fits the room or reaches the one-line
    // width; min below caps any step that overshoots it.
    while (width < full && lines(width) > room)
        width += 4;
    return chrome + std::min(width, full);
}

QSize GridHeader::sectionSizeFromContents(int logicalIndex) const
{
    // The base size stays when it is the larger one.
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (orientation() != Qt::Horizontal)
        return size;
    // A best fit shows the caption on one line beside the button and the sort mark.
    const QString text =
        model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    // Unlike CaptionWidth, this asks for the full one-line width of the caption.
    int width = 2 * kTextMargin + kSortMarkWidth + QFontMetrics(font()).horizontalAdvance(text) + 1;
    if (HasFilterButton(logicalIndex))
        width += kButtonWidth + 3;
    size.setWidth(std::max(size.width(), width));
    return size;
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on a button is taken over; any other press, including a right press on a
    // button, goes to QHeaderView.
    const int section =
        event->button() == Qt::LeftButton ? FilterButtonAt(event->position().toPoint()) : -1;
    if (section < 0) {
        // Cleared so a normal press's release reaches QHeaderView.
        m_swallowRelease = false;
        QHeaderView::mousePressEvent(event);
        return;
    }
    // The button opens the value list; the press must not also sort or start a drag.
    m_swallowRelease = true;
    event->accept();
    emit FilterButtonClicked(section);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of a taken press is dropped as well, so QHeaderView never sees a release without
    // its press.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click on a button is accepted here so QHeaderView doesn't treat it as a
    // double-click on the section.
    if (FilterButtonAt(event->position().toPoint()) >= 0) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

} // namespace platform
