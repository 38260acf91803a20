/*
 * Tests the grid layer that sits over a decoded table. It covers the width rules (proportional
 * widths and per-column floors) as plain functions, and GridView applying them to visible columns,
 * captions and dates. It also checks GridModel serving display, picture, check, alignment and
 * filter roles by cell kind, and GridFilterModel ordering rows by value. Each test loads its rows
 * from a JSON table through Load and pairs them with a ColumnLayout; the layout, not the data's
 * field order, fixes the model's columns, captions, weights and cell kinds. Every expected text
 * assumes the Turkish locale that init sets.
 */
#include "common/core/dataset.h"
#include "common/core/wirereply.h"
#include "platform/gridfiltermodel.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"
#include "platform/gridwidths.h"
#include "platform/pictures.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using platform::CellKind;
using platform::ColumnLayout;
using platform::DataSet;
using platform::GridModel;
using platform::GridRole;
using platform::Role;

class TestGridModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so every expected string uses Turkish number and date
    // formatting (comma decimals, dot grouping) and Turkish letter order when sorting.
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void widthRule_data();
    void widthRule();
    void widthRuleCountsOnlyVisibleColumns();
    void floorsTakeRoomFromRoomierColumns_data();
    void floorsTakeRoomFromRoomierColumns();
    void ruleShowsCaptionsAndDatesWhole();
    void swapReplacesRowsInOneReset();
    void servesRolesByCellKind_data();
    void servesRolesByCellKind();
    void sortsByValueNotByText_data();
    void sortsByValueNotByText();
};

namespace {

// Has only two of the stock layout's fields, so the layout's other columns have no data behind
// them after this load.
const char *kFirstLoad = R"({"columns":[
 {"name":"STOK_STOKNO","type":"Integer","size":0},
 {"name":"ADI","type":"String","size":100}],
 "rows":[[1,"ESKİ 1"],[2,"ESKİ 2"],[3,"ESKİ 3"]]})";

// Stock-list-like rows: values chosen so that text order and value order differ.
const char *kStock = R"({"columns":[
 {"name":"STOK_STOKNO","type":"Integer","size":0},
 {"name":"ADI","type":"String","size":100},
 {"name":"DURUM","type":"Integer","size":0},
 {"name":"Y","type":"Integer","size":0},
 {"name":"RESIM","type":"Integer","size":0},
 {"name":"SEC","type":"Integer","size":0},
 {"name":"LISTEFIYAT1","type":"Float","size":0},
 {"name":"KUR","type":"Currency","size":0},
 {"name":"TARIH","type":"Date","size":0},
 {"name":"NOTU","type":"Memo","size":0},
 {"name":"KOD","type":"String","size":10},
 {"name":"K","type":"Integer","size":0}],
 "rows":[
 [10,"DEMİR",3,1,1,1,1234567.5,2.25,45000,"satır 1\nsatır 2"," 4",1],
 [20,"ÇELİK",7,0,0,2,9.5,null,45001,null,"X",0],
 [30,"CAM",null,null,null,null,100,1,null,"",null,null],
 [40,"cam kapak",0,2,1,0,10,0,44999,"not","12",1]]})";

// Decodes a JSON table and then gives every float field the list screens' display format; a
// column's own displayFormat in the layout still takes precedence, as the KUR case shows.
std::unique_ptr<DataSet> Load(const char *json)
{
    auto ds = platform::DecodeTable(QByteArray(json));
    // As the list screens do with every float column after a load.
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Fields(i).IsFloatField())
            ds->Fields(i).SetDisplayFormat(QStringLiteral("#,###,##0.00"));
    return ds;
}

ColumnLayout StockLayout()
{
    // Column order follows this list, so STOK_STOKNO is model column 0 even though it is neither
    // shown nor offered. That is why ADI is column 1 and DURUM column 2. KOD is a String field
    // with a status kind, and OEMNO has no field in either table.
    return {
        {.field = "STOK_STOKNO", .shown = false, .offered = false},
        {.field = "ADI", .caption = "Açıklama", .weight = 3, .kind = CellKind::WrappedText},
        {.field = "DURUM", .caption = "Durum", .kind = CellKind::StatusPicture},
        {.field = "Y", .caption = "Yeni", .kind = CellKind::YesNoPicture},
        {.field = "K", .caption = "Kampanyalı", .kind = CellKind::YesPicture},
        {.field = "RESIM", .caption = "Resim", .kind = CellKind::HasPicture},
        {.field = "SEC", .caption = "Seç", .kind = CellKind::CheckBox},
        {.field = "LISTEFIYAT1", .caption = "Liste Fiyatı", .weight = 2},
        {.field = "KUR", .caption = "Kur", .displayFormat = "#,##0.0"},
        {.field = "TARIH", .caption = "Tarih"},
        {.field = "NOTU", .caption = "Not", .kind = CellKind::Memo},
        {.field = "KOD", .caption = "Kod", .kind = CellKind::StatusPicture},
        {.field = "OEMNO", .caption = "Oem No"},
    };
}

