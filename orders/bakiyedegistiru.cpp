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

Tbakiyedegistir::Tbakiyedegistir(QWidget *owner) : QDialog(owner, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    auto *layout = new QVBoxLayout(this);
    const auto deger = [this] {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    auto *ust = new QFormLayout;
    ust->addRow(QStringLiteral("Barkod:"), barkod = deger());
    ust->addRow(QStringLiteral("Açıklama:"), adi = deger());
    ust->addRow(QStringLiteral("Finish Kod:"), finishkod = deger());
    ust->addRow(QStringLiteral("Marka:"), marka = deger());
    ust->addRow(QStringLiteral("Model:"), model = deger());
    layout->addLayout(ust);
    auto *alt = new QFormLayout;
    alt->addRow(QStringLiteral("Alınan sipariş:"), alinansiparis = deger());
    alt->addRow(QStringLiteral("Teslim Edilen:"), teslimedilen = deger());
    alt->addRow(QStringLiteral("Elimizde:"), elimizde = deger());
    alt->addRow(QStringLiteral("Eski bakiye:"), eskibakiye = deger());
    adet = new QSpinBox(this);
    adet->setRange(1, 1000);
    adet->setValue(1);
    alt->addRow(QStringLiteral("Yeni bakiye:"), adet);
    layout->addLayout(alt);
    auto *dugmeler = new QHBoxLayout;
    auto *degistir = new QPushButton(QStringLiteral("Değiştir"), this);
    auto *vazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
    dugmeler->addWidget(degistir);
    dugmeler->addWidget(vazgec);
    layout->addLayout(dugmeler);
    connect(degistir, &QPushButton::clicked, this, &QDialog::accept);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    adet->installEventFilter(this);
    adet->setFocus();
}

bool Tbakiyedegistir::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == adet && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            adet->interpretText();
            if (adet->value() > 0)
                accept();
            return true; // swallowed either way
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString KisaSayi(double value)
{
    // The shortest general form: no thousands separator, even from 1000 up.
    return platform::FormatGeneral(value);
}
