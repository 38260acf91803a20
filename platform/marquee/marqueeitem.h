#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class TRealTimeMarquee;
class TSimpleLinks;
class QPainter;

enum TMarqueeStyle { msText, msHTML, msOwnerDraw };
enum TMarqueeAlignment { maCenter, maLeftOrTop, maRightOrBottom };

// One item of a marquee: plain text, a line of HTML or a picture painted by the owner. It is
// rendered once into its own picture and the tick only copies that picture.
class TMarqueeItem
{
public:
    explicit TMarqueeItem(TRealTimeMarquee *marquee);
    virtual ~TMarqueeItem();
    TMarqueeItem(const TMarqueeItem &) = delete;
    TMarqueeItem &operator=(const TMarqueeItem &) = delete;

    const QString &Text() const { return m_text; }
    void SetText(const QString &text);
    TMarqueeStyle Style() const { return m_style; }
    void SetStyle(TMarqueeStyle style);
    TMarqueeAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TMarqueeAlignment alignment);
    int Tag = 0;

    TRealTimeMarquee *Marquee() const { return m_marquee; }
    bool Showing() const;
    bool Prepared() const { return m_prepared; }
    // The rendered size; renders the item first when it is not yet.
    QSize Size();
    const QImage &Bitmap() const { return m_bitmap; }
    // How long the ticker holds still once this item is wholly in view (the HTML's DUR tags,
    // 500 ms each); 0 for an item without one. Known once the item is rendered.
    int PauseMs() const { return m_pauseMs; }

    virtual void DrawAt(QPainter &painter, int x, int y);
    // The link at a point of the item (item coordinates).
    virtual bool LinkAt(int x, int y, QString &link) const;
    virtual void Unprepare();
    virtual void Prepare();

protected:
    virtual void PrepareText();
    virtual void PrepareHTML();
    virtual void PrepareOwnerDraw();

private:
    void Changed(bool dropRendering);

    TRealTimeMarquee *m_marquee;
    QString m_text;
    TMarqueeStyle m_style = msText;
    TMarqueeAlignment m_alignment = maCenter;
    QImage m_bitmap;
    std::unique_ptr<TSimpleLinks> m_links;
    QSize m_size;
    int m_pauseMs = 0;
    bool m_prepared = false;
};
