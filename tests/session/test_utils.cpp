/*
 * Checks the session helpers of utils.h on tables decoded from JSON. These are SayiBicimle's
 * number formats, KayitVarmi and SeciliVarmi over rows, and BaglantiAc's retries against a server
 * that drops connections or a port with no listener. DroppingServer runs a QTcpServer on its own
 * thread, so a blocking BaglantiAc on the test thread can be watched. The test waits on ready
 * before reading port, and sets stop then waits for the thread before reading attempts.
 */
#include "session/common/utils.h"

#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/wirereply.h"
#include "support/recordingshell.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

class TestUtils : public QObject
{
    Q_OBJECT

private slots:
    // The Turkish locale makes '.' the group separator and ',' the decimal mark that the expected
    // display texts use.
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void formatsOnlyFloatFields();
    void tellsWhetherRowsExist_data();
    void tellsWhetherRowsExist();
    void findsTheFirstSelectedRow_data();
    void findsTheFirstSelectedRow();
    void givesUpAfterElevenAttemptsHalfASecondApart();
    void reportsAFailureOnceInModeOneOnly();
};

namespace {

std::unique_ptr<platform::DataSet> Table(const char *json)
{
    return platform::DecodeTable(QByteArray(json));
}

// A server that accepts and drops every connection, counting the attempts and their times.
class DroppingServer : public QThread
{
public:
    // Written on the server thread before ready is released, and read only after it is acquired.
    quint16 port = 0;
    QList<qint64> attempts; // ms since start, read after the thread has finished
    std::atomic<bool> stop{false};

protected:
    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system choose a free port.
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        // Releases the test thread only once port holds the real number.
        ready.release();
        QElapsedTimer clock;
        clock.start();
        while (!stop) {
            // The 50 ms wait bounds how long a raised stop goes unseen.
            if (server.waitForNewConnection(50)) {
                // Drains every connection queued since the last wait, so close attempts are each
                // counted.
                while (QTcpSocket *s = server.nextPendingConnection()) {
                    attempts.append(clock.elapsed());
                    // Aborting drops the connection at once, so every attempt by BaglantiAc fails.
                    s->abort();
                    delete s;
                }
            }
        }
    }

public:
    QSemaphore ready;
};

} // namespace

void TestUtils::formatsOnlyFloatFields()
{
    auto ds = Table(R"({"columns":[{"name":"TUTAR","type":"Float"},{"name":"KUR","type":"Currency"},
        {"name":"ADET","type":"Integer"},{"name":"ADI","type":"String"}],"rows":[[1234567.5,2.5,3,"x"]]})");
    // Only the Float column gets a format. Currency, Integer and String fields keep an empty one.
    SayiBicimle(*ds);
    QCOMPARE(ds->FieldByName("TUTAR").DisplayFormat(), QStringLiteral("#,###,##0.00"));
    // 1234567.5 with "#,###,##0.00" under the Turkish locale gives groups "1.234.567" and decimals
    // ",50".
    QCOMPARE(ds->FieldByName("TUTAR").DisplayText(), QStringLiteral("1.234.567,50"));
    QVERIFY(ds->FieldByName("KUR").DisplayFormat().isEmpty());
    QVERIFY(ds->FieldByName("ADET").DisplayFormat().isEmpty());
    QCOMPARE(ds->FieldByName("ADET").DisplayText(), QStringLiteral("3"));
    QVERIFY(ds->FieldByName("ADI").DisplayFormat().isEmpty());
}

void TestUtils::tellsWhetherRowsExist_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("expected");
    QTest::newRow("rows") << QByteArray(
                                 R"({"columns":[{"name":"A","type":"Integer"}],"rows":[[1]]})")
                          << true;
    QTest::newRow("open, no rows")
        << QByteArray(R"({"columns":[{"name":"A","type":"Integer"}],"rows":[]})") << false;
    // An empty json marks the case of a default DataSet that was never opened.
    QTest::newRow("closed") << QByteArray() << false;
}

