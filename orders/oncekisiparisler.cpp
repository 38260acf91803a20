/*
 * Shows the customer's previous orders in a grid that SekmeYukleme refills each time the tab is
 * loaded. A context menu acts on the focused order: inspect it, repeat it, or open the back-order
 * and all-orders views. A double click inspects it. The inspect and repeat actions emit
 * SepetDegisti once they change the basket, so the basket tab reloads.
 */
#include "oncekisiparisler.h"

#include "ayrintisiparisu.h"
#include "bakiyesiparisleru.h"
#include "hizlisiparis.h"
#include "siparissatirlari.h"
#include "tumsiparisleru.h"

#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "platform/busyindicator.h"
#include "platform/gridview.h"
#include "platform/pictures.h"
#include "server/proxy/proxim.h"
#include "session/common/sekmeyukleme.h"

#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

OncekiSiparisler::OncekiSiparisler(const SayfaYeri &yer)
    : Sayfa(yer), m(yer.baglam), m_sayfa(yer.sekme)
{
    Mesgul()->setObjectName(QStringLiteral("gifoncekiler"));
    auto *layout = new QVBoxLayout(m_sayfa);
    layout->setContentsMargins(0, 0, 0, 0);
    cxGrid3 = new platform::GridView(siparissatirlari::OncekiKolonlari(), m_sayfa);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    // Rows are 40 px high, and a footer row is shown under the grid.
    cxGrid3->SetRowHeight(40);
    cxGrid3->SetFooter(true);
    layout->addWidget(cxGrid3);

    poponceki = new QMenu(cxGrid3);
    QAction *s1 = poponceki->addAction(QStringLiteral("Siparişi İncele"));
    poponceki->addSeparator();
    QAction *bakiyeler = poponceki->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    poponceki->addSeparator();
    QAction *t1 = poponceki->addAction(QStringLiteral("Tüm Siparişler"));
    poponceki->addSeparator();
    QAction *tekrar = poponceki->addAction(QStringLiteral("Tekrar Sipariş Ver"));
    connect(tekrar, &QAction::triggered, this, &OncekiSiparisler::TekrarSiparisVerClick);
    cxGrid3->SetContextMenu(poponceki);
    connect(s1, &QAction::triggered, this, &OncekiSiparisler::S1Click);
    connect(bakiyeler, &QAction::triggered, this, &OncekiSiparisler::SipariBakiyeleriniz1Click);
    connect(t1, &QAction::triggered, this, &OncekiSiparisler::T1Click);
    connect(cxGrid3, &platform::GridView::DoubleClicked, this,
            [this](int, const QString &) { S1Click(); });

    // SekmeYukleme gets the grid, the busy indicator and the callback that receives the rows.
    SekmeYukleme::Sayfa yukleme;
    yukleme.grid = cxGrid3;
    yukleme.mesgul = Mesgul();
    // The page may be gone when a load ends.
    yukleme.yuklendi =
        [grid = QPointer<platform::GridView>(cxGrid3)](std::unique_ptr<platform::DataSet> rows) {
            if (!grid)
                return;
            // The grid takes ownership of the rows. After the best fit, both note columns are set
            // to 200 px, so long notes do not widen them.
            grid->SetDataSet(std::move(rows));
            grid->BestFit();
            grid->SetColumnWidth(QStringLiteral("VERENINNOTU"), 200);
            grid->SetColumnWidth(QStringLiteral("ALANNOTU"), 200);
        };
    m_yukleme = std::make_unique<SekmeYukleme>(std::move(yukleme));
    // Names the menu and its actions for lookup by name.
    sayfakiti::Adlandir({{poponceki, "poponceki"},
                         {s1, "S1"},
                         {bakiyeler, "SipariBakiyeleriniz1"},
                         {t1, "T1"},
                         {tekrar, "TekrarSiparisVer"}});
}

QIcon OncekiSiparisler::Resim() const
{
    return platform::pictures::Tab(2);
}

OncekiSiparisler::~OncekiSiparisler() = default;

bool OncekiSiparisler::Yukleniyor() const
{
    // True while a load started by soncekiShow is still running.
    return m_yukleme->Calisiyor();
}

void OncekiSiparisler::soncekiShow()
{
    // CARINO is read now and captured by value, because the lambda runs later with the loader's
    // proxy.
    const int carino = m.sbilgi->CARINO();
    m_yukleme->Yukle(*m.bagc, [carino](TServerMethods1Client &proxy) {
        return proxy.Devral(proxy.OncekiSiparisler(carino));
    });
}

void OncekiSiparisler::S1Click()
{
    // Nothing happens when there is no focused row, no data, or a row past the end.
    const int row = cxGrid3->FocusedSourceRow();
    platform::DataSet *liste = cxGrid3->Data();
    if (row < 0 || !liste || row >= liste->RecordCount())
        return;
    // The callback emits SepetDegisti so the basket page reloads.
    SiparisIncele(m, int(liste->FieldByName(QStringLiteral("IDNO")).IntAt(row)),
                  [this] { emit Olaylar()->SepetDegisti(); });
}

void OncekiSiparisler::TekrarSiparisVerClick()
{
    const int row = cxGrid3->FocusedSourceRow();
    platform::DataSet *liste = cxGrid3->Data();
    if (row < 0 || !liste || row >= liste->RecordCount())
        return;
    // Hands the order's IDNO on; the same callback reloads the basket once lines go in.
    TekrarSiparisVer(m, int(liste->FieldByName(QStringLiteral("IDNO")).IntAt(row)),
                     [this] { emit Olaylar()->SepetDegisti(); });
}

void OncekiSiparisler::SipariBakiyeleriniz1Click()
{
    BakiyeleriGoster(m);
}

void OncekiSiparisler::T1Click()
{
    SiparisHareketleriAc(m, 0);
}
