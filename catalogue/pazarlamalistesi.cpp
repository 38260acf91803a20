/*
 * Defines the two tab pages of PazarlamaListesi, which differ only by Tur. Each builds a GridView
 * from its column layout, loads its rows through a SekmeYukleme on a server proxy, and on a double
 * click emits SatirAcilsin with the row's STOK_STOKNO. The static layout builders share
 * OrtakKolonlar for the leading columns, then append their own price columns. Yukle picks
 * YenilerVer2 or KampanyaliVer2 by Tur; the rows come back through the yuklendi callback, which
 * hands them to the grid and updates the counter.
 */
#include "pazarlamalistesi.h"

#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "platform/busyindicator.h"
#include "platform/gridview.h"
#include "platform/pictures.h"
#include "server/proxy/proxim.h"
#include "session/common/sekmeyukleme.h"

#include <QPointer>
#include <QVBoxLayout>

using platform::CellKind;
using platform::GridColumn;

namespace {

// The columns both lists share up to the prices; `metin` is how their text cells show.
std::vector<GridColumn> OrtakKolonlar(CellKind metin, bool resimli)
{
    // The empty caption of the hidden columns, most of which are also not offered to the user.
    const auto none = QString();
    // Vector order is grid order: the picture column, when present, lands right after STOK_STOKNO,
    // and `rest` follows it.
    std::vector<GridColumn> columns{
        {.field = "OEM1", .caption = "Oem1", .shown = false, .weight = 2, .kind = metin},
        {.field = "OEM2", .caption = "Oem2", .shown = false, .weight = 2, .kind = metin},
        {.field = "OEM3", .caption = "Oem3", .shown = false, .weight = 2, .kind = metin},
        {.field = "BARKOD", .caption = "Barkod", .weight = 2, .kind = metin},
        {.field = "ADI", .caption = "Açıklama", .weight = 3, .kind = metin},
        {.field = "OEM4", .caption = "Oem4", .shown = false, .weight = 2, .kind = metin},
        {.field = "STOK_STOKNO", .caption = none, .shown = false, .offered = false, .weight = 1},
    };
    // Only the campaign layout passes resimli; the RESIM column shows a picture cell instead of
    // text.
    if (resimli)
        columns.push_back(
            {.field = "RESIM", .caption = "Resim", .weight = 1, .kind = CellKind::HasPicture});
    const std::vector<GridColumn> rest{
        {.field = "FINISHKOD", .caption = "Finish Kod", .weight = 2, .kind = metin},
        {.field = "URETICIKODU",
         .caption = "Üretici Kod",
         .shown = false,
         .weight = 2,
         .kind = metin},
        {.field = "BARKOD_BARKODNO",
         .caption = none,
         .shown = false,
         .offered = false,
         .weight = 1},
        {.field = "DIGERADI", .caption = "Diğer Adı", .shown = false, .weight = 3, .kind = metin},
        {.field = "DPKOD", .caption = none, .shown = false, .offered = false, .weight = 2},
        {.field = "OEMNO", .caption = "Oem No", .shown = false, .weight = 2, .kind = metin},
        {.field = "BIRIM", .caption = "Birim", .weight = 1, .kind = metin},
        {.field = "MARKA", .caption = "Marka", .weight = 2, .kind = metin},
        {.field = "MODEL", .caption = "Model", .weight = 2, .kind = metin},
        {.field = "ANAGRUP", .caption = "Ana Grup", .shown = false, .weight = 2, .kind = metin},
        {.field = "OZELKOD", .caption = "Özel Kod", .shown = false, .weight = 2, .kind = metin},
        {.field = "KALAN", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "PKOD", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "KDV", .caption = none, .shown = false, .weight = 1},
        {.field = "ALINANSIPARIS", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "VERILENSIPARIS", .caption = none, .shown = false, .offered = false, .weight = 1},
    };
    // Appends `rest` after the optional picture column, so both lists keep the same relative
    // order.
    columns.insert(columns.end(), rest.begin(), rest.end());
    return columns;
}

} // namespace

