/*
 * Drives a MarqueeScroller from a single-shot precise timer that each Tick re-arms through
 * UpdateTimer. `m_tickPending` records whether a shot is armed. Each tick advances the scroller,
 * shifts the pixels already on screen with `scroll`, and lets paintEvent draw only the strip that
 * was exposed. Painting, hit testing and ItemRect all walk the visible items from the newest
 * backwards and turn each offset into a client rectangle with ItemRectAt. A recursive mutex guards
 * the scroller state, and Tick posts the cursor refresh and the Wrapped signal as queued calls, so
 * they run only after the lock is released.
 */
#include "realtimemarquee.h"

#include "platform/marquee/marqueecollection.h"
#include "platform/shell.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {

// What a precise timer can be asked for, in milliseconds.
constexpr unsigned kMinInterval = 1;
constexpr unsigned kMaxInterval = 1000000;

} // namespace

TRealTimeMarquee::TRealTimeMarquee(QWidget *parent)
    : QWidget(parent), m_items(std::make_unique<TMarqueeCollection>(this))
{
    // Every pixel is painted by the control; nothing is erased under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // This gives the same size as sizeHint, and the gaps computed below use this width.
    resize(200, 20);
    // Single-shot, so ticks never pile up: the next shot is armed only when Tick has finished its
    // work.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TRealTimeMarquee::Tick);
    SetInterval(10);
    UpdateGaps();
}

TRealTimeMarquee::~TRealTimeMarquee()
{
    // The timer goes first, then the items.
    m_timer.stop();
    // Any Tick that still arrives now returns at its first check.
    m_tickPending = false;
    m_items.reset();
}

void TRealTimeMarquee::SetActive(bool active)
{
    QMutexLocker lock(&m_lock);
    // Setting the current value again leaves a running timer alone.
    if (active == m_active)
        return;
    m_active = active;
    // Starts the timer only when there are items to move.
    UpdateTimer();
}

void TRealTimeMarquee::SetInterval(unsigned interval)
{
    QMutexLocker lock(&m_lock);
    // 0 becomes 1 and 5,000,000 becomes 1,000,000, which keeps the value within an int for QTimer.
    m_interval = std::clamp(interval, kMinInterval, kMaxInterval);
    m_timer.setInterval(int(m_interval));
}

void TRealTimeMarquee::SetStep(int step)
{
    QMutexLocker lock(&m_lock);
    // 0 becomes 1 and 300 becomes 255.
    m_scroller.step = std::clamp(step, 1, 255);
}

void TRealTimeMarquee::SetSpacing(int percent)
{
    QMutexLocker lock(&m_lock);
    m_spacing = std::clamp(percent, 0, 100);
    UpdateGaps();
    // With nothing visible, the next Tick starts afresh and so picks up the new gaps anyway.
    if (m_scroller.visibleCount > 0) {
        Recalculate();
        update();
    }
}

void TRealTimeMarquee::SetLoopSpacing(int percent)
{
    QMutexLocker lock(&m_lock);
    m_loopSpacing = std::clamp(percent, 0, 100);
    UpdateGaps();
    if (m_scroller.visibleCount > 0) {
        Recalculate();
        update();
    }
}

void TRealTimeMarquee::SetNumLoops(unsigned loops)
{
    QMutexLocker lock(&m_lock);
    m_scroller.numLoops = loops;
}

void TRealTimeMarquee::SetOrientation(TMarqueeOrientation orientation)
{
    QMutexLocker lock(&m_lock);
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    UpdateGaps();
    m_items->UnprepareAll(); // text wraps only when vertical
    // Offsets measured along the old axis mean nothing along the new one.
    Reset();
}

QColor TRealTimeMarquee::Color() const
{
    return palette().color(backgroundRole());
}

QColor TRealTimeMarquee::TextColor() const
{
    return palette().color(foregroundRole());
}

void TRealTimeMarquee::Reset()
{
    QMutexLocker lock(&m_lock);
    m_scroller.Reset();
    update();
}

void TRealTimeMarquee::Invalidate()
{
    update();
    // Queued, so the cursor is updated after the current event has finished.
    if (m_mouseInside && isEnabled())
        QMetaObject::invokeMethod(this, &TRealTimeMarquee::RefreshCursor, Qt::QueuedConnection);
}

int TRealTimeMarquee::Extent() const
{
    return m_orientation == moHorizontal ? width() : height();
}

int TRealTimeMarquee::LengthOf(int index) const
{
    TMarqueeItem *item = m_items->Items(index);
    if (!item)
        return 0;
    // Size renders the item first when it is not yet prepared, so asking for a length can be
    // costly.
    const QSize size = item->Size();
    return m_orientation == moHorizontal ? size.width() : size.height();
}

void TRealTimeMarquee::UpdateGaps()
{
    // Remembered so that Tick can notice a size change that never reached resizeEvent.
    m_gapExtent = Extent();
    m_scroller.SetGaps(m_gapExtent, m_spacing, m_loopSpacing);
}

