/*
 * Shows the customer's account statement on a tab page and opens the document behind a row. Each
 * show hands the server request to a SekmeYukleme, which passes the resulting rows to the yuklendi
 * callback. That callback computes the running balance with BakiyeHesapla and only then gives the
 * rows to the grid. H1Click, reached from the context menu or a double click, reads TURADI and
 * IDNO from the focused row and, according to EvrakTuruBul, opens FaturaIncele or TahsilatIncele
 * with the same session context.
 */
#include "cariekstre.h"

#include "ayrintifaturau.h"
#include "ayrintitahsilatu.h"
#include "ekstrehesabi.h"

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

platform::ColumnLayout CariEkstre::Kolonlar()
{
    const auto none = QString();
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // H1Click reads TURADI and IDNO by name, so both must stay in the dataset; IDNO is hidden and
    // cannot be picked in the column chooser.
    return {
        {.field = "CARINO", .caption = none, .shown = false, .offered = false, .alignment = left},
        {.field = "TARIH", .caption = "Tarih", .alignment = left},
        {.field = "TURADI", .caption = "Tür Adı", .alignment = left},
        {.field = "EVRAK", .caption = "Evrak No", .alignment = left},
        {.field = "BORC", .caption = "Borç", .alignment = right},
        {.field = "ALACAK", .caption = "Alacak", .alignment = right},
        {.field = "KUR", .caption = "Kur", .alignment = left},
        {.field = "BAKIYE", .caption = "Bakiye", .alignment = right},
        {.field = "D", .alignment = Qt::AlignCenter},
        {.field = "IDNO", .caption = none, .shown = false, .offered = false, .alignment = left},
        {.field = "ACIKLAMA", .caption = "Açıklama", .alignment = left},
    };
}

CariEkstre::CariEkstre(const SayfaYeri &yer) : Sayfa(yer), m(yer.baglam), m_sayfa(yer.sekme)
{
    Mesgul()->setObjectName(QStringLiteral("gifekstre"));
    auto *layout = new QVBoxLayout(m_sayfa);
    layout->setContentsMargins(0, 0, 0, 0);
    cxGrid5 = new platform::GridView(Kolonlar(), m_sayfa);
    cxGrid5->setObjectName(QStringLiteral("cxGrid5"));
    cxGrid5->SetRowHeight(40);
    cxGrid5->SetIncrementalSearch(true);
    cxGrid5->SetFilterButtons(true);
    cxGrid5->SetColumnChooser(true);
    // The running balance only reads in the server's order.
    cxGrid5->SetSorting(false);
    cxGrid5->SetSummaries(
        {{.field = QStringLiteral("BORC"), .kind = platform::SummaryKind::Sum},
         {.field = QStringLiteral("ALACAK"), .kind = platform::SummaryKind::Sum}});
    layout->addWidget(cxGrid5);

    // The menu is a child of the grid, so it is deleted with it.
    popekstre = new QMenu(cxGrid5);
    QAction *h1 = popekstre->addAction(QStringLiteral("Hareket İncele"));
    cxGrid5->SetContextMenu(popekstre);
    connect(h1, &QAction::triggered, this, &CariEkstre::H1Click);
    // The double-click arguments are ignored; like the menu item, it acts on the focused row.
    connect(cxGrid5, &platform::GridView::DoubleClicked, this,
            [this](int, const QString &) { H1Click(); });

    SekmeYukleme::Sayfa yukleme;
    yukleme.grid = cxGrid5;
    yukleme.mesgul = Mesgul();
    // The page may be gone when a load ends. The balance is worked out here, on the main
    // thread, before the rows are shown.
    yukleme.yuklendi =
        [grid = QPointer<platform::GridView>(cxGrid5)](std::unique_ptr<platform::DataSet> rows) {
            // When the grid is already gone, the rows are simply freed as the unique_ptr goes out
            // of scope.
            if (!grid)
                return;
            // The balance has to be written before the grid takes the rows; with sorting off, it
            // reads top to bottom in the order it was computed.
            BakiyeHesapla(*rows);
            grid->SetDataSet(std::move(rows));
            grid->BestFit();
        };
    // The page owns the loader, and Yukleniyor asks it whether a load is still running.
    m_yukleme = std::make_unique<SekmeYukleme>(std::move(yukleme));
    sayfakiti::Adlandir({{popekstre, "popekstre"}, {h1, "H1"}});
}

QIcon CariEkstre::Resim() const
{
    return platform::pictures::Tab(3);
}

CariEkstre::~CariEkstre() = default;

bool CariEkstre::Yukleniyor() const
{
    return m_yukleme->Calisiyor();
}

platform::DataSet *CariEkstre::EKSTRE() const
{
    return cxGrid5->Data();
}

void CariEkstre::sccariekstreShow()
{
    // The customer number is read at each show and captured by value, so the request does not
    // touch the page.
    const int carino = m.sbilgi->CARINO();
    m_yukleme->Yukle(*m.bagc, [carino](TServerMethods1Client &proxy) {
        return proxy.Devral(proxy.CariEkstreVer(carino));
    });
}

void CariEkstre::H1Click()
{
    // Returns early when no row is focused (negative), when nothing is loaded, or when the row
    // lies beyond the dataset.
    const int row = cxGrid5->FocusedSourceRow();
    platform::DataSet *ekstre = EKSTRE();
    if (row < 0 || !ekstre || row >= ekstre->RecordCount())
        return;
    const QString turadi = ekstre->FieldByName(QStringLiteral("TURADI")).StringAt(row);
    const int idno = int(ekstre->FieldByName(QStringLiteral("IDNO")).IntAt(row));
    // For EvrakTuru::Yok the row leads to no document and nothing opens.
    switch (EvrakTuruBul(turadi)) {
    case EvrakTuru::Fatura:
        FaturaIncele(m, idno);
        break;
    case EvrakTuru::Tahsilat:
        TahsilatIncele(m, idno);
        break;
    case EvrakTuru::Yok:
        break;
    }
}
