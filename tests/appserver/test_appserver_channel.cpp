// The notification channel: long polls held and answered, broadcasts that reach every client
// once, and messages that wait between polls; client identifiers owned by the user who
// registered them, and broadcasts only with the administrator's token.

#include "appserver/data/admin.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/notificationchannel.h"
#include "appserver/transport/requesterror.h"
#include "channelcalls.h"
#include "common/core/error.h"
#include "rawclient.h"
#include "support/testserver.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <httplib.h>
#include <optional>

using namespace std::chrono_literals;

using namespace channelcalls;

namespace {

// A poll signed in as `user` (password: the user's name in lower case).
Answer PollAs(quint16 port, const QByteArray &user, const std::string &clientId)
{
    // Posts the poll body null to the client's channel path with Basic credentials user:password,
    // ALI:ali for ALI, so the server sees a signed-in poll.
    return PostTo(port, "/datasnap/channel/Holvaro/HolvaroId/" + clientId, "null",
                  "Basic " + (user + ':' + user.toLower()).toBase64());
}

// Test options giving how long a poll is held without a message and how long a client that stops
// polling is kept, ten minutes unless given.
appserver::ServerOptions Channel(std::chrono::milliseconds hold,
                                 std::chrono::milliseconds forget = 600s)
{
    appserver::ServerOptions options = testsupport::TestServer::Options();
    options.channel.pollHold = hold;
    options.channel.forgetClientAfter = forget;
    return options;
}

// A server whose channel takes broadcasts with kToken.
class ChannelServer : public testsupport::TestServer
{
public:
    // The token is set once the TestServer base is built, so every ChannelServer takes broadcasts
    // that carry kToken.
    ChannelServer(const appserver::MethodHandlers &handlers, appserver::ServerOptions options)
        : TestServer(handlers, std::move(options))
    {
        server().Channel().SetBroadcastToken(kToken);
    }
};

// A check that takes as long as the test wants.
struct SlowCheck
{
    // Set by YAVAS's check once it runs, so the test knows the check is now stuck.
    std::atomic<bool> entered{false};
    // Set by the test to let the waiting check go on.
    std::promise<void> open;
    // Shared, so every call of the check can wait on the same promise, and each wait returns at
    // once after it is set.
    std::shared_future<void> opened = open.get_future().share();
};

// Users ALI (1), VELI (2) and YAVAS (3), each with the password of its name in lower case;
// BEKLE is held back as after too many failed attempts; YAVAS's check waits for `slow`.
appserver::Authenticator TestUsers(std::shared_ptr<SlowCheck> slow = std::make_shared<SlowCheck>())
{
    // The lambda holds slow, so the SlowCheck lives as long as the authenticator. An unknown user,
    // or a password other than the lower-case name, gives no principal, which the tests expect as
    // 401.
    return [slow](const appserver::Credentials &c) -> std::optional<appserver::Principal> {
        if (c.user == QLatin1String("BEKLE"))
            throw appserver::RequestError(429, QStringLiteral("Bekleyiniz"));
        if (c.user == QLatin1String("YAVAS")) {
            slow->entered = true;
            slow->opened.wait();
        }
        const QStringList users{QStringLiteral("ALI"), QStringLiteral("VELI"),
                                QStringLiteral("YAVAS")};
        const qsizetype index = users.indexOf(c.user);
        if (index < 0 || c.password != c.user.toLower())
            return std::nullopt;
        appserver::Principal user;
        // userId is the place in users plus one: ALI 1, VELI 2, YAVAS 3.
        user.userId = index + 1;
        user.name = c.user;
        return user;
    };
}

} // namespace

