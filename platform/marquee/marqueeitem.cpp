/*
 * Turns one marquee item into a ready-drawn picture and remembers its size and links. Size runs
 * Prepare on demand, which picks plain text, simple HTML or owner drawing by the style. Setters
 * that change the look call Unprepare and notify the marquee, and the next Size call draws again.
 * DrawAt only copies the cached picture, and LinkAt answers hits from the links gathered while
 * drawing HTML. The item's state and cached picture change under the marquee's lock.
 */
#include "marqueeitem.h"

#include "platform/html/simplehtml.h"
#include "platform/html/simplelinks.h"
#include "platform/marquee/realtimemarquee.h"

#include <QFontMetrics>
#include <QMutexLocker>
#include <QPainter>
#include <algorithm>

namespace {

// An item's picture is never larger than this: a text that would need more is cut, rather than
// asking for memory by the gigabyte.
constexpr int kMaxItemLength = 1 << 18;
constexpr int kMaxItemThickness = 4096;

// Negative sizes become 0 and oversize ones are cut: 300000 x 5000 becomes 262144 x 4096.
QSize Bounded(QSize size)
{
    return QSize(std::clamp(size.width(), 0, kMaxItemLength),
                 std::clamp(size.height(), 0, kMaxItemThickness));
}

QImage Blank(QSize size, const QColor &color)
{
    // An empty size gives a null image, which the Prepare routines take as nothing to draw.
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A screen-compatible surface for measuring before the item's own picture exists. Made for each
// use (one pixel): a thread_local one would be destroyed after its thread's storage under
// MinGW.
QImage MeasuringSurface()
{
    return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TMarqueeItem::TMarqueeItem(TRealTimeMarquee *marquee) : m_marquee(marquee) {}

TMarqueeItem::~TMarqueeItem() = default;

void TMarqueeItem::SetText(const QString &text)
{
    // Setting the same text returns early, so no redraw is requested.
    if (text == m_text)
        return;
    QMutexLocker lock(&m_marquee->m_lock);
    m_text = text;
    // The cached picture is dropped before the marquee is told, so its next Size call measures the
    // new text.
    Unprepare();
    Changed(true);
}

void TMarqueeItem::SetStyle(TMarqueeStyle style)
{
    if (style == m_style)
        return;
    QMutexLocker lock(&m_marquee->m_lock);
    m_style = style;
    Unprepare();
    Changed(true);
}

void TMarqueeItem::SetAlignment(TMarqueeAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    QMutexLocker lock(&m_marquee->m_lock);
    m_alignment = alignment;
    // Across a horizontal line the alignment is only a placement; a vertical item wraps by it.
    if (m_marquee->Orientation() == moVertical)
        Unprepare();
    Changed(m_marquee->Orientation() == moVertical);
}

void TMarqueeItem::Changed(bool)
{
    m_marquee->ItemChanged(this);
}

bool TMarqueeItem::Showing() const
{
    return m_marquee->IsShowing(this);
}

QSize TMarqueeItem::Size()
{
    // Size is the only path that prepares: DrawAt before any Size call draws nothing, since the
    // picture is still null.
    if (!m_prepared)
        Prepare();
    return m_size;
}

void TMarqueeItem::DrawAt(QPainter &painter, int x, int y)
{
    if (!m_bitmap.isNull())
        painter.drawImage(x, y, m_bitmap);
}

bool TMarqueeItem::LinkAt(int x, int y, QString &link) const
{
    // Only an HTML item gathers links, and x and y are in the item's picture coordinates, the
    // space the links were collected in.
    if (!m_prepared || !m_links)
        return false;
    const int index = m_links->IndexOfLinkAt(x, y);
    if (index < 0)
        return false;
    link = m_links->GetLinks(index);
    return true;
}

void TMarqueeItem::Unprepare()
{
    QMutexLocker lock(&m_marquee->m_lock);
    if (!m_prepared)
        return;
    if (m_links)
        m_links->Clear();
    m_bitmap = QImage();
    m_size = QSize(0, 0);
    m_prepared = false;
}

void TMarqueeItem::Prepare()
{
    QMutexLocker lock(&m_marquee->m_lock);
    if (m_prepared)
        return;
    // Links from the previous preparation are emptied first, since only PrepareHTML adds new ones.
    if (m_links)
        m_links->Clear();
    switch (m_style) {
    case msText:
        PrepareText();
        break;
    case msHTML:
        PrepareHTML();
        break;
    case msOwnerDraw:
        PrepareOwnerDraw();
        break;
    }
    // Set even when the picture came out null, so an empty item is not prepared again on every
    // Size call.
    m_prepared = true;
}

void TMarqueeItem::PrepareText()
{
    const TRealTimeMarquee &m = *m_marquee;
    QImage surface = MeasuringSurface();
    const QFontMetrics metrics(m.font(), &surface);
    const int average = metrics.averageCharWidth();
    const bool vertical = m.Orientation() == moVertical;
    int flags = Qt::TextExpandTabs;
    if (vertical) {
        flags |= Qt::TextWordWrap | (m_alignment == maLeftOrTop       ? Qt::AlignLeft
                                     : m_alignment == maRightOrBottom ? Qt::AlignRight
                                                                      : Qt::AlignHCenter);
    } else {
        flags |= Qt::TextSingleLine;
    }
    // A vertical item wraps within the marquee width less one average character. A horizontal one
    // is measured on a single line up to the length limit.
    const int room = vertical ? std::max(1, m.width() - average) : kMaxItemLength;
    const QRect measured =
        metrics.boundingRect(QRect(0, 0, room, kMaxItemThickness), flags, m_text);
    // Half an average character pads each side: text measuring 100 px with an average of 8 gives a
    // 108 px picture, drawn between x 4 and 104.
    m_size = Bounded(QSize(measured.width() + average, measured.height()));
    m_bitmap = Blank(m_size, m.Color());
    if (m_bitmap.isNull())
        return;
    QPainter painter(&m_bitmap);
    painter.setFont(m.font());
    painter.setPen(m.TextColor());
    painter.setLayoutDirection(m.layoutDirection());
    // TextDontClip lets glyphs that overhang the measured box still reach the picture's edge.
    painter.drawText(QRect(QPoint(0, 0), m_size).adjusted(average / 2, 0, -(average / 2), 0),
                     flags | Qt::TextDontClip, m_text);
}

void TMarqueeItem::PrepareHTML()
{
    TRealTimeMarquee &m = *m_marquee;
    TSimpleHTML document(m_text);
    document.OnGetImage = [&m](TSimpleHTML &, const QString &uri, QImage &image) {
        m.DoImage(uri, image);
    };
    // The item is drawn once into its picture: its pauses are kept for the ticker to hold.
    m_pauseMs = 0;
    document.OnPause = [this](int milliseconds) { m_pauseMs += milliseconds; };
    QImage surface = MeasuringSurface();
    html::Canvas measuring(&surface, m.font(), m.TextColor());
    // Measured on a one-pixel surface because the picture's size depends on this extent.
    const QSize extent = document.Extend(measuring);
    const int average = QFontMetrics(m.font(), &surface).averageCharWidth();
    m_size = Bounded(QSize(extent.width() + average, extent.height()));
    m_bitmap = Blank(m_size, m.Color());
    if (m_bitmap.isNull())
        return;
    QPainter painter(&m_bitmap);
    html::Canvas canvas(&m_bitmap, m.font(), m.TextColor());
    canvas.painter = &painter;
    canvas.rightToLeft = m.layoutDirection() == Qt::RightToLeft;
    const QRect rect = QRect(QPoint(0, 0), m_size).adjusted(average / 2, 0, -(average / 2), 0);
    document.Draw(canvas, rect);
    if (!m_links)
        m_links = std::make_unique<TSimpleLinks>();
    // Links are collected into the same rectangle the document was drawn into, so their regions
    // line up with the picture.
    document.CollectLinks(canvas, rect, *m_links);
}

void TMarqueeItem::PrepareOwnerDraw()
{
    m_bitmap = QImage();
    m_marquee->DoDrawItem(*this, m_bitmap);
    // An oversize owner-drawn picture is cropped from its top-left corner.
    if (m_bitmap.width() > kMaxItemLength || m_bitmap.height() > kMaxItemThickness)
        m_bitmap = m_bitmap.copy(QRect(QPoint(0, 0), Bounded(m_bitmap.size())));
    // The size is the picture's own, with no padding added, unlike the text and HTML styles.
    m_size = m_bitmap.size();
}
