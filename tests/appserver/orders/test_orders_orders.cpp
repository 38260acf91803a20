// Orders through the client's proxy: the selected basket lines becoming one order in one
// transaction, the order lists and footer, open balances and their changes, and the demo data.

#include "ordersfixture.h"

#include "appserver/orders/ordersdemo.h"
#include "common/core/error.h"

#include <QtTest>
#include <functional>
#include <future>

using namespace testsupport;

// One call through the proxy, reduced to a text that two equal answers share.
using Fetch = std::function<QString(TServerMethods1Client &)>;
// Registers the function type with Qt's meta-type system, which QTest::addColumn<Fetch> and QFETCH
// need to keep a Fetch in a row of the data table.
Q_DECLARE_METATYPE(Fetch)

class TestOrdersOrders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after every test function and every data row, so each
    // case starts from a new OrdersFixture; the fixed order number 1 in the last test relies on
    // this.
    void init();
    void cleanup();

    void shouldTurnTheSelectedLinesIntoOneOrder();
    void shouldAnswerFalseWhenNothingIsSelected();
    void shouldOrderTheLinesLeftWhenAnotherSendOfTheBasketCommitsFirst();
    void shouldLeaveEverythingAsItWasWhenALineCannotBeSaved();
    void shouldRefuseBadOrdersWithoutChangingAnything_data();
    void shouldRefuseBadOrdersWithoutChangingAnything();
    void shouldShowACustomerOnlyItsOwnOrders();
    void shouldSendTheOrderFooter();
    void shouldListTheOrderLinesOfOneItemOrOfAll();
    void shouldChangeOnlyOpenBalancesThatMatch_data();
    void shouldChangeOnlyOpenBalancesThatMatch();
    void shouldSeedOrdersInEveryStateFromTheSeed();
    void shouldAnswerTheOlderVariantsLikeTheCurrentMethods_data();
    void shouldAnswerTheOlderVariantsLikeTheCurrentMethods();

private:
    // Puts the lines into C001's basket as its own user, selects them and sends the order.
    // Returns the new order's number.
    int PlaceOrder(const QList<QPair<int, double>> &lines, const QString &note = QString());
    // Adds a line of the given quantity to customer 1's basket as session (1, 1), then sets its
    // selection flag. Returns the line's basket id, found by customer and item, so a test adds
    // each item at most once.
    int AddLine(int stokno, double quantity, bool selected);
    // Customer 1's basket as text, one row per line with five fields; an empty basket gives an
    // empty string, which several tests compare against.
    QString Basket();

    std::unique_ptr<OrdersFixture> m_fixture;
};

namespace {

// Fields of the open order line compared in the balance tests, in the same order as the expected
// "after" strings.
const QStringList kLineFields = {"MIKTAR",     "TESLIMEDILEN",  "KALAN",
                                 "BIRIMFIYAT", "INDIRIMORANI1", "INDIRIMORANI2",
                                 "TUTAR",      "NETTUTAR",      "ILKFIYAT"};

// Columns every order-line listing must carry, each written as a name and a type for
// MissingColumns. SiparisAyrintisi2 and TumSiparislerVer are both held to this list, and an empty
// result means none is missing.
const QStringList kOrderLineColumns = {"VERILISTARIHI:DateTime",
                                       "BARKOD:String",
                                       "FINISHKOD:String",
                                       "OEMNO:String",
                                       "STOKADI:String",
                                       "MIKTAR:Float",
                                       "BIRIMFIYAT:Float",
                                       "TUTAR:Float",
                                       "INDIRIMYAZI:String",
                                       "NETBIRIMFIYAT:Float",
                                       "KDV:Float",
                                       "VERGITUTARI:Float",
                                       "NETTUTAR:Float",
                                       "VEREN:String",
                                       "TESLIMEDILEN:Float",
                                       "KALAN:Float",
                                       "SIRANO:Integer",
                                       "SIPARISNO:Integer",
                                       "CARINO:Integer",
                                       "TARIH:Date",
                                       "STOKNO:Integer",
                                       "INDIRIMORANI1:Float",
                                       "INDIRIMORANI4:Float",
                                       "INDIRIMTUTAR:Float",
                                       "IDNO:Integer",
                                       "ACIKLAMA:String",
                                       "STOK_STOKNO:Integer",
                                       "MARKA:String",
                                       "MODEL:String",
                                       "ILKFIYAT:Float",
                                       "STOKHAR_NO:Integer",
                                       "ALINANSIPARIS:Float",
                                       "VERILENSIPARIS:Float",
                                       "ELDEKI:Float",
                                       "DURUM:Integer",
                                       "TESLIM:String",
                                       "KARGO:String"};

// Joins the eight footer fields with '|', so a footer whose fields are all empty still yields
// seven separators, as the missing-order check expects.
QString FooterText(const TSiparisDipAyrinti &d)
{
    return QStringList{d.Durumu(), d.TeslimCinsi(), d.KargoCinsi(), d.Kargo(),
                       d.Veren(),  d.SizinMesaj(),  d.BizimMesaj(), d.SaticiNotu()}
        .join(QLatin1Char('|'));
}

// Every row of the order tables, for comparing two databases.
QString Dump(appserver::Database &db)
{
    // Each query leaves out the row's own id but orders by it, so two databases filled the same
    // way give the same text.
    QStringList tables;
    for (const char *sql :
         {"SELECT cari_id, veren_id, tarih, durum, teslim_id, kargo_id, kargofirma_id, aciklama,"
          " bizimmesaj, saticinotu, tutar, nettutar, kdvlitutar FROM siparis ORDER BY id",
          "SELECT siparis_id, stok_id, miktar, teslimedilen, birimfiyat, nettutar FROM "
          "siparis_satir"
          " ORDER BY id",
          "SELECT cari_id, stok_id, miktar, sec, nettutar FROM sepet ORDER BY id"})
        tables << QueryText(db, QString::fromLatin1(sql));
    return tables.join(QLatin1Char('\n'));
}

} // namespace

