/*
 * Tests SekmeYukleme, which loads a tab page's rows. Yukle takes a Connection and a Cagri, a
 * callable that gets a TServerMethods1Client and returns a DataSet. It turns the page's grid off
 * and its busy indicator on, runs the call in the background, and on success hands the rows to
 * yuklendi and restores the page. The Page struct records what yuklendi received and how the page
 * looked at that moment. m_gate can hold the call, so the test sees the running state. A failure
 * shows one message box and keeps the old rows. cleanup releases held workers and lets their
 * continuations run before it destroys the loader and the page they would touch.
 */
#include "session/common/sekmeyukleme.h"

#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "common/core/dataset.h"
#include "server/proxy/proxim.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>

#include <stdexcept>

// A tab page's list load against a scripted server: the page's grid, busy picture and rows.
class TestSekmeYukleme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handsOverFormattedRowsAndRestoresThePage();
    void startsNoSecondLoadWhileOneRuns();
    void failedLoadKeepsTheOldRowsAndTells_data();
    void failedLoadKeepsTheOldRowsAndTells();
    void endsQuietlyWhenThePageIsGone();

private:
    // The four ways a load is made to fail, used as row values in
    // failedLoadKeepsTheOldRowsAndTells.
    enum Failure { NothingListening, ServerError, CallThrows, NoRows };

    // The page: what it got, and what it looked like when it got it.
    struct Page
    {
        QWidget grid;
        platform::BusyIndicator busy;
        std::unique_ptr<platform::DataSet> rows;
        // Counts calls to yuklendi; failed or refused loads must leave it unchanged.
        int handedOver = 0;
        // gridEnabledThen and busyThen capture the page state at hand-over, showing whether it was
        // restored before the rows were given. busyThen starts true, so a missed capture fails the
        // check.
        bool gridEnabledThen = false;
        bool busyThen = true;
    };
    static SekmeYukleme Loader(Page &page);
    // The tab's one server call; held at m_gate when `held`.
    SekmeYukleme::Cagri Call(bool held = false);
    static std::unique_ptr<platform::DataSet> Table(double price);
    testsupport::RecordingShell &Shell() { return **m_shell; }

    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    // Starts with no permits, so a held call blocks until the test releases it or 30 seconds pass.
    QSemaphore m_gate;
    // Fixture members so that a load a failed check left running ends before they go.
    std::unique_ptr<Page> m_page;
    std::unique_ptr<SekmeYukleme> m_loader;
};

void TestSekmeYukleme::initTestCase()
{
    m_server = std::make_unique<testsupport::TestServer>(m_methods);
}

void TestSekmeYukleme::init()
{
    // The Turkish locale makes the price display use "." for grouping and "," for decimals: 1450.5
    // shows as "1.450,50".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_shell = std::make_unique<testsupport::ShellGuard>();
    // Every test starts with SepetVer2 answering a two-row table priced from 1450.5.
    m_methods.ReturnsTable("SepetVer2", Table(1450.5));
    m_page = std::make_unique<Page>();
    m_loader = std::make_unique<SekmeYukleme>(Loader(*m_page));
}

void TestSekmeYukleme::cleanup()
{
    // 100 permits are more than any test holds, so every held worker ends.
    m_gate.release(100); // no worker may stay held after a failed check
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents(); // the continuations of loads a failed check left behind
    // Removes the unused permits, so the next test's held call blocks again.
    m_gate.tryAcquire(m_gate.available());
    m_loader.reset();
    m_page.reset();
    m_methods.Remove("SepetVer2");
    m_shell.reset();
}

SekmeYukleme TestSekmeYukleme::Loader(Page &page)
{
    SekmeYukleme::Sayfa sayfa;
    sayfa.grid = &page.grid;
    sayfa.mesgul = &page.busy;
    // Captures the page by reference; this works because m_page outlives the loader, which cleanup
    // resets first.
    sayfa.yuklendi = [&page](std::unique_ptr<platform::DataSet> rows) {
        ++page.handedOver;
        page.rows = std::move(rows);
        page.gridEnabledThen = page.grid.isEnabled();
        page.busyThen = page.busy.Running();
    };
    return SekmeYukleme(std::move(sayfa));
}

