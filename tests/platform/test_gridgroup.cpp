/*
 * Tests a grid grouped by salesperson, with group footers that sum amounts and count dates, built
 * on order data made in code. GroupedGrid builds and shows the grid. Shown flattens the group
 * model into one line of group headers, order numbers and footers, which the tests compare. The
 * checks cover group order under sorting and filtering, footer sums on many rows, opening and
 * closing groups by mouse, keys and focus, and the grid's own footer and column layout when
 * grouping changes.
 */
#include "common/core/dataset.h"
#include "platform/gridgroupmodel.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <map>

using platform::DataSet;
using platform::FieldType;
using platform::GridGroupModel;
using platform::GridRowKind;
using platform::GridView;
using platform::SummaryKind;

// A grid grouped by one column with group footers, on a table of orders made for the test.
class TestGridGroup : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void showsGroupsInOrderWithTheirFooters_data();
    void showsGroupsInOrderWithTheirFooters();
    void groupFooterSumsAreTheSumsOfTheirRows();
    void opensAndClosesAGroupByClickAndByFocus();
    void keepsTheColumnsAndTheGridFooter();
};

namespace {

// One order. satici and tutar may be null or NaN to produce null fields.
struct Order
{
    int id;
    const char *satici; // null: no salesperson
    double tutar;       // NaN: no amount
};

// Fills the fields column by column, by index in the order they were added: IDNO, SATICIADI,
// TUTAR, TARIH. TARIH is 46000 + id, so every row has a date, which is what the Count summary on
// TARIH counts.
std::unique_ptr<DataSet> Orders(const std::vector<Order> &orders)
{
    auto ds = std::make_unique<DataSet>();
    ds->AddField("IDNO", FieldType::Integer);
    ds->AddField("SATICIADI", FieldType::String, 50);
    ds->AddField("TUTAR", FieldType::Float).SetDisplayFormat("#,###,##0.00");
    ds->AddField("TARIH", FieldType::Date);
    for (const Order &o : orders) {
        ds->Fields(0).AppendInt(o.id);
        if (o.satici)
            ds->Fields(1).AppendUtf8(o.satici);
        else
            ds->Fields(1).AppendNull();
        if (std::isnan(o.tutar))
            ds->Fields(2).AppendNull();
        else
            ds->Fields(2).AppendDouble(o.tutar);
        ds->Fields(3).AppendDouble(46000 + o.id);
    }
    // Open and then EndAppend are called only after all values are appended.
    ds->Open();
    ds->EndAppend();
    return ds;
}

std::unique_ptr<DataSet> SevenOrders()
{
    return Orders({{1, "MEHMET", 100.10},
                   {2, "AYŞE", 20.25},
                   {3, "ZEYNEP", 7},
                   {4, "AYŞE", 1000},
                   {5, nullptr, 3.5},
                   {6, "MEHMET", std::nan("")},
                   {7, "ÇETİN", 0.65}});
}

std::unique_ptr<GridView> GroupedGrid()
{
    // SATICIADI is a hidden column that is still used for grouping. Columns are SATICIADI 0, TARIH
    // 1, IDNO 2, TUTAR 3.
    auto grid = std::make_unique<GridView>(platform::ColumnLayout{
        {.field = "SATICIADI", .shown = false},
        {.field = "TARIH"},
        {.field = "IDNO"},
        {.field = "TUTAR"},
    });
    // The grid footer and the group footers use the same summaries. Grouping is set after the
    // data.
    grid->SetSummaries({{"TUTAR", SummaryKind::Sum, {}}, {"TARIH", SummaryKind::Count, {}}});
    grid->SetDataSet(SevenOrders());
    grid->SetGrouping("SATICIADI");
    grid->SetGroupSummaries({{"TUTAR", SummaryKind::Sum, {}}, {"TARIH", SummaryKind::Count, {}}});
    // Shown and exposed so that visualRect and the mouse clicks land on real geometry.
    grid->resize(600, 400);
    grid->show();
    if (!QTest::qWaitForWindowExposed(grid.get()))
        qWarning("grid not exposed");
    return grid;
}

// Every row as shown: "[SATICIADI]" for a group row (+ open, - closed), the order number
// for a row, "=TUTAR/TARIH" for a footer.
QString Shown(const GridView &grid)
{
    const GridGroupModel &g = *grid.Groups();
    QStringList rows;
    for (int row = 0; row < g.rowCount(); ++row) {
        // For each grid row, the group index tells which group's value, open state or footer to
        // read.
        const int group = g.GroupOf(row);
        switch (g.Kind(row)) {
        case GridRowKind::GroupHeader:
            rows << QStringLiteral("[%1]%2").arg(g.GroupValue(group),
                                                 g.IsExpanded(group) ? "+" : "-");
            break;
        case GridRowKind::Data:
            // Fields(0) is IDNO, so the order number is printed rather than the source row index.
            rows << QString::number(grid.Data()->Fields(0).IntAt(g.SourceRow(row)));
            break;
        case GridRowKind::GroupFooter:
            rows << "=" + g.FooterText(group, "TUTAR") + "/" + g.FooterText(group, "TARIH");
            break;
        }
    }
    return rows.join(' ');
}

} // namespace

