// The transport itself: requests that are not the protocol, clients that misbehave, and
// that the network never waits for a method's work.

#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/builtinmethods.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/methodresult.h"
#include "appserver/transport/servermetrics.h"
#include "platform/connection.h"
#include "common/core/marshal.h"
#include "common/core/wirereply.h"
#include "rawclient.h"
#include "common/records/baglantiu.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <httplib.h>
#include <semaphore>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Builds a raw HTTP/1.1 POST byte for byte, so tests can send requests an HTTP library would
// refuse to form. Content-Length is body.size() in bytes, so a body of {} gives "Content-Length:
// 2". extraHeaders goes in before Content-Type and must end with its own "\r\n", as the
// header-limit row's X-Pad does.
QByteArray Post(const QByteArray &path, const QByteArray &body, const QByteArray &extraHeaders = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders +
           "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// Targets a method by name under the TServerMethods1 path, e.g. Call("StokSil", ...) posts to
// "/datasnap/rest/TServerMethods1/StokSil".
QByteArray Call(const QByteArray &method, const QByteArray &body)
{
    return Post("/datasnap/rest/TServerMethods1/" + method, body);
}

// Gives the "error" string of a JSON reply. A body that is not JSON, not an object, or has no
// string "error" yields an empty QString, so a contains() check against a nonempty expected text
// then fails.
QString ErrorText(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().value("error").toString();
}

// The server's log lines while it lives; the test's own output gets them too.
class LogCapture
{
public:
    // Installs Handle as the process-wide Qt message handler and keeps the handler it replaced,
    // which the destructor puts back. The buffer, lock and previous handler are static, so two
    // live captures would share one list and the later one would overwrite s_previous.
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::Handle); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    // Copying is deleted because each copy's destructor would reinstall the previous handler a
    // second time.
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Returns a copy taken under the lock, since server threads may append while the test reads.
    QStringList Lines() const
    {
        QMutexLocker hold(&s_lock);
        return s_lines;
    }
    // Returns the first captured line containing text, or an empty string when none does. The test
    // polls it with QTRY_VERIFY because the line may be written after the reply has already
    // reached the client.
    QString LineWith(const QString &text) const
    {
        const QStringList lines = Lines();
        for (const QString &line : lines)
            if (line.contains(text))
                return line;
        return {};
    }

private:
    // Runs on whichever thread logs. Each entry is stored as "category message", then passed to
    // the previous handler so the test's own output still shows it.
    static void Handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            QMutexLocker hold(&s_lock);
            // context.category may be null. Substituting "" keeps the single space before the
            // message, so a prefix check such as startsWith on the category still lines up.
            s_lines.append(QString::fromLatin1(context.category ? context.category : "") +
                           QLatin1Char(' ') + message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_lock;
    static inline QStringList s_lines;
};

// Calls that hold a database thread until the test lets them go.
struct HeldCalls
{
    // Starts with no permits, so every handler blocks in acquire() until the test releases. The
    // template bound 64 is the most permits it may hold, which is exactly what the destructor
    // releases.
    std::counting_semaphore<64> release{0};
    // entered counts handlers that have started, each holding a database thread. done counts
    // client calls that have returned, whatever their status or failure.
    std::atomic<int> entered{0};
    std::atomic<int> done{0};
    // std::jthread joins on destruction, so clearing this vector waits for every client thread to
    // end.
    std::vector<std::jthread> callers;

    // Starts n client threads, each sending one SepetSecimGuncelle call with two integer
    // parameters. They run concurrently, so which call reaches the server first is not fixed.
    // Threads are appended, so Start can be called again to add more.
    void Start(quint16 port, int n)
    {
        for (int i = 0; i < n; ++i)
            callers.emplace_back([this, port] {
                // Each thread has its own client, so every call travels on a separate connection.
                httplib::Client c("127.0.0.1", port);
                c.Post("/datasnap/rest/TServerMethods1/SepetSecimGuncelle",
                       R"({"_parameters":[1,1]})", "application/json");
                // Incremented after Post returns, whether it got an answer or failed.
                ++done;
            });
    }
    // The returned handler captures this, so the HeldCalls must outlive any server that can run
    // it. It ignores the call and result and only counts its entry and blocks.
    appserver::MethodHandler Handler()
    {
        return [this](const appserver::MethodCall &, appserver::MethodResult &) {
            ++entered;
            release.acquire();
        };
    }
    // Releasing comes before clear(): each blocked handler can then return, its client thread
    // finishes, and the join in clear() ends. In the other order the join would wait on threads
    // whose handlers are still stuck in acquire().
    ~HeldCalls()
    {
        release.release(64);
        callers.clear();
    }
};

} // namespace

