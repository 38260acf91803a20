// The catalogue methods through the client's proxy: what the stock search finds, how it prices
// an item for the session's customer, the new and campaign lists, and item pictures.

#include "ordersfixture.h"

#include "common/core/error.h"
#include "common/core/stream.h"
#include "common/contract/mobilstokunit.h"

#include <QtTest>

using namespace testsupport;

// Test class for the catalogue methods. As in the basket tests, init and cleanup give each test
// function and data row a freshly seeded fixture.
class TestOrdersCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shouldSendEveryColumnTheListsReadWithItsWireType_data();
    void shouldSendEveryColumnTheListsReadWithItsWireType();
    void shouldPriceItemsForTheSessionsCustomer_data();
    void shouldPriceItemsForTheSessionsCustomer();
    void shouldFindItemsByCodeNameWordsAndNumbers_data();
    void shouldFindItemsByCodeNameWordsAndNumbers();
    void shouldStopAtTheListMaximum();
    void shouldRefuseSearchesWithoutAValidSession_data();
    void shouldRefuseSearchesWithoutAValidSession();
    void shouldListNewAndCampaignItems();
    void shouldAnswerAnUnknownCustomerWithAnEmptyList();
    void shouldSendItemPicturesWithTheirSize_data();
    void shouldSendItemPicturesWithTheirSize();
    void shouldPriceTheMobileStockObjects();

private:
    std::unique_ptr<OrdersFixture> m_fixture;
};

namespace {

// The columns the stock list, the add-to-basket dialog and the new and campaign grids read.
const QStringList kStockListColumns = {"DURUM:Integer",
                                       "OEM1:String",
                                       "OEM2:String",
                                       "OEM3:String",
                                       "BARKOD:String",
                                       "URETICIKODU:String",
                                       "PKOD:String",
                                       "ADI:String",
                                       "OEM4:String",
                                       "STOK_STOKNO:Integer",
                                       "FINISHKOD:String",
                                       "RESIM:Integer",
                                       "BARKOD_BARKODNO:String",
                                       "DIGERADI:String",
                                       "DPKOD:String",
                                       "OEMNO:String",
                                       "BIRIM:String",
                                       "MARKA:String",
                                       "MODEL:String",
                                       "ANAGRUP:String",
                                       "OZELKOD:String",
                                       "KALAN:Float",
                                       "KDV:Float",
                                       "ALINANSIPARIS:Float",
                                       "VERILENSIPARIS:Float",
                                       "LISTEFIYAT1:Float",
                                       "KAMPFIYAT:Float",
                                       "FIYAT:Float",
                                       "Y:Integer",
                                       "K:Integer",
                                       "INDIRIMYAZI:String",
                                       "NETFIYAT:Float",
                                       "KDVDAHIL:Float",
                                       "IND1:Float",
                                       "IND2:Float",
                                       "IND3:Float",
                                       "IND4:Float",
                                       "INDIRIM:Float",
                                       "ESKIFIYAT:Float"};

} // namespace

void TestOrdersCatalogue::init()
{
    m_fixture = std::make_unique<OrdersFixture>();
}

void TestOrdersCatalogue::cleanup()
{
    m_fixture.reset();
}

void TestOrdersCatalogue::shouldSendEveryColumnTheListsReadWithItsWireType_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("StokAraGetir") << "StokAraGetir";
    QTest::newRow("YenilerVer2") << "YenilerVer2";
    QTest::newRow("KampanyaliVer2") << "KampanyaliVer2";
}

// The data row's method name picks the call. KampanyaliVer2 gets 3 as its second argument, as in
// the campaign test below.
void TestOrdersCatalogue::shouldSendEveryColumnTheListsReadWithItsWireType()
{
    QFETCH(QString, method);
    auto client = m_fixture->Connect();
    platform::DataSet *table = nullptr;
    if (method == QLatin1String("StokAraGetir"))
        table = (*client)->StokAraGetir(QStringLiteral("FR-1001"), OrdersFixture::Session(1, 1));
    else if (method == QLatin1String("YenilerVer2"))
        table = (*client)->YenilerVer2(1);
    else
        table = (*client)->KampanyaliVer2(1, 3);
    // At least one row is required, so the columns are checked on a list with content.
    QVERIFY(table->RecordCount() > 0);
    QCOMPARE(MissingColumns(*table, kStockListColumns), QStringList());
}

