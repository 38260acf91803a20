/*
 * Builds and runs the main window: the header with logo, user labels and header banner; the search
 * bar; the upper banner; the wrapping tab pages; the legend; and a bottom strip holding the lower
 * banner and the ticker. FormCreate fills the session record and connection parameters from the
 * deployment, runs the sign-in dialog and starts the start-up work. IcerikYukle then loads server
 * content on a worker; notifications that arrive meanwhile are counted and replayed one run at a
 * time after it ends. BannerGoster places banners and resizes the parts that hold them. Closing
 * only asks, then ends the whole process.
 */
#include "unit1.h"

#include "geribildirim.h"
#include "icerikyukleyici.h"

#include "common/records/baglantiu.h"
#include "content/acilisreklamu.h"
#include "content/dosyaindiru.h"
#include "content/formistekyeniu.h"
#include "content/kullanicikayitu.h"
#include "content/mailformu.h"
#include "orders/hizlisiparis.h"
#include "platform/callbackchannel.h"
#include "platform/connection.h"
#include "platform/deployment.h"
#include "platform/marquee/marqueecollection.h"
#include "platform/marquee/marqueeitem.h"
#include "platform/marquee/realtimemarquee.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "platform/wrappingtabbar.h"
#include "sales/raporformu.h"
#include "sales/seccariu.h"
#include "server/proxy/proxim.h"
#include "session/common/beklesinu.h"
#include "session/common/sayfakiti.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"
#include "session/login/girisformu.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The web site's menu entry names what it opens, with the address a user recognises.
QString WebSitesiBasligi(const QString &adres)
{
    // fromUserInput accepts an address without a scheme. A port above zero is appended after a
    // colon, and an address with no host gives the bare caption.
    const QUrl url = QUrl::fromUserInput(adres);
    QString yer = url.host();
    if (url.port() > 0)
        yer += QLatin1Char(':') + QString::number(url.port());
    return yer.isEmpty() ? QStringLiteral("Web Sitemiz")
                         : QStringLiteral("Web Sitemiz (%1)").arg(yer);
}

// A negative height leaves the panel's height free; the default, invalid colour keeps the
// inherited background.
QWidget *Panel(QWidget *parent, int height, const QColor &ground = QColor())
{
    auto *panel = new QWidget(parent);
    if (height >= 0)
        panel->setFixedHeight(height);
    if (ground.isValid()) {
        // A palette, not a style sheet: a sheet's background would fall on every button inside
        // too, under the buttons' white text.
        QPalette colours = panel->palette();
        colours.setColor(QPalette::Window, ground);
        panel->setPalette(colours);
        panel->setAutoFillBackground(true);
    }
    return panel;
}

// Shows an animated picture in `label`, replacing the one it had; false when the bytes are no
// picture (the old one stays).
bool GifGoster(QLabel *label, const QByteArray &bytes)
{
    // The buffer must be open and alive while QMovie checks validity; on rejection, both
    // unique_ptrs free the buffer and the movie.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto movie = std::make_unique<QMovie>(buffer.get());
    if (!movie->isValid())
        return false;
    QMovie *old = label->movie();
    // The movie owns its bytes; the label owns the movie.
    buffer->setParent(movie.get());
    movie->setParent(label);
    buffer.release();
    label->setMovie(movie.get());
    movie.release()->start();
    // The old movie is deleted only after the new one is set, so the label never holds a freed
    // movie.
    delete old;
    return true;
}

} // namespace

