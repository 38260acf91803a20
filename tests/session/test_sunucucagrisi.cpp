#include "session/common/sunucucagrisi.h"

#include "platform/connection.h"
#include "platform/core/error.h"
#include "server/proxy/proxim.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QTcpServer>
#include <QTest>
#include <QThreadPool>

using Acilis = SunucuCagrisi::Acilis;
using Hata = SunucuCagrisi::Hata;

Q_DECLARE_METATYPE(SunucuCagrisi::Acilis)
Q_DECLARE_METATYPE(SunucuCagrisi::Hata)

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

private:
    enum Outcome { Answers, ServerError, NothingListening };
    // The connection for an outcome; a closed port for NothingListening.
    platform::Connection Baglanti(Outcome outcome);
    testsupport::RecordingShell &Shell() { return **m_shell; }

    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    quint16 m_closedPort = 0;
};

void TestSunucuCagrisi::initTestCase()
{
    m_server = std::make_unique<testsupport::TestServer>(m_methods);
    QTcpServer probe; // a port that was free a moment ago and is closed now
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    m_closedPort = probe.serverPort();
}

void TestSunucuCagrisi::init()
{
    m_shell = std::make_unique<testsupport::ShellGuard>();
}

void TestSunucuCagrisi::cleanup()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    m_methods.Remove("EchoString");
    m_shell.reset();
}

platform::Connection TestSunucuCagrisi::Baglanti(Outcome outcome)
{
    platform::Connection bagc = m_server->connection();
    if (outcome == NothingListening)
        bagc.SetParam(QStringLiteral("Port"), QString::number(m_closedPort));
    if (outcome == ServerError)
        m_methods.Raises("EchoString", QStringLiteral("Veritabanı kapalı"));
    else
        m_methods.Returns("EchoString", QStringLiteral("yankı"));
    return bagc;
}

void TestSunucuCagrisi::meetsEachOutcomeByTheRule_data()
{
    QTest::addColumn<Acilis>("acilis");
    QTest::addColumn<Hata>("hata");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("returns");   // what Calistir returns (when it returns)
    QTest::addColumn<int>("messages");   // connection messages shown
    QTest::addColumn<QString>("raised"); // the error that reaches the caller, if any

    const QString none;
    QTest::newRow("answered") << Acilis::Bildirerek << Hata::Mesaj << int(Answers) << true << 0
                              << none;
    QTest::newRow("server error, message")
        << Acilis::Bildirerek << Hata::Mesaj << int(ServerError) << false << 1 << none;
    QTest::newRow("server error, quiet")
        << Acilis::Bildirerek << Hata::Sessiz << int(ServerError) << false << 0 << none;
    QTest::newRow("server error, to the caller")
        << Acilis::Bildirerek << Hata::Yukari << int(ServerError) << false << 0
        << "Veritabanı kapalı";
    QTest::newRow("shut, told while opening")
        << Acilis::Bildirerek << Hata::Yukari << int(NothingListening) << false << 1 << none;
    QTest::newRow("shut, silent opening")
        << Acilis::Sessizce << Hata::Mesaj << int(NothingListening) << false << 0 << none;
    QTest::newRow("shut, one plain open to the caller")
        << Acilis::BirKez << Hata::Yukari << int(NothingListening) << false << 0 << "*";
    QTest::newRow("shut, one plain open with message")
        << Acilis::BirKez << Hata::Mesaj << int(NothingListening) << false << 1 << none;
}

void TestSunucuCagrisi::meetsEachOutcomeByTheRule()
{
    QFETCH(Acilis, acilis);
    QFETCH(Hata, hata);
    QFETCH(int, outcome);
    QFETCH(bool, returns);
    QFETCH(int, messages);
    QFETCH(QString, raised);

    platform::Connection bagc = Baglanti(Outcome(outcome));
    QString answer;
    QString caught;
    bool returned = false;
    try {
        returned = SunucuCagrisi(bagc).Ac(acilis).Hatada(hata).Calistir(
            [&](TServerMethods1Client &proxy) { answer = proxy.EchoString(QStringLiteral("x")); });
    } catch (const platform::Error &e) {
        caught = e.Message().isEmpty() ? QStringLiteral("?") : e.Message();
    }
    QCOMPARE(returned, returns);
    QCOMPARE(answer, returns ? QStringLiteral("yankı") : QString());
    if (raised == QLatin1String("*"))
        QVERIFY(!caught.isEmpty());
    else
        QCOMPARE(caught, raised);
    QCOMPARE(Shell().messages.size(), messages);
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
    bool overMain = true;
    QVERIFY(SunucuCagrisi(bagc).Kopyada().Calistir([&](TServerMethods1Client &proxy) {
        proxy.EchoString(QStringLiteral("x"));
        openInsideCall = true;
        overMain = bagc.Connected();
    }));
    QVERIFY(openInsideCall);
    QVERIFY(!overMain); // the call ran on a copy with its own socket
    QVERIFY(!bagc.Connected());
}

void TestSunucuCagrisi::continuesOnTheCallingThreadThenTells_data()
{
    QTest::addColumn<Hata>("hata");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("basarili");
    QTest::addColumn<QStringList>("after"); // what the user saw after the continuation ran
    const QString connection = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
    QTest::newRow("answered") << Hata::Mesaj << int(Answers) << true << QStringList{};
    QTest::newRow("server error, message")
        << Hata::Mesaj << int(ServerError) << false << QStringList{connection};
    QTest::newRow("server error, to the default display")
        << Hata::Yukari << int(ServerError) << false
        << QStringList{QStringLiteral("error: Veritabanı kapalı")};
    QTest::newRow("shut, told on this thread")
        << Hata::Sessiz << int(NothingListening) << false << QStringList{connection};
}

void TestSunucuCagrisi::continuesOnTheCallingThreadThenTells()
{
    QFETCH(Hata, hata);
    QFETCH(int, outcome);
    QFETCH(bool, basarili);
    QFETCH(QStringList, after);

    platform::Connection bagc = Baglanti(Outcome(outcome));
    const Qt::HANDLE caller = QThread::currentThreadId();
    Qt::HANDLE worker = nullptr;
    int continued = 0;
    bool result = !basarili;
    qsizetype shownBeforeContinuation = -1;
    SunucuCagrisi(bagc).Hatada(hata).ArkaPlanda(
        [&](TServerMethods1Client &proxy) {
            worker = QThread::currentThreadId();
            proxy.EchoString(QStringLiteral("x"));
        },
        [&](bool ok) {
            QCOMPARE(QThread::currentThreadId(), caller);
            ++continued;
            result = ok;
            shownBeforeContinuation = Shell().messages.size() + Shell().errors.size();
        });
    QCOMPARE(continued, 0); // returns at once
    QTRY_COMPARE_WITH_TIMEOUT(continued, 1, 30000);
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
    if (outcome != NothingListening)
        QVERIFY(worker && worker != caller);
    QVERIFY(!bagc.Connected());
}

QTEST_MAIN(TestSunucuCagrisi)
#include "test_sunucucagrisi.moc"
