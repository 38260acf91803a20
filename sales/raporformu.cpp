/*
 * A modal report dialog: two date pickers and a show button sit above a tab control whose two
 * pages each hold a grid. The button loads the report of the page on view for the chosen date
 * range through the dialog's own Connection and fills that page's grid. The order grid is grouped
 * by SATICIADI, with sums and counts per group and overall; the stock grid has column sums only.
 * RaporlarAc builds the dialog, fits it to the screen's work area and runs it until it is closed.
 */
#include "raporformu.h"

#include "common/core/dataset.h"
#include "common/core/daynumber.h"
#include "common/core/error.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"
#include "session/common/hatagoster.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"

#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A column whose header is its field name.
platform::GridColumn Alan(const char *field, bool shown = true)
{
    // Columns given false are hidden but stay in the layout.
    return {.field = QString::fromUtf8(field), .shown = shown};
}

QDateTimeEdit *Secici(QWidget *parent)
{
    // Starts at today and shows only the date, with a calendar to pick from.
    auto *picker = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

// The grid fills the whole page: the page gets a margin-free layout holding only the grid.
platform::GridView *Izgara(platform::ColumnLayout kolonlar, QWidget *sayfa)
{
    auto *grid = new platform::GridView(std::move(kolonlar), sayfa);
    platform::GridAppearance look;
    look.rowHeight = 24;
    look.headerHeight = 28;
    look.indicatorWidth = 12; // the row indicator is shown
    grid->SetAppearance(look);
    auto *box = new QVBoxLayout(sayfa);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(grid);
    return grid;
}

} // namespace

platform::ColumnLayout Traporform::SiparisKolonlari()
{
    return {Alan("SATICIADI", false),
            Alan("TARIH"),
            Alan("IDNO", false),
            Alan("VERGI"),
            Alan("NETTUTAR"),
            Alan("TUTAR"),
            Alan("CARINO", false),
            Alan("KUR", false),
            Alan("KURTL", false),
            Alan("VERENIDNO", false),
            Alan("KARGO"),
            Alan("TESLIM"),
            Alan("VEREN"),
            Alan("CARIKOD"),
            Alan("CARIADI"),
            Alan("DURUM"),
            Alan("KARGOADI")};
}

platform::ColumnLayout Traporform::StokKolonlari()
{
    return {Alan("BARKOD"), Alan("KOD"),      Alan("ADI"),     Alan("DEPARTMAN"),
            Alan("MIKTAR"), Alan("NETTUTAR"), Alan("TLVERGI"), Alan("TUTAR")};
}

