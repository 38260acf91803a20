/*
 * Exercises a grid's Excel export, both the blocking call and the background one driven by a
 * progress dialog, and checks the resulting workbook by unpacking it and reading its sheet back as
 * text. Every test builds a fresh grid from the same JSON rows and column layout, then exports it
 * into a temporary directory. The background tests wait on the progress dialog's Written,
 * Cancelled or Failed signals. They check that the background file matches the blocking export,
 * that later grid changes do not reach it, that a cancel leaves no file, and that the GUI thread
 * keeps handling events while the export runs.
 */
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/wirereply.h"
#include "platform/excelexportprogress.h"
#include "platform/gridfiltermodel.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

using platform::CellKind;
using platform::GridView;

class TestGridExport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test so numbers and dates are formatted with Turkish separators and order,
    // which the expected texts such as "29.01.1900" rely on.
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void writesWhatTheGridShows();
    void writesNumbersDatesAndTextByFieldType_data();
    void writesNumbersDatesAndTextByFieldType();
    void takesTheWorkbookExtension_data();
    void takesTheWorkbookExtension();
    void reportsAFileThatCannotBeWritten();
    void writesInTheBackgroundWhatItWritesAtOnce();
    void writesTheRowsAsTheyWereWhenItStarted();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void guiThreadGoesOnWithItsEventsMeanwhile();
    void reportsAFailureInTheBackground();
};

namespace {

// Basket-like rows with every kind of value the grids show.
const char *kRows = R"({"columns":[
 {"name":"SEC","type":"Integer","size":0},
 {"name":"SIRANO","type":"Integer","size":0},
 {"name":"BARKOD","type":"String","size":50},
 {"name":"STOKADI","type":"String","size":100},
 {"name":"MIKTAR","type":"Float","size":0},
 {"name":"KUR","type":"Currency","size":0},
 {"name":"IDNO","type":"LargeInt","size":0},
 {"name":"VERILISTARIHI","type":"Date","size":0},
 {"name":"SAAT","type":"DateTime","size":0},
 {"name":"AKTIF","type":"Boolean","size":0},
 {"name":"DURUM","type":"Integer","size":0},
 {"name":"ACIKLAMA","type":"Memo","size":0}],
 "rows":[
 [1,11,"B-1","FREN BALATASI <ÖN> & \"ARKA\"",1234.5,2.25,9000000001,45000,45000.75,true,3,"satır 1\nsatır 2"],
 [0,12,"00123","YAĞ FİLTRESİ",2,null,null,null,null,false,null,null],
 [1,13,"B-3","ŞİŞE",-0.5,0,7,30,1.5,null,1,""]]})";

// SIRANO is neither shown nor offered, so the export has no column for it. FIYATBILGISI and KDV
// are not fields of kRows, so they show up as header captions only, with no cells below them.
platform::ColumnLayout Layout()
{
    return {
        {.field = "SEC", .caption = "Seç", .kind = CellKind::CheckBox},
        {.field = "SIRANO", .shown = false, .offered = false},
        {.field = "BARKOD", .caption = "Barkod"},
        {.field = "STOKADI", .caption = "Stok Açıklama", .kind = CellKind::WrappedText},
        {.field = "MIKTAR", .caption = "Miktar"},
        {.field = "KUR", .caption = "Kur"},
        {.field = "IDNO", .caption = "Evrak No"},
        {.field = "VERILISTARIHI", .caption = "Sipariş Tarihi"},
        {.field = "SAAT", .caption = "Saat"},
        {.field = "AKTIF", .caption = "Aktif"},
        {.field = "DURUM", .caption = "Durum", .kind = CellKind::StatusPicture},
        {.field = "ACIKLAMA", .caption = "Açıklama", .kind = CellKind::Memo},
        {.field = "FIYATBILGISI", .caption = "Fiyat Bilgisi", .kind = CellKind::CustomDrawn},
        {.field = "KDV"}, // no caption: the header shows the field name
    };
}