SekmeYukleme::Cagri TestSekmeYukleme::Call(bool held)
{
    return [this, held](TServerMethods1Client &proxy) {
        // The wait is limited to 30 seconds, so a held worker ends even if the test never releases
        // it.
        if (held)
            m_gate.tryAcquire(1, 30000);
        // Each call asks SepetVer2 for 12 and passes the result through Devral.
        return proxy.Devral(proxy.SepetVer2(12));
    };
}

std::unique_ptr<platform::DataSet> TestSekmeYukleme::Table(double price)
{
    auto table = std::make_unique<platform::DataSet>();
    table->AddField("STOKNO", platform::FieldType::Integer);
    table->AddField("ADI", platform::FieldType::String, 50);
    table->AddField("FIYAT", platform::FieldType::Float);
    // Two rows, STOKNO 1 and 2, priced price*1 and price*2; with 1450.5 the first shows as
    // "1.450,50".
    for (int i = 1; i <= 2; ++i) {
        table->Fields(0).AppendInt(i);
        table->Fields(1).AppendUtf8("YAĞ FİLTRESİ");
        table->Fields(2).AppendDouble(price * i);
    }
    table->Open();
    table->EndAppend();
    return table;
}

void TestSekmeYukleme::handsOverFormattedRowsAndRestoresThePage()
{
    Page &page = *m_page;
    SekmeYukleme &loader = *m_loader;
    // Yukle returns true when it has started a load.
    QVERIFY(loader.Yukle(m_server->connection(), Call(true)));
    // While the call runs: busy, the grid off, nothing handed over yet.
    QVERIFY(loader.Calisiyor());
    QVERIFY(page.busy.Running());
    QVERIFY(!page.grid.isEnabled());
    QCOMPARE(page.handedOver, 0);

    m_gate.release();
    QTRY_COMPARE(page.handedOver, 1);
    QVERIFY(!loader.Calisiyor());
    QVERIFY(!page.busy.Running());
    QVERIFY(page.grid.isEnabled());
    // At hand-over the grid was already enabled and the busy indicator stopped, so the page is
    // restored before the rows are given.
    QVERIFY(page.gridEnabledThen);
    QVERIFY(!page.busyThen);
    QCOMPARE(m_methods.CallCount("SepetVer2"), 1);
    QVERIFY(page.rows);
    QCOMPARE(page.rows->RecordCount(), 2);
    // Only the float field FIYAT gets the display format "#,###,##0.00"; the integer STOKNO gets
    // none.
    QCOMPARE(page.rows->FieldByName("FIYAT").DisplayFormat(), QStringLiteral("#,###,##0.00"));
    QCOMPARE(page.rows->FieldByName("FIYAT").DisplayText(), QStringLiteral("1.450,50"));
    QVERIFY(page.rows->FieldByName("STOKNO").DisplayFormat().isEmpty());
    QVERIFY(Shell().messages.isEmpty());
    QVERIFY(Shell().errors.isEmpty());
}

void TestSekmeYukleme::startsNoSecondLoadWhileOneRuns()
{
    Page &page = *m_page;
    SekmeYukleme &loader = *m_loader;
    QVERIFY(loader.Yukle(m_server->connection(), Call(true)));
    auto secondCalled = std::make_shared<std::atomic<bool>>(false);
    // A second Yukle while the first runs is refused, returns false, and never runs its call.
    QVERIFY(!loader.Yukle(m_server->connection(), [secondCalled](TServerMethods1Client &proxy) {
        *secondCalled = true;
        return proxy.Devral(proxy.SepetVer2(12));
    }));
    QVERIFY(page.busy.Running()); // the refused load changed nothing
    QVERIFY(!page.grid.isEnabled());

    m_gate.release();
    // Waiting for the pool means a refused load's work would have run by now, so the check on
    // secondCalled is meaningful.
    QThreadPool::globalInstance()->waitForDone(); // a second load's work would be done too
    QTRY_COMPARE(page.handedOver, 1);
    QVERIFY(!*secondCalled);
    QCOMPARE(m_methods.CallCount("SepetVer2"), 1);

    // Once it has ended, the page loads again.
    QVERIFY(loader.Yukle(m_server->connection(), Call()));
    QTRY_COMPARE(page.handedOver, 2);
    QCOMPARE(m_methods.CallCount("SepetVer2"), 2);
}

void TestSekmeYukleme::failedLoadKeepsTheOldRowsAndTells_data()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("nothing listening") << int(NothingListening);
    QTest::newRow("server error") << int(ServerError);
    QTest::newRow("the call raises something else") << int(CallThrows);
    QTest::newRow("the call gives no rows") << int(NoRows);
}

