/*
 * Tests platform::HttpGet, a blocking GET that returns status and body or throws ConnectionError
 * or HttpCanceled, against an httplib server on 127.0.0.1. A fresh LocalServer is started in init
 * and stopped in cleanup, so each test sees request counts from zero. Its routes cover a plain
 * body, a 404, header echo, bodies with a length, chunked or ended by closing, an answer cut
 * short, an answer held until released, a gzip-able page and several redirects. The held route
 * coordinates with the test thread through two semaphores and an atomic flag. Tests set options
 * for timeouts, redirects, headers, progress and cancellation, then compare results or exception
 * messages.
 */
#include "platform/httpget.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTest>
#ifdef _WIN32
#include <windows.h>
#endif
#include <QUrl>

#include <atomic>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace {

// An httplib server on 127.0.0.1 with the answers the tests ask for, on its own thread.
class LocalServer
{
public:
    // The test waits on this to know the request is blocked inside /held before acting.
    QSemaphore entered;            // one per request that reached /held
    QSemaphore gate;               // /held answers once released
    // Lets a test tell after the fact whether /held was still waiting when the client gave up.
    std::atomic<bool> held{false}; // /held is waiting at this moment
    std::atomic<int> requests{0};  // every request
    // 256 * 1024 = 262144 bytes, the total the progress tests expect.
    QByteArray big = QByteArray(256 * 1024, 'x');

    LocalServer()
    {
        // Runs before routing for every request, known path or not, and returns Unhandled so the
        // request still reaches its route.
        m_server.set_pre_routing_handler([this](const httplib::Request &, httplib::Response &) {
            ++requests;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        m_server.Get("/text", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("hello", "text/plain");
        });
        m_server.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // Answers with the X-Probe value, the Connection header and the raw target, separated by
        // "|".
        m_server.Get("/echo", [](const httplib::Request &req, httplib::Response &res) {
            res.set_content(req.get_header_value("X-Probe") + "|" +
                                req.get_header_value("Connection") + "|" + req.target,
                            "text/plain");
        });
        m_server.Get("/sized", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(big.toStdString(), "application/octet-stream");
        });
        m_server.Get("/chunked", [this](const httplib::Request &, httplib::Response &res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [this](size_t offset, httplib::DataSink &sink) {
                    // Each call sends at most 1000 bytes from the offset the library passes, and
                    // ends the stream once the whole buffer is sent.
                    if (offset < size_t(big.size()))
                        sink.write(big.constData() + offset,
                                   std::min<size_t>(1000, size_t(big.size()) - offset));
                    else
                        sink.done();
                    return true;
                });
        });
        m_server.Get("/unsized", [](const httplib::Request &, httplib::Response &res) {
            // No length and no chunks: the end of the connection ends the body.
            res.set_content_provider("application/octet-stream",
                                     [](size_t offset, httplib::DataSink &sink) {
                                         // Writes "abc" until 3000 bytes have gone out, so the
                                         // body is "abc" repeated 1000 times.
                                         if (offset < 3000)
                                             sink.write("abc", 3);
                                         else
                                             sink.done();
                                         return true;
                                     });
        });
        m_server.Get("/cut", [](const httplib::Request &, httplib::Response &res) {
            // Announces 100000 bytes but sends only ten before failing, so the client sees the
            // connection close mid-body.
            res.set_content_provider(100000, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink &sink) {
                                         sink.write("0123456789", 10);
                                         return false; // closes the connection
                                     });
        });
        m_server.Get("/held", [this](const httplib::Request &, httplib::Response &res) {
            held = true;
            entered.release();
            // Waits at most 20 seconds, so a test that never releases the gate still ends.
            gate.tryAcquire(1, 20000);
            held = false;
            res.set_content("late", "text/plain");
        });
        m_server.Get("/page", [this](const httplib::Request &, httplib::Response &res) {
            // Text: compressed by the server when the client accepts gzip.
            res.set_content(big.toStdString(), "text/plain");
        });
        m_server.Get("/to-text", [](const httplib::Request &, httplib::Response &res) {
            res.set_redirect("/text");
        });
        m_server.Get("/to-sized", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("moved", "text/plain");
            // The "moved" body belongs to the 301, so it must not show in the final answer's
            // progress.
            res.set_redirect("/sized", 301);
        });
        m_server.Get("/loop", [](const httplib::Request &, httplib::Response &res) {
            res.set_redirect("/loop");
        });
        m_server.Get("/elsewhere", [this](const httplib::Request &req, httplib::Response &res) {
            // Redirects with 307 to whatever address the client sends in X-Target.
            res.set_redirect(req.get_header_value("X-Target"), 307);
        });
        // Binding to any port picks a free one, so servers never clash with each other or with
        // other programs.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Spins until the server listens, so a test cannot connect before it is ready.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~LocalServer()
    {
        gate.release(100); // a held answer must not keep the server from stopping
        // Stop and join run after the gate is released, since the listening thread only ends once
        // its handlers return.
        m_server.stop();
        m_thread.join();
    }

    QUrl Url(const QString &target) const
    {
        // The target is appended as written, so its query and percent escapes reach the server
        // unchanged.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(target));
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// The calls of a progress callback as "received/total" items.
struct ProgressLog
{
    std::mutex lock;
    QStringList calls;
    // Each call is recorded under the lock as "received/total".
    std::function<void(qint64, qint64)> Callback()
    {
        return [this](qint64 received, qint64 total) {
            std::lock_guard guard(lock);
            calls << QStringLiteral("%1/%2").arg(received).arg(total);
        };
    }
};

platform::HttpGetOptions Quick()
{
    platform::HttpGetOptions options;
    // Keeps a hung connection from stalling a test for long.
    options.connectTimeout = std::chrono::seconds(5);
    options.readTimeout = std::chrono::seconds(5);
    return options;
}

} // namespace

