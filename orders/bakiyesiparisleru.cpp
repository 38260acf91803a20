/*
 * Lists the session customer's back-order lines: a grid with a count and two sums, a status
 * legend, a footer panel, and a context menu to delete a balance, change it, or change its price.
 * BakiyeAlalim loads the lines and focuses the first. Each focus change fetches that line's order
 * footer into `asagi`. Each menu command reads the focused line, asks, calls the server, and
 * reloads through BakiyeAlalim. BakiyeYeri picks the column rules and the layout for a tab, a
 * window or the console.
 */
#include "bakiyesiparisleru.h"

#include "bakiyedegistiru.h"
#include "fiyatdegistiru.h"
#include "sepettoplam.h"
#include "siparisdippaneli.h"
#include "siparissatirlari.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/records/baglantiu.h"
#include "platform/gridview.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/hatagoster.h"
#include "session/common/sayfakiti.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The values of the focused line the commands read.
struct BakiyeSatiri
{
    int stokno = 0;    // STOK_STOKNO
    int sirano = 0;    // SIRANO: the basket sequence number
    int stokharNo = 0; // STOKHAR_NO: the order sequence number
    double miktar = 0;
    double kalan = 0;
    double birimfiyat = 0;
    double indirim1 = 0;
    QString barkod;

    // Copies all eight values of one source row, so a command works from this copy even after a
    // reload replaces the grid's dataset.
    static BakiyeSatiri Oku(const platform::DataSet &d, int row)
    {
        // IntAt's result is narrowed to int.
        const auto tam = [&](const char *f) {
            return int(d.FieldByName(QLatin1String(f)).IntAt(row));
        };
        const auto sayi = [&](const char *f) {
            return d.FieldByName(QLatin1String(f)).FloatAt(row);
        };
        BakiyeSatiri s;
        s.stokno = tam("STOK_STOKNO");
        s.sirano = tam("SIRANO");
        s.stokharNo = tam("STOKHAR_NO");
        s.miktar = sayi("MIKTAR");
        s.kalan = sayi("KALAN");
        s.birimfiyat = sayi("BIRIMFIYAT");
        s.indirim1 = sayi("INDIRIMORANI1");
        s.barkod = d.FieldByName(QStringLiteral("BARKOD")).StringAt(row);
        return s;
    }
};

// Unlike Oku, Metin and Sayi accept a missing column, giving empty text or 0.
QString Metin(const platform::DataSet &d, int row, const char *field)
{
    const platform::Field *f = d.FindField(QLatin1String(field));
    return f ? f->DisplayTextAt(row) : QString();
}

double Sayi(const platform::DataSet &d, int row, const char *field)
{
    const platform::Field *f = d.FindField(QLatin1String(field));
    return f ? f->FloatAt(row) : 0.0;
}

} // namespace

