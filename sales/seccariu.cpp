/*
 * Builds and runs the customer picker for a salesperson. A grid lists customers, either from the
 * search box or for one basket or order state. A box beside it shows the focused row's details,
 * and counter buttons show how many customers stand in each state. Each list, counter and report
 * goes through SunucuCagrisi on the connection in `m_baglam`, with the BirKez rule. Choosing a
 * customer writes its number, code and name into the shared session record and accepts the dialog.
 * CariSecimiYap reads the counters before the dialog is shown; the lists load only when a button,
 * Enter or a menu item asks for them.
 */
#include "seccariu.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"
#include "common/records/baglantiu.h"
#include "orders/bakiyesiparisleru.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "sales/raporindir.h"
#include "sales/tarihsecu.h"
#include "server/proxy/proxim.h"
#include "session/common/hatagoster.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// A column whose header is its field name; hidden ones stay in the chooser.
platform::GridColumn Alan(const char *field, bool shown)
{
    // Only the field and its visibility are set; every other column property keeps the GridColumn
    // default.
    return {.field = QString::fromUtf8(field), .shown = shown};
}

// Gives an empty text both when the row's value is null and when the data set has no such field,
// so labels and session fields never see a missing column as an error.
QString Metin(const platform::DataSet &d, int row, const char *field)
{
    const platform::Field *f = d.FindField(QLatin1String(field));
    return f && !f->IsNullAt(row) ? f->DisplayTextAt(row) : QString();
}

} // namespace

// The grid's column order is fixed here: the five visible identity and balance columns, then
// hidden codes and phones, SEPET shown, more hidden terms and address fields, and the five
// order-state flags shown last.
platform::ColumnLayout Tseccari::Kolonlar()
{
    platform::ColumnLayout c;
    for (const char *f : {"CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM"})
        c.push_back(Alan(f, true));
    for (const char *f : {"CARINO", "OZELKOD", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5", "TEL1",
                          "TEL2", "ILCE", "IL", "GSM"})
        c.push_back(Alan(f, false));
    c.push_back(Alan("SEPET", true));
    for (const char *f :
         {"YETKILI", "INDIRIM", "VADE", "VADEKONTROLGUN", "VADEKONTROLAY", "VERGIDAIRESI",
          "VERGINO", "ADRES1", "ADRES2", "ANAGRUP", "ALTGRUP", "FAX1", "FAX2", "EMAIL"})
        c.push_back(Alan(f, false));
    for (const char *f : {"ALINDI", "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"})
        c.push_back(Alan(f, true));
    return c;
}

