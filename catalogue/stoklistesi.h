#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <memory>

class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;
class SekmeYukleme;
class SepetSatirAcici;

namespace platform {
class BusyIndicator;
class DataSet;
class GridView;
} // namespace platform

// The stock list page and the search bar that fills it: Turkish letters folded as they are
// typed, at least three letters, the search on a worker with the box disabled as the one
// "search running" flag, the row count on the tab caption, the narrow/wide layout at 1152 px.
class StokListesi : public QObject
{
    Q_OBJECT

public:
    // The search bar's parts, which live in the main window's header.
    struct AramaCubugu
    {
        QLineEdit *araedit;
        QToolButton *SpeedButton2; // "Ara"
        QToolButton *SpeedButton1; // "Temizle"
        platform::BusyIndicator *gifstokara;
    };
    // `sayfa` is the tab page (sstoklistesi); the main window's width picks the layout.
    // `acici` opens the stock detail dialog for a row (double click, "Sepete Ekle").
    StokListesi(const SayfaBaglami &baglam, QWidget *sayfa, AramaCubugu cubuk,
                SepetSatirAcici *acici, QObject *parent = nullptr);
    ~StokListesi() override;

    static platform::ColumnLayout Kolonlar();
    static platform::ColumnRules MusteriTipiKolonlari();
    // "ğ" → "g", "Ş" → "S", "ı" → "I" ...; other characters stay.
    static QString HarfCevir(const QString &typed);
    // The "Fiyat Bilgisi" cell's text for a row.
    static QString FiyatBilgisi(const platform::DataSet &data, int row,
                                const QLocale &locale = QLocale());

    platform::GridView *cxGrid1;
    QMenu *popstok;

    void SpeedButton2Click(); // "Ara"
    void SpeedButton1Click(); // "Temizle"
    void AramaBaslat();       // Enter in the search box
    // Entry points of other pages: search for a text; empty the list after a customer switch.
    void Ara(const QString &text);
    void Sifirla();
    void MusteriTipiKurallari(int musteriTipi);
    void cxGrid1Resize();
    bool Araniyor() const;

    // A double click or "Sepete Ekle" on a row: the stock detail dialog for it.
    void SatirAc(int sourceRow);

signals:
    // "Siparişleri Göster": the order movements of the row's item.
    void SiparisleriGoster(int stokno);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Baslik(const QString &caption);

    SayfaBaglami m;
    bool m_kdvDahilGizli = false; // the user hid KDVDAHIL through the column chooser
    QWidget *m_sayfa;
    AramaCubugu m_cubuk;
    SepetSatirAcici *m_acici;
    std::unique_ptr<SekmeYukleme> m_arama;
};
