/*
 * Builds the "Mail Gönder" dialog and sends its text from a background worker. Button2Click
 * validates the subject and body, disables "Gönder" and copies the computer ID, the subject and
 * the comma-joined body lines into plain values. The worker looks up the customer record and
 * passes its fields, together with the message, to MailGonserCariNormal. The disabled state of
 * "Gönder" serves as the busy flag: reject and closeEvent both read it, and the continuation
 * clears it.
 */
#include "mailformu.h"

#include "common/contract/mobilstokunit.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "server/proxy/proxim.h"
#include "session/common/sayfakiti.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

namespace {

// A line needs quoting if it has a space, a comma, a double quote or a control character such as a
// tab; "ab" does not, while "a b" does.
bool Tirnakli(const QString &satir)
{
    for (const QChar c : satir)
        if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"') ||
            c.category() == QChar::Other_Control)
            return true;
    return false;
}

// QLineEdit and QPlainTextEdit share no selectAll, so each type is cast in turn; any other widget
// is only focused.
void Uyar(QWidget *alan, const QString &metin)
{
    if (auto *edit = qobject_cast<QLineEdit *>(alan))
        edit->selectAll();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(alan))
        memo->selectAll();
    alan->setFocus();
    MesajGoster(metin, 0, {platform::DialogButton::Ok}, platform::DialogButton::Ok);
}

} // namespace

// For example, {"a", "b c", "x\"y"} becomes a,"b c","x""y". An empty list and a list holding one
// empty line both give "".
QString VirgulluMetin(const QStringList &satirlar)
{
    QStringList parcalar;
    parcalar.reserve(satirlar.size());
    for (const QString &satir : satirlar) {
        if (!Tirnakli(satir)) {
            parcalar << satir;
            continue;
        }
        QString ic = satir;
        // Inner quotes are doubled before wrapping, so a reader can tell them from the closing
        // quote.
        ic.replace(QLatin1Char('"'), QLatin1String("\"\""));
        parcalar << QLatin1Char('"') + ic + QLatin1Char('"');
    }
    return parcalar.join(QLatin1Char(','));
}

Tmailform::Tmailform(const SayfaBaglami &baglam)
    : QDialog(baglam.pencere), con(std::make_unique<platform::Connection>(*baglam.bagc)),
      Bilgim(Kopya(*baglam.sbilgi))
{
    setWindowTitle(QStringLiteral("Mail Gönder"));
    resize(671, 451);
    auto *duzen = new QVBoxLayout(this);
    auto *alanlar = new QGridLayout;
    alanlar->addWidget(new QLabel(QStringLiteral("Konu:"), this), 0, 0, Qt::AlignRight);
    baslik = new QLineEdit(this);
    baslik->setObjectName(QStringLiteral("baslik"));
    alanlar->addWidget(baslik, 0, 1);
    alanlar->addWidget(new QLabel(QStringLiteral("Mail:"), this), 1, 0,
                       Qt::AlignRight | Qt::AlignTop);
    konu = new QPlainTextEdit(this);
    konu->setObjectName(QStringLiteral("konu"));
    konu->setMinimumSize(560, 324);
    konu->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars: a line is a line
    konu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    konu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    alanlar->addWidget(konu, 1, 1);
    duzen->addLayout(alanlar, 1);
    auto *panel = new QFrame(this);
    auto *tuslar = new QHBoxLayout(panel);
    Button2 = new QPushButton(QStringLiteral("Gönder"), panel);
    Button1 = new QPushButton(QStringLiteral("Kapat"), panel);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setAutoDefault(false);
    Button1->setAutoDefault(false);
    tuslar->addWidget(Button2);
    tuslar->addStretch(1);
    tuslar->addWidget(Button1);
    duzen->addWidget(panel);
    connect(Button2, &QPushButton::clicked, this, &Tmailform::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &Tmailform::Button1Click);
    // The subject field takes the focus when the dialog opens.
    baslik->setFocus();
}

