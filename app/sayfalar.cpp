/*
 * Builds the main window's pages in tab order and wires the links between features. One shared
 * SepetSatirAcici serves the stock, new-item and campaign lists and the basket. The stock list's
 * order request opens that item's order movements. Hedefler turns advert targets into signals on
 * the page set's event object.
 */
#include "sayfalar.h"

#include "account/cariekstre.h"
#include "account/sanalpos.h"
#include "catalogue/pazarlamalistesi.h"
#include "catalogue/sepetsatiracici.h"
#include "catalogue/stoklistesi.h"
#include "common/core/dataset.h"
#include "content/duyurular.h"
#include "orders/bakiyelersekmesi.h"
#include "orders/oncekisiparisler.h"
#include "orders/sepetsayfasi.h"
#include "orders/tumsiparisleru.h"
#include "session/common/sayfadizisi.h"

#include <QPointer>
#include <memory>

void AnaSayfalar(SayfaDizisi &s)
{
    auto *stok = s.Ekle<StokListesi>();
    auto *sepet = s.Ekle<SepetSayfasi>();
    s.Ekle<OncekiSiparisler>();
    s.Ekle<CariEkstre>();
    auto *yeniler = s.Ekle<PazarlamaListesi>(PazarlamaListesi::Tur::Yeniler);
    auto *kampanyali = s.Ekle<PazarlamaListesi>(PazarlamaListesi::Tur::Kampanyali);
    s.Ekle<Duyurular>(Hedefler(s));
    s.Ekle<BakiyelerSekmesi>();
    s.Ekle<SanalPosSayfasi>();

    // The stock detail dialog, from the three lists and the basket; it reads and reloads the
    // basket through the basket page. Shared by the connections, which live as long as the
    // pages.
    const QPointer<SepetSayfasi> sepetim(sepet);
    // The basket is reached through a guarded pointer: once the basket page is gone, the opener
    // gets a null basket and the reload is skipped.
    auto acici = std::make_shared<SepetSatirAcici>(
        s.Baglam(),
        SepetSatirAcici::Sepet{[sepetim] { return sepetim ? sepetim->sepet() : nullptr; },
                               [sepetim] {
                                   if (sepetim)
                                       sepetim->SepetYukle();
                               }});
    const auto ac = [acici](KaynakListe kaynak, platform::DataSet *liste,
                            std::optional<int> odakStokno) {
        acici->ListeCiftTik(kaynak, *liste, odakStokno);
    };
    // Each connection uses the emitting page as its context, so it ends with that page; the shared
    // opener lives while any connection holds it.
    QObject::connect(stok, &StokListesi::SatirAcilsin, stok, ac);
    QObject::connect(yeniler, &PazarlamaListesi::SatirAcilsin, yeniler, ac);
    QObject::connect(kampanyali, &PazarlamaListesi::SatirAcilsin, kampanyali, ac);
    QObject::connect(sepet, &SepetSayfasi::SatirAc, sepet,
                     [acici](int sirano) { acici->SepetSatiriAc(sirano); });
    QObject::connect(stok, &StokListesi::SiparisleriGoster, stok,
                     [baglam = s.Baglam()](int stokno) { SiparisHareketleriAc(baglam, stokno); });
}

ReklamHedefleri Hedefler(SayfaDizisi &s)
{
    // The lambdas keep only this events pointer, so they must not outlive the page set.
    SayfaOlaylari *olaylar = &s.Olaylar();
    return {[olaylar] { emit olaylar->SekmeyeGit(QStringLiteral("skampanyali")); },
            [olaylar] { emit olaylar->SekmeyeGit(QStringLiteral("syeniler")); },
            [olaylar](const QString &text) { emit olaylar->StokAra(text); }};
}