// One shared server, built once with ShortLimits from m_methods, serves most tests. Tests that
// need other options or handlers build their own TestServer locally and let it stop at scope end.
class TestAppserverHttp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void shouldAnswerMalformedRequestsWithErrorAndKeepServing_data();
    void shouldAnswerMalformedRequestsWithErrorAndKeepServing();
    void shouldServeSeveralRequestsOnOneConnection();
    void shouldCutOffClientThatStopsAfterHeaders();
    void shouldCutOffClientThatTricklesItsBody();
    void shouldCutOffIdleConnection();
    void shouldAnswerPingWhileMethodsAreBusy();
    void shouldServeFallbackForOtherPaths();
    void shouldAnswer503OverTheConnectionCapAndRecover_data();
    void shouldAnswer503OverTheConnectionCapAndRecover();
    void shouldCapATrustedProxyOnlyInAll();
    void shouldAnswerEchoStringWhileDatabaseWorkWaits();
    void shouldAnswerBusyWhenTheDatabaseLaneIsFull();
    void shouldKeepDatabaseErrorsForTheLog_data();
    void shouldKeepDatabaseErrorsForTheLog();

private:
    // Default test options with short timeouts and small size limits, so the timeout and limit
    // cases finish quickly.
    static appserver::ServerOptions ShortLimits();
    // Checks, on a new connection, that the shared server still answers a well-formed call.
    void VerifyStillServing();

    // Scripted method behaviour shared by the shared server and several local servers. A handler a
    // test adds must be removed again, as the qScopeGuard calls do, or it stays for later tests.
    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
};

// 400 ms to finish reading a request, 600 ms idle before a connection is dropped, bodies up to
// 4096 bytes and headers up to 2048. The 408, 413 and 431 rows quote these numbers in their
// expected errors.
appserver::ServerOptions TestAppserverHttp::ShortLimits()
{
    appserver::ServerOptions options = testsupport::TestServer::Options();
    options.readTimeout = 400ms;
    options.idleTimeout = 600ms;
    options.bodyLimit = 4096;
    options.headerLimit = 2048;
    return options;
}

void TestAppserverHttp::initTestCase()
{
    // SanalposSiranoVer answers 7, which VerifyStillServing expects as {"result":[7]}.
    m_methods.Returns("SanalposSiranoVer", 7);
    // Reads the session record as the real methods do.
    m_methods.Handles("SepetHepsiniSil",
                      [](const appserver::MethodCall &call, appserver::MethodResult &result) {
                          // Unmarshals "bilgi" as a TSonucBilgisi, so a field of the wrong type
                          // inside the record fails the call. The "type error inside a session
                          // record" row relies on this.
                          platform::marshal::Reader().Read<TSonucBilgisi>(call.Object("bilgi"));
                          result.SetBool(true);
                      });
    // The methods are scripted before the server is built from them.
    m_server = std::make_unique<testsupport::TestServer>(m_methods, ShortLimits());
}

void TestAppserverHttp::cleanupTestCase()
{
    m_server.reset();
}

// Run after each malformed request. A fresh well-formed call must still get 200 and the scripted
// 7, showing the bad input left the server serving.
void TestAppserverHttp::VerifyStillServing()
{
    httplib::Client client("127.0.0.1", m_server->port());
    const auto result = client.Post("/datasnap/rest/TServerMethods1/SanalposSiranoVer",
                                    R"({"_parameters":[1]})", "application/json");
    // QVERIFY inside this helper records a failure and returns only from the helper. Callers
    // invoke it last, so nothing after it runs on a failed check.
    QVERIFY(result);
    QCOMPARE(result->status, 200);
    QCOMPARE(QByteArray::fromStdString(result->body), QByteArray(R"({"result":[7]})"));
}