void TestOrdersOrders::init()
{
    m_fixture = std::make_unique<OrdersFixture>();
}

void TestOrdersOrders::cleanup()
{
    m_fixture.reset();
}

int TestOrdersOrders::AddLine(int stokno, double quantity, bool selected)
{
    auto client = m_fixture->Connect();
    (*client)->SepetEkle2(OrdersFixture::Session(1, 1), 1, stokno, QString(), QString(), quantity,
                          20, 0, 0, 1, 0, 0, 0, 0);
    const int sirano =
        m_fixture->Db()
            .Scalar(QStringLiteral("SELECT id FROM sepet WHERE cari_id = 1 AND stok_id = ?"),
                    {stokno})
            .toInt();
    (*client)->SepetSecimGuncelle(sirano, selected ? 1 : 0);
    return sirano;
}

int TestOrdersOrders::PlaceOrder(const QList<QPair<int, double>> &lines, const QString &note)
{
    // Every line is added selected, so the order takes all of them, plus any line a test selected
    // earlier.
    for (const auto &[stokno, quantity] : lines)
        AddLine(stokno, quantity, true);
    auto client = m_fixture->Connect();
    // A false answer, which the server gives when nothing is selected, is reported as -1 instead
    // of an order number.
    if (!(*client)->SiparisKaydet(OrdersFixture::Session(1, 1), 1, 1, 1, note, 1, 1))
        return -1;
    // The highest order id is taken as the new order, which holds while nothing else writes orders
    // during the test.
    return m_fixture->Db().Scalar(QStringLiteral("SELECT MAX(id) FROM siparis")).toInt();
}

QString TestOrdersOrders::Basket()
{
    auto client = m_fixture->Connect();
    return RowsText(*(*client)->SepetVer2(1), {"SIRANO", "BARKOD", "SEC", "MIKTAR", "NETTUTAR"});
}

void TestOrdersOrders::shouldTurnTheSelectedLinesIntoOneOrder()
{
    // Two selected lines around one unselected line: only the selected pair should become order
    // lines.
    const int first = AddLine(1, 3, true);
    AddLine(5, 1, false);
    const int second = AddLine(2, 4, true);
    // The unselected line was added right after the first, so its basket id is expected to be
    // first + 1, with its quantity and net amount unchanged.
    const QString unselected = QStringLiteral("%1|FR-10015|0|1.00|8.55").arg(first + 1);
    auto client = m_fixture->Connect();
    QVERIFY((*client)->SiparisKaydet(OrdersFixture::Session(1, 1), 1, 1, 1,
                                     QStringLiteral("Acil gönderin"), 1, 1));

    // After the send the basket holds only the unselected line, so the selected lines leave the
    // basket in the same call that writes the order.
    QCOMPARE(Basket(), unselected);
    platform::DataSet *orders = (*client)->OncekiSiparisler(1);
    QCOMPARE(orders->RecordCount(), 1);
    // The totals agree with the two line nets below: 256.50 + 155.61 = 412.11 in NETTUTAR, and
    // 482.00 − 412.11 = 69.89 in INDIRIMTUTAR. The note sent with the order appears in
    // VERENINNOTU; ALANNOTU stays empty.
    QCOMPARE(RowText(*orders, 0,
                     {"CARINO", "TESLIM", "KARGO", "KARGOADI", "VEREN", "DURUM", "TUTAR",
                      "INDIRIMTUTAR", "NETTUTAR", "VERGI", "VERENINNOTU", "ALANNOTU"}),
             QStringLiteral("1|Kargo ile Teslim|Alıcı Ödemeli|Anlaşmalı Kargo|YILDIZ|Alındı|"
                            "482.00|69.89|412.11|82.41|Acil gönderin|"));
    QCOMPARE(orders->FieldByName(QStringLiteral("TARIH")).DataType(),
             platform::FieldType::DateTime);
    QCOMPARE(orders->FieldByName(QStringLiteral("IDNO")).DataType(), platform::FieldType::Integer);

    // The order number read from the list feeds SiparisAyrintisi2, tying the list to its own
    // lines.
    const int idno = int(orders->FieldByName(QStringLiteral("IDNO")).IntAt(0));
    platform::DataSet *lines = (*client)->SiparisAyrintisi2(1, idno);
    QCOMPARE(MissingColumns(*lines, kOrderLineColumns), QStringList());
    // Each order line keeps its basket id in SIRANO and starts with TESLIMEDILEN 0, so KALAN
    // equals MIKTAR; 256.50 is 3 × 100.00 × 0.90 × 0.95.
    QCOMPARE(
        RowText(*lines, 0,
                {"SIRANO", "BARKOD", "MIKTAR", "TESLIMEDILEN", "KALAN", "NETTUTAR", "INDIRIMYAZI"}),
        QStringLiteral("%1|FR-1001|3.00|0.00|3.00|256.50|10+5").arg(first));
    // 482.00 less the first line's 300.00 leaves 182.00 for this line, and 182.00 × 0.90 × 0.95 =
    // 155.61.
    QCOMPARE(
        RowText(*lines, 1,
                {"SIRANO", "BARKOD", "MIKTAR", "TESLIMEDILEN", "KALAN", "NETTUTAR", "INDIRIMYAZI"}),
        QStringLiteral("%1|YG-2002|4.00|0.00|4.00|155.61|10+5").arg(second));
    QCOMPARE(lines->RecordCount(), 2);
}

