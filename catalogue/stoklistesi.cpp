/*
 * Builds the stock list page: a grid with a fixed column set, customer-type column rules, a
 * context menu, and the main window's search bar wired to it. Typing into the search box folds
 * Turkish letters and upper-cases them, and Enter or the "Ara" button starts a search. The search
 * runs through SekmeYukleme with the box disabled, and its rows go into the grid with the row
 * count passed to Sayac. On failure the grid is emptied and the caption restored with BasligaDon.
 * When the grid is resized, the layout switches between separate price columns and one painted
 * "Fiyat Bilgisi" column, depending on the main window's width.
 */
#include "stoklistesi.h"

#include "common/core/dataset.h"
#include "common/core/numberformat.h"
#include "common/records/baglantiu.h"
#include "platform/busyindicator.h"
#include "platform/gridview.h"
#include "platform/pictures.h"
#include "server/proxy/proxim.h"
#include "session/common/sekmeyukleme.h"
#include "session/common/utils.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using platform::CellKind;
using platform::GridColumn;

namespace {

// This column is bound to no data field. Its cells are painted from FiyatBilgisi by the painter
// installed in the constructor, and cxGrid1Resize shows it only in the narrow layout.
const QString kFiyatBilgisi = QStringLiteral("FIYATBILGISI"); // the unbound column

} // namespace

// Entries are in column order and .shown gives the starting visibility. FIYAT has the same "Liste
// Fiyatı" caption as LISTEFIYAT1 but starts hidden, so only one column with that caption shows at
// first.
platform::ColumnLayout StokListesi::Kolonlar()
{
    const auto none = QString(); // no caption drawn
    return {
        {.field = "DURUM", .caption = "Durum", .weight = 1, .kind = CellKind::StatusPicture},
        {.field = "OEM1",
         .caption = "Oem1",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "OEM2",
         .caption = "Oem2",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "OEM3",
         .caption = "Oem3",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "BARKOD", .caption = "Barkod", .weight = 2, .kind = CellKind::WrappedText},
        {.field = "URETICIKODU",
         .caption = "Üretici Kod",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "PKOD",
         .caption = none,
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText,
         .filterable = false,
         .searchable = false,
         .resizable = false},
        {.field = "ADI", .caption = "Açıklama", .weight = 3, .kind = CellKind::WrappedText},
        {.field = "OEM4",
         .caption = "Oem4",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "STOK_STOKNO", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "FINISHKOD",
         .caption = "Finish Kod",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "RESIM", .caption = "Resim", .weight = 1, .kind = CellKind::HasPicture},
        {.field = "BARKOD_BARKODNO",
         .caption = none,
         .shown = false,
         .offered = false,
         .weight = 1},
        {.field = "DIGERADI",
         .caption = "Diğer Adı",
         .shown = false,
         .weight = 3,
         .kind = CellKind::WrappedText},
        {.field = "DPKOD", .caption = none, .shown = false, .offered = false, .weight = 2},
        {.field = "OEMNO",
         .caption = "Oem No",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "BIRIM", .caption = "Birim", .shown = false, .weight = 1},
        {.field = "MARKA", .caption = "Marka", .weight = 2, .kind = CellKind::WrappedText},
        {.field = "MODEL",
         .caption = "Model",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "ANAGRUP",
         .caption = "Ana Grup",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "OZELKOD",
         .caption = "Özel Kod",
         .shown = false,
         .weight = 2,
         .kind = CellKind::WrappedText},
        {.field = "KALAN", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "KDV", .caption = none, .shown = false, .weight = 1},
        {.field = "ALINANSIPARIS", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "VERILENSIPARIS", .caption = none, .shown = false, .offered = false, .weight = 1},
        {.field = "LISTEFIYAT1", .caption = "Liste Fiyatı", .weight = 2},
        {.field = "KAMPFIYAT", .caption = "Kampanyalı Fiyat", .weight = 2},
        {.field = "FIYAT", .caption = "Liste Fiyatı", .shown = false, .weight = 2},
        {.field = "Y", .caption = "Yeni", .weight = 1, .kind = CellKind::YesNoPicture},
        {.field = "K", .caption = "Kampanyalı", .weight = 1, .kind = CellKind::YesNoPicture},
        {.field = "INDIRIMYAZI",
         .caption = "İndirim Oran",
         .shown = false,
         .weight = 2,
         .alignment = Qt::AlignCenter},
        {.field = "NETFIYAT", .caption = "Net Fiyatı", .weight = 2},
        {.field = "KDVDAHIL", .caption = "KDV Dahil Fiyat", .weight = 3},
        {.field = kFiyatBilgisi,
         .caption = "Fiyat Bilgisi",
         .shown = false,
         .weight = 2,
         .kind = CellKind::CustomDrawn,
         .filterable = false,
         .searchable = false},
    };
}

