/*
 * Checks SunucuCagrisi against a TestServer whose EchoString method is scripted per case to
 * answer, to raise a server error, or to sit behind a closed port. Each case builds a connection
 * with Baglanti and runs one call through Calistir or ArkaPlanda under a failure rule. It then
 * compares the return value, the caught error, and the message boxes and errors caught by the
 * RecordingShell with its data row. init gives each test a fresh ShellGuard. cleanup drains pool
 * threads and posted events before dropping it, so late messages from background work cannot reach
 * the next test's shell.
 */
#include "session/common/sunucucagrisi.h"

#include "platform/connection.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QTcpServer>
#include <QTest>
#include <QThreadPool>
#include <atomic>

using Kural = SunucuCagrisi::Kural;

// Lets QTest::addColumn<Kural> and QFETCH hold the rule as a column type.
Q_DECLARE_METATYPE(SunucuCagrisi::Kural)

// The one call path against a scripted server: what each failure rule shows, returns and
// lets through, and that the connection is closed whichever way the call ends.
class TestSunucuCagrisi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void meetsEachOutcomeByTheRule_data();
    void meetsEachOutcomeByTheRule();
    void callsOverACopyWithoutTouchingTheMainConnection();
    void continuesOnTheCallingThreadThenTells_data();
    void continuesOnTheCallingThreadThenTells();
    void continuesNotOnceItsWindowIsGone();

private:
    // Stored in data columns as int (int(Answers)) and cast back with Outcome(outcome).
    enum Outcome { Answers, ServerError, NothingListening };
    // The connection for an outcome; a closed port for NothingListening.
    platform::Connection Baglanti(Outcome outcome);
    // The first * reaches the ShellGuard and the second its RecordingShell. It is only valid
    // between init and cleanup.
    testsupport::RecordingShell &Shell() { return **m_shell; }

    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    // Set once in initTestCase and shared by every NothingListening case.
    quint16 m_closedPort = 0;
};

void TestSunucuCagrisi::initTestCase()
{
    // Built once over m_methods for all tests. Because it is declared after m_methods, it is
    // destroyed before them.
    m_server = std::make_unique<testsupport::TestServer>(m_methods);
    QTcpServer probe; // a port that was free a moment ago and is closed now
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    // The port is read while the probe still listens. The probe is destroyed when initTestCase
    // returns, so later connections to the port find nothing.
    m_closedPort = probe.serverPort();
}

void TestSunucuCagrisi::init()
{
    m_shell = std::make_unique<testsupport::ShellGuard>();
}

void TestSunucuCagrisi::cleanup()
{
    // Background calls from ArkaPlanda may still be running or may have posted continuations. Both
    // are let finish here, while this test's shell still records them.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Drops the script so the next Baglanti sets EchoString afresh.
    m_methods.Remove("EchoString");
    m_shell.reset();
}

platform::Connection TestSunucuCagrisi::Baglanti(Outcome outcome)
{
    platform::Connection bagc = m_server->connection();
    // Only the port changes. EchoString is still scripted to answer, but no request reaches it.
    if (outcome == NothingListening)
        bagc.SetParam(QStringLiteral("Port"), QString::number(m_closedPort));
    // Each call re-scripts EchoString, so the latest Raises or Returns is the one served.
    if (outcome == ServerError)
        m_methods.Raises("EchoString", QStringLiteral("Veritabanı kapalı"));
    else
        m_methods.Returns("EchoString", QStringLiteral("yankı"));
    return bagc;
}

