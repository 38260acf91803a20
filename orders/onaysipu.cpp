/*
 * Builds the fixed-size order confirmation dialog and the summary text it shows. The dialog holds
 * the summary in bold fixed pitch, a large question, and the account warning in red above the
 * Evet/Hayır buttons, which are wired to accept and reject. SiparisOzeti pads its labels so the
 * colons fall in one column under that font.
 */
#include "onaysipu.h"

#include "common/records/baglantiu.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont SabitAralikli()
{
    // Courier New, bold, 16 px: the fixed pitch keeps SiparisOzeti's padded prefixes aligned.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter); // whatever stands in for it must be fixed pitch too
    font.setFixedPitch(true);
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

} // namespace

TONAYSIP::TONAYSIP(QWidget *parent, const QString &ozet, const QString &uyari)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("ONAYSIP"));
    setWindowTitle(QStringLiteral("Sipariş Onay"));
    // 527 by 444 pixels; the user cannot resize it.
    setFixedSize(527, 444);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(SabitAralikli());
    // The note is the user's own text and the names come from the server: shown as typed.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A long note is cut at the edge rather than widening a window of fixed size.
    Label2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    Label2->setText(ozet);

    Label1 =
        new QLabel(QStringLiteral("Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont soru = Label1->font();
    soru.setPixelSize(20);
    soru.setBold(true);
    Label1->setFont(soru);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(SabitAralikli());
    Label3->setTextFormat(Qt::PlainText);
    // A long warning breaks into lines inside the fixed width; an empty one leaves the label
    // blank.
    Label3->setWordWrap(true);
    QPalette kirmizi = Label3->palette();
    kirmizi.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(kirmizi);
    Label3->setText(uyari);

    Button1 = new QPushButton(QStringLiteral("Evet"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Hayır"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *tuslar = new QHBoxLayout;
    tuslar->addWidget(Button1);
    tuslar->addStretch(1);
    tuslar->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    // Stretch 1 gives the summary all spare height, keeping the question, warning and buttons at
    // the bottom.
    layout->addWidget(Label2, 1);
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addLayout(tuslar);
}

QString SiparisOzeti(const TSonucBilgisi &sbilgi, const QString &tutar, const QString &aciklama)
{
    // Every prefix is nine characters plus ": ", and the lines are joined with CRLF. The note
    // comes last, so its own line breaks continue below the others.
    return QStringLiteral("Kullanıcı: ") + sbilgi.ADI() + QStringLiteral("\r\n") +
           QStringLiteral("Cari     : ") + sbilgi.CariAdi() + QStringLiteral("\r\n") +
           QStringLiteral("Tutar    : ") + tutar + QStringLiteral("\r\n") +
           QStringLiteral("Açıklama : ") + aciklama;
}
