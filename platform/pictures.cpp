/*
 * Draws the program's small pictures with QPainter onto transparent pixmaps, so no image files are
 * needed. Status, YesNo and HasPicture draw straight in pixels at the requested size. Tab and
 * counter pictures are drawn on a 24-unit square that the painter scales to the pixel size: first
 * a coloured rounded tile, then a white pictogram on it. The icon builders render 16, 24, 32 and
 * 48 pixel versions into one QIcon so Qt can pick the nearest one, and Logo and HeaderBanner paint
 * text over gradients laid out from the requested size.
 */
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include <cmath>
#include <numbers>

namespace platform::pictures {

QPixmap Status(int status, int size)
{
    // One colour for each status 0..5, indexed by the status; the range check below keeps that
    // index inside the array.
    static const QColor kColours[] = {QColor(200, 40, 40),  QColor(40, 160, 60),
                                      QColor(240, 170, 0),  QColor(30, 110, 220),
                                      QColor(150, 60, 190), QColor(120, 120, 120)};
    // A status outside 0..5 gives a null pixmap rather than a blank one, so callers can test
    // isNull.
    if (status < 0 || status > 5)
        return QPixmap();
    QPixmap pm(size, size);
    // A new pixmap's contents are undefined, so it is cleared first; that way the corners outside
    // the circle show whatever lies behind.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kColours[status].darker(140), 1));
    p.setBrush(kColours[status]);
    // The circle is inset by 1.5 so the one-pixel outline, which is centred on the edge, stays
    // inside the pixmap; at size 16 it spans 1.5 to 14.5.
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    // The marks are white with round caps, and the pen width is size/8, which is 2 pixels at size
    // 16.
    p.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    // c is the centre and r a quarter of the size; at 16, c is 8 and r is 4, so each mark spans
    // the middle half, from 4 to 12.
    const double c = size / 2.0, r = size / 4.0;
    switch (status) {
    case 0:
        p.drawLine(QPointF(c - r, c - r), QPointF(c + r, c + r));
        p.drawLine(QPointF(c + r, c - r), QPointF(c - r, c + r));
        break;
    case 1:
        // The tick runs from the left of the centre down to just left of the middle near the
        // bottom, then up to the upper right.
        p.drawLine(QPointF(c - r, c), QPointF(c - r / 3, c + r * 0.8));
        p.drawLine(QPointF(c - r / 3, c + r * 0.8), QPointF(c + r, c - r * 0.8));
        break;
    case 2:
        // The glyph uses the painter's default font at its default size, whatever `size` is; the
        // white pen gives it its colour.
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("☎"));
        break;
    case 3:
        // A right-pointing arrow: a shaft through the centre and two heads meeting at its right
        // end.
        p.drawLine(QPointF(c - r, c), QPointF(c + r, c));
        p.drawLine(QPointF(c + r / 3, c - r / 1.5), QPointF(c + r, c));
        p.drawLine(QPointF(c + r / 3, c + r / 1.5), QPointF(c + r, c));
        break;
    case 4:
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("★"));
        break;
    case 5:
        // A white ring of radius r with one hand pointing up from the centre.
        p.drawEllipse(QPointF(c, c), r, r);
        p.drawLine(QPointF(c, c), QPointF(c, c - r * 0.7));
        break;
    }
    return pm;
}

QPixmap YesNo(bool yes, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen width is size/7, so about 2.3 pixels at size 16, and the colour is green for yes or
    // red for no.
    p.setPen(QPen(yes ? QColor(40, 160, 60) : QColor(190, 50, 50), size / 7.0, Qt::SolidLine,
                  Qt::RoundCap));
    // a and b sit at a quarter and three quarters of the size, 4 and 12 at size 16, so both marks
    // fill the middle half.
    const double a = size * 0.25, b = size * 0.75;
    if (yes) {
        p.drawLine(QPointF(a, size * 0.5), QPointF(size * 0.45, b));
        p.drawLine(QPointF(size * 0.45, b), QPointF(b, a));
    } else {
        p.drawLine(QPointF(a, a), QPointF(b, b));
        p.drawLine(QPointF(b, a), QPointF(a, b));
    }
    return pm;
}

