/*
 * Drives the basket page against a demo server that is started once for the whole run. Each test
 * builds a fresh page rig, copies in the session for "DEMO-PC-0000", shows SepetSayfasi and loads
 * its basket; cleanup throws the rig away. Widgets are found by object name through W, and dialogs
 * go through a recording shell that answers questions and collects messages and errors. Focus
 * moves the table's current cell by header text and returns the line's SIRANO. ServerMark reads
 * that line's SEC back from the server over its own connection, so a change made on screen can be
 * checked against the stored basket.
 */
#include "orders/sepetsayfasi.h"

#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/excelexportprogress.h"
#include "platform/gridview.h"
#include "server/proxy/proxim.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/pagerig.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The basket page against the real server, as the demo dealer.
class TestSepetSayfasi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsTheBasketWithItsCaptionAndTotals();
    void savesTheShownRowsUnderTheChosenName();
    void togglesTheMarkOnlyInTheSelectColumn();
    void togglesTheFocusedLinesMarkWithSpace();
    void deletesALineOnlyWhenConfirmed();
    void emptiesTheWholeBasketAndThenAsksNothing();
    void enterOnThePageSendsAndRowsAreWhiteThenGrey();

private:
    int Focus(int row, const QString &field); // focuses a cell; returns the line's SIRANO
    // Returns the SEC the server holds for the line with this SIRANO, or -1 when the server's
    // basket has no such line.
    int ServerMark(int sirano);

    testsupport::RecordingShell &Shell() { return m_rig->Shell(); }

    std::unique_ptr<testsupport::DemoServer> m_server;
    std::unique_ptr<testsupport::PageRig> m_rig;
    SepetSayfasi *m_page = nullptr;

    // Looks up a child of the rig's window by object name and type through testsupport::Bul, so
    // tests never keep widget pointers across rigs.
    template <class T> T *W(const char *name) const
    {
        return testsupport::Bul<T>(m_rig->Window(), QLatin1String(name));
    }
    platform::GridView *Grid() const { return W<platform::GridView>("cxGrid2"); }
};

void TestSepetSayfasi::initTestCase()
{
    // The server and its data live for the whole run. Qt Test runs the slots in declaration order,
    // so the totals check sees the basket before any test toggles or deletes a line.
    m_server = std::make_unique<testsupport::DemoServer>(200);
}

void TestSepetSayfasi::init()
{
    // Amounts are compared as Turkish text, such as 9.583,56, so the locale must be set before the
    // page formats anything.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_rig = std::make_unique<testsupport::PageRig>(m_server->connection());
    {
        platform::Connection c = m_server->connection();
        c.Open();
        TServerMethods1Client proxy(&c);
        // The session is copied into the rig before the page is added, so the page loads this
        // dealer's CARINO. The block destroys the temporary connection and proxy first.
        m_rig->bilgi.Kopyala(*proxy.BuyukGetir("DEMO-PC-0000"));
    }
    m_page = m_rig->Ekle<SepetSayfasi>();
    m_rig->Show();
    m_page->SepetYukle();
}

void TestSepetSayfasi::cleanup()
{
    // Destroying the rig also destroys the window and the page. m_page is left dangling until the
    // next init assigns it again.
    m_rig.reset();
}

