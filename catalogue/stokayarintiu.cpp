/*
 * Implements the Tstokayarinti dialog: item details on top, a picture in the middle, quantity,
 * price and amount boxes with two buttons below. The constructor fills it from a StokAyrintisi.
 * TutarHesapla recomputes the amounts from price, quantity, the four rates and kdvoran when the
 * quantity changes, when a key is released outside the quantity box, and when the dialog is shown
 * or activated. On show it may fetch the item's picture over HTTP on a worker, dropping stale
 * answers by a sequence number. OK stores the typed quantity before accept, and Miktar reads it
 * afterwards.
 */
#include "stokayarintiu.h"

#include "orantiliresim.h"
#include "tutarhesabi.h"
#include "tutarkutusu.h"

#include "common/core/error.h"
#include "platform/deployment.h"
#include "platform/httpget.h"
#include "platform/pictures.h"
#include "session/common/beklesinu.h"
#include "session/common/utils.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>
#include <memory>

namespace {

// Fonts are sized in pixels, not points.
QFont Tahoma(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

bool IsEnter(const QKeyEvent *key)
{
    // Both the main Return key and the keypad Enter count.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// One GET on a worker. A failed request, an answer other than 200, a body under the size of
// a real picture or one that does not read as a picture give a null image.
QImage ResimIndir(const QString &adres)
{
    // Bounds the worker's wait: 5 s to connect, 10 s to read.
    platform::HttpGetOptions options;
    options.connectTimeout = std::chrono::seconds(5);
    options.readTimeout = std::chrono::seconds(10);
    try {
        const platform::HttpAnswer answer = platform::HttpGet(QUrl(adres), options);
        if (answer.status != 200 || answer.body.size() < kEnKucukResim)
            return {};
        // A body that QImage cannot read yields a null image as well.
        return QImage::fromData(answer.body);
    } catch (const platform::Error &) {
        return {}; // a picture that cannot be had is simply not shown
    }
}

} // namespace

// The VAT rate, the four rates and the stokno are fixed at construction; only price and quantity
// change in the dialog.
Tstokayarinti::Tstokayarinti(QWidget *owner, const StokAyrintisi &ayrinti)
    : QDialog(owner), kdvoran(ayrinti.kdvoran), ind1(ayrinti.ind[0]), ind2(ayrinti.ind[1]),
      ind3(ayrinti.ind[2]), ind4(ayrinti.ind[3]), _stokno(ayrinti.stokno)
{
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    setFixedSize(550, 631);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTop());
    // The logo shows until ResimKoy or GosterYeni puts a picture in its place.
    Image1 = new OrantiliResim(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->SetPicture(platform::pictures::Logo(QSize(227, 96)));
    layout->addWidget(Image1, 1);
    layout->addWidget(BuildBottom());

    // Must stay before the setValue below, or that first computation is lost; a quantity equal to
    // the box's initial 1 emits nothing, and FormShow computes again anyway.
    connect(adet, &QSpinBox::valueChanged, this, &Tstokayarinti::adetChange);
    connect(ParcaliTus1, &QPushButton::clicked, this, &Tstokayarinti::ParcaliTus1Click);
    connect(ParcaliTus2, &QPushButton::clicked, this, &Tstokayarinti::ParcaliTus2Click);

    barkod->setText(ayrinti.barkod);
    adi->setText(ayrinti.adi);
    finishkod->setText(ayrinti.finishkod);
    marka->setText(ayrinti.marka);
    model->setText(ayrinti.model);
    Label2->setText(ayrinti.fiyatBasligi);
    indirimoran->setText(ayrinti.indirimBasligi);
    // The price box is read-only unless fiyatDegisir is set.
    birimfiyat->SetEditable(ayrinti.fiyatDegisir);
    birimfiyat->SetValue(ayrinti.birimfiyat);
    adet->setValue(ayrinti.adet); // a changed quantity computes the amounts

    // The filter routes Enter in the quantity and price boxes and key releases in the other four
    // boxes; see eventFilter.
    for (QWidget *box : {static_cast<QWidget *>(adet), static_cast<QWidget *>(birimfiyat),
                         static_cast<QWidget *>(indtutar), static_cast<QWidget *>(kdvdahiltutar),
                         static_cast<QWidget *>(geneltutar)})
        box->installEventFilter(this);
    adet->setFocus();
}

Tstokayarinti::~Tstokayarinti() = default;

QWidget *Tstokayarinti::BuildTop()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(Panel1);
    // The value column takes the spare width; captions stay narrow and right-aligned.
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(10);
    // Builds one caption and value label pair in a grid row, storing each into the member passed
    // by reference.
    const auto pair = [&](int row, QLabel *&caption, const char *captionName, const QString &text,
                          QLabel *&value, const char *valueName) {
        caption = new QLabel(text, Panel1);
        caption->setObjectName(QLatin1String(captionName));
        caption->setFont(Tahoma(13, true));
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value = new QLabel(Panel1);
        value->setObjectName(QLatin1String(valueName));
        value->setFont(Tahoma(13));
        value->setWordWrap(true);
        // Values can be selected with the mouse but not edited.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
    };
    pair(0, sLabel1, "sLabel1", QStringLiteral("Barkod:"), barkod, "barkod");
    pair(1, sLabel2, "sLabel2", QStringLiteral("Açıklama:"), adi, "adi");
    pair(2, sLabel3, "sLabel3", QStringLiteral("Finish Kod:"), finishkod, "finishkod");
    pair(3, sLabel4, "sLabel4", QStringLiteral("Marka:"), marka, "marka");
    pair(4, sLabel5, "sLabel5", QStringLiteral("Model:"), model, "model");
    return Panel1;
}

QWidget *Tstokayarinti::BuildBottom()
{
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Panel2->setFont(Tahoma(20));
    auto *grid = new QGridLayout(Panel2);
    grid->setColumnStretch(1, 1);

    const auto label = [&](const QString &text, const char *name) {
        auto *l = new QLabel(text, Panel2);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto amount = [&](const char *name) {
        auto *box = new TutarKutusu(Panel2);
        box->setObjectName(QLatin1String(name));
        box->setFont(Tahoma(20));
        return box;
    };
    Label1 = label(QStringLiteral("Adet:"), "Label1");
    adet = new QSpinBox(Panel2);
    adet->setObjectName(QStringLiteral("adet"));
    adet->setFont(Tahoma(20));
    // ParcaliTus1Click checks against this range, and its message quotes the same 1 and 10000.
    adet->setRange(1, 10000);
    adet->setValue(1);
    adet->setAlignment(Qt::AlignRight);
    // Label2 and indirimoran get their text from the constructor's captions.
    Label2 = label(QString(), "Label2");
    birimfiyat = amount("birimfiyat");
    indirimoran = label(QString(), "indirimoran");
    indtutar = amount("indtutar");
    Label3 = label(QStringLiteral("KDV Dahil:"), "Label3");
    kdvdahiltutar = amount("kdvdahiltutar");
    sLabel6 = label(QStringLiteral("Tutar:"), "sLabel6");
    geneltutar = amount("geneltutar");

    const QList<std::pair<QLabel *, QWidget *>> rows = {{Label1, adet},
                                                        {Label2, birimfiyat},
                                                        {indirimoran, indtutar},
                                                        {Label3, kdvdahiltutar},
                                                        {sLabel6, geneltutar}};
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows[row].first, row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }

    const auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, Panel2);
        b->setObjectName(QLatin1String(name));
        b->setFont(Tahoma(15, true));
        b->setMinimumSize(130, 60);
        // No default button: Enter confirms only from the quantity box.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };
    ParcaliTus1 = button(QStringLiteral("Sipariş ekle"), "ParcaliTus1");
    ParcaliTus2 = button(QStringLiteral("Vazgeç"), "ParcaliTus2");
    // Each button spans two rows of the third column: Sipariş ekle beside the first two rows,
    // Vazgeç beside the fourth and fifth.
    grid->addWidget(ParcaliTus1, 0, 2, 2, 1);
    grid->addWidget(ParcaliTus2, 3, 2, 2, 1);
    return Panel2;
}