// Each row gives raw bytes sent unchanged, whether to half-close afterwards, the expected status
// and a substring the "error" text must contain.
void TestAppserverHttp::shouldAnswerMalformedRequestsWithErrorAndKeepServing_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("endSending"); // the client closes its sending side after the request
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // A marshalled TSonucBilgisi with no fields, for methods that take a session record.
    const QByteArray bilgi = R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{}})";
    QTest::newRow("body not JSON")
        << Call("SanalposSiranoVer", R"({"_parameters":[1)") << false << 400 << "not valid JSON";
    QTest::newRow("_parameters missing") << Call("SanalposSiranoVer", "{}") << false << 400
                                         << "SanalposSiranoVer: the request has no \"_parameters\"";
    QTest::newRow("_parameters not an array") << Call("SanalposSiranoVer", R"({"_parameters":1})")
                                              << false << 400 << "\"_parameters\" must be an array";
    // Sends bilgi and 1, two values, where SepetSatirSil takes three.
    QTest::newRow("too few parameters")
        << Call("SepetSatirSil", "{\"_parameters\":[" + bilgi + ",1]}") << false << 400
        << "SepetSatirSil takes 3 parameters, the request has 2";
    QTest::newRow("String given a number")
        << Call("BuyukGetir", R"({"_parameters":[12]})") << false << 400
        << "BuyukGetir: parameter 0 (idsi) must be a string";
    // 1.5 is not a whole number, so it fails the 32-bit integer check even though it is numeric.
    QTest::newRow("Integer given a fraction")
        << Call("SanalposSiranoVer", R"({"_parameters":[1.5]})") << false << 400
        << "parameter 0 (idnosu) must be a whole number within 32 bits";
    // Parameter 5 is the string "45000". A numeric string is not accepted where a number is
    // required.
    QTest::newRow("Double given a string")
        << Call("RaporGetir", R"({"_parameters":[1,2,3,4,"ali","45000",2,null]})") << false << 400
        << "parameter 5 (tarih1) must be a number";
    QTest::newRow("Object of another class")
        << Call("SepetHepsiniSil",
                R"({"_parameters":[{"type":"x.TMobilStok","id":1,"fields":{}}]})")
        << false << 400 << "parameter 0 (bilgi) must be a marshalled TSonucBilgisi object";
    // "geri" sits in slot 4, where a callback is expected; a bare string there is refused.
    QTest::newRow("Callback given a name only")
        << Call("MobilStokaraGeri", "{\"_parameters\":[\"k\"," + bilgi + ",1,2,\"geri\"]}") << false
        << 400 << "parameter 4 (geri) must be a callback";
    // Output parameters must be sent as null, so 1024 in slot 1 is refused.
    QTest::newRow("output parameter with a value")
        << Call("ResimVer5", R"({"_parameters":[3,1024]})") << false << 400
        << "parameter 1 (boy) is an output and must be null";
    QTest::newRow("unknown method") << Call("StokSil", R"({"_parameters":[]})") << false << 404
                                    << "Unknown server method StokSil";
    QTest::newRow("method called with GET")
        << QByteArray(
               "GET /datasnap/rest/TServerMethods1/SanalposSiranoVer HTTP/1.1\r\nHost: x\r\n\r\n")
        << false << 405 << "Use POST on this path";
    // The record's class is right, so the failure arises only when the handler reads FSirano
    // holding the string "bir".
    QTest::newRow("type error inside a session record")
        << Call("SepetHepsiniSil", R"({"_parameters":[{"type":"baglantiu.TSonucBilgisi","id":1,)"
                                   R"("fields":{"FSirano":"bir"}}]})")
        << false << 400 << "SepetHepsiniSil: a value does not fit its type";
    QTest::newRow("lone high surrogate")
        << Call("BuyukGetir", R"({"_parameters":["a\ud800b"]})") << false << 400
        << "half a UTF-16 surrogate pair at offset 18";
    QTest::newRow("lone low surrogate") << Call("BuyukGetir", R"({"_parameters":["\\\udc00"]})")
                                        << false << 400 << "half a UTF-16 surrogate pair";
    QTest::newRow("high surrogate before another escape")
        << Call("BuyukGetir", R"({"_parameters":["\ud83d\u0041"]})") << false << 400
        << "half a UTF-16 surrogate pair";
    // A whole pair, and an escaped backslash before "u", pass the check and reach the method,
    // which this server does not offer.
    QTest::newRow("surrogate pair")
        << Call("BuyukGetir", R"({"_parameters":["\ud83d\ude97 \\udc00"]})") << false << 501
        << "not offered";
    // The request announces 20 bytes, sends only "{" and keeps the connection open. Only the 400
    // ms read limit can end it, giving 408.
    QTest::newRow("request not complete in time")
        << QByteArray(
               "POST /datasnap/rest/TServerMethods1/SanalposSiranoVer HTTP/1.1\r\nHost: x\r\n"
               "Content-Length: 20\r\n\r\n{")
        << false << 408 << "did not arrive within 400 ms";
    // The body is 19 + 5000 + 1 = 5020 bytes, over the 4096 limit, so 413.
    QTest::newRow("body over the limit")
        << Call("SanalposSiranoVer", "{\"_parameters\":[1]," + QByteArray(5000, ' ') + "}") << false
        << 413 << "larger than 4096 bytes";
    // The announced length alone is judged. 1000000000 is refused with 413 without waiting for a
    // body that never comes.
    QTest::newRow("announced body over the limit, never sent")
        << QByteArray(
               "POST /datasnap/rest/TServerMethods1/SanalposSiranoVer HTTP/1.1\r\nHost: x\r\n"
               "Content-Length: 1000000000\r\n\r\n{")
        << false << 413 << "larger than 4096 bytes";
    // The 3000-byte X-Pad header by itself passes the 2048-byte header limit, giving 431.
    QTest::newRow("header over the limit")
        << Post("/datasnap/rest/DSAdmin/Ping", "", "X-Pad: " + QByteArray(3000, 'a') + "\r\n")
        << false << 431 << "header is larger";
    QTest::newRow("bad request line")
        << QByteArray("HELLO THERE\r\n\r\n") << false << 400 << "Malformed HTTP request";
    QTest::newRow("bad HTTP version")
        << QByteArray("GET / HTTP/9\r\n\r\n") << false << 400 << "Malformed HTTP request";
    // A Content-Length that is not a number makes the request malformed rather than too large.
    QTest::newRow("bad Content-Length")
        << QByteArray("POST /datasnap/rest/TServerMethods1/SanalposSiranoVer "
                      "HTTP/1.1\r\nContent-Length: x\r\n\r\n")
        << false << 400 << "Malformed HTTP request";
    // Only 15 of the announced 100 bytes arrive, then the client half-closes. End of input is
    // answered with 400 instead of waiting for the 408 timeout.
    QTest::newRow("body shorter than announced, then end")
        << QByteArray(
               "POST /datasnap/rest/TServerMethods1/SanalposSiranoVer HTTP/1.1\r\nHost: x\r\n"
               "Content-Length: 100\r\n\r\n{\"_parameters\":")
        << true << 400 << "The request ended before it was complete";
    // The headers stop partway through a header name before the half-close, so the server never
    // sees the blank line ending the headers.
    QTest::newRow("header without its end, then end")
        << QByteArray("POST /datasnap/rest/TServerMethods1/SanalposSiranoVer HTTP/1.1\r\nHost: "
                      "x\r\nContent-Le")
        << true << 400 << "The request ended before it was complete";
    // Channel paths parse their JSON body too; "nul" is not valid JSON.
    QTest::newRow("channel body not JSON") << Post("/datasnap/channel/Holvaro/HolvaroId/c1", "nul")
                                           << false << 400 << "not valid JSON";
    // Paths that match nothing get 404 naming the path.
    QTest::newRow("unknown path") << QByteArray("GET /yok HTTP/1.1\r\nHost: x\r\n\r\n") << false
                                  << 404 << "Not found: /yok";
}