// The layout stacks three parts: the counter buttons with the search box, a splitter holding the
// grid and the details box, and the Seç/Vazgeç row.
Tseccari::Tseccari(const SayfaBaglami &baglam, Yer yer)
    : QDialog(baglam.pencere), m_baglam(baglam), m_yer(yer)
{
    setWindowTitle(QStringLiteral("Cari Seçimi"));
    resize(1350, 775);
    auto *layout = new QVBoxLayout(this);

    auto *panel1 = new QWidget(this);
    auto *panel1Layout = new QVBoxLayout(panel1);
    auto *dugmeler = new QHBoxLayout;
    int sira = 0;
    // Each call takes the next counter picture, because `sira` is captured by reference. sBitBtn2
    // gets picture 0, sepettus 1, and so on up to sevktus with 7, so the order of the calls below
    // fixes which picture each button carries.
    const auto sayac = [this, panel1, dugmeler, &sira](const char *ad, const QString &ipucu) {
        auto *b = new QPushButton(panel1);
        b->setObjectName(QLatin1String(ad));
        b->setFixedSize(155, 60);
        b->setToolTip(ipucu);
        // The picture says what the number counts without waiting for the hint.
        b->setIcon(platform::pictures::Counter(sira++));
        b->setIconSize(QSize(36, 36));
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(27);
        font.setBold(true);
        b->setFont(font);
        b->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
        dugmeler->addWidget(b);
        return b;
    };
    sBitBtn2 = sayac("sBitBtn2", QStringLiteral("Tüm Carileri Listeler"));
    sepettus =
        sayac("sepettus", QStringLiteral("Sipariş sepetinde \r\nstok olan carileri listeler."));
    alinditus = sayac("alinditus", QStringLiteral("Yeni Alınan \r\nSiparişleri Listeler"));
    onaylanditus = sayac("onaylanditus", QStringLiteral("Onaylanan Siparişler"));
    goruldutus = sayac("goruldutus", QStringLiteral("Görülen Siparişler"));
    // This is the only counter given a starting text here. The others stay blank until
    // SepetSayisiYaz and TusSonuclari fill them.
    goruldutus->setText(QStringLiteral("0"));
    parcalihazirlandi = sayac("parcalihazirlandi", QStringLiteral("Eksik Hazırlanan siparişler"));
    hazirlanditus = sayac("hazirlanditus", QStringLiteral("Hazırlanan Siparişler"));
    sevktus = sayac("sevktus", QStringLiteral("Sevk Edilen Siparişler"));
    dugmeler->addStretch(1);
    panel1Layout->addLayout(dugmeler);
    NEdit1 = new QLineEdit(panel1);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    NEdit1->setFixedWidth(620);
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(20);
    NEdit1->setFont(big);
    // Every letter typed is kept in upper case.
    connect(NEdit1, &QLineEdit::textEdited, NEdit1, [edit = NEdit1](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end, so the typing position is saved first and
            // restored after.
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
    panel1Layout->addWidget(NEdit1);
    layout->addWidget(panel1);

    auto *orta = new QSplitter(this);
    cxGrid1 = new platform::GridView(Kolonlar(), orta);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    platform::GridAppearance look;
    look.showFocusRect = false;
    look.fontFamily = QStringLiteral("Tahoma");
    look.fontPixelSize = 15;
    cxGrid1->SetAppearance(look);
    cxGrid1->SetSummaries(
        {{.field = QStringLiteral("CARIKOD"), .kind = platform::SummaryKind::Count}});
    GroupBox1 = new QGroupBox(QStringLiteral("Cari Bilgileri"), orta);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedWidth(380);
    auto *form = new QFormLayout(GroupBox1);
    // Each value label is stored in m_degerler under its field name. BilgiYaz fills every entry in
    // that hash by looking up the field with the same name.
    const auto deger = [this, form](const QString &caption, const QString &alan) {
        auto *label = new QLabel(GroupBox1);
        label->setObjectName(alan); // found by its field name, as Deger() finds it
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        form->addRow(caption, label);
        m_degerler.insert(alan, label);
        return label;
    };
    deger(QStringLiteral("CariKod:"), QStringLiteral("CARIKOD"));
    deger(QStringLiteral("Cari Adı:"), QStringLiteral("CARIADI"));
    deger(QStringLiteral("Yetkili:"), QStringLiteral("YETKILI"));
    deger(QStringLiteral("Özel Kod:"), QStringLiteral("OZELKOD"));
    deger(QStringLiteral("Ana Grup:"), QStringLiteral("ANAGRUP"));
    deger(QStringLiteral("Alt Grup:"), QStringLiteral("ALTGRUP"));
    // Thin lines part the identity, address, contact, terms and balance blocks.
    const auto cizgi = [this, form] {
        auto *line = new QFrame(GroupBox1);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        form->addRow(line);
    };
    cizgi();
    deger(QStringLiteral("Adres:"), QStringLiteral("ADRES1"));
    deger(QString(), QStringLiteral("ADRES2"));
    deger(QString(), QStringLiteral("ILCE"));
    // No column is named VERGI, so the loop in BilgiYaz writes an empty text here. BilgiYaz then
    // sets the tax office and number itself.
    deger(QStringLiteral("Vergi D.:"), QStringLiteral("VERGI"));
    cizgi();
    deger(QStringLiteral("Telefon:"), QStringLiteral("TEL1"));
    deger(QString(), QStringLiteral("TEL2"));
    deger(QStringLiteral("Fax:"), QStringLiteral("FAX1"));
    deger(QString(), QStringLiteral("FAX2"));
    deger(QStringLiteral("Gsm:"), QStringLiteral("GSM"));
    deger(QStringLiteral("E-mail:"), QStringLiteral("EMAIL"));
    cizgi();
    deger(QStringLiteral("İndirim %:"), QStringLiteral("INDIRIM"));
    deger(QStringLiteral("Vade (Gün):"), QStringLiteral("VADE"));
    cizgi();
    // The balance label remains in m_degerler under TLBAKIYE even after its object name changes
    // below. BilgiYaz overwrites its raw value with the formatted balance line.
    bakiye = deger(QStringLiteral("Bakiye:"), QStringLiteral("TLBAKIYE"));
    bakiye->setObjectName(QStringLiteral("bakiye"));
    bakiye->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bakiye->setMinimumWidth(100); // at least its column; a long balance line is not cut
    bakiye->setWordWrap(false);
    // The box is hidden until BilgiYaz has a valid row to show.
    GroupBox1->hide();
    // Only the grid grows when the window is resized; the details box keeps its fixed 380-pixel
    // width.
    orta->setStretchFactor(0, 1);
    layout->addWidget(orta, 1);

    auto *panel2 = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    panel2->addWidget(Button1);
    panel2->addStretch(1);
    panel2->addWidget(Button2);
    layout->addLayout(panel2);

    PopupMenu1 = new QMenu(cxGrid1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    C1 = PopupMenu1->addAction(QStringLiteral("Cari Özeti Göster"));
    PopupMenu1->addSeparator();
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyelerini Göster"));
    PopupMenu1->addSeparator();
    CariAlSatTablosuSatcl1 =
        PopupMenu1->addAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"));
    CariTopluAlacakVadeleri1 = PopupMenu1->addAction(QStringLiteral("Cari Toplu Alacak Vadeleri"));
    C1->setObjectName(QStringLiteral("C1"));
    B1->setObjectName(QStringLiteral("B1"));
    CariAlSatTablosuSatcl1->setObjectName(QStringLiteral("CariAlSatTablosuSatcl1"));
    CariTopluAlacakVadeleri1->setObjectName(QStringLiteral("CariTopluAlacakVadeleri1"));
    cxGrid1->SetContextMenu(PopupMenu1);

    // Clears the search box before listing, so CariAra receives an empty search text.
    connect(sBitBtn2, &QPushButton::clicked, this, [this] {
        NEdit1->clear();
        Olay([this] { CariListele(); });
        NEdit1->selectAll();
        NEdit1->setFocus();
    });
    connect(sepettus, &QPushButton::clicked, this, [this] {
        Olay([this] { DurumaGoreListele(1); });
        NEdit1->selectAll();
        NEdit1->setFocus();
    });
    // State codes 2 to 7 belong to the six order-state buttons. Code 1, the basket, is wired to
    // sepettus above.
    const std::pair<QPushButton *, int> durumlar[] = {{alinditus, 2},     {onaylanditus, 3},
                                                      {goruldutus, 4},    {parcalihazirlandi, 5},
                                                      {hazirlanditus, 6}, {sevktus, 7}};
    for (const auto &[button, kod] : durumlar)
        connect(button, &QPushButton::clicked, this,
                [this, kod = kod] { Olay([this, kod] { DurumaGoreListele(kod); }); });
    connect(NEdit1, &QLineEdit::returnPressed, this, [this] {
        Olay([this] { CariListele(); });
        NEdit1->selectAll();
        NEdit1->setFocus();
    });
    // The details box follows the grid's focused row, including the row that Listele focuses after
    // loading.
    connect(cxGrid1, &platform::GridView::FocusedRowChanged, this, &Tseccari::BilgiYaz);
    connect(cxGrid1, &platform::GridView::DoubleClicked, this,
            [this](int, const QString &) { CariSec(); });
    connect(Button1, &QPushButton::clicked, this, &Tseccari::CariSec);
    connect(Button2, &QPushButton::clicked, this, &Tseccari::Button2Click);
    connect(B1, &QAction::triggered, this, [this] { Olay([this] { BakiyeleriniGoster(); }); });
    connect(C1, &QAction::triggered, this, [this] { Olay([this] { C1Click(); }); });
    connect(CariAlSatTablosuSatcl1, &QAction::triggered, this,
            [this] { Olay([this] { CariAlSatTablosuSatcl1Click(); }); });
    connect(CariTopluAlacakVadeleri1, &QAction::triggered, this,
            [this] { Olay([this] { CariTopluAlacakVadeleri1Click(); }); });
    // Enter in the search box lists; it must not press a button of the dialog as well.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    NEdit1->setFocus();
}

// At sign-in the program ends through the shell with exit code 0. Anywhere else the dialog is
// rejected and the session record is left unchanged.
void Tseccari::Button2Click()
{
    if (m_yer == Yer::Giris)
        platform::CurrentShell().Terminate(0);
    else
        reject();
}

// Every time the dialog is shown, its size from the constructor is replaced. It fills the primary
// screen's available area minus 50 pixels on each side. For example, an area at 0,0 of 1920×1040
// gives 50,50 with size 1820×940.
void Tseccari::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.left() + 50, area.top() + 50, area.width() - 100, area.height() - 100);
    }
    NEdit1->setFocus();
}

