/*
 * Builds and runs the sign-in dialog. Giriş, or Enter in the password field, starts Button1Click,
 * which finds the public address in the background through DisIpAl. Devamet then picks the server
 * host from that address, sets the main connection's host and credentials, and in the background
 * GirisBilgisiAl loads this computer's account into the session record. The continuation compares
 * the typed name and password with that record. It then accepts the dialog, opens the request
 * page, runs the customer picker or enables the button again. The shared m_gone flag, set by the
 * destructor, stops the address lookup once the dialog is gone.
 */
#include "girisformu.h"

#include "common/records/baglantiu.h"
#include "session/common/beklesinu.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include "common/core/error.h"
#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "platform/deployment.h"
#include "platform/httpget.h"
#include "platform/inifile.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

namespace {

// The single ini section that holds the name, the password and the remember flag.
const QString kSection = QStringLiteral("kullanici");

// One GET of an address-echo page with the lookup's time-outs; the trimmed body, or
// nothing when the page does not answer 200.
std::optional<QString> FetchAddress(const QString &address)
{
    platform::HttpGetOptions options;
    // A long wait to connect but a short wait to read: a page that connects and then stalls is
    // given up after 1.5 s.
    options.connectTimeout = std::chrono::milliseconds(15000);
    options.readTimeout = std::chrono::milliseconds(1500);
    try {
        const platform::HttpAnswer answer = platform::HttpGet(QUrl(address), options);
        // Any answer other than 200 counts as no address, so the caller moves on to the next try.
        if (answer.status != 200)
            return std::nullopt;
        return QString::fromUtf8(answer.body).trimmed();
    } catch (const platform::Error &) {
        return std::nullopt; // the caller tries again, at the public echo service
    }
}

// Painted once, at the dialog's fixed size: a vertical gradient with two title lines drawn at y 40
// to 125, inside the band that the layout's 170-pixel top margin leaves free of controls.
QPixmap Background(QSize size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(12, 52, 97));
    g.setColorAt(1, QColor(0, 120, 170));
    p.fillRect(pixmap.rect(), g);
    p.setPen(QColor(255, 255, 255, 230));
    QFont f(QStringLiteral("Tahoma"), 26, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(0, 40, size.width(), 60), Qt::AlignCenter, QStringLiteral("DORVENA"));
    f.setPointSize(12);
    p.setFont(f);
    p.drawText(QRect(0, 95, size.width(), 30), Qt::AlignCenter,
               QStringLiteral("B2B Sipariş Sistemi"));
    return pixmap;
}

} // namespace

