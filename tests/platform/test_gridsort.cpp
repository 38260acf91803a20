#include "common/core/dataset.h"
#include "common/core/wirereply.h"
#include "platform/gridfiltermodel.h"
#include "platform/gridmodel.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <numeric>

using platform::DataSet;
using platform::GridFilterModel;
using platform::GridModel;

// Sorting goes by ranks worked out once per column (on a worker for big tables); the order must
// be the one the row-by-row comparison gives, ties keeping the order the rows had.
class TestGridSort : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void ordersAsTheComparisonDoes_data();
    void ordersAsTheComparisonDoes();
    void keepsTheOrderUntilTheRanksArrive();
    void ranksOfEarlierRowsAreNotApplied();
    void editedValuesAreSortedAgain_data();
    void editedValuesAreSortedAgain();
};

namespace {

// Awkward text: Turkish letters and case pairs, empty and null, digits read as numbers, equal
// values (and values equal but for case) for the ties; numbers with equal values and nulls.
const char *kAwkward = R"({"columns":[
 {"name":"NO","type":"Integer","size":0},
 {"name":"AD","type":"String","size":50},
 {"name":"TUTAR","type":"Float","size":0},
 {"name":"ADET","type":"Integer","size":0},
 {"name":"TARIH","type":"Date","size":0},
 {"name":"AKTIF","type":"Boolean","size":0},
 {"name":"NOT","type":"Memo","size":0}],
 "rows":[
 [1,"ılık",2.5,3,45000,true,"b"],
 [2,"Işık",null,1,null,false,""],
 [3,"istanbul",2.5,3,45001,null,null],
 [4,"İzmir",-1,null,44000,true,"B"],
 [5,"",0,0,45000,false,"a"],
 [6,null,-0.0,2,45000,true,"ç"],
 [7,"parça 10",1e9,3,45002,false,"c"],
 [8,"parça 9",2.5,-4,null,true,"ğ"],
 [9,"PARÇA 9",7,3,45000,null,"g"],
 [10,"şube",2.5,1,44999,true,"ö"],
 [11,"sube",null,1,45000,false,"o"],
 [12,"çam",0.1,3,45000,true,"ü"],
 [13,"cam",0.1,0,45001,false,"u"],
 [14,"Çam",3,3,45000,true,"z"],
 [15,"  boşluk",2.5,1,45000,false,"ş"],
 [16,"ılık",1,2,45000,true,"s"],
 [17,"öğe",2,2,null,false,"I"],
 [18,"oge",2,3,45000,true,"i"],
 [19,"ü",2,0,45000,null,"İ"],
 [20,"parça 010",2,1,45000,true,"ı"]]})";

platform::ColumnLayout Layout()
{
    return {{.field = "NO"},    {.field = "AD"},    {.field = "TUTAR"}, {.field = "ADET"},
            {.field = "TARIH"}, {.field = "AKTIF"}, {.field = "NOT"},   {.field = "YOK"}};
}

// The grid's comparison, row by row, as a stable sort of the rows as they stand.
std::vector<int> ByComparison(const GridModel &model, std::vector<int> rows, int column,
                              Qt::SortOrder order)
{
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? model.LessThan(column, a, b)
                                           : model.LessThan(column, b, a);
    });
    return rows;
}

std::vector<int> Shown(const GridFilterModel &rows)
{
    std::vector<int> shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown.push_back(rows.SourceRow(row));
    return shown;
}

QString Numbers(const GridModel &model, const std::vector<int> &rows)
{
    QStringList numbers;
    for (const int row : rows)
        numbers.append(QString::number(model.Data()->FieldByName("NO").IntAt(row)));
    return numbers.join(',');
}

// Sorts and waits for the order, however it is worked out.
void SortAndWait(GridFilterModel &rows, int column, Qt::SortOrder order)
{
    rows.sort(column, order);
    QTRY_VERIFY(!rows.IsSorting());
}

} // namespace

void TestGridSort::ordersAsTheComparisonDoes_data()
{
    QTest::addColumn<QString>("first"); // the column sorted before, "" for none
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<bool>("onWorker");
    for (const bool onWorker : {false, true}) {
        const char *where = onWorker ? "on a worker" : "at once";
        for (const char *field : {"AD", "TUTAR", "ADET", "TARIH", "AKTIF", "NOT", "YOK"}) {
            QTest::addRow("%s ascending, %s", field, where) << "" << field << false << onWorker;
            QTest::addRow("%s descending, %s", field, where) << "" << field << true << onWorker;
        }
        // Ties keep the order of the sort before.
        QTest::addRow("ADET after NOT, %s", where) << "NOT"
                                                   << "ADET" << false << onWorker;
        QTest::addRow("AD after TUTAR, %s", where) << "TUTAR"
                                                   << "AD" << true << onWorker;
        QTest::addRow("TUTAR after AD, %s", where) << "AD"
                                                   << "TUTAR" << false << onWorker;
    }
}