std::unique_ptr<GridView> Grid(const QByteArray &json = kRows)
{
    auto grid = std::make_unique<GridView>(Layout());
    auto rows = platform::DecodeTable(QByteArray(json));
    // The display format is set on the data set before the grid takes it. The tests still expect
    // 1234.5 rather than "1.234,50", so number cells hold values, not formatted text.
    rows->FieldByName("MIKTAR").SetDisplayFormat(QStringLiteral("#,###,##0.00"));
    grid->SetDataSet(std::move(rows));
    return grid;
}

// One member of the workbook's zip container: with unzip, or with Python's zipfile where
// unzip is not installed.
QByteArray Unzip(const QString &file, const QString &member)
{
    QProcess unzip;
    // "-p" writes the member to standard output. The process gets 30 seconds.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    if (unzip.waitForFinished(30000) && unzip.exitStatus() == QProcess::NormalExit &&
        unzip.exitCode() == 0)
        return unzip.readAllStandardOutput();
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys, zipfile\n"
             "names = zipfile.ZipFile(sys.argv[1]).namelist()\n"
             "if sys.argv[2] in names:\n"
             "    sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
         file, member});
    // The script exits with 0 and prints nothing when the member is absent, so a missing member
    // yields an empty array, the same as when neither tool runs.
    if (python.waitForFinished(30000) && python.exitCode() == 0)
        return python.readAllStandardOutput();
    return QByteArray();
}

// The worksheet read back: one line per row, each cell "COLUMN=type:value", type n (number),
// s (text), b (boolean).
QStringList ReadSheet(const QString &file)
{
    QStringList shared;
    // Collects the shared string table in order, so list index n is the string that a cell of type
    // "s" with value n refers to. IncludeChildElements joins rich-text runs into one text.
    QXmlStreamReader strings(Unzip(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement &&
            strings.name() == QLatin1String("si"))
            shared.append(strings.readElementText(QXmlStreamReader::IncludeChildElements));

    QStringList rows;
    QStringList cells;
    QString ref, type, value;
    QXmlStreamReader sheet(Unzip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!sheet.atEnd()) {
        const auto token = sheet.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (sheet.name() == QLatin1String("row")) {
                cells.clear();
            } else if (sheet.name() == QLatin1String("c")) {
                ref = sheet.attributes().value("r").toString();
                // Keeps only the column letters, e.g. "B12" becomes "B", so a row's line does not
                // depend on its row number.
                ref.remove(QRegularExpression("[0-9]"));
                type = sheet.attributes().value("t").toString();
                // Cleared so that a cell with no v or t element reads as empty rather than
                // inheriting the previous cell's value.
                value.clear();
            } else if (sheet.name() == QLatin1String("v") || sheet.name() == QLatin1String("t")) {
                value = sheet.readElementText();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (sheet.name() == QLatin1String("c")) {
                // Only cells present in the XML are appended, so a cell the writer left out does
                // not appear in the line at all.
                if (type == QLatin1String("s"))
                    cells.append(ref + "=s:" + shared.value(value.toInt()));
                else if (type == QLatin1String("inlineStr") || type == QLatin1String("str"))
                    cells.append(ref + "=s:" + value);
                else if (type == QLatin1String("b"))
                    cells.append(ref + "=b:" + value);
                else if (type.isEmpty() || type == QLatin1String("n"))
                    cells.append(ref + "=n:" + value);
                else
                    cells.append(ref + "=?" + type + ":" + value);
            } else if (sheet.name() == QLatin1String("row")) {
                rows.append(cells.join('|'));
            }
        }
    }
    return rows;
}

// The basket rows again and again: enough of them that a write takes a while.
QByteArray ManyRows(int copies)
{
    const QByteArray json(kRows);
    // The 8 skips the marker "rows":[ itself. lastIndexOf(']') finds the bracket closing the rows
    // array, so rows holds the three row arrays with their commas.
    const qsizetype rowsAt = json.indexOf("\"rows\":[") + 8;
    const QByteArray rows = json.mid(rowsAt, json.lastIndexOf(']') - rowsAt);
    QByteArray many = json.left(rowsAt);
    // For example, copies = 2 gives six rows, with a comma between the two copies. The array and
    // object are then closed again.
    for (int i = 0; i < copies; ++i)
        many += (i ? "," : "") + rows;
    return many + "]}";
}

// The grid as the export test shows it: three columns, sorted by quantity, one row left out.
void NarrowSortedFiltered(GridView &grid)
{
    // Hides every bound column except BARKOD and MIKTAR. The sort and the filter then give the
    // same view as in writesWhatTheGridShows.
    for (const char *field : {"SEC", "STOKADI", "KUR", "IDNO", "VERILISTARIHI", "SAAT", "AKTIF",
                              "DURUM", "ACIKLAMA", "KDV"})
        grid.SetColumnVisible(field, false);
    grid.Table().sortByColumn(grid.Model().ColumnOf("MIKTAR"), Qt::AscendingOrder);
    grid.SetColumnFilter("BARKOD", {"B-1", "B-3"});
}

QPushButton *CancelButton(QProgressDialog &dialog)
{
    // The first QPushButton child of the dialog, which is its cancel button. The test checks it
    // for null before clicking.
    return dialog.findChild<QPushButton *>();
}

} // namespace