// The picture a cell shows, named by the drawn picture it equals.
QString PictureName(const QVariant &decoration)
{
    // An invalid decoration means the cell has no picture at all, which is distinct from an
    // unrecognised one.
    if (!decoration.isValid())
        return QStringLiteral("none");
    const QImage image = decoration.value<QPixmap>().toImage();
    // Matching is by pixel equality against 16-pixel renders, so only statuses 0 to 5 at that size
    // are recognised; any other picture reads as "unknown".
    for (int status = 0; status <= 5; ++status)
        if (image == platform::pictures::Status(status, 16).toImage())
            return QStringLiteral("status%1").arg(status);
    if (image == platform::pictures::YesNo(true, 16).toImage())
        return QStringLiteral("yes");
    if (image == platform::pictures::YesNo(false, 16).toImage())
        return QStringLiteral("no");
    if (image == platform::pictures::HasPicture(16).toImage())
        return QStringLiteral("has-picture");
    return QStringLiteral("unknown");
}

// One cell as the grid's roles serve it.
QString Describe(const GridModel &model, int row, int column)
{
    // Builds one string from six roles so that a single QCOMPARE checks the whole cell.
    const QModelIndex index = model.index(row, column);
    const QVariant display = index.data(Qt::DisplayRole);
    const QVariant check = index.data(Qt::CheckStateRole);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    QString checkText = QStringLiteral("none");
    // An invalid check state means the cell offers no check box ("none"), not an unticked one
    // ("off").
    if (check.isValid())
        checkText = check.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("on")
                                                                 : QStringLiteral("off");
    // Right is tested before centre, so a value carrying both flags reads as "right".
    const QString align = (alignment & Qt::AlignRight)     ? QStringLiteral("right")
                          : (alignment & Qt::AlignHCenter) ? QStringLiteral("centre")
                                                           : QStringLiteral("left");
    // The text part is "none" when DisplayRole is invalid, as for picture cells, but quoted empty
    // text when a value exists and is empty, as for a null number.
    return QStringLiteral("text=%1|picture=%2|check=%3|align=%4|filter=%5")
        .arg(display.isValid() ? "'" + display.toString() + "'" : QStringLiteral("none"),
             PictureName(index.data(Qt::DecorationRole)), checkText, align,
             index.data(Role(GridRole::FilterText)).toString());
}

} // namespace

void TestGridModel::widthRule_data()
{
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<QList<int>>("weights");
    QTest::addColumn<QString>("widths");
    // Every row agrees with a unit of (gridWidth − 30) / sum of weights, rounded down, times each
    // weight. For example, 1342 gives 1312 / 10 = 131, so weight 3 gets 393; and 1000 with weights
    // 3 and 4 gives 970 / 7 = 138, so 414 and 552.
    QTest::newRow("example of the stock list")
        << 1342 << QList<int>{1, 2, 3, 2, 2} << "131,262,393,262,262";
    QTest::newRow("no visible column does nothing") << 1342 << QList<int>{} << "";
    QTest::newRow("one column") << 500 << QList<int>{3} << "468";
    QTest::newRow("unit rounds down") << 1000 << QList<int>{3, 4} << "414,552";
    QTest::newRow("exact unit") << 130 << QList<int>{1, 1} << "50,50";
    // A zero weight is reported as −1, meaning its width is left untouched, and it takes no share:
    // 970 / 2 = 485, so weight 2 gets 970.
    QTest::newRow("zero weight keeps its width") << 1000 << QList<int>{0, 2} << "-1,970";
    QTest::newRow("only zero weights do nothing") << 1000 << QList<int>{0, 0} << "";
    // 35 − 30 = 5 pixels over a weight sum of 10 rounds the unit down to 0, so no widths are
    // returned.
    QTest::newRow("grid too narrow for a pixel does nothing")
        << 35 << QList<int>{1, 2, 3, 2, 2} << "";
    // A grid narrower than its margin gives a negative unit, which also returns nothing.
    QTest::newRow("negative width does nothing") << 10 << QList<int>{1} << "";
}