// Runs a real server on a port for each test and speaks to it over HTTP, through the channelcalls
// helpers, httplib or a raw socket. m_handlers has no authenticator set; the tests on credentials
// build their own.
class TestAppserverChannel : public QObject
{
    Q_OBJECT

private slots:
    void shouldDeliverOneBroadcastToEveryPollingClient();
    void shouldKeepMessagesBroadcastBetweenPollsInOrder();
    void shouldNotLoseMessageToPollWhoseClientHungUp();
    void shouldForgetClientsThatStopPolling();
    void shouldEndHeldPollsWhenStopping();
    void shouldDropTheOldestMessagesOfAClientThatDoesNotPoll();
    void shouldRefuseNewClientsOverTheCaps_data();
    void shouldRefuseNewClientsOverTheCaps();
    void shouldTakeTheClientsAddressFromATrustedProxyOnly_data();
    void shouldTakeTheClientsAddressFromATrustedProxyOnly();
    void shouldRejectBadChannelRequests_data();
    void shouldRejectBadChannelRequests();
    void shouldRefuseBroadcastsWithoutTheAdministratorsToken_data();
    void shouldRefuseBroadcastsWithoutTheAdministratorsToken();
    void shouldKeepAClientIdentifierForTheUserWhoRegisteredIt();
    void shouldRefusePollsThatProveNobody_data();
    void shouldRefusePollsThatProveNobody();
    void shouldCheckPollCredentialsOffTheNetworkThread();
    void shouldKeepTheAdministratorsTokenReadableByTheServersUserOnly();

private:
    appserver::MethodHandlers m_handlers;
};

// Both polls run on their own threads and are held. The broadcast is sent only once both are
// registered, so it reaches two clients, and each held poll is answered with the message wrapped
// under message.
void TestAppserverChannel::shouldDeliverOneBroadcastToEveryPollingClient()
{
    ChannelServer server(m_handlers, Channel(20s));
    auto first = std::async(std::launch::async, [&] { return Poll(server.port(), "istemci-1"); });
    auto second = std::async(std::launch::async, [&] { return Poll(server.port(), "istemci-2"); });
    QTRY_COMPARE(server.server().Channel().ClientCount(), size_t(2));

    const Answer sent = Broadcast(server.port(), R"({"yenile":true})");

    QCOMPARE(sent.status, 200);
    QCOMPARE(sent.body, QByteArray(R"({"clients":2})"));
    for (auto *poll : {&first, &second}) {
        const Answer got = poll->get();
        QCOMPARE(got.status, 200);
        QCOMPARE(got.body, QByteArray(R"({"message":{"yenile":true}})"));
    }
}

// The first poll registers istemci and ends after 300 ms with no message. The two broadcasts, one
// in process and one over HTTP, then wait for it and come back one per poll, in the order sent.
void TestAppserverChannel::shouldKeepMessagesBroadcastBetweenPollsInOrder()
{
    ChannelServer server(m_handlers, Channel(300ms));
    const Answer nothing = Poll(server.port(), "istemci");

    server.broadcast(QJsonObject{{"sira", 1}});
    Broadcast(server.port(), R"("ikinci")");
    const Answer first = Poll(server.port(), "istemci", "true");
    const Answer second = Poll(server.port(), "istemci", "true");
    const Answer none = Poll(server.port(), "istemci", "true");

    QCOMPARE(nothing.status, 204); // the hold ended without a message
    QCOMPARE(nothing.body, QByteArray());
    QCOMPARE(first.status, 200);
    QCOMPARE(first.body, QByteArray(R"({"message":{"sira":1}})"));
    QCOMPARE(second.status, 200);
    QCOMPARE(second.body, QByteArray(R"({"message":"ikinci"})"));
    QCOMPARE(none.status, 204);
}

// The poll goes over a raw connection that is closed once the client is registered. The message
// broadcast afterwards must still wait for istemci's next poll.
void TestAppserverChannel::shouldNotLoseMessageToPollWhoseClientHungUp()
{
    ChannelServer server(m_handlers, Channel(10s));
    {
        RawClient gone(server.port());
        gone.Send("POST /datasnap/channel/Holvaro/HolvaroId/istemci HTTP/1.1\r\nHost: x\r\n"
                  "Content-Length: 4\r\n\r\nnull");
        QTRY_COMPARE(server.server().Channel().ClientCount(), size_t(1));
    }                  // closes the connection while its poll is held
    QTest::qWait(300); // lets the server see the hang-up

    server.broadcast(QJsonObject{{"yenile", true}});
    const Answer next = Poll(server.port(), "istemci");

    QCOMPARE(next.status, 200);
    QCOMPARE(next.body, QByteArray(R"({"message":{"yenile":true}})"));
}