void Tseccari::Olay(const std::function<void()> &is)
{
    HatasiGosterilerek(is);
}

QLabel *Tseccari::Deger(const QString &alan) const
{
    return m_degerler.value(alan);
}

// A count below 1 leaves the basket button blank rather than showing 0.
void Tseccari::SepetSayisiYaz()
{
    int sayi = 0;
    SunucuCagrisi(*m_baglam.bagc)
        .Kuralla(SunucuCagrisi::Kural::BirKez)
        .Calistir([&](TServerMethods1Client &proxy) {
            sayi = proxy.SepetSayisi(Kopya(*m_baglam.sbilgi));
        });
    sepettus->setText(sayi < 1 ? QString() : QString::number(sayi));
}

// If the server returns no result object, `sonuc` keeps its default-constructed values and those
// are shown. The values are copied out with Kopyala inside the call.
void Tseccari::TusSonuclari()
{
    TTusSonuclari sonuc;
    SunucuCagrisi(*m_baglam.bagc)
        .Kuralla(SunucuCagrisi::Kural::BirKez)
        .Calistir([&](TServerMethods1Client &proxy) {
            if (TTusSonuclari *gelen = proxy.TusSonuclariVer(Kopya(*m_baglam.sbilgi)))
                sonuc.Kopyala(*gelen);
        });
    alinditus->setText(QString::number(sonuc.Alindi()));
    onaylanditus->setText(QString::number(sonuc.Onaylandi()));
    goruldutus->setText(QString::number(sonuc.Goruldu()));
    parcalihazirlandi->setText(QString::number(sonuc.ParcaliHazirlandi()));
    hazirlanditus->setText(QString::number(sonuc.Hazirlandi()));
    sevktus->setText(QString::number(sonuc.SevkEdildi()));
}

