/*
 * Switches the application to the Fusion style and gives it one fixed palette: light grey-blue
 * windows, navy buttons with white text, cyan selection and pale yellow tooltips.
 */
#include "gorunum.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void GorunumUygula(QApplication &app)
{
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // Without the Fusion style, neither the style nor the palette is changed.
    if (!fusion)
        return;
    app.setStyle(fusion);
    QPalette p;
    p.setColor(QPalette::Window, QColor(225, 232, 240));
    p.setColor(QPalette::WindowText, QColor(20, 30, 50));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(239, 239, 239));
    p.setColor(QPalette::Button, QColor(12, 52, 97));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0, 170, 207));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, Qt::black);
    app.setPalette(p);
}
