// The server on a PostgreSQL cluster of the test's own, as an administrator meets it: the
// database restarts under the running server, and a dump taken while orders are placed
// restores into a new database on which a server serves the same orders and baskets.

#include "privatecluster.h"
#include "serveron.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"

#include <QtTest>
#include <httplib.h>

using namespace operationtest;

namespace {

int ReadyStatus(quint16 port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(20, 0);
    const auto answer = client.Get("/datasnap/rest/DSAdmin/Ready");
    return answer ? answer->status : 0;
}

// A call that needs the database, as the demo dealer: its answer, or "error: ..." when it fails.
QString Orders(const ServerOn &server, const QString &machine, int customer)
{
    try {
        platform::Connection connection = server.connectionFor(machine);
        connection.Open();
        TServerMethods1Client proxy(&connection);
        return WholeTable(proxy.OncekiSiparisler(customer));
    } catch (const platform::Error &e) {
        return QStringLiteral("error: ") + e.Message();
    }
}

QString Basket(const ServerOn &server, const QString &machine, int customer)
{
    platform::Connection connection = server.connectionFor(machine);
    connection.Open();
    TServerMethods1Client proxy(&connection);
    return WholeTable(proxy.SepetVer2(customer));
}

QString OrderDetail(const ServerOn &server, const QString &machine, int customer, int order)
{
    platform::Connection connection = server.connectionFor(machine);
    connection.Open();
    TServerMethods1Client proxy(&connection);
    return WholeTable(proxy.SiparisAyrintisi2(customer, order));
}

} // namespace

class TestAppserverPostgresOps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void callsFailWhileTheDatabaseIsDownAndWorkWhenItIsBack();
    void dumpTakenWhileOrdersArePlacedRestoresTheSameOrdersAndBaskets();

private:
    std::unique_ptr<PrivateCluster> m_cluster;
};

void TestAppserverPostgresOps::initTestCase()
{
    if (PrivateCluster::BinDir().isEmpty())
        QSKIP("PostgreSQL is not installed (scripts/deps.sh installs it)");
    m_cluster = std::make_unique<PrivateCluster>();
}

void TestAppserverPostgresOps::callsFailWhileTheDatabaseIsDownAndWorkWhenItIsBack()
{
    ServerOn server(m_cluster->CreateDatabase(QStringLiteral("restart")), true);
    const QString machine = QStringLiteral("DEMO-PC-0000");
    const QString orders = Orders(server, machine, 1);
    QVERIFY2(!orders.startsWith(QStringLiteral("error")), qPrintable(orders));
    QCOMPARE(ReadyStatus(server.port()), 200);

    m_cluster->Stop();
    const QString whileDown = Orders(server, machine, 1);
    const int readyWhileDown = ReadyStatus(server.port());
    m_cluster->Start();

    QVERIFY2(whileDown.startsWith(QStringLiteral("error: ")), qPrintable(whileDown));
    QVERIFY(readyWhileDown >= 500);
    // The same server, no restart: its connections are opened again.
    QTRY_COMPARE_WITH_TIMEOUT(Orders(server, machine, 1), orders, 20'000);
    QCOMPARE(ReadyStatus(server.port()), 200);
}

void TestAppserverPostgresOps::dumpTakenWhileOrdersArePlacedRestoresTheSameOrdersAndBaskets()
{
    const appserver::DatabaseOptions original = m_cluster->CreateDatabase(QStringLiteral("live"));
    ServerOn server(original, true);
    appserver::Database live(original);
    QTemporaryDir dir;
    const QString dump = dir.filePath(QStringLiteral("dorvena.dump"));
    {
        OrderLoad load(server, {QStringLiteral("DEMO-PC-0000"), QStringLiteral("DEMO-PC-0003")},
                       PricedItems(live, 12));
        QTRY_VERIFY_WITH_TIMEOUT(load.Placed() >= 3, 60'000);
        // As the deployment notes give it.
        m_cluster->RunClient(QStringLiteral("pg_dump"),
                             {QStringLiteral("--format=custom"), QStringLiteral("--file"), dump,
                              QStringLiteral("live")});
        const int placed = load.Placed();
        QTRY_VERIFY_WITH_TIMEOUT(load.Placed() >= placed + 2, 60'000);
        QCOMPARE(load.Stop(), QString());
    }
    const appserver::DatabaseOptions copy = m_cluster->CreateDatabase(QStringLiteral("restored"));
    m_cluster->RunClient(QStringLiteral("pg_restore"),
                         {QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"),
                          QStringLiteral("--dbname"), QStringLiteral("restored"), dump});

    appserver::Database restored(copy);
    QCOMPARE(BrokenOrders(restored, live), QStringList());
    const int orders = restored.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis")).toInt();
    QVERIFY(orders < live.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis")).toInt());

    // A server on the restored database answers as the live one does for what the dump holds:
    // a dealer outside the load (its orders and its basket, which the load did not change),
    // and every order of the load's dealer the dump has.
    ServerOn again(copy, false);
    const QString dealer = QStringLiteral("DEMO-PC-0002"), loaded = QStringLiteral("DEMO-PC-0000");
    const QString basket = Basket(server, dealer, 3);
    QVERIFY2(basket.count(QLatin1Char('\n')) > 1, qPrintable(basket)); // not an empty one
    QCOMPARE(Basket(again, dealer, 3), basket);
    QCOMPARE(Orders(again, dealer, 3), Orders(server, dealer, 3));
    QSqlQuery ids = restored.Exec(QStringLiteral("SELECT id FROM siparis WHERE cari_id = 1"));
    int compared = 0;
    while (ids.next()) {
        const int id = ids.value(0).toInt();
        QCOMPARE(OrderDetail(again, loaded, 1, id), OrderDetail(server, loaded, 1, id));
        ++compared;
    }
    QVERIFY(compared > 0);
}

QTEST_MAIN(TestAppserverPostgresOps)
#include "test_appserver_postgres_ops.moc"