void TestGridGroup::showsGroupsInOrderWithTheirFooters_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("sortColumn");     // -1: none; else sorted descending
    QTest::addColumn<QStringList>("filter"); // values of SATICIADI kept; empty: all
    QTest::addColumn<QString>("shown");
    // The empty salesperson group comes first. ÇETİN sorts between AYŞE and MEHMET under the
    // Turkish locale.
    QTest::newRow("closed: only groups and footers, empty value first")
        << false << -1 << QStringList()
        << "[]- =3,50/1 [AYŞE]- =1.020,25/2 [ÇETİN]- =0,65/1 [MEHMET]- =100,10/2 [ZEYNEP]- "
           "=7,00/1";
    QTest::newRow("open: rows in their order inside each group")
        << true << -1 << QStringList()
        << "[]+ 5 =3,50/1 [AYŞE]+ 2 4 =1.020,25/2 [ÇETİN]+ 7 =0,65/1 [MEHMET]+ 1 6 =100,10/2 "
           "[ZEYNEP]+ 3 =7,00/1";
    // Column 3 is TUTAR. Descending, AYŞE shows 4 (1000) before 2 (20.25), and MEHMET's order 6
    // with no amount stays after 1. The groups keep their own order.
    QTest::newRow("sorted by amount: groups stay, rows follow the sort")
        << true << 3 << QStringList()
        << "[]+ 5 =3,50/1 [AYŞE]+ 4 2 =1.020,25/2 [ÇETİN]+ 7 =0,65/1 [MEHMET]+ 1 6 =100,10/2 "
           "[ZEYNEP]+ 3 =7,00/1";
    QTest::newRow("filtered, then sorted: the kept rows follow the sort in their groups")
        << true << 3 << QStringList{"AYŞE", "MEHMET"}
        << "[AYŞE]+ 4 2 =1.020,25/2 [MEHMET]+ 1 6 =100,10/2";
    QTest::newRow("closed and sorted: groups and footers as they were")
        << false << 3 << QStringList()
        << "[]- =3,50/1 [AYŞE]- =1.020,25/2 [ÇETİN]- =0,65/1 [MEHMET]- =100,10/2 [ZEYNEP]- "
           "=7,00/1";
    QTest::newRow("filtered: only the groups of the rows kept")
        << true << -1 << QStringList{"AYŞE", "ZEYNEP"}
        << "[AYŞE]+ 2 4 =1.020,25/2 [ZEYNEP]+ 3 =7,00/1";
}

void TestGridGroup::showsGroupsInOrderWithTheirFooters()
{
    QFETCH(bool, expanded);
    QFETCH(int, sortColumn);
    QFETCH(QStringList, filter);
    QFETCH(QString, shown);
    auto grid = GroupedGrid();
    grid->SetGroupsExpanded(expanded);
    if (!filter.isEmpty())
        grid->SetColumnFilter("SATICIADI", filter);
    if (sortColumn >= 0)
        grid->Table().sortByColumn(sortColumn, Qt::DescendingOrder);
    QCOMPARE(Shown(*grid), shown);
    if (sortColumn >= 0) {
        // Sorted back by order number: the rows return to their places in the same groups.
        grid->Table().sortByColumn(2, Qt::AscendingOrder);
        grid->Table().sortByColumn(sortColumn, Qt::DescendingOrder);
        QCOMPARE(Shown(*grid), shown);
    }
}

void TestGridGroup::groupFooterSumsAreTheSumsOfTheirRows()
{
    // 3,000 rows in 37 groups, amounts with cents; each footer against the rows' own sum.
    std::vector<Order> orders;
    // The names stay alive for the whole test because orders holds their raw char pointers.
    std::vector<QByteArray> names;
    for (int g = 0; g < 37; ++g)
        names.push_back("SATICI " + QByteArray::number(g));
    std::map<QString, std::pair<double, int>> expected;
    for (int i = 0; i < 3000; ++i) {
        // 7919 = 37 × 214 + 1, so the group is i % 37. Groups 0–2 get 82 rows and the others 81.
        const QByteArray &name = names[size_t((i * 7919) % 37)];
        // For example, i = 1 gives 4729, so 47.29. The largest product, 2999 × 104729, fits in an
        // int.
        const double tutar = ((i * 104729) % 100000) / 100.0;
        orders.push_back({i, name.constData(), tutar});
        expected[QString::fromUtf8(name)].first += tutar;
        ++expected[QString::fromUtf8(name)].second;
    }
    auto grid = GroupedGrid();
    // New data on an already grouped grid is grouped again by SATICIADI.
    grid->SetDataSet(Orders(orders));
    const GridGroupModel &g = *grid->Groups();
    QCOMPARE(g.GroupCount(), 37);
    int rows = 0;
    for (int group = 0; group < g.GroupCount(); ++group) {
        const auto &[sum, count] = expected.at(g.GroupValue(group));
        QCOMPARE(g.FooterText(group, "TUTAR"),
                 QLocale().toString(sum, 'f', 2)); // the field's format, Turkish separators
        QCOMPARE(g.FooterText(group, "TARIH"), QString::number(count));
        QCOMPARE(g.GroupRowCount(group), count);
        rows += count;
    }
    QCOMPARE(rows, 3000);
}

