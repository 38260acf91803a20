/*
 * Lays QTabBar's tabs out in wrapped rows and draws, hit-tests and navigates them itself. Arrange
 * is the one source of geometry: painting, hit tests, the Up/Down keys and the size hints all
 * recompute it from a width, so nothing is cached. Height follows width through heightForWidth,
 * and resizeEvent asks the parent layout to look again when a new width changes the height.
 * WrappingTabWidget installs the bar and adds window-wide Ctrl+Tab stepping over the visible,
 * enabled tabs.
 */
#include "wrappingtabbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

namespace platform {

WrappingTabBar::WrappingTabBar(QWidget *parent)
    : QTabBar(parent), m_colours{QColor(12, 52, 97), QColor(0, 120, 155), QColor(30, 75, 125),
                                 Qt::white, QColor(0, 170, 207)}
{
    // QTabBar's scroll buttons, elision and expansion would fight the wrapped layout, so all are
    // off; mouse tracking feeds the hover colour.
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void WrappingTabBar::SetMinimumTabSize(QSize size)
{
    m_minimum = size;
    // Each tab's size hint depends on the minimum, so geometry and painting are both redone.
    updateGeometry();
    update();
}

QSize WrappingTabBar::tabSizeHint(int index) const
{
    const QString text = tabText(index);
    // E.g. text 80 px wide, no icon: 16 + 80 = 96, raised to the default minimum of 120.
    int width = 2 * kPadding + fontMetrics().horizontalAdvance(text);
    if (!tabIcon(index).isNull())
        width += iconSize().width() + kPadding / 2 + 2;
    return {qMax(m_minimum.width(), width),
            qMax(m_minimum.height(), fontMetrics().height() + 2 * kPadding)};
}

WrappingTabBar::Layout WrappingTabBar::Arrange(int width) const
{
    Layout layout;
    layout.rects.resize(count());
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QSize size = tabSizeHint(i);
        // Greedy fill: a tab that would pass the right edge starts a new row, unless it is first
        // in its row, so a tab wider than the bar gets a row alone; a width of 0 or less never
        // wraps. E.g. width 300, three tabs 120 wide and 45 high: x = 0 and 122 fit, the third
        // (244 + 120 > 300) moves to y = 47, giving a height of 92.
        if (x > 0 && width > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (x == 0)
            ++layout.rows;
        layout.rects[i] = QRect(QPoint(x, y), size);
        x += size.width() + kGap;
        rowHeight = qMax(rowHeight, size.height());
    }
    layout.height = layout.rows ? y + rowHeight : 0;
    return layout;
}

int WrappingTabBar::AvailableWidth() const
{
    // Before the tab widget has placed the bar, its own width is the best guess.
    if (width() > 0 && testAttribute(Qt::WA_Resized))
        return width();
    return parentWidget() ? parentWidget()->width() : 0;
}

QRect WrappingTabBar::WrappedTabRect(int index) const
{
    const Layout layout = Arrange(width());
    return index >= 0 && index < layout.rects.size() ? layout.rects[index] : QRect();
}

int WrappingTabBar::RowCount() const
{
    return Arrange(width()).rows;
}

int WrappingTabBar::TabAtPoint(const QPoint &pos) const
{
    const Layout layout = Arrange(width());
    for (int i = 0; i < layout.rects.size(); ++i)
        if (layout.rects[i].contains(pos))
            return i;
    return -1;
}

int WrappingTabBar::heightForWidth(int width) const
{
    return Arrange(width).height;
}

QSize WrappingTabBar::sizeHint() const
{
    const int available = AvailableWidth();
    if (available <= 0) {
        // Without a width, all tabs go in one row; the hint's width reaches the right edge of the
        // last tab.
        const Layout single = Arrange(0);
        int width = 0;
        for (const QRect &r : single.rects)
            width = qMax(width, r.right() + 1);
        return {width, single.height};
    }
    // As wide as the tab widget allows; as high as the rows that width needs.
    return {parentWidget() ? qMax(available, parentWidget()->width()) : available,
            Arrange(available).height};
}

QSize WrappingTabBar::minimumSizeHint() const
{
    // The widest visible tab alone, so the bar can shrink until each tab sits on a row by itself.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            widest = qMax(widest, tabSizeHint(i).width());
    return {widest, m_minimum.height()};
}

void WrappingTabBar::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    // The width the tab widget gave may need another number of rows than the hint assumed.
    if (Arrange(width()).height != height())
        updateGeometry();
    update();
}

void WrappingTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Layout layout = Arrange(width());
    for (int i = 0; i < layout.rects.size(); ++i) {
        const QRect r = layout.rects[i];
        // Hidden tabs have empty rects and are neither drawn nor hit.
        if (r.isEmpty())
            continue;
        const bool selected = i == currentIndex();
        QColor fill = selected ? m_colours.selected : m_colours.tab;
        if (!selected && i == m_hover)
            fill = m_colours.hover;
        p.fillRect(r, fill);
        if (selected)
            p.fillRect(QRect(r.left(), r.bottom() - 3, r.width(), 4), m_colours.accent);
        QRect content = r.adjusted(kPadding, 0, -kPadding, 0);
        const QIcon icon = tabIcon(i);
        if (!icon.isNull()) {
            const QSize is = iconSize();
            const QRect iconRect(QPoint(content.left(), r.center().y() - is.height() / 2 + 1), is);
            icon.paint(&p, iconRect, Qt::AlignCenter,
                       isTabEnabled(i) ? QIcon::Normal : QIcon::Disabled);
            content.setLeft(iconRect.right() + 1 + kPadding / 2);
        }
        p.setPen(m_colours.text);
        p.drawText(content, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, tabText(i));
        if (selected && hasFocus()) {
            p.setPen(QPen(m_colours.text, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(3, 3, -4, -6));
        }
    }
}

void WrappingTabBar::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored so they reach the parent. QTabBar's own press handling is not
    // called, so only the wrapped rects decide which tab is hit.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = TabAtPoint(event->position().toPoint());
    // A click on a disabled tab or on a gap selects nothing but is still accepted.
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const int index = TabAtPoint(event->position().toPoint());
    if (index != m_hover) {
        m_hover = index;
        update();
    }
    event->accept();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void WrappingTabBar::leaveEvent(QEvent *event)
{
    m_hover = -1;
    update();
    QTabBar::leaveEvent(event);
}

int WrappingTabBar::RowStep(int direction) const
{
    // The tab in the neighbouring row whose middle lies nearest under or over the current one's.
    const Layout layout = Arrange(width());
    if (currentIndex() < 0 || currentIndex() >= layout.rects.size())
        return -1;
    const QRect from = layout.rects[currentIndex()];
    // First pass: the nearest row top beyond the current tab in the given direction. It stays -1
    // when the current tab is in the first or last row, and then no tab matches below.
    int targetTop = -1;
    for (const QRect &r : layout.rects) {
        if (r.isEmpty())
            continue;
        const bool beyond = direction > 0 ? r.top() > from.top() : r.top() < from.top();
        if (beyond &&
            (targetTop < 0 || (direction > 0 ? r.top() < targetTop : r.top() > targetTop)))
            targetTop = r.top();
    }
    int best = -1;
    for (int i = 0; i < layout.rects.size(); ++i) {
        const QRect &r = layout.rects[i];
        if (r.isEmpty() || r.top() != targetTop || !isTabEnabled(i))
            continue;
        // Second pass: the enabled tab of that row whose centre is closest horizontally; on a tie
        // the lower index wins.
        if (best < 0 || qAbs(r.center().x() - from.center().x()) <
                            qAbs(layout.rects[best].center().x() - from.center().x()))
            best = i;
    }
    return best;
}

void WrappingTabBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const int index = RowStep(event->key() == Qt::Key_Down ? 1 : -1);
        if (index >= 0)
            setCurrentIndex(index);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // QTabBar's own step would land on a hidden tab.
        const bool forward = (event->key() == Qt::Key_Right) != isRightToLeft();
        // Stops at the ends without wrapping; if no visible, enabled tab is found, the current one
        // stays.
        for (int i = currentIndex() + (forward ? 1 : -1); i >= 0 && i < count();
             i += forward ? 1 : -1) {
            if (isTabVisible(i) && isTabEnabled(i)) {
                setCurrentIndex(i);
                break;
            }
        }
        event->accept();
        return;
    }
    QTabBar::keyPressEvent(event);
}

WrappingTabWidget::WrappingTabWidget(QWidget *parent)
    : QTabWidget(parent), m_bar(new WrappingTabBar(this))
{
    setTabBar(m_bar);
    // Shortcuts on the widget fire while the focus is anywhere in its window (Qt's default window
    // context).
    const auto next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    const auto previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    // Ctrl+Shift+Tab can arrive as Backtab or as Tab with Shift, so both are bound.
    const auto previousAlt = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { Step(1); });
    connect(previous, &QShortcut::activated, this, [this] { Step(-1); });
    connect(previousAlt, &QShortcut::activated, this, [this] { Step(-1); });
}

void WrappingTabWidget::Step(int direction)
{
    const int n = count();
    for (int pass = 1; pass < n; ++pass) {
        // Wraps both ways: with 5 tabs, current 0 and direction -1, pass 1 gives ((0 - 1) % 5 + 5)
        // % 5 = 4. The current tab is never revisited, and 0 or 1 tab does nothing.
        const int index = ((currentIndex() + direction * pass) % n + n) % n;
        if (isTabVisible(index) && isTabEnabled(index)) {
            setCurrentIndex(index);
            return;
        }
    }
}

} // namespace platform
