#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfa.h"

#include <memory>

class CariBakiyeUyari;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// The basket page: the active customer's server-side basket, the "Seç" marks mirrored to the
// server line by line, deleting a line or the whole basket, the totals of the selected lines,
// the account warning, the Excel export and sending the selected lines as an order.
//
// This is the example page: the page contract (Sayfa), a column layout and its customer-type
// rules as tables, every server call through SunucuCagrisi, the page kit for the width rule and
// the Excel save.
class SepetSayfasi : public Sayfa
{
    Q_OBJECT

public:
    // The search box is focused again after "Hepsini Seç".
    explicit SepetSayfasi(const SayfaYeri &yer);
    ~SepetSayfasi() override;

    QString Ad() const override { return QStringLiteral("ssepet"); }
    QString Baslik() const override { return QStringLiteral("Sepet"); }
    QIcon Resim() const override;
    void MusteriTipiKurallari(int musteriTipi) override;
    void Yukle() override { ssepetShow(); }
    // Another customer's basket.
    void CariDegisti() override { SepetYukle(); }

    static platform::ColumnLayout Kolonlar();
    static platform::ColumnRules MusteriTipiKolonlari();

    platform::DataSet *sepet() const; // null before the first load

    void SepetYukle();
    void SepetToplamHesapla();
    bool SatirSecimGuncelle(int sirano, int secim);
    void Deitir1Click();
    void SatrSil1Click();
    void HepsiniSil1Click();
    void Button4Click() { HepsiniIsaretle(1); }
    void Button5Click() { HepsiniIsaretle(0); }
    void Button1Click(); // "Gönder": the selected lines as an order
    void Button2Click(); // "Excel Kaydet"
    void ssepetShow();

signals:
    // Open this basket line in the stock detail dialog.
    void SatirAc(int sirano);

private:
    void HepsiniIsaretle(int value);
    void Isaretle(int row, int value);
    // Turns one line's mark (the double click on "Seç", or Space on the line).
    void SecimiCevir(int row);

    SayfaBaglami m;
    QWidget *m_sayfa;
    QLineEdit *m_araedit;
    platform::GridView *cxGrid2;
    QMenu *PopupMenu1;
    QPushButton *Button4; // "Hepsini Seç"
    QPushButton *Button5; // "Seçimleri Kaldır"
    QLabel *lbluyarbakiye;
    QPlainTextEdit *aciklamagir;
    QLabel *aratoplaml;
    QLabel *Label4;
    QLabel *indiriml;
    QLabel *nettutarl;
    QLabel *Label6;
    QLabel *vergil;
    QLabel *geneltoplaml;
    QPushButton *Button1; // "Gönder"
    QPushButton *Button2; // "Excel Kaydet"
    std::unique_ptr<CariBakiyeUyari> m_uyari;
};
