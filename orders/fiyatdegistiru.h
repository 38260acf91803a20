#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;

// The net and tax-inclusive price a new price and discount give: a discount of 0 or less
// leaves the price as it is; the tax is a flat 18 %.
struct FiyatOnizlemesi
{
    double net = 0;
    double kdvDahil = 0;
};
FiyatOnizlemesi FiyatOnizle(double fiyat, double iskonto);

// A back-order line's new unit price and discount, with the net and tax-inclusive preview.
class Tfiyatdegistir : public QDialog
{
    Q_OBJECT

public:
    explicit Tfiyatdegistir(QWidget *owner);

    QDoubleSpinBox *_fiyat;
    QDoubleSpinBox *_iskonto; // at most 100
    QLabel *LBLNET;
    QLabel *LABELKDV;

    // Recomputes the preview from what the two fields hold now.
    void Onizle();
};