void TestGridModel::widthRule()
{
    QFETCH(int, gridWidth);
    QFETCH(QList<int>, weights);
    QFETCH(QString, widths);
    QStringList got;
    // Each width becomes text so that the whole row of results compares in one step, with an empty
    // list comparing as "".
    for (const int w :
         platform::ProportionalWidths(gridWidth, std::vector<int>(weights.begin(), weights.end())))
        got.append(QString::number(w));
    QCOMPARE(got.join(','), widths);
}

void TestGridModel::widthRuleCountsOnlyVisibleColumns()
{
    // The hidden column's weight of 5 would change the unit if it were counted; the expected 131
    // shows only the ten visible weights are summed.
    platform::GridView grid({
        {.field = "A", .weight = 1},
        {.field = "HIDDEN", .shown = false, .weight = 5},
        {.field = "B", .weight = 2},
        {.field = "C", .weight = 3},
        {.field = "D", .weight = 2},
        {.field = "E", .weight = 2},
    });
    // The column must be visible to take a width, so it is shown, sized to 77, then hidden again
    // before the rule runs.
    grid.SetColumnVisible("HIDDEN", true);
    grid.SetColumnWidth("HIDDEN", 77);
    grid.SetColumnVisible("HIDDEN", false);
    grid.ApplyProportionalWidths(1342);
    grid.SetColumnVisible("HIDDEN", true); // shown again with the width the rule left alone
    QStringList got;
    for (const char *field : {"A", "HIDDEN", "B", "C", "D", "E"})
        got.append(QString::number(grid.ColumnWidth(field)));
    QCOMPARE(got.join(','), QStringLiteral("131,77,262,393,262,262"));

    // A column the user showed takes its share at the next application.
    grid.ApplyProportionalWidths(1530); // sum 15, unit 100
    // With HIDDEN shown the weights sum to 15, and (1530 − 30) / 15 = 100, so its weight of 5
    // gives 500.
    QCOMPARE(grid.ColumnWidth("HIDDEN"), 500);
    QCOMPARE(grid.ColumnWidth("A"), 100);
}

void TestGridModel::floorsTakeRoomFromRoomierColumns_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("floors");
    QTest::addColumn<QString>("result");
    QTest::newRow("nothing short")
        << QList<int>{100, 200, 300} << QList<int>{50, 50, 50} << "100,200,300";
    // 40 pixels needed, taken 150:200 from the spare of the others; the total stays 540.
    QTest::newRow("taken in proportion to spare")
        << QList<int>{40, 200, 300} << QList<int>{80, 50, 100} << "80,182,278";
    // The first column needs 60 more pixels, but the second has only 10 above its floor. Both end
    // at their floors, and the total becomes 150 rather than the 100 given.
    QTest::newRow("too little spare: floors win")
        << QList<int>{40, 60} << QList<int>{100, 50} << "100,50";
    // −1 marks a kept width that neither gives nor takes room. The second column's 50 missing
    // pixels come from the third's 150 of spare room.
    QTest::newRow("kept column left alone")
        << QList<int>{-1, 50, 200} << QList<int>{100, 100, 50} << "-1,100,150";
}

void TestGridModel::floorsTakeRoomFromRoomierColumns()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, floors);
    QFETCH(QString, result);
    QStringList got;
    // WithFloors gets widths and floors as parallel vectors of equal length, one entry per column.
    for (const int w : platform::WithFloors(std::vector<int>(widths.begin(), widths.end()),
                                            std::vector<int>(floors.begin(), floors.end())))
        got.append(QString::number(w));
    QCOMPARE(got.join(','), result);
}

