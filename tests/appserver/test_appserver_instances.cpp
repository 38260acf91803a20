// Two server instances on one PostgreSQL database, as behind a load balancer: a broadcast sent
// to either, or published by an administration command, reaches every client of both once,
// also after the database dropped their connections.

#include "appserver/data/channelfanout.h"
#include "appserver/modules.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/notificationchannel.h"
#include "channelcalls.h"
#include "support/scratchdatabase.h"
#include "support/testserver.h"

#include <QtTest>
#include <future>
#include <httplib.h>

using namespace std::chrono_literals;

using namespace channelcalls;

namespace {

// A poll held in the background; its answer when it ends.
std::future<Answer> StartPoll(quint16 port, const std::string &clientId)
{
    return std::async(std::launch::async, [port, clientId] { return Poll(port, clientId); });
}

// One server process: its own transport and channel, joined to the others through the
// database as the server's start joins it.
class Instance
{
public:
    Instance(const appserver::MethodHandlers &handlers, const appserver::DatabaseOptions &db,
             std::chrono::milliseconds hold)
        : m_server(handlers, Options(hold))
    {
        m_server.server().Channel().SetBroadcastToken(kToken);
        m_fanout = appserver::ShareChannel(m_server.server().Channel(), db);
    }
    ~Instance() { m_server.stop(); }

    quint16 port() const { return m_server.port(); }
    bool sharing() const { return m_fanout != nullptr; }
    std::size_t clients() { return m_server.server().Channel().ClientCount(); }

private:
    static appserver::ServerOptions Options(std::chrono::milliseconds hold)
    {
        appserver::ServerOptions options = testsupport::TestServer::Options();
        options.channel.pollHold = hold;
        return options;
    }

    testsupport::TestServer m_server;
    std::unique_ptr<appserver::ChannelFanout> m_fanout; // dropped first: it feeds the channel
};

} // namespace

class TestAppserverInstances : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void broadcastToOneInstanceReachesEveryClientOfBothOnce_data();
    void broadcastToOneInstanceReachesEveryClientOfBothOnce();
    void commandPublishedThroughTheDatabaseReachesBothInstances();
    void instancesHearEachOtherAgainAfterTheDatabaseDroppedTheirConnections();

private:
    appserver::MethodHandlers m_handlers;
    std::unique_ptr<testsupport::ScratchDatabase> m_db;
};

void TestAppserverInstances::init()
{
    m_db = std::make_unique<testsupport::ScratchDatabase>();
    if (m_db->IsSqlite()) {
        // One SQLite file is one server's: nothing to share, and the channel stays local.
        QVERIFY(!appserver::ChannelFanout::Shares(m_db->Options()));
        QSKIP("Server instances share a PostgreSQL database (set B2B_TEST_PGSQL)");
    }
}

void TestAppserverInstances::cleanup()
{
    m_db.reset();
}

void TestAppserverInstances::broadcastToOneInstanceReachesEveryClientOfBothOnce_data()
{
    QTest::addColumn<int>("sentTo");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
}

void TestAppserverInstances::broadcastToOneInstanceReachesEveryClientOfBothOnce()
{
    QFETCH(int, sentTo);
    // The hold outlasts the fan-out's catch-up reads, so that a second copy would be seen.
    Instance first(m_handlers, m_db->Options(), 6s), second(m_handlers, m_db->Options(), 6s);
    QVERIFY(first.sharing() && second.sharing());
    Instance *instances[] = {&first, &second};
    auto a1 = StartPoll(first.port(), "bayi-a1");
    auto b1 = StartPoll(second.port(), "bayi-b1");
    auto b2 = StartPoll(second.port(), "bayi-b2");
    QTRY_COMPARE(first.clients(), size_t(1));
    QTRY_COMPARE(second.clients(), size_t(2));

    const Answer sent = Broadcast(instances[sentTo]->port(), R"({"reason":"content"})");

    QCOMPARE(sent.status, 200);
    QCOMPARE(sent.body,
             sentTo == 0 ? QByteArray(R"({"clients":1})") : QByteArray(R"({"clients":2})"));
    for (auto *poll : {&a1, &b1, &b2}) {
        const Answer got = poll->get();
        QCOMPARE(got.status, 200);
        QCOMPARE(got.body, QByteArray(R"({"message":{"reason":"content"}})"));
    }
    // Once each: the next polls wait out their hold.
    auto againA1 = StartPoll(first.port(), "bayi-a1");
    auto againB1 = StartPoll(second.port(), "bayi-b1");
    QCOMPARE(againA1.get().status, 204);
    QCOMPARE(againB1.get().status, 204);
}

void TestAppserverInstances::commandPublishedThroughTheDatabaseReachesBothInstances()
{
    Instance first(m_handlers, m_db->Options(), 20s), second(m_handlers, m_db->Options(), 20s);
    auto a1 = StartPoll(first.port(), "bayi-a1");
    auto b1 = StartPoll(second.port(), "bayi-b1");
    QTRY_COMPARE(first.clients(), size_t(1));
    QTRY_COMPARE(second.clients(), size_t(1));

    // What `dorvena-appserver --set-ticker ...` does on PostgreSQL: no server is asked.
    appserver::ChannelFanout::PublishToAll(m_db->Db(), R"({"reason":"content"})");

    for (auto *poll : {&a1, &b1}) {
        const Answer got = poll->get();
        QCOMPARE(got.status, 200);
        QCOMPARE(got.body, QByteArray(R"({"message":{"reason":"content"}})"));
    }
}

void TestAppserverInstances::instancesHearEachOtherAgainAfterTheDatabaseDroppedTheirConnections()
{
    Instance first(m_handlers, m_db->Options(), 30s), second(m_handlers, m_db->Options(), 30s);
    // A first message makes both instances' connections exist before they are dropped.
    auto warmUp = StartPoll(first.port(), "bayi-a1");
    QTRY_COMPARE(first.clients(), size_t(1));
    QCOMPARE(Broadcast(second.port(), R"({"n":1})").status, 200);
    QCOMPARE(warmUp.get().body, QByteArray(R"({"message":{"n":1}})"));

    // As a database restart would: every connection but the test's own ends.
    m_db->Db().Exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                   " WHERE datname = current_database()"
                                   " AND pid <> pg_backend_pid()"));
    auto a1 = StartPoll(first.port(), "bayi-a1");
    auto b1 = StartPoll(second.port(), "bayi-b1");
    QTRY_COMPARE(second.clients(), size_t(1));

    const Answer sent = Broadcast(second.port(), R"({"n":2})");

    QCOMPARE(sent.status, 200);
    QCOMPARE(b1.get().body, QByteArray(R"({"message":{"n":2}})"));
    QCOMPARE(a1.get().body, QByteArray(R"({"message":{"n":2}})"));
}

QTEST_GUILESS_MAIN(TestAppserverInstances)
#include "test_appserver_instances.moc"
