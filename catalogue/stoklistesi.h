#pragma once

#include "catalogue/sepetsatiracici.h"
#include "platform/columnlayout.h"
#include "session/common/sayfa.h"

#include <QLocale>
#include <memory>
#include <optional>

class QMenu;
class SekmeYukleme;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// The stock list page and the search bar that fills it: Turkish letters folded as they are
// typed, at least three letters, the search on a worker with the box disabled as the one
// "search running" flag, the row count on the tab caption, the narrow/wide layout at 1152 px.
class StokListesi : public Sayfa
{
    Q_OBJECT

public:
    // The search bar is the main window's; its width picks the layout.
    explicit StokListesi(const SayfaYeri &yer);
    ~StokListesi() override;

    QString Ad() const override { return QStringLiteral("sstoklistesi"); }
    QString Baslik() const override { return QStringLiteral("Stok Listesi"); }
    QIcon Resim() const override;
    // The list loads on a search, never on show.
    Yukleme NeZamanYuklenir() const override { return Yukleme::Kendisi; }
    void MusteriTipiKurallari(int musteriTipi) override;
    // Another customer: the old customer's prices go.
    void CariDegisti() override { Sifirla(); }

    static platform::ColumnLayout Kolonlar();
    static platform::ColumnRules MusteriTipiKolonlari();
    // "ğ" → "g", "Ş" → "S", "ı" → "I" ...; other characters stay.
    static QString HarfCevir(const QString &typed);
    // The "Fiyat Bilgisi" cell's text for a row.
    static QString FiyatBilgisi(const platform::DataSet &data, int row,
                                const QLocale &locale = QLocale());

    void SpeedButton2Click(); // "Ara"
    void SpeedButton1Click(); // "Temizle"
    void AramaBaslat();       // Enter in the search box
    // Entry points of other pages: search for a text; empty the list after a customer switch.
    void Ara(const QString &text);
    void Sifirla();
    void cxGrid1Resize();
    bool Araniyor() const;

    // A double click or "Sepete Ekle" on a row: the stock detail dialog for it.
    void SatirAc(int sourceRow);

signals:
    // "Siparişleri Göster": the order movements of the row's item.
    void SiparisleriGoster(int stokno);
    // A double click or "Sepete Ekle": the stock detail dialog for the focused row's item
    // (nothing without a focused row).
    void SatirAcilsin(KaynakListe kaynak, platform::DataSet *liste, std::optional<int> odakStokno);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SayfaBaglami m;
    bool m_kdvDahilGizli = false; // the user hid KDVDAHIL through the column chooser
    QWidget *m_sayfa;
    AramaCubugu m_cubuk;
    platform::GridView *cxGrid1;
    QMenu *popstok;
    std::unique_ptr<SekmeYukleme> m_arama;
};