QPixmap HasPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 80), 1));
    p.setBrush(QColor(120, 170, 220));
    // The body runs from a quarter of the height down to 90%; at size 16 that is y 4 to 14.4, with
    // a white lens of radius 2.88 centred at y 9.12.
    p.drawRoundedRect(QRectF(1, size * 0.25, size - 2, size * 0.65), 2, 2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(size / 2.0, size * 0.57), size * 0.18, size * 0.18);
    return pm;
}

namespace {

// The pictogram of tab `index` in white on a 24-unit square; the caller has scaled the painter.
void DrawTabPictogram(QPainter &p, int index)
{
    // The width of 1.8 is in design units, so it scales with the painter: 1.2 pixels at 16 and 3.6
    // at 48.
    const QPen line(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    // Outlines stay unfilled by default. Cases that fill set their own brush and pen and leave
    // them changed, which is harmless because the caller draws nothing afterwards.
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: // the stock list: a list
        for (double y : {8.0, 12.0, 16.0}) {
            // With round caps, a point drawn by a 1.8-wide pen becomes a dot, which serves as the
            // bullet.
            p.drawPoint(QPointF(7, y));
            p.drawLine(QPointF(10, y), QPointF(17.5, y));
        }
        break;
    case 1: { // the basket: a cart
        QPainterPath cart;
        // The path starts at the handle at the top left, drops to the basket floor at 14.5, rises
        // to the rim at 9 and returns leftwards along it.
        cart.moveTo(4.5, 6.5);
        cart.lineTo(7, 6.5);
        cart.lineTo(8.5, 14.5);
        cart.lineTo(17, 14.5);
        cart.lineTo(18.5, 9);
        cart.lineTo(7.6, 9);
        p.drawPath(cart);
        p.setBrush(Qt::white);
        // Without the pen, the wheels are plain solid discs of radius 1.4.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(10, 17.6), 1.4, 1.4);
        p.drawEllipse(QPointF(16, 17.6), 1.4, 1.4);
        break;
    }
    case 2: // previous orders: a clock
        p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        p.drawLine(QPointF(12, 12), QPointF(12, 8));
        p.drawLine(QPointF(12, 12), QPointF(15, 13.5));
        break;
    case 3: { // the statement: a sheet with a folded corner and lines
        QPainterPath sheet;
        sheet.moveTo(7, 5);
        sheet.lineTo(14, 5);
        sheet.lineTo(17, 8);
        sheet.lineTo(17, 19);
        sheet.lineTo(7, 19);
        sheet.closeSubpath();
        p.drawPath(sheet);
        for (double y : {10.0, 13.0, 16.0})
            p.drawLine(QPointF(9.5, y), QPointF(14.5, y));
        break;
    }
    case 4: { // new stock: a star
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.1 : 7.2;
            // The star has ten vertices alternating between outer radius 7.2 and inner radius 3.1,
            // in 36° steps from the top; i=0 gives (12, 5.4), the top point, around a centre
            // lowered to y 12.6.
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            star << QPointF(12 + r * std::cos(a), 12.6 + r * std::sin(a));
        }
        p.setBrush(Qt::white);
        // With no pen, the star's edge is exactly the polygon, which the round-joined pen would
        // blunt.
        p.setPen(Qt::NoPen);
        p.drawPolygon(star);
        break;
    }
    case 5: // campaign stock: a per-cent sign
        p.drawEllipse(QPointF(8.5, 8.5), 2, 2);
        p.drawEllipse(QPointF(15.5, 15.5), 2, 2);
        p.drawLine(QPointF(16.5, 6.5), QPointF(7.5, 17.5));
        break;
    case 6: { // announcements: a loudspeaker
        QPolygonF horn;
        horn << QPointF(5.5, 10) << QPointF(9.5, 10) << QPointF(17, 5.5) << QPointF(17, 18.5)
             << QPointF(9.5, 14) << QPointF(5.5, 14);
        p.setBrush(Qt::white);
        p.drawPolygon(horn);
        p.drawLine(QPointF(9, 14.5), QPointF(10.5, 18.5));
        break;
    }
    case 7: { // open order balances: an hourglass
        QPolygonF glass;
        // Six vertices that visit (12, 12) twice make two triangles meeting at the waist.
        glass << QPointF(7.5, 6) << QPointF(16.5, 6) << QPointF(12, 12) << QPointF(16.5, 18)
              << QPointF(7.5, 18) << QPointF(12, 12);
        p.drawPolygon(glass);
        // The two bars sit just outside the glass, at 5.5 and 18.5.
        p.drawLine(QPointF(6, 5.5), QPointF(18, 5.5));
        p.drawLine(QPointF(6, 18.5), QPointF(18, 18.5));
        break;
    }
    case 8: // card payment: a card with its stripe
        p.drawRoundedRect(QRectF(4.5, 6.5, 15, 11), 1.5, 1.5);
        // fillRect ignores the pen, so the stripe is a solid band across the card.
        p.fillRect(QRectF(4.5, 9.2, 15, 2.2), Qt::white);
        p.drawLine(QPointF(7, 14.5), QPointF(10.5, 14.5));
        break;
    // The default covers index 9, which Menu passes, and any other value that reaches this switch.
    default: // the menu: three bars
        for (double y : {8.0, 12.0, 16.0})
            p.drawLine(QPointF(7, y), QPointF(17, y));
        break;
    }
}

