#pragma once

#include "app/sayfalar.h"
#include "content/bannerlar.h"
#include "session/common/sayfadizisi.h"

#include <QImage>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;
class TSonucBilgisi;
class TRealTimeMarquee;

namespace platform {
class CallbackChannel;
class Connection;
class WrappingTabWidget;
} // namespace platform

// The main window: signs the user in before it is ever shown, keeps the session record and
// the main connection for the whole run, and carries the tab pages it is given. Everything it
// holds is private; tests find its widgets by their object names.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // The window owns the connection and the session record; `sayfalar` builds its tab pages
    // (the program's own list unless a test gives another); null ones are made new.
    TForm1(std::unique_ptr<platform::Connection> bagc, std::unique_ptr<TSonucBilgisi> sbilgi,
           const SayfaListesi &sayfalar = AnaSayfalar);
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
    // A tab's caption, by the tab page's name ("ssepet"): the counters the server sends.
    void SekmeBasligiYaz(const QString &sayfa, const QString &baslik);
    // How many opening adverts the server has; none shows no advert.
    void AcilisReklamAdediYaz(int adet) { _acilisadet = adet; }
    int AcilisReklamAdedi() const { return _acilisadet; }
    // The opening adverts, when there are any, and the target the user clicked.
    void AcilisReklamGoster();
    // An advert's or an announcement's target: a tab, or a stock search.
    void HedefeGit(const QString &arama);
    // Listens for the server's notifications; each one queues a reload of the content.
    void BildirimKanaliniAc();
    // A notification's reload. Reloads run one after another, in the order they were asked for.
    void BildirimYenile();
    bool IcerikYukleniyor() const { return m_icerikYukleniyor; }

    // A tab page's visibility, by the tab page's name (a hidden page keeps its place).
    bool SayfaGorunur(const QString &sayfa) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The header banner fitted into its label, in its own proportions.
    void BaslikBanneriOlcekle();
    void BuildHeader(QWidget *parent);
    void BuildSearchBar(QWidget *parent);
    void BuildLegend(QWidget *parent);
    void BuildMenu();
    SayfaBaglami Baglam() { return {this, sbilgi.get(), bagc.get()}; }

    // The start-up work (`baslangic`) or a notification's reload, in the background.
    void IcerikYukle(bool baslangic);

    std::unique_ptr<TSonucBilgisi> sbilgi;
    std::unique_ptr<platform::Connection> bagc;
    int _acilisadet = 0;
    bool m_icerikYukleniyor = false;
    int m_bekleyenYenileme = 0;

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
    QWidget *m_mesgulYeri; // the pages' busy pictures
    QLabel *RxGIFAnimator2;
    // Pages.
    platform::WrappingTabWidget *sPageControl1;
    std::unique_ptr<SayfaDizisi> m_sayfalar;
    // Bottom.
    QWidget *Panel5;
    TRealTimeMarquee *RealTimeMarquee1; // the lower banner
    QImage Image3;                      // the lower banner's picture
    TRealTimeMarquee *kayanyazi;
    std::unique_ptr<platform::CallbackChannel> DSClientCallbackChannelManager1;
    // General menu.
    QMenu *Genelmenu;
    QAction *M1;
    QAction *N4;
    QAction *websitesi1;
    QAction *G1;
    QAction *R1;
};