void TRealTimeMarquee::Recalculate()
{
    QMutexLocker lock(&m_lock);
    m_scroller.Recalculate(m_items->Count(), Extent(),
                           [this](int index) { return LengthOf(index); });
}

void TRealTimeMarquee::UpdateTimer()
{
    // `m_items` is null only while the control is being destroyed.
    const bool run = m_active && m_items && m_items->Count() > 0;
    if (run && !m_tickPending) {
        m_tickPending = true;
        m_timer.start();
    } else if (!run && m_tickPending) {
        m_tickPending = false;
        m_timer.stop();
    }
}

void TRealTimeMarquee::Tick()
{
    bool wrapped = false;
    {
        QMutexLocker lock(&m_lock);
        if (!m_tickPending || m_items->Count() == 0)
            return;
        // Cleared first, so that UpdateTimer below arms the next shot.
        m_tickPending = false;
        const auto now = std::chrono::steady_clock::now();
        // While holding, the timer keeps firing at the usual interval but nothing moves until the
        // moment has passed.
        if (now < m_holdUntil) {
            UpdateTimer();
            return;
        }
        // A hidden control hears of its new size only when shown.
        if (Extent() != m_gapExtent)
            Resized();
        const int newest = m_scroller.newestIndex;
        const int reached = m_scroller.newestOffset;
        const MarqueeScroller::TickResult result = m_scroller.Tick(
            m_items->Count(), Extent(), [this](int index) { return LengthOf(index); }, m_active);
        // The newest item has just come wholly into view: it holds there for its pause.
        if (m_scroller.visibleCount > 0 && m_scroller.newestIndex == newest) {
            const int length = LengthOf(newest);
            if (TMarqueeItem *item = m_items->Items(newest); item && item->PauseMs() > 0 &&
                                                             reached < length &&
                                                             m_scroller.newestOffset >= length)
                m_holdUntil = now + std::chrono::milliseconds(item->PauseMs());
        }
        // Move what is already on screen; Qt paints the strip that comes into view.
        const int step = m_scroller.step;
        // The content shifts towards the exit edge: up when vertical, right for a right-to-left
        // layout, and left otherwise.
        if (m_orientation == moVertical)
            scroll(0, -step);
        else if (layoutDirection() == Qt::RightToLeft)
            scroll(step, 0);
        else
            scroll(-step, 0);
        // Clearing this stops UpdateTimer from arming another shot.
        if (result.finished)
            m_active = false;
        wrapped = result.wrapped;
        UpdateTimer();
    }
    // The link under a still mouse changes as the text moves under it.
    if (m_mouseInside && isEnabled())
        QMetaObject::invokeMethod(this, &TRealTimeMarquee::RefreshCursor, Qt::QueuedConnection);
    // Queued, so that Wrapped handlers run after the lock is released and Tick has returned.
    if (wrapped)
        QMetaObject::invokeMethod(this, &TRealTimeMarquee::DoWrap, Qt::QueuedConnection);
}

// Turns an offset into a client rectangle. Left to right, an item at offset 50 in a control 200
// wide starts at x 150. Right to left, it ends at x 50. Vertical, its top is at height minus
// offset.
QRect TRealTimeMarquee::ItemRectAt(TMarqueeItem *item, int offset) const
{
    const QSize size = item->Size();
    const auto across = [item](int room, int thickness) {
        switch (item->Alignment()) {
        case maLeftOrTop:
            return 0;
        case maRightOrBottom:
            return room - thickness;
        case maCenter:
            break;
        }
        // Integer halving, and the result is negative for an item thicker than the control.
        return (room - thickness) / 2;
    };
    if (m_orientation == moVertical)
        return QRect(QPoint(across(width(), size.width()), height() - offset), size);
    const int y = across(height(), size.height());
    if (layoutDirection() == Qt::RightToLeft)
        return QRect(QPoint(offset - size.width(), y), size);
    return QRect(QPoint(width() - offset, y), size);
}

QRect TRealTimeMarquee::ItemRect(const TMarqueeItem *item) const
{
    QMutexLocker lock(&m_lock);
    QRect found;
    m_scroller.ForEachVisible(
        m_items->Count(), [this](int index) { return LengthOf(index); },
        [&](int index, int offset) {
            TMarqueeItem *candidate = m_items->Items(index);
            // Returning true moves on to the next older item, and false stops the walk once the
            // item is found.
            if (candidate != item)
                return true;
            found = ItemRectAt(candidate, offset);
            return false;
        });
    return found;
}

bool TRealTimeMarquee::IsShowing(const TMarqueeItem *item) const
{
    return !ItemRect(item).isNull();
}

