// The basket methods through the client's proxy: lines priced on the server, one line per
// item, the selection mark, deleting, and input the basket refuses without changing a row.

#include "ordersfixture.h"

#include "common/core/error.h"
#include "common/contract/mobilstokunit.h"

#include <QtTest>

using namespace testsupport;

// Test class for the basket methods. init builds a new OrdersFixture before each test function and
// each data row, and cleanup destroys it afterwards. Every test therefore starts with the
// fixture's seeded rows and an empty sepet table, which the row counts below rely on.
class TestOrdersBasket : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shouldPriceBasketLinesOnTheServer_data();
    void shouldPriceBasketLinesOnTheServer();
    void shouldSendEveryColumnTheBasketReads();
    void shouldAddToTheLineAnItemAlreadyHas();
    void shouldChangeOnlyTheCustomersOwnLines();
    void shouldMirrorTheSelectionMark();
    void shouldDeleteOnlyTheCustomersOwnLines();
    void shouldRefuseBadLinesWithoutWritingAny_data();
    void shouldRefuseBadLinesWithoutWritingAny();
    void shouldSendTheBasketAsMobileObjects();
    void shouldAddAndChangeLinesThroughTheOlderMethods();

private:
    // Adds a line as the customer's own user would and returns its SIRANO.
    int AddLine(int carino, int user, int stokno, double quantity, double price = 0);
    // Replaced for each test. The server, pool and scratch database it holds exist only between
    // init and cleanup.
    std::unique_ptr<OrdersFixture> m_fixture;
};

namespace {

// A call that names another customer's record is refused before anything is read or written.
template <typename Call> void ExpectOtherCustomersRecordRefused(Call call)
{
    // Shared check for the cases that name another customer's record. The call must throw
    // platform::Error with the server's Turkish message for a record of another cari account. A
    // call that returns normally fails the test through QFAIL.
    try {
        call();
        QFAIL("another customer's record was accepted");
    } catch (const platform::Error &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("başka bir cari hesabın kaydı")),
                 qPrintable(e.Message()));
    }
}

// The money and discount columns of a basket row, in the order the expected strings are written.
// RowText joins their values with "|", so "100.00|3.00|300.00|..." reads as BIRIMFIYAT, MIKTAR,
// TUTAR and so on.
const QStringList kAmounts = {"BIRIMFIYAT",  "MIKTAR",        "TUTAR",        "INDIRIMTUTAR",
                              "NETTUTAR",    "NETBIRIMFIYAT", "VERGITUTARI",  "KDVLITUTAR",
                              "INDIRIMYAZI", "INDIRIMORANI1", "INDIRIMORANI2"};

// Each entry pairs a column name with the wire type it must arrive as. MissingColumns must return
// an empty list, so a renamed or retyped column fails the test.
const QStringList kBasketColumns = {"SEC:Integer",         "VERILISTARIHI:DateTime",
                                    "SIRANO:Integer",      "SIPARISNO:Integer",
                                    "CARINO:Integer",      "TARIH:Date",
                                    "AKTAR:Integer",       "STOKNO:Integer",
                                    "BARKOD:String",       "FINISHKOD:String",
                                    "OEMNO:String",        "STOKADI:String",
                                    "MIKTAR:Float",        "BIRIMFIYAT:Float",
                                    "TUTAR:Float",         "INDIRIMYAZI:String",
                                    "INDIRIMORANI1:Float", "INDIRIMORANI2:Float",
                                    "INDIRIMORANI3:Float", "INDIRIMTUTAR:Float",
                                    "NETBIRIMFIYAT:Float", "KDV:Float",
                                    "VERGITUTARI:Float",   "NETTUTAR:Float",
                                    "KUR:String",          "KURTL:Float",
                                    "VERENIDNO:Integer",   "SAAT:String",
                                    "TESLIMID:Integer",    "KARGOID:Integer",
                                    "ACIKLAMA:String",     "IDNO:Integer",
                                    "VERENSIRANO:Integer", "VEREN:String",
                                    "CARIKOD:String",      "CARIADI:String",
                                    "OEM1:String",         "OEM2:String",
                                    "OEM3:String",         "OEM4:String",
                                    "STOK_STOKNO:Integer", "URETICIKODU:String",
                                    "DIGERADI:String",     "DPKOD:String",
                                    "MARKA:String",        "MODEL:String",
                                    "ANAGRUP:String",      "OZELKOD:String",
                                    "PKOD:String",         "DURUM:Integer",
                                    "KALAN:Float",         "INDIRIMORANI4:Float"};

} // namespace

