/*
 * A modal dialog listing a customer's order lines with the movements columns. The constructor
 * builds the grid and buttons and applies the customer-type rules, Getir loads the rows from the
 * server, and Goster sizes the window to the screen. SiparisHareketleriAc runs these in that order
 * and shows the dialog only after a successful load.
 */
#include "tumsiparisleru.h"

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
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Ttumsiparisler::Ttumsiparisler(const SayfaBaglami &baglam, int stokno)
    : QDialog(baglam.pencere), m_baglam(baglam), m_stokno(stokno), m_bagim(*baglam.bagc)
{
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    auto *layout = new QVBoxLayout(this);
    cxGrid1 = new platform::GridView(siparissatirlari::HareketKolonlari(), this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->SetRowHeight(40);
    // The columns fill the grid's width, in proportion to their weights.
    connect(cxGrid1, &platform::GridView::Resized, cxGrid1,
            [grid = cxGrid1] { grid->ApplyProportionalWidths(); });
    // The footer counts the rows by their date column and totals MIKTAR and KALAN.
    cxGrid1->SetSummaries(
        {{.field = QStringLiteral("VERILISTARIHI"), .kind = platform::SummaryKind::Count},
         {.field = QStringLiteral("MIKTAR"), .kind = platform::SummaryKind::Sum},
         {.field = QStringLiteral("KALAN"), .kind = platform::SummaryKind::Sum}});
    layout->addWidget(cxGrid1, 1);
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Kapat"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(Button2, &QPushButton::clicked, this, [this] { sayfakiti::ExcelKaydet(*cxGrid1); });
    // Applied last, once every column exists: the context's customer type decides whether ELDEKI
    // is shown and DURUM hidden.
    cxGrid1->ApplyColumnRules(siparissatirlari::HareketKurallari(), m_baglam.sbilgi->MusteriTipi());
}

void Ttumsiparisler::Getir()
{
    std::unique_ptr<platform::DataSet> satirlar;
    // The customer comes from the session and the item from the constructor; an m_stokno of 0 asks
    // for every item.
    const int carino = m_baglam.sbilgi->CARINO();
    SunucuCagrisi(m_bagim)
        .Kuralla(SunucuCagrisi::Kural::BirKez)
        .Calistir([&](TServerMethods1Client &proxy) {
            satirlar = proxy.Devral(proxy.TumSiparislerVer(carino, m_stokno));
        });
    // When the call gave no table, the grid stays empty; otherwise numbers are formatted before
    // the grid takes ownership of the rows.
    if (satirlar) {
        SayiBicimle(*satirlar);
        cxGrid1->SetDataSet(std::move(satirlar));
    }
}

void Ttumsiparisler::Goster()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // This leaves margins of 50 pixels left, right and top and 100 at the bottom: a 1920x1080
        // screen gives an 1820x930 window at (50, 50). With no primary screen, the size is left as
        // it is.
        setGeometry(50, 50, area.width() - 100, area.height() - 150);
    }
}

void SiparisHareketleriAc(const SayfaBaglami &baglam, int stokno)
{
    // Lives on the stack: exec blocks until the dialog closes, and the window and its connection
    // copy end with this function.
    Ttumsiparisler pencere(baglam, stokno);
    if (!HatasiGosterilerek([&] { pencere.Getir(); }))
        return;
    pencere.Goster();
    pencere.exec();
}
