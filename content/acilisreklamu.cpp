/*
 * Shows the opening adverts in a frameless dialog, one page at a time, and turns an advert's
 * target text into an action of the main window. Ac builds the connection and loads page 1.
 * REsimGoster asks the server in the background for the page count and for page i. Back on the GUI
 * thread it stores the title, picture, target and count, then re-enables paging. ResmiYerlestir
 * scales the stored picture to the scroll area and the zoom slider. Paging by button or arrow key
 * is refused while a load runs, at page 1 going back, and at page adet going forward.
 */
#include "acilisreklamu.h"

#include "common/contract/mobilstokunit.h"
#include "common/records/baglantiu.h"
#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "server/proxy/proxim.h"
#include "session/common/sunucucagrisi.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One page as the worker found it.
struct Sayfa
{
    // The page count that came with this page; the continuation copies it into the dialog's adet,
    // which bounds forward paging.
    int adet = 0;
    QString baslik;
    QString arama;
    // Stays null when no screen came or its bytes did not decode; ResmiYerlestir then clears the
    // picture label.
    QImage resim;
};

} // namespace

// The blank test trims, but the markers are compared untrimmed, so " #KAMPANYA#" with a leading
// space reaches ara as search text. An unset action makes its case do nothing.
void HedefeGit(const QString &arama, const ReklamHedefleri &hedefler)
{
    if (arama.trimmed().isEmpty())
        return;
    if (arama == QStringLiteral("#KAMPANYA#")) {
        if (hedefler.kampanyali)
            hedefler.kampanyali();
    } else if (arama == QStringLiteral("#YENİ#")) {
        if (hedefler.yeniler)
            hedefler.yeniler();
    } else if (hedefler.ara) {
        hedefler.ara(arama);
    }
}