class TestHttpGet : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void returnsStatusAndBodyOfAnyAnswer_data();
    void returnsStatusAndBodyOfAnyAnswer();
    void sendsTheGivenHeadersWithoutKeepAlive();
    void raisesWhenNoAnswerArrives_data();
    void raisesWhenNoAnswerArrives();
    void raisesWhenNothingListens();
    void raisesWhenTheAnswerStops();
    void reportsProgressOfTheFinalAnswer_data();
    void reportsProgressOfTheFinalAnswer();
    void followsRedirectsToAnotherServer();
    void decodesACompressedAnswer();
    void cancelStopsTheBodyMidway();
    void cancelWakesAWaitingRequest();
    void cancelBeforeTheStartSendsNothing();

private:
    std::unique_ptr<LocalServer> m_server;
};

void TestHttpGet::init()
{
    m_server = std::make_unique<LocalServer>();
}

void TestHttpGet::cleanup()
{
    m_server.reset();
}

void TestHttpGet::returnsStatusAndBodyOfAnyAnswer_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("maxRedirects");
    QTest::addColumn<QString>("answer");
    QTest::newRow("ok") << "/text" << 0 << "200 hello";
    QTest::newRow("not found is an answer") << "/missing" << 0 << "404 no such page";
    // An unknown path gets httplib's default 404 with an empty body.
    QTest::newRow("unknown path") << "/nothing-here" << 0 << "404 ";
    // With no redirects allowed, the 302 itself is returned as the answer.
    QTest::newRow("redirect not followed") << "/to-text" << 0 << "302 ";
    QTest::newRow("redirect followed") << "/to-text" << 5 << "200 hello";
    QTest::newRow("query and escapes kept")
        << "/echo?a=1&b=%C3%A7" << 0 << "200 |close|/echo?a=1&b=%C3%A7";
    QTest::newRow("without a length") << "/unsized" << 0 << "200 " + QString("abc").repeated(1000);
}

void TestHttpGet::returnsStatusAndBodyOfAnyAnswer()
{
    QFETCH(QString, target);
    QFETCH(int, maxRedirects);
    QFETCH(QString, answer);
    platform::HttpGetOptions options = Quick();
    options.maxRedirects = maxRedirects;
    const platform::HttpAnswer got = platform::HttpGet(m_server->Url(target), options);
    QCOMPARE(QString::number(got.status) + ' ' + QString::fromUtf8(got.body), answer);
}

void TestHttpGet::decodesACompressedAnswer()
{
    // The self-update asks for gzip itself: what arrives compressed is returned decoded.
    platform::HttpGetOptions options = Quick();
    options.headers = {{"Accept-Encoding", "gzip, deflate"}};
    qint64 announced = -1;
    // Records the total from the headers, which is the compressed length, not the decoded one.
    options.progress = [&](qint64, qint64 total) { announced = total; };
    const platform::HttpAnswer got = platform::HttpGet(m_server->Url("/page"), options);
    QCOMPARE(got.status, 200);
    QCOMPARE(got.body, m_server->big);
    QVERIFY2(announced > 0 && announced < m_server->big.size(), "the answer was not compressed");
}

