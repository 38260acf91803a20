#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

class QCheckBox;
class QWidget;

namespace testsupport {

// The contrast ratio of two colours as WCAG 2 defines it: (L1 + 0.05) / (L2 + 0.05) of their
// relative luminances, lighter over darker; from 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// The ratio a text needs: 3 for large text (bold from 18 px, any from 24 px), else 4.5.
double NeededRatio(const QFont &font);

struct ContrastFinding
{
    QString widget; // class and object name
    QString text;
    QColor foreground;
    QColor background;
    double ratio = 0;
    double needed = 0;

    QString Describe() const;
};

// Every visible, enabled label, button, check box and group box title in `window` whose text
// colour does not reach the ratio it needs against the background it is drawn on. The background
// is read from the window as drawn (the commonest colour under the text), so panels, style sheets
// and palettes of parents all count.
QList<ContrastFinding> UnreadableTexts(QWidget *window);

// How well the tick of a ticked check box stands out from its box: the ratio of the colour that
// differs most from the box's commonest colour. A graphic needs 3:1.
double TickContrast(QCheckBox *box);

} // namespace testsupport
