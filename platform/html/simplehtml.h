#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/html/htmlcanvas.h"

class TSimpleHTML;
class TSimpleLinks;

// One node of a parsed document: an element (upper-case tag name) or, with an empty tag name, a
// run of text. A node draws on one line: its children side by side, or else its own text.
class TSimpleHTMLNode
{
public:
    TSimpleHTMLNode(TSimpleHTMLNode *parent, const QString &tagName);
    virtual ~TSimpleHTMLNode();
    TSimpleHTMLNode(const TSimpleHTMLNode &) = delete;
    TSimpleHTMLNode &operator=(const TSimpleHTMLNode &) = delete;

    TSimpleHTMLNode *Parent() const { return m_parent; }
    const QString &TagName() const { return m_tagName; }
    const QString &Text() const { return m_text; }
    void SetText(const QString &text);
    int Index() const;
    int ChildCount() const { return int(m_children.size()); }
    TSimpleHTML *Document();

    // Attribute names are matched without regard to case; an empty value is never stored.
    QString GetAttributes(const QString &name) const;
    bool HasAttribute(const QString &name) const;
    void SetAttribute(const QString &name, const QString &value);
    QList<QPair<QString, QString>> Attributes() const { return m_attributes; }

    TSimpleHTMLNode *GetChildren(int index) const;
    bool HasChildren() const { return !m_children.empty(); }
    TSimpleHTMLNode *AddChild(const QString &tagName);
    void RemoveChild(int index);
    void RemoveAllChildren();

    // The node's own styling, applied to the canvas (callers wrap it in a TCanvasRecall).
    void ApplyStyle(html::Canvas &canvas) const;
    // The size of the node's drawing in the canvas's current style.
    QSize Extend(html::Canvas &canvas);
    // Draws the node into the rectangle through the canvas's painter.
    void Draw(html::Canvas &canvas, const QRect &rect);

protected:
    // Adds the links of this subtree drawn into `rect`, walking it as drawing does.
    int CollectLinksIn(html::Canvas &canvas, const QRect &rect, TSimpleLinks &links);

private:
    QSize ExtendStyled(html::Canvas &canvas);
    // Forgets the remembered sizes of this node and the nodes above it.
    void Changed();
    void DrawStyled(html::Canvas &canvas, const QRect &rect);
    void DrawImage(html::Canvas &canvas, const QRect &rect);
    void DrawText(html::Canvas &canvas, const QRect &rect) const;
    QSize ImageExtend(html::Canvas &canvas);

    TSimpleHTMLNode *m_parent;
    QString m_tagName;
    QString m_text;
    std::vector<std::unique_ptr<TSimpleHTMLNode>> m_children;
    QList<QPair<QString, QString>> m_attributes; // names in upper case

    // The last size measured, for the font it was measured in: drawing measures every child
    // before drawing it, so without this a deep tree would shape the same text again and again.
    struct Measured
    {
        QFont font;
        const QPaintDevice *device = nullptr;
        int dpi = 0;
        QSize size;
    };
    std::optional<Measured> m_measured;
};

// A parsed document, the root node "HTML". Parsing never fails outright: a fault stops it, the
// nodes built so far stay and IsValid is false.
class TSimpleHTML : public TSimpleHTMLNode
{
public:
    // Fills `image` for a picture source; raised once per source.
    using GetImageHandler =
        std::function<void(TSimpleHTML &sender, const QString &uri, QImage &image)>;
    // Asked to pause drawing for a number of milliseconds (the DUR tag); without one nothing waits.
    using PauseHandler = std::function<void(int milliseconds)>;

    explicit TSimpleHTML(const QString &text);
    ~TSimpleHTML() override;

    bool IsValid() const { return m_valid; }
    GetImageHandler OnGetImage;
    PauseHandler OnPause;

    // Adds one entry per link of the document drawn into `rect`; returns the number of links.
    int CollectLinks(html::Canvas &canvas, const QRect &rect, TSimpleLinks &links);

    // The picture for a source, from the cache; the first request asks OnGetImage (or, without a
    // handler, loads the file of that name when there is one).
    const QImage &GetImage(const QString &source);

    // Elements nested deeper than this end the parse: the text is not allowed to exhaust the
    // stack of the routines that walk the tree.
    static constexpr int kMaxDepth = 200;

private:
    bool m_valid = false;
    std::map<QString, QImage> m_images;
};
