#pragma once

#include <QColor>
#include <QFont>

class QPainter;
class QPaintDevice;

namespace html {

// What the renderer draws with: the font, the text and background colours and the three layout
// states that travel down the tree (right-to-left, superscript, subscript). Without a painter the
// canvas only measures, with the metrics of its device.
struct Canvas
{
    Canvas(QPaintDevice *device, const QFont &font, const QColor &textColor);

    QPaintDevice *device;
    QPainter *painter = nullptr;
    QFont font;
    QColor textColor;
    QColor brushColor; // invalid: text is drawn without a background
    bool rightToLeft = false;
    bool superscript = false;
    bool subscript = false;

    // The font's size in points on this device, also when it was given in pixels.
    int PointSize() const;
    void SetPointSize(int points);
    int LogicalDpi() const;
};

// Each node wraps its own styling in one of these, so that a node's style reaches exactly its own
// subtree: on creation it copies the canvas's drawing state, on destruction it puts it back.
class TCanvasRecall
{
public:
    explicit TCanvasRecall(Canvas &canvas);
    ~TCanvasRecall();
    TCanvasRecall(const TCanvasRecall &) = delete;
    TCanvasRecall &operator=(const TCanvasRecall &) = delete;
    // The font as it was when the recall was made.
    const QFont &Font() const { return m_font; }

private:
    Canvas &m_canvas;
    QFont m_font;
    QColor m_textColor;
    QColor m_brushColor;
    bool m_rightToLeft;
    bool m_superscript;
    bool m_subscript;
};

// A colour value of the markup: "#rrggbb", "#rgb" (each digit doubled), or a colour name ("Red",
// "Navy", "BtnFace", ...; without regard to case). False, and `color` untouched, for anything
// else.
bool ParseColor(const QString &value, QColor &color);

} // namespace html