// Held for 50 ms and forgotten after 300 ms unpolled. After 600 ms eski is gone, the broadcast
// counts no client, and the next poll registers afresh and gets 204 rather than the message.
void TestAppserverChannel::shouldForgetClientsThatStopPolling()
{
    ChannelServer server(m_handlers, Channel(50ms, 300ms));
    QCOMPARE(Poll(server.port(), "eski").status, 204);
    QTest::qWait(600);

    const Answer sent = Broadcast(server.port(), "1");

    QCOMPARE(sent.body, QByteArray(R"({"clients":0})"));
    QCOMPARE(server.server().Channel().ClientCount(), size_t(0));
    QCOMPARE(Poll(server.port(), "eski").status,
             204); // a new registration: the old message is not kept
}

// The poll would be held for 20 s. Destroying the server must end it, seen as the client's
// connection closing within 5 s.
void TestAppserverChannel::shouldEndHeldPollsWhenStopping()
{
    auto server = std::make_unique<ChannelServer>(m_handlers, Channel(20s));
    RawClient client(server->port());
    client.Send("POST /datasnap/channel/Holvaro/HolvaroId/istemci HTTP/1.1\r\nHost: x\r\n"
                "Content-Length: 4\r\n\r\nnull");
    QTRY_COMPARE(server->server().Channel().ClientCount(), size_t(1));

    server.reset();

    // Nothing keeps the held connection alive once the server is gone.
    QVERIFY(client.WaitForClose(5s));
}

// At most three messages are queued, so of five broadcasts 1 and 2 are dropped. The polls get 3, 4
// and 5, the fourth poll ends empty after its 50 ms hold, and the counter shows the two dropped.
void TestAppserverChannel::shouldDropTheOldestMessagesOfAClientThatDoesNotPoll()
{
    appserver::ServerOptions options = Channel(50ms);
    options.channel.maxQueuedMessages = 3;
    ChannelServer server(m_handlers, options);
    QCOMPARE(Poll(server.port(), "sessiz").status, 204);

    for (int i = 1; i <= 5; ++i)
        server.broadcast(QJsonValue(i));
    QList<QByteArray> kept;
    for (int i = 0; i < 4; ++i)
        kept.append(Poll(server.port(), "sessiz").body);

    QCOMPARE(kept, (QList<QByteArray>{R"({"message":3})", R"({"message":4})", R"({"message":5})",
                                      QByteArray()}));
    QCOMPARE(server.server().Channel().DroppedMessages(), std::uint64_t(2));
}

// Every client here comes from the same address, so either cap of two refuses the third: the
// channel's cap with 503, one address's cap with 429.
void TestAppserverChannel::shouldRefuseNewClientsOverTheCaps_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("perAddress");
    QTest::addColumn<int>("status");

    QTest::newRow("cap of the channel") << 2 << 100 << 503;
    QTest::newRow("cap of one address") << 100 << 2 << 429;
}

// After the refusal, a known client still polls. With 400 ms to forget, the 900 ms wait drops bir
// and iki, so uc gets in on its second try, leaving one client and one refused poll.
void TestAppserverChannel::shouldRefuseNewClientsOverTheCaps()
{
    QFETCH(int, total);
    QFETCH(int, perAddress);
    QFETCH(int, status);
    appserver::ServerOptions options = Channel(50ms, 400ms);
    options.channel.maxClients = size_t(total);
    options.channel.maxClientsPerAddress = size_t(perAddress);
    ChannelServer server(m_handlers, options);
    QCOMPARE(Poll(server.port(), "bir").status, 204);
    QCOMPARE(Poll(server.port(), "iki").status, 204);

    const Answer third = Poll(server.port(), "uc");
    const Answer known = Poll(server.port(), "bir"); // a registered client still polls
    QTest::qWait(900);                               // "bir" and "iki" are forgotten meanwhile
    const Answer later = Poll(server.port(), "uc");

    QCOMPARE(third.status, status);
    QCOMPARE(known.status, 204);
    QCOMPARE(later.status, 204);
    QCOMPARE(server.server().Channel().ClientCount(), size_t(1));
    QCOMPARE(server.server().Channel().RefusedPolls(), std::uint64_t(1));
}