// Each row uses a new raw connection. The 10 s wait on the reply is well above the 400 ms read
// limit, so the timeout rows are answered within it.
void TestAppserverHttp::shouldAnswerMalformedRequestsWithErrorAndKeepServing()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, endSending);
    QFETCH(int, status);
    QFETCH(QString, error);
    RawClient client(m_server->port());
    QVERIFY(client.Connected());

    client.Send(request);
    // Only rows testing end of input half-close. The others leave sending open, so a limit or
    // timeout must be what answers.
    if (endSending)
        client.ShutdownWrite();
    const RawClient::Response response = client.Read(10s);

    QCOMPARE(response.status, status);
    const QString text = ErrorText(response.body);
    QVERIFY2(text.contains(error), qPrintable(QString::fromUtf8(response.body)));
    VerifyStillServing();
}

// Pipelined requests on one keep-alive connection, where a rejected request must not end the
// connection.
void TestAppserverHttp::shouldServeSeveralRequestsOnOneConnection()
{
    RawClient client(m_server->port());
    const QByteArray call = Call("SanalposSiranoVer", R"({"_parameters":[1]})");
    // "1" is a string where an Integer is expected, so this request gets 400.
    const QByteArray bad = Call("SanalposSiranoVer", R"({"_parameters":["1"]})");

    // The second request rides in the same packet as the first (pipelined).
    client.Send(call + bad);
    const RawClient::Response first = client.Read(10s);
    const RawClient::Response second = client.Read(10s);
    // A third request, sent after both answers, shows the connection survived the 400.
    client.Send(call);
    const RawClient::Response third = client.Read(10s);

    QCOMPARE(first.status, 200);
    QCOMPARE(second.status, 400); // a bad frame is answered on a connection that stays open
    QCOMPARE(third.status, 200);
    QCOMPARE(third.body, QByteArray(R"({"result":[7]})"));
    // closed stays false: the connection is still open after the third answer.
    QVERIFY(!third.closed);
}

