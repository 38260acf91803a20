#pragma once

#include "catalogue/sepetsatiracici.h"
#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QObject>
#include <memory>

class QWidget;
class SekmeYukleme;
class TServerMethods1Client;

namespace platform {
class BusyIndicator;
class DataSet;
class GridView;
} // namespace platform

// The "Yeni Stoklar" and "Kampanyalı Stoklar" tabs: the items new in stock and the items on
// campaign, loaded on every show, from which a double click opens the stock detail dialog.
class PazarlamaListesi : public QObject
{
    Q_OBJECT

public:
    enum class Tur { Yeniler, Kampanyali };

    // `sayfa` is the tab page (syeniler or skampanyali), `mesgul` its busy picture.
    PazarlamaListesi(const SayfaBaglami &baglam, Tur tur, QWidget *sayfa,
                     platform::BusyIndicator *mesgul, SepetSatirAcici *acici,
                     QObject *parent = nullptr);
    ~PazarlamaListesi() override;

    static platform::ColumnLayout YenilerKolonlari();
    static platform::ColumnLayout KampanyaliKolonlari();
    static platform::ColumnRules MusteriTipiKolonlari(Tur tur);
    // The page's name after the row count in its tab caption.
    static QString SayfaAdi(Tur tur);

    // The show event of the page: YenilerVer2 or KampanyaliVer2 in the background.
    void Yukle();
    void MusteriTipiKurallari(int musteriTipi);
    bool Yukleniyor() const;

    platform::GridView *grid;

private:
    // The background part of the load, on a worker's proxy.
    static std::unique_ptr<platform::DataSet> YenileriGetir(TServerMethods1Client &proxy,
                                                            int carino);
    static std::unique_ptr<platform::DataSet> KampanyalilariGetir(TServerMethods1Client &proxy,
                                                                  int carino, int tip);

    SayfaBaglami m;
    Tur m_tur;
    QWidget *m_sayfa;
    SepetSatirAcici *m_acici;
    std::unique_ptr<SekmeYukleme> m_yukleme;
};
