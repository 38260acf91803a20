#pragma once

#include "content/bannerlar.h"
#include "platform/wrappingtabbar.h"

#include <QImage>
#include <QMainWindow>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class QAction;
class TSonucBilgisi;
class TRealTimeMarquee;
class StokListesi;
class SepetSayfasi;
class SepetSatirAcici;
class OncekiSiparisler;
class BakiyelerSekmesi;
class CariEkstre;
class SanalPosSayfasi;
class PazarlamaListesi;
struct ReklamHedefleri;
class Duyurular;

namespace platform {
class BusyIndicator;
class CallbackChannel;
class Connection;
} // namespace platform

// The main window: signs the user in before it is ever shown, keeps the session record and
// the main connection for the whole run, and carries the tab pages of the features.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    // The start-up sequence: identity, connection, sign-in, customer-type rules, start-up
    // work. Returns false when the program is to end (the Shell has been asked to).
    bool FormCreate();
    bool GirisKontrol();
    void MusteriTipiKurallari();
    void AnaBilgiAl();
    void musteritusClick(); // "Başka Cari Seç"
    void BaslangicIsleri();
    // The ticker shows the server's text: one HTML item, none for a blank text.
    void KayanYaziYenile(const QString &text);

    // What the content loaders change, on the main thread.
    void BannerGoster(Banner banner, const BannerSonucu &sonuc);
    // The opening adverts, when there are any, and the target the user clicked.
    void AcilisReklamGoster();
    // An advert's or an announcement's target: a tab, or a stock search.
    void HedefeGit(const QString &arama);
    // Listens for the server's notifications; each one queues a reload of the content.
    void BildirimKanaliniAc();
    // A notification's reload. Reloads run one after another, in the order they were asked for.
    void BildirimYenile();
    bool IcerikYukleniyor() const { return m_icerikYukleniyor; }

    std::unique_ptr<TSonucBilgisi> sbilgi;
    std::unique_ptr<platform::Connection> bagc;
    int _acilisadet = 0;

    // Header.
    QLabel *Image1;
    QLabel *kullanicilbl;
    QLabel *cariadilbl;
    QLabel *saticilbl;
    QToolButton *Button3;
    QLabel *RxGIFAnimator1;
    // Search bar.
    QLineEdit *araedit;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton1;
    QPushButton *musteritus;
    platform::BusyIndicator *gifstokara;
    platform::BusyIndicator *gifyeniler;
    platform::BusyIndicator *gifkampanyali;
    platform::BusyIndicator *gifduyuru;
    platform::BusyIndicator *gifekstre;
    platform::BusyIndicator *gifoncekiler;
    QLabel *RxGIFAnimator2;
    // Pages.
    platform::WrappingTabWidget *sPageControl1;
    QWidget *sstoklistesi;
    QWidget *ssepet;
    QWidget *sonceki;
    QWidget *sccariekstre;
    QWidget *syeniler;
    QWidget *skampanyali;
    QWidget *sTabSheetduyuru;
    QWidget *sTabbakiyeler;
    QWidget *ss;
    // Bottom.
    QWidget *Panel5;
    TRealTimeMarquee *RealTimeMarquee1; // the lower banner
    QImage Image3;                      // the lower banner's picture
    TRealTimeMarquee *kayanyazi;
    // The pages' own parts.
    StokListesi *stokListesi;
    SepetSayfasi *sepetSayfasi;
    OncekiSiparisler *oncekiSiparisler;
    BakiyelerSekmesi *bakiyelerSekmesi;
    CariEkstre *cariEkstre;
    SanalPosSayfasi *sanalPos;
    PazarlamaListesi *yeniStoklar;
    PazarlamaListesi *kampanyaliStoklar;
    Duyurular *duyurular;
    std::unique_ptr<platform::CallbackChannel> DSClientCallbackChannelManager1;
    std::unique_ptr<SepetSatirAcici> satirAcici; // the stock detail dialog's openers
    // General menu.
    QMenu *Genelmenu;
    QAction *M1;
    QAction *N4;
    QAction *websitesi1;
    QAction *G1;
    QAction *R1;

    // A tab page's visibility, by the page (a hidden page keeps its place in the order).
    void SayfaGoster(QWidget *page, bool visible);
    bool SayfaGorunur(QWidget *page) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The header banner fitted into its label, in its own proportions.
    void BaslikBanneriOlcekle();
    void BuildHeader(QWidget *parent);
    void BuildSearchBar(QWidget *parent);
    void BuildPages(QWidget *parent);
    void BuildLegend(QWidget *parent);
    void BuildMenu();

    struct PageSlot
    {
        QWidget *page;
        QString caption;
        int order;
    };
    std::vector<PageSlot> m_pages;

    // The start-up work (`baslangic`) or a notification's reload, in the background.
    void IcerikYukle(bool baslangic);
    ReklamHedefleri Hedefler();
    bool m_icerikYukleniyor = false;
    int m_bekleyenYenileme = 0;
};