Tgirisform::Tgirisform(const SayfaBaglami &baglam)
    : QDialog(baglam.pencere), m_baglam(baglam), m_gone(std::make_shared<std::atomic<bool>>(false))
{
    setWindowTitle(QStringLiteral("Giriş"));
    // Its own taskbar button: the main window is not shown yet.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is fixed so that the background, painted once at this size, always covers the
    // dialog.
    setFixedSize(368, 550);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setBold(true);
    setFont(tahoma);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Image1 is created before the other widgets, so it sits behind them; it is not in the layout,
    // so it keeps the full-rectangle geometry.
    Image1->setGeometry(rect());
    Image1->setPixmap(Background(size()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 170, 30, 20);
    benihatirla = new QCheckBox(QStringLiteral("Beni hatırla"), this);
    benihatirla->setObjectName(QStringLiteral("benihatirla"));
    benihatirla->setChecked(true);
    // White words by the palette, not a style sheet: a sheet's colour would also paint the tick,
    // white on the white box.
    QPalette tick = benihatirla->palette();
    tick.setColor(QPalette::WindowText, Qt::white);
    tick.setColor(QPalette::Base, Qt::white);
    tick.setColor(QPalette::Text, QColor(12, 52, 97));
    benihatirla->setPalette(tick);
    layout->addWidget(benihatirla);

    const QString labelStyle =
        QStringLiteral("color: white; background: rgb(0, 80, 160); padding: 3px;");
    Label1 = new QLabel(QStringLiteral(" Kullanıcı Adı:"), this);
    Label1->setStyleSheet(labelStyle);
    adi = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral(" Şifre:"), this);
    Label2->setStyleSheet(labelStyle);
    sifre = new QLineEdit(this);
    sifre->setEchoMode(QLineEdit::Password);
    Label1->setObjectName(QStringLiteral("Label1"));
    adi->setObjectName(QStringLiteral("adi"));
    Label2->setObjectName(QStringLiteral("Label2"));
    sifre->setObjectName(QStringLiteral("sifre"));
    for (QLineEdit *edit : {adi, sifre}) {
        // Entry is upper case, as the server stores names and passwords.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
            const QString upper = text.toUpper(); // as the system upper-cases: i gives I
            // setText does not emit textEdited, so this rewrite does not re-enter the handler;
            // restoring the cursor keeps typing in the middle of the text in place.
            if (upper != text) {
                const int pos = edit->cursorPosition();
                edit->setText(upper);
                edit->setCursorPosition(pos);
            }
        });
        // The filter gives Enter its own meaning in both fields; see eventFilter.
        edit->installEventFilter(this);
    }
    layout->addWidget(Label1);
    layout->addWidget(adi);
    layout->addWidget(Label2);
    layout->addWidget(sifre);
    layout->addSpacing(12);

    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Giriş"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    // With auto-default off, no button becomes the dialog's default and presses itself on Enter;
    // Enter is handled only by eventFilter.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    RxGIFAnimator1 = new platform::BusyIndicator(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    RxGIFAnimator1->setObjectName(QStringLiteral("RxGIFAnimator1"));
    buttons->addWidget(Button1);
    buttons->addWidget(RxGIFAnimator1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    layout->addStretch(1);

    RxLabel1 = new QLabel(this);
    RxLabel1->setObjectName(QStringLiteral("RxLabel1"));
    RxLabel1->setAlignment(Qt::AlignCenter);
    RxLabel1->setWordWrap(true);
    RxLabel1->setStyleSheet(
        QStringLiteral("color: black; background: rgba(255,255,255,170); padding: 4px;"));
    RxLabel1->setText(
        QStringLiteral("DORVENA OTOMOTİV YEDEK PARÇA SAN. VE TİC. A.Ş.\n"
                       "Oto Sanayi Sitesi 12. Blok No: 4  İstanbul\nTel: 0212 555 00 00"));
    layout->addWidget(RxLabel1);

    connect(Button1, &QPushButton::clicked, this, &Tgirisform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tgirisform::Button2Click);

    // The identifier is read once and kept for the sign-in call and the request page.
    idsi = BilgisayarIdAl();
    // Runs after all the widgets exist, because it sets the checkbox and both fields.
    AyarOku();
    adi->setFocus();
}

void Tgirisform::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen: there is no main window to centre on yet.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

Tgirisform::~Tgirisform()
{
    *m_gone = true;
}

QString Tgirisform::AyarDosyasi()
{
    return VeriKlasoru() + QStringLiteral("/ayar.ini");
}

void Tgirisform::AyarOku()
{
    const platform::IniFile ini(AyarDosyasi());
    // With no settings file the constructor's defaults stay: remember is checked and both fields
    // are empty.
    if (!ini.Exists())
        return;
    // A missing key reads as true; the name and password are filled in only while the flag is set.
    benihatirla->setChecked(ini.ReadBool(kSection, QStringLiteral("hatırla"), true));
    if (benihatirla->isChecked()) {
        adi->setText(ini.ReadString(kSection, QStringLiteral("isim")));
        sifre->setText(ini.ReadString(kSection, QStringLiteral("sifre")));
    }
}

void Tgirisform::AyarYaz()
{
    // All three keys are written even when remember is unchecked; AyarOku then leaves the stored
    // name and password unused.
    platform::IniFile ini(AyarDosyasi());
    ini.WriteString(kSection, QStringLiteral("isim"), adi->text());
    ini.WriteString(kSection, QStringLiteral("sifre"), sifre->text());
    ini.WriteBool(kSection, QStringLiteral("hatırla"), benihatirla->isChecked());
}