void TRealTimeMarquee::PaintItems(QPainter &painter, const QRegion &region)
{
    const QRect bounds = region.boundingRect();
    // The control is opaque, so the whole exposed area must be filled first.
    painter.fillRect(bounds, Color());
    if (m_scroller.visibleCount == 0)
        return;
    const bool vertical = m_orientation == moVertical;
    const bool mirrored = !vertical && layoutDirection() == Qt::RightToLeft;
    m_scroller.ForEachVisible(
        m_items->Count(), [this](int index) { return LengthOf(index); },
        [&](int index, int offset) {
            TMarqueeItem *item = m_items->Items(index);
            const QRect rect = ItemRectAt(item, offset);
            // The items further back lie wholly beyond the strip to be painted.
            if (vertical   ? rect.bottom() < bounds.top()
                : mirrored ? rect.left() > bounds.right()
                           : rect.right() < bounds.left())
                return false;
            // Tested against the region itself, which can be smaller than its bounding rectangle.
            if (region.intersects(rect))
                item->DrawAt(painter, rect.x(), rect.y());
            return true;
        });
}

void TRealTimeMarquee::paintEvent(QPaintEvent *event)
{
    // Holding the lock stops a Tick from moving the items in the middle of a paint.
    QMutexLocker lock(&m_lock);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    PaintItems(painter, event->region());
}

void TRealTimeMarquee::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Resized();
}

void TRealTimeMarquee::Resized()
{
    QMutexLocker lock(&m_lock);
    UpdateGaps();
    if (m_orientation == moVertical)
        m_items->UnprepareAll(); // the wrapping width changed
    if (m_scroller.visibleCount > 0)
        Recalculate();
}

void TRealTimeMarquee::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange: {
        QMutexLocker lock(&m_lock);
        // Each item's rendering depends on the font, the palette and the layout direction, so all
        // of them are rendered again.
        m_items->UnprepareAll();
        if (m_scroller.visibleCount > 0)
            Recalculate();
        update();
        break;
    }
    default:
        break;
    }
}

void TRealTimeMarquee::ItemChanged(TMarqueeItem *item)
{
    QMutexLocker lock(&m_lock);
    // An item off screen needs no recount; its new size counts once it enters.
    if (m_scroller.visibleCount > 0 && IsShowing(item)) {
        Recalculate();
        update();
    }
}

void TRealTimeMarquee::CollectionChanged()
{
    QMutexLocker lock(&m_lock);
    if (m_scroller.visibleCount > 0) {
        Recalculate();
        update();
    }
    // Starts the timer when the collection gains items and stops it when the collection becomes
    // empty.
    UpdateTimer();
}

QString TRealTimeMarquee::LinkAtPoint(const QPoint &point) const
{
    QMutexLocker lock(&m_lock);
    QString link;
    m_scroller.ForEachVisible(
        m_items->Count(), [this](int index) { return LengthOf(index); },
        [&](int index, int offset) {
            TMarqueeItem *item = m_items->Items(index);
            const QRect rect = ItemRectAt(item, offset);
            if (!rect.contains(point))
                return true;
            // The walk stops at the first item that reports a link at the point.
            return !item->LinkAt(point.x() - rect.x(), point.y() - rect.y(), link);
        });
    return link;
}

void TRealTimeMarquee::UpdateActiveLink(const QPoint &point)
{
    m_activeLink = LinkAtPoint(point);
    if (m_activeLink.isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}

void TRealTimeMarquee::RefreshCursor()
{
    if (isEnabled())
        UpdateActiveLink(mapFromGlobal(QCursor::pos()));
}

void TRealTimeMarquee::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_mouseInside = true;
    UpdateActiveLink(event->position().toPoint());
    DoMouseEnter();
}

void TRealTimeMarquee::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_mouseInside = false;
    m_activeLink.clear();
    unsetCursor();
    DoMouseLeave();
}

void TRealTimeMarquee::mouseMoveEvent(QMouseEvent *event)
{
    UpdateActiveLink(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TRealTimeMarquee::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Only a left-button release inside the control counts as a click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // Looked up again at the release point, because the text may have moved since the last mouse
    // move.
    UpdateActiveLink(event->position().toPoint());
    // Taken before Clicked is emitted, so the link opened is the one under the release point,
    // whatever the handlers do to the active link.
    const QString link = m_activeLink;
    emit Clicked();
    if (!link.isEmpty())
        DoLink(link);
}

void TRealTimeMarquee::DoMouseEnter()
{
    emit MouseEntered();
}

void TRealTimeMarquee::DoMouseLeave()
{
    emit MouseLeft();
}

void TRealTimeMarquee::DoWrap()
{
    emit Wrapped();
}

void TRealTimeMarquee::DoLink(const QString &link)
{
    // A handler replaces the default entirely, and it is called even for an empty link.
    if (OnLink)
        OnLink(*this, link);
    else if (!link.isEmpty())
        platform::OpenWebLink(link); // a target that cannot be opened is ignored
}

void TRealTimeMarquee::DoImage(const QString &uri, QImage &image)
{
    if (OnImage)
        OnImage(*this, uri, image);
    else if (!uri.isEmpty() && QFileInfo(uri).isFile())
        image.load(uri); // errors leave the picture empty
}

void TRealTimeMarquee::DoDrawItem(TMarqueeItem &item, QImage &bitmap)
{
    // Without a handler, the bitmap is left as it was passed in.
    if (OnDrawItem)
        OnDrawItem(*this, item, bitmap);
}
