/*
 * Previews a new unit price and discount. FiyatOnizle derives the net and tax-inclusive price, and
 * Tfiyatdegistir is a tool window whose two amount fields rerun that preview through Onizle on
 * every change. The caller reads Fiyat and Iskonto once the dialog is accepted.
 */
#include "fiyatdegistiru.h"

#include "common/core/numberformat.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FiyatOnizlemesi FiyatOnizle(double fiyat, double iskonto, double kdv)
{
    FiyatOnizlemesi o;
    // Example: fiyat 200 and iskonto 10 give net 200 - 20 = 180; with kdv 20, kdvDahil is 180 ×
    // 1.2 = 216.
    o.net = iskonto > 0 ? fiyat - fiyat * iskonto / 100 : fiyat;
    o.kdvDahil = o.net * (1 + kdv / 100);
    return o;
}

namespace {

// ",0.00 TL", shown also while the value is being typed.
QDoubleSpinBox *TutarKutusu(QWidget *parent, const char *name, double maximum)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setDecimals(2);
    // The lower bound of 0 keeps amounts non-negative, and the caller's maximum caps the field:
    // 100 for the discount percent.
    box->setRange(0, maximum);
    box->setGroupSeparatorShown(true);
    box->setSuffix(QStringLiteral(" TL"));
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

Tfiyatdegistir::Tfiyatdegistir(QWidget *owner, double kdv, double fiyat, double iskonto)
    : QDialog(owner, Qt::Tool), m_kdv(kdv)
{
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    _fiyat = TutarKutusu(this, "_fiyat", 1e12);
    _iskonto = TutarKutusu(this, "_iskonto", 100);
    _fiyat->setValue(fiyat);
    _iskonto->setValue(iskonto);
    LBLNET = new QLabel(this);
    LBLNET->setObjectName(QStringLiteral("LBLNET"));
    LABELKDV = new QLabel(this);
    LABELKDV->setObjectName(QStringLiteral("LABELKDV"));
    form->addRow(QStringLiteral("Fiyat:"), _fiyat);
    form->addRow(QStringLiteral("İndirim Oranı %:"), _iskonto);
    form->addRow(QStringLiteral("Net Fiyat:"), LBLNET);
    form->addRow(QStringLiteral("KDV Dahil Fiyat:"), LABELKDV);
    layout->addLayout(form);
    auto *dugmeler = new QHBoxLayout;
    auto *degistir = new QPushButton(QStringLiteral("Değiştir"), this);
    degistir->setObjectName(QStringLiteral("degistir"));
    auto *vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    vazgec->setObjectName(QStringLiteral("vazgec"));
    dugmeler->addWidget(degistir);
    dugmeler->addWidget(vazgec);
    layout->addLayout(dugmeler);
    connect(degistir, &QPushButton::clicked, this, &QDialog::accept);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    // Every key typed into either field shows the new preview.
    for (QDoubleSpinBox *box : {_fiyat, _iskonto})
        connect(box, &QDoubleSpinBox::valueChanged, this, &Tfiyatdegistir::Onizle);
    // The values were set before the signals were connected, so this first call is what fills the
    // two labels.
    Onizle();
}

double Tfiyatdegistir::Fiyat() const
{
    return _fiyat->value();
}

double Tfiyatdegistir::Iskonto() const
{
    return _iskonto->value();
}

void Tfiyatdegistir::Onizle()
{
    const FiyatOnizlemesi o = FiyatOnizle(_fiyat->value(), _iskonto->value(), m_kdv);
    // Both labels use the same two-decimal pattern and carry no currency suffix, unlike the spin
    // boxes.
    LBLNET->setText(platform::FormatFloat(QStringLiteral("#,###,##00.00"), o.net));
    LABELKDV->setText(platform::FormatFloat(QStringLiteral("#,###,##00.00"), o.kdvDahil));
}