platform::ColumnLayout PazarlamaListesi::YenilerKolonlari()
{
    // Plain text cells and no picture column; the price columns go after the common ones.
    platform::ColumnLayout columns = OrtakKolonlar(CellKind::Text, false);
    // FIYAT stays hidden here while LISTEFIYAT1 is the shown list price; K uses the YesPicture
    // kind, unlike the YesNoPicture of the campaign list.
    const std::vector<GridColumn> prices{
        {.field = "FIYAT", .caption = "Liste Fiyatı2", .shown = false, .weight = 2},
        {.field = "K", .caption = "Kampanyalı", .weight = 1, .kind = CellKind::YesPicture},
        {.field = "LISTEFIYAT1", .caption = "Liste Fiyatı", .weight = 2},
        {.field = "KAMPFIYAT", .caption = "Kampanyalı Fiyatı", .weight = 2},
        // The caption is written with a dotless I, as the wholesaler has it.
        {.field = "INDIRIMYAZI",
         .caption = "Indirim Oran",
         .weight = 2,
         .alignment = Qt::AlignCenter},
        {.field = "INDIRIM",
         .caption = "İndirim Oran",
         .shown = false,
         .offered = false,
         .weight = 1},
        {.field = "NETFIYAT", .caption = "Net Fiyatı", .weight = 2},
        {.field = "KDVDAHIL", .caption = "KDV Dahil Fiyat", .weight = 2},
    };
    columns.insert(columns.end(), prices.begin(), prices.end());
    return columns;
}

platform::ColumnLayout PazarlamaListesi::KampanyaliKolonlari()
{
    // Wrapped text cells plus the RESIM column; here FIYAT carries the campaign price caption and
    // ESKIFIYAT the list price one.
    platform::ColumnLayout columns = OrtakKolonlar(CellKind::WrappedText, true);
    // INDIRIM is kept hidden and not offered beside the shown INDIRIMYAZI; only this list ends
    // with a DURUM status picture.
    const std::vector<GridColumn> prices{
        {.field = "ESKIFIYAT", .caption = "Liste Fiyatı", .weight = 2},
        {.field = "FIYAT", .caption = "Kampanyalı Fiyatı", .weight = 2},
        {.field = "Y", .caption = "Yeni", .weight = 1, .kind = CellKind::YesNoPicture},
        {.field = "K", .caption = "Kampanyalı", .weight = 1, .kind = CellKind::YesNoPicture},
        {.field = "INDIRIM",
         .caption = "İndirim Oran",
         .shown = false,
         .offered = false,
         .weight = 1},
        {.field = "INDIRIMYAZI",
         .caption = "İndirim Oran",
         .weight = 2,
         .alignment = Qt::AlignCenter},
        {.field = "NETFIYAT", .caption = "Net Fiyatı", .weight = 2},
        {.field = "KDVDAHIL", .caption = "KDV Dahil Fiyat", .weight = 2},
        {.field = "DURUM", .caption = "Durum", .weight = 1, .kind = CellKind::StatusPicture},
    };
    columns.insert(columns.end(), prices.begin(), prices.end());
    return columns;
}

platform::ColumnRules PazarlamaListesi::MusteriTipiKolonlari(Tur tur)
{
    // For customer types 1 and 2 these rules show KALAN, ALINANSIPARIS and VERILENSIPARIS, which
    // both layouts hide and do not offer.
    platform::ColumnRules rules{
        {.kinds = {1, 2}, .field = "KALAN", .shown = true},
        {.kinds = {1, 2}, .field = "ALINANSIPARIS", .shown = true},
        {.kinds = {1, 2}, .field = "VERILENSIPARIS", .shown = true},
    };
    // Only the Yeniler page has rules for type 4; the Kampanyali page is not visible to type 4 at
    // all, as Gorunur shows.
    if (tur == Tur::Yeniler) {
        rules.push_back({.kinds = {4}, .field = "K", .shown = false});
        rules.push_back({.kinds = {4}, .field = "KAMPFIYAT", .shown = false});
    }
    return rules;
}

QString PazarlamaListesi::SayfaAdi(Tur tur)
{
    return tur == Tur::Yeniler ? QStringLiteral("Yeni Stoklar") : QStringLiteral("Kampanyalı");
}