QPixmap TabPixmap(int index, int size)
{
    // Ten tile colours: 0 to 8 for the tabs and 9 for the menu; qBound keeps any index inside the
    // array.
    static const QColor kColours[] = {
        QColor(0, 150, 190),  QColor(40, 150, 60), QColor(220, 130, 20), QColor(140, 60, 180),
        QColor(30, 110, 220), QColor(200, 40, 40), QColor(225, 150, 0),  QColor(90, 95, 120),
        QColor(20, 135, 115), QColor(70, 90, 120)};
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by size/24 makes the 24-unit design fill the pixmap, a factor of about 0.67 at 16
    // and 2 at 48.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kColours[qBound(0, index, 9)]);
    // The tile is 21 units wide with 1.5 units of margin and corners of radius 5.
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 5, 5);
    // The painter keeps its scale, so the pictogram's units match the tile's.
    DrawTabPictogram(p, index);
    return pm;
}

// The pictogram of the customer picker's counter `index` in white on a 24-unit square.
void DrawCounterPictogram(QPainter &p, int index)
{
    const QPen line(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: // every customer: two people
        p.drawEllipse(QPointF(9, 8.5), 2.6, 2.6);
        // Arc angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the
        // ellipse, which forms the shoulders.
        p.drawArc(QRectF(4, 13, 10, 9), 0, 180 * 16);
        p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
        p.drawArc(QRectF(12.5, 14, 8, 7), 0, 180 * 16);
        break;
    case 1: // a filled basket
        // This reuses the basket tab's cart, which is drawn in the same 24-unit coordinates.
        DrawTabPictogram(p, 1);
        break;
    case 2: { // newly received: an arrow into a tray
        p.drawLine(QPointF(12, 4.5), QPointF(12, 13));
        p.drawLine(QPointF(8.5, 9.5), QPointF(12, 13));
        p.drawLine(QPointF(15.5, 9.5), QPointF(12, 13));
        QPainterPath tray;
        tray.moveTo(5, 13);
        tray.lineTo(5, 18.5);
        tray.lineTo(19, 18.5);
        tray.lineTo(19, 13);
        p.drawPath(tray);
        break;
    }
    case 3: { // approved: a tick
        QPainterPath tick;
        tick.moveTo(6, 12.5);
        tick.lineTo(10.5, 17);
        tick.lineTo(18.5, 7.5);
        p.drawPath(tick);
        break;
    }
    case 4: { // seen: an eye
        QPainterPath eye;
        eye.moveTo(4.5, 12);
        eye.quadTo(12, 4, 19.5, 12);
        eye.quadTo(12, 20, 4.5, 12);
        p.drawPath(eye);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
        break;
    }
    case 5: // partly prepared: a box half filled
        p.drawRect(QRectF(6, 7, 12, 11));
        // Only the lower-left quarter of the box is filled solid.
        p.fillRect(QRectF(6, 12.5, 6, 5.5), Qt::white);
        break;
    case 6: // prepared: a closed box
        p.drawRect(QRectF(6, 8, 12, 10));
        p.drawLine(QPointF(6, 11.5), QPointF(18, 11.5));
        p.drawLine(QPointF(12, 8), QPointF(12, 11.5));
        break;
    // The default draws index 7; Counter clamps indices to 0..7 before they reach here.
    default: { // shipped: a lorry
        p.drawRect(QRectF(4, 8, 9.5, 7.5));
        QPainterPath cab;
        cab.moveTo(13.5, 10);
        cab.lineTo(17, 10);
        cab.lineTo(19.5, 13);
        cab.lineTo(19.5, 15.5);
        cab.lineTo(13.5, 15.5);
        p.drawPath(cab);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(7.5, 17.5), 1.6, 1.6);
        p.drawEllipse(QPointF(16.5, 17.5), 1.6, 1.6);
        break;
    }
    }
}

