#pragma once

#include "catalogue/sepetsatiracici.h"
#include "platform/columnlayout.h"
#include "session/common/sayfa.h"

#include <memory>
#include <optional>

class SekmeYukleme;
class TServerMethods1Client;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// The "Yeni Stoklar" and "Kampanyalı Stoklar" tabs: the items new in stock and the items on
// campaign, loaded on every show, from which a double click opens the stock detail dialog.
class PazarlamaListesi : public Sayfa
{
    Q_OBJECT

public:
    enum class Tur { Yeniler, Kampanyali };

    PazarlamaListesi(const SayfaYeri &yer, Tur tur);
    ~PazarlamaListesi() override;

    // syeniler or skampanyali.
    QString Ad() const override;
    QString Baslik() const override;
    QString SayacAdi() const override { return SayfaAdi(m_tur); }
    QIcon Resim() const override;
    // Campaign items are not for customers of type 4.
    bool Gorunur(int musteriTipi) const override;
    void MusteriTipiKurallari(int musteriTipi) override;
    // The show event of the page: YenilerVer2 or KampanyaliVer2 in the background.
    void Yukle() override;

    static platform::ColumnLayout YenilerKolonlari();
    static platform::ColumnLayout KampanyaliKolonlari();
    static platform::ColumnRules MusteriTipiKolonlari(Tur tur);
    // The page's name after the row count in its tab caption.
    static QString SayfaAdi(Tur tur);

    bool Yukleniyor() const;

signals:
    // A double click: the stock detail dialog for the row's item.
    void SatirAcilsin(KaynakListe kaynak, platform::DataSet *liste, std::optional<int> odakStokno);

private:
    // The background part of the load, on a worker's proxy.
    static std::unique_ptr<platform::DataSet> YenileriGetir(TServerMethods1Client &proxy,
                                                            int carino);
    static std::unique_ptr<platform::DataSet> KampanyalilariGetir(TServerMethods1Client &proxy,
                                                                  int carino, int tip);

    SayfaBaglami m;
    Tur m_tur;
    QWidget *m_sayfa;
    platform::GridView *grid;
    std::unique_ptr<SekmeYukleme> m_yukleme;
};