void TestGridExport::writesWhatTheGridShows()
{
    QTemporaryDir dir;
    auto grid = Grid();
    // Only BARKOD, MIKTAR and the unbound column on screen, sorted by quantity, one row filtered
    // out.
    for (const char *field : {"SEC", "STOKADI", "KUR", "IDNO", "VERILISTARIHI", "SAAT", "AKTIF",
                              "DURUM", "ACIKLAMA", "KDV"})
        grid->SetColumnVisible(field, false);
    grid->Table().sortByColumn(grid->Model().ColumnOf("MIKTAR"), Qt::AscendingOrder);
    grid->SetColumnFilter("BARKOD", {"B-1", "B-3"});

    // Expects the chosen path back unchanged because it already ends in .xlsx.
    const QString written = grid->ExportToExcel(dir.filePath("sepet.xlsx"));
    QCOMPARE(written, dir.filePath("sepet.xlsx"));
    const QStringList sheet = ReadSheet(written);
    // Only shown columns are written, in sort order: B-3 (-0.5) before B-1 (1234.5), and "00123"
    // is filtered out. The unbound column has a header but no cells.
    QCOMPARE(sheet.join('\n'), QStringLiteral("A=s:Barkod|B=s:Miktar|C=s:Fiyat Bilgisi\n"
                                              "A=s:B-3|B=n:-0.5\n"
                                              "A=s:B-1|B=n:1234.5"));
}

void TestGridExport::writesNumbersDatesAndTextByFieldType_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("cells");
    // Row 0 is the header: one caption per offered column, A to M, with KDV's field name where it
    // has no caption.
    QTest::newRow("captions, field name where none")
        << 0
        << "A=s:Seç|B=s:Barkod|C=s:Stok Açıklama|D=s:Miktar|E=s:Kur|F=s:Evrak No|G=s:Sipariş Tarihi"
           "|H=s:Saat|I=s:Aktif|J=s:Durum|K=s:Açıklama|L=s:Fiyat Bilgisi|M=s:KDV";
    // Booleans become b:1/b:0, the LargeInt stays a number, dates become serial numbers (45000),
    // and memo text keeps its newline and special characters.
    QTest::newRow("full row") << 1
                              << "A=n:1|B=s:B-1|C=s:FREN BALATASI <ÖN> & "
                                 "\"ARKA\"|D=n:1234.5|E=n:2.25|F=n:9000000001|G=n:45000"
                                 "|H=n:45000.75|I=b:1|J=n:3|K=s:satır 1\nsatır 2";
    // Null values write no cell, so E–H and J–K are missing. "00123" stays text with its leading
    // zeros because BARKOD is a String field.
    QTest::newRow("nulls leave cells empty, a code stays text")
        << 2 << "A=n:0|B=s:00123|C=s:YAĞ FİLTRESİ|D=n:2|I=b:0";
    // Date serials 30 and 1.5 are expected as text in Turkish format instead of numbers.
    QTest::newRow("dates before March 1900 as text")
        << 3
        << "A=n:1|B=s:B-3|C=s:ŞİŞE|D=n:-0.5|E=n:0|F=n:7|G=s:29.01.1900|H=s:31.12.1899 "
           "12:00:00|J=n:1";
}

