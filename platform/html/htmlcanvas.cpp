/*
 * Backs the renderer's canvas with three things: reading and clamping the font size in points,
 * saving and restoring the style fields around a node, and parsing colour values from the markup.
 * A value that starts with '#' is parsed as hex. Any other value is looked up first in a fixed
 * table of colour names, then in a table of system names. System colours are read from the
 * application palette at the moment of each parse. TCanvasRecall snapshots six style fields when
 * it is built and writes them back when it is destroyed; device and painter are outside the
 * snapshot.
 */
#include "htmlcanvas.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace html {
namespace {

// Sizes beyond these would only ask the font engine for glyphs of absurd size.
constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 720;

// One fixed colour, matched by name without regard to case.
struct NamedColor
{
    const char *name;
    QRgb rgb;
};

// The sixteen basic colours and a few common extra ones.
constexpr NamedColor kNamedColors[] = {
    {"Black", 0x000000},   {"Maroon", 0x800000}, {"Green", 0x008000},   {"Olive", 0x808000},
    {"Navy", 0x000080},    {"Purple", 0x800080}, {"Teal", 0x008080},    {"Gray", 0x808080},
    {"Grey", 0x808080},    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},
    {"Yellow", 0xFFFF00},  {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},
    {"White", 0xFFFFFF},   {"LtGray", 0xC0C0C0}, {"DkGray", 0x808080},  {"MoneyGreen", 0xC0DCC0},
    {"SkyBlue", 0xA6CAF0}, {"Cream", 0xFFFBF0},  {"MedGray", 0xA4A0A0}, {"Orange", 0xFFA500},
};

// A name bound to a palette group and role instead of a fixed value. GrayText reads the Disabled
// group, and the two inactive-caption names read the Inactive group.
struct SystemColor
{
    const char *name;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The system colours come from the application's palette.
constexpr SystemColor kSystemColors[] = {
    {"BtnFace", QPalette::Active, QPalette::Button},
    {"BtnText", QPalette::Active, QPalette::ButtonText},
    {"BtnShadow", QPalette::Active, QPalette::Dark},
    {"BtnHighlight", QPalette::Active, QPalette::Light},
    {"3DDkShadow", QPalette::Active, QPalette::Shadow},
    {"3DLight", QPalette::Active, QPalette::Midlight},
    {"Window", QPalette::Active, QPalette::Base},
    {"WindowText", QPalette::Active, QPalette::Text},
    {"WindowFrame", QPalette::Active, QPalette::Shadow},
    {"Highlight", QPalette::Active, QPalette::Highlight},
    {"HighlightText", QPalette::Active, QPalette::HighlightedText},
    {"GrayText", QPalette::Disabled, QPalette::Text},
    {"InfoBk", QPalette::Active, QPalette::ToolTipBase},
    {"InfoText", QPalette::Active, QPalette::ToolTipText},
    {"Menu", QPalette::Active, QPalette::Window},
    {"MenuText", QPalette::Active, QPalette::WindowText},
    {"Background", QPalette::Active, QPalette::Window},
    {"AppWorkSpace", QPalette::Active, QPalette::Mid},
    {"ActiveCaption", QPalette::Active, QPalette::Highlight},
    {"CaptionText", QPalette::Active, QPalette::HighlightedText},
    {"InactiveCaption", QPalette::Inactive, QPalette::Highlight},
    {"InactiveCaptionText", QPalette::Inactive, QPalette::HighlightedText},
    {"HotLight", QPalette::Active, QPalette::Link},
};

// Returns the value 0 to 15 of one hex digit in either case, or -1 for any other character. A -1
// makes ParseHex reject the whole value.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Precondition: value starts with '#', so the digits begin at index 1 and there are size - 1 of
// them. Example: "#1a2" gives v = {1, 10, 2}, each times 17, so 17, 170, 34, the same as
// "#11aa22". color is written only once every digit has passed.
bool ParseHex(const QString &value, QColor &color)
{
    const qsizetype digits = value.size() - 1;
    if (digits != 6 && digits != 3)
        return false;
    int v[6];
    for (qsizetype i = 0; i < digits; ++i)
        if ((v[i] = HexDigit(value.at(i + 1))) < 0)
            return false;
    if (digits == 3)
        color.setRgb(v[0] * 17, v[1] * 17, v[2] * 17);
    else
        color.setRgb(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
    return true;
}

} // namespace

Canvas::Canvas(QPaintDevice *device, const QFont &font, const QColor &textColor)
    : device(device), font(font), textColor(textColor)
{
}

int Canvas::LogicalDpi() const
{
    // Falls back to 96 when there is no device or the device reports zero or less, so callers can
    // always divide by the result.
    const int dpi = device ? device->logicalDpiY() : 96;
    return dpi > 0 ? dpi : 96;
}

int Canvas::PointSize() const
{
    // QFont reports -1 here when the size was set in pixels, and that pixel size is then
    // converted. Example: 20 px at 96 dpi gives round(20 * 72 / 96) = 15 points. When neither size
    // is set, 10 is assumed.
    if (font.pointSize() > 0)
        return font.pointSize();
    if (font.pixelSize() > 0)
        return int(std::lround(font.pixelSize() * 72.0 / LogicalDpi()));
    return 10;
}

void Canvas::SetPointSize(int points)
{
    // Every size change from the markup goes through this clamp. Example: "-20" from 10 points
    // ends at 1, not -10.
    font.setPointSize(std::clamp(points, kMinPoints, kMaxPoints));
}

// Only the six style fields are copied; device and painter are left to the caller.
TCanvasRecall::TCanvasRecall(Canvas &canvas)
    : m_canvas(canvas), m_font(canvas.font), m_textColor(canvas.textColor),
      m_brushColor(canvas.brushColor), m_rightToLeft(canvas.rightToLeft),
      m_superscript(canvas.superscript), m_subscript(canvas.subscript)
{
}

// Puts back every saved field as a whole, not change by change. Whatever a node and its subtree
// set in these fields is therefore discarded when this object is destroyed.
TCanvasRecall::~TCanvasRecall()
{
    m_canvas.font = m_font;
    m_canvas.textColor = m_textColor;
    m_canvas.brushColor = m_brushColor;
    m_canvas.rightToLeft = m_rightToLeft;
    m_canvas.superscript = m_superscript;
    m_canvas.subscript = m_subscript;
}

// A leading '#' commits to hex, so "#Red" fails instead of matching the name. The fixed names are
// searched before the system names. An empty value matches nothing and returns false, which keeps
// the inherited colour when ApplyStyle passes an absent attribute.
bool ParseColor(const QString &value, QColor &color)
{
    if (value.startsWith(u'#'))
        return ParseHex(value, color);
    for (const NamedColor &c : kNamedColors)
        if (value.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            color = QColor::fromRgb(c.rgb);
            return true;
        }
    for (const SystemColor &c : kSystemColors)
        if (value.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            // Read on every call, so the result follows the application palette as it is at that
            // moment.
            color = QGuiApplication::palette().color(c.group, c.role);
            return true;
        }
    return false;
}

} // namespace html