// Devral takes the data set that `cagri` returns and hands it over as a unique_ptr. If it is null,
// the grid keeps its current rows and nothing else changes.
void Tseccari::Listele(const std::function<platform::DataSet *(TServerMethods1Client &)> &cagri)
{
    std::unique_ptr<platform::DataSet> cariler;
    SunucuCagrisi(*m_baglam.bagc)
        .Kuralla(SunucuCagrisi::Kural::BirKez)
        .Calistir([&](TServerMethods1Client &proxy) { cariler = proxy.Devral(cagri(proxy)); });
    if (!cariler)
        return;
    SayiBicimle(*cariler);
    // The row count is read before the data set is moved into the grid, because `cariler` is empty
    // after the move.
    const bool dolu = cariler->RecordCount() > 0;
    cxGrid1->SetDataSet(std::move(cariler));
    cxGrid1->BestFit();
    // An empty result focuses no row, so BilgiYaz(-1) is called directly to hide the details box.
    if (dolu)
        cxGrid1->SetFocusedSourceRow(0);
    else
        BilgiYaz(-1);
}

// Dotless ı becomes i and then surrounding spaces are dropped. For example, "  ışık " is sent as
// "işık". The lambda captures `aranan` by reference, which holds because Listele runs the call
// before it returns.
void Tseccari::CariListele()
{
    QString aranan = NEdit1->text();
    aranan.replace(QChar(u'ı'), QLatin1Char('i'));
    aranan = aranan.trimmed();
    Listele([&](TServerMethods1Client &proxy) {
        return proxy.CariAra(Kopya(*m_baglam.sbilgi), aranan);
    });
}

void Tseccari::DurumaGoreListele(int kod)
{
    Listele([&](TServerMethods1Client &proxy) {
        return proxy.CariSepetVer(Kopya(*m_baglam.sbilgi), kod);
    });
}

// The row is a source row of the grid's data set. Any invalid row or a missing data set hides the
// box.
void Tseccari::BilgiYaz(int row)
{
    const platform::DataSet *d = cxGrid1->Data();
    if (!d || row < 0 || row >= d->RecordCount()) {
        GroupBox1->hide();
        return;
    }
    // First every label gets the field of its own name. The three composite labels are then
    // overwritten, so the order of these steps matters.
    for (auto it = m_degerler.begin(); it != m_degerler.end(); ++it)
        it.value()->setText(Metin(*d, row, it.key().toLatin1().constData()));
    Deger(QStringLiteral("ILCE"))
        ->setText(Metin(*d, row, "ILCE") + QLatin1Char('/') + Metin(*d, row, "IL"));
    Deger(QStringLiteral("VERGI"))
        ->setText(Metin(*d, row, "VERGIDAIRESI") + QLatin1Char('/') + Metin(*d, row, "VERGINO"));
    const platform::Field *tl = d->FindField(QStringLiteral("TLBAKIYE"));
    // A missing TLBAKIYE column is formatted as 0.0. The DURUM text follows after a space.
    bakiye->setText(
        platform::FormatFloat(QStringLiteral("#,###,##0.00"), tl ? tl->FloatAt(row) : 0.0) +
        QLatin1Char(' ') + Metin(*d, row, "DURUM"));
    GroupBox1->show();
}

