#pragma once

#include <QDialog>

class QLabel;
class QSpinBox;

// The new balance of a back-order line: the line's item and quantities, and the new balance
// as a whole number from 1 to 1000, starting at 1.
class Tbakiyedegistir : public QDialog
{
    Q_OBJECT

public:
    explicit Tbakiyedegistir(QWidget *owner);

    QLabel *barkod;
    QLabel *adi;
    QLabel *finishkod;
    QLabel *marka;
    QLabel *model;
    QLabel *alinansiparis;
    QLabel *teslimedilen;
    QLabel *elimizde;
    QLabel *eskibakiye;
    QSpinBox *adet;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A quantity in the shortest general form of the locale ("5", "2,5").
QString KisaSayi(double value);
