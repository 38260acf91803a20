/*
 * Measures text and tick contrast in a window as it is actually drawn. UnreadableTexts grabs the
 * window once and asks ShownText for each visible, enabled widget's text, rectangle and colour. It
 * reads the ground under that rectangle from the image with Ground and compares ContrastRatio
 * against NeededRatio for the widget's font. Luminance and Channel turn 8-bit sRGB channels into
 * relative luminance. TickContrast works on its own grab of a check box's indicator.
 */
#include "contrast.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <cmath>

namespace testsupport {

namespace {

double Channel(double c)
{
    c /= 255.0;
    // Linearises an sRGB channel: 255 gives 1.0, while 10 gives 10/255 ≈ 0.039, which is below the
    // knee, so 0.039/12.92 ≈ 0.003.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &c)
{
    // The weights sum to 1, so white has luminance 1 and black 0.
    return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

// The ground the text stands on: the commonest colour along the edge of the text's area, where
// no letter reaches. Colours are counted in coarse steps, so that a style's gentle gradient counts
// as one ground, and the mean of the winning step is returned.
QColor Ground(const QImage &image, QRect area)
{
    // Clipped first, so pixel() is never asked for a point outside the image.
    area &= image.rect();
    struct Step
    {
        int count = 0;
        qint64 r = 0, g = 0, b = 0;
    };
    QHash<int, Step> steps;
    const auto count = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        // The top four bits of each channel form a 12-bit key: (200, 201, 205) all shift to 12,
        // giving 12<<8 | 12<<4 | 12 = 3276.
        Step &s = steps[(qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | qBlue(c) >> 4];
        ++s.count;
        s.r += qRed(c);
        s.g += qGreen(c);
        s.b += qBlue(c);
    };
    for (int x = area.left(); x <= area.right(); ++x) {
        count(x, area.top());
        count(x, area.bottom());
    }
    // The row loop skips the top and bottom rows, so corner pixels are counted once.
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        count(area.left(), y);
        count(area.right(), y);
    }
    Step best;
    // Ties keep the step met first in hash order.
    for (const Step &s : std::as_const(steps))
        if (s.count > best.count)
            best = s;
    // An area wholly outside the image has no pixels and gives an invalid colour.
    if (!best.count)
        return QColor();
    return QColor(int(best.r / best.count), int(best.g / best.count), int(best.b / best.count));
}

struct Text
{
    QString text;
    QRect area; // in the widget
    QColor colour;
};

bool ShownText(QWidget *w, Text &t)
{
    // Colours come from the palette group that matches the window's current activation.
    const QPalette::ColorGroup group = w->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    if (auto *label = qobject_cast<QLabel *>(w)) {
        // Blank labels and rich-text labels are not measured.
        if (label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText)
            return false;
        t = {label->text(), label->contentsRect(), w->palette().color(group, w->foregroundRole())};
        return true;
    }
    if (auto *group_ = qobject_cast<QGroupBox *>(w)) {
        if (group_->title().isEmpty())
            return false;
        QStyleOptionGroupBox option;
        option.initFrom(group_);
        option.text = group_->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        option.textAlignment = group_->alignment();
        // The title's rectangle comes from the style, because the group box draws the title
        // itself.
        const QRect label = group_->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                            QStyle::SC_GroupBoxLabel, group_);
        t = {group_->title(), label, w->palette().color(group, QPalette::WindowText)};
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (button->text().trimmed().isEmpty())
            return false;
        // The 3 px inset keeps the button's frame out of the edge that Ground samples.
        QRect area = button->rect().adjusted(3, 3, -3, -3);
        if (qobject_cast<QCheckBox *>(w)) // the text beside the box, not the box
            area.setLeft(area.left() + 20);
        t = {button->text(), area, w->palette().color(group, w->foregroundRole())};
        return true;
    }
    return false;
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double NeededRatio(const QFont &font)
{
    const int px = QFontInfo(font).pixelSize();
    // Uses the resolved pixel size. At 18 px, a bold font needs 3.0 and a regular one 4.5.
    const bool large = px >= 24 || (px >= 18 && font.weight() >= QFont::Bold);
    return large ? 3.0 : 4.5;
}

QString ContrastFinding::Describe() const
{
    return QStringLiteral("%1 \"%2\": %3 on %4 is %5:1, needs %6:1")
        .arg(widget, text, foreground.name(), background.name())
        .arg(ratio, 0, 'f', 2)
        .arg(needed, 0, 'f', 1);
}

QList<ContrastFinding> UnreadableTexts(QWidget *window)
{
    const QImage drawn = window->grab().toImage();
    // Widget coordinates are logical, so they are scaled to the image's device pixels.
    const qreal scale = drawn.devicePixelRatio();
    QList<ContrastFinding> findings;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        Text t;
        // Widgets inside separate top-level windows are not in this grab and are skipped.
        if (!w->isVisible() || !w->isEnabled() || w->window() != window || !ShownText(w, t))
            continue;
        const QRect area(w->mapTo(window, t.area.topLeft()) * scale, t.area.size() * scale);
        const QColor ground = Ground(drawn, area);
        const double ratio = ContrastRatio(t.colour, ground);
        const double needed = NeededRatio(w->font());
        if (ratio < needed)
            findings.append(
                {QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                             w->objectName()),
                 t.text, t.colour, ground, ratio, needed});
    }
    return findings;
}

double TickContrast(QCheckBox *box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    // Asks for the indicator rectangle as for a ticked box. The grab shows the box in whatever
    // state it is in.
    option.state |= QStyle::State_On;
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const QImage drawn = box->grab(indicator).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ++counts[drawn.pixel(x, y) | 0xff000000u];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    // Starts at 1, the ratio of a colour with itself, which is what a box with no other colour
    // returns.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() >= 3) // a lone pixel of the frame's shading is no tick
            best =
                std::max(best, ContrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(ground)));
    return best;
}

} // namespace testsupport