// Customer types 1 and 2 get the remaining stock and both order columns. Type 4 loses the campaign
// price and its flag. Any other type gets no rule from this list.
platform::ColumnRules StokListesi::MusteriTipiKolonlari()
{
    return {
        {.kinds = {1, 2}, .field = "KALAN", .shown = true},
        {.kinds = {1, 2}, .field = "ALINANSIPARIS", .shown = true},
        {.kinds = {1, 2}, .field = "VERILENSIPARIS", .shown = true},
        {.kinds = {4}, .field = "KAMPFIYAT", .shown = false},
        {.kinds = {4}, .field = "K", .shown = false},
    };
}

QString StokListesi::HarfCevir(const QString &typed)
{
    QString out = typed;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case u'ğ':
            c = QLatin1Char('g');
            break;
        case u'ü':
            c = QLatin1Char('u');
            break;
        case u'ş':
            c = QLatin1Char('s');
            break;
        case u'ö':
            c = QLatin1Char('o');
            break;
        case u'ç':
            c = QLatin1Char('c');
            break;
        case u'Ğ':
            c = QLatin1Char('G');
            break;
        case u'Ü':
            c = QLatin1Char('U');
            break;
        case u'Ş':
            c = QLatin1Char('S');
            break;
        case u'İ':
            c = QLatin1Char('I');
            break;
        case u'Ö':
            c = QLatin1Char('O');
            break;
        case u'Ç':
            c = QLatin1Char('C');
            break;
        case u'ı':
            c = QLatin1Char('I');
            break;
        default:
            break;
        }
    }
    return out;
}

// Each field is looked up by name for the given row, and a missing field counts as 0, so its line
// shows a zero amount instead of failing. The campaign line appears only when KAMPFIYAT is above
// 0. Every line, including the last, ends in CRLF, which the cell painter trims.
QString StokListesi::FiyatBilgisi(const platform::DataSet &data, int row, const QLocale &locale)
{
    const auto number = [&](const char *field) {
        const platform::Field *f = data.FindField(QLatin1String(field));
        return f ? f->FloatAt(row) : 0.0;
    };
    const auto money = [&](double v) {
        return platform::FormatFloat(QStringLiteral("#,###,##0.00"), v, locale);
    };
    QString text =
        QStringLiteral("Liste Fiyatı: ") + money(number("LISTEFIYAT1")) + QStringLiteral("\r\n");
    if (number("KAMPFIYAT") > 0)
        text += QStringLiteral("Kampanyalı Fiyat: ") + money(number("KAMPFIYAT")) +
                QStringLiteral("\r\n");
    text += QStringLiteral("NetFiyat: ") + money(number("NETFIYAT")) + QStringLiteral("\r\n");
    text += QStringLiteral("KDV li Fiyat: ") + money(number("KDVDAHIL")) + QStringLiteral("\r\n");
    return text;
}