void TestGridExport::writesNumbersDatesAndTextByFieldType()
{
    QFETCH(int, row);
    QFETCH(QString, cells);
    QTemporaryDir dir;
    auto grid = Grid();
    const QStringList sheet = ReadSheet(grid->ExportToExcel(dir.filePath("liste.xlsx")));
    // Four lines: the header plus the three data rows.
    QCOMPARE(sheet.size(), 4);
    QCOMPARE(sheet.at(row), cells);
}

void TestGridExport::takesTheWorkbookExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // Any name not ending in .xlsx is written as .xlsx. The returned path says which file was
    // actually written.
    QTest::newRow("xls chosen") << "sepet.xls"
                                << "sepet.xlsx";
    QTest::newRow("no extension") << "sepet"
                                  << "sepet.xlsx";
    QTest::newRow("other extension") << "sepet.txt"
                                     << "sepet.xlsx";
    // Only the last suffix counts, so the dots inside "sepet.2024" remain.
    QTest::newRow("dotted name") << "sepet.2024.xlsx"
                                 << "sepet.2024.xlsx";
}

void TestGridExport::takesTheWorkbookExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QTemporaryDir dir;
    auto grid = Grid();
    QCOMPARE(grid->ExportToExcel(dir.filePath(chosen)), dir.filePath(written));
    QVERIFY(QFile::exists(dir.filePath(written)));
    QCOMPARE(ReadSheet(dir.filePath(written)).size(), 4);
}

void TestGridExport::reportsAFileThatCannotBeWritten()
{
    QTemporaryDir dir;
    auto grid = Grid();
    // The "yok" directory does not exist in a fresh temporary directory, so the file cannot be
    // created.
    const QString file = dir.filePath("yok/sepet.xlsx");
    try {
        grid->ExportToExcel(file);
        QFAIL("no error raised");
    } catch (const platform::Error &error) {
        QVERIFY2(error.Message().contains(QStringLiteral("Cannot create file")),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(QStringLiteral("sepet.xlsx")),
                 qPrintable(error.Message()));
    }
    // The failed export leaves no file behind.
    QVERIFY(!QFile::exists(file));
}

void TestGridExport::writesInTheBackgroundWhatItWritesAtOnce()
{
    QTemporaryDir dir;
    auto grid = Grid();
    NarrowSortedFiltered(*grid);
    const QString atOnce = grid->ExportToExcel(dir.filePath("simdi.xlsx"));

    // Returns a progress dialog that is already visible. ".xls" is chosen so that Written must
    // report the corrected ".xlsx" path.
    platform::ExcelExportProgress *progress = grid->StartExcelExport(dir.filePath("arka.xls"));
    QVERIFY(progress->isVisible());
    QSignalSpy written(progress, &platform::ExcelExportProgress::Written);
    QVERIFY(written.wait(30000));
    QCOMPARE(written.at(0).at(0).toString(), dir.filePath("arka.xlsx"));
    QCOMPARE(ReadSheet(dir.filePath("arka.xlsx")), ReadSheet(atOnce));
    // Three lines: the header and the two rows left after filtering.
    QCOMPARE(ReadSheet(atOnce).size(), 3);
    // QTRY keeps processing events while it polls, so the dialog's deletion can run.
    QTRY_VERIFY(grid->findChildren<platform::ExcelExportProgress *>().isEmpty()); // it went
}

void TestGridExport::writesTheRowsAsTheyWereWhenItStarted()
{
    QTemporaryDir dir;
    // 3000 copies give 9000 rows. The BARKOD filter keeps the 6000 B-1 and B-3 rows, so the write
    // takes a while.
    auto grid = Grid(ManyRows(3000));
    NarrowSortedFiltered(*grid);
    const QStringList expected = ReadSheet(grid->ExportToExcel(dir.filePath("simdi.xlsx")));

    platform::ExcelExportProgress *progress = grid->StartExcelExport(dir.filePath("arka.xlsx"));
    QSignalSpy written(progress, &platform::ExcelExportProgress::Written);
    // Meanwhile the user sorts the other way, hides a column and the list is loaded anew.
    grid->Table().sortByColumn(grid->Model().ColumnOf("MIKTAR"), Qt::DescendingOrder);
    grid->SetColumnVisible("BARKOD", false);
    grid->SetDataSet(platform::DecodeTable(QByteArray(kRows)));
    QVERIFY(written.wait(60000));
    const QStringList sheet = ReadSheet(dir.filePath("arka.xlsx"));
    // 6000 kept rows plus the header.
    QCOMPARE(sheet.size(), 6001);
    QCOMPARE(sheet, expected);
}

