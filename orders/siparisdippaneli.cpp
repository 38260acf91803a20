/*
 * Builds an order footer as one horizontal row: an info group of five caption and value pairs, two
 * note editors, a totals group and a column of two buttons. The constructor creates the value
 * labels and editors and keeps them as members, so DipYaz and ToplamYaz only set texts. DipYaz
 * replaces both notes on every call, so repeated calls never pile up the seller's note. The
 * buttons only forward their clicks as the Kapat and ExcelKaydet signals.
 */
#include "siparisdippaneli.h"

#include "sepettoplam.h"

#include "common/records/baglantiu.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every value label in both groups comes from here, so each shows its text as plain text; info
// values align left and amounts align right.
QLabel *Deger(QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setAlignment(alignment);
    label->setTextFormat(Qt::PlainText); // the server's texts, never markup or accelerators
    return label;
}

} // namespace

SiparisDipPaneli::SiparisDipPaneli(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);

    auto *bilgiler = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    auto *b = new QGridLayout(bilgiler);
    // Each entry pairs a caption with the address of the member pointer it fills, so one loop both
    // lays out the grid and assigns the member, naming the object after it.
    const struct
    {
        const char *caption;
        QLabel **value;
        const char *name;
    } satirlar[] = {{"Sipariş Durumu:", &_sipdurun, "_sipdurun"},
                    {"Teslim Cinsi:", &_teslimcinsi, "_teslimcinsi"},
                    {"Kargo Cinsi:", &_kargocinsi, "_kargocinsi"},
                    {"Kargo:", &_kargo, "_kargo"},
                    {"Veren:", &_veren, "_veren"}};
    int r = 0;
    for (const auto &satir : satirlar) {
        b->addWidget(new QLabel(QString::fromUtf8(satir.caption), bilgiler), r, 0);
        *satir.value = Deger(bilgiler);
        (*satir.value)->setObjectName(QLatin1String(satir.name));
        b->addWidget(*satir.value, r++, 1);
    }
    // Only the value column stretches, so captions keep their width; on the row the info group and
    // each note take stretch 2 against the totals' 1.
    b->setColumnStretch(1, 1);
    row->addWidget(bilgiler, 2);

    // The row pointer is captured by value, and each group is appended when the lambda runs, so
    // the sender's message sits before the receiver's note.
    const auto memo = [this, row](const QString &caption, const char *name) {
        auto *group = new QGroupBox(caption, this);
        auto *layout = new QVBoxLayout(group);
        auto *edit = new QPlainTextEdit(group);
        edit->setObjectName(QLatin1String(name));
        edit->setMaximumHeight(120); // the lines above get the room
        edit->setStyleSheet(QStringLiteral("background: rgb(246, 249, 251); color: black;"));
        layout->addWidget(edit);
        row->addWidget(group, 2);
        return edit;
    };
    _sizin = memo(QStringLiteral("Mesajınız:"), "_sizin");
    _bizim = memo(QStringLiteral("Siparişi Alanın Notu:"), "_bizim");

    auto *tutar = new QGroupBox(QStringLiteral("Tutar"), this);
    auto *t = new QGridLayout(tutar);
    const struct
    {
        const char *caption;
        QLabel **value;
        const char *name;
    } tutarlar[] = {{"Toplam:", &aratoplaml, "aratoplaml"},
                    {"İndirim Toplam:", &indiriml, "indiriml"},
                    {"Ara Toplam:", &nettutarl, "nettutarl"},
                    {"Vergi:", &vergil, "vergil"},
                    {"Genel Toplam:", &geneltoplaml, "geneltoplaml"}};
    // The counter restarts so the totals grid begins at its own first row.
    r = 0;
    for (const auto &satir : tutarlar) {
        t->addWidget(new QLabel(QString::fromUtf8(satir.caption), tutar), r, 0);
        *satir.value = Deger(tutar, Qt::AlignRight | Qt::AlignVCenter);
        (*satir.value)->setObjectName(QLatin1String(satir.name));
        (*satir.value)->setMinimumWidth(110);
        t->addWidget(*satir.value, r++, 1);
    }
    row->addWidget(tutar, 1);

    // Created without a parent; the row layout takes it over through addLayout.
    auto *dugmeler = new QVBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setMinimumHeight(40);
    Button2->setMinimumHeight(40);
    dugmeler->addWidget(Button1);
    dugmeler->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, &SiparisDipPaneli::Kapat);
    connect(Button2, &QPushButton::clicked, this, &SiparisDipPaneli::ExcelKaydet);
    dugmeler->addStretch(1);
    row->addLayout(dugmeler);
}

void SiparisDipPaneli::DipYaz(const TSiparisDipAyrinti &asagi, bool saticiNotu)
{
    _sipdurun->setText(asagi.Durumu());
    _teslimcinsi->setText(asagi.TeslimCinsi());
    _kargocinsi->setText(asagi.KargoCinsi());
    _kargo->setText(asagi.Kargo());
    _veren->setText(asagi.Veren());
    _sizin->setPlainText(asagi.SizinMesaj());
    _bizim->setPlainText(asagi.BizimMesaj());
    // A blank or whitespace-only seller's note adds nothing; the separator and heading go in only
    // together with the note.
    if (saticiNotu && !asagi.SaticiNotu().trimmed().isEmpty()) {
        _bizim->appendPlainText(QStringLiteral("----------------------"));
        _bizim->appendPlainText(QStringLiteral("Satıcı Notu:"));
        _bizim->appendPlainText(asagi.SaticiNotu());
    }
}

void SiparisDipPaneli::ToplamYaz(const SiparisToplamlari &toplam)
{
    // Only the grand total uses GenelToplamYazisi's pattern; the other four amounts use
    // TutarYazisi.
    aratoplaml->setText(TutarYazisi(toplam.toplam));
    indiriml->setText(TutarYazisi(toplam.indirim));
    vergil->setText(TutarYazisi(toplam.vergi));
    nettutarl->setText(TutarYazisi(toplam.ara));
    geneltoplaml->setText(GenelToplamYazisi(toplam.genel));
}

void SiparisDipPaneli::KapatGoster(bool goster)
{
    // Hides only "Kapat"; "Excel Kaydet" stays visible.
    Button1->setVisible(goster);
}