void TestOrdersBasket::init()
{
    m_fixture = std::make_unique<OrdersFixture>();
}

void TestOrdersBasket::cleanup()
{
    m_fixture.reset();
}

// Signs in as `user` and adds `quantity` of item `stokno` for customer `carino` through
// SepetEkle2, with VAT 20, the given price and "-" for both texts. Any result other than 1 gives
// -1, which the callers' "> 0" checks turn into a failure.
int TestOrdersBasket::AddLine(int carino, int user, int stokno, double quantity, double price)
{
    auto client = m_fixture->Connect(user);
    const int result = (*client)->SepetEkle2(OrdersFixture::Session(carino, user), carino, stokno,
                                             QStringLiteral("-"), QStringLiteral("-"), quantity, 20,
                                             price, 0, user, 0, 0, 0, 0);
    if (result != 1)
        return -1;
    // The line's number is read on the test thread's own connection as the highest sepet id for
    // this customer and item. Since an item has one line per customer, a repeated add returns the
    // line it was merged into.
    return m_fixture->Db()
        .Scalar(QStringLiteral("SELECT MAX(id) FROM sepet WHERE cari_id = ? AND stok_id = ?"),
                {carino, stokno})
        .toInt();
}

// Each row gives the customer, the signed-in user, the item, the quantity and the price the client
// sends. Worked example: 3 x 100.00 = 300.00. Less 10% is 270.00 and less 5% more is 256.50, so
// the discount is 43.50 and the net unit price 85.50. VAT 20% of 256.50 is 51.30, for a total of
// 307.80.
void TestOrdersBasket::shouldPriceBasketLinesOnTheServer_data()
{
    QTest::addColumn<int>("carino");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("stokno");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("sentPrice");
    QTest::addColumn<QString>("expected");
    QTest::newRow("worked example: 100 x 3 with 10+5, VAT 20")
        << 1 << 1 << 1 << 3.0 << 100.0
        << "100.00|3.00|300.00|43.50|256.50|85.50|51.30|307.80|10+5|10.00|5.00";
    // User 1 is a customer's user, so the 1.00 it sends is dropped. The list price 100.00 yields
    // the same figures as the row above.
    QTest::newRow("a customer's own price is not taken")
        << 1 << 1 << 1 << 3.0 << 1.0
        << "100.00|3.00|300.00|43.50|256.50|85.50|51.30|307.80|10+5|10.00|5.00";
    // User 3 is a salesperson, so its 80.00 is kept. 240.00 less 10% and then 5% is 205.20
    // (discount 34.80, net unit 68.40), and VAT 41.04 brings it to 246.24.
    QTest::newRow("a salesperson's price is taken, the customer's rates still apply")
        << 1 << 3 << 1 << 3.0 << 80.0
        << "80.00|3.00|240.00|34.80|205.20|68.40|41.04|246.24|10+5|10.00|5.00";
    // AM-3003 sells at its campaign price 200.00 with no customer rates and a discount text of
    // "0". 400.00 plus VAT 18% (72.00) is 472.00.
    QTest::newRow("campaign item: campaign price, no rates")
        << 1 << 1 << 3 << 2.0 << 200.0
        << "200.00|2.00|400.00|0.00|400.00|200.00|72.00|472.00|0|0.00|0.00";
    // Customer 2 has no rates, so 4 x 45.50 = 182.00 is the net amount and VAT 20% adds 36.40.
    QTest::newRow("customer without rates")
        << 2 << 2 << 2 << 4.0 << 45.5
        << "45.50|4.00|182.00|0.00|182.00|45.50|36.40|218.40|0|0.00|0.00";
}

void TestOrdersBasket::shouldPriceBasketLinesOnTheServer()
{
    QFETCH(int, carino);
    QFETCH(int, user);
    QFETCH(int, stokno);
    QFETCH(double, quantity);
    QFETCH(double, sentPrice);
    QFETCH(QString, expected);
    QVERIFY(AddLine(carino, user, stokno, quantity, sentPrice) > 0);
    // Reads the basket back as a user allowed to see that customer, which for customers 1 and 2 is
    // their own user.
    auto client = m_fixture->Connect(OrdersFixture::UserFor(carino));
    platform::DataSet *basket = (*client)->SepetVer2(carino);
    // Exactly one row, since the basket was empty before this add.
    QCOMPARE(basket->RecordCount(), 1);
    QCOMPARE(RowText(*basket, 0, kAmounts), expected);
}