void Tstokayarinti::TutarHesapla()
{
    const SatirTutarlari t =
        TutarlariHesapla(birimfiyat->Value(), adet->value(), {ind1, ind2, ind3, ind4}, kdvoran);
    indtutar->SetValue(t.indirim);
    kdvdahiltutar->SetValue(t.kdvDahil);
    geneltutar->SetValue(t.genel);
}

void Tstokayarinti::ResimGoster()
{
    // The lists that load the picture over the server give no stock number: nothing to ask.
    if (_stokno > 0)
        GosterYeni(_stokno);
}

void Tstokayarinti::GosterYeni(int stokno)
{
    const QString adres = ResimAdresi(stokno, Tip().gecerliip, platform::Deployment::Current());
    // Each request takes a new number; only an answer carrying the latest number is used.
    const quint64 sira = ++m_resimSirasi;
    // Shared so the worker's write and the callback's read go to the same image.
    auto resim = std::make_shared<QImage>();
    ArkaPlanda(this, [adres, resim] { *resim = ResimIndir(adres); })->Await([this, sira, resim] {
        // Closed before the picture came, or another one asked for since: not wanted.
        if (!isVisible() || sira != m_resimSirasi || resim->isNull())
            return;
        // Only a non-null, current picture replaces what is shown.
        Image1->SetPicture(QPixmap::fromImage(*resim));
    });
}