void TestOrdersOrders::shouldAnswerFalseWhenNothingIsSelected()
{
    auto client = m_fixture->Connect();
    // An empty basket is answered with false rather than an exception.
    QVERIFY(!(*client)->SiparisKaydet(OrdersFixture::Session(1, 1), 1, 1, 1, QString(), 1, 1));
    AddLine(1, 3, false);
    AddLine(2, 1, false);
    const QString before = Basket();
    // Lines that exist but are all unselected get the same false answer, and the basket and both
    // order tables stay as they were.
    QVERIFY(!(*client)->SiparisKaydet(OrdersFixture::Session(1, 1), 1, 1, 1, QString(), 1, 1));
    QCOMPARE(Basket(), before);
    QCOMPARE(m_fixture->Count(QStringLiteral("siparis")), 0);
    QCOMPARE(m_fixture->Count(QStringLiteral("siparis_satir")), 0);
}

void TestOrdersOrders::shouldOrderTheLinesLeftWhenAnotherSendOfTheBasketCommitsFirst()
{
    // Two users of one account send its basket at once: the one that commits first takes the
    // lines it saw, the other orders what is left, and neither fails.
    const int taken = AddLine(1, 3, true);
    const int left = AddLine(2, 4, true);
    // A second database connection, apart from the server's, plays the send that commits first and
    // holds its transaction open.
    appserver::Database other(m_fixture->Options());
    appserver::Transaction first(other);
    // On PostgreSQL, FOR UPDATE locks customer 1's basket rows until commit; SQLite has no FOR
    // UPDATE, so the plain select is used there.
    other.Exec(m_fixture->IsSqlite()
                   ? QStringLiteral("SELECT id FROM sepet WHERE cari_id = 1")
                   : QStringLiteral("SELECT id FROM sepet WHERE cari_id = 1 FOR UPDATE"));
    // The server-side send runs on its own thread, which std::launch::async guarantees, so this
    // thread can delete and commit while that send waits; get() below waits for it and rethrows
    // anything it threw.
    auto second = std::async(std::launch::async, [this] {
        auto client = m_fixture->Connect();
        return (*client)->SiparisKaydet(OrdersFixture::Session(1, 1), 1, 1, 1, QString(), 1, 1);
    });
    // The second send is on its way, waiting for the first's locks.
    QTest::qWait(700);
    // Deleting the taken line and committing stands for the first send having ordered it; the
    // waiting send must then see only the line left.
    other.Exec(QStringLiteral("DELETE FROM sepet WHERE id = ?"), {taken});
    first.Commit();

    bool placed = false;
    // A platform::Error from the waiting send becomes a test failure carrying its message instead
    // of escaping the test function.
    try {
        placed = second.get();
    } catch (const platform::Error &e) {
        QFAIL(e.what());
    }
    QVERIFY(placed);
    // Both lines are gone from the basket, but only one order line exists, made from the line
    // still there, so the taken line was not ordered twice.
    QCOMPARE(Basket(), QString());
    const QVariant ordered =
        m_fixture->Db().Scalar(QStringLiteral("SELECT sepet_sirano FROM siparis_satir"));
    QCOMPARE(ordered.toInt(), left);
    QCOMPARE(m_fixture->Count(QStringLiteral("siparis_satir")), 1);
}

