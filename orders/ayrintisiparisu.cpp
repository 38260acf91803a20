/*
 * Shows one order's lines and footer in a modal dialog. The constructor builds the grid, with a
 * count and two sums, and the footer panel. Yukle fills the grid and copies the footer into
 * `asagi`, using two separate server calls. SepetHesapla then writes the totals and the footer
 * texts and sizes the window. SiparisIncele runs these in a fixed order: load, add the reorder
 * button, compute, then exec. The reorder button reads the grid's dataset, so it must come after
 * the load.
 */
#include "ayrintisiparisu.h"

#include "hizlisiparis.h"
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

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// `asagi` exists from the start, so Kopyala and DipYaz always have an object, even when the server
// sends no footer.
Tayrinti_siparis::Tayrinti_siparis(const SayfaBaglami &baglam)
    : QDialog(baglam.pencere), m_baglam(baglam), asagi(std::make_unique<TSiparisDipAyrinti>())
{
    // Yukle dereferences both pointers without a check.
    Q_ASSERT(m_baglam.sbilgi && m_baglam.bagc);
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    auto *layout = new QVBoxLayout(this);
    cxGrid2 = new platform::GridView(siparissatirlari::AyrintiKolonlari(), this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->SetRowHeight(40);
    cxGrid2->SetSummaries(
        {{.field = QStringLiteral("VERILISTARIHI"), .kind = platform::SummaryKind::Count},
         {.field = QStringLiteral("MIKTAR"), .kind = platform::SummaryKind::Sum},
         {.field = QStringLiteral("KALAN"), .kind = platform::SummaryKind::Sum}});
    layout->addWidget(cxGrid2, 1);
    dip = new SiparisDipPaneli(this);
    dip->setObjectName(QStringLiteral("dip"));
    layout->addWidget(dip);
    // The grid is both sender and context, so this connection ends with the grid.
    connect(cxGrid2, &platform::GridView::Resized, cxGrid2,
            [grid = cxGrid2] { grid->ApplyProportionalWidths(); });
    connect(dip, &SiparisDipPaneli::Kapat, this, &QDialog::close);
    connect(dip, &SiparisDipPaneli::ExcelKaydet, this,
            [this] { sayfakiti::ExcelKaydet(*cxGrid2); });
}

Tayrinti_siparis::~Tayrinti_siparis() = default;

platform::DataSet *Tayrinti_siparis::sepet() const
{
    // Null until Yukle has handed the grid a dataset.
    return cxGrid2->Data();
}

void Tayrinti_siparis::Yukle(int idno)
{
    platform::Connection &bagc = *m_baglam.bagc;
    const int carino = m_baglam.sbilgi->CARINO();
    // A connection that does not open is told and the load skipped; a server's own error
    // reaches the caller with its text.
    std::unique_ptr<platform::DataSet> satirlar;
    SunucuCagrisi(bagc)
        .Kuralla(SunucuCagrisi::Kural::Yukari)
        .Calistir([&](TServerMethods1Client &proxy) {
            satirlar = proxy.Devral(proxy.SiparisAyrintisi2(carino, idno));
        });
    // SayiBicimle runs before the move, since `satirlar` is empty afterwards. When no dataset came
    // back, the grid keeps what it had.
    if (satirlar) {
        SayiBicimle(*satirlar);
        cxGrid2->SetDataSet(std::move(satirlar));
    }
    SunucuCagrisi(bagc)
        .Kuralla(SunucuCagrisi::Kural::Yukari)
        .Calistir([&](TServerMethods1Client &proxy) {
            // A null footer leaves `asagi` as it was, which is empty after construction.
            if (TSiparisDipAyrinti *dip = proxy.SiparisAytintisiDip(0, idno))
                asagi->Kopyala(*dip);
        });
}

void Tayrinti_siparis::SepetHesapla()
{
    // With no lines loaded, default-constructed totals are written.
    dip->ToplamYaz(sepet() ? SiparisToplamHesapla(*sepet()) : SiparisToplamlari{});
    dip->DipYaz(*asagi, true);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The window is 50 px in from the left, 75 below the top, and 100 narrower and 150 shorter
        // than the screen; a 1920x1080 screen gives 1820x930.
        setGeometry(50, area.top() + 75, area.width() - 100, area.height() - 150);
    }
}

void SiparisIncele(const SayfaBaglami &baglam, int idno, std::function<void()> sepetDegisti)
{
    // The dialog lives on the stack, and exec blocks, so the lambdas below that capture by
    // reference stay valid.
    Tayrinti_siparis pencere(baglam);
    if (!HatasiGosterilerek([&] { pencere.Yukle(idno); }))
        return;
    // The order's lines again, at today's prices: the detail's lines are what is ordered.
    auto *tekrar = new QPushButton(QStringLiteral("Tekrar Sipariş Ver"), &pencere);
    tekrar->setObjectName(QStringLiteral("tekrarSiparisTus"));
    // The click handler dereferences sepet(), so the button stays disabled when there is no
    // dataset or it has no rows.
    tekrar->setEnabled(pencere.sepet() && pencere.sepet()->RecordCount() > 0);
    pencere.layout()->addWidget(tekrar);
    QObject::connect(tekrar, &QPushButton::clicked, &pencere, [&] {
        TekrarSiparisVer(baglam.Altinda(&pencere), *pencere.sepet(), sepetDegisti);
    });
    // Runs after the button is added and before exec, so the totals and the geometry are set
    // before the window shows.
    pencere.SepetHesapla();
    pencere.exec();
}