void TestAppserverChannel::shouldTakeTheClientsAddressFromATrustedProxyOnly_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<int>("otherDealer");  // a second dealer's first poll
    QTest::addColumn<int>("spoofedFirst"); // a third client claiming to be someone else

    QTest::newRow("behind a trusted balancer") << true << 204 << 429;
    // Anyone can write the header: an untrusted peer is its own address whatever it says.
    QTest::newRow("header from an untrusted peer") << false << 429 << 429;
}

void TestAppserverChannel::shouldTakeTheClientsAddressFromATrustedProxyOnly()
{
    QFETCH(bool, trusted);
    QFETCH(int, otherDealer);
    QFETCH(int, spoofedFirst);
    appserver::ServerOptions options = Channel(50ms);
    options.channel.maxClientsPerAddress = 1;
    if (trusted)
        options.trustedProxies = {"127.0.0.1"};
    ChannelServer server(m_handlers, options);
    const auto pollFrom = [&server](const std::string &id, const std::string &forwardedFor) {
        httplib::Client client("127.0.0.1", server.port());
        const auto result =
            client.Post("/datasnap/channel/Holvaro/HolvaroId/" + id,
                        {{"X-Forwarded-For", forwardedFor}}, "null", "application/json");
        // 0 stands for no response at all, which no expected status matches.
        return result ? result->status : 0;
    };

    QCOMPARE(pollFrom("bayi-1", "10.0.0.1"), 204);
    QCOMPARE(pollFrom("bayi-2", "203.0.113.9, 10.0.0.2"), otherDealer);
    // Only the address the balancer appended counts, not what the client put before it.
    QCOMPARE(pollFrom("bayi-3", "10.0.0.2, 10.0.0.1"), spoofedFirst);
}

void TestAppserverChannel::shouldRejectBadChannelRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    // Builds a raw POST signed with the broadcast bearer, with Content-Length counted from the
    // body.
    const auto post = [](const QByteArray &path, const QByteArray &body) {
        return "POST " + path + " HTTP/1.1\r\nHost: x\r\nAuthorization: " + kBearer +
               "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    QTest::newRow("poll answer not JSON")
        << post("/datasnap/channel/Holvaro/HolvaroId/a", "nul") << 400 << "not valid JSON";
    QTest::newRow("poll without a body")
        << post("/datasnap/channel/Holvaro/HolvaroId/a", "") << 400 << "The request body is empty";
    QTest::newRow("broadcast not JSON")
        << post("/datasnap/channel/Holvaro/broadcast", "{") << 400 << "not valid JSON";
    QTest::newRow("broadcast of two values")
        << post("/datasnap/channel/Holvaro/broadcast", "1 2") << 400 << "not valid JSON";
    QTest::newRow("poll with GET")
        << QByteArray("GET /datasnap/channel/Holvaro/HolvaroId/a HTTP/1.1\r\nHost: x\r\n\r\n")
        << 405 << "Use POST";
    QTest::newRow("another channel")
        << post("/datasnap/channel/Baska/HolvaroId/a", "null") << 404 << "Not found";
    QTest::newRow("no client id") << post("/datasnap/channel/Holvaro/HolvaroId/", "null") << 404
                                  << "No such channel path";
    // 129 characters, one past the 128 the error names.
    QTest::newRow("client id too long")
        << post("/datasnap/channel/Holvaro/HolvaroId/" + QByteArray(129, 'a'), "null") << 400
        << "1 to 128 characters";
    QTest::newRow("client id with other characters")
        << post("/datasnap/channel/Holvaro/HolvaroId/a%2F..%2Fb", "null") << 400
        << "letters, digits";
    // 64 × 1024 x's inside quotes make a body of 65538 bytes, two past the 65536 allowed.
    QTest::newRow("broadcast over the message size")
        << post("/datasnap/channel/Holvaro/broadcast", '"' + QByteArray(64 * 1024, 'x') + '"')
        << 413 << "at most 65536 bytes";
}

// The raw client sends each request as written, so malformed ones reach the server unchanged. The
// answer's JSON error must contain the expected words, and the full body is printed when it does
// not.
void TestAppserverChannel::shouldRejectBadChannelRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QString, error);
    ChannelServer server(m_handlers, Channel(300ms));
    RawClient client(server.port());

    client.Send(request);
    const RawClient::Response response = client.Read(10s);

    QCOMPARE(response.status, status);
    const QString text = QJsonDocument::fromJson(response.body).object().value("error").toString();
    QVERIFY2(text.contains(error), qPrintable(QString::fromUtf8(response.body)));
    QCOMPARE(server.server().Channel().ClientCount(), size_t(0)); // a bad poll registers nobody
}