Traporform::Traporform(const SayfaBaglami &baglam)
    : QDialog(baglam.pencere), m_baglam(baglam),
      bag(std::make_unique<platform::Connection>(*baglam.bagc))
{
    setWindowTitle(QStringLiteral("Raporlar"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *ust = new QWidget(this);
    ust->setFixedHeight(41);
    auto *row = new QHBoxLayout(ust);
    row->addWidget(new QLabel(QStringLiteral("Tarihler"), ust));
    tarih1 = Secici(ust);
    tarih2 = Secici(ust);
    Button1 = new QPushButton(QStringLiteral("Göster"), ust);
    tarih1->setObjectName(QStringLiteral("tarih1"));
    tarih2->setObjectName(QStringLiteral("tarih2"));
    Button1->setObjectName(QStringLiteral("Button1"));
    row->addWidget(tarih1);
    row->addWidget(tarih2);
    row->addWidget(Button1);
    row->addStretch(1);
    layout->addWidget(ust);

    PageControl1 = new QTabWidget(this);
    tabsiparis = new QWidget(PageControl1);
    tabstok = new QWidget(PageControl1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabsiparis->setObjectName(QStringLiteral("tabsiparis"));
    tabstok->setObjectName(QStringLiteral("tabstok"));
    PageControl1->addTab(tabsiparis, QStringLiteral("Alınan Siparişler"));
    PageControl1->addTab(tabstok, QStringLiteral("Satılan Stoklar"));
    layout->addWidget(PageControl1, 1);

    siparisGrid = Izgara(SiparisKolonlari(), tabsiparis);
    siparisGrid->setObjectName(QStringLiteral("siparisGrid"));
    // The same summaries serve at the foot of the grid and for each group.
    const std::vector<platform::GridSummary> siparisToplamlari{
        {.field = QStringLiteral("TUTAR"), .kind = platform::SummaryKind::Sum},
        {.field = QStringLiteral("TARIH"), .kind = platform::SummaryKind::Count}};
    siparisGrid->SetSummaries(siparisToplamlari);
    // Rows are grouped by SATICIADI, a hidden column.
    siparisGrid->SetGrouping(QStringLiteral("SATICIADI"));
    siparisGrid->SetGroupSummaries(siparisToplamlari);

    stokGrid = Izgara(StokKolonlari(), tabstok);
    stokGrid->setObjectName(QStringLiteral("stokGrid"));
    std::vector<platform::GridSummary> stokToplamlari;
    for (const char *field : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"})
        stokToplamlari.push_back(
            {.field = QString::fromLatin1(field), .kind = platform::SummaryKind::Sum});
    stokGrid->SetSummaries(stokToplamlari);

    connect(Button1, &QPushButton::clicked, this,
            [this] { HatasiGosterilerek([this] { Button1Click(); }); });
}

Traporform::~Traporform() = default;

void Traporform::Button1Click()
{
    // Only the page on view is loaded; the other page keeps whatever it showed.
    if (PageControl1->currentWidget() == tabsiparis)
        SiparisleriYukle();
    else if (PageControl1->currentWidget() == tabstok)
        StoklariYukle();
}

void Traporform::SiparisleriYukle()
{
    std::unique_ptr<platform::DataSet> rows;
    bag->Close();
    // Both dates go to the server as day numbers taken from the date part only, so the time the
    // picker holds plays no role.
    const double gun1 = platform::DateToDayNumber(tarih1->date());
    const double gun2 = platform::DateToDayNumber(tarih2->date());
    SunucuCagrisi(*bag)
        .Kuralla(SunucuCagrisi::Kural::SessizAcYukari)
        .Calistir([&](TServerMethods1Client &proxy) {
            rows = proxy.Devral(proxy.RaporAlinanSiparisler(Kopya(*m_baglam.sbilgi), gun1, gun2));
        });
    // rows stays null when the lambda did not assign it, and the grid then keeps its old data.
    if (!rows)
        return;
    // Numbers are formatted before the grid takes ownership of the data set.
    SayiBicimle(*rows);
    siparisGrid->SetDataSet(std::move(rows));
    siparisGrid->SetGroupsExpanded(false); // one closed group per salesperson with its totals
    // BestFit comes after the data and the collapse, so column widths match what is shown.
    siparisGrid->BestFit();
}

void Traporform::StoklariYukle()
{
    std::unique_ptr<platform::DataSet> rows;
    bag->Close();
    const double gun1 = platform::DateToDayNumber(tarih1->date());
    const double gun2 = platform::DateToDayNumber(tarih2->date());
    SunucuCagrisi(*bag)
        .Kuralla(SunucuCagrisi::Kural::SessizAcYukari)
        .Calistir([&](TServerMethods1Client &proxy) {
            rows =
                proxy.Devral(proxy.RaporEnCokSatilanStoklar(Kopya(*m_baglam.sbilgi), gun1, gun2));
        });
    if (!rows)
        return;
    SayiBicimle(*rows);
    rows->First();
    // Read before the move, since rows may no longer own the data afterwards.
    const bool dolu = rows->RecordCount() > 0;
    stokGrid->SetDataSet(std::move(rows));
    stokGrid->BestFit();
    // The first row gets the focus only when there is one.
    if (dolu)
        stokGrid->SetFocusedSourceRow(0);
}

void RaporlarAc(const SayfaBaglami &baglam)
{
    // Built on the stack: exec blocks until the dialog is closed, and the dialog is destroyed on
    // return.
    Traporform form(baglam);
    // The whole work area also where no window manager maximises windows.
    QWidget *owner = baglam.pencere;
    // Without an owner window, the primary screen's work area is used; with no screen at all, the
    // size is left to the maximised state alone.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        form.setGeometry(screen->availableGeometry());
    // Maximised after the geometry is set, so window managers that honour the state still maximise
    // the dialog.
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
}