// A missing connection or session record is replaced by an empty one, so every later use of bagc
// and sbilgi has an object.
TForm1::TForm1(std::unique_ptr<platform::Connection> baglanti, std::unique_ptr<TSonucBilgisi> bilgi,
               const SayfaListesi &sayfalar)
    : sbilgi(bilgi ? std::move(bilgi) : std::make_unique<TSonucBilgisi>()),
      bagc(baglanti ? std::move(baglanti) : std::make_unique<platform::Connection>())
{
    setWindowTitle(QStringLiteral("Dorvena B2B Programı"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setBold(true);
    setFont(tahoma);
    // The starting size only; main shows the window maximised.
    resize(1350, 710);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildHeader(central);
    BuildSearchBar(central);
    RxGIFAnimator2 = new QLabel(central);
    RxGIFAnimator2->setFixedHeight(0); // grows when the upper banner arrives
    RxGIFAnimator2->setAlignment(Qt::AlignCenter);
    // The panels built by BuildHeader and BuildSearchBar are found by object name, so those names
    // must match.
    layout->addWidget(central->findChild<QWidget *>(QStringLiteral("Panel1")));
    layout->addWidget(central->findChild<QWidget *>(QStringLiteral("Panel2")));
    layout->addWidget(RxGIFAnimator2);
    // Several rows of 120 x 45 tabs, white text on the panels' navy; the selected tab darker
    // teal than the grids' header colour so that its white text stays readable.
    sPageControl1 = new platform::WrappingTabWidget(central);
    sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
    sPageControl1->setIconSize(QSize(24, 24));
    sPageControl1->Bar()->SetMinimumTabSize(QSize(120, 45));
    layout->addWidget(sPageControl1, 1);
    BuildLegend(central);
    layout->addWidget(central->findChild<QWidget *>(QStringLiteral("Panel3")));
    Panel5 = Panel(central, 40, QColor(12, 52, 97));
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto *bottom = new QVBoxLayout(Panel5);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    // The lower banner scrolls above the text line; hidden until a banner arrives.
    RealTimeMarquee1 = new TRealTimeMarquee(Panel5);
    RealTimeMarquee1->setObjectName(QStringLiteral("RealTimeMarquee1"));
    RealTimeMarquee1->SetSpacing(5);
    RealTimeMarquee1->Items().Add().SetStyle(msOwnerDraw);
    // The single owner-drawn item is drawn from Image3, so replacing Image3 and unpreparing the
    // items redraws the lower banner.
    RealTimeMarquee1->OnDrawItem = [this](TRealTimeMarquee &, TMarqueeItem &, QImage &bitmap) {
        bitmap = Image3;
    };
    RealTimeMarquee1->hide();
    bottom->addWidget(RealTimeMarquee1, 1);
    kayanyazi = new TRealTimeMarquee(Panel5);
    kayanyazi->setObjectName(QStringLiteral("kayanyazi"));
    // The ticker's 40 pixels are Panel5's base height, which BannerGoster restores when the lower
    // banner goes.
    kayanyazi->setFixedHeight(40);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(24);
    kayanyazi->setFont(arial);
    // Both marquees paint the panel's navy under white text.
    for (TRealTimeMarquee *marquee : {RealTimeMarquee1, kayanyazi}) {
        QPalette colours = marquee->palette();
        colours.setColor(QPalette::Window, QColor(12, 52, 97));
        colours.setColor(QPalette::WindowText, Qt::white);
        marquee->setPalette(colours);
    }
    kayanyazi->SetSpacing(5);
    bottom->addWidget(kayanyazi);
    layout->addWidget(Panel5);
    setCentralWidget(central);
    BuildMenu();
    // The pages are made only after the search bar exists, since they take its edit box, buttons
    // and busy area.
    m_sayfalar =
        std::make_unique<SayfaDizisi>(Baglam(), sPageControl1, m_mesgulYeri,
                                      AramaCubugu{araedit, SpeedButton2, SpeedButton1}, this);
    // The page list fills the tabs here, once.
    sayfalar(*m_sayfalar);
    connect(musteritus, &QPushButton::clicked, this, &TForm1::musteritusClick);
    sayfakiti::Adlandir({{Image1, "Image1"},
                         {kullanicilbl, "kullanicilbl"},
                         {cariadilbl, "cariadilbl"},
                         {saticilbl, "saticilbl"},
                         {Button3, "Button3"},
                         {RxGIFAnimator1, "RxGIFAnimator1"},
                         {araedit, "araedit"},
                         {SpeedButton2, "SpeedButton2"},
                         {SpeedButton1, "SpeedButton1"},
                         {musteritus, "musteritus"},
                         {RxGIFAnimator2, "RxGIFAnimator2"},
                         {Genelmenu, "Genelmenu"},
                         {M1, "M1"},
                         {N4, "N4"},
                         {websitesi1, "websitesi1"},
                         {G1, "G1"},
                         {R1, "R1"}});
    araedit->setFocus();
}

// Starts with an empty connection and an empty session record.
TForm1::TForm1() : TForm1(nullptr, nullptr) {}

TForm1::~TForm1() = default;

void TForm1::BuildHeader(QWidget *parent)
{
    // Panel1 is 100 pixels high on white, the height the logo and header banner are sized for.
    QWidget *panel1 = Panel(parent, 100, Qt::white);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(panel1);
    row->setContentsMargins(4, 0, 4, 0);
    Image1 = new QLabel(panel1);
    Image1->setFixedWidth(227);
    Image1->setPixmap(platform::pictures::Logo(QSize(227, 96)));
    row->addWidget(Image1);

    auto *grid = new QWidget(panel1);
    grid->setObjectName(QStringLiteral("GridPanel1"));
    // Narrower when the window is: the salesperson's line wraps instead of being cut.
    grid->setMinimumWidth(370);
    grid->setMaximumWidth(399);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *g = new QGridLayout(grid);
    // A 16:84 stretch keeps the captions in the narrow left column and gives the values the rest.
    g->setColumnStretch(0, 16);
    g->setColumnStretch(1, 84);
    const auto caption = [grid](const QString &text) {
        auto *l = new QLabel(text, grid);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    kullanicilbl = new QLabel(grid);
    cariadilbl = new QLabel(grid);
    saticilbl = new QLabel(grid);
    for (QLabel *value : {kullanicilbl, cariadilbl, saticilbl}) {
        value->setWordWrap(true);
        value->setMinimumWidth(1); // a long name wraps; it does not widen the window
    }
    g->addWidget(caption(QStringLiteral("Kullanıcı: ")), 0, 0);
    g->addWidget(kullanicilbl, 0, 1);
    g->addWidget(caption(QStringLiteral("Firma: ")), 1, 0);
    g->addWidget(cariadilbl, 1, 1);
    g->addWidget(caption(QStringLiteral("Temsilci: ")), 2, 0);
    g->addWidget(saticilbl, 2, 1);
    row->addWidget(grid);
    row->addStretch(1);

    // 409 x 100, or narrower with the window, the picture keeping its proportions.
    RxGIFAnimator1 = new QLabel(panel1);
    RxGIFAnimator1->setFixedHeight(100);
    RxGIFAnimator1->setMinimumWidth(200);
    RxGIFAnimator1->setMaximumWidth(409);
    RxGIFAnimator1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    RxGIFAnimator1->setAlignment(Qt::AlignCenter);
    // The form watches this label's resizes in eventFilter to rescale the header picture.
    RxGIFAnimator1->installEventFilter(this);
    // With no movie yet, this shows the built-in header picture sized to the label.
    BaslikBanneriOlcekle();
    row->addWidget(RxGIFAnimator1);
    Button3 = new QToolButton(panel1);
    Button3->setFixedSize(84, 84);
    // The whole button opens the menu: it has no action of its own besides.
    Button3->setPopupMode(QToolButton::InstantPopup);
    Button3->setToolTip(QStringLiteral("Menü"));
    Button3->setIcon(platform::pictures::Menu());
    Button3->setIconSize(QSize(48, 48));
    row->addWidget(Button3);
}

void TForm1::BuildSearchBar(QWidget *parent)
{
    QWidget *panel2 = Panel(parent, 35, QColor(225, 232, 240));
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto *row = new QHBoxLayout(panel2);
    row->setContentsMargins(6, 2, 6, 2);
    auto *image2 = new QLabel(panel2);
    image2->setPixmap(platform::pictures::Tab(0).pixmap(24, 24));
    row->addWidget(image2);
    araedit = new QLineEdit(panel2);
    araedit->setFixedWidth(340);
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(20);
    araedit->setFont(big);
    row->addWidget(araedit);
    SpeedButton2 = new QToolButton(panel2);
    SpeedButton2->setToolTip(QStringLiteral("Ara"));
    SpeedButton2->setIcon(platform::pictures::Search());
    SpeedButton2->setFixedWidth(40);
    SpeedButton1 = new QToolButton(panel2);
    SpeedButton1->setToolTip(QStringLiteral("Temizle"));
    SpeedButton1->setIcon(platform::pictures::Clear());
    SpeedButton1->setFixedWidth(40);
    // Light faces: the dark magnifier and the red cross would vanish on the style's navy.
    for (QToolButton *button : {SpeedButton2, SpeedButton1}) {
        QPalette face = button->palette();
        face.setColor(QPalette::Button, QColor(248, 250, 252));
        face.setColor(QPalette::ButtonText, QColor(20, 30, 50));
        button->setPalette(face);
        row->addWidget(button);
    }
    musteritus = new QPushButton(QStringLiteral("Başka Cari Seç"), panel2);
    // Shown only by MusteriTipiKurallari, for a salesperson.
    musteritus->hide();
    row->addWidget(musteritus);
    // Each page puts its busy picture here when it is built.
    m_mesgulYeri = new QWidget(panel2);
    m_mesgulYeri->setObjectName(QStringLiteral("mesgulYeri"));
    auto *mesgul = new QHBoxLayout(m_mesgulYeri);
    mesgul->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_mesgulYeri);
    row->addStretch(1);
}

void TForm1::BuildLegend(QWidget *parent)
{
    QWidget *panel3 = sayfakiti::DurumAciklamasi(parent);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFixedHeight(27);
    // WA_StyledBackground makes the style sheet's background paint on a plain widget.
    panel3->setAttribute(Qt::WA_StyledBackground);
    panel3->setStyleSheet(QStringLiteral("background: rgb(239, 239, 239);"));
}

void TForm1::BuildMenu()
{
    Genelmenu = new QMenu(this);
    M1 = new QAction(QStringLiteral("Mail Gönder"), this);
    N4 = new QAction(QStringLiteral("Şifre Değiştirme İsteği"), this);
    websitesi1 =
        new QAction(WebSitesiBasligi(platform::Deployment::Current().firmWebAddress), this);
    G1 = new QAction(QStringLiteral("Çıkış"), this);
    R1 = new QAction(QStringLiteral("Raporlar"), this);
    R1->setVisible(false);
    auto *hizliSiparis = new QAction(QStringLiteral("Hızlı Sipariş"), this);
    hizliSiparis->setObjectName(QStringLiteral("hizliSiparis"));
    // The quick-order dialog's callback emits SepetDegisti on the page events, so the pages can
    // react to the basket change.
    connect(hizliSiparis, &QAction::triggered, this, [this] {
        HizliSiparisAc(Baglam(), [this] { emit m_sayfalar->Olaylar().SepetDegisti(); });
    });
    // The designed entries keep their places; the quick order comes after them.
    const QList<QAction *> entries{M1, N4, websitesi1, G1, R1, hizliSiparis};
    // A separator goes before every entry but the first.
    for (int i = 0; i < entries.size(); ++i) {
        if (i)
            Genelmenu->addSeparator();
        Genelmenu->addAction(entries[i]);
    }
    Button3->setMenu(Genelmenu);
    connect(G1, &QAction::triggered, this, &QWidget::close);
    // After the browser opens, the search text is selected and focused again so a new search can
    // be typed at once.
    connect(websitesi1, &QAction::triggered, this, [this] {
        platform::CurrentShell().OpenUrl(QUrl(platform::Deployment::Current().firmWebAddress));
        araedit->selectAll();
        araedit->setFocus();
    });
    connect(M1, &QAction::triggered, this, [this] { Tmailform::Ac(Baglam()); });
    connect(N4, &QAction::triggered, this, [this] { Tkullanicikayit::Ac(Baglam()); });
    connect(R1, &QAction::triggered, this, [this] { RaporlarAc(Baglam()); });
}

bool TForm1::SayfaGorunur(const QString &sayfa) const
{
    // Pages are looked up by object name, as the loader does with names such as "ssepet".
    return m_sayfalar->SekmeGorunur(sayfa);
}

void TForm1::SekmeBasligiYaz(const QString &sayfa, const QString &baslik)
{
    sayfakiti::SekmeBasligi(m_sayfalar->Sekme(sayfa), baslik);
}

// Returns false when sign-in is refused or leaves Disip empty; main then exits without showing the
// window.
bool TForm1::FormCreate()
{
    // Zero until a count is written, so AcilisReklamGoster shows nothing before then.
    _acilisadet = 0;
    QApplication::setApplicationDisplayName(QStringLiteral("Dorvena B2B"));
    setWindowTitle(QStringLiteral("Dorvena B2B Programı"));
    // The machine identity goes into the session record before the sign-in dialog runs.
    sbilgi->SetBilgiSayarAdi(BilgisayarAdiAl());
    sbilgi->SetBilgisayarKullanici(KullaniciAdiAl());
    sbilgi->SetIcip(IcIpAl());
    sbilgi->SetBILGISAYARID(BilgisayarIdAl());
    const platform::Deployment &d = platform::Deployment::Current();
    bagc->SetParam(QStringLiteral("HostName"), d.firmWebHost);
    bagc->SetParam(QStringLiteral("Port"), QString::number(d.serverPort));
    bagc->SetParam(QStringLiteral("CommunicationProtocol"), d.serverProtocol);
    bagc->SetParam(QStringLiteral("CACertificateFile"), d.serverCaFile);
    // The menu caption is rebuilt from the same deployment address that BuildMenu used.
    websitesi1->setText(WebSitesiBasligi(d.firmWebAddress));
    if (!GirisKontrol())
        return false;
    BaslangicIsleri();
    return true;
}

bool TForm1::GirisKontrol()
{
    {
        // The dialog lives in its own block, so it is destroyed before the session checks below.
        Tgirisform login(Baglam());
        login.surumGuncelleyici = GuncellemeIndir;
        login.istekSayfasi = IstekFormuGoster;
        login.cariSecici = [](const SayfaBaglami &baglam) {
            return CariSecimiYap(baglam, Tseccari::Yer::Giris);
        };
        if (login.exec() != QDialog::Accepted) {
            // A cancelled sign-in ends the process, and the false result also stops main.
            platform::CurrentShell().Terminate(0);
            return false;
        }
    }
    // A sign-in that was accepted but left Disip blank also ends the process.
    if (sbilgi->Disip().trimmed().isEmpty()) {
        platform::CurrentShell().Terminate(0);
        return false;
    }
    MusteriTipiKurallari();
    return true;
}

void TForm1::MusteriTipiKurallari()
{
    const int tip = sbilgi->MusteriTipi();
    // Customer types 1 and 2 get the customer picker button and the reports entry; any other type
    // hides both.
    const bool salesperson = tip == 1 || tip == 2;
    musteritus->setVisible(salesperson);
    R1->setVisible(salesperson);
    // The pages get the same type so they can apply their own rules.
    m_sayfalar->MusteriTipiKurallari(tip);
}

void TForm1::musteritusClick()
{
    // Given up, closed or failed while counting, the picker leaves the session's customer
    // as it was, and so the header, the basket and the stock list stay as they are.
    if (!CariSecimiYap(Baglam()))
        return;
    // The header is refreshed before the pages learn of the new customer.
    AnaBilgiAl();
    m_sayfalar->CariDegisti();
}

void TForm1::AnaBilgiAl()
{
    kullanicilbl->setText(sbilgi->ADI());
    cariadilbl->setText(sbilgi->CariAdi());
    saticilbl->setText(sbilgi->SaticiAdi() + QStringLiteral(" Telefonu: ") +
                       sbilgi->SaticiTelefon() + QStringLiteral(" email: ") + sbilgi->SaticiMail());
}

void TForm1::BaslangicIsleri()
{
    IcerikYukle(true);
    BildirimKanaliniAc(); // without waiting for the start-up work
}

void TForm1::IcerikYukle(bool baslangic)
{
    // Set before the worker starts, so a notification during the run is counted in
    // m_bekleyenYenileme instead of starting a second loader.
    m_icerikYukleniyor = true;
    // Shared because the loader and the error flag must stay valid for both the worker and the
    // continuation.
    auto yukleyici = std::make_shared<IcerikYukleyici>(*this, *bagc, *sbilgi);
    auto hata = std::make_shared<bool>(false);
    // The loader runs off the GUI thread; Await's continuation then reads the error flag and may
    // start the next pending run.
    ArkaPlanda(this, [yukleyici, hata] {
        try {
            yukleyici->HepsiniYukle();
        } catch (...) {
            *hata = true; // shown after the continuation
            throw;
        }
    })->Await([this, baslangic, hata] {
        // The advert is a modal dialog: the window may be gone when it returns.
        const QPointer<TForm1> self(this);
        // Only the start-up run brings a minimised window back up.
        if (baslangic && self->isMinimized()) {
            self->showMaximized();
            self->activateWindow();
        }
        // A reload that failed shows no advert; the start-up work's continuation always does.
        if (baslangic || !*hata)
            self->AcilisReklamGoster();
        // Past this point the window may have been destroyed, and any pending reloads go with it.
        if (!self)
            return;
        self->m_icerikYukleniyor = false;
        // Example: three notifications during a run leave 3; each finished run uses one, so three
        // more runs follow, one after another.
        if (self->m_bekleyenYenileme > 0) {
            --self->m_bekleyenYenileme;
            self->IcerikYukle(false);
        }
    });
}

void TForm1::KayanYaziYenile(const QString &text)
{
    // The ticker is stopped while its items change and restarted afterwards; blank text leaves it
    // running with no items.
    kayanyazi->SetActive(false);
    kayanyazi->Items().Clear();
    if (!text.trimmed().isEmpty()) {
        TMarqueeItem &item = kayanyazi->Items().Add();
        item.SetText(text);
        item.SetStyle(msHTML);
    }
    kayanyazi->SetActive(true);
}

void TForm1::BildirimYenile()
{
    // Reached through GeriBildirimAlQue on the application's thread.
    if (m_icerikYukleniyor)
        ++m_bekleyenYenileme;
    else
        IcerikYukle(false);
}

void TForm1::BildirimKanaliniAc()
{
    // The channel keeps a shared TGeriBildirim that holds only a guarded pointer to this window,
    // so a notification after the window is gone changes nothing.
    DSClientCallbackChannelManager1 = std::make_unique<platform::CallbackChannel>(
        QStringLiteral("Holvaro"), QStringLiteral("HolvaroId"));
    // The callback runs on the channel's thread: it only queues the reload and answers.
    auto geriBildirim = std::make_shared<const TGeriBildirim>(QStringLiteral("Holvaro"), this);
    // Back after a drop, the channel may have missed notifications: one reload makes up
    // for whatever was sent while it was away.
    DSClientCallbackChannelManager1->RegisterCallback(
        *bagc, [geriBildirim](const QJsonValue &arg) { return geriBildirim->Execute(arg); },
        [form = QPointer<TForm1>(this)] { GeriBildirimAlQue(form); });
}

void TForm1::BannerGoster(Banner banner, const BannerSonucu &sonuc)
{
    switch (banner) {
    case Banner::Baslik:
        // A header picture that fails to decode leaves the old one and its scaling as they were.
        if (sonuc.durum == BannerSonucu::Geldi && GifGoster(RxGIFAnimator1, sonuc.veri))
            BaslikBanneriOlcekle();
        break;
    case Banner::Ust:
        if (sonuc.durum == BannerSonucu::Yok) {
            // clear() does not delete the movie, so it is deleted first, while movie() still
            // returns it.
            delete RxGIFAnimator2->movie();
            RxGIFAnimator2->clear();
            RxGIFAnimator2->setFixedHeight(0);
        } else if (sonuc.durum == BannerSonucu::Geldi && GifGoster(RxGIFAnimator2, sonuc.veri)) {
            // The strip takes the height of the GIF's frame; for example, a 728 x 90 GIF opens a
            // 90-pixel strip.
            RxGIFAnimator2->setFixedHeight(RxGIFAnimator2->movie()->frameRect().height());
        }
        break;
    case Banner::Alt:
        if (sonuc.durum == BannerSonucu::Yok) {
            RealTimeMarquee1->SetActive(false);
            RealTimeMarquee1->hide();
            Panel5->setFixedHeight(40);
        } else if (sonuc.durum == BannerSonucu::Geldi && sonuc.veri.size() > 10) {
            // Data of 10 bytes or fewer, or data that is not a BMP, is ignored, and the old lower
            // banner stays.
            const QImage picture = QImage::fromData(sonuc.veri, "BMP");
            if (picture.isNull())
                break;
            Image3 = picture;
            RealTimeMarquee1->SetActive(false);
            RealTimeMarquee1->Items().UnprepareAll(); // drawn again from the new picture
            RealTimeMarquee1->setFixedHeight(Image3.height());
            RealTimeMarquee1->show();
            RealTimeMarquee1->SetActive(true);
            // The bottom panel grows by the picture's height above the 40-pixel ticker; for
            // example, a 60-pixel banner makes it 100.
            Panel5->setFixedHeight(Image3.height() + 40);
        }
        break;
    }
}

void TForm1::AcilisReklamGoster()
{
    // A zero count, the value until the loader writes one, opens no dialog.
    if (_acilisadet == 0)
        return;
    QString arama;
    {
        Tacilisreklam reklam(Baglam());
        reklam.Ac();
        if (reklam.exec() != QDialog::Accepted)
            return;
        // The search text is copied out before the dialog is destroyed at the end of the block.
        arama = reklam.arama;
    }
    HedefeGit(arama); // after the dialog is gone
}

void TForm1::HedefeGit(const QString &arama)
{
    ::HedefeGit(arama, Hedefler(*m_sayfalar));
}

void TForm1::BaslikBanneriOlcekle()
{
    // The room is the label's width capped at 409, and always 100 high; for example, a 300-wide
    // label and a 409 x 100 GIF give 300 x 73.
    const QSize room(std::min(RxGIFAnimator1->width(), 409), 100);
    if (QMovie *movie = RxGIFAnimator1->movie()) {
        const QSize frame = movie->frameRect().size();
        // A movie that reports an empty frame is scaled as if it were 409 x 100.
        movie->setScaledSize(
            (frame.isEmpty() ? QSize(409, 100) : frame).scaled(room, Qt::KeepAspectRatio));
        return;
    }
    // Until the server sends the wholesaler's banner.
    RxGIFAnimator1->setPixmap(
        platform::pictures::HeaderBanner(QSize(409, 100).scaled(room, Qt::KeepAspectRatio)));
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Every resize of the header banner label rescales the picture to the new width.
    if (watched == RxGIFAnimator1 && event->type() == QEvent::Resize)
        BaslikBanneriOlcekle();
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    const int answer = MesajGoster(QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"), 3,
                                   {platform::DialogButton::Yes, platform::DialogButton::No},
                                   platform::DialogButton::Yes);
    // The Çıkış menu entry calls close too, so it also asks first.
    event->ignore(); // nothing closes but the end of the process
    if (answer == platform::ResultYes)
        platform::CurrentShell().Terminate(0);
}