void TestSepetSayfasi::enterOnThePageSendsAndRowsAreWhiteThenGrey()
{
    QCOMPARE(Grid()->Appearance().evenRow, QColor(Qt::white));
    QCOMPARE(Grid()->Appearance().oddRow, QColor(239, 239, 239));
    // The send itself is the order flow's business: only the press is counted here.
    QObject::disconnect(W<QPushButton>("Button1"), &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy presses(W<QPushButton>("Button1"), &QPushButton::clicked);
    QApplication::setActiveWindow(&m_rig->Window()); // shortcuts work in the active window
    QVERIFY(QTest::qWaitForWindowActive(&m_rig->Window()));
    Grid()->Table().setFocus();
    // Return on the focused grid must trigger the send button exactly once through the window's
    // shortcut.
    QTest::keyClick(&Grid()->Table(), Qt::Key_Return);
    QCOMPARE(presses.count(), 1);
    // Enter in the search box is the search's, not the basket's.
    m_rig->SearchBox()->setFocus();
    QTest::keyClick(m_rig->SearchBox(), Qt::Key_Return);
    QCOMPARE(presses.count(), 1);
}

int TestSepetSayfasi::Focus(int row, const QString &field)
{
    QTableView &table = Grid()->Table();
    int column = 0;
    // Stops at the first column whose header text equals field.
    for (; column < table.model()->columnCount(); ++column)
        if (table.model()->headerData(column, Qt::Horizontal).toString() == field)
            break;
    table.setCurrentIndex(table.model()->index(row, column));
    // SIRANO is read at the grid's focused source row, not the view row, so it names the same
    // dataset record the page works on.
    return int(m_page->sepet()->FieldByName("SIRANO").IntAt(Grid()->FocusedSourceRow()));
}

int TestSepetSayfasi::ServerMark(int sirano)
{
    platform::Connection c = m_server->connection();
    c.Open();
    TServerMethods1Client proxy(&c);
    platform::DataSet *rows = proxy.SepetVer2(m_rig->bilgi.CARINO());
    // Locate positions the returned rows on the matching SIRANO before SEC is read.
    return rows->Locate("SIRANO", sirano) ? rows->FieldByName("SEC").AsInteger() : -1;
}

void TestSepetSayfasi::loadsTheBasketWithItsCaptionAndTotals()
{
    // The demo dealer's basket: three lines, the first and the third selected
    // (TUTAR 3.678,12 and 5.905,44; discounts 920,63 and 1.478,13; tax 551,54 and 885,45).
    QCOMPARE(m_rig->Caption(), QStringLiteral("3=Sepet"));
    QCOMPARE(W<QLabel>("aratoplaml")->text(), QStringLiteral("9.583,56"));
    QCOMPARE(W<QLabel>("indiriml")->text(), QStringLiteral("2.398,76"));
    // Worked: 3.678,12 + 5.905,44 = 9.583,56; the discounts 920,63 + 1.478,13 = 2.398,76; so the
    // net is 9.583,56 − 2.398,76 = 7.184,80.
    QCOMPARE(W<QLabel>("nettutarl")->text(), QStringLiteral("7.184,80"));
    QCOMPARE(W<QLabel>("vergil")->text(), QStringLiteral("1.436,99"));
    // The tax is 551,54 + 885,45 = 1.436,99, so the grand total is 7.184,80 + 1.436,99 = 8.621,79.
    QCOMPARE(W<QLabel>("geneltoplaml")->text(), QStringLiteral("8.621,79"));
    // Both rows show because both sums are above 1,00.
    QVERIFY(W<QLabel>("indiriml")->isVisibleTo(&m_rig->Window()));
    QVERIFY(W<QLabel>("vergil")->isVisibleTo(&m_rig->Window()));
}

void TestSepetSayfasi::savesTheShownRowsUnderTheChosenName()
{
    QTemporaryDir dir;
    // The shell's save dialog returns this path, and the shell records the filters it was offered.
    Shell().saveFileAnswer = dir.filePath(QStringLiteral("sepetim.xlsx"));
    W<QPushButton>("Button2")->click();
    QCOMPARE(Shell().saveFilters, QStringList{QStringLiteral("Excel (*.xlsx)")});
    // Written on a worker; the progress window goes when the file is done.
    // The progress window belongs to the grid, from the click until the file is written.
    QVERIFY(!Grid()->findChildren<platform::ExcelExportProgress *>().isEmpty());
    QTRY_VERIFY(Grid()->findChildren<platform::ExcelExportProgress *>().isEmpty());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sepetim.xlsx"))).size() > 0);
    // Exactly one file is in the folder, so nothing besides the chosen file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sepetim.xlsx")});
    QVERIFY(Shell().errors.isEmpty());

    Shell().saveFileAnswer.clear(); // the dialog cancelled: nothing written, nothing told
    W<QPushButton>("Button2")->click();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    QVERIFY(Shell().errors.isEmpty());

    // A file that cannot be made is told by the error display.
    Shell().saveFileAnswer = dir.filePath(QStringLiteral("yok/sepetim.xlsx"));
    W<QPushButton>("Button2")->click();
    // The error arrives from the worker, so the check polls for it instead of reading it at once.
    QTRY_COMPARE(Shell().errors.size(), 1);
    QVERIFY2(Shell().errors.front().contains(QStringLiteral("Cannot create file")),
             qPrintable(Shell().errors.front()));
}

void TestSepetSayfasi::togglesTheMarkOnlyInTheSelectColumn()
{
    const int sirano = Focus(0, QStringLiteral("Seç"));
    const int before = m_page->sepet()->FieldByName("SEC").IntAt(Grid()->FocusedSourceRow());
    // In the "Seç" column the click flips SEC between 0 and 1.
    m_page->Deitir1Click();
    const int after = m_page->sepet()->FieldByName("SEC").IntAt(Grid()->FocusedSourceRow());
    QCOMPARE(after, before == 0 ? 1 : 0);
    QCOMPARE(ServerMark(sirano), after); // mirrored at once

    // Any other cell opens the line instead of toggling.
    int opened = -1;
    // SatirAc carries the SIRANO of the line to open.
    connect(m_page, &SepetSayfasi::SatirAc, this, [&](int s) { opened = s; });
    Focus(0, QStringLiteral("Barkod"));
    m_page->Deitir1Click();
    QCOMPARE(opened, sirano);
    QCOMPARE(ServerMark(sirano), after);
}

void TestSepetSayfasi::togglesTheFocusedLinesMarkWithSpace()
{
    // From any cell of the line; the totals follow and the server is told at once.
    const int sirano = Focus(1, QStringLiteral("Barkod"));
    // A reference to the field, so each IntAt after a key press reads the current value. The row
    // is taken once, while the line is focused.
    const platform::Field &sec = m_page->sepet()->FieldByName("SEC");
    const int row = Grid()->FocusedSourceRow();
    const int before = sec.IntAt(row);
    const QString total = W<QLabel>("geneltoplaml")->text();
    int opened = -1;
    connect(m_page, &SepetSayfasi::SatirAc, this, [&](int s) { opened = s; });
    QTest::keyClick(&Grid()->Table(), Qt::Key_Space);
    QCOMPARE(sec.IntAt(row), before == 0 ? 1 : 0);
    QCOMPARE(ServerMark(sirano), sec.IntAt(row));
    // The grand total changes because the toggled line's amounts enter or leave the selected sum.
    QVERIFY(W<QLabel>("geneltoplaml")->text() != total);
    QTest::keyClick(&Grid()->Table(), Qt::Key_Space);
    QCOMPARE(sec.IntAt(row), before == 0 ? 0 : 1);
    QCOMPARE(ServerMark(sirano), sec.IntAt(row));
    QCOMPARE(opened, -1); // Space never opens the line
}

void TestSepetSayfasi::deletesALineOnlyWhenConfirmed()
{
    const int count = m_page->sepet()->RecordCount();
    Focus(0, QStringLiteral("Barkod"));
    // The shell consumes queued answers in order, one per question.
    Shell().answers.push_back(platform::ResultNo);
    m_page->SatrSil1Click();
    QCOMPARE(m_page->sepet()->RecordCount(), count);
    // The text is compared exactly, including its trailing space. The dialog opens with No
    // focused.
    QCOMPARE(Shell().messages[0].text, QStringLiteral("Satırı silmek istiyor musunuz "));
    QCOMPARE(Shell().messages[0].focused, platform::DialogButton::No);

    Shell().answers.push_back(platform::ResultYes);
    m_page->SatrSil1Click();
    QCOMPARE(m_page->sepet()->RecordCount(), count - 1);
    QCOMPARE(Shell().messages.last().text, QStringLiteral("Satır silindi !"));
}

void TestSepetSayfasi::emptiesTheWholeBasketAndThenAsksNothing()
{
    Shell().answers.push_back(platform::ResultYes);
    m_page->HepsiniSil1Click();
    QCOMPARE(Shell().messages[0].text, QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "));
    QCOMPARE(Shell().messages[1].text, QStringLiteral("Sepet Silindi !"));
    QCOMPARE(m_page->sepet()->RecordCount(), 0);
    // The caption follows the line count down to 0.
    QCOMPARE(m_rig->Caption(), QStringLiteral("0=Sepet"));
    QCOMPARE(W<QLabel>("aratoplaml")->text(), QStringLiteral("0,00"));
    // Both rows hide because a zero sum is not above 1,00.
    QVERIFY(!W<QLabel>("indiriml")->isVisibleTo(&m_rig->Window()));
    QVERIFY(!W<QLabel>("vergil")->isVisibleTo(&m_rig->Window()));

    const qsizetype shown = Shell().messages.size();
    m_page->HepsiniSil1Click(); // an empty basket: no question, no call
    QCOMPARE(Shell().messages.size(), shown);
}

QTEST_MAIN(TestSepetSayfasi)
#include "test_sepetsayfasi.moc"
