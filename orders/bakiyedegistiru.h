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
    // What the dialog shows of the line.
    struct Satir
    {
        QString barkod, adi, finishkod, marka, model;
        double alinansiparis = 0;
        double teslimedilen = 0;
        double elimizde = 0;
        double eskibakiye = 0;
        bool elimizdeGorunur = true; // the stock at hand is not shown to a dealer
    };

    Tbakiyedegistir(QWidget *owner, const Satir &satir);

    // The new balance, once accepted.
    int YeniBakiye() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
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
};

// A quantity in the shortest general form of the locale ("5", "2,5").
QString KisaSayi(double value);
