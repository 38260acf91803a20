/*
 * Builds the balance-change dialog. Read-only plain-text labels show the line's item and
 * quantities, a spin box takes the new balance, and Değiştir and Vazgeç map to accept and reject.
 * An event filter on the spin box lets Return or Enter accept directly. After exec returns
 * Accepted, YeniBakiye reads the spin box.
 */
#include "bakiyedegistiru.h"

#include "common/core/numberformat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Tbakiyedegistir::Tbakiyedegistir(QWidget *owner, const Satir &satir) : QDialog(owner, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    auto *layout = new QVBoxLayout(this);
    // Plain text makes item names with markup characters show as written; the object name lets
    // each label be found by name.
    const auto deger = [this](const char *ad, const QString &metin) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(ad));
        label->setTextFormat(Qt::PlainText);
        label->setText(metin);
        return label;
    };
    auto *ust = new QFormLayout;
    ust->addRow(QStringLiteral("Barkod:"), barkod = deger("barkod", satir.barkod));
    ust->addRow(QStringLiteral("Açıklama:"), adi = deger("adi", satir.adi));
    ust->addRow(QStringLiteral("Finish Kod:"), finishkod = deger("finishkod", satir.finishkod));
    ust->addRow(QStringLiteral("Marka:"), marka = deger("marka", satir.marka));
    ust->addRow(QStringLiteral("Model:"), model = deger("model", satir.model));
    layout->addLayout(ust);
    auto *alt = new QFormLayout;
    alt->addRow(QStringLiteral("Alınan sipariş:"),
                alinansiparis = deger("alinansiparis", KisaSayi(satir.alinansiparis)));
    alt->addRow(QStringLiteral("Teslim Edilen:"),
                teslimedilen = deger("teslimedilen", KisaSayi(satir.teslimedilen)));
    alt->addRow(QStringLiteral("Elimizde:"),
                elimizde = deger("elimizde", KisaSayi(satir.elimizde)));
    elimizde->setVisible(satir.elimizdeGorunur);
    alt->addRow(QStringLiteral("Eski bakiye:"),
                eskibakiye = deger("eskibakiye", KisaSayi(satir.eskibakiye)));
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    // QSpinBox clamps typed values to this range, so the balance is never below 1 or above 1000.
    adet->setRange(1, 1000);
    adet->setValue(1);
    alt->addRow(QStringLiteral("Yeni bakiye:"), adet);
    layout->addLayout(alt);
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
    // The filter sees the spin box's key presses before the spin box handles them.
    adet->installEventFilter(this);
    adet->setFocus();
}

int Tbakiyedegistir::YeniBakiye() const
{
    return adet->value();
}

bool Tbakiyedegistir::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == adet && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Consuming Return or Enter here keeps it from also reaching the dialog's default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Commits the typed text to value() before it is read: typing "25" then Enter gives
            // 25, not the earlier 1.
            adet->interpretText();
            if (adet->value() > 0)
                accept();
            return true; // swallowed either way
        }
    }
    // All other events go to the base class unchanged.
    return QDialog::eventFilter(watched, event);
}

QString KisaSayi(double value)
{
    // The shortest general form: no thousands separator, even from 1000 up.
    return platform::FormatGeneral(value);
}