bool Tgirisform::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QDialog::eventFilter(watched, event);
    // Enter in the name field moves to the password when the name is not blank, and otherwise
    // warns and keeps the focus; either way the event is consumed.
    if (watched == adi) {
        if (adi->text().trimmed().isEmpty()) {
            MesajGoster(QStringLiteral("Lütfen kullanıcı adını giriniz !"), 0,
                        {platform::DialogButton::Ok}, platform::DialogButton::Ok);
            adi->selectAll();
            adi->setFocus();
        } else {
            sifre->selectAll();
            sifre->setFocus();
        }
        return true;
    }
    if (watched == sifre) {
        // Enter in the password field starts the sign-in as Giriş would when the password is not
        // blank, and otherwise warns.
        if (sifre->text().trimmed().isEmpty()) {
            MesajGoster(QStringLiteral("Lütfen kullanıcı şifresini giriniz !"), 0,
                        {platform::DialogButton::Ok}, platform::DialogButton::Ok);
            sifre->selectAll();
            sifre->setFocus();
        } else {
            Button1Click();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tgirisform::Button2Click()
{
    // Ends the whole program with code 0, not just the dialog, since there is no main window to
    // return to.
    platform::CurrentShell().Terminate(0);
}

QString Tgirisform::DisIpAl()
{
    const platform::Deployment &d = platform::Deployment::Current();
    // Starts at the maker's echo page; after its first failure, every later try goes to the public
    // service.
    QString target = d.makerIpEchoUrl;
    // A copy of the shared pointer keeps the flag alive even if the dialog is destroyed during the
    // loop.
    const auto gone = m_gone;
    // There is no limit on tries: only an answer or the gone flag ends the loop.
    for (;;) {
        if (*gone)
            return QString();
        if (const auto answer = FetchAddress(target))
            return *answer;
        target = d.publicIpEchoUrl; // for good
        // A one-second pause between tries; each try may itself wait up to 15 s to connect and 1.5
        // s to read.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
}

void Tgirisform::Button1Click()
{
    // The button stays disabled through the whole sign-in; each failure path below enables it
    // again.
    Button1->setText(QStringLiteral("Bağlanıyor..."));
    Button1->setEnabled(false);
    RxGIFAnimator1->Start();
    // The address is held in a shared string, so the background step and the continuation can both
    // use it without reading it from the dialog.
    auto address = std::make_shared<QString>();
    QPointer<Tgirisform> self(this);
    ArkaPlanda(this, [self, address, gone = m_gone] {
        // The flag and the pointer are checked before the lookup; if the dialog is already gone,
        // the address stays empty.
        if (!*gone && self)
            *address = self->DisIpAl();
    })->Await([this, address] {
        Button1->setText(QStringLiteral("Giriş!"));
        RxGIFAnimator1->Stop();
        Devamet(*address);
    });
}

void Tgirisform::Devamet(const QString &publicAddress)
{
    // An address made only of blanks counts as none.
    if (publicAddress.trimmed().isEmpty()) {
        MesajGoster(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"), 1,
                    {platform::DialogButton::Ok}, platform::DialogButton::Ok);
        Button1->setEnabled(true);
        return;
    }
    m_baglam.sbilgi->SetDisip(publicAddress);
    const platform::Deployment &d = platform::Deployment::Current();
    // From inside the firm's network the client shares the server's public address.
    const QString host =
        publicAddress == d.serverPublicAddress ? d.serverLanAddress : d.firmWebHost;
    // E.g. a client whose public address equals serverPublicAddress is inside the firm's network
    // and uses serverLanAddress; any other client uses firmWebHost.
    m_baglam.bagc->SetParam(QStringLiteral("HostName"), host);
    Tip().gecerliip = host;
    // Every call from now on says who makes it; the server answers the sign-in record's
    // password only to the one who typed it.
    m_baglam.bagc->SetCredentials(adi->text(), sifre->text(), idsi);

    // Stays false unless the background step stores a true result from GirisBilgisiAl, including
    // when the dialog went first.
    auto outcome = std::make_shared<bool>(false);
    QPointer<Tgirisform> self(this);
    ArkaPlanda(this, [self, outcome] {
        if (self)
            *outcome = self->GirisBilgisiAl();
    })->Await([this, outcome] {
        Tgirisform &f = *this;
        const TSonucBilgisi &bilgi = *m_baglam.sbilgi;
        f.RxGIFAnimator1->Stop();
        if (!*outcome) {
            MesajGoster(QStringLiteral("Bağlantı Kurulamadı !"), 1, {platform::DialogButton::Ok},
                        platform::DialogButton::Ok);
            f.Button1->setEnabled(true);
            f.adi->selectAll();
            f.adi->setFocus();
            return;
        }
        // A version other than kProgramSurumu runs the updater hook; when it returns, the checks
        // below still run.
        if (bilgi.Version() != kProgramSurumu)
            f.SurumGuncelle();
        // A computer the server has no record of gets the request page, and then the program ends.
        if (!bilgi.Varmi()) {
            f.IstekFormuAc(platform::Deployment::Current().firmWebHost);
            platform::CurrentShell().Terminate(0);
            return;
        }
        // The server echoes only a password the request proved; an empty one proves nothing.
        if (bilgi.ADI() == f.adi->text() && !f.sifre->text().isEmpty() &&
            bilgi.SIFRE() == f.sifre->text()) {
            // Settings are saved only after the name and password match the record, so a rejected
            // attempt does not overwrite them.
            f.AyarYaz();
            // An inactive account falls through to the same message as a wrong name or password.
            if (bilgi.AKTIF() == 1) {
                // Customer types 1 and 2 must choose a customer; when CariSecimi returns false it
                // has already ended the program, so nothing more happens here.
                if ((bilgi.MusteriTipi() == 1 || bilgi.MusteriTipi() == 2) && !f.CariSecimi())
                    return;
                f.accept();
                return;
            }
        }
        MesajGoster(QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"), 0,
                    {platform::DialogButton::Ok}, platform::DialogButton::Ok);
        f.Button1->setEnabled(true);
        f.adi->selectAll();
        f.adi->setFocus();
    });
}

bool Tgirisform::GirisBilgisiAl()
{
    try {
        // Uses a copy of the connection with its own socket; a connection that stays shut returns
        // false without a message, while a call error arrives as an exception and is shown below.
        if (!SunucuCagrisi(*m_baglam.bagc)
                 .Kopyada()
                 .Kuralla(SunucuCagrisi::Kural::SessizAcYukari)
                 .Calistir([this](TServerMethods1Client &proxy) {
                     // A null answer leaves the session record as it was, yet the call still
                     // counts as a success.
                     if (TSonucBilgisi *answer = proxy.BuyukGetir(idsi))
                         m_baglam.sbilgi->Kopyala(*answer);
                 }))
            return false;
    } catch (const platform::Error &e) {
        // Messages belong to the main thread; the worker waits for the box.
        const QString text = e.Message();
        QMetaObject::invokeMethod(
            qApp,
            [text] {
                // Kind -1 gives a box captioned with the application's name and no sound, showing
                // the error's own text.
                MesajGoster(text, -1, {platform::DialogButton::Ok}, platform::DialogButton::Ok);
            },
            Qt::BlockingQueuedConnection);
        return false;
    }
    // The server's answer overwrote the client's own identity: fill it in again.
    m_baglam.sbilgi->SetBilgiSayarAdi(BilgisayarAdiAl());
    m_baglam.sbilgi->SetBilgisayarKullanici(KullaniciAdiAl());
    m_baglam.sbilgi->SetIcip(IcIpAl());
    m_baglam.sbilgi->SetBILGISAYARID(BilgisayarIdAl());
    // The public-address lookup runs a second time here, on the worker, with the same retry rules.
    m_baglam.sbilgi->SetDisip(DisIpAl());
    return true;
}

void Tgirisform::SurumGuncelle()
{
    // With no updater given, the version difference is ignored.
    if (surumGuncelleyici)
        surumGuncelleyici(this, m_baglam.sbilgi->Version());
}

void Tgirisform::IstekFormuAc(const QString &host)
{
    // Without a page hook nothing is shown, and the caller still ends the program.
    if (!istekSayfasi)
        return;
    // The identifier is appended as it is; the user parameter is a single blank.
    const QString base = platform::Deployment::Current().WebBase(host);
    // E.g. an identifier ABC123 gives ".../formmailgonder.aspx?carino=0&kullanici= &id=ABC123";
    // tolerant mode accepts the literal blank.
    istekSayfasi(this, QStringLiteral("Dorvena B2B İstek Formu"),
                 QUrl(base + QStringLiteral("/formmailgonder.aspx?carino=0&kullanici= &id=") + idsi,
                      QUrl::TolerantMode));
}

bool Tgirisform::CariSecimi()
{
    if (!cariSecici)
        return true; // no picker in this build: the account the server gave stands
    // The picker gets a context rooted at this dialog; a chosen customer lets the sign-in finish.
    if (cariSecici(m_baglam.Altinda(this)))
        return true;
    // A cancelled choice ends the program and rejects the dialog, and the caller returns without
    // accepting.
    platform::CurrentShell().Terminate(0);
    reject();
    return false;
}