Tacilisreklam::Tacilisreklam(const SayfaBaglami &baglam)
    : QDialog(baglam.pencere, Qt::Dialog | Qt::FramelessWindowHint), m_baglam(baglam)
{
    setObjectName(QStringLiteral("acilisreklam"));
    // This size is what rect() returns for the centring below, which runs before the dialog is
    // shown.
    resize(606, 480);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("Tacilisreklam { background: white; border: 1px solid "
                                 "rgb(12, 52, 97); }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setContentsMargins(0, 10, 0, 10);
    QFont title = Label1->font();
    title.setPixelSize(16);
    title.setBold(true);
    Label1->setFont(title);
    layout->addWidget(Label1);

    m_resimAlani = new QScrollArea(this);
    m_resimAlani->setFrameShape(QFrame::NoFrame);
    m_resimAlani->setAlignment(Qt::AlignCenter);
    m_resimAlani->setFocusPolicy(Qt::NoFocus);
    // QLabel has no click signal, so the event filter below turns a left-button release on it into
    // cxImage1Click.
    cxImage1 = new QLabel(m_resimAlani);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setAlignment(Qt::AlignCenter);
    cxImage1->setCursor(Qt::PointingHandCursor);
    cxImage1->setFocusPolicy(Qt::NoFocus);
    cxImage1->installEventFilter(this);
    // The scroll area does not resize the label; ResmiYerlestir sets its size, and the area
    // scrolls when the label is larger than the viewport.
    m_resimAlani->setWidget(cxImage1);
    layout->addWidget(m_resimAlani, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1xx"));
    panel->setFixedHeight(41);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#Panel1xx { background: rgb(225, 232, 240); }"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    Button1 = new QToolButton(panel);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Button2 = new QToolButton(panel);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    gifstokara = new platform::BusyIndicator(panel);
    gifstokara->setObjectName(QStringLiteral("gifstokara"));
    Label2 = new QLabel(panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Button1xxx = new QPushButton(QStringLiteral("Kapat"), panel);
    Button1xxx->setObjectName(QStringLiteral("Button1xxx"));
    Button1xxx->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Without focus the buttons cannot take the arrow keys, which then reach keyPressEvent on the
    // dialog.
    for (QWidget *w : {static_cast<QWidget *>(Button1), static_cast<QWidget *>(Button2),
                       static_cast<QWidget *>(Button1xxx)})
        w->setFocusPolicy(Qt::NoFocus);
    Button1xxx->setAutoDefault(false);
    row->addWidget(Button1);
    row->addWidget(Button2);
    row->addWidget(gifstokara);
    row->addWidget(Label2);
    row->addStretch(1);
    zoom = new QSlider(Qt::Horizontal, panel);
    zoom->setObjectName(QStringLiteral("zoom"));
    // Read as a percentage of the fitted size: 100 fits the picture, 300 shows it three times as
    // large.
    zoom->setRange(100, 300);
    zoom->setSingleStep(25);
    zoom->setPageStep(50);
    zoom->setFixedWidth(120);
    zoom->setFocusPolicy(Qt::NoFocus);
    zoom->setToolTip(QStringLiteral("Yakınlaştır"));
    row->addWidget(zoom);
    row->addWidget(Button1xxx);
    layout->addWidget(panel);

    connect(Button1, &QToolButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QToolButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, &Tacilisreklam::Button1xxxClick);
    // Each slider move rescales the current picture at once, without a server call.
    connect(zoom, &QSlider::valueChanged, this, &Tacilisreklam::ResmiYerlestir);
    // Centred over the owner's top-level window; without an owner the dialog keeps its default
    // position.
    if (QWidget *owner = baglam.pencere) {
        const QRect frame = owner->window()->geometry();
        move(frame.center() - rect().center());
    }
    setFocusPolicy(Qt::StrongFocus);
}

Tacilisreklam::~Tacilisreklam() = default;

void Tacilisreklam::Ac()
{
    // REsimGoster dereferences con, so Ac has to run before any page is loaded.
    con = std::make_unique<platform::Connection>(*m_baglam.bagc);
    sirasi = 1;
    REsimGoster(sirasi);
}

void Tacilisreklam::REsimGoster(int i)
{
    // The flag and the disabled buttons block paging until the continuation clears them, whether
    // or not the call succeeds.
    m_yukleniyor = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    gifstokara->Start();
    auto sayfa = std::make_shared<Sayfa>();
    // The dialog may be closed before the page arrives: the worker keeps its own copies, and
    // the continuation is bound to the dialog.
    SunucuCagrisi(*con)
        .Kuralla(SunucuCagrisi::Kural::Sessiz)
        .ArkaPlanda(
            this,
            [sayfa, i](TServerMethods1Client &proxy) {
                // The count is asked again on every page, so the forward limit follows the server.
                sayfa->adet = proxy.AcilisReklamAdet();
                const std::unique_ptr<TAcilisEkran> ekran =
                    proxy.Devral(proxy.AcilisREklamVer(i - 1));
                if (!ekran)
                    return;
                sayfa->baslik = ekran->Baslik();
                sayfa->arama = ekran->Arama();
                sayfa->resim = QImage::fromData(HexCoz(ekran->Resim()));
            },
            [this, sayfa, i](bool basarili) {
                // On failure the page shown before stays, with its title, target, counter and
                // adet.
                if (basarili) {
                    adet = sayfa->adet;
                    Label1->setText(sayfa->baslik);
                    m_resim = sayfa->resim;
                    ResmiYerlestir();
                    arama = sayfa->arama;
                    // Page 3 of 7 reads "3 / 7".
                    Label2->setText(QStringLiteral("%1 / %2").arg(i).arg(sayfa->adet));
                }
                Button1->setEnabled(true);
                Button2->setEnabled(true);
                gifstokara->Stop();
                m_yukleniyor = false;
            });
}

// An 800x400 picture in a 600x400 viewport fits to 600x300. At zoom 150 that becomes 900x450, and
// the label grows to 900x450, so the area scrolls. At zoom 100 the label takes 600x400 and the
// picture sits centred in it.
void Tacilisreklam::ResmiYerlestir()
{
    const QSize alan = m_resimAlani->viewport()->size();
    if (m_resim.isNull()) {
        cxImage1->clear();
        cxImage1->resize(alan);
        return;
    }
    // Fitted into the picture area at 100 %, larger by the zoom; the area scrolls then.
    const QSize sigan = m_resim.size().scaled(alan, Qt::KeepAspectRatio);
    const QSize boy = sigan * (zoom->value() / 100.0);
    cxImage1->setPixmap(
        QPixmap::fromImage(m_resim.scaled(boy, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The label is never smaller than the viewport, so its centred alignment puts a small picture
    // in the middle of the area.
    cxImage1->resize(boy.expandedTo(alan));
}

void Tacilisreklam::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The viewport changes with the dialog, so the fit is redone on every resize.
    ResmiYerlestir();
}

void Tacilisreklam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setFocus(); // the keys page and close: nothing else takes the focus
}

void Tacilisreklam::Button1Click()
{
    // The number moves before the load starts, so the next click pages on from the new number.
    if (m_yukleniyor || sirasi == 1)
        return;
    REsimGoster(--sirasi);
}

void Tacilisreklam::Button2Click()
{
    if (m_yukleniyor || sirasi == adet)
        return;
    REsimGoster(++sirasi);
}

void Tacilisreklam::Button1xxxClick()
{
    reject();
}

void Tacilisreklam::cxImage1Click()
{
    // A target of only spaces counts as none and closes with reject; accept leaves arama for the
    // opener.
    if (arama.trimmed().isEmpty())
        reject();
    else
        accept();
}

bool Tacilisreklam::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the picture is taken; every other event goes on to QDialog.
    if (watched == cxImage1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        cxImage1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tacilisreklam::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        Button1Click();
        break;
    case Qt::Key_Right:
        Button2Click();
        break;
    default:
        reject(); // any other key, modifiers included, closes
        break;
    }
    // Every key is accepted here, so none of them propagates to the owner window.
    event->accept();
}