void TestHttpGet::sendsTheGivenHeadersWithoutKeepAlive()
{
    platform::HttpGetOptions options = Quick();
    options.headers = {{"X-Probe", "çay 1"}};
    const platform::HttpAnswer got = platform::HttpGet(m_server->Url("/echo"), options);
    // A UTF-8 header value comes back byte for byte, and no keep-alive is asked for.
    QCOMPARE(QString::fromUtf8(got.body), QStringLiteral("çay 1|close|/echo"));
}

void TestHttpGet::raisesWhenNoAnswerArrives_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("maxRedirects");
    QTest::addColumn<QString>("message");
    QTest::newRow("not http") << "ftp://127.0.0.1/file" << 0
                              << "'ftp://127.0.0.1/file' is not an http(s) address";
    QTest::newRow("no host") << "http:///file" << 0 << "'http:///file' is not an http(s) address";
    // /loop redirects to itself, so the fourth redirect exceeds the limit of three.
    QTest::newRow("redirect loop") << "/loop" << 3 << "Too many redirects from %1 (more than 3)";
    QTest::newRow("redirect away from http")
        << "/elsewhere" << 3 << "'file:///etc/passwd' is not an http(s) address";
}

void TestHttpGet::raisesWhenNoAnswerArrives()
{
    QFETCH(QString, address);
    QFETCH(int, maxRedirects);
    QFETCH(QString, message);
    // Targets starting with a slash go to the local server; others are used as whole addresses.
    const QUrl url = address.startsWith('/') ? m_server->Url(address) : QUrl(address);
    platform::HttpGetOptions options = Quick();
    options.maxRedirects = maxRedirects;
    // Only /elsewhere reads X-Target; the other rows send it without effect.
    options.headers = {{"X-Target", "file:///etc/passwd"}};
    try {
        platform::HttpGet(url, options);
        QFAIL("no error");
    } catch (const platform::ConnectionError &e) {
        // The "%1" in the expected message becomes the address that was requested.
        QCOMPARE(e.Message(), message.replace(QStringLiteral("%1"), url.toDisplayString()));
    }
}

void TestHttpGet::raisesWhenNothingListens()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port, which is then released so a connection to it is
    // refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there from now on
    try {
        platform::HttpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), Quick());
        QFAIL("no error");
    } catch (const platform::ConnectionError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Cannot connect to 127.0.0.1:%1: the connection was "
                                             "refused or the host cannot be reached")
                                  .arg(port));
    }
}

void TestHttpGet::raisesWhenTheAnswerStops()
{
    const QString where = QStringLiteral("127.0.0.1:%1").arg(m_server->Url("/").port());
    try {
        platform::HttpGet(m_server->Url("/cut"), Quick());
        QFAIL("no error for an answer cut short");
    } catch (const platform::ConnectionError &e) {
        QCOMPARE(e.Message(),
                 QStringLiteral("The connection to %1 closed before the whole answer arrived")
                     .arg(where));
    }

    platform::HttpGetOptions options = Quick();
    // /held waits far longer than this, so the read time-out must come first.
    options.readTimeout = std::chrono::milliseconds(300);
    try {
        platform::HttpGet(m_server->Url("/held"), options);
        QFAIL("no error for a silent server");
    } catch (const platform::ConnectionError &e) {
        // The time-out is reported in seconds: 300 ms becomes "0.3 s".
        QCOMPARE(e.Message(), QStringLiteral("%1 timed out: nothing arrived for 0.3 s").arg(where));
    }
    // The handler is still inside /held; the destructor's gate release lets it finish.
    QVERIFY(m_server->held); // the time-out came first, not the answer
}

void TestHttpGet::reportsProgressOfTheFinalAnswer_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("total");
    QTest::newRow("with a length") << "/sized"
                                   << "262144";
    QTest::newRow("after a redirect") << "/to-sized"
                                      << "262144";
    // Chunked and close-ended bodies have no length, so every call reports -1 as the total.
    QTest::newRow("chunked") << "/chunked"
                             << "-1";
    QTest::newRow("closed at the end") << "/unsized"
                                       << "-1";
}

