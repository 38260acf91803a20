// The server's side of ordering a list at once, on SQLite and on PostgreSQL (B2B_TEST_PGSQL):
// the match key computed by the database as the client computes it, matching by whole keys
// over the indexed columns, and adding lines all or none.

#include "ordersfixture.h"

#include "appserver/orders/caller.h"
#include "appserver/orders/quickorder.h"
#include "common/core/error.h"
#include "common/contract/extensionmethods.h"

#include <QtTest>

using namespace appserver::orders;

// Each test function and each data row starts on a fresh OrdersFixture. The UPDATE that closes
// item 4 in two tests therefore never reaches the others.
class TestOrdersQuickOrder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void databaseKeyIsTheClientsKey_data();
    void databaseKeyIsTheClientsKey();
    void matchesWholeKeysOfItemsStillSold_data();
    void matchesWholeKeysOfItemsStillSold();
    void addsAllLinesOrNone();

private:
    // Returns a Caller for customer carino, signed in as user. The customer must exist in the
    // fixture, since the result of FindCustomer is dereferenced without a check.
    Caller CallerOf(qint64 carino, qint64 user);
    std::unique_ptr<OrdersFixture> m_fixture;
};

void TestOrdersQuickOrder::init()
{
    m_fixture = std::make_unique<OrdersFixture>();
}

void TestOrdersQuickOrder::cleanup()
{
    m_fixture.reset();
}

Caller TestOrdersQuickOrder::CallerOf(qint64 carino, qint64 user)
{
    Caller caller;
    caller.customer = *FindCustomer(m_fixture->Db(), carino);
    caller.userId = user;
    return caller;
}

void TestOrdersQuickOrder::databaseKeyIsTheClientsKey_data()
{
    QTest::addColumn<QString>("kod");
    QTest::newRow("blanks and separators") << "54c4 z3e-u5b./_\\x";
    QTest::newRow("Turkish letters both cases") << "şığüöç ŞİĞÜÖÇ ı i";
    QTest::newRow("tab and no-break space") << QStringLiteral("A\tB\u00A0C");
    QTest::newRow("other characters") << "A+B(1)'%";
}

// Runs MatchKeyExpression inside the database on a bound value. It requires the very string that
// server::MatchKey returns in C++, so the two keys must agree on every row of the table above.
void TestOrdersQuickOrder::databaseKeyIsTheClientsKey()
{
    QFETCH(QString, kod);
    // The placeholder is cast to TEXT, so the expression is given the value as text.
    const QString sql = m_fixture->Db()
                            .Scalar(QStringLiteral("SELECT %1")
                                        .arg(MatchKeyExpression(QStringLiteral("CAST(? AS TEXT)"))),
                                    {kod})
                            .toString();
    QCOMPARE(sql, server::MatchKey(kod));
}

void TestOrdersQuickOrder::matchesWholeKeysOfItemsStillSold_data()
{
    QTest::addColumn<QStringList>("kodlar");
    QTest::addColumn<QString>("eslesen"); // "place:item" pairs
    QTest::newRow("code, any case and separators") << QStringList{"fr 1001", "YG2002"} << "0:1 1:2";
    QTest::newRow("OEM number without its blanks") << QStringList{"04e-115-561h"} << "0:1";
    QTest::newRow("a prefix is no match") << QStringList{"FR-100", "FR"} << "";
    QTest::newRow("one finish code on every item still sold, by code")
        << QStringList{"f01"} << "0:3 0:1 0:5 0:2";
    QTest::newRow("the same code twice, each place its match")
        << QStringList{"AM-3003", "am 3003"} << "0:3 1:3";
    QTest::newRow("an item closed meanwhile") << QStringList{"SB-4004"} << "";
    QTest::newRow("SQL look-alike and empty") << QStringList{"' OR 1=1 --", ""} << "";
}

// Item 4 is closed first, so the row for SB-4004 expects no match. found lists "sira:id" in the
// order MatchCodes returns, so the comparison checks order as well as membership; for "the same
// code twice" both places 0 and 1 match item 3.
void TestOrdersQuickOrder::matchesWholeKeysOfItemsStillSold()
{
    QFETCH(QStringList, kodlar);
    QFETCH(QString, eslesen);
    m_fixture->Db().Exec(QStringLiteral("UPDATE stok SET satista = 0 WHERE id = 4")); // SB-4004
    QStringList found;
    for (const MatchedItem &m : MatchCodes(m_fixture->Db(), kodlar))
        found << QStringLiteral("%1:%2").arg(m.sira).arg(m.item.id);
    QCOMPARE(found.join(QLatin1Char(' ')), eslesen);
}

// Lines are given as item id, quantity and a third value. The first batch mixes one good line with
// a closed item, a missing id 99 and a quantity of 10001, and one bad line must refuse all four.
void TestOrdersQuickOrder::addsAllLinesOrNone()
{
    appserver::Database &db = m_fixture->Db();
    db.Exec(QStringLiteral("UPDATE stok SET satista = 0 WHERE id = 4"));
    const Caller caller = CallerOf(1, 1);
    // Counted before, to prove that the refused batch wrote no basket row.
    const qint64 before = m_fixture->Count(QStringLiteral("sepet"));

    const BatchOutcome refused =
        AddAllOrNone(db, caller, {{1, 2, 0.0}, {4, 1, 0.0}, {99, 1, 0.0}, {2, 10001, 0.0}});
    QVERIFY(!refused.Added());
    // errors has one place per line: the good line's is empty, and the others carry their own
    // reason.
    QCOMPARE(refused.errors.value(0), QString());
    QCOMPARE(refused.errors.value(1), QStringLiteral("SB-4004 satıştan kalkmış"));
    QCOMPARE(refused.errors.value(2), QStringLiteral("Stock item 99 does not exist"));
    QVERIFY(!refused.errors.value(3).isEmpty());
    // A refused batch hands out no line numbers: every place in sirano stays 0.
    QCOMPARE(refused.sirano, (std::vector<qint64>{0, 0, 0, 0}));
    QCOMPARE(m_fixture->Count(QStringLiteral("sepet")), before);

    // Item 1 comes twice. Places 0 and 2 get the same basket line, whose quantity is the sum 2 + 3
    // = 5.
    const BatchOutcome added = AddAllOrNone(db, caller, {{1, 2, 0.0}, {2, 1, 0.0}, {1, 3, 0.0}});
    QVERIFY(added.Added());
    QVERIFY(added.sirano[0] > 0);
    QCOMPARE(added.sirano[2], added.sirano[0]); // one line per item, as SepetEkle2 keeps it
    QCOMPARE(db.Scalar(QStringLiteral("SELECT miktar FROM sepet WHERE id = ?"), {added.sirano[0]})
                 .toDouble(),
             5.0);
    // An empty batch is an error, thrown as platform::Error rather than reported in the outcome.
    bool bosReddedildi = false;
    try {
        AddAllOrNone(db, caller, {});
    } catch (const ::platform::Error &) {
        bosReddedildi = true;
    }
    QVERIFY(bosReddedildi);
}

QTEST_MAIN(TestOrdersQuickOrder)
#include "test_orders_quickorder.moc"