Tmailform::~Tmailform() = default;

void Tmailform::Ac(const SayfaBaglami &baglam)
{
    Tmailform form(baglam);
    form.exec();
}

QStringList Tmailform::Satirlar() const
{
    // toPlainText separates lines with '\n'. "a\nb\n" splits into {"a","b",""}, and the trailing
    // "" is dropped; only one is dropped, so "a\n\n" keeps {"a",""}.
    QStringList satirlar = konu->toPlainText().split(QLatin1Char('\n'));
    if (!satirlar.isEmpty() && satirlar.last().isEmpty())
        satirlar.removeLast();
    return satirlar;
}

void Tmailform::Button2Click()
{
    // The checks use trimmed copies, so whitespace alone is refused, but the subject is sent
    // untrimmed.
    if (baslik->text().trimmed().isEmpty()) {
        Uyar(baslik, QStringLiteral("Lütfen Başlık Giriniz !"));
        return;
    }
    if (konu->toPlainText().trimmed().isEmpty()) {
        Uyar(konu, QStringLiteral("Lütfen Konu Giriniz !"));
        return;
    }
    // Disabling the button first is what makes reject and closeEvent refuse until the continuation
    // runs.
    Button2->setEnabled(false);
    // The worker gets values only: the widgets belong to this thread.
    const QString idsi = BilgisayarIdAl();
    const QString konuBasligi = baslik->text();
    const QString govde = VirgulluMetin(Satirlar());
    // The connection message comes before the failure message, so the worker opens quietly
    // and the continuation tells an unopened connection from a failed call.
    auto acildi = std::make_shared<std::atomic<bool>>(false);
    SunucuCagrisi(*con)
        .Kuralla(SunucuCagrisi::Kural::TamamenSessiz)
        .ArkaPlanda(
            this,
            [idsi, konuBasligi, govde, acildi](TServerMethods1Client &proxy) {
                *acildi = true;
                // Without a customer record, the fields of a default-constructed one are sent
                // instead, and the call still goes out.
                const TMobilCariBilgisi bos;
                const TMobilCariBilgisi *cari = proxy.MobilCariBilgisiGetir(0, idsi);
                const TMobilCariBilgisi &c = cari ? *cari : bos;
                proxy.MailGonserCariNormal(idsi, konuBasligi, c.CARIADI(), c.ADRES1(), c.ADRES2(),
                                           c.ILCE(), c.SEHIR(), c.TEL1(), c.FAX1(),
                                           c.VERGIDAIRESI(), c.VERGINO(), c.YETKILI(),
                                           c.KULLANICIADI(), c.SIFRE(), c.MAIL(), QString(), govde);
            },
            // The dialog cannot close while it sends (reject waits for the button).
            [this, acildi](bool basarili) {
                // If the call failed before the worker ran, both the connection message and the
                // failure message appear; if it failed after, only the failure message does.
                if (!basarili && !*acildi)
                    MesajGoster(kBaglantiKurulamiyor, 1, {platform::DialogButton::Ok},
                                platform::DialogButton::Ok);
                if (basarili)
                    MesajGoster(QStringLiteral("Mail Gönderildi !"), 2,
                                {platform::DialogButton::Ok}, platform::DialogButton::Ok);
                else
                    MesajGoster(QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"),
                                1, {platform::DialogButton::Ok}, platform::DialogButton::Ok);
                // Re-enabling the button also lifts the close block.
                Button2->setEnabled(true);
            });
}

void Tmailform::Button1Click()
{
    // Going through the overridden reject makes "Kapat" obey the same block as Esc.
    reject();
}

void Tmailform::reject()
{
    // While a send runs, the reject does nothing and the dialog stays open.
    if (Button2->isEnabled())
        QDialog::reject();
}

void Tmailform::closeEvent(QCloseEvent *event)
{
    // The send's continuation still needs the dialog.
    if (!Button2->isEnabled()) {
        // Ignoring the event keeps the window open through the close box as well.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