void TestSekmeYukleme::failedLoadKeepsTheOldRowsAndTells()
{
    QFETCH(int, failure);
    Page &page = *m_page;
    SekmeYukleme &loader = *m_loader;
    // A first successful load gives rows whose object the failure must leave untouched.
    QVERIFY(loader.Yukle(m_server->connection(), Call()));
    QTRY_COMPARE(page.handedOver, 1);
    const platform::DataSet *oldRows = page.rows.get();

    // A copy, so changing the port affects only this failing load.
    platform::Connection bagc = m_server->connection();
    SekmeYukleme::Cagri call = Call();
    switch (failure) {
    case NothingListening: {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe closes at the end of this block,
        // leaving a port where nothing listens.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        bagc.SetParam(QStringLiteral("Port"), QString::number(probe.serverPort()));
        break; // closed with the probe
    }
    case ServerError:
        m_methods.Raises("SepetVer2", QStringLiteral("Veritabanı kapalı"));
        break;
    case CallThrows:
        // Throws std::runtime_error rather than platform::Error, checking that other exceptions
        // end the same way.
        call = [](TServerMethods1Client &) -> std::unique_ptr<platform::DataSet> {
            throw std::runtime_error("out of range");
        };
        break;
    case NoRows:
        // A null DataSet counts as a failure just like an exception.
        call = [](TServerMethods1Client &) { return std::unique_ptr<platform::DataSet>(); };
        break;
    }
    QVERIFY(loader.Yukle(bagc, call));
    QVERIFY(page.busy.Running());
    // The silent opening tries for several seconds before it gives up.
    QTRY_COMPARE_WITH_TIMEOUT(Shell().messages.size(), 1, 30000);
    const platform::MessageRequest &box = Shell().messages.first();
    // Whatever the failure, the user sees this one text with kind 1 and only an Ok button, which
    // is focused.
    QCOMPARE(box.text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    QCOMPARE(box.kind, 1);
    QCOMPARE(box.buttons, QList<platform::DialogButton>{platform::DialogButton::Ok});
    QCOMPARE(box.focused, platform::DialogButton::Ok);
    QCOMPARE(page.handedOver, 1);
    // yuklendi was not called, so the page still holds the very same rows object with its two
    // rows.
    QCOMPARE(page.rows.get(), oldRows);
    QCOMPARE(page.rows->RecordCount(), 2);
    QVERIFY(!loader.Calisiyor());
    QVERIFY(!page.busy.Running());
    QVERIFY(page.grid.isEnabled());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY2(Shell().errors.isEmpty(),
             qPrintable(Shell().errors.join('\n'))); // the one message only

    // After the failure a new load works.
    m_methods.ReturnsTable("SepetVer2", Table(10));
    QVERIFY(loader.Yukle(m_server->connection(), Call()));
    QTRY_COMPARE(page.handedOver, 2);
    QCOMPARE(page.rows->FieldByName("FIYAT").DisplayText(), QStringLiteral("10,00"));
    // The successful reload added no further message.
    QCOMPARE(Shell().messages.size(), 1);
}

void TestSekmeYukleme::endsQuietlyWhenThePageIsGone()
{
    auto handedOver = std::make_shared<int>(0);
    SekmeYukleme::Sayfa sayfa;
    sayfa.grid = &m_page->grid;
    sayfa.mesgul = &m_page->busy;
    // The counter lives in a shared_ptr because m_page is destroyed before the continuation would
    // run.
    sayfa.yuklendi = [handedOver](std::unique_ptr<platform::DataSet>) { ++*handedOver; };
    // Replaces the fixture's loader; m_page still owns the grid and the busy indicator it points
    // to.
    m_loader = std::make_unique<SekmeYukleme>(std::move(sayfa));
    QVERIFY(m_loader->Yukle(m_server->connection(), Call(true)));
    // The tab and its loader are closed while the call runs.
    m_page.reset();
    m_loader.reset();
    m_gate.release();
    // The continuation is bound to the page's grid: with the page gone, nothing of it runs.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QTest::qWait(20);
    // yuklendi never ran, and neither an error nor a message was recorded for the lost page.
    QCOMPARE(*handedOver, 0);
    QVERIFY(Shell().errors.isEmpty());
    QVERIFY(Shell().messages.isEmpty());
}

QTEST_MAIN(TestSekmeYukleme)
#include "test_sekmeyukleme.moc"
