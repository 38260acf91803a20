#pragma once

#include "platform/marquee/marqueeitem.h"
#include "platform/marquee/marqueescroller.h"

#include <QColor>
#include <QRecursiveMutex>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class TMarqueeCollection;
class QRegion;

enum TMarqueeOrientation { moHorizontal, moVertical };

// A line that scrolls its items smoothly, pixel by pixel, on a precise timer: right to left
// (left to right for a right-to-left layout) or bottom to top. Each tick moves the pixels already
// on screen and paints only the strip that has just come into view; items are rendered once.
// The link under a still mouse follows the moving text, and a click opens it.
class TRealTimeMarquee : public QWidget
{
    Q_OBJECT

public:
    explicit TRealTimeMarquee(QWidget *parent = nullptr);
    ~TRealTimeMarquee() override;

    bool Active() const { return m_active; }
    void SetActive(bool active);
    // Milliseconds between two ticks, kept within what the timer can do.
    unsigned Interval() const { return m_interval; }
    void SetInterval(unsigned interval);
    // Pixels moved per tick, 1 to 255; 0 is taken as 1.
    int Step() const { return m_scroller.step; }
    void SetStep(int step);
    // The gap between two items, and between the last item and the first of the next pass, in
    // per cent of the client width (height when vertical).
    int Spacing() const { return m_spacing; }
    void SetSpacing(int percent);
    int LoopSpacing() const { return m_loopSpacing; }
    void SetLoopSpacing(int percent);
    // Passes after which scrolling stops; 0 scrolls for ever.
    unsigned NumLoops() const { return m_scroller.numLoops; }
    void SetNumLoops(unsigned loops);
    TMarqueeOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TMarqueeOrientation orientation);
    TMarqueeCollection &Items() { return *m_items; }
    // The background of the control and its items, and the colour of their text: the palette's.
    QColor Color() const;
    QColor TextColor() const;

    int VisibleCount() const { return m_scroller.visibleCount; }
    unsigned LoopCount() const { return m_scroller.loopsEnded; }
    const MarqueeScroller &Position() const { return m_scroller; }
    QString ActiveLink() const { return m_activeLink; }
    bool MouseIsInside() const { return m_mouseInside; }

    // Forgets the visible items and the pass counters: scrolling restarts from an empty line.
    void Reset();
    // The control's lock; re-entrant.
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    void Invalidate();

    // One step of the scrolling. The timer calls it; it does nothing unless a tick is due.
    void Tick();
    bool TickPending() const { return m_tickPending; }
    // Where a visible item stands in the client area; null when it is not visible.
    QRect ItemRect(const TMarqueeItem *item) const;
    // The link under a point of the client area, empty when none.
    QString LinkAtPoint(const QPoint &point) const;

    // Handlers that replace the default behaviour; see DoLink, DoImage, DoDrawItem.
    std::function<void(TRealTimeMarquee &sender, const QString &link)> OnLink;
    std::function<void(TRealTimeMarquee &sender, const QString &uri, QImage &image)> OnImage;
    std::function<void(TRealTimeMarquee &sender, TMarqueeItem &item, QImage &bitmap)> OnDrawItem;

    QSize sizeHint() const override { return QSize(200, 20); }

signals:
    void Wrapped(); // a pass has ended
    void Clicked();
    void MouseEntered();
    void MouseLeft();

protected:
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    virtual void DoWrap();
    // Without a handler, opens a web or mail address; any other target does nothing.
    virtual void DoLink(const QString &link);
    // Without a handler, loads the picture from the file the URI names, when there is one.
    virtual void DoImage(const QString &uri, QImage &image);
    virtual void DoDrawItem(TMarqueeItem &item, QImage &bitmap);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class TMarqueeItem;
    friend class TMarqueeCollection;

    void ItemChanged(TMarqueeItem *item);
    void CollectionChanged();
    bool IsShowing(const TMarqueeItem *item) const;
    void UpdateTimer();
    void Recalculate();
    void UpdateGaps();
    void Resized();
    int Extent() const;
    int LengthOf(int index) const;
    QRect ItemRectAt(TMarqueeItem *item, int offset) const;
    void PaintItems(QPainter &painter, const QRegion &region);
    void RefreshCursor();
    void UpdateActiveLink(const QPoint &point);

    mutable QRecursiveMutex m_lock;
    std::unique_ptr<TMarqueeCollection> m_items;
    MarqueeScroller m_scroller;
    QTimer m_timer;
    bool m_tickPending = false;
    // Ticks before this moment move nothing: an item with a pause came wholly into view.
    std::chrono::steady_clock::time_point m_holdUntil;
    bool m_active = false;
    unsigned m_interval = 10;
    int m_spacing = 100;
    int m_loopSpacing = 100;
    int m_gapExtent = 0; // the extent the gaps were computed for
    TMarqueeOrientation m_orientation = moHorizontal;
    QString m_activeLink;
    bool m_mouseInside = false;
};