void TestUtils::tellsWhetherRowsExist()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, expected);
    if (json.isEmpty()) {
        platform::DataSet closed;
        QCOMPARE(KayitVarmi(&closed), expected);
        // A null table also counts as having no rows.
        QCOMPARE(KayitVarmi(nullptr), false);
        return;
    }
    QCOMPARE(KayitVarmi(platform::DecodeTable(json).get()), expected);
}

void TestUtils::findsTheFirstSelectedRow_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("atEnd");
    // SEC 1 marks a row selected; 0, 2 and null do not. RecNo is that of the first selected row,
    // e.g. 2 here.
    QTest::newRow("second and third selected")
        << QByteArray("[[1,0],[2,1],[3,1]]") << true << 2 << false;
    // With no match, the cursor ends past the last row: RecNo stays 2 and Eof is true.
    QTest::newRow("none selected") << QByteArray("[[1,0],[2,2]]") << false << 2 << true;
    QTest::newRow("null SEC is not selected")
        << QByteArray("[[1,null],[2,1]]") << true << 2 << false;
    QTest::newRow("empty") << QByteArray("[]") << false << 0 << true;
}

// SeciliVarmi moves the table's cursor, so RecNo and Eof are checked after it.
void TestUtils::findsTheFirstSelectedRow()
{
    QFETCH(QByteArray, rows);
    QFETCH(bool, found);
    QFETCH(int, recNo);
    QFETCH(bool, atEnd);
    // The row list is spliced into a fixed two-column table of SIRANO and SEC.
    auto ds = platform::DecodeTable(
        R"({"columns":[{"name":"SIRANO","type":"Integer"},{"name":"SEC","type":"Integer"}],"rows":)" +
        rows + "}");
    QCOMPARE(SeciliVarmi(ds.get()), found);
    QCOMPARE(ds->RecNo(), recNo);
    QCOMPARE(ds->Eof(), atEnd);
}

void TestUtils::givesUpAfterElevenAttemptsHalfASecondApart()
{
    DroppingServer server;
    server.start();
    server.ready.acquire();
    testsupport::ShellGuard shell;
    platform::Connection connection;
    connection.SetParam("HostName", "127.0.0.1");
    connection.SetParam("Port", QString::number(server.port));

    QVERIFY(!BaglantiAc(connection, 0));
    QVERIFY(!connection.Connected());
    server.stop = true;
    // attempts is not guarded, so it is read only after the thread has ended.
    server.wait();
    // Eleven attempts in all: the first plus ten retries.
    QCOMPARE(server.attempts.size(), 11);
    for (int i = 1; i < server.attempts.size(); ++i)
        QVERIFY2(server.attempts[i] - server.attempts[i - 1] >= 450,
                 qPrintable(QStringLiteral("attempt %1 came %2 ms after the one before")
                                .arg(i + 1)
                                .arg(server.attempts[i] - server.attempts[i - 1])));
    QVERIFY(shell->messages.isEmpty()); // mode 0 is silent
}

void TestUtils::reportsAFailureOnceInModeOneOnly()
{
    // A port where nothing listens: take a free one and release it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // Closed again, so connecting to this port is refused.
    probe.close();

    testsupport::ShellGuard shell;
    platform::Connection connection;
    connection.SetParam("HostName", "127.0.0.1");
    connection.SetParam("Port", QString::number(port));
    // Mode 1 reports the failure once, with a single Ok button.
    QVERIFY(!BaglantiAc(connection, 1));
    QCOMPARE(shell->messages.size(), 1);
    QCOMPARE(shell->messages[0].text,
             QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    QCOMPARE(shell->messages[0].kind, 1);
    QCOMPARE(shell->messages[0].buttons, QList<platform::DialogButton>{platform::DialogButton::Ok});
}

QTEST_GUILESS_MAIN(TestUtils)
#include "test_utils.moc"