// Full headers announce 20 body bytes and nothing follows. The server must close the connection;
// 20 s leaves wide margin over the 400 ms limit.
void TestAppserverHttp::shouldCutOffClientThatStopsAfterHeaders()
{
    RawClient client(m_server->port());
    client.Send("POST /datasnap/rest/TServerMethods1/SanalposSiranoVer HTTP/1.1\r\nHost: "
                "x\r\nContent-Length: 20\r\n\r\n");

    QVERIFY(client.WaitForClose(20s));
    VerifyStillServing();
}

void TestAppserverHttp::shouldCutOffClientThatTricklesItsBody()
{
    RawClient client(m_server->port());
    client.Send("POST /datasnap/rest/TServerMethods1/SanalposSiranoVer HTTP/1.1\r\nHost: "
                "x\r\nContent-Length: 1000\r\n\r\n");

    // Always sending a little, never finishing: each byte comes well within the read time-out,
    // the whole request never does.
    bool closed = false;
    // At most 200 rounds of about 100 ms each, roughly 20 s in all. At most 200 of the 1000
    // announced bytes are sent, so the body never completes, and only a deadline on the whole
    // request can close the connection.
    for (int i = 0; i < 200 && !closed; ++i) {
        client.Send(" ");
        closed = client.WaitForClose(100ms);
    }

    QVERIFY(closed);
}

// After one answered request the connection sits unused. The 600 ms idle limit must close it, well
// within 20 s.
void TestAppserverHttp::shouldCutOffIdleConnection()
{
    RawClient client(m_server->port());
    client.Send(Call("SanalposSiranoVer", R"({"_parameters":[1]})"));
    QCOMPARE(client.Read(10s).status, 200);

    QVERIFY(client.WaitForClose(20s));
}

void TestAppserverHttp::shouldAnswerPingWhileMethodsAreBusy()
{
    // Each call holds its worker until the test lets it go; with every worker held and one
    // io thread, a ping is answered only if methods do not run on the io thread.
    const int workers = testsupport::TestServer::Options().workers;
    // A counting_semaphore<16> may hold at most 16 permits, so release(workers) relies on the
    // default worker count being no more than that.
    std::counting_semaphore<16> release(0);
    std::atomic<int> done{0};
    m_methods.Handles("SepetSecimGuncelle",
                      [&release](const appserver::MethodCall &, appserver::MethodResult &) {
                          release.acquire();
                      });
    // Runs last on exit, after the callers have joined, and removes the handler so later tests on
    // the shared methods do not block in it.
    const auto forget = qScopeGuard([this] { m_methods.Remove("SepetSecimGuncelle"); });
    std::vector<std::jthread> callers;
    // Declared after the callers: on any exit the calls are let go before the callers join.
    const auto letGo = qScopeGuard([&release, workers] { release.release(workers); });
    // One client thread per worker, each on its own connection.
    for (int i = 0; i < workers; ++i)
        callers.emplace_back([this, &done] {
            httplib::Client c("127.0.0.1", m_server->port());
            c.Post("/datasnap/rest/TServerMethods1/SepetSecimGuncelle", R"({"_parameters":[1,1]})",
                   "application/json");
            ++done;
        });
    // Waits until every worker is inside the handler, so all of them are held when the ping goes
    // out.
    QTRY_COMPARE(m_methods.CallCount("SepetSecimGuncelle"), workers);

    httplib::Client ping("127.0.0.1", m_server->port());
    // If the ping needed a worker it would wait past 5 s, pong would be empty and QVERIFY would
    // fail.
    ping.set_read_timeout(5s);
    const auto pong = ping.Get("/datasnap/rest/DSAdmin/Ping");

    QVERIFY(pong);
    QCOMPARE(pong->status, 200);
    // No held call has returned, so the ping was answered while every worker was busy.
    QCOMPARE(done.load(), 0);
}