QPixmap CounterPixmap(int index, int size)
{
    // The order states' colours run from new (blue) to done (green).
    static const QColor kColours[] = {
        QColor(70, 90, 120),  QColor(40, 150, 60), QColor(30, 110, 220), QColor(20, 135, 115),
        QColor(140, 60, 180), QColor(225, 150, 0), QColor(0, 150, 190),  QColor(60, 130, 40)};
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(Qt::NoPen);
    // Eight tile colours, one per counter, with qBound keeping the index inside the array.
    p.setBrush(kColours[qBound(0, index, 7)]);
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 5, 5);
    DrawCounterPictogram(p, index);
    return pm;
}

QIcon TabIcon(int index)
{
    QIcon icon;
    // Each of the four sizes is drawn afresh instead of being scaled, so thin strokes stay sharp
    // at 16 pixels.
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(TabPixmap(index, size));
    return icon;
}

} // namespace

QIcon Tab(int index)
{
    // An index outside 0..8 falls back to 0 rather than being clamped, so -1 or 12 both give the
    // stock-list picture, and 9 is only reachable through Menu.
    return TabIcon(index >= 0 && index < 9 ? index : 0);
}

QIcon Counter(int index)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(CounterPixmap(qBound(0, index, 7), size));
    return icon;
}

QIcon Menu()
{
    // Index 9 gives the last tile colour and the default pictogram, the three bars.
    return TabIcon(9);
}

QPixmap Logo(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs horizontally across the full width.
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(0, 90, 160));
    g.setColorAt(1, QColor(0, 170, 207));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The badge is inset 4 pixels at the sides and 8 at the top and bottom, with corners of radius
    // 12.
    p.drawRoundedRect(QRectF(4, 8, size.width() - 8, size.height() - 16), 12, 12);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Tahoma"), 22, QFont::Bold);
    p.setFont(f);
    // The name is centred in the area above the bottom 18 pixels, and the second line in a
    // 24-pixel band starting 44 pixels above the bottom; at a height of 100, those are y 0 to 82
    // and 56 to 80.
    p.drawText(QRect(0, 0, size.width(), size.height() - 18), Qt::AlignCenter,
               QStringLiteral("DORVENA"));
    f.setPointSize(9);
    p.setFont(f);
    p.drawText(QRect(0, size.height() - 44, size.width(), 24), Qt::AlignCenter,
               QStringLiteral("OTOMOTİV YEDEK PARÇA"));
    return pm;
}

QPixmap HeaderBanner(QSize size)
{
    QPixmap pm(size);
    // Nothing is filled first, because fillRect below covers the whole pixmap.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A diagonal gradient, from the top-left corner to the bottom-right.
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(12, 52, 97));
    g.setColorAt(1, QColor(0, 120, 170));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Tahoma"));
    // Text sizes follow the height but have floors: at height 80 the title is 20 pixels and the
    // subtitle 10; at height 32 they are 10 and 8.
    f.setPixelSize(std::max(10, size.height() / 4));
    f.setBold(true);
    p.setFont(f);
    // The title's area loses the bottom fifth and the subtitle's begins a third of the way down,
    // so at height 80 the title centres at 32 and the subtitle at about 53.
    p.drawText(pm.rect().adjusted(0, 0, 0, -size.height() / 5), Qt::AlignCenter,
               QStringLiteral("DORVENA B2B"));
    f.setBold(false);
    f.setPixelSize(std::max(8, size.height() / 8));
    p.setFont(f);
    p.drawText(pm.rect().adjusted(0, size.height() / 3, 0, 0), Qt::AlignCenter,
               QStringLiteral("Online Sipariş Sistemi"));
    return pm;
}

QIcon Search()
{
    // The icon holds this one 24-pixel drawing, and Qt scales it for other sizes.
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(12, 52, 97), 2.5));
    // A lens spanning 4 to 15, with the handle leaving it at 13.5 and running to the corner at 20.
    p.drawEllipse(QRectF(4, 4, 11, 11));
    p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
    return QIcon(pm);
}

QIcon Clear()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(190, 50, 50), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
    return QIcon(pm);
}

} // namespace platform::pictures
