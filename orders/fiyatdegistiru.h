#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QLabel;

// The net and tax-inclusive price a new price and discount give: a discount of 0 or less
// leaves the price as it is; the tax is the line's own rate in percent.
struct FiyatOnizlemesi
{
    double net = 0;
    double kdvDahil = 0;
};
FiyatOnizlemesi FiyatOnizle(double fiyat, double iskonto, double kdv);

// A back-order line's new unit price and discount, with the net and tax-inclusive preview.
class Tfiyatdegistir : public QDialog
{
    Q_OBJECT

public:
    // kdv: the line's tax rate in percent, which the preview adds to the net; fiyat and
    // iskonto: the line's unit price and first discount, what the fields start with.
    Tfiyatdegistir(QWidget *owner, double kdv, double fiyat, double iskonto);

    // What the fields hold, once accepted.
    double Fiyat() const;
    double Iskonto() const;

private:
    // Recomputes the preview from what the two fields hold now.
    void Onizle();

    QDoubleSpinBox *_fiyat;
    QDoubleSpinBox *_iskonto; // at most 100
    QLabel *LBLNET;
    QLabel *LABELKDV;
    double m_kdv;
};
