/*
 * Tests GridView, the table widget that shows a DataSet through a ColumnLayout, together with its
 * filter popups, footer summaries, column chooser, focus signals, incremental search, row sizing
 * and custom cell painting. The helpers build a five-row dataset, put it in a shown grid with
 * count and sum footers, and drive the header's filter buttons and the chooser menu the way a user
 * would. Rows are checked through ShownIds, which maps each shown row back to its source row and
 * reads its SIRANO value. The locale is set to Turkish before every test, so every expected number
 * uses comma decimals and dot thousands.
 */
#include "common/core/dataset.h"
#include "platform/gridfilterpopup.h"
#include "platform/gridheader.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using platform::CellKind;
using platform::ColumnLayout;
using platform::DataSet;
using platform::FieldType;
using platform::GridView;
using platform::SummaryKind;

class TestGridView : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test; footer and filter texts are compared as formatted strings, so "10,50"
    // and "1.000,50" depend on this locale.
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void headerFilterKeepsMatchingRowsAndFooterFollows();
    void filterListsValuesOfRowsOtherFiltersLeave();
    void footerFollowsEditsAndNewLoads();
    void columnChooserListsExactlyTheOfferedColumns();
    void everyColumnHasAName();
    void filterListShowsDottedCapitalsWhole();
    void doubleClickNamesSourceRowAndField();
    void focusIsDroppedWhenNewRowsArrive();
    void incrementalSearchWorksOnlyInSearchableColumns();
    void rowHeightHoldsForEveryRow();
    void keepsRoomForItsMinimumRowsAsTheyCome_data();
    void keepsRoomForItsMinimumRowsAsTheyCome();
    void cellPainterGetsSourceRowsAndSelection();
};