// The steps run in this order: the grid and its painter, then the context menu, then the
// search-box hooks, and finally the SekmeYukleme callbacks that fill the grid.
StokListesi::StokListesi(const SayfaYeri &yer)
    : Sayfa(yer), m(yer.baglam), m_sayfa(yer.sekme), m_cubuk(yer.arama)
{
    Mesgul()->setObjectName(QStringLiteral("gifstokara"));
    auto *layout = new QVBoxLayout(m_sayfa);
    layout->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = new platform::GridView(Kolonlar(), m_sayfa);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->SetSummaries(
        {{.field = QStringLiteral("OEM1"), .kind = platform::SummaryKind::Count}});
    layout->addWidget(cxGrid1);
    // The painter fills its own background because it draws the whole cell. Striping follows the
    // displayed position (shownRow), while the text is read from the data row (sourceRow), so
    // filtering cannot mix up colours and prices. Text is inset 10 px on each side, right-aligned
    // and word-wrapped.
    cxGrid1->SetCellPainter(kFiyatBilgisi, [](QPainter &painter, const QStyleOptionViewItem &option,
                                              const platform::GridCell &cell) {
        const QColor fill =
            cell.selected ? cell.appearance.selection
                          : (cell.shownRow % 2 ? cell.appearance.oddRow : cell.appearance.evenRow);
        painter.fillRect(option.rect, fill);
        painter.setPen(cell.selected ? cell.appearance.selectionText : cell.appearance.text);
        painter.drawText(option.rect.adjusted(10, 0, -10, 0),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
                         FiyatBilgisi(cell.data, cell.sourceRow).trimmed());
    });

    popstok = new QMenu(cxGrid1);
    popstok->setObjectName(QStringLiteral("popstok"));
    QAction *s2 = popstok->addAction(QStringLiteral("Sepete Ekle"));
    s2->setObjectName(QStringLiteral("S2"));
    popstok->addSeparator();
    popstok->addAction(QStringLiteral("Sipariş Bakiyeleriniz")); // no action of its own
    popstok->addSeparator();
    QAction *s3 = popstok->addAction(QStringLiteral("Siparişleri Göster"));
    s3->setObjectName(QStringLiteral("S3"));
    cxGrid1->SetContextMenu(popstok);
    // A negative FocusedSourceRow means no row is focused, so nothing opens.
    connect(s2, &QAction::triggered, this, [this] {
        if (cxGrid1->FocusedSourceRow() >= 0)
            SatirAc(cxGrid1->FocusedSourceRow());
    });
    // The focused row's STOK_STOKNO is emitted. Nothing is emitted without a focused row or a data
    // set.
    connect(s3, &QAction::triggered, this, [this] {
        const int row = cxGrid1->FocusedSourceRow();
        if (row >= 0 && cxGrid1->Data())
            emit SiparisleriGoster(
                int(cxGrid1->Data()->FieldByName(QStringLiteral("STOK_STOKNO")).IntAt(row)));
    });
    connect(cxGrid1, &platform::GridView::DoubleClicked, this,
            [this](int row, const QString &) { SatirAc(row); });

    // The filter lets eventFilter see key presses before the line edit does, so Enter and Turkish
    // letters can be handled first.
    m_cubuk.araedit->installEventFilter(this);
    // Every letter typed is kept in upper case (as the system upper-cases: i gives I).
    connect(m_cubuk.araedit, &QLineEdit::textEdited, m_cubuk.araedit,
            [edit = m_cubuk.araedit](const QString &text) {
                const QString upper = text.toUpper();
                if (upper != text) {
                    // setText moves the cursor to the end, so the saved position is put back to
                    // keep typing in the middle of the text working.
                    const int pos = edit->cursorPosition();
                    edit->setText(upper);
                    edit->setCursorPosition(pos);
                }
            });
    connect(cxGrid1, &platform::GridView::Resized, this, &StokListesi::cxGrid1Resize);
    connect(cxGrid1, &platform::GridView::ColumnChosen, this,
            [this](const QString &field, bool shown) {
                // The user's choice for KDVDAHIL is remembered so that the wide layout in
                // cxGrid1Resize does not bring back a column the user hid.
                if (field == QLatin1String("KDVDAHIL"))
                    m_kdvDahilGizli = !shown;
            });

    // The disabled search box is the one "search running" flag.
    SekmeYukleme::Sayfa arama;
    arama.grid = m_cubuk.araedit;
    arama.mesgul = Mesgul();
    // The box is held through a QPointer, so it is only touched if it still exists. This runs
    // before the page check in both callbacks.
    const auto odakla = [edit = QPointer<QLineEdit>(m_cubuk.araedit)] {
        if (edit) {
            edit->selectAll();
            edit->setFocus();
        }
    };
    // The page may be gone when a search ends.
    const QPointer<StokListesi> self(this);
    arama.yuklendi = [self, odakla](std::unique_ptr<platform::DataSet> rows) {
        odakla();
        if (!self)
            return;
        // The count is read before the rows are moved into the grid, because rows is empty after
        // the move.
        const int count = rows->RecordCount();
        self->cxGrid1->SetDataSet(std::move(rows));
        self->Sayac(count);
    };
    arama.basarisiz = [self, odakla] {
        odakla();
        if (!self)
            return;
        // An empty data set replaces the old rows, so a failed search never leaves stale prices on
        // screen.
        self->cxGrid1->SetDataSet(std::make_unique<platform::DataSet>());
        self->BasligaDon();
    };
    m_arama = std::make_unique<SekmeYukleme>(std::move(arama));
    connect(m_cubuk.SpeedButton2, &QToolButton::clicked, this, &StokListesi::SpeedButton2Click);
    connect(m_cubuk.SpeedButton1, &QToolButton::clicked, this, &StokListesi::SpeedButton1Click);
    // An advert's or an announcement's target.
    connect(Olaylar(), &SayfaOlaylari::StokAra, this, &StokListesi::Ara);
}