// The fallback receives requests for paths the server does not handle itself. Returning
// std::nullopt leaves the server's 404 in place.
void TestAppserverHttp::shouldServeFallbackForOtherPaths()
{
    appserver::ScriptedMethods methods;
    testsupport::TestServer server(
        methods, testsupport::TestServer::Options(),
        [](const appserver::HttpRequest &request) -> std::optional<appserver::HttpAnswer> {
            // Path() does not include the query string, which is why "/ip?x=1" matches "/ip".
            if (request.Path() != "/ip")
                return std::nullopt;
            appserver::HttpAnswer answer;
            answer.contentType = "text/plain";
            answer.body = QByteArray::fromStdString(request.remoteAddress);
            return answer;
        });
    httplib::Client client("127.0.0.1", server.port());

    const auto page = client.Get("/ip?x=1");
    const auto missing = client.Get("/yok");

    QVERIFY(page && missing);
    QCOMPARE(page->status, 200);
    QCOMPARE(page->body, std::string("127.0.0.1"));
    QCOMPARE(missing->status, 404);
}

// All three connections come from 127.0.0.1. A limit of 3 on the total or on one address is
// reached either way, and each row checks the message for its own limit.
void TestAppserverHttp::shouldAnswer503OverTheConnectionCapAndRecover_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("perAddress");
    QTest::addColumn<QString>("error");

    QTest::newRow("cap of the server") << 3 << 100 << "3 connections open, as many as it takes";
    QTest::newRow("cap of one address") << 100 << 3 << "as many as one address may have";
}

void TestAppserverHttp::shouldAnswer503OverTheConnectionCapAndRecover()
{
    QFETCH(int, total);
    QFETCH(int, perAddress);
    QFETCH(QString, error);
    appserver::ServerOptions options = testsupport::TestServer::Options();
    options.maxConnections = size_t(total);
    options.maxConnectionsPerAddress = size_t(perAddress);
    testsupport::TestServer server(m_methods, options);
    // Three connections stay open and idle, filling whichever limit is 3.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 3; ++i) {
        idle.push_back(std::make_unique<RawClient>(server.port()));
        // Each is served once, so that it is known to hold its place before the next comes.
        idle.back()->Send(Call("SanalposSiranoVer", R"({"_parameters":[1]})"));
        QCOMPARE(idle.back()->Read(10s).status, 200);
    }

    RawClient over(server.port());
    // The server answers 503 on connect, without the client sending a request.
    const RawClient::Response refused = over.Read(10s); // answered before it asks anything
    // Closing one idle connection frees a place for the retries below.
    idle.front()->Close();
    // One client, whose connection, once served, is kept: each try would otherwise take a
    // place until the server sees the previous one close.
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    // Retried by QTRY_VERIFY until the server has noticed the close and frees the place.
    const auto served = [&client] {
        const auto result = client.Post("/datasnap/rest/TServerMethods1/SanalposSiranoVer",
                                        R"({"_parameters":[1]})", "application/json");
        return result && result->status == 200;
    };

    QCOMPARE(refused.status, 503);
    QVERIFY2(ErrorText(refused.body).contains(error), refused.body.constData());
    QVERIFY(over.WaitForClose(5s));
    QTRY_VERIFY(served()); // the closed connection's place is given back
}