Tbakiyesiparisler::Tbakiyesiparisler(const SayfaBaglami &baglam, BakiyeYeri yer)
    : QDialog(baglam.pencere), m_baglam(baglam), asagi(std::make_unique<TSiparisDipAyrinti>())
{
    // Both are dereferenced later without a check.
    Q_ASSERT(m_baglam.sbilgi && m_baglam.bagc);
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cxGrid2 = new platform::GridView(siparissatirlari::BakiyeKolonlari(), this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->SetRowHeight(40);
    cxGrid2->SetSummaries(
        {{.field = QStringLiteral("VERILISTARIHI"), .kind = platform::SummaryKind::Count},
         {.field = QStringLiteral("MIKTAR"), .kind = platform::SummaryKind::Sum},
         {.field = QStringLiteral("KALAN"), .kind = platform::SummaryKind::Sum}});
    layout->addWidget(cxGrid2, 1);
    m_lejant = sayfakiti::DurumAciklamasi(this);
    m_lejant->setObjectName(QStringLiteral("lejant"));
    layout->addWidget(m_lejant);
    dip = new SiparisDipPaneli(this);
    dip->setObjectName(QStringLiteral("dip"));
    layout->addWidget(dip);

    PopupMenu1 = new QMenu(cxGrid2);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyeyi Sil"));
    B1->setObjectName(QStringLiteral("B1"));
    PopupMenu1->addSeparator();
    B2 = PopupMenu1->addAction(QStringLiteral("Bakiye Değiştir"));
    B2->setObjectName(QStringLiteral("B2"));
    PopupMenu1->addSeparator();
    F1 = PopupMenu1->addAction(QStringLiteral("Fiyat Değiştir"));
    F1->setObjectName(QStringLiteral("F1"));
    cxGrid2->SetContextMenu(PopupMenu1);
    connect(B1, &QAction::triggered, this, &Tbakiyesiparisler::B1Click);
    connect(B2, &QAction::triggered, this, &Tbakiyesiparisler::B2Click);
    connect(F1, &QAction::triggered, this, &Tbakiyesiparisler::F1Click);
    // The signal carries a source row index, which OdakDegisti checks against the current dataset.
    connect(cxGrid2, &platform::GridView::FocusedRowChanged, this, &Tbakiyesiparisler::OdakDegisti);
    connect(dip, &SiparisDipPaneli::Kapat, this, &QDialog::close);
    connect(dip, &SiparisDipPaneli::ExcelKaydet, this,
            [this] { sayfakiti::ExcelKaydet(*cxGrid2); });
    sayfakiti::GenislikKuraliBagla(*cxGrid2);

    // Only customer type 2 sees the price-change command.
    const int tip = m_baglam.sbilgi->MusteriTipi();
    cxGrid2->ApplyColumnRules(MusteriTipiKolonlari(yer), tip);
    F1->setVisible(tip == 2);
    switch (yer) {
    case BakiyeYeri::Sekme:
        // Plain widget flags let the dialog sit inside the tab's layout.
        setWindowFlags(Qt::Widget); // a part of the tab, not a window of its own
        SekmeyeYerles();
        break;
    case BakiyeYeri::Pencere:
        break;
    case BakiyeYeri::Konsol:
        // Only the console view starts maximized; the window view is sized later by Goster.
        setWindowState(Qt::WindowMaximized);
        break;
    }
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

platform::DataSet *Tbakiyesiparisler::bakiyesepet() const
{
    return cxGrid2->Data();
}

// Each rule pairs customer types with a field and a shown flag. ApplyColumnRules applies them with
// the session's type. For example, the tab has five rules, the window three, and the console four,
// where the three stock columns name every type from 0 to 4.
platform::ColumnRules Tbakiyesiparisler::MusteriTipiKolonlari(BakiyeYeri yer)
{
    switch (yer) {
    case BakiyeYeri::Sekme:
        return {
            {.kinds = {2}, .field = "ILKFIYAT", .shown = true},
            {.kinds = {1, 2}, .field = "ELDEKI", .shown = true},
            {.kinds = {1, 2}, .field = "ALINANSIPARIS", .shown = true},
            {.kinds = {1, 2}, .field = "VERILENSIPARIS", .shown = true},
            {.kinds = {3}, .field = "DURUM", .shown = false},
        };
    case BakiyeYeri::Pencere:
        return {
            {.kinds = {2}, .field = "ILKFIYAT", .shown = true},
            {.kinds = {1, 2}, .field = "ELDEKI", .shown = true},
            {.kinds = {3}, .field = "DURUM", .shown = false},
        };
    case BakiyeYeri::Konsol:
        return {
            {.kinds = {2}, .field = "ILKFIYAT", .shown = true},
            {.kinds = {0, 1, 2, 3, 4}, .field = "ELDEKI", .shown = true},
            {.kinds = {0, 1, 2, 3, 4}, .field = "ALINANSIPARIS", .shown = true},
            {.kinds = {0, 1, 2, 3, 4}, .field = "VERILENSIPARIS", .shown = true},
        };
    }
    // Reached only for a value outside the three enumerators: no rules.
    return {};
}

// In the tab there is no close button and no legend, and the grid keeps at least 8 rows.
void Tbakiyesiparisler::SekmeyeYerles()
{
    dip->KapatGoster(false);
    m_lejant->hide();
    cxGrid2->SetMinimumRows(8);
}

void Tbakiyesiparisler::BakiyeAlalim()
{
    std::unique_ptr<platform::DataSet> satirlar;
    const int carino = m_baglam.sbilgi->CARINO();
    SunucuCagrisi(*m_baglam.bagc)
        .Kuralla(SunucuCagrisi::Kural::BirKez)
        .Calistir([&](TServerMethods1Client &proxy) {
            satirlar = proxy.Devral(proxy.BakiyelerVer2(carino));
        });
    // Computed before the move, after which `satirlar` is null.
    const bool dolu = satirlar && satirlar->RecordCount() > 0;
    if (satirlar) {
        SayiBicimle(*satirlar);
        cxGrid2->SetDataSet(std::move(satirlar));
    }
    // Runs whether or not new lines arrived and recomputes from what the grid holds.
    Hesapla();
    // The first line is focused, so that the footer shows its order without a click.
    if (dolu)
        cxGrid2->SetFocusedSourceRow(0);
}

void Tbakiyesiparisler::Hesapla()
{
    dip->ToplamYaz(bakiyesepet() ? SiparisToplamHesapla(*bakiyesepet()) : SiparisToplamlari{});
    dip->DipYaz(*asagi, false);
}

void Tbakiyesiparisler::Goster()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        setGeometry(50, area.top() + 75, area.width() - 100, area.height() - 150);
    }
}