void TestOrdersBasket::shouldSendEveryColumnTheBasketReads()
{
    // The line must come back with the item's and customer's details joined in: code, name, brand,
    // model, VAT, the adding user's name, and the customer's code and name. SEC starts at 0.
    const int sirano = AddLine(1, 1, 1, 2);
    auto client = m_fixture->Connect();
    platform::DataSet *basket = (*client)->SepetVer2(1);
    QCOMPARE(MissingColumns(*basket, kBasketColumns), QStringList());
    QCOMPARE(RowText(*basket, 0,
                     {"SEC", "SIRANO", "STOKNO", "STOK_STOKNO", "BARKOD", "STOKADI", "MARKA",
                      "FINISHKOD", "MODEL", "KDV", "VEREN", "CARIKOD", "CARIADI", "DURUM"}),
             QStringLiteral("0|%1|1|1|FR-1001|Fren Balatası Ön|ÖZKAYA|F01|DOBLO 1.3|20.00|YILDIZ|"
                            "C001|Yıldız Oto|1")
                 .arg(sirano));
    // The date is read as a number. Requiring it above 40000 only rules out an empty or zero date,
    // without tying the test to the time of the run.
    QVERIFY(basket->FieldByName(QStringLiteral("VERILISTARIHI")).FloatAt(0) > 40000);
}

void TestOrdersBasket::shouldAddToTheLineAnItemAlreadyHas()
{
    // A second add of the same item returns the first line's number, so the quantity goes onto
    // that line: 2 + 3 = 5, which is 500.00 gross and 427.50 after 10+5.
    const int first = AddLine(1, 1, 1, 2);
    const int second = AddLine(1, 1, 1, 3);
    QCOMPARE(second, first);
    auto client = m_fixture->Connect();
    platform::DataSet *basket = (*client)->SepetVer2(1);
    QCOMPARE(basket->RecordCount(), 1);
    QCOMPARE(RowText(*basket, 0, {"MIKTAR", "TUTAR", "NETTUTAR"}),
             QStringLiteral("5.00|500.00|427.50"));
}

void TestOrdersBasket::shouldChangeOnlyTheCustomersOwnLines()
{
    const int own = AddLine(1, 1, 1, 2);
    const int foreign = AddLine(2, 2, 1, 2);
    auto client = m_fixture->Connect();
    // Customer 1's user names customer 2's line in SepetGuncelle2, which must be refused with the
    // other-record message.
    ExpectOtherCustomersRecordRefused([&] {
        (*client)->SepetGuncelle2(OrdersFixture::Session(1, 1), 1, 0, QString(), QString(), 7, 20,
                                  100, 10, 1, foreign, 5, 0, 0);
    });
    // The same change on the user's own line is accepted and repriced. 4 x 100.00 = 400.00, and
    // less 10+5 it is 342.00 (discount 58.00), with VAT 68.40 and a total of 410.40.
    QCOMPARE((*client)->SepetGuncelle2(OrdersFixture::Session(1, 1), 1, 0, QString(), QString(), 4,
                                       20, 100, 10, 1, own, 5, 0, 0),
             1);
    QCOMPARE(RowText(*(*client)->SepetVer2(1), 0, kAmounts),
             QStringLiteral("100.00|4.00|400.00|58.00|342.00|85.50|68.40|410.40|10+5|10.00|5.00"));
    // The other customer's line, as its own user sees it, is as it was.
    auto other = m_fixture->Connect(2);
    // Customer 2's line, added with quantity 2, still holds 2 and 200.00 after the refused change.
    QCOMPARE(RowText(*(*other)->SepetVer2(2), 0, {"MIKTAR", "TUTAR"}),
             QStringLiteral("2.00|200.00"));
}

void TestOrdersBasket::shouldMirrorTheSelectionMark()
{
    const int sirano = AddLine(1, 1, 1, 2);
    auto client = m_fixture->Connect();
    (*client)->SepetSecimGuncelle(sirano, 1);
    QCOMPARE(ColumnText(*(*client)->SepetVer2(1), QStringLiteral("SEC")), QStringLiteral("1"));
    // Only 0 and 1 are accepted as a mark, so 2 is refused. A line number that does not exist is
    // refused too.
    QVERIFY_THROWS_EXCEPTION(platform::Error, (*client)->SepetSecimGuncelle(sirano, 2));
    QVERIFY_THROWS_EXCEPTION(platform::Error, (*client)->SepetSecimGuncelle(sirano + 100, 1));
    // Neither refused call changed the mark, which is still 1.
    QCOMPARE(ColumnText(*(*client)->SepetVer2(1), QStringLiteral("SEC")), QStringLiteral("1"));
    (*client)->SepetSecimGuncelle(sirano, 0);
    QCOMPARE(ColumnText(*(*client)->SepetVer2(1), QStringLiteral("SEC")), QStringLiteral("0"));
}

