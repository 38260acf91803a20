#include "siparisgonder.h"

#include "onaysipu.h"
#include "sepettoplam.h"

#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "server/proxy/proxim.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

namespace {

// Every order goes out with the same delivery, cargo kind and cargo company.
constexpr int kTeslim = 1;
constexpr int kKargo = 1;
constexpr int kKargoYeni = 1;

} // namespace

bool SiparisGonderme::Button1Click() const
{
    Q_ASSERT(baglam.sbilgi && baglam.bagc);
    if (!SeciliVarmi(sepet)) {
        MesajGoster(QStringLiteral("Gönderilecek Parça Yok "), 0, {platform::DialogButton::Ok},
                    platform::DialogButton::Ok);
        return false;
    }
    const QString aciklama = aciklamagir ? aciklamagir->toPlainText() : QString();

    auto onay = std::make_unique<TONAYSIP>(
        baglam.pencere,
        SiparisOzeti(*baglam.sbilgi, TutarYazisi(SepetToplamHesapla(*sepet).genel), aciklama),
        uyari);
    if (onay->exec() != QDialog::Accepted)
        return false;
    onay.reset();

    if (!SiparisGonder(*baglam.sbilgi, *baglam.bagc, aciklama)) {
        MesajGoster(QStringLiteral("Sipariş Göndermede Hata"), 1, {platform::DialogButton::Ok},
                    platform::DialogButton::Ok);
        return false;
    }
    MesajGoster(QStringLiteral("Siparişiniz Gönderildi !"), 2, {platform::DialogButton::Ok},
                platform::DialogButton::Ok);
    // The order is on the server now: the note goes even if the reload fails.
    if (aciklamagir)
        aciklamagir->clear();
    if (SepetYukle)
        SepetYukle();
    return true;
}

bool SiparisGonder(const TSonucBilgisi &sbilgi, platform::Connection &bagc, const QString &aciklama)
{
    bool kaydedildi = false;
    // A refused or broken call is a failed send like any other: the user is told so by the
    // caller and keeps the basket and the note.
    SunucuCagrisi(bagc)
        .Kuralla(SunucuCagrisi::Kural::Sessiz)
        .Calistir([&](TServerMethods1Client &proxy) {
            kaydedildi = proxy.SiparisKaydet(Kopya(sbilgi), sbilgi.CARINO(), kTeslim, kKargo,
                                             aciklama, sbilgi.Sirano(), kKargoYeni);
        });
    return kaydedildi;
}
