#pragma once

#include "hizlisiparisgirdisi.h"
#include "hizlisiparissatiri.h"

#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QDialog>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

namespace hizlisiparis {
class SunucuIsi;
struct Ilerleme;
} // namespace hizlisiparis

// "Hızlı Sipariş": a list of codes and quantities, pasted or loaded from a file (or a past
// order's lines), matched to the items in one preview with the dealer's prices and stock
// states, and the resolved lines added to the basket at once. Unresolved lines stay for
// correction; a line is never added twice; the basket reloads once at the end.
class THizliSiparis : public QDialog
{
    Q_OBJECT

public:
    // `sepetYenile` reloads the basket after lines were added (may be empty). The window is
    // centred on the context's window.
    THizliSiparis(const SayfaBaglami &baglam, std::function<void()> sepetYenile);
    ~THizliSiparis() override;

    static platform::ColumnLayout Kolonlar();

    // "Tekrar Sipariş Ver": an order's lines (SiparisAyrintisi2's columns), quantities as
    // ordered, matched to today's items.
    void SiparisSatirlariniYukle(const platform::DataSet &siparis);
    // Picks candidate `aday` for preview row `satir` ("Birden çok eşleşme").
    void AdaySec(int satir, int aday);

    const std::vector<hizlisiparis::OnizlemeSatiri> &Satirlar() const { return m_satirlar; }
    bool Calisiyor() const { return m_calisiyor; }
    // Whether the last server run used the batch methods.
    bool TopluKullanildi() const { return !m_topluYok; }

protected:
    // While a run goes on the window stays: closing it asks the run to stop, so what was added
    // before the stop is still reported.
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

signals:
    // A match or an add has ended (its outcome is in Satirlar() and the `bilgi` label).
    void Bitti();

private:
    // "Eşleştir": reads the text box (or the loaded file) and matches its lines.
    void Eslestir();
    // "Dosyadan Yükle" with a chosen file: .xlsx or .csv; the lines are matched at once.
    void DosyaYukle(const QString &yol);
    // "Sepete Ekle": every resolved line not added yet.
    void SepeteEkle();
    void TabloyuOku(hizlisiparis::Tablo tablo, bool sutunlariBul);
    void Baslat(std::vector<hizlisiparis::OnizlemeSatiri> satirlar);
    void Goster();
    void AdaySor(int satir);
    void MetniYenile();
    // Runs `is` on a worker over a copy of the connection, with a progress window that can
    // stop it, then `sonra` on this window's thread while the window lives.
    void Calistir(const QString &baslik,
                  std::function<void(hizlisiparis::SunucuIsi &, hizlisiparis::Ilerleme &)> is,
                  std::function<void(std::exception_ptr hata)> sonra);

    SayfaBaglami m;
    QPlainTextEdit *metin;
    QPushButton *eslestirTus;
    QPushButton *dosyaTus;
    QComboBox *kodSutunu;
    QComboBox *miktarSutunu;
    platform::GridView *grid;
    QLabel *toplamlar;
    QLabel *bilgi;
    QPushButton *ekleTus;
    QPushButton *kapatTus;
    std::function<void()> m_sepetYenile;
    hizlisiparis::Tablo m_tablo;
    hizlisiparis::Sutunlar m_sutunlar;
    bool m_tabloMetinden = true; // the table came from the text box, not a file
    std::vector<hizlisiparis::OnizlemeSatiri> m_satirlar;
    std::shared_ptr<hizlisiparis::Ilerleme> m_ilerleme;
    bool m_calisiyor = false;
    bool m_topluYok = false;
};

// Opens "Hızlı Sipariş" on an empty list.
void HizliSiparisAc(const SayfaBaglami &baglam, std::function<void()> sepetYenile);
// "Tekrar Sipariş Ver" for order `idno` of the session's customer: its lines are read, then
// shown in "Hızlı Sipariş". A failed read is shown with its text and nothing opens.
void TekrarSiparisVer(const SayfaBaglami &baglam, int idno, std::function<void()> sepetYenile);
// The same with the order's lines at hand (the order detail window).
void TekrarSiparisVer(const SayfaBaglami &baglam, const platform::DataSet &siparis,
                      std::function<void()> sepetYenile);
