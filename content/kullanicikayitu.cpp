/*
 * Builds and runs the password-change request form. The constructor lays out a three-column grid
 * of line edits, fills the computer ID, user name and company name from its copy of the session
 * record, and then asks the server for the computer's customer record to fill the address, phone
 * and tax fields. "Gönder" checks the required fields in ZorunluAlanlar's order and stops at the
 * first empty one. It then sends every field through MailGonserCari on the form's own connection.
 * The success message appears only if the call went through, and the form stays open in either
 * case.
 */
#include "kullanicikayitu.h"

#include "common/contract/mobilstokunit.h"
#include "common/core/error.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/hatagoster.h"
#include "session/common/sayfakiti.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The same text serves as the window title and as the request subject sent to MailGonserCari.
const QString kSifreDegistirmeIstegi = QStringLiteral("Şifre Değiştirme İsteği");

// Builds the bold, centred section headings; the constructor places each one across all three grid
// columns.
QLabel *Baslik(const QString &metin, QWidget *parent)
{
    auto *label = new QLabel(metin, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

Tkullanicikayit::Tkullanicikayit(const SayfaBaglami &baglam)
    : QDialog(baglam.pencere), con(std::make_unique<platform::Connection>(*baglam.bagc)),
      Bilgim(Kopya(*baglam.sbilgi))
{
    resize(705, 514);
    auto *duzen = new QVBoxLayout(this);
    lblid = new QLabel(this);
    lblid->setObjectName(QStringLiteral("lblid"));
    lblid->setTextFormat(Qt::PlainText);
    duzen->addWidget(lblid);

    auto *izgara = new QGridLayout;
    int satir = 0;
    // Each edit gets its member's name as its object name, so it can be found by name.
    const auto edit = [this](const char *ad) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(ad));
        return e;
    };
    // Adds one grid row per call: with b, the two edits share the row in columns 1 and 2; without
    // it, a spans both. satir is captured by reference and advances each time; for example, the
    // heading takes row 0, "Firma Adı:" row 1 and "Adres:" row 2.
    const auto ekle = [&](const QString &etiket, QLineEdit *a, QLineEdit *b = nullptr) {
        izgara->addWidget(new QLabel(etiket, this), satir, 0, Qt::AlignRight);
        if (b) {
            izgara->addWidget(a, satir, 1);
            izgara->addWidget(b, satir, 2);
        } else {
            izgara->addWidget(a, satir, 1, 1, 2);
        }
        ++satir;
    };
    izgara->addWidget(Baslik(QStringLiteral("Firma Bilgileri"), this), satir++, 0, 1, 3);
    ekle(QStringLiteral("Firma Adı:"), firmaadi = edit("firmaadi"));
    ekle(QStringLiteral("Adres:"), adres1 = edit("adres1"));
    ekle(QStringLiteral("Adres2:"), adres2 = edit("adres2"));
    // The members are assigned inside the call, as each widget is created.
    ekle(QStringLiteral("İlçe/Şehir:"), ilce = edit("ilce"), sehir = edit("sehir"));
    ekle(QStringLiteral("Telefon/Fax:"), telefon = edit("telefon"), fax = edit("fax"));
    ekle(QStringLiteral("Vergi Dairesi / No:"), vd = edit("vd"), vn = edit("vn"));
    ekle(QStringLiteral("Yetkili:"), yetkili = edit("yetkili"));
    izgara->addWidget(Baslik(QStringLiteral("Kullanıcı Bilgileri"), this), satir++, 0, 1, 3);
    ekle(QStringLiteral("Kullanıcı Adı:"), kullaniciadi = edit("kullaniciadi"));
    ekle(QStringLiteral("Şifre:"), sifre = edit("sifre"));
    // The wanted password is not for whoever stands behind the user; it is sent as typed.
    sifre->setEchoMode(QLineEdit::Password);
    ekle(QStringLiteral("Mail:"), mail = edit("mail"));
    ekle(QStringLiteral("Kargo Ambar:"), kargoambar = edit("kargoambar"));
    duzen->addLayout(izgara);
    duzen->addStretch(1);

    auto *panel = new QFrame(this);
    auto *tuslar = new QHBoxLayout(panel);
    Button2 = new QPushButton(QStringLiteral("Gönder"), panel);
    Button1 = new QPushButton(QStringLiteral("Kapat"), panel);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    // With auto-default off on both buttons, Enter in a field presses neither one, so it neither
    // sends nor closes the form.
    Button2->setAutoDefault(false);
    Button1->setAutoDefault(false);
    tuslar->addWidget(Button2);
    tuslar->addStretch(1);
    tuslar->addWidget(Button1);
    duzen->addWidget(panel);
    connect(Button2, &QPushButton::clicked, this, &Tkullanicikayit::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    // The computer ID is read once and kept in _idsi; it is the key for the customer-record lookup
    // and is sent with the request.
    _idsi = BilgisayarIdAl();
    lblid->setText(QStringLiteral("Bilgisayar ID: ") + _idsi);
    kullaniciadi->setText(Bilgim->ADI());
    firmaadi->setText(Bilgim->CariAdi());
    // The record lookup runs after the user and company names are set, so those two stay filled
    // even if the lookup fails.
    HatasiGosterilerek([this] { CariBilgisiYukle(); });
    setWindowTitle(kSifreDegistirmeIstegi);
    durum = TIstek::teski;
}

Tkullanicikayit::~Tkullanicikayit() = default;

void Tkullanicikayit::Ac(const SayfaBaglami &baglam)
{
    // The form lives on the stack and is destroyed once exec returns.
    Tkullanicikayit form(baglam);
    form.exec();
}

void Tkullanicikayit::CariBilgisiYukle()
{
    SunucuCagrisi(*con)
        .Kuralla(SunucuCagrisi::Kural::Yukari)
        .Calistir([this](TServerMethods1Client &proxy) {
            const TMobilCariBilgisi *c = proxy.MobilCariBilgisiGetir(0, _idsi);
            // A null record leaves every field as it is.
            if (!c)
                return;
            // Only the address, phone and tax fields come from the record; company name keeps the
            // session value, while yetkili, mail and kargoambar stay empty.
            adres1->setText(c->ADRES1());
            adres2->setText(c->ADRES2());
            ilce->setText(c->ILCE());
            sehir->setText(c->SEHIR());
            telefon->setText(c->TEL1());
            fax->setText(c->FAX1());
            vd->setText(c->VERGIDAIRESI());
            vn->setText(c->VERGINO());
        });
}

// The list is rebuilt on each call from the member pointers. adres2, fax, vd, vn and kargoambar
// are optional.
QList<Tkullanicikayit::ZorunluAlan> Tkullanicikayit::ZorunluAlanlar() const
{
    return {
        {firmaadi, QStringLiteral("Firma Adı boş olamaz !")},
        {adres1, QStringLiteral("Adres boş olamaz !")},
        {ilce, QStringLiteral("İlçe Adı boş olamaz !")},
        {sehir, QStringLiteral("Şehir Adı boş olamaz !")},
        {telefon, QStringLiteral("Telefon  boş olamaz !")},
        {yetkili, QStringLiteral("Yetkili  boş olamaz !")},
        {kullaniciadi, QStringLiteral("Kullanıcı  boş olamaz !")},
        {sifre, QStringLiteral("Şifre  boş olamaz !")},
        {mail, QStringLiteral("Mail  boş olamaz !")},
    };
}

bool Tkullanicikayit::AlanlarDolu()
{
    for (const ZorunluAlan &z : ZorunluAlanlar()) {
        // Whitespace alone counts as empty: "   " trims to "" and triggers the warning.
        if (!z.alan->text().trimmed().isEmpty())
            continue;
        // The field is selected and focused before the modal message, so after OK the user can
        // type straight into it.
        z.alan->selectAll();
        z.alan->setFocus();
        MesajGoster(z.mesaj, 0, {platform::DialogButton::Ok}, platform::DialogButton::Ok);
        return false;
    }
    return true;
}

void Tkullanicikayit::Button2Click()
{
    if (!AlanlarDolu())
        return;
    // Sent as typed, untrimmed.
    bool gonderildi = false;
    // gonderildi is captured by reference and keeps its false value if the call throws before the
    // assignment, so the success message is skipped.
    HatasiGosterilerek([&] {
        gonderildi =
            SunucuCagrisi(*con)
                .Kuralla(SunucuCagrisi::Kural::Yukari)
                .Calistir([this](TServerMethods1Client &proxy) {
                    proxy.MailGonserCari(_idsi, kSifreDegistirmeIstegi, firmaadi->text(),
                                         adres1->text(), adres2->text(), ilce->text(),
                                         sehir->text(), telefon->text(), fax->text(), vd->text(),
                                         vn->text(), yetkili->text(), kullaniciadi->text(),
                                         sifre->text(), mail->text(), kargoambar->text());
                });
    });
    // After a failure, only the error display has spoken; the fields keep their text for another
    // try.
    if (gonderildi)
        MesajGoster(QStringLiteral("İsteğiniz Gönderildi!"), 2, {platform::DialogButton::Ok},
                    platform::DialogButton::Ok);
}