void TestSunucuCagrisi::meetsEachOutcomeByTheRule_data()
{
    QTest::addColumn<Kural>("kural");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("returns");   // what Calistir returns (when it returns)
    QTest::addColumn<int>("messages");   // connection messages shown
    QTest::addColumn<QString>("raised"); // the error that reaches the caller, if any

    // An empty string means no error reached the caller.
    const QString none;
    const QString own = QStringLiteral("Veritabanı kapalı");
    QTest::newRow("answered") << Kural::Mesajla << int(Answers) << true << 0 << none;
    QTest::newRow("server error, message")
        << Kural::Mesajla << int(ServerError) << false << 1 << none;
    QTest::newRow("shut, message") << Kural::Mesajla << int(NothingListening) << false << 1 << none;
    QTest::newRow("server error, quiet") << Kural::Sessiz << int(ServerError) << false << 0 << none;
    QTest::newRow("shut, quiet call but told while opening")
        << Kural::Sessiz << int(NothingListening) << false << 1 << none;
    QTest::newRow("server error, to the caller")
        << Kural::Yukari << int(ServerError) << false << 0 << own;
    QTest::newRow("shut, told while opening")
        << Kural::Yukari << int(NothingListening) << false << 1 << none;
    QTest::newRow("server error, wholly quiet")
        << Kural::TamamenSessiz << int(ServerError) << false << 0 << none;
    QTest::newRow("shut, wholly quiet")
        << Kural::TamamenSessiz << int(NothingListening) << false << 0 << none;
    QTest::newRow("server error, quiet opening, to the caller")
        << Kural::SessizAcYukari << int(ServerError) << false << 0 << own;
    QTest::newRow("shut, quiet opening")
        << Kural::SessizAcYukari << int(NothingListening) << false << 0 << none;
    QTest::newRow("server error, one plain open")
        << Kural::BirKez << int(ServerError) << false << 0 << own;
    // "*" accepts any non-empty message, since the text of a refused connection is not pinned down
    // here.
    QTest::newRow("shut, one plain open to the caller")
        << Kural::BirKez << int(NothingListening) << false << 0 << "*";
}