void TestHttpGet::reportsProgressOfTheFinalAnswer()
{
    QFETCH(QString, target);
    QFETCH(QString, total);
    ProgressLog log;
    platform::HttpGetOptions options = Quick();
    // One redirect lets /to-sized reach /sized; only the final answer's progress is reported.
    options.maxRedirects = 1;
    options.progress = log.Callback();
    const platform::HttpAnswer got = platform::HttpGet(m_server->Url(target), options);
    QCOMPARE(got.status, 200);

    QVERIFY2(log.calls.size() >= 2, qPrintable(log.calls.join(' ')));
    // The first call comes once the headers are in, before any body byte.
    QCOMPARE(log.calls.first(), "0/" + total); // as soon as the headers are in
    QCOMPARE(log.calls.last(), QString::number(got.body.size()) + '/' + total);
    qint64 previous = 0;
    for (const QString &call : std::as_const(log.calls)) {
        QCOMPARE(call.section('/', 1), total);
        const qint64 received = call.section('/', 0, 0).toLongLong();
        // Received counts never go down between calls.
        QVERIFY2(received >= previous, qPrintable(log.calls.join(' ')));
        previous = received;
    }
}

void TestHttpGet::followsRedirectsToAnotherServer()
{
    LocalServer other;
    platform::HttpGetOptions options = Quick();
    options.maxRedirects = 1;
    // The target is the second server's /missing, so the 404 comes from there, not from the first
    // server.
    options.headers = {{"X-Target", other.Url("/missing").toString().toUtf8()}};
    const platform::HttpAnswer got = platform::HttpGet(m_server->Url("/elsewhere"), options);
    QCOMPARE(QString::number(got.status) + ' ' + QString::fromUtf8(got.body),
             QStringLiteral("404 no such page"));
    // Each server sees exactly one request: the redirect on the first, the final GET on the
    // second.
    QCOMPARE(other.requests.load(), 1);
    QCOMPARE(m_server->requests.load(), 1);
}

void TestHttpGet::cancelStopsTheBodyMidway()
{
    auto cancel = std::make_shared<platform::HttpCancel>();
    qint64 last = 0;
    platform::HttpGetOptions options = Quick();
    options.cancel = cancel;
    options.progress = [&](qint64 received, qint64) {
        last = received;
        // Cancels at the first body bytes, so the rest of the 262144 bytes is never read.
        if (received > 0)
            cancel->Cancel();
    };
    QVERIFY_THROWS_EXCEPTION(platform::HttpCanceled,
                             platform::HttpGet(m_server->Url("/sized"), options));
    QVERIFY(last > 0);
    QVERIFY2(last < m_server->big.size(), "stopped before the whole body");
    QVERIFY(cancel->IsCancelled());
}

void TestHttpGet::cancelWakesAWaitingRequest()
{
#ifdef _WIN32
    // Wine does not end a receive blocked on a socket when its duplicate is shut down; Windows
    // shuts the connection both share. This is checked on Linux here and on Windows itself.
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version"))
        QSKIP("Wine keeps a blocked receive waiting after its socket's duplicate is shut down");
#endif
    auto cancel = std::make_shared<platform::HttpCancel>();
    platform::HttpGetOptions options;
    // The default read time-out is left out of play: 60 seconds exceeds the 20 the handler holds,
    // so only the cancel can end the wait early.
    options.readTimeout = std::chrono::seconds(60); // longer than the server holds the answer
    options.cancel = cancel;
    std::thread canceller([&] {
        // Cancels only once the server has reached /held, so the request is already waiting for
        // its answer.
        if (m_server->entered.tryAcquire(1, 20000))
            cancel->Cancel();
    });
    bool heldAtTheEnd = false;
    try {
        platform::HttpGet(m_server->Url("/held"), options);
    } catch (const platform::HttpCanceled &e) {
        // Still true here means the handler had not answered yet, so the cancel ended the request;
        // without an exception this stays false and the test fails.
        heldAtTheEnd = m_server->held;
        QVERIFY2(e.Message().contains(QStringLiteral("cancelled")), qPrintable(e.Message()));
    }
    // Joined before the final check so the thread has finished whichever way the request ended.
    canceller.join();
    QVERIFY2(heldAtTheEnd, "ended by the cancel, not by the server's answer");
}

void TestHttpGet::cancelBeforeTheStartSendsNothing()
{
    auto cancel = std::make_shared<platform::HttpCancel>();
    cancel->Cancel();
    platform::HttpGetOptions options = Quick();
    options.cancel = cancel;
    QVERIFY_THROWS_EXCEPTION(platform::HttpCanceled,
                             platform::HttpGet(m_server->Url("/text"), options));
    // The pre-routing counter saw no request, so a cancel set beforehand stops the call before
    // anything is sent.
    QCOMPARE(m_server->requests.load(), 0);
}

QTEST_GUILESS_MAIN(TestHttpGet)
#include "test_httpget.moc"