// Each row lists FIYAT, LISTEFIYAT1, KAMPFIYAT, IND1 to IND4, INDIRIMYAZI, NETFIYAT, KDVDAHIL and
// K. For customer 1: 100.00 less 10% and then 5% is 85.50, and with VAT 20% it is 102.60.
void TestOrdersCatalogue::shouldPriceItemsForTheSessionsCustomer_data()
{
    QTest::addColumn<int>("carino");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("customer with 10+5")
        << 1 << "FR-1001"
        << "100.00|100.00|0.00|10.00|5.00|0.00|0.00|10+5|85.50|102.60|0";
    QTest::newRow("customer without rates")
        << 2 << "FR-1001"
        << "100.00|100.00|0.00|0.00|0.00|0.00|0.00|0|100.00|120.00|0";
    // Rates apply one after another: 100 x 0.80 x 0.90 x 0.95 x 0.98 = 67.032, shown as 67.03.
    // Multiplied by 1.20 it is 80.4384, shown as 80.44.
    QTest::newRow("customer with four rates")
        << 3 << "FR-1001"
        << "100.00|100.00|0.00|20.00|10.00|5.00|2.00|20+10+5+2|67.03|80.44|0";
    // AM-3003 is priced at its campaign price 200.00, and the 50.00 off its 250.00 list price is
    // shown as "%20". The customer's rates are not applied, VAT 18% gives 236.00, and K is 1.
    QTest::newRow("campaign item: campaign price, no further discount, VAT 18")
        << 1 << "AM-3003"
        << "200.00|250.00|200.00|0.00|0.00|0.00|0.00|%20|200.00|236.00|1";
    // SB-4004 has the campaign flag but no campaign price, so K is 0 and it is priced like a plain
    // item: 80.00 x 0.855 = 68.40, and x 1.20 = 82.08.
    QTest::newRow("campaign flag without a campaign price sells at list")
        << 1 << "SB-4004"
        << "80.00|80.00|0.00|10.00|5.00|0.00|0.00|10+5|68.40|82.08|0";
}

void TestOrdersCatalogue::shouldPriceItemsForTheSessionsCustomer()
{
    QFETCH(int, carino);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // Customers 1 and 2 search as their own users. Customer 3 has none, so salesperson 3 searches
    // on its behalf.
    const int user = carino == 1 ? 1 : carino == 2 ? 2 : 3;
    auto client = m_fixture->Connect(user);
    platform::DataSet *table = (*client)->StokAraGetir(code, OrdersFixture::Session(carino, user));
    // The row is located by its code rather than by position, because a search for FR-1001 also
    // returns FR-10015.
    QVERIFY(table->Locate(QStringLiteral("BARKOD"), code));
    QCOMPARE(RowText(*table, table->Row(),
                     QStringLiteral("FIYAT|LISTEFIYAT1|KAMPFIYAT|IND1|IND2|IND3|IND4|INDIRIMYAZI|"
                                    "NETFIYAT|KDVDAHIL|K")
                         .split(QLatin1Char('|'))),
             expected);
}

// Each row pairs the typed text with the BARKOD codes the search must return, in order and joined
// with "|". An empty string means no rows.
void TestOrdersCatalogue::shouldFindItemsByCodeNameWordsAndNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");
    // FR-10015 also starts with FR-1001, and the exact code must come first.
    QTest::newRow("code: the exact one before the longer ones") << "FR-1001"
                                                                << "FR-1001|FR-10015";
    QTest::newRow("code without its dash") << "FR1001"
                                           << "FR-1001|FR-10015";
    QTest::newRow("code in lower case") << "fr-1001"
                                        << "FR-1001|FR-10015";
    QTest::newRow("code with blanks around, as typed") << "  FR-1001 "
                                                       << "FR-1001|FR-10015";
    QTest::newRow("a name word") << "FREN"
                                 << "FR-1001|FR-10015";
    QTest::newRow("name words with Turkish letters") << "YAĞ FİLTRESİ"
                                                     << "YG-2002";
    // Plain letters typed for the Turkish ones must still find the item.
    QTest::newRow("name words folded as the search box types them") << "YAG FILTRE"
                                                                    << "YG-2002";
    QTest::newRow("Turkish letters in lower case") << "şanzıman sağ"
                                                   << "AM-3003";
    // Every word must match. The item that "şanzıman sağ" finds does not match SOL, so nothing
    // comes back.
    QTest::newRow("every word must match") << "SANZIMAN SOL"
                                           << "";
    QTest::newRow("words in any order") << "ON BALATASI"
                                        << "FR-1001";
    // The OEM number matches with or without its blanks.
    QTest::newRow("OEM number without its blanks") << "04E115561H"
                                                   << "FR-1001";
    QTest::newRow("OEM number as written") << "04E 115 561 H"
                                           << "FR-1001";
    QTest::newRow("OEM number without its dashes") << "1J0199555"
                                                   << "AM-3003";
    // %, _ and quote characters are matched as themselves, so none of these texts finds an item.
    QTest::newRow("percent is a plain character") << "%"
                                                  << "";
    QTest::newRow("percent inside a word") << "F%N"
                                           << "";
    QTest::newRow("underscore is a plain character") << "_REN"
                                                     << "";
    QTest::newRow("quotes") << "' OR '1'='1"
                            << "";
    QTest::newRow("statement separators") << "x'; DELETE FROM stok; --"
                                          << "";
    // Text that holds only blanks and dashes leaves nothing to search for and returns no rows.
    QTest::newRow("nothing to search for") << "  -- "
                                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestOrdersCatalogue::shouldFindItemsByCodeNameWordsAndNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, codes);
    auto client = m_fixture->Connect();
    platform::DataSet *table = (*client)->StokAraGetir(text, OrdersFixture::Session(1, 1));
    QCOMPARE(ColumnText(*table, QStringLiteral("BARKOD")), codes);
    // After every search the stok table still holds the fixture's five items, so no search text
    // changed the data.
    QCOMPARE(m_fixture->Count(QStringLiteral("stok")), 5);
}