void TestOrdersBasket::shouldDeleteOnlyTheCustomersOwnLines()
{
    // Customer 1 gets an FR-1001 line and a YG-2002 line, and customer 2 gets one FR-1001 line.
    const int own = AddLine(1, 1, 1, 2);
    AddLine(1, 1, 2, 1);
    const int foreign = AddLine(2, 2, 1, 2);
    auto client = m_fixture->Connect();
    // Deleting customer 2's line while signed in as customer 1's user is refused.
    ExpectOtherCustomersRecordRefused([&] {
        (*client)->SepetSatirSil(OrdersFixture::Session(1, 1), foreign,
                                 QStringLiteral("FR-1001-Fren"));
    });
    QCOMPARE(
        (*client)->SepetSatirSil(OrdersFixture::Session(1, 1), own, QStringLiteral("FR-1001-Fren")),
        1);
    // Deleting the same line a second time finds nothing and answers 0 rather than throwing.
    QCOMPARE(
        (*client)->SepetSatirSil(OrdersFixture::Session(1, 1), own, QStringLiteral("FR-1001-Fren")),
        0);
    QCOMPARE(ColumnText(*(*client)->SepetVer2(1), QStringLiteral("BARKOD")),
             QStringLiteral("YG-2002"));
    // SepetHepsiniSil is given only the session record and empties customer 1's basket. Customer
    // 2's line, read as user 2, keeps its number.
    QCOMPARE((*client)->SepetHepsiniSil(OrdersFixture::Session(1, 1)), 1);
    QCOMPARE((*client)->SepetVer2(1)->RecordCount(), 0);
    auto other = m_fixture->Connect(2);
    QCOMPARE(ColumnText(*(*other)->SepetVer2(2), QStringLiteral("SIRANO")),
             QString::number(foreign));
}

// Each row is a call that must fail with `error` before any sepet row is written. withSession
// false sends no session record at all. The session's customer and user can differ from the carino
// and verenid arguments, which several rows exercise.
void TestOrdersBasket::shouldRefuseBadLinesWithoutWritingAny_data()
{
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<int>("sessionCarino");
    QTest::addColumn<int>("sessionUser");
    QTest::addColumn<int>("carino");
    QTest::addColumn<int>("verenid");
    QTest::addColumn<int>("stokno");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("error");
    QTest::newRow("negative quantity")
        << true << 1 << 1 << 1 << 1 << 1 << -2.0 << 100.0 << "must be above 0";
    QTest::newRow("zero quantity")
        << true << 1 << 1 << 1 << 1 << 1 << 0.0 << 100.0 << "must be above 0";
    // 1e9 is above the quantity limit of 10000 named in the message.
    QTest::newRow("huge quantity")
        << true << 1 << 1 << 1 << 1 << 1 << 1e9 << 100.0 << "at most 10000";
    QTest::newRow("unknown item") << true << 1 << 1 << 1 << 1 << 99 << 1.0 << 100.0
                                  << "Stock item 99 does not exist";
    // The session is for customer 1 and user 1, but the call names customer 2.
    QTest::newRow("another customer than the session's")
        << true << 1 << 1 << 2 << 1 << 1 << 1.0 << 100.0
        << "YILDIZ kullanıcısı 2 numaralı cari hesap adına işlem yapamaz";
    // verenid 3 differs from the session's user 1.
    QTest::newRow("another user than the session's")
        << true << 1 << 1 << 1 << 3 << 1 << 1.0 << 100.0
        << "Başka bir kullanıcı (3) adına işlem yapılamaz";
    // The session names user 0, but the client signs in as user 1 (see the Connect choice below),
    // so the refusal comes from the session check rather than from sign-in.
    QTest::newRow("no user in the session") << true << 1 << 0 << 1 << 0 << 1 << 1.0 << 100.0
                                            << "Başka bir kullanıcı (0) adına işlem yapılamaz";
    // An inactive user cannot even sign in.
    QTest::newRow("inactive user")
        << true << 1 << 5 << 1 << 5 << 1 << 1.0 << 100.0
        << "The user name, password or computer of this call is not known";
    // User 1 belongs to customer 1, so a session and a call for customer 2 are refused even though
    // they agree with each other.
    QTest::newRow("a customer's user for another customer")
        << true << 2 << 1 << 2 << 1 << 1 << 1.0 << 100.0
        << "YILDIZ kullanıcısı 2 numaralı cari hesap adına işlem yapamaz";
    // Salesperson 3 acts for customer 99, which does not exist.
    QTest::newRow("unknown customer")
        << true << 99 << 3 << 99 << 3 << 1 << 1.0 << 100.0 << "customer 99 does not exist";
    // A salesperson's price is kept and so is range-checked: a negative price is refused, as is
    // 1e12 in the next row.
    QTest::newRow("salesperson's negative price")
        << true << 1 << 3 << 1 << 3 << 1 << 1.0 << -5.0 << "must be above 0";
    QTest::newRow("salesperson's huge price")
        << true << 1 << 3 << 1 << 3 << 1 << 1.0 << 1e12 << "at most";
    QTest::newRow("no session record")
        << false << 1 << 1 << 1 << 1 << 1 << 1.0 << 100.0 << "Oturum bilgisi gönderilmedi.";
}