// Only the whole token after Bearer is accepted. Missing authorization is 401 and anything else is
// 403, including any bearer when the server's token is empty.
void TestAppserverChannel::shouldRefuseBroadcastsWithoutTheAdministratorsToken_data()
{
    QTest::addColumn<QByteArray>("serverToken");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    QTest::newRow("no authorization") << kToken << QByteArray() << 401;
    QTest::newRow("wrong token") << kToken << QByteArray("Bearer yanlis") << 403;
    QTest::newRow("token and more") << kToken << kBearer + "0" << 403;
    QTest::newRow("part of the token") << kToken << kBearer.chopped(1) << 403;
    QTest::newRow("the token without its scheme") << kToken << kToken << 403;
    QTest::newRow("a user's password instead")
        << kToken << "Basic " + QByteArray("ALI:" + kToken).toBase64() << 403;
    QTest::newRow("server without a token") << QByteArray() << QByteArray("Bearer x") << 403;
}

// The constructor's kToken is replaced by the row's. A poll is held while the broadcast is tried,
// so a wrongly accepted message would show as 200 on that poll or on the next one.
void TestAppserverChannel::shouldRefuseBroadcastsWithoutTheAdministratorsToken()
{
    QFETCH(QByteArray, serverToken);
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    ChannelServer server(m_handlers, Channel(500ms));
    server.server().Channel().SetBroadcastToken(serverToken);
    auto waiting = std::async(std::launch::async, [&] { return Poll(server.port(), "istemci"); });
    QTRY_COMPARE(server.server().Channel().ClientCount(), size_t(1));

    const Answer sent = Broadcast(server.port(), R"({"sahte":true})", authorization);
    const Answer held = waiting.get();
    const Answer next = Poll(server.port(), "istemci");

    QCOMPARE(sent.status, status);
    QCOMPARE(held.status, 204); // nothing was delivered to the waiting poll...
    QCOMPARE(next.status, 204); // ...nor queued for the next one
}

// ALI registers istemci with a held poll. VELI polling the same identifier is refused with 403 and
// takes nothing from ALI's queue, so both broadcasts reach ALI in order, while VELI's own
// identifier registers a second client.
void TestAppserverChannel::shouldKeepAClientIdentifierForTheUserWhoRegisteredIt()
{
    appserver::MethodHandlers signedIn;
    signedIn.SetAuthenticator(TestUsers());
    ChannelServer server(signedIn, Channel(1s));
    auto owners =
        std::async(std::launch::async, [&] { return PollAs(server.port(), "ALI", "istemci"); });
    QTRY_COMPARE(server.server().Channel().ClientCount(), size_t(1));

    const Answer stranger = PollAs(server.port(), "VELI", "istemci");
    const Answer first = Broadcast(server.port(), "1");  // to the owner's held poll
    const Answer second = Broadcast(server.port(), "2"); // queued for the owner
    const Answer strangerAgain = PollAs(server.port(), "VELI", "istemci");
    const Answer ownersFirst = owners.get();
    const Answer ownersSecond = PollAs(server.port(), "ALI", "istemci");
    const Answer strangersOwn = PollAs(server.port(), "VELI", "kendi");

    QCOMPARE(stranger.status, 403);
    QCOMPARE(strangerAgain.status, 403);
    QCOMPARE(first.body, QByteArray(R"({"clients":1})"));
    QCOMPARE(second.body, QByteArray(R"({"clients":1})"));
    QCOMPARE(ownersFirst.status, 200);
    QCOMPARE(ownersFirst.body, QByteArray(R"({"message":1})"));
    QCOMPARE(ownersSecond.status, 200);
    QCOMPARE(ownersSecond.body, QByteArray(R"({"message":2})"));
    QCOMPARE(strangersOwn.status, 204); // another identifier is the stranger's own
    QCOMPARE(server.server().Channel().ClientCount(), size_t(2));
}