void TestGridModel::ruleShowsCaptionsAndDatesWhole()
{
    // The weights sum to 15, and the wide ADI column has spare room that the narrow captioned
    // columns can borrow.
    platform::GridView grid({
        {.field = "DURUM", .caption = "Durum", .weight = 1},
        {.field = "KAMPANYA", .caption = "Kampanyalı Fiyat", .weight = 1},
        {.field = "ADI", .caption = "Açıklama", .weight = 12},
        {.field = "TARIH", .caption = "Sipariş Tarihi", .weight = 1},
    });
    grid.SetFilterButtons(true);
    // (900 − 30) / 15 = 58, so weight 1 gives 58 pixels, which is too little for these captions
    // beside a filter button.
    grid.ApplyProportionalWidths(900); // unit 58: too narrow for the short columns' captions
    const QHeaderView &header = *grid.Table().horizontalHeader();
    const QFontMetrics fm(header.font());
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        const QString caption = grid.Model().headerData(column, Qt::Horizontal).toString();
        int longestWord = 0;
        for (const QString &word : caption.split(QLatin1Char(' ')))
            longestWord = std::max(longestWord, fm.horizontalAdvance(word));
        // Beside the filter button every word of the caption fits on its line.
        QVERIFY2(header.sectionSize(column) >= longestWord + 16, qPrintable(caption));
        total += header.sectionSize(column);
    }
    // The floors took their room from ADI, so the header still adds up to the proportional 870
    // pixels.
    QCOMPARE(total, 58 * 15);

    // Dates arriving after the layout get their room too.
    grid.SetDataSet(Load(R"({"columns":[{"name":"TARIH","type":"DateTime","size":0},
        {"name":"ADI","type":"String","size":100}],
        "rows":[[46002.5,"FREN BALATASI"],[45999.75,"YAĞ FİLTRESİ"]]})"));
    // Column 3 is TARIH in the layout even though it is the first field of this data, because the
    // layout fixes column order.
    const QString shown = grid.Model().DisplayText(0, 3);
    QVERIFY(shown.size() > 12);
    // The date text must fit with 6 pixels to spare, so a width given before the data existed has
    // been widened for it.
    QVERIFY2(header.sectionSize(3) >=
                 QFontMetrics(grid.Table().font()).horizontalAdvance(shown) + 6,
             qPrintable(shown));

    // Widths the user set stay when the next rows arrive.
    grid.SetColumnWidth("TARIH", 60);
    grid.SetDataSet(Load(R"({"columns":[{"name":"TARIH","type":"DateTime","size":0}],
        "rows":[[46003.5]]})"));
    // A width set by hand survives a new data set, unlike a width the rule chose.
    QCOMPARE(grid.ColumnWidth("TARIH"), 60);

    // A best fit gives every caption one whole line beside its button.
    grid.BestFit();
    for (int column = 0; column < 4; ++column) {
        const QString caption = grid.Model().headerData(column, Qt::Horizontal).toString();
        QVERIFY2(header.sectionSize(column) >= fm.horizontalAdvance(caption) + 16,
                 qPrintable(caption));
    }
}

void TestGridModel::swapReplacesRowsInOneReset()
{
    GridModel model(StockLayout());
    QCOMPARE(model.rowCount(), 0);
    model.SetDataSet(Load(kFirstLoad));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("ESKİ 3"));
    // Columns the first load lacks are empty, not an error.
    QCOMPARE(model.index(0, 2).data(Qt::DecorationRole).isValid(), false);

    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.SetDataSet(Load(kStock));
    // Swapping tables must come as exactly one reset pair, with no rowsRemoved, so views rebuild
    // once.
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(model.rowCount(), 4);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 1).data().toString());
    QCOMPARE(names.join(','), QStringLiteral("DEMİR,ÇELİK,CAM,cam kapak"));
    QCOMPARE(model.Data()->RecordCount(), 4);

    // A null data set empties the model: no rows, and Data() returns null.
    model.SetDataSet(nullptr);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.Data());
}