void TestAppserverHttp::shouldCapATrustedProxyOnlyInAll()
{
    // A load balancer carries the connections of many dealers from its one address.
    appserver::ServerOptions options = testsupport::TestServer::Options();
    options.maxConnections = 4;
    options.maxConnectionsPerAddress = 2;
    options.trustedProxies = {"127.0.0.1"};
    testsupport::TestServer server(m_methods, options);
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < 4; ++i) {
        open.push_back(std::make_unique<RawClient>(server.port()));
        QVERIFY(open.back()->Send(Call("SanalposSiranoVer", R"({"_parameters":[1]})")));
        QCOMPARE(open.back()->Read(10s).status, 200);
    }

    RawClient over(server.port());
    const RawClient::Response refused = over.Read(10s);

    QCOMPARE(refused.status, 503);
    QVERIFY2(ErrorText(refused.body).contains("4 connections open, as many as it takes"),
             refused.body.constData());
}

// With one worker, EchoString must still be answered while that worker is held and a second call
// waits for it.
void TestAppserverHttp::shouldAnswerEchoStringWhileDatabaseWorkWaits()
{
    appserver::MethodHandlers handlers;
    appserver::RegisterBuiltinMethods(handlers);
    appserver::ServerOptions options = testsupport::TestServer::Options();
    options.workers = 1;
    testsupport::TestServer server(handlers, options);
    HeldCalls held; // after the server: its calls are let go before the server stops
    handlers.Register("SepetSecimGuncelle", held.Handler());
    // One call holds the only database thread, another waits in its queue.
    held.Start(server.port(), 2);
    // Exactly one call can be inside the handler, since there is one worker. The other waits.
    QTRY_COMPARE(held.entered.load(), 1);

    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(10s);
    const auto echo = client.Post("/datasnap/rest/TServerMethods1/EchoString",
                                  R"({"_parameters":["merhaba"]})", "application/json");

    QVERIFY(echo);
    QCOMPARE(echo->status, 200);
    QCOMPARE(QByteArray::fromStdString(echo->body), QByteArray(R"({"result":["merhaba"]})"));
    // Neither held call has returned, so the echo did not wait behind them.
    QCOMPARE(held.done.load(), 0); // answered while the database work still waits
    // One permit for each held call, letting both finish.
    held.release.release(2);
    QTRY_COMPARE(held.done.load(), 2);
}

// With one worker and a queue of one, a running call plus a waiting call fill the lane, and a
// third call must be refused.
void TestAppserverHttp::shouldAnswerBusyWhenTheDatabaseLaneIsFull()
{
    appserver::ServerOptions options = testsupport::TestServer::Options();
    options.workers = 1;
    options.databaseQueue = 1;
    testsupport::TestServer server(m_methods, options);
    const auto forget = qScopeGuard([this] { m_methods.Remove("SepetSecimGuncelle"); });
    HeldCalls held; // after the server: its calls are let go before the server stops
    m_methods.Handles("SepetSecimGuncelle", held.Handler());
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(10s);
    // Ready answers 200 before any load, so the later 503 comes from the full queue.
    QCOMPARE(client.Get("/datasnap/rest/DSAdmin/Ready")->status, 200);
    held.Start(server.port(), 1);
    QTRY_COMPARE(held.entered.load(), 1);
    held.Start(server.port(), 1); // waits in the queue, which is then full
    // Polls the metrics text until it reports one call waiting in the queue.
    QTRY_COMPARE(server.server().Metrics().Text().contains("dorvena_database_queue_depth 1"), true);

    const auto call = client.Post("/datasnap/rest/TServerMethods1/SanalposSiranoVer",
                                  R"({"_parameters":[1]})", "application/json");
    const auto ready = client.Get("/datasnap/rest/DSAdmin/Ready");
    const auto ping = client.Get("/datasnap/rest/DSAdmin/Ping");
    // The held calls are released only after the three answers under load have been taken.
    held.release.release(2);
    QTRY_COMPARE(held.done.load(), 2);
    const auto readyAgain = client.Get("/datasnap/rest/DSAdmin/Ready");

    QVERIFY(call && ready && ping && readyAgain);
    QCOMPARE(call->status, 503);
    QVERIFY(ErrorText(QByteArray::fromStdString(call->body)).contains("The server is busy"));
    // Retry-After tells the client to try again after one second.
    QCOMPARE(call->get_header_value("Retry-After"), std::string("1"));
    QCOMPARE(ready->status, 503); // readiness goes the way of the calls
    QCOMPARE(ping->status, 200);  // liveness does not
    QCOMPARE(readyAgain->status, 200);
    QCOMPARE(QByteArray::fromStdString(readyAgain->body), QByteArray(R"({"ready":true})"));
}