void TestAppserverChannel::shouldRefusePollsThatProveNobody_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("status");
    QTest::newRow("no credentials") << QByteArray() << 401;
    QTest::newRow("wrong password") << "Basic " + QByteArray("ALI:veli").toBase64() << 401;
    QTest::newRow("unknown user") << "Basic " + QByteArray("KIM:kim").toBase64() << 401;
    QTest::newRow("not base64") << QByteArray("Basic !!!") << 401;
    QTest::newRow("the broadcast token") << kBearer << 401;
    QTest::newRow("held back after failures")
        << "Basic " + QByteArray("BEKLE:bekle").toBase64() << 429;
}

// Each refused poll is answered with the row's status and registers no client. The broadcast
// bearer proves no user, so it is 401 here.
void TestAppserverChannel::shouldRefusePollsThatProveNobody()
{
    QFETCH(QByteArray, authorization);
    QFETCH(int, status);
    appserver::MethodHandlers signedIn;
    signedIn.SetAuthenticator(TestUsers());
    ChannelServer server(signedIn, Channel(300ms));

    const Answer refused =
        PostTo(server.port(), "/datasnap/channel/Holvaro/HolvaroId/istemci", "null", authorization);

    QCOMPARE(refused.status, status);
    QCOMPARE(server.server().Channel().ClientCount(), size_t(0));
}

// YAVAS's check blocks until open is set. The ping is answered while it waits, so the check does
// not hold the one network thread. Once released, the poll is held its 300 ms and ends with 204.
void TestAppserverChannel::shouldCheckPollCredentialsOffTheNetworkThread()
{
    const auto slow = std::make_shared<SlowCheck>();
    appserver::MethodHandlers signedIn;
    signedIn.SetAuthenticator(TestUsers(slow));
    ChannelServer server(signedIn, Channel(300ms)); // one io thread
    auto poll =
        std::async(std::launch::async, [&] { return PollAs(server.port(), "YAVAS", "istemci"); });
    QTRY_VERIFY(slow->entered.load());

    httplib::Client ping("127.0.0.1", server.port());
    ping.set_read_timeout(5s);
    const auto pong = ping.Get("/datasnap/rest/DSAdmin/Ping"); // while the check is stuck
    slow->open.set_value();
    const Answer polled = poll.get();

    QVERIFY(pong);
    QCOMPARE(pong->status, 200);
    QCOMPARE(polled.status, 204);
}

// Reading before any token exists throws. EnsureAdminToken makes a 64-byte token in a file with no
// group or other bits, returns the same token on later calls, and returns another in another
// directory. Once others may read the file, both reading and ensuring throw.
void TestAppserverChannel::shouldKeepTheAdministratorsTokenReadableByTheServersUserOnly()
{
    QTemporaryDir data;
    const QString path = appserver::AdminTokenPath(data.path());
    // Every permission of group and others; the file made must have none of them.
    constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                           QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

    QVERIFY_THROWS_EXCEPTION(platform::Error, appserver::ReadAdminToken(data.path()));
    const QByteArray made = appserver::EnsureAdminToken(data.path());
    const QFile::Permissions mode = QFile::permissions(path);
    const QByteArray again = appserver::EnsureAdminToken(data.path()); // the next start
    const QByteArray read = appserver::ReadAdminToken(data.path());    // an administration command
    const QByteArray elsewhere = appserver::EnsureAdminToken(QTemporaryDir().path());
    // The file is widened for others only after the checks above have their values, so the last
    // two throws come from the widened mode.
    QFile::setPermissions(path, mode | QFile::ReadOther);

    QCOMPARE(made.size(), 64);
    QVERIFY(QFile::exists(path));
    QCOMPARE(mode & kOthers, QFile::Permissions());
    QVERIFY(mode & QFile::ReadOwner);
    QCOMPARE(again, made);
    QCOMPARE(read, made);
    QVERIFY(elsewhere != made);
    QVERIFY_THROWS_EXCEPTION(platform::Error, appserver::ReadAdminToken(data.path()));
    QVERIFY_THROWS_EXCEPTION(platform::Error, appserver::EnsureAdminToken(data.path()));
}

QTEST_GUILESS_MAIN(TestAppserverChannel)
#include "test_appserver_channel.moc"