void TestSunucuCagrisi::meetsEachOutcomeByTheRule()
{
    QFETCH(Kural, kural);
    QFETCH(int, outcome);
    QFETCH(bool, returns);
    QFETCH(int, messages);
    QFETCH(QString, raised);

    platform::Connection bagc = Baglanti(Outcome(outcome));
    QString answer;
    QString caught;
    bool returned = false;
    try {
        // answer is set only if EchoString returns. A server error throws inside the lambda before
        // the assignment.
        returned = SunucuCagrisi(bagc).Kuralla(kural).Calistir(
            [&](TServerMethods1Client &proxy) { answer = proxy.EchoString(QStringLiteral("x")); });
    } catch (const platform::Error &e) {
        // An error with an empty message is kept as "?", so it still differs from an expected
        // empty string.
        caught = e.Message().isEmpty() ? QStringLiteral("?") : e.Message();
    }
    QCOMPARE(returned, returns);
    QCOMPARE(answer, returns ? QStringLiteral("yankı") : QString());
    // "*" is a wildcard and any other value is compared exactly.
    if (raised == QLatin1String("*"))
        QVERIFY(!caught.isEmpty());
    else
        QCOMPARE(caught, raised);
    QCOMPARE(Shell().messages.size(), messages);
    // Every box shown, whatever the rule, must be the connection message of kind 1.
    for (const platform::MessageRequest &box : Shell().messages) {
        QCOMPARE(box.text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(box.kind, 1);
    }
    QVERIFY(!bagc.Connected()); // closed in every path
}

void TestSunucuCagrisi::callsOverACopyWithoutTouchingTheMainConnection()
{
    platform::Connection bagc = Baglanti(Answers);
    bool openInsideCall = false;
    // Starts true, so that only the read taken inside the call can clear it.
    bool overMain = true;
    QVERIFY(SunucuCagrisi(bagc).Kopyada().Calistir([&](TServerMethods1Client &proxy) {
        proxy.EchoString(QStringLiteral("x"));
        openInsideCall = true;
        // Read while the proxy is in use: a false here shows the call's socket is not bagc's.
        overMain = bagc.Connected();
    }));
    QVERIFY(openInsideCall);
    QVERIFY(!overMain); // the call ran on a copy with its own socket
    QVERIFY(!bagc.Connected());
}

void TestSunucuCagrisi::continuesOnTheCallingThreadThenTells_data()
{
    QTest::addColumn<Kural>("kural");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("basarili");
    QTest::addColumn<QStringList>("after"); // what the user saw after the continuation ran
    const QString connection = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
    QTest::newRow("answered") << Kural::Mesajla << int(Answers) << true << QStringList{};
    QTest::newRow("server error, message")
        << Kural::Mesajla << int(ServerError) << false << QStringList{connection};
    QTest::newRow("server error, to the default display")
        << Kural::Yukari << int(ServerError) << false
        << QStringList{QStringLiteral("error: Veritabanı kapalı")};
    QTest::newRow("shut, told on this thread")
        << Kural::Sessiz << int(NothingListening) << false << QStringList{connection};
    QTest::newRow("server error, wholly quiet")
        << Kural::TamamenSessiz << int(ServerError) << false << QStringList{};
}

void TestSunucuCagrisi::continuesOnTheCallingThreadThenTells()
{
    QFETCH(Kural, kural);
    QFETCH(int, outcome);
    QFETCH(bool, basarili);
    QFETCH(QStringList, after);

    platform::Connection bagc = Baglanti(Outcome(outcome));
    const Qt::HANDLE caller = QThread::currentThreadId();
    Qt::HANDLE worker = nullptr;
    int continued = 0;
    // Starts opposite to the expected result, so the comparison passes only if the continuation
    // wrote it.
    bool result = !basarili;
    // -1 makes the later check fail if the continuation never ran.
    qsizetype shownBeforeContinuation = -1;
    // The owner window. It lives on the stack for the whole test, so the continuation is allowed
    // to run.
    QObject pencere;
    SunucuCagrisi(bagc).Kuralla(kural).ArkaPlanda(
        &pencere,
        [&](TServerMethods1Client &proxy) {
            worker = QThread::currentThreadId();
            proxy.EchoString(QStringLiteral("x"));
        },
        [&](bool ok) {
            // A failed QCOMPARE here returns only from the continuation, but QTest still records
            // the failure for this test.
            QCOMPARE(QThread::currentThreadId(), caller);
            ++continued;
            result = ok;
            // Counts what was shown when the continuation ran. The expected 0 means messages come
            // only after it.
            shownBeforeContinuation = Shell().messages.size() + Shell().errors.size();
        });
    QCOMPARE(continued, 0); // returns at once
    // Polls the event loop for up to 30 s, since the continuation arrives as a posted event.
    QTRY_COMPARE_WITH_TIMEOUT(continued, 1, 30000);
    // Lets the worker end and any message posted after the continuation arrive before the shell is
    // read.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(result, basarili);
    QCOMPARE(shownBeforeContinuation, 0); // the window puts itself back first
    QStringList shown;
    for (const platform::MessageRequest &box : Shell().messages)
        shown << box.text;
    for (const QString &error : Shell().errors)
        shown << QStringLiteral("error: ") + error;
    QCOMPARE(shown, after);
    // When nothing listens, opening fails before the work lambda runs, so worker may stay null.
    if (outcome != NothingListening)
        QVERIFY(worker && worker != caller);
    QVERIFY(!bagc.Connected());
}

void TestSunucuCagrisi::continuesNotOnceItsWindowIsGone()
{
    // A failing call whose rule would show the message: a window gone by then shows nothing.
    platform::Connection bagc = Baglanti(ServerError);
    // On the heap, so it can be destroyed just after ArkaPlanda returns, while the call is still
    // under way.
    auto pencere = std::make_unique<QObject>();
    // Atomic because the worker thread writes it and the test thread reads it.
    std::atomic<bool> called = false;
    bool continued = false;
    SunucuCagrisi(bagc)
        .Kuralla(Kural::Mesajla)
        .ArkaPlanda(
            pencere.get(),
            [&](TServerMethods1Client &proxy) {
                called = true;
                proxy.EchoString(QStringLiteral("x"));
            },
            [&](bool) { continued = true; });
    pencere.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Gives any late posted event a last chance to show a message or run the continuation.
    QTest::qWait(20);
    QVERIFY(called); // the work still ran: it may be what the user asked for
    QVERIFY(!continued);
    QVERIFY(Shell().messages.isEmpty());
    QVERIFY(Shell().errors.isEmpty());
}

QTEST_MAIN(TestSunucuCagrisi)
#include "test_sunucucagrisi.moc"