void TestGridSort::ordersAsTheComparisonDoes()
{
    QFETCH(QString, first);
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(bool, onWorker);
    GridModel model(Layout());
    model.SetDataSet(platform::DecodeTable(QByteArray(kAwkward)));
    GridFilterModel rows(model);
    rows.SetBackgroundSortRows(onWorker ? 1 : 1000000);

    std::vector<int> expected(size_t(model.rowCount()));
    std::iota(expected.begin(), expected.end(), 0);
    if (!first.isEmpty()) {
        SortAndWait(rows, model.ColumnOf(first), Qt::AscendingOrder);
        expected = ByComparison(model, expected, model.ColumnOf(first), Qt::AscendingOrder);
        QCOMPARE(Numbers(model, Shown(rows)), Numbers(model, expected));
    }
    const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    SortAndWait(rows, model.ColumnOf(field), order);
    expected = ByComparison(model, expected, model.ColumnOf(field), order);
    QCOMPARE(Numbers(model, Shown(rows)), Numbers(model, expected));
}

void TestGridSort::keepsTheOrderUntilTheRanksArrive()
{
    GridModel model(Layout());
    model.SetDataSet(platform::DecodeTable(QByteArray(kAwkward)));
    GridFilterModel rows(model);
    rows.SetBackgroundSortRows(1);
    QSignalSpy sorted(&rows, &GridFilterModel::Sorted);
    QSignalSpy layouts(&rows, &QAbstractItemModel::layoutChanged);

    rows.sort(model.ColumnOf("AD"));
    QVERIFY(rows.IsSorting());
    QCOMPARE(layouts.count(), 0);
    QCOMPARE(rows.SourceRow(0), 0);
    QVERIFY(sorted.wait());
    QCOMPARE(layouts.count(), 1); // the new order in one piece
    QCOMPARE(Numbers(model, Shown(rows)),
             QStringLiteral("6,5,15,13,12,14,1,16,2,3,4,18,17,8,9,7,20,11,10,19"));

    // The column's ranks are known now: the other direction comes at once.
    rows.sort(model.ColumnOf("AD"), Qt::DescendingOrder);
    QVERIFY(!rows.IsSorting());
    QCOMPARE(sorted.count(), 2);
    QCOMPARE(rows.SourceRow(0), 18);
}

void TestGridSort::ranksOfEarlierRowsAreNotApplied()
{
    GridModel model(Layout());
    model.SetDataSet(platform::DecodeTable(QByteArray(kAwkward)));
    GridFilterModel rows(model);
    rows.SetBackgroundSortRows(1);
    rows.sort(model.ColumnOf("AD"));
    QVERIFY(rows.IsSorting());

    // New rows arrive while the old ones are being ranked: fewer of them, in other places.
    model.SetDataSet(platform::DecodeTable(QByteArray(R"({"columns":[
 {"name":"NO","type":"Integer","size":0},{"name":"AD","type":"String","size":50}],
 "rows":[[1,"zeytin"],[2,"Ağaç"],[3,"ılgın"]]})")));
    QTRY_VERIFY(!rows.IsSorting());
    QTest::qWait(50); // the earlier ranks, had they been kept, would have arrived by now
    QCOMPARE(Numbers(model, Shown(rows)), QStringLiteral("2,3,1"));
}

void TestGridSort::editedValuesAreSortedAgain_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::newRow("at once") << false;
    QTest::newRow("on a worker") << true;
}

void TestGridSort::editedValuesAreSortedAgain()
{
    QFETCH(bool, onWorker);
    GridModel model(Layout());
    model.SetDataSet(platform::DecodeTable(QByteArray(kAwkward)));
    GridFilterModel rows(model);
    rows.SetBackgroundSortRows(onWorker ? 1 : 1000000);
    SortAndWait(rows, model.ColumnOf("AD"), Qt::AscendingOrder);

    // The owning window renames a row in place and says so.
    DataSet &data = *model.Data();
    data.SetRow(18); // "ü"
    data.Edit();
    data.FieldByName("AD").SetAsString(QStringLiteral("Ahmet"));
    data.Post();
    model.RowsChanged(18, 18);
    QTRY_VERIFY(!rows.IsSorting());
    QCOMPARE(Numbers(model, Shown(rows)),
             QStringLiteral("6,5,15,19,13,12,14,1,16,2,3,4,18,17,8,9,7,20,11,10"));
}

QTEST_MAIN(TestGridSort)
#include "test_gridsort.moc"