// AramaBaslat, SpeedButton1Click and cxGrid1Resize all return early while this is true, which
// keeps one search at a time.
bool StokListesi::Araniyor() const
{
    return !m_cubuk.araedit->isEnabled();
}

// Enter or Return starts the search and is swallowed. A key whose text changes when folded is
// inserted as its folded upper-case form instead, so typing ş inserts S. Other keys pass through
// and are upper-cased by the textEdited handler.
bool StokListesi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cubuk.araedit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            AramaBaslat();
            return true;
        }
        const QString folded = HarfCevir(key->text());
        if (!key->text().isEmpty() && folded != key->text()) {
            m_cubuk.araedit->insert(folded.toUpper());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

StokListesi::~StokListesi() = default;

QIcon StokListesi::Resim() const
{
    return platform::pictures::Tab(0);
}

void StokListesi::SatirAc(int sourceRow)
{
    // Without a data set in the grid, no signal is emitted.
    if (platform::DataSet *stok = cxGrid1->Data())
        emit SatirAcilsin(KaynakListe::Stok, stok, OdakStokno(*stok, sourceRow));
}

void StokListesi::SpeedButton2Click()
{
    // This checks the enabled box directly, which is the same condition as Araniyor being false.
    if (m_cubuk.araedit->isEnabled())
        AramaBaslat();
}

void StokListesi::Ara(const QString &text)
{
    // The text goes through the "Ara" path, so it is dropped while a search is running and still
    // needs at least three letters.
    m_cubuk.araedit->setText(text);
    SpeedButton2Click();
}

void StokListesi::AramaBaslat()
{
    if (Araniyor())
        return;
    // The page's tab is brought forward before the length check, so the warning appears over this
    // page.
    sayfakiti::SekmeyeGec(m_sayfa);
    // The length is measured after trimming, so "  ab " is rejected even though five characters
    // were typed.
    if (m_cubuk.araedit->text().trimmed().size() < 3) {
        MesajGoster(QStringLiteral("Lütfen en az 3 harf giriniz !"), 0,
                    {platform::DialogButton::Ok}, platform::DialogButton::Ok);
        return;
    }
    // Filters are cleared so that the new results are not hidden by the previous search's filters.
    cxGrid1->ClearFilters();

    // The search info is copied into a shared_ptr, and the worker lambda reads only this copy and
    // the copied text. The lambda copies it again with Kopya for each call.
    auto bilgi = std::shared_ptr<TSonucBilgisi>(Kopya(*m.sbilgi));
    const QString text = m_cubuk.araedit->text(); // sent as it stands: not trimmed
    m_arama->Yukle(*m.bagc, [bilgi, text](TServerMethods1Client &proxy) {
        std::unique_ptr<platform::DataSet> rows =
            proxy.Devral(proxy.StokAraGetir(text, Kopya(*bilgi)));
        if (rows && !rows->FindField(QStringLiteral("IND1")))
            rows.reset(); // without IND1 the answer is no stock list
        return rows;
    });
}

// A running search blocks clearing. The grid is emptied and the caption restored only when it
// holds an active data set, but the box is always cleared and focused.
void StokListesi::SpeedButton1Click()
{
    if (Araniyor())
        return;
    if (cxGrid1->Data() && cxGrid1->Data()->Active()) {
        cxGrid1->SetDataSet(std::make_unique<platform::DataSet>());
        BasligaDon();
    }
    sayfakiti::SekmeyeGec(m_sayfa);
    cxGrid1->ClearFilters();
    m_cubuk.araedit->clear();
    m_cubuk.araedit->selectAll();
    m_cubuk.araedit->setFocus();
}

// Unlike SpeedButton1Click, this neither checks for a running search nor clears the search text.
// It resets the counter to 0 and selects the old text, ready for a new search.
void StokListesi::Sifirla()
{
    if (cxGrid1->Data() && cxGrid1->Data()->Active())
        cxGrid1->SetDataSet(std::make_unique<platform::DataSet>());
    Sayac(0);
    sayfakiti::SekmeyeGec(m_sayfa);
    m_cubuk.araedit->selectAll();
    m_cubuk.araedit->setFocus();
}

void StokListesi::MusteriTipiKurallari(int musteriTipi)
{
    // The rules from MusteriTipiKolonlari are matched against musteriTipi by the grid itself.
    cxGrid1->ApplyColumnRules(MusteriTipiKolonlari(), musteriTipi);
}

void StokListesi::cxGrid1Resize()
{
    // The layout is left alone while a search is running.
    if (Araniyor())
        return;
    // A width of 1152 counts as narrow and 1153 as wide. The main window's width decides this, not
    // the grid's.
    const bool narrow = m.pencere->width() <= 1152;
    // In the narrow layout, the four price columns give way to the single wrapped "Fiyat Bilgisi"
    // column, with rows 100 px high to fit its lines.
    if (narrow) {
        for (const char *field : {"KDVDAHIL", "LISTEFIYAT1", "KAMPFIYAT", "NETFIYAT"})
            cxGrid1->SetColumnVisible(QLatin1String(field), false);
        cxGrid1->SetColumnVisible(kFiyatBilgisi, true);
        cxGrid1->SetRowHeight(100);
    } else {
        cxGrid1->SetColumnVisible(QStringLiteral("LISTEFIYAT1"), true);
        // A column the customer-type rules withdrew does not come back on a relayout.
        cxGrid1->SetColumnVisible(QStringLiteral("KAMPFIYAT"),
                                  cxGrid1->IsColumnOffered(QStringLiteral("KAMPFIYAT")));
        cxGrid1->SetColumnVisible(QStringLiteral("NETFIYAT"), true);
        // The narrow layout hid the VAT-inclusive price; it comes back unless the user hid it.
        cxGrid1->SetColumnVisible(QStringLiteral("KDVDAHIL"), !m_kdvDahilGizli);
        cxGrid1->SetColumnVisible(kFiyatBilgisi, false);
        cxGrid1->SetRowHeight(40);
    }
    // Proportional widths are applied after the visibility changes. In the narrow layout, the
    // fixed widths for the OEM and "Fiyat Bilgisi" columns and the 100 px row height are then set
    // again on top of them.
    cxGrid1->ApplyProportionalWidths();
    if (narrow) {
        for (const char *field : {"OEM1", "OEM2", "OEM3"})
            cxGrid1->SetColumnWidth(QLatin1String(field), 80);
        cxGrid1->SetColumnWidth(kFiyatBilgisi, 150);
        cxGrid1->SetRowHeight(100);
    }
}