// Adds 1005 items that all match CONTA, on the test thread's connection inside one transaction.
// The commit comes before the server is called, so the server's own connection sees the rows.
void TestOrdersCatalogue::shouldStopAtTheListMaximum()
{
    appserver::Database &db = m_fixture->Db();
    {
        appserver::Transaction tx(db);
        for (int i = 0; i < 1005; ++i)
            db.Exec(QStringLiteral("INSERT INTO stok (kod, adi, listefiyat, kodkey, aramakey)"
                                   " VALUES (?, 'Conta', 5, ?, ?)"),
                    {QStringLiteral("CNT-%1").arg(i), QStringLiteral("CNT%1").arg(i),
                     QStringLiteral("CNT-%1 CONTA").arg(i)});
        tx.Commit();
    }
    auto client = m_fixture->Connect();
    // The answer stops at 1000 rows, although 1005 items match.
    QCOMPARE((*client)
                 ->StokAraGetir(QStringLiteral("CONTA"), OrdersFixture::Session(1, 1))
                 ->RecordCount(),
             1000);
}

void TestOrdersCatalogue::shouldRefuseSearchesWithoutAValidSession_data()
{
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<int>("carino");
    QTest::addColumn<int>("sirano");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("error");
    // Each row gives the session's customer and user, the length of the search text and the
    // expected message.
    QTest::newRow("no session record") << false << 1 << 1 << 7 << "Oturum bilgisi gönderilmedi.";
    QTest::newRow("unknown customer") << true << 99 << 1 << 7 << "customer 99 does not exist";
    // The session names user 99, while the client signs in as user 1.
    QTest::newRow("unknown user") << true << 1 << 99 << 7
                                  << "Oturum bilgisi geçersiz: bu bilgisayara kayıtlı etkin bir "
                                     "kullanıcı yok.";
    // An inactive user cannot even sign in.
    QTest::newRow("inactive user") << true << 1 << 5 << 7
                                   << "The user name, password or computer of this call is not "
                                      "known";
    // User 1 belongs to customer 1 and may not search for customer 2.
    QTest::newRow("a customer's user for another customer")
        << true << 2 << 1 << 7 << "YILDIZ kullanıcısı 2 numaralı cari hesap adına işlem yapamaz";
    // Length 201 pads FR-1001 with X to one character over the 200 limit.
    QTest::newRow("overlong text") << true << 1 << 1 << 201 << "at most 200";
}

void TestOrdersCatalogue::shouldRefuseSearchesWithoutAValidSession()
{
    QFETCH(bool, withSession);
    QFETCH(int, carino);
    QFETCH(int, sirano);
    QFETCH(int, length);
    QFETCH(QString, error);
    // As the session's user, where the session names one of the fixture's users.
    auto client = m_fixture->Connect(sirano >= 1 && sirano <= 5 ? sirano : 1);
    // leftJustified pads but never cuts, so a length of 7 leaves "FR-1001" unchanged.
    const QString text = QStringLiteral("FR-1001").leftJustified(length, QLatin1Char('X'));
    try {
        (*client)->StokAraGetir(text,
                                withSession ? OrdersFixture::Session(carino, sirano) : nullptr);
        QFAIL("the search was answered");
    } catch (const platform::Error &e) {
        QVERIFY2(e.Message().contains(error), qPrintable(e.Message()));
    }
}

