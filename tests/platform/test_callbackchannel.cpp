/*
 * Tests the client end of the notification channel against the demo server. A pure helper computes
 * the pause between reconnect attempts, and another reads the message out of a poll answer. Two
 * live tests register a callback, wait for broadcasts to arrive, and check that unregistering
 * stops delivery. They also check that the channel comes back by itself after the server stops and
 * restarts. Deliver keeps broadcasting until the first message lands, since the server only knows
 * a client once its first poll has arrived.
 */
#include "platform/callbackchannel.h"

#include "support/demoserver.h"

#include <QJsonObject>
#include <QTest>
#include <atomic>
#include <mutex>

using namespace std::chrono_literals;

// The client's end of the notification channel against the real server: messages arrive and
// are answered, and a channel that drops comes back by itself.
class TestCallbackChannel : public QObject
{
    Q_OBJECT

private slots:
    void growsItsPauseUpToThirtySeconds_data();
    void growsItsPauseUpToThirtySeconds();
    void readsTheMessageOfAnAnswer_data();
    void readsTheMessageOfAnAnswer();
    void receivesEveryBroadcastUntilUnregistered();
    void comesBackAfterTheServerRestarts();

private:
    // Broadcasts `message` until `received` counts more than `before` (a client is registered
    // only once its first poll has reached the server).
    static bool Deliver(testsupport::TestServer &server, const std::atomic<int> &received,
                        int before, const QJsonValue &message, std::chrono::seconds within);
};

bool TestCallbackChannel::Deliver(testsupport::TestServer &server, const std::atomic<int> &received,
                                  int before, const QJsonValue &message,
                                  std::chrono::seconds within)
{
    // Each round broadcasts once, then waits up to 20 × 25 ms = 500 ms. Broadcasts sent before the
    // client is registered reach nobody, so they are repeated until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        server.broadcast(message);
        for (int i = 0; i < 20 && received.load() <= before; ++i)
            QTest::qWait(25);
        // Checked again after the waits, since the inner loop also ends when its 20 steps run out.
        if (received.load() > before)
            return true;
    }
    return false;
}

void TestCallbackChannel::growsItsPauseUpToThirtySeconds_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("seconds");
    // The pause doubles with each failure, 2^(failures-1) seconds. The sixth would be 32 s, so it
    // is capped at 30. 1000 failures must still give 30 rather than overflowing.
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("second") << 2 << 2;
    QTest::newRow("third") << 3 << 4;
    QTest::newRow("fifth") << 5 << 16;
    QTest::newRow("sixth") << 6 << 30;
    QTest::newRow("many") << 1000 << 30;
}

void TestCallbackChannel::growsItsPauseUpToThirtySeconds()
{
    QFETCH(int, failures);
    QFETCH(int, seconds);
    QCOMPARE(platform::CallbackChannel::RetryPause(failures), std::chrono::seconds(seconds));
}

void TestCallbackChannel::readsTheMessageOfAnAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QJsonValue>("message");
    // Message reads the "message" member. A JSON null, a missing member and text that is not JSON
    // all give an empty QJsonValue, while an empty string stays a string.
    QTest::newRow("object") << QByteArray(R"({"message":{"reason":"duyuru"}})")
                            << QJsonValue(QJsonObject{{"reason", "duyuru"}});
    QTest::newRow("null") << QByteArray(R"({"message":null})") << QJsonValue();
    QTest::newRow("empty text") << QByteArray(R"({"message":""})") << QJsonValue(QString());
    QTest::newRow("none") << QByteArray("{}") << QJsonValue();
    QTest::newRow("not JSON") << QByteArray("<html>") << QJsonValue();
}

void TestCallbackChannel::readsTheMessageOfAnAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QJsonValue, message);
    QCOMPARE(platform::CallbackChannel::Message(answer), message);
    // Body turns the callback's answer into the bytes sent back; true becomes the text "true".
    QCOMPARE(platform::CallbackChannel::Body(QJsonValue(true)), QByteArray("true"));
}

void TestCallbackChannel::receivesEveryBroadcastUntilUnregistered()
{
    testsupport::DemoServer server;
    platform::CallbackChannel channel(QStringLiteral("Holvaro"), QStringLiteral("HolvaroId"));
    // The counter is atomic and the list is locked, as the test reads them while the callback may
    // be appending.
    std::atomic<int> received = 0;
    std::mutex lock;
    QList<QJsonValue> messages;
    channel.RegisterCallback(server.connection(), [&](const QJsonValue &message) {
        const std::lock_guard guard(lock);
        messages.append(message);
        ++received;
        return QJsonValue(true);
    });
    QVERIFY(channel.Registered());
    // The first delivery goes through Deliver because registration reaches the server only with
    // the first poll.
    QVERIFY(Deliver(server.server(), received, 0, QJsonObject{{"reason", "ilk"}}, 10s));
    const int before = received.load();
    // Once registered, single broadcasts arrive in order, a null message included.
    server.server().broadcast(QJsonValue());
    server.server().broadcast(QStringLiteral("ikinci"));
    QTRY_COMPARE_WITH_TIMEOUT(received.load(), before + 2, 5000);
    {
        const std::lock_guard guard(lock);
        QCOMPARE(messages.at(before), QJsonValue());
        QCOMPARE(messages.at(before + 1), QJsonValue(QStringLiteral("ikinci")));
    }

    // Unregistering breaks off the held poll at once.
    const auto start = std::chrono::steady_clock::now();
    channel.UnregisterCallback();
    QVERIFY(std::chrono::steady_clock::now() - start < 5s);
    QVERIFY(!channel.Registered());
    // After unregistering, a broadcast must not reach the callback within 200 ms.
    server.server().broadcast(QStringLiteral("sonra"));
    QTest::qWait(200);
    QCOMPARE(received.load(), before + 2);
}

void TestCallbackChannel::comesBackAfterTheServerRestarts()
{
    testsupport::DemoServer server;
    platform::CallbackChannel channel(QStringLiteral("Holvaro"), QStringLiteral("HolvaroId"));
    std::atomic<int> received = 0;
    std::atomic<int> returns = 0;
    channel.RegisterCallback(
        server.connection(),
        [&](const QJsonValue &) {
            ++received;
            return QJsonValue(true);
        },
        [&] { ++returns; });
    QVERIFY(Deliver(server.server(), received, 0, QStringLiteral("ilk"), 10s));
    QCOMPARE(returns.load(), 0); // the first registration is no return

    // Down during a held poll, then away long enough for a few failed attempts.
    server.server().stop();
    // With pauses of 1 and 2 s, this absence spans a few failed attempts before the server is
    // back.
    QTest::qWait(3500);
    server.server().start();
    // Back within seconds (attempts 1, 2 and 4 s apart), and told once that it is back:
    // what was broadcast while it was away reached nobody.
    QTRY_COMPARE_WITH_TIMEOUT(returns.load(), 1, 8000);
    // The count already stands at 1 from "ilk", so this waits for a new message after the return.
    QVERIFY2(Deliver(server.server(), received, 1, QStringLiteral("geri"), 5s),
             "the channel was not registered again within seconds");
    server.server().broadcast(QStringLiteral("bir daha"));
    // Deliver may have delivered "geri" more than once, so at least three messages are expected,
    // not exactly three.
    QTRY_COMPARE_WITH_TIMEOUT(received.load() >= 3, true, 5000);
    // Only one return was reported for the one outage.
    QCOMPARE(returns.load(), 1);
}

QTEST_MAIN(TestCallbackChannel)
#include "test_callbackchannel.moc"