void TestGridModel::servesRolesByCellKind_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cell");
    QTest::newRow("float with the list format")
        << "LISTEFIYAT1" << 0
        << "text='1.234.567,50'|picture=none|check=none|align=right|filter=1.234.567,50";
    QTest::newRow("column format overrides the field's")
        << "KUR" << 0 << "text='2,3'|picture=none|check=none|align=right|filter=2,3";
    QTest::newRow("null number is empty")
        << "KUR" << 1 << "text=''|picture=none|check=none|align=right|filter=";
    QTest::newRow("text") << "ADI" << 1
                          << "text='ÇELİK'|picture=none|check=none|align=left|filter=ÇELİK";
    QTest::newRow("date")
        << "TARIH" << 0 << "text='15.03.2023'|picture=none|check=none|align=left|filter=15.03.2023";
    QTest::newRow("memo keeps its lines")
        << "NOTU" << 0
        << "text='satır 1\nsatır 2'|picture=none|check=none|align=left|filter=satır 1\nsatır 2";
    // Picture kinds show no text. Their filter text is the raw value, empty for null, so filtering
    // still works on those columns.
    QTest::newRow("status picture")
        << "DURUM" << 0 << "text=none|picture=status3|check=none|align=centre|filter=3";
    QTest::newRow("status 0 has a picture")
        << "DURUM" << 3 << "text=none|picture=status0|check=none|align=centre|filter=0";
    // 7 is outside the drawn statuses, so the cell has no picture but keeps 7 as its filter text.
    QTest::newRow("unknown status shows nothing")
        << "DURUM" << 1 << "text=none|picture=none|check=none|align=centre|filter=7";
    QTest::newRow("null status shows nothing")
        << "DURUM" << 2 << "text=none|picture=none|check=none|align=centre|filter=";
    // KOD holds " 4" as text; the leading space is dropped and the value is read as status 4.
    QTest::newRow("status from text")
        << "KOD" << 0 << "text=none|picture=status4|check=none|align=centre|filter=4";
    QTest::newRow("status from text that is no number")
        << "KOD" << 1 << "text=none|picture=none|check=none|align=centre|filter=";
    QTest::newRow("yes mark") << "Y" << 0
                              << "text=none|picture=yes|check=none|align=centre|filter=1";
    QTest::newRow("no mark") << "Y" << 1 << "text=none|picture=no|check=none|align=centre|filter=0";
    // A yes/no column shows a mark only for 1 and 0; 2 gives no picture.
    QTest::newRow("yes-no of another value")
        << "Y" << 3 << "text=none|picture=none|check=none|align=centre|filter=2";
    QTest::newRow("yes-only mark")
        << "K" << 0 << "text=none|picture=yes|check=none|align=centre|filter=1";
    QTest::newRow("yes-only mark shows nothing for 0")
        << "K" << 1 << "text=none|picture=none|check=none|align=centre|filter=0";
    QTest::newRow("has picture")
        << "RESIM" << 0 << "text=none|picture=has-picture|check=none|align=centre|filter=1";
    QTest::newRow("no picture") << "RESIM" << 1
                                << "text=none|picture=none|check=none|align=centre|filter=0";
    QTest::newRow("check box 1 is ticked")
        << "SEC" << 0 << "text=none|picture=none|check=on|align=centre|filter=1";
    // Only 1 ticks a check box; 2 and null both give an unchecked box, not a missing one.
    QTest::newRow("check box 2 is not")
        << "SEC" << 1 << "text=none|picture=none|check=off|align=centre|filter=2";
    QTest::newRow("check box null is not")
        << "SEC" << 2 << "text=none|picture=none|check=off|align=centre|filter=";
    // OEMNO has no field in the data, so the cell behaves as empty left-aligned text.
    QTest::newRow("field the data lacks")
        << "OEMNO" << 0 << "text=''|picture=none|check=none|align=left|filter=";
}

void TestGridModel::servesRolesByCellKind()
{
    QFETCH(QString, field);
    QFETCH(int, row);
    QFETCH(QString, cell);
    GridModel model(StockLayout());
    model.SetDataSet(Load(kStock));
    // ColumnOf maps a field name to its layout column. A negative result would mean the layout
    // lacks the field, which the next line guards against.
    const int column = model.ColumnOf(field);
    QVERIFY(column >= 0);
    QCOMPARE(Describe(model, row, column), cell);
}

void TestGridModel::sortsByValueNotByText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("order"); // STOK_STOKNO of the rows on screen
    // Value order: 9.5 (20), 10 (40), 100 (30), 1234567.5 (10). As text, "10,00" would sort before
    // "9,50".
    QTest::newRow("float by value") << "LISTEFIYAT1" << true << "20,40,30,10";
    QTest::newRow("float descending") << "LISTEFIYAT1" << false << "10,30,40,20";
    // CAM comes before "cam kapak" as a prefix, ignoring case, and Ç sorts between C and D: CAM,
    // cam kapak, ÇELİK, DEMİR.
    QTest::newRow("text in Turkish order, case ignored") << "ADI" << true << "30,40,20,10";
    // Null KUR (row 20) sorts before 0, 1 and 2.25.
    QTest::newRow("nulls first") << "KUR" << true << "20,40,30,10";
    // Null date (30) comes first, then 44999 (40), 45000 (10), 45001 (20), so the order is by
    // value and not by the dd.MM.yyyy text.
    QTest::newRow("dates") << "TARIH" << true << "30,40,10,20";
}

void TestGridModel::sortsByValueNotByText()
{
    QFETCH(QString, field);
    QFETCH(bool, ascending);
    QFETCH(QString, order);
    GridModel model(StockLayout());
    model.SetDataSet(Load(kStock));
    // The sort runs on the proxy, and the model's rows stay in load order underneath.
    platform::GridFilterModel rows(model);
    rows.sort(model.ColumnOf(field), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    QStringList got;
    for (int row = 0; row < rows.rowCount(); ++row)
        got.append(
            QString::number(model.Data()->FieldByName("STOK_STOKNO").IntAt(rows.SourceRow(row))));
    QCOMPARE(got.join(','), order);
}

QTEST_MAIN(TestGridModel)
#include "test_gridmodel.moc"