void TestGridGroup::opensAndClosesAGroupByClickAndByFocus()
{
    auto grid = GroupedGrid();
    grid->SetGroupsExpanded(false);
    QTableView &table = grid->Table();
    QSignalSpy doubleClicks(grid.get(), &GridView::DoubleClicked);
    const auto clickRow = [&](int row) {
        // Column 1 (TARIH) is clicked because column 0 is hidden.
        const QRect cell = table.visualRect(table.model()->index(row, 1));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    };
    // With all groups closed, row 0 is the empty group, row 1 its footer, and row 2 AYŞE's header.
    clickRow(2); // AYŞE's group row
    QCOMPARE(Shown(*grid), QStringLiteral("[]- =3,50/1 [AYŞE]+ 2 4 =1.020,25/2 [ÇETİN]- =0,65/1 "
                                          "[MEHMET]- =100,10/2 [ZEYNEP]- =7,00/1"));
    QCOMPARE(grid->FocusedSourceRow(), -1); // a group row is no record
    const QRect header = table.visualRect(table.model()->index(2, 1));
    // A double-click on a group header is not reported through DoubleClicked.
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, header.center());
    QCOMPARE(doubleClicks.count(), 0);

    // Row 3 is order 2, source row 1, so the double-click left the group open.
    clickRow(3); // the order 2 in it
    QCOMPARE(grid->FocusedSourceRow(), 1);
    clickRow(2);
    // Group 1 is AYŞE; group 0 is the empty value.
    QVERIFY(!grid->Groups()->IsExpanded(1));

    // On a group row the keys open and close it.
    table.setCurrentIndex(table.model()->index(2, 1));
    QTest::keyClick(&table, Qt::Key_Right);
    QVERIFY(grid->Groups()->IsExpanded(1));
    QTest::keyClick(&table, Qt::Key_Minus);
    QVERIFY(!grid->Groups()->IsExpanded(1));

    // Focusing a record of a closed group opens that group.
    grid->SetFocusedSourceRow(5); // order 6, MEHMET
    QCOMPARE(grid->FocusedSourceRow(), 5);
    QVERIFY(grid->Groups()->IsExpanded(3));
}

void TestGridGroup::keepsTheColumnsAndTheGridFooter()
{
    auto grid = GroupedGrid();
    QVERIFY(!grid->IsColumnVisible("SATICIADI"));
    QVERIFY(grid->IsColumnVisible("TUTAR"));
    // The grid's footer counts and sums every row, whatever groups are open.
    grid->SetGroupsExpanded(false);
    // 1131.50 is the sum of every non-null amount, taken over all rows even though every group is
    // closed.
    QCOMPARE(grid->FooterText("TUTAR"), QStringLiteral("1.131,50"));
    QCOMPARE(grid->FooterText("TARIH"), QStringLiteral("7"));
    grid->SetGrouping(QString());
    // An empty field name removes grouping: there is no group model, and the table has just the
    // seven rows.
    QVERIFY(!grid->Groups());
    QCOMPARE(grid->Table().model()->rowCount(), 7);
    QVERIFY(!grid->IsColumnVisible("SATICIADI"));
    // Order and widths of the columns as the user left them survive a change of grouping.
    QHeaderView &header = *grid->Table().horizontalHeader();
    // Column 0 is hidden, so moving TUTAR to visual position 1 makes it the first shown column.
    header.moveSection(header.visualIndex(3), 1); // TUTAR first of the shown
    grid->SetColumnWidth("IDNO", 77);
    grid->SetGrouping("SATICIADI");
    // Shown order by logical index: TUTAR, TARIH, IDNO.
    QCOMPARE(grid->ShownColumns(), (std::vector<int>{3, 1, 2}));
    QCOMPARE(grid->ColumnWidth("IDNO"), 77);
}

QTEST_MAIN(TestGridGroup)
#include "test_gridgroup.moc"