// The command's error goes to HatasiGosterilerek instead of out of the slot; its result is
// dropped.
template <class F> void Tbakiyesiparisler::Komut(F &&komut)
{
    HatasiGosterilerek(komut);
}

void Tbakiyesiparisler::Degistir(const std::function<void(TServerMethods1Client &)> &cagri)
{
    // Every server change from this dialog uses the same BirKez rule as the load.
    SunucuCagrisi(*m_baglam.bagc).Kuralla(SunucuCagrisi::Kural::BirKez).Calistir(cagri);
}

void Tbakiyesiparisler::OdakDegisti(int sourceRow)
{
    platform::DataSet *d = bakiyesepet();
    // Skips when there is no dataset, no focused row (-1), or an index past the current row count.
    if (!d || sourceRow < 0 || sourceRow >= d->RecordCount())
        return;
    // The line's IDNO names the order whose footer is fetched.
    const int idno = int(d->FieldByName(QStringLiteral("IDNO")).IntAt(sourceRow));
    Komut([&] {
        Degistir([&](TServerMethods1Client &proxy) {
            if (TSiparisDipAyrinti *gelen = proxy.SiparisAytintisiDip(0, idno))
                asagi->Kopyala(*gelen);
        });
        // Runs even when the server sent no footer, so the previous line's footer stays on show.
        dip->DipYaz(*asagi, false);
    });
}

void Tbakiyesiparisler::B1Click()
{
    const int row = cxGrid2->FocusedSourceRow();
    if (row < 0 || !bakiyesepet())
        return;
    Komut([&] {
        const BakiyeSatiri s = BakiyeSatiri::Oku(*bakiyesepet(), row);
        // Deleting defaults to No; changing the balance defaults to Yes.
        if (MesajGoster(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), 3,
                        {platform::DialogButton::Yes, platform::DialogButton::No},
                        platform::DialogButton::No) != platform::ResultYes)
            return;
        Degistir([&](TServerMethods1Client &proxy) {
            proxy.BakiyeDuzenle(Kopya(*m_baglam.sbilgi), s.stokno, s.sirano, s.stokharNo, s.miktar,
                                s.kalan, s.barkod);
        });
        // The reload also moves focus back to the first line.
        BakiyeAlalim();
    });
}