void TestAppserverHttp::shouldKeepDatabaseErrorsForTheLog_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("logged");

    // A statement on a missing table fails with 500. The client gets a generic message while the
    // log keeps the SQL.
    QTest::newRow("statement fails")
        << false << 500 << "SanalposSiranoVer failed because of a database error"
        << "SELECT kod FROM yok_tablo";
    // A write lock held past lockWaitMs gives 503, as a temporary condition.
    QTest::newRow("database stays locked") << true << 503 << "the database stayed locked"
                                           << "database is locked";
}

void TestAppserverHttp::shouldKeepDatabaseErrorsForTheLog()
{
    QFETCH(bool, locked);
    QFETCH(int, status);
    QFETCH(QString, error);
    QFETCH(QString, logged);
    // The database file lives in a temporary directory removed at the end of the test.
    QTemporaryDir dir;
    appserver::DatabaseOptions dbOptions;
    dbOptions.path = dir.filePath("b2b.sqlite");
    // Lock waits give up after 50 ms, so the locked row fails quickly.
    dbOptions.lockWaitMs = 50;
    // A separate connection, outside the pool, creates sayac, so the handler's INSERT can only
    // fail because of the lock.
    appserver::Database holder(dbOptions);
    holder.Exec("CREATE TABLE sayac (n INTEGER)");
    std::optional<appserver::Transaction> lock;
    if (locked)
        lock.emplace(holder); // takes the write lock and keeps it
    // The pool gives each worker thread its own connection to the same file.
    appserver::DatabasePool pool(dbOptions);
    appserver::MethodHandlers handlers;
    // In the locked row, the handler's transaction cannot get the write lock that holder's
    // transaction keeps. In the other row, the SELECT names a table that does not exist.
    handlers.Register("SanalposSiranoVer", [&pool, locked](const appserver::MethodCall &,
                                                           appserver::MethodResult &result) {
        appserver::Database &db = pool.ForThisThread();
        if (locked) {
            appserver::Transaction tx(db);
            db.Exec("INSERT INTO sayac (n) VALUES (1)");
            tx.Commit();
        } else {
            db.Exec("SELECT kod FROM yok_tablo");
        }
        result.SetInt(1);
    });
    // Capturing starts before the server exists, so its request log lines are caught.
    LogCapture log;
    testsupport::TestServer server(handlers);
    httplib::Client client("127.0.0.1", server.port());

    const auto result = client.Post("/datasnap/rest/TServerMethods1/SanalposSiranoVer",
                                    R"({"_parameters":[1]})", "application/json");

    QVERIFY(result);
    QCOMPARE(result->status, status);
    const QString text = ErrorText(QByteArray::fromStdString(result->body));
    // The request id ties the client's error text to the server's log line.
    const QString id = QString::fromStdString(result->get_header_value("X-Request-Id"));
    QVERIFY2(text.contains(error), qPrintable(text));
    QVERIFY(!id.isEmpty());
    QVERIFY2(text.contains(QStringLiteral("(request %1)").arg(id)), qPrintable(text));
    // No SQL keyword or table name may reach the client's error text.
    for (const char *hidden : {"SELECT", "INSERT", "BEGIN", "yok_tablo", "sayac"})
        QVERIFY2(!text.contains(QLatin1String(hidden)), qPrintable(text));
    // One line with the request, its peer, status and the full error.
    QTRY_VERIFY(!log.LineWith(id).isEmpty());
    const QString line = log.LineWith(id);
    // The "dorvena.requests " prefix is the log category that Handle puts before each message.
    QVERIFY2(line.startsWith("dorvena.requests "), qPrintable(line));
    QVERIFY2(line.contains("from 127.0.0.1"), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("\"POST /datasnap/rest/TServerMethods1/"
                                          "SanalposSiranoVer\" %1 in ")
                               .arg(status)),
             qPrintable(line));
    QVERIFY2(line.contains(logged), qPrintable(line));
    // The trailing "\n" makes the count exactly 1, so a value of 10 or 11 would not match.
    QVERIFY(server.server().Metrics().Text().contains("dorvena_database_errors_total 1\n"));
    server.stop(); // its workers hold the pool's connections
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAppserverHttp)
#include "test_appserver_http.moc"