void TestGridExport::cancelLeavesNoFile_data()
{
    QTest::addColumn<int>("copies");
    // 60,000 rows, so the click lands while rows are still being written.
    QTest::newRow("cancelled while rows are written") << 20000;
    // Only three rows, so the click may arrive after the last row is already out. Even then the
    // test expects a cancel and no file.
    QTest::newRow("cancelled as the last row went out") << 1;
}

void TestGridExport::cancelLeavesNoFile()
{
    QFETCH(int, copies);
    QTemporaryDir dir;
    auto grid = Grid(ManyRows(copies));
    platform::ExcelExportProgress *progress = grid->StartExcelExport(dir.filePath("liste.xlsx"));
    QSignalSpy cancelled(progress, &platform::ExcelExportProgress::Cancelled);
    QSignalSpy written(progress, &platform::ExcelExportProgress::Written);
    QVERIFY(CancelButton(*progress));
    QTest::mouseClick(CancelButton(*progress), Qt::LeftButton);
    QVERIFY(cancelled.wait(30000));
    QCOMPARE(written.count(), 0);
    QVERIFY(!QFile::exists(dir.filePath("liste.xlsx")));
    // The directory must hold no files at all, so no partial or temporary file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestGridExport::guiThreadGoesOnWithItsEventsMeanwhile()
{
    QTemporaryDir dir;
    auto grid = Grid(ManyRows(20000));
    // The table's model is the GridFilterModel, whose Sorted signal marks when a sort is done.
    auto &rows = *qobject_cast<platform::GridFilterModel *>(grid->Table().model());
    QStringList events;
    platform::ExcelExportProgress *progress = grid->StartExcelExport(dir.filePath("liste.xlsx"));
    // Each event is tagged by whether the export is still running at the moment it happens.
    const auto happened = [&](const char *what) {
        events.append(QString::fromLatin1(what) +
                      (progress && progress->IsRunning() ? " while writing" : " after"));
    };
    connect(progress, &platform::ExcelExportProgress::Written, this,
            [&] { events.append("written"); });
    connect(&rows, &platform::GridFilterModel::Sorted, this,
            [&] { happened(grid->SourceRow(0) == 1 ? "sorted" : "sorted wrongly"); });
    // Events posted after the start run before the workbook is done: a timer, and a sort of
    // the grid the export was taken from.
    QTimer::singleShot(0, this, [&] {
        happened("timer");
        grid->Table().sortByColumn(grid->Model().ColumnOf("STOKADI"), Qt::DescendingOrder);
    });
    QTRY_VERIFY_WITH_TIMEOUT(events.contains("written"), 60000);
    // Both GUI events must happen while the export runs, and before Written.
    QCOMPARE(events.join(','), QStringLiteral("timer while writing,sorted while writing,written"));
}

void TestGridExport::reportsAFailureInTheBackground()
{
    QTemporaryDir dir;
    auto grid = Grid();
    platform::ExcelExportProgress *progress =
        grid->StartExcelExport(dir.filePath("yok/sepet.xlsx"));
    // A path that cannot be created is reported through the Failed signal, whose first argument is
    // the message.
    QSignalSpy failed(progress, &platform::ExcelExportProgress::Failed);
    QVERIFY(failed.wait(30000));
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains(QStringLiteral("Cannot create file")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("sepet.xlsx")), qPrintable(message));
    // No file is left behind after the failure.
    QVERIFY(!QFile::exists(dir.filePath("yok/sepet.xlsx")));
}

QTEST_MAIN(TestGridExport)
#include "test_gridexport.moc"