void TestOrdersOrders::shouldLeaveEverythingAsItWasWhenALineCannotBeSaved()
{
    // Items 1, 2 and 5 are added in this order, so the trigger below refuses the item-2 line after
    // the order and the item-1 line are written.
    AddLine(1, 3, true);
    AddLine(2, 4, true);
    AddLine(5, 1, true);
    const QString before = Basket();
    // The second line of the order fails to save, after the order and its first line are written.
    if (m_fixture->IsSqlite()) {
        // SQLite can raise the error in the trigger body; the PostgreSQL branch first needs a
        // separate trigger function.
        m_fixture->Db().Exec(
            QStringLiteral("CREATE TRIGGER kirik BEFORE INSERT ON siparis_satir"
                           " WHEN NEW.stok_id = 2 BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    } else {
        m_fixture->Db().Exec(
            QStringLiteral("CREATE FUNCTION kirik() RETURNS trigger AS $$ BEGIN"
                           " IF NEW.stok_id = 2 THEN RAISE EXCEPTION 'disk dolu'; END IF;"
                           " RETURN NEW; END $$ LANGUAGE plpgsql"));
        m_fixture->Db().Exec(QStringLiteral("CREATE TRIGGER kirik BEFORE INSERT ON siparis_satir"
                                            " FOR EACH ROW EXECUTE FUNCTION kirik()"));
    }
    auto client = m_fixture->Connect();
    // The database error reaches the client as a platform::Error.
    QVERIFY_THROWS_EXCEPTION(platform::Error, (*client)->SiparisKaydet(OrdersFixture::Session(1, 1),
                                                                       1, 1, 1, QString(), 1, 1));
    // The basket and both order tables match the state before the send, so the whole send was
    // undone, not just the failed line.
    QCOMPARE(Basket(), before);
    QCOMPARE(m_fixture->Count(QStringLiteral("siparis")), 0);
    QCOMPARE(m_fixture->Count(QStringLiteral("siparis_satir")), 0);

    // Once the fault is gone the same basket goes through whole.
    m_fixture->Db().Exec(m_fixture->IsSqlite()
                             ? QStringLiteral("DROP TRIGGER kirik")
                             : QStringLiteral("DROP TRIGGER kirik ON siparis_satir"));
    // Once the trigger is dropped, the same client and selection succeed, placing all three lines
    // and emptying the basket.
    QVERIFY((*client)->SiparisKaydet(OrdersFixture::Session(1, 1), 1, 1, 1, QString(), 1, 1));
    QCOMPARE(m_fixture->Count(QStringLiteral("siparis_satir")), 3);
    QCOMPARE(Basket(), QString());
}

void TestOrdersOrders::shouldRefuseBadOrdersWithoutChangingAnything_data()
{
    // The columns come in this order, but the call takes them as carino, teslim, kargo, note,
    // verenid, kargoyeni.
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<int>("carino");
    QTest::addColumn<int>("verenid");
    QTest::addColumn<int>("teslim");
    QTest::addColumn<int>("kargo");
    QTest::addColumn<int>("kargoyeni");
    QTest::addColumn<int>("noteLength");
    QTest::addColumn<QString>("error");
    // A 1001-character note is one past the limit in the expected message; the other rows send an
    // empty note.
    QTest::newRow("overlong note") << true << 1 << 1 << 1 << 1 << 1 << 1001 << "at most 1000";
    QTest::newRow("unknown delivery kind")
        << true << 1 << 1 << 9 << 1 << 1 << 0 << "Delivery kind 9";
    QTest::newRow("unknown cargo kind") << true << 1 << 1 << 1 << 9 << 1 << 0 << "Cargo kind 9";
    QTest::newRow("unknown cargo company")
        << true << 1 << 1 << 1 << 1 << 9 << 0 << "Cargo company 9";
    // The session is for customer 1 and user 1, so a request for customer 2 or user 3 must be
    // refused even when everything else is valid.
    QTest::newRow("another customer than the session's")
        << true << 2 << 1 << 1 << 1 << 1 << 0
        << "YILDIZ kullanıcısı 2 numaralı cari hesap adına işlem yapamaz";
    QTest::newRow("another user than the session's")
        << true << 1 << 3 << 1 << 1 << 1 << 0 << "Başka bir kullanıcı (3) adına işlem yapılamaz";
    // Without a session, nullptr is passed in its place.
    QTest::newRow("no session record")
        << false << 1 << 1 << 1 << 1 << 1 << 0 << "Oturum bilgisi gönderilmedi.";
}

void TestOrdersOrders::shouldRefuseBadOrdersWithoutChangingAnything()
{
    QFETCH(bool, withSession);
    QFETCH(int, carino);
    QFETCH(int, verenid);
    QFETCH(int, teslim);
    QFETCH(int, kargo);
    QFETCH(int, kargoyeni);
    QFETCH(int, noteLength);
    QFETCH(QString, error);
    // One selected line is in the basket, so a refusal can't be mistaken for having nothing to
    // order.
    AddLine(1, 3, true);
    const QString before = Basket();
    auto client = m_fixture->Connect();
    try {
        (*client)->SiparisKaydet(withSession ? OrdersFixture::Session(1, 1) : nullptr, carino,
                                 teslim, kargo, QString(noteLength, QLatin1Char('n')), verenid,
                                 kargoyeni);
        QFAIL("the order was accepted");
    } catch (const platform::Error &e) {
        // The row's error only has to appear inside the message, and the full message is printed
        // when it doesn't.
        QVERIFY2(e.Message().contains(error), qPrintable(e.Message()));
    }
    // Beyond the error, nothing may change: the basket is as before and no order exists.
    QCOMPARE(Basket(), before);
    QCOMPARE(m_fixture->Count(QStringLiteral("siparis")), 0);
}

void TestOrdersOrders::shouldShowACustomerOnlyItsOwnOrders()
{
    const int idno = PlaceOrder({{1, 3}}, QStringLiteral("not"));
    auto client = m_fixture->Connect();
    const QString otherCustomer = QStringLiteral("2 numaralı cari hesap adına işlem yapamaz");
    const QString otherOrder = QStringLiteral("başka bir cari hesabın kaydı");
    // The owner's client, asking for customer 2, is refused on the customer number for the list,
    // the lines and the footer.
    OrdersFixture::ExpectRefused([&] { (*client)->OncekiSiparisler(2); }, otherCustomer);
    OrdersFixture::ExpectRefused([&] { (*client)->SiparisAyrintisi2(2, idno); }, otherCustomer);
    QCOMPARE((*client)->SiparisAyrintisi2(1, idno)->RecordCount(), 1);
    OrdersFixture::ExpectRefused([&] { (*client)->SiparisAytintisiDip(2, idno); }, otherCustomer);
    // With 0 as the customer number, the owner still gets the footer, carrying the note given at
    // PlaceOrder.
    QCOMPARE((*client)->SiparisAytintisiDip(0, idno)->SizinMesaj(), QStringLiteral("not"));
    // The other customer's own user has no orders, and does not see this one.
    auto other = m_fixture->Connect(2);
    QCOMPARE((*other)->OncekiSiparisler(2)->RecordCount(), 0);
    // User 2 asks as its own customer, so the refusal here comes from the order belonging to
    // another account, with its own message; passing 0 does not get around it.
    OrdersFixture::ExpectRefused([&] { (*other)->SiparisAyrintisi2(2, idno); }, otherOrder);
    OrdersFixture::ExpectRefused([&] { (*other)->SiparisAytintisiDip(0, idno); }, otherOrder);
}

void TestOrdersOrders::shouldSendTheOrderFooter()
{
    const int idno = PlaceOrder({{1, 3}}, QStringLiteral("Acil"));
    // Changing the order row directly stands for later handling of the order, which the footer
    // must reflect.
    m_fixture->Db().Exec(QStringLiteral("UPDATE siparis SET durum = 6, teslim_id = 2, kargo_id = 2,"
                                        " kargofirma_id = 3, bizimmesaj = 'Yolda',"
                                        " saticinotu = '  Aradım ' WHERE id = ?"),
                         {idno});
    auto client = m_fixture->Connect();
    // The stored numbers come back as text, and the seller note keeps its leading and trailing
    // spaces, so nothing trims it on the way.
    QCOMPARE(FooterText(*(*client)->SiparisAytintisiDip(0, idno)),
             QStringLiteral("Sevk Edildi|Depodan Teslim|Gönderici Ödemeli|Firma Aracı|YILDIZ|Acil|"
                            "Yolda|  Aradım "));
    // An order number that does not exist gives a footer with all fields empty, not an error.
    QCOMPARE(FooterText(*(*client)->SiparisAytintisiDip(0, idno + 1)), QStringLiteral("|||||||"));
    QCOMPARE(ColumnText(*(*client)->OncekiSiparisler(1), QStringLiteral("DURUM")),
             QStringLiteral("Sevk Edildi"));
}

void TestOrdersOrders::shouldListTheOrderLinesOfOneItemOrOfAll()
{
    // The older order has items 1 and 2, the newer one item 1 only.
    const int older = PlaceOrder({{1, 3}, {2, 4}});
    const int newer = PlaceOrder({{1, 2}});
    auto client = m_fixture->Connect();
    platform::DataSet *all = (*client)->TumSiparislerVer(1, 0);
    QCOMPARE(MissingColumns(*all, kOrderLineColumns), QStringList());
    // With 0 as the second argument, every line of the customer's orders is listed, newest order
    // first: the newer order's one line, then the older order's two.
    QCOMPARE(ColumnText(*all, QStringLiteral("IDNO")),
             QStringLiteral("%1|%2|%2").arg(newer).arg(older));
    // With item 1, only that item's lines come back, newer order first, so the quantities read 2
    // then 3.
    platform::DataSet *one = (*client)->TumSiparislerVer(1, 1);
    QCOMPARE(ColumnText(*one, QStringLiteral("MIKTAR")), QStringLiteral("2.00|3.00"));
    QCOMPARE(RowText(*one, 0, {"ELDEKI", "DURUM", "ILKFIYAT"}), QStringLiteral("7.00|1|100.00"));
    // Another customer's lines are refused to this user, while that customer's own user gets an
    // empty list.
    OrdersFixture::ExpectRefused([&] { (*client)->TumSiparislerVer(2, 0); },
                                 QStringLiteral("2 numaralı cari hesap adına işlem yapamaz"));
    QCOMPARE((*m_fixture->Connect(2))->TumSiparislerVer(2, 0)->RecordCount(), 0);
}

void TestOrdersOrders::shouldChangeOnlyOpenBalancesThatMatch_data()
{
    // Each row sends one balance command as a given user and customer against one of three lines,
    // then checks the answer, the open line afterwards and the order total.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("user");
    QTest::addColumn<int>("carino");
    QTest::addColumn<QString>("line");    // "open", "delivered" or "unknown"
    QTest::addColumn<int>("siranoShift"); // added to the line's SIRANO
    QTest::addColumn<int>("stokno");      // -1: the line's own
    QTest::addColumn<double>("value");    // the new balance, or the new price
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("result");    // -1: refused with an error
    QTest::addColumn<QString>("after"); // the open line afterwards
    QTest::addColumn<QString>("orderTotal");

    // The open line before any change: TUTAR 300.00 is 3 × 100.00, and NETTUTAR 256.50 is 300.00 ×
    // 0.90 × 0.95, reading the two rates 10 and 5 as percentages.
    const QString unchanged = "3.00|1.00|2.00|100.00|10.00|5.00|300.00|256.50|100.00";
    // Deleting the balance cuts MIKTAR to the 1 already delivered: 100.00 × 0.855 = 85.50 net, and
    // the order total falls by 200.00 to 282.00.
    QTest::newRow("delete the balance")
        << "BakiyeDuzenle" << 1 << 1 << "open" << 0 << -1 << 0.0 << 0.0 << 1
        << "1.00|1.00|0.00|100.00|10.00|5.00|100.00|85.50|100.00"
        << "282.00";
    // A balance of 5 on top of 1 delivered makes MIKTAR 6: 600.00 gross, 513.00 net, and 482.00 −
    // 300.00 + 600.00 = 782.00 for the order.
    QTest::newRow("set the balance to 5")
        << "BakiyeDegistir" << 1 << 1 << "open" << 0 << -1 << 5.0 << 0.0 << 1
        << "6.00|1.00|5.00|100.00|10.00|5.00|600.00|513.00|100.00"
        << "782.00";
    // The new price and rate replace BIRIMFIYAT and INDIRIMORANI1 and clear INDIRIMORANI2: 3 ×
    // 90.00 = 270.00, less 10 percent is 243.00, and the total becomes 452.00.
    QTest::newRow("price and discount by price authority")
        << "BakiyeFiyatDegistir" << 4 << 1 << "open" << 0 << 0 << 90.0 << 10.0 << 1
        << "3.00|1.00|2.00|90.00|10.00|0.00|270.00|243.00|100.00"
        << "452.00";
    // A rate of −5 is stored as 0, so NETTUTAR equals TUTAR; the total matches the row above
    // because it follows TUTAR.
    QTest::newRow("a negative discount counts as none")
        << "BakiyeFiyatDegistir" << 4 << 1 << "open" << 0 << 0 << 90.0 << -5.0 << 1
        << "3.00|1.00|2.00|90.00|0.00|0.00|270.00|270.00|100.00"
        << "452.00";

    // Refused: the line is another customer's.
    QTest::newRow("another customer's line") << "BakiyeDuzenle" << 2 << 2 << "open" << 0 << -1
                                             << 0.0 << 0.0 << -1 << unchanged << "482.00";
    // Rows expecting 0 are answered without an error. No line matches basket id, item and line
    // number together, or the only match is fully delivered, and nothing changes.
    QTest::newRow("basket number does not match") << "BakiyeDuzenle" << 1 << 1 << "open" << 1000
                                                  << -1 << 0.0 << 0.0 << 0 << unchanged << "482.00";
    QTest::newRow("item does not match") << "BakiyeDegistir" << 1 << 1 << "open" << 0 << 2 << 5.0
                                         << 0.0 << 0 << unchanged << "482.00";
    QTest::newRow("a line delivered in full") << "BakiyeDegistir" << 1 << 1 << "delivered" << 0
                                              << -1 << 5.0 << 0.0 << 0 << unchanged << "482.00";
    QTest::newRow("unknown line") << "BakiyeDuzenle" << 1 << 1 << "unknown" << 0 << 0 << 0.0 << 0.0
                                  << 0 << unchanged << "482.00";

    // Rows expecting −1 from here on are refused with an error: a zero or too large balance, a
    // price change without authority, a zero price, a rate above 100.
    QTest::newRow("balance 0") << "BakiyeDegistir" << 1 << 1 << "open" << 0 << -1 << 0.0 << 0.0
                               << -1 << unchanged << "482.00";
    QTest::newRow("huge balance") << "BakiyeDegistir" << 1 << 1 << "open" << 0 << -1 << 20000.0
                                  << 0.0 << -1 << unchanged << "482.00";
    QTest::newRow("price change by a customer") << "BakiyeFiyatDegistir" << 1 << 1 << "open" << 0
                                                << 0 << 90.0 << 10.0 << -1 << unchanged << "482.00";
    QTest::newRow("price change by a salesperson without authority")
        << "BakiyeFiyatDegistir" << 3 << 1 << "open" << 0 << 0 << 90.0 << 10.0 << -1 << unchanged
        << "482.00";
    QTest::newRow("price 0") << "BakiyeFiyatDegistir" << 4 << 1 << "open" << 0 << 0 << 0.0 << 10.0
                             << -1 << unchanged << "482.00";
    QTest::newRow("discount above 100") << "BakiyeFiyatDegistir" << 4 << 1 << "open" << 0 << 0
                                        << 90.0 << 150.0 << -1 << unchanged << "482.00";
}

void TestOrdersOrders::shouldChangeOnlyOpenBalancesThatMatch()
{
    QFETCH(QString, command);
    QFETCH(int, user);
    QFETCH(int, carino);
    QFETCH(QString, line);
    QFETCH(int, siranoShift);
    QFETCH(int, stokno);
    QFETCH(double, value);
    QFETCH(double, rate);
    QFETCH(int, result);
    QFETCH(QString, after);
    QFETCH(QString, orderTotal);

    // Every row starts from the same order: 3 units of item 1 and 4 of item 2.
    const int idno = PlaceOrder({{1, 3}, {2, 4}});
    // Marks 1 unit of item 1 and all 4 of item 2 as delivered, leaving item 1 as the only open
    // line.
    m_fixture->Db().Exec(QStringLiteral("UPDATE siparis_satir SET teslimedilen = CASE stok_id"
                                        " WHEN 1 THEN 1 ELSE 4 END"));
    auto client = m_fixture->Connect();
    // Only the open line is listed, with a KALAN of 2.
    platform::DataSet *balances = (*client)->BakiyelerVer2(1);
    QCOMPARE(RowText(*balances, 0, {"BARKOD", "MIKTAR", "TESLIMEDILEN", "KALAN"}),
             QStringLiteral("FR-1001|3.00|1.00|2.00"));
    QCOMPARE(balances->RecordCount(), 1);

    const int openLine =
        m_fixture->Db()
            .Scalar(QStringLiteral("SELECT id FROM siparis_satir WHERE stok_id = 1"))
            .toInt();
    const int deliveredLine =
        m_fixture->Db()
            .Scalar(QStringLiteral("SELECT id FROM siparis_satir WHERE stok_id = 2"))
            .toInt();
    // 999 stands for a line number that no order line has.
    const int stokhar = line == QLatin1String("open")        ? openLine
                        : line == QLatin1String("delivered") ? deliveredLine
                                                             : 999;
    // The basket id sent is the one stored on the chosen line plus siranoShift; a shift of 1000
    // gives an id that matches no line.
    const int sirano =
        m_fixture->Db()
            .Scalar(QStringLiteral("SELECT sepet_sirano FROM siparis_satir WHERE id = ?"),
                    {stokhar})
            .toInt() +
        siranoShift;
    // −1 in the data picks the chosen line's own item, 2 for the delivered line and 1 otherwise;
    // any other value, 0 included, is sent as given.
    const int stok = stokno >= 0 ? stokno : (line == QLatin1String("delivered") ? 2 : 1);

    // An exception becomes −1, so it matches rows expecting a refusal, while 0 stays distinct as a
    // plain answer.
    int answer = -1;
    try {
        // As the user the session names; the checks below as the customer's own user.
        auto actor = m_fixture->Connect(user);
        auto session = OrdersFixture::Session(carino, user);
        if (command == QLatin1String("BakiyeDuzenle"))
            answer = (*actor)->BakiyeDuzenle(std::move(session), stok, sirano, stokhar, 3, 2,
                                             QStringLiteral("FR-1001"));
        else if (command == QLatin1String("BakiyeDegistir"))
            answer = (*actor)->BakiyeDegistir(std::move(session), stok, sirano, stokhar, value,
                                              value, QStringLiteral("FR-1001"));
        else
            answer = (*actor)->BakiyeFiyatDegistir(std::move(session), stok, sirano, stokhar, 3, 3,
                                                   QStringLiteral("FR-1001"), value, rate);
    } catch (const platform::Error &) {
        answer = -1;
    }
    QCOMPARE(answer, result);

    platform::DataSet *lines = (*client)->SiparisAyrintisi2(1, idno);
    // Finds the item-1 line wherever the listing puts it before comparing its fields.
    QVERIFY(lines->Locate(QStringLiteral("STOKNO"), 1));
    QCOMPARE(RowText(*lines, lines->Row(), kLineFields), after);
    // The order's TUTAR must follow the line change, or stay at 482.00 when nothing changed.
    QCOMPARE(ColumnText(*(*client)->OncekiSiparisler(1), QStringLiteral("TUTAR")), orderTotal);
}

void TestOrdersOrders::shouldSeedOrdersInEveryStateFromTheSeed()
{
    appserver::Database &db = m_fixture->Db();
    appserver::SeedOrdersDemo(db, 7, QDate(2026, 12, 11));
    // The demo must cover six distinct order states and have both open and delivered lines.
    QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(DISTINCT durum) FROM siparis")).toInt(), 6);
    QVERIFY(
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis_satir WHERE miktar > teslimedilen"))
            .toInt() > 0);
    QVERIFY(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis_satir WHERE teslimedilen > 0"))
                .toInt() > 0);
    // Every order's totals are its lines' sums.
    QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis o WHERE ABS(o.nettutar -"
                                      " (SELECT COALESCE(SUM(x.nettutar), 0) FROM siparis_satir x"
                                      " WHERE x.siparis_id = o.id)) > 0.005"))
                 .toInt(),
             0);
    // No line may show more delivered than ordered.
    QCOMPARE(
        db.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis_satir WHERE teslimedilen > miktar"))
            .toInt(),
        0);

    const QString seeded = Dump(db);
    // Running it again on the same database must change nothing.
    appserver::SeedOrdersDemo(db, 7, QDate(2026, 12, 11));
    QCOMPARE(Dump(db), seeded); // a second run adds nothing

    // New fixtures show that the same seed and date give the same rows and seed 8 gives different
    // ones.
    OrdersFixture other;
    appserver::SeedOrdersDemo(other.Db(), 7, QDate(2026, 12, 11));
    QCOMPARE(Dump(other.Db()), seeded);
    OrdersFixture third;
    appserver::SeedOrdersDemo(third.Db(), 8, QDate(2026, 12, 11));
    QVERIFY(Dump(third.Db()) != seeded);

    // The seeded balances are served like any other (to the salesperson who sees every customer).
    auto client = m_fixture->Connect(4);
    // Only the sum over customers 1 to 3 must be above zero, so no single customer has to have an
    // open balance.
    QVERIFY((*client)->BakiyelerVer2(1)->RecordCount() +
                (*client)->BakiyelerVer2(2)->RecordCount() +
                (*client)->BakiyelerVer2(3)->RecordCount() >
            0);
}