// Session fields are written only after a valid row with a non-null, positive CARINO is found.
// Otherwise nothing changes and the dialog stays open.
void Tseccari::CariSec()
{
    const int row = cxGrid1->FocusedSourceRow();
    const platform::DataSet *d = cxGrid1->Data();
    if (!d || row < 0 || row >= d->RecordCount())
        return;
    const platform::Field *carino = d->FindField(QStringLiteral("CARINO"));
    if (!carino || carino->IsNullAt(row) || carino->IntAt(row) <= 0)
        return; // stays open
    m_baglam.sbilgi->SetCARINO(int(carino->IntAt(row)));
    m_baglam.sbilgi->Setcarikod(Metin(*d, row, "CARIKOD"));
    m_baglam.sbilgi->SetCariAdi(Metin(*d, row, "CARIADI"));
    accept();
}

// Unlike OdakliCari, this reads CARINO with FieldByName and does not check it for null or zero.
void Tseccari::BakiyeleriniGoster()
{
    const int row = cxGrid1->FocusedSourceRow();
    const platform::DataSet *d = cxGrid1->Data();
    if (!d || row < 0 || row >= d->RecordCount())
        return;
    // The list works on a copy of the record that names the row's customer.
    KonsolBakiyeleriGoster(m_baglam.Altinda(this),
                           int(d->FieldByName(QStringLiteral("CARINO")).IntAt(row)));
}

// Returns true whenever a valid row is focused. `carino` is set to 0 when the CARINO field is
// missing or null, so callers must check carino > 0 themselves.
bool Tseccari::OdakliCari(int &carino, QString &saticisi) const
{
    const int row = cxGrid1->FocusedSourceRow();
    const platform::DataSet *d = cxGrid1->Data();
    if (!d || row < 0 || row >= d->RecordCount())
        return false;
    const platform::Field *no = d->FindField(QStringLiteral("CARINO"));
    carino = no && !no->IsNullAt(row) ? int(no->IntAt(row)) : 0;
    saticisi = Metin(*d, row, "SATICISI");
    return true;
}

// Forwards to the global RaporIndir. The `::` prefix is needed because this member shadows it. The
// file name that the global function returns is dropped.
void Tseccari::RaporIndir(int raporno, int carino, const QDate &tarih1, const QDate &tarih2,
                          const QString &saticiadi)
{
    ::RaporIndir(m_baglam, raporno, carino, tarih1, tarih2, saticiadi);
}

// Asks for a single date, so the report's range starts and ends on that day. It runs for the
// focused customer under that row's salesperson.
void Tseccari::C1Click()
{
    int carino = 0;
    QString saticisi;
    QDate tarih1, tarih2;
    // The date dialog opens only after a focused customer with a positive number is found;
    // cancelling it sends nothing.
    if (OdakliCari(carino, saticisi) && carino > 0 && TarihSor(this, false, tarih1, tarih2))
        RaporIndir(kCariOzetiRaporu, carino, tarih1, tarih1, saticisi);
}

void Tseccari::CariAlSatTablosuSatcl1Click()
{
    // For the customer the salesperson acts for now, under the focused row's salesperson.
    int carino = 0;
    QString saticisi;
    QDate tarih1, tarih2;
    if (OdakliCari(carino, saticisi) && carino > 0 && TarihSor(this, true, tarih1, tarih2))
        RaporIndir(kAlisSatisTablosuRaporu, m_baglam.sbilgi->CARINO(), tarih1, tarih2, saticisi);
}

// Needs no focused row. Customer number 0 asks for the all-receivables form of report 6 on a
// single date.
void Tseccari::CariTopluAlacakVadeleri1Click()
{
    // A salesperson of type 1 sees their own customers; everyone else all of them.
    const QString satici =
        m_baglam.sbilgi->MusteriTipi() == 1 ? m_baglam.sbilgi->ADI() : QStringLiteral(".");
    QDate tarih1, tarih2;
    if (TarihSor(this, false, tarih1, tarih2))
        RaporIndir(kCariOzetiRaporu, 0, tarih1, tarih1, satici);
}

// The dialog lives on the stack. If reading either counter fails, the error is shown, false is
// returned, and the picker is never opened.
bool CariSecimiYap(const SayfaBaglami &baglam, Tseccari::Yer yer)
{
    Tseccari dialog(baglam, yer);
    if (!HatasiGosterilerek([&] {
            dialog.SepetSayisiYaz();
            dialog.TusSonuclari();
        }))
        return false;
    return dialog.exec() == QDialog::Accepted;
}