namespace {

// One input row for Basket; the fields follow the dataset's field order SIRANO, MARKA, MIKTAR,
// NETTUTAR, SEC.
struct Line
{
    int id;
    const char *brand; // null for no brand
    double quantity;
    double amount;
    // Stored in SEC; the layout shows it as a check box.
    int sec;
};

// Basket-like rows: id, brand, quantity, amount, selection mark.
std::unique_ptr<DataSet> Basket(const std::vector<Line> &lines)
{
    // Values are appended field by field for each line, so all five fields end with the same
    // number of values.
    auto ds = std::make_unique<DataSet>();
    ds->AddField("SIRANO", FieldType::Integer);
    ds->AddField("MARKA", FieldType::String, 50);
    ds->AddField("MIKTAR", FieldType::Float).SetDisplayFormat("#,###,##0.00");
    ds->AddField("NETTUTAR", FieldType::Float).SetDisplayFormat("#,###,##0.00");
    ds->AddField("SEC", FieldType::Integer);
    for (const Line &line : lines) {
        ds->Fields(0).AppendInt(line.id);
        if (line.brand)
            ds->Fields(1).AppendUtf8(line.brand);
        else
            ds->Fields(1).AppendNull();
        ds->Fields(2).AppendDouble(line.quantity);
        ds->Fields(3).AppendDouble(line.amount);
        ds->Fields(4).AppendInt(line.sec);
    }
    ds->Open();
    ds->EndAppend();
    return ds;
}

std::unique_ptr<DataSet> FiveLines()
{
    return Basket({{1, "BOSCH", 1.5, 10, 1},
                   {2, "MANN", 2, 20, 0},
                   {3, "BOSCH", 2, 30.25, 1},
                   {4, "VALEO", 1, 5, 0},
                   {5, nullptr, 4, 1, 1}});
}

ColumnLayout BasketLayout()
{
    // SEC is a check box that is neither offered, filterable nor searchable; SIRANO is hidden and
    // not offered; FIYATBILGISI has no field in Basket, so it is only drawn through a cell
    // painter.
    return {
        {.field = "SEC",
         .caption = "Seç",
         .offered = false,
         .kind = CellKind::CheckBox,
         .filterable = false,
         .searchable = false},
        {.field = "SIRANO", .shown = false, .offered = false, .weight = 0},
        {.field = "MARKA", .caption = "Marka", .weight = 2},
        {.field = "MIKTAR", .caption = "Miktar"},
        {.field = "NETTUTAR", .caption = "Net Tutar"},
        {.field = "FIYATBILGISI",
         .caption = "Fiyat Bilgisi",
         .shown = false,
         .kind = CellKind::CustomDrawn},
    };
}

// A grid on screen with the basket's footer: count under MARKA, sums of MIKTAR and NETTUTAR.
std::unique_ptr<GridView> ShownGrid()
{
    auto grid = std::make_unique<GridView>(BasketLayout());
    grid->SetSummaries({{"MARKA", SummaryKind::Count, {}},
                        {"MIKTAR", SummaryKind::Sum, {}},
                        {"NETTUTAR", SummaryKind::Sum, {}}});
    grid->SetDataSet(FiveLines());
    grid->resize(800, 400);
    grid->show();
    // Tests that click or repaint need the window really on screen; a failed wait only warns, and
    // the test's own checks then fail.
    if (!QTest::qWaitForWindowExposed(grid.get()))
        qWarning("grid not exposed");
    return grid;
}

QString Footer(const GridView &grid)
{
    return grid.FooterText("MARKA") + "|" + grid.FooterText("MIKTAR") + "|" +
           grid.FooterText("NETTUTAR");
}

QString ShownIds(const GridView &grid)
{
    QStringList ids;
    // SourceRow converts a shown row, after sorting and filtering, into the dataset row whose
    // SIRANO is read.
    for (int row = 0; row < grid.ShownRowCount(); ++row)
        ids.append(QString::number(grid.Data()->Fields(0).IntAt(grid.SourceRow(row))));
    return ids.join(',');
}

platform::GridHeader &Header(GridView &grid)
{
    // Relies on the table's horizontal header being a GridHeader.
    return static_cast<platform::GridHeader &>(*grid.Table().horizontalHeader());
}

platform::GridFilterPopup *OpenFilter(GridView &grid, const char *field)
{
    const QRect button = Header(grid).FilterButtonRect(grid.Model().ColumnOf(field));
    // An invalid rect means the column has no filter button, as for SEC, and the helper then opens
    // nothing.
    if (!button.isValid())
        return nullptr;
    // The rect is in header viewport coordinates, so the click goes to the viewport, not the
    // header.
    QTest::mouseClick(Header(grid).viewport(), Qt::LeftButton, {}, button.center());
    return grid.findChild<platform::GridFilterPopup *>();
}

QString Entries(platform::GridFilterPopup &popup)
{
    QStringList entries;
    for (int i = 0; i < popup.List().count(); ++i) {
        const QListWidgetItem *item = popup.List().item(i);
        // Each entry is written as its text plus "+" when ticked or "-" when not, in list order.
        entries.append(item->text() + (item->checkState() == Qt::Checked ? "+" : "-"));
    }
    return entries.join(',');
}

void Tick(platform::GridFilterPopup &popup, const QString &text, bool on)
{
    const auto items = popup.List().findItems(text, Qt::MatchExactly);
    // The entry must match exactly once; a missing or repeated text fails the check instead of
    // ticking something else.
    QVERIFY2(items.size() == 1, qPrintable(text));
    items.front()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QString ChooserEntries(GridView &grid)
{
    auto *button = grid.findChild<QToolButton *>("columnChooser");
    QStringList entries;
    for (const QAction *action : button->menu()->actions())
        entries.append(action->text() + (action->isChecked() ? ":on" : ":off"));
    return entries.join(',');
}

QAction *ChooserAction(GridView &grid, const QString &text)
{
    for (QAction *action : grid.findChild<QToolButton *>("columnChooser")->menu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

void TestGridView::headerFilterKeepsMatchingRowsAndFooterFollows()
{
    auto grid = ShownGrid();
    // Count 5 includes the row with a null MARKA; 10,50 and 66,25 are the sums of all five rows.
    QCOMPARE(Footer(*grid), QStringLiteral("5|10,50|66,25"));

    platform::GridFilterPopup *popup = OpenFilter(*grid, "MARKA");
    QVERIFY(popup);
    // The list holds (Tümü), then (Boş) for the null brand, then the distinct brands, all ticked
    // while no filter is set.
    QCOMPARE(Entries(*popup), QStringLiteral("(Tümü)+,(Boş)+,BOSCH+,MANN+,VALEO+"));
    // Unticking (Tümü) unticks every entry, as the next comparison shows.
    Tick(*popup, "(Tümü)", false);
    QCOMPARE(Entries(*popup), QStringLiteral("(Tümü)-,(Boş)-,BOSCH-,MANN-,VALEO-"));
    QVERIFY(!popup->OkButton().isEnabled()); // a filter that keeps no row is not offered
    Tick(*popup, "BOSCH", true);
    Tick(*popup, "(Boş)", true);
    // Keeps rows whose MARKA is BOSCH or null: ids 1, 3 and 5, with MIKTAR 1.5+2+4 = 7.5 and
    // NETTUTAR 10+30.25+1 = 41.25.
    QTest::mouseClick(&popup->OkButton(), Qt::LeftButton);

    QCOMPARE(ShownIds(*grid), QStringLiteral("1,3,5"));
    QCOMPARE(Footer(*grid), QStringLiteral("3|7,50|41,25"));
    // The filter button sits in the header, so the check proves the click did not reach the
    // header's sort handling.
    QCOMPARE(Header(*grid).sortIndicatorSection(), -1); // the button press did not sort

    // The list opened again shows the filter in force.
    popup = OpenFilter(*grid, "MARKA");
    QVERIFY(popup);
    QCOMPARE(Entries(*popup), QStringLiteral("(Tümü)-,(Boş)+,BOSCH+,MANN-,VALEO-"));
    // Ticking (Tümü) again selects every value, which removes the filter.
    Tick(*popup, "(Tümü)", true);
    QTest::mouseClick(&popup->OkButton(), Qt::LeftButton);
    QCOMPARE(ShownIds(*grid), QStringLiteral("1,2,3,4,5"));
    QCOMPARE(Footer(*grid), QStringLiteral("5|10,50|66,25"));
}

void TestGridView::filterListsValuesOfRowsOtherFiltersLeave()
{
    auto grid = ShownGrid();
    // Leaves ids 1 and 3, so the MIKTAR list offers only their values 1.5 and 2.
    grid->SetColumnFilter("MARKA", {"BOSCH"});
    platform::GridFilterPopup *popup = OpenFilter(*grid, "MIKTAR");
    QVERIFY(popup);
    // Sorted by value, not by text ("2,00" after "1,50").
    QCOMPARE(Entries(*popup), QStringLiteral("(Tümü)+,1,50+,2,00+"));
    Tick(*popup, "2,00", false);
    QTest::mouseClick(&popup->OkButton(), Qt::LeftButton);
    // Only id 1 has MIKTAR 1.5 among the BOSCH rows.
    QCOMPARE(ShownIds(*grid), QStringLiteral("1"));

    // A column without a filter button opens nothing.
    QVERIFY(!OpenFilter(*grid, "SEC"));
    grid->ClearFilters();
    QCOMPARE(grid->ShownRowCount(), 5);
}

void TestGridView::footerFollowsEditsAndNewLoads()
{
    auto grid = ShownGrid();
    grid->SetColumnFilter("MARKA", {"BOSCH"});
    // BOSCH rows 1 and 3: MIKTAR 1.5+2 = 3.5 and NETTUTAR 10+30.25 = 40.25.
    QCOMPARE(Footer(*grid), QStringLiteral("2|3,50|40,25"));

    // The owning window changes a value in place and says so.
    DataSet &data = *grid->Data();
    // Source row 2 is id 3, a BOSCH row, so its MIKTAR change from 2 to 12 shows in the footer:
    // 1.5+12 = 13.5.
    data.SetRow(2);
    data.Edit();
    data.FieldByName("MIKTAR").SetAsFloat(12);
    data.Post();
    // The footer is recomputed only after the grid is told which rows changed.
    grid->RowsChanged(2, 2);
    QCOMPARE(Footer(*grid), QStringLiteral("2|13,50|40,25"));

    // A new load keeps the filter the user set.
    grid->SetDataSet(
        Basket({{7, "BOSCH", 1, 1000, 0}, {8, "MANN", 1, 1, 0}, {9, "BOSCH", 2, 0.5, 0}}));
    QCOMPARE(ShownIds(*grid), QStringLiteral("7,9"));
    // Rows 7 and 9: MIKTAR 1+2 = 3, NETTUTAR 1000+0.5 = 1000.5 shown with a dot thousands
    // separator.
    QCOMPARE(Footer(*grid), QStringLiteral("2|3,00|1.000,50"));

    grid->SetDataSet(Basket({}));
    // An empty dataset gives a zero count and zero sums, still in the column's display format.
    QCOMPARE(Footer(*grid), QStringLiteral("0|0,00|0,00"));
}

void TestGridView::columnChooserListsExactlyTheOfferedColumns()
{
    GridView grid({
        {.field = "A", .caption = "Alfa"},
        {.field = "B", .caption = "Beta", .shown = false},
        {.field = "C", .caption = "Gizli", .shown = false, .offered = false},
        {.field = "D", .caption = "Sabit", .offered = false},
        {.field = "PKOD", .caption = "", .shown = false},
        {.field = "KDV", .shown = false},
    });
    // C and D are not offered, so they are left out whatever their visibility; PKOD and KDV have
    // no caption and are listed by field name.
    QCOMPARE(ChooserEntries(grid), QStringLiteral("Alfa:on,Beta:off,PKOD:off,KDV:off"));

    // Triggering a chooser action shows its column; SetColumnVisible is reflected back in the
    // action's check state.
    ChooserAction(grid, "Beta")->trigger();
    QVERIFY(grid.IsColumnVisible("B"));
    grid.SetColumnVisible("A", false);
    QCOMPARE(ChooserEntries(grid), QStringLiteral("Alfa:off,Beta:on,PKOD:off,KDV:off"));

    // The customer-type rules switch columns in and out of the chooser.
    grid.SetColumnOffered("C", true);
    grid.SetColumnOffered("B", false);
    QCOMPARE(ChooserEntries(grid), QStringLiteral("Alfa:off,Gizli:off,PKOD:off,KDV:off"));
    QVERIFY(grid.IsColumnVisible("B")); // withdrawing from the chooser does not hide
}

void TestGridView::everyColumnHasAName()
{
    GridView grid({
        {.field = "LISTEFIYAT1", .caption = "Liste Fiyatı"},
        {.field = "PKOD", .caption = "", .shown = false},
        {.field = "FIYAT", .caption = "Liste Fiyatı", .shown = false},
        {.field = "KAMPFIYAT", .caption = "Liste Fiyatı", .offered = false},
    });
    // A column without a caption is headed by its field; equal captions in the chooser are told
    // apart (a column not offered does not count).
    QCOMPARE(ChooserEntries(grid),
             QStringLiteral("Liste Fiyatı (LISTEFIYAT1):on,PKOD:off,Liste Fiyatı (FIYAT):off"));
    // The empty caption also falls back to the field name in the model's header data.
    QCOMPARE(grid.Model().headerData(grid.Model().ColumnOf("PKOD"), Qt::Horizontal).toString(),
             QStringLiteral("PKOD"));
    grid.SetColumnOffered("FIYAT", false);
    // With FIYAT withdrawn, the caption is no longer shared among offered columns, so the
    // bracketed field is dropped.
    QCOMPARE(ChooserEntries(grid), QStringLiteral("Liste Fiyatı:on,PKOD:off"));
}

void TestGridView::doubleClickNamesSourceRowAndField()
{
    auto grid = ShownGrid();
    grid->Table().sortByColumn(grid->Model().ColumnOf("MIKTAR"), Qt::DescendingOrder);
    // Descending MIKTAR: id 5 (4), ids 2 and 3 (both 2, in source order), id 1 (1.5), id 4 (1).
    QCOMPARE(ShownIds(*grid), QStringLiteral("5,2,3,1,4"));

    QSignalSpy clicks(grid.get(), &GridView::DoubleClicked);
    QTableView &table = grid->Table();
    // Shown row 1 is id 2, which sits at source row 1; the signal must carry that source row, not
    // the shown one.
    const QRect cell = table.visualRect(table.model()->index(1, grid->Model().ColumnOf("MARKA")));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    // A single click precedes the double click, as a real user produces it; the spy must still
    // count just one DoubleClicked.
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 1); // MANN is row 1 of the data, shown second
    QCOMPARE(clicks.at(0).at(1).toString(), QStringLiteral("MARKA"));
    QCOMPARE(grid->FocusedSourceRow(), 1);
    QCOMPARE(grid->FocusedField(), QStringLiteral("MARKA"));

    // Shown row 0 is id 5, source row 4, whose SEC is 1.
    const QRect check = table.visualRect(table.model()->index(0, grid->Model().ColumnOf("SEC")));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, check.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, check.center());
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(clicks.at(1).at(0).toInt(), 4);
    QCOMPARE(clicks.at(1).at(1).toString(), QStringLiteral("SEC"));
    // Read-only: the check box did not change by itself.
    QCOMPARE(grid->Data()->FieldByName("SEC").IntAt(4), 1);
}

void TestGridView::focusIsDroppedWhenNewRowsArrive()
{
    auto grid = ShownGrid();
    QSignalSpy focus(grid.get(), &GridView::FocusedRowChanged);
    grid->SetFocusedSourceRow(3);
    QCOMPARE(grid->FocusedSourceRow(), 3);
    grid->SetDataSet(FiveLines());
    // A new load clears the focus, and FocusedRowChanged reports -1 after the earlier 3.
    QCOMPARE(grid->FocusedSourceRow(), -1);
    QCOMPARE(focus.count(), 2);
    QCOMPARE(focus.at(0).at(0).toInt(), 3);
    QCOMPARE(focus.at(1).at(0).toInt(), -1);
}

void TestGridView::incrementalSearchWorksOnlyInSearchableColumns()
{
    auto grid = ShownGrid();
    QTableView &table = grid->Table();
    table.setFocus();
    table.setCurrentIndex(table.model()->index(0, grid->Model().ColumnOf("MARKA")));
    // Typing "va" in MARKA moves to VALEO, which is source row 3.
    QTest::keyClicks(&table, "va");
    QCOMPARE(grid->FocusedSourceRow(), 3);

    // Waiting past the keyboard input interval starts a fresh search instead of extending "va".
    QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search, not "va" + "m"
    table.setCurrentIndex(table.model()->index(0, grid->Model().ColumnOf("SEC")));
    QTest::keyClicks(&table, "m");
    // SEC is not searchable, so "m" leaves the focus on source row 0 instead of moving to MANN at
    // source row 1.
    QCOMPARE(grid->FocusedSourceRow(), 0);
}

void TestGridView::rowHeightHoldsForEveryRow()
{
    std::vector<Line> lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back({i, "X", 1, 1, 0});
    GridView grid(BasketLayout());
    grid.SetDataSet(Basket(lines));
    // 40 is the default row height, checked on the last of the 1000 rows.
    QCOMPARE(grid.Table().rowHeight(999), 40);
    grid.SetRowHeight(100);
    QCOMPARE(grid.Table().rowHeight(0), 100);
    QCOMPARE(grid.Table().rowHeight(999), 100);
    // The vertical header's Fixed mode keeps each row at the set height.
    QCOMPARE(grid.Table().verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    grid.SetDataSet(Basket(lines)); // a new load keeps it
    QCOMPARE(grid.Table().rowHeight(500), 100);
}

void TestGridView::keepsRoomForItsMinimumRowsAsTheyCome_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("room"); // rows the minimum height holds
    // Each row gives the data rows and the rows the minimum height makes room for: at least one,
    // at most the eight set by SetMinimumRows.
    QTest::newRow("none: one row's room") << 0 << 1;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("eight") << 8 << 8;
    QTest::newRow("twenty: eight") << 20 << 8;
}

void TestGridView::keepsRoomForItsMinimumRowsAsTheyCome()
{
    QFETCH(int, rows);
    QFETCH(int, room);
    GridView grid(BasketLayout());
    grid.SetMinimumRows(8);
    grid.SetDataSet(Basket({}));
    const int empty = grid.minimumHeight();
    std::vector<Line> lines;
    for (int i = 0; i < rows; ++i)
        lines.push_back({i, "X", 1, 1, 0});
    grid.SetDataSet(Basket(lines));
    // The growth over the empty grid is counted from one row, e.g. 20 rows hold 8, so 7 extra row
    // heights.
    QCOMPARE(grid.minimumHeight() - empty, (room - 1) * grid.RowHeight());
    // What the minimum holds beside the rows: the header, the footer, a scroll bar.
    QVERIFY(empty >= grid.RowHeight() + 40);
}

void TestGridView::cellPainterGetsSourceRowsAndSelection()
{
    auto grid = ShownGrid();
    grid->SetColumnVisible("FIYATBILGISI", true);
    QStringList painted;
    grid->SetCellPainter("FIYATBILGISI", [&](QPainter &painter, const QStyleOptionViewItem &option,
                                             const platform::GridCell &cell) {
        // The painter receives the shown row, the source row and whether the row is selected, and
        // uses the selection colour from the cell's appearance.
        painter.fillRect(option.rect, cell.selected ? cell.appearance.selection : Qt::white);
        painted.append(QStringLiteral("%1>%2%3")
                           .arg(cell.shownRow)
                           .arg(cell.data.FieldByName("SIRANO").IntAt(cell.sourceRow))
                           .arg(cell.selected ? "*" : ""));
    });
    // Ascending NETTUTAR gives ids 5, 4, 1, 2, 3 on shown rows 0 to 4.
    grid->Table().sortByColumn(grid->Model().ColumnOf("NETTUTAR"), Qt::AscendingOrder);
    // Source row 1 is id 2, shown at row 3, so only "3>2*" is marked selected.
    grid->SetFocusedSourceRow(1);
    painted.clear();
    grid->Table().viewport()->repaint();
    // A repaint may paint a cell more than once and in any order, so duplicates are removed and
    // the list sorted before comparing.
    painted.removeDuplicates();
    painted.sort();
    QCOMPARE(painted.join(','), QStringLiteral("0>5,1>4,2>1,3>2*,4>3"));
}

void TestGridView::filterListShowsDottedCapitalsWhole()
{
    // In the grid's own bold font, as the header's button opens it.
    QWidget owner;
    // A bold 13-pixel font on the parent widget is inherited by the popup's list.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    owner.setFont(font);
    auto *popup = new platform::GridFilterPopup({{QStringLiteral("ÜMİT OTO"), {}},
                                                 {QStringLiteral("ÖZDEMİR"), {}},
                                                 {QStringLiteral("İĞNE"), {}}},
                                                {}, true, false, &owner);
    popup->show();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    auto *list = popup->findChild<QListWidget *>();
    QVERIFY(list);
    const QFontMetrics fm(list->font());
    // The height of these capitals with dots and marks above and below sets the least height each
    // list row must have, plus two pixels.
    const int glyphs = fm.boundingRect(QStringLiteral("ÜÖİĞŞÇ")).height();
    for (int i = 0; i < list->count(); ++i)
        QVERIFY2(list->visualItemRect(list->item(i)).height() >= glyphs + 2,
                 qPrintable(list->item(i)->text() +
                            QStringLiteral(": %1 for %2")
                                .arg(list->visualItemRect(list->item(i)).height())
                                .arg(glyphs)));
    popup->close();
}

QTEST_MAIN(TestGridView)
#include "test_gridview.moc"