void TestOrdersCatalogue::shouldListNewAndCampaignItems()
{
    auto client = m_fixture->Connect();
    // Lists the items flagged new, each with Y = 1, priced for customer 1. AM-3003 is at its
    // campaign price 200.00, and YG-2002 is 45.50 x 0.855 = 38.9025, shown as 38.90.
    platform::DataSet *news = (*client)->YenilerVer2(1);
    QCOMPARE(ColumnText(*news, QStringLiteral("BARKOD")), QStringLiteral("AM-3003|YG-2002"));
    QCOMPARE(ColumnText(*news, QStringLiteral("Y")), QStringLiteral("1|1"));
    QCOMPARE(ColumnText(*news, QStringLiteral("NETFIYAT")), QStringLiteral("200.00|38.90"));

    // Only AM-3003 has a campaign price, so the list has one row. SB-4004, flagged but without a
    // campaign price, is left out. ESKIFIYAT shows the 250.00 list price beside FIYAT.
    platform::DataSet *campaign = (*client)->KampanyaliVer2(1, 3);
    QCOMPARE(
        RowText(*campaign, 0, {"BARKOD", "ESKIFIYAT", "FIYAT", "K", "INDIRIMYAZI", "KDVDAHIL"}),
        QStringLiteral("AM-3003|250.00|200.00|1|%20|236.00"));
    QCOMPARE(campaign->RecordCount(), 1);
}

// Customer 99 does not exist, yet both lists answer with no rows and no error. The empty new-items
// list still carries every column with its type.
void TestOrdersCatalogue::shouldAnswerAnUnknownCustomerWithAnEmptyList()
{
    auto client = m_fixture->Connect();
    platform::DataSet *news = (*client)->YenilerVer2(99);
    QCOMPARE(news->RecordCount(), 0);
    QCOMPARE(MissingColumns(*news, kStockListColumns), QStringList());
    QCOMPARE((*client)->KampanyaliVer2(99, 3)->RecordCount(), 0);
}

// `bytes` is what the stream must hold, and its size is what `boy` must be set to. An item without
// a picture and an unknown item both give 0 and an empty stream.
void TestOrdersCatalogue::shouldSendItemPicturesWithTheirSize_data()
{
    QTest::addColumn<int>("stokno");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("item with a picture") << 1 << OrdersFixture::PictureOf(1);
    QTest::newRow("item without a picture") << 2 << QByteArray();
    QTest::newRow("unknown item") << 99 << QByteArray();
}

void TestOrdersCatalogue::shouldSendItemPicturesWithTheirSize()
{
    QFETCH(int, stokno);
    QFETCH(QByteArray, bytes);
    auto client = m_fixture->Connect();
    // Starts at -1, so the test fails if the call leaves the size unset.
    qint64 boy = -1;
    platform::MemoryStream *stream = (*client)->ResimVer5(stokno, boy);
    QCOMPARE(boy, qint64(bytes.size()));
    // The whole stream, read to its end, must equal the fixture's picture byte for byte.
    QCOMPARE(platform::ReadAllInPieces(*stream), bytes);
}

void TestOrdersCatalogue::shouldPriceTheMobileStockObjects()
{
    auto client = m_fixture->Connect();
    // Prices item 1 for the session's customer 1: rates 10 and 5, net 85.5, and 102.6 with VAT,
    // printed through arg without trailing zeros.
    TMobilStok *item = (*client)->MobilStokNoAra(1, OrdersFixture::Session(1, 1));
    QVERIFY(item);
    QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(item->Kod())
                 .arg(item->Isk1())
                 .arg(item->Isk2())
                 .arg(item->NetFiyat())
                 .arg(item->KDVliFiyat()),
             QStringLiteral("FR-1001|10|5|85.5|102.6"));
    // An unknown item number gives a null object, not an error.
    QVERIFY(!(*client)->MobilStokNoAra(99, OrdersFixture::Session(1, 1)));

    auto kuzey = m_fixture->Connect(2);
    // Customer 2 searches "FR" as its own user with 1 and 1 as the last two arguments. The answer
    // holds only FR-10015, not FR-1001, even though both codes start with FR.
    TMobilStoklar *found =
        (*kuzey)->MobilStokara(QStringLiteral("FR"), OrdersFixture::Session(2, 2), 1, 1);
    QCOMPARE(found->Count(), 1);
    QCOMPARE(found->At(0)->Kod(), QStringLiteral("FR-10015"));
}

QTEST_GUILESS_MAIN(TestOrdersCatalogue)
#include "test_orders_catalogue.moc"