void TestOrdersBasket::shouldRefuseBadLinesWithoutWritingAny()
{
    QFETCH(bool, withSession);
    QFETCH(int, sessionCarino);
    QFETCH(int, sessionUser);
    QFETCH(int, carino);
    QFETCH(int, verenid);
    QFETCH(int, stokno);
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(QString, error);
    // As the session's user, where the session names one of the fixture's users.
    auto client = m_fixture->Connect(sessionUser >= 1 && sessionUser <= 5 ? sessionUser : 1);
    try {
        (*client)->SepetEkle2(withSession ? OrdersFixture::Session(sessionCarino, sessionUser)
                                          : nullptr,
                              carino, stokno, QStringLiteral("FR-1001"), QStringLiteral("Fren"),
                              quantity, 20, price, 10, verenid, 0, 5, 0, 0);
        QFAIL("the line was accepted");
    } catch (const platform::Error &e) {
        QVERIFY2(e.Message().contains(error), qPrintable(e.Message()));
    }
    // Whatever the refusal, the sepet table must still be empty, counted directly on the database.
    QCOMPARE(m_fixture->Count(QStringLiteral("sepet")), 0);
}

void TestOrdersBasket::shouldSendTheBasketAsMobileObjects()
{
    const int sirano = AddLine(1, 1, 1, 3);
    auto client = m_fixture->Connect();
    // Sends the same line as TMobilSepet objects. Numbers pass through QString::arg, so 256.50
    // prints as 256.5 and 307.80 as 307.8.
    TMobilSepetler *lines = (*client)->SepetMobilVer(1);
    QCOMPARE(lines->Count(), 1);
    const TMobilSepet *line = lines->At(0);
    QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(line->SIRANO())
                 .arg(line->STOKADI())
                 .arg(line->MIKTAR())
                 .arg(line->NETTUTAR())
                 .arg(line->KDVLITUTAR())
                 .arg(line->VEREN()),
             QStringLiteral("%1|Fren Balatası Ön|3|256.5|307.8|YILDIZ").arg(sirano));
}

void TestOrdersBasket::shouldAddAndChangeLinesThroughTheOlderMethods()
{
    auto client = m_fixture->Connect();
    // SepetEkle takes fewer arguments than SepetEkle2 but must price the same way: 3 x 100.00 with
    // 10+5 gives the figures of the first worked row.
    QCOMPARE((*client)->SepetEkle(OrdersFixture::Session(1, 1), 1, 1, QStringLiteral("FR-1001"),
                                  QStringLiteral("Fren"), 3, 20, 100, 10, 1, 0),
             1);
    QCOMPARE(RowText(*(*client)->SepetVer2(1), 0, kAmounts),
             QStringLiteral("100.00|3.00|300.00|43.50|256.50|85.50|51.30|307.80|10+5|10.00|5.00"));
    // The line number is read back from the basket, since SepetEkle returns only 1.
    const int sirano = int((*client)->SepetVer2(1)->FieldByName(QStringLiteral("SIRANO")).IntAt(0));
    // Changing the quantity to 4 through SepetGuncelle gives 400.00 less 10+5, which is 342.00
    // net.
    QCOMPARE((*client)->SepetGuncelle(OrdersFixture::Session(1, 1), 1, 0, QString(), QString(), 4,
                                      20, 100, 10, 1, sirano),
             1);
    QCOMPARE(RowText(*(*client)->SepetVer2(1), 0, {"MIKTAR", "NETTUTAR"}),
             QStringLiteral("4.00|342.00"));
}

QTEST_GUILESS_MAIN(TestOrdersBasket)
#include "test_orders_basket.moc"