// m_sayfa is the widget the layout and grid are parented to.
PazarlamaListesi::PazarlamaListesi(const SayfaYeri &yer, Tur tur)
    : Sayfa(yer), m(yer.baglam), m_tur(tur), m_sayfa(yer.sekme)
{
    auto *layout = new QVBoxLayout(m_sayfa);
    layout->setContentsMargins(0, 0, 0, 0);
    const bool yeniler = tur == Tur::Yeniler;
    // Tur picks both the column layout and the object name the grid goes by.
    grid = new platform::GridView(yeniler ? YenilerKolonlari() : KampanyaliKolonlari(), m_sayfa);
    grid->setObjectName(yeniler ? QStringLiteral("cxGrid6") : QStringLiteral("cxkampanyali"));
    if (yeniler) {
        // White even rows and grey odd ones: the reverse of the stock list.
        platform::GridAppearance look = grid->Appearance();
        std::swap(look.evenRow, look.oddRow);
        grid->SetAppearance(look);
    }
    // A single footer summary: a Count over OEM1.
    grid->SetSummaries({{.field = QStringLiteral("OEM1"), .kind = platform::SummaryKind::Count}});
    layout->addWidget(grid);
    // The new stocks lay their columns out even while loading; the campaign list waits.
    sayfakiti::GenislikKuraliBagla(*grid,
                                   yeniler ? sayfakiti::Her::Zaman : sayfakiti::Her::Etkinken);
    // `row` is the dataset row the grid reports; OdakStokno turns it into the item's STOK_STOKNO,
    // or nothing when out of range. No signal is sent while the grid holds no dataset yet.
    connect(grid, &platform::GridView::DoubleClicked, this, [this](int row, const QString &) {
        if (platform::DataSet *liste = grid->Data())
            emit SatirAcilsin(m_tur == Tur::Yeniler ? KaynakListe::Yeniler
                                                    : KaynakListe::Kampanyali,
                              liste, OdakStokno(*liste, row));
    });

    // The loader gets the grid, the page's busy indicator and the callback for finished rows; it
    // is built once here and reused by every Yukle.
    SekmeYukleme::Sayfa yukleme;
    yukleme.grid = grid;
    yukleme.mesgul = Mesgul();
    // The busy indicator's object name follows Tur, like the grid's.
    Mesgul()->setObjectName(yeniler ? QStringLiteral("gifyeniler")
                                    : QStringLiteral("gifkampanyali"));
    // The page may be gone when a load ends.
    yukleme.yuklendi =
        [self = QPointer<PazarlamaListesi>(this)](std::unique_ptr<platform::DataSet> rows) {
            // No page to hand the rows to: they are freed with `rows`.
            if (!self)
                return;
            // Counted before the move, since `rows` is empty afterwards.
            const int count = rows->RecordCount();
            self->grid->SetDataSet(std::move(rows));
            self->Sayac(count);
        };
    // Yukle and Yukleniyor both dereference m_yukleme without a check, so it must be set here.
    m_yukleme = std::make_unique<SekmeYukleme>(std::move(yukleme));
}

QString PazarlamaListesi::Ad() const
{
    return m_tur == Tur::Yeniler ? QStringLiteral("syeniler") : QStringLiteral("skampanyali");
}

QString PazarlamaListesi::Baslik() const
{
    return m_tur == Tur::Yeniler ? QStringLiteral("Yeni Stoklar")
                                 : QStringLiteral("Kampanyalı Stoklar");
}

QIcon PazarlamaListesi::Resim() const
{
    return platform::pictures::Tab(m_tur == Tur::Yeniler ? 4 : 5);
}

bool PazarlamaListesi::Gorunur(int musteriTipi) const
{
    // Yeniler is visible to every customer type, Kampanyali to all but type 4.
    return m_tur == Tur::Yeniler || musteriTipi != 4;
}

// Defaulted here, where SekmeYukleme is a complete type, as the unique_ptr member needs.
PazarlamaListesi::~PazarlamaListesi() = default;

bool PazarlamaListesi::Yukleniyor() const
{
    return m_yukleme->Calisiyor();
}

void PazarlamaListesi::MusteriTipiKurallari(int musteriTipi)
{
    // Builds the rules anew for this page's Tur and lets the grid apply them for `musteriTipi`.
    grid->ApplyColumnRules(MusteriTipiKolonlari(m_tur), musteriTipi);
}

std::unique_ptr<platform::DataSet> PazarlamaListesi::YenileriGetir(TServerMethods1Client &proxy,
                                                                   int carino)
{
    // Runs on the worker's proxy; Devral turns the call's result into the owned dataset that the
    // loader passes to yuklendi.
    return proxy.Devral(proxy.YenilerVer2(carino));
}

std::unique_ptr<platform::DataSet>
PazarlamaListesi::KampanyalilariGetir(TServerMethods1Client &proxy, int carino, int tip)
{
    return proxy.Devral(proxy.KampanyaliVer2(carino, tip));
}

void PazarlamaListesi::Yukle()
{
    // The customer number is read here and captured by value, so the worker never touches `m`.
    const int carino = m.sbilgi->CARINO();
    if (m_tur == Tur::Yeniler) {
        m_yukleme->Yukle(*m.bagc, [carino](TServerMethods1Client &proxy) {
            return YenileriGetir(proxy, carino);
        });
    } else {
        // Only the campaign call needs the customer type, taken now like carino.
        const int tip = m.sbilgi->MusteriTipi();
        m_yukleme->Yukle(*m.bagc, [carino, tip](TServerMethods1Client &proxy) {
            return KampanyalilariGetir(proxy, carino, tip);
        });
    }
}