void Tbakiyesiparisler::B2Click()
{
    const int row = cxGrid2->FocusedSourceRow();
    if (row < 0 || !bakiyesepet())
        return;
    Komut([&] {
        const platform::DataSet &d = *bakiyesepet();
        const BakiyeSatiri s = BakiyeSatiri::Oku(d, row);
        if (MesajGoster(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"), 3,
                        {platform::DialogButton::Yes, platform::DialogButton::No},
                        platform::DialogButton::Yes) != platform::ResultYes)
            return;
        // The stock at hand is hidden only for customer type 0.
        Tbakiyedegistir dialog(this, {.barkod = s.barkod,
                                      .adi = Metin(d, row, "ACIKLAMA"),
                                      .finishkod = Metin(d, row, "FINISHKOD"),
                                      .marka = Metin(d, row, "MARKA"),
                                      .model = Metin(d, row, "MODEL"),
                                      .alinansiparis = s.miktar,
                                      .teslimedilen = Sayi(d, row, "TESLIMEDILEN"),
                                      .elimizde = Sayi(d, row, "ELDEKI"),
                                      .eskibakiye = s.kalan,
                                      .elimizdeGorunur = m_baglam.sbilgi->MusteriTipi() != 0});
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The same whole number is sent as both quantities.
        const double yeni = dialog.YeniBakiye();
        Degistir([&](TServerMethods1Client &proxy) {
            proxy.BakiyeDegistir(Kopya(*m_baglam.sbilgi), s.stokno, s.sirano, s.stokharNo, yeni,
                                 yeni, s.barkod);
        });
        BakiyeAlalim();
        // Shown only after Degistir and the reload have returned.
        MesajGoster(QStringLiteral("Bakiye Değiştirildi !"), 2, {platform::DialogButton::Ok},
                    platform::DialogButton::Ok);
    });
}

void Tbakiyesiparisler::F1Click()
{
    const int row = cxGrid2->FocusedSourceRow();
    if (row < 0 || !bakiyesepet())
        return;
    Komut([&] {
        const BakiyeSatiri s = BakiyeSatiri::Oku(*bakiyesepet(), row);
        Tfiyatdegistir dialog(this, SatirKdvOrani(*bakiyesepet(), row), s.birimfiyat, s.indirim1);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const double ind = dialog.Iskonto();
        const double fiyat = dialog.Fiyat();
        // The item goes as 0 and the ordered quantity as both amounts: only price and
        // discount change.
        Degistir([&](TServerMethods1Client &proxy) {
            // `fiyat` and `ind` come from the accepted dialog.
            proxy.BakiyeFiyatDegistir(Kopya(*m_baglam.sbilgi), 0, s.sirano, s.stokharNo, s.miktar,
                                      s.miktar, s.barkod, fiyat, ind);
        });
        BakiyeAlalim();
        platform::MessageRequest kutu;
        kutu.text = QStringLiteral("Fiyat Değiştirildi !");
        kutu.kind = int(platform::MessageKind::Information);
        kutu.buttons = {platform::DialogButton::Ok};
        kutu.standard = true;
        kutu.caption = QStringLiteral("Bilgi");
        platform::CurrentShell().ShowMessage(kutu);
    });
}

void BakiyeleriGoster(const SayfaBaglami &baglam)
{
    Tbakiyesiparisler form(baglam, BakiyeYeri::Pencere);
    // When the load reports failure, no window opens.
    if (!HatasiGosterilerek([&] { form.BakiyeAlalim(); }))
        return;
    form.Goster();
    form.exec();
}

void KonsolBakiyeleriGoster(const SayfaBaglami &baglam, int carino)
{
    // The copy carries the console's customer number, so the session's own info stays untouched.
    // `kopya` is declared before `form`, so it outlives it.
    auto kopya = Kopya(*baglam.sbilgi);
    kopya->SetCARINO(carino);
    SayfaBaglami konsol = baglam;
    konsol.sbilgi = kopya.get();
    Tbakiyesiparisler form(konsol, BakiyeYeri::Konsol);
    // The console opens its connection once and lets an error reach the default display.
    if (!HatasiGosterilerek([&] { form.BakiyeAlalim(); }))
        return;
    // No Goster here: the constructor already maximized the window.
    form.exec();
}