void TestOrdersOrders::shouldAnswerTheOlderVariantsLikeTheCurrentMethods_data()
{
    // Each row pairs an older method with the one it should match; both run on the same client and
    // data.
    QTest::addColumn<Fetch>("older");
    QTest::addColumn<Fetch>("current");
    // Puts the row count first, so a different number of rows fails even when the listed fields
    // agree, and an empty table reads "0:".
    const auto rows = [](platform::DataSet *table, const QStringList &fields) {
        return QString::number(table->RecordCount()) + QLatin1Char(':') + RowsText(*table, fields);
    };
    const QStringList stock = {"BARKOD", "FIYAT", "NETFIYAT", "INDIRIMYAZI"};
    const QStringList lines = {"SIRANO", "BARKOD", "MIKTAR", "KALAN", "NETTUTAR"};
    // The older search takes text arguments and a number, where the current one takes a session;
    // both must find the same stock.
    QTest::newRow("StokAra") << Fetch([=](TServerMethods1Client &p) {
        return rows(p.StokAra(QStringLiteral("FR"), QStringLiteral("1"), 3), stock);
    }) << Fetch([=](TServerMethods1Client &p) {
        return rows(p.StokAraGetir(QStringLiteral("FR"), OrdersFixture::Session(1, 1)), stock);
    });
    QTest::newRow("YenilerVer") << Fetch([=](TServerMethods1Client &p) {
        return rows(p.YenilerVer(1), stock);
    }) << Fetch([=](TServerMethods1Client &p) { return rows(p.YenilerVer2(1), stock); });
    QTest::newRow("KampanyaliVer")
        << Fetch([=](TServerMethods1Client &p) { return rows(p.KampanyaliVer(1, 3), stock); })
        << Fetch([=](TServerMethods1Client &p) { return rows(p.KampanyaliVer2(1, 3), stock); });
    // The basket is compared on its first three fields only: SIRANO, BARKOD and MIKTAR.
    QTest::newRow("SepetVer") << Fetch([=](TServerMethods1Client &p) {
        return rows(p.SepetVer(1), lines.mid(0, 3));
    }) << Fetch([=](TServerMethods1Client &p) { return rows(p.SepetVer2(1), lines.mid(0, 3)); });
    // Both older order-list variants are held against OncekiSiparisler.
    QTest::newRow("OncekiSiparisler2") << Fetch([=](TServerMethods1Client &p) {
        return rows(p.OncekiSiparisler2(1), {"IDNO", "TUTAR"});
    }) << Fetch([=](TServerMethods1Client &p) {
        return rows(p.OncekiSiparisler(1), {"IDNO", "TUTAR"});
    });
    QTest::newRow("Oncekiler") << Fetch([=](TServerMethods1Client &p) {
        return rows(p.Oncekiler(1), {"IDNO", "TUTAR"});
    }) << Fetch([=](TServerMethods1Client &p) {
        return rows(p.OncekiSiparisler(1), {"IDNO", "TUTAR"});
    });
    // The fixed order number 1 holds because each row's fixture starts with no orders and the
    // first PlaceOrder returns 1.
    QTest::newRow("SiparisAyrintisi")
        << Fetch([=](TServerMethods1Client &p) { return rows(p.SiparisAyrintisi(1, 1), lines); })
        << Fetch([=](TServerMethods1Client &p) { return rows(p.SiparisAyrintisi2(1, 1), lines); });
    QTest::newRow("BakiyelerVer") << Fetch([=](TServerMethods1Client &p) {
        return rows(p.BakiyelerVer(1), lines);
    }) << Fetch([=](TServerMethods1Client &p) { return rows(p.BakiyelerVer2(1), lines); });
    // TeslimVer and KargoVer are matched against fixed text, count first, because no current
    // method is paired with them.
    QTest::newRow("TeslimVer") << Fetch([=](TServerMethods1Client &p) {
        return rows(p.TeslimVer(), {"ID", "ADI"});
    }) << Fetch([](TServerMethods1Client &) {
        return QStringLiteral("3:1|Kargo ile Teslim\n2|Depodan Teslim\n3|Firma Aracı ile Teslim");
    });
    QTest::newRow("KargoVer") << Fetch([=](TServerMethods1Client &p) {
        return rows(p.KargoVer(), {"ID", "ADI"});
    }) << Fetch([](TServerMethods1Client &) {
        return QStringLiteral("2:1|Alıcı Ödemeli\n2|Gönderici Ödemeli");
    });
}

void TestOrdersOrders::shouldAnswerTheOlderVariantsLikeTheCurrentMethods()
{
    QFETCH(Fetch, older);
    QFETCH(Fetch, current);
    // Asserting 1 here guards the fixed order number used in the data rows.
    QCOMPARE(PlaceOrder({{1, 3}, {2, 4}}), 1);
    // An unselected line stays in the basket after the order, so the basket variants have a row to
    // compare.
    AddLine(5, 2, false);
    auto client = m_fixture->Connect();
    const QString expected = current(*client->proxy);
    // Stops two empty results from comparing equal and passing without testing anything.
    QVERIFY(!expected.startsWith(QLatin1String("0:")));
    QCOMPARE(older(*client->proxy), expected);
}

// Runs the tests with a QCoreApplication only, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestOrdersOrders)
#include "test_orders_orders.moc"