double Tstokayarinti::BirimFiyat() const
{
    return birimfiyat->Value();
}

void Tstokayarinti::ResimKoy(const QPixmap &resim)
{
    Image1->SetPicture(resim);
}

int Tstokayarinti::Miktar() const
{
    // After OK, the text stored at the click is parsed, since the spin box may have put its last
    // good value back by then; before OK, the box's own text.
    const QString text = m_onaylananMiktar.value_or(adet->cleanText()).trimmed();
    bool ok = false;
    const int miktar = QLocale().toInt(text, &ok);
    // Text that is not a number, empty text included, raises ConversionError, which Sor lets
    // through to its caller.
    if (!ok)
        throw platform::ConversionError(
            QStringLiteral("'%1' is not a valid integer value").arg(text));
    return miktar;
}

void Tstokayarinti::adetChange()
{
    TutarHesapla();
}

void Tstokayarinti::ParcaliTus1Click()
{
    // A number outside the box's range (0, say) would be put back to the last good value as
    // the dialog hides, adding what the user did not ask for: it is refused instead.
    bool sayi = false;
    const int yazilan = QLocale().toInt(adet->cleanText().trimmed(), &sayi);
    // Only a number out of range is refused here; text that is not a number passes, and Miktar
    // raises for it after accept.
    if (sayi && (yazilan < adet->minimum() || yazilan > adet->maximum())) {
        MesajGoster(QStringLiteral("Lütfen 1 ile 10000 arasında bir adet giriniz !"), 0,
                    {platform::DialogButton::Ok}, platform::DialogButton::Ok);
        adet->selectAll();
        adet->setFocus();
        return;
    }
    // Hiding the dialog makes the spin box put its last good value back over what was typed.
    m_onaylananMiktar = adet->cleanText();
    accept();
}

void Tstokayarinti::ParcaliTus2Click()
{
    reject();
}

void Tstokayarinti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows from the window system do not rerun FormShow; only the show that exec
    // starts does.
    if (!event->spontaneous())
        FormShow();
}

bool Tstokayarinti::event(QEvent *event)
{
    // Each activation recomputes and selects the quantity, so typing replaces it.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void Tstokayarinti::FormShow()
{
    TutarHesapla();
    adet->setFocus();
    ResimGoster();
}

void Tstokayarinti::FormActivate()
{
    TutarHesapla();
    adet->selectAll();
}

bool Tstokayarinti::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the quantity box confirms; other keys pass on to it.
        if (watched == adet)
            return adetKeyDown(key);
        // Enter in the price box is swallowed, so it does not confirm.
        if (watched == birimfiyat)
            return birimfiyatKeyDown(key);
    } else if (event->type() == QEvent::KeyRelease && watched != adet) {
        // A released key outside the quantity box recomputes, so a typed price shows at once; the
        // quantity box recomputes through valueChanged.
        birimfiyatKeyUp();
    }
    // Events not handled above go on to the box.
    return QDialog::eventFilter(watched, event);
}

bool Tstokayarinti::adetKeyDown(QKeyEvent *key)
{
    if (!IsEnter(key))
        return false;
    ParcaliTus1Click();
    return true;
}

bool Tstokayarinti::birimfiyatKeyDown(QKeyEvent *key)
{
    return IsEnter(key);
}

void Tstokayarinti::birimfiyatKeyUp()
{
    TutarHesapla();
}

QString ResimAdresi(int stokno, const QString &gecerliip, const platform::Deployment &deployment)
{
    // The LAN host is used only when the session IP is set and equals the server's LAN address; an
    // empty IP always gives the web host.
    const bool lan = !gecerliip.isEmpty() && gecerliip == deployment.serverLanAddress;
    const QString host = lan ? deployment.serverLanAddress : deployment.firmWebHost;
    // A stokno of 42 ends the address in /resimgoster.ashx?id=42.
    return deployment.WebBase(host) + QStringLiteral("/resimgoster.ashx?id=") +
           QString::number(stokno);
}
