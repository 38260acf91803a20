/*
 * Builds a test environment for the account methods. It fills a scratch database with salespeople,
 * customers, users, stock, basket lines and orders by plain SQL, and adds invoices, collections
 * and a card payment through the same recording functions the server uses. It then puts a database
 * pool, method handlers with authentication and the account methods, and an HTTP test server on
 * that database. Movement ids from the filling are kept in public fields so tests can name
 * statement lines. Connections for a computer carry the credentials listed in kUsers, and Session
 * signs in through the client proxy.
 */
#include "accountsfixture.h"

#include "appserver/accounts/accountsmethods.h"
#include "appserver/accounts/cardpayment.h"
#include "appserver/accounts/collections.h"
#include "appserver/accounts/invoices.h"
#include "appserver/auth/authentication.h"
#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodhandlers.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/records/baglantiu.h"
#include "server/proxy/proxim.h"
#include "support/testserver.h"

#include <QTest>

using namespace appserver;
using namespace appserver::accounts;

namespace {

// The computers whose users may sign in: machine identifier, user, password.
const char *const kUsers[][3] = {{"PC-BAYI", "BAYI", "SIFRE1"},
                                 {"PC-SATICI", "SATICI", "SIFRE2"},
                                 {"PC-YETKILI", "YETKILI", "SIFRE3"}};

// The kullanici rows keep this hash of each password, while kUsers keeps the plain text that
// connections send.
QString HashOf(const char *password)
{
    return testsupport::ScratchDatabase::PasswordHash(QLatin1String(password));
}

// Gives a timestamp at 10:00 `back` days before `today` in yyyy-MM-dd form; back 0 is today
// itself.
QString Day(const QDate &today, int back)
{
    return today.addDays(-back).toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 10:00:00");
}

// Barcode, OEM code and name come from the stock id: stock 3 gives barcode "8693", "OEM-3" and
// "PARÇA 3". The barcode matches the barkodno of the same stok row.
InvoiceLine Line(qint64 stock, const char *code, double quantity, double price, double d1,
                 double d2, double vat)
{
    InvoiceLine line;
    line.stockId = stock;
    line.code = QLatin1String(code);
    line.barcode = QStringLiteral("869%1").arg(stock);
    line.oem = QStringLiteral("OEM-%1").arg(stock);
    line.name = QStringLiteral("PARÇA %1").arg(stock);
    line.brand = QStringLiteral("DURAPAR");
    line.department = QStringLiteral("OTOMOTİV");
    line.quantity = quantity;
    line.unitPrice = price;
    line.discount1 = d1;
    line.discount2 = d2;
    line.vatRate = vat;
    return line;
}

} // namespace

AccountsFixture::AccountsFixture()
{
    // m_scratch is constructed before this body runs, so Fill can write through its connection
    // before the pool exists.
    Fill();
    m_pool = std::make_unique<DatabasePool>(m_scratch.Options());
    m_handlers = std::make_unique<MethodHandlers>();
    auth::InstallAuthentication(*m_handlers, *m_pool);
    RegisterAccountsMethods(*m_handlers, *m_pool);
    // The server comes last because it serves the handlers registered on the lines above.
    m_server = std::make_unique<testsupport::TestServer>(*m_handlers);
}

AccountsFixture::~AccountsFixture()
{
    m_server.reset(); // its workers hold the pool's connections
    // The pool goes after the server and before m_scratch, which is declared first and so is
    // destroyed last.
    m_pool.reset();
}

void AccountsFixture::Fill()
{
    Database &db = Db();
    // The first transaction is committed before the card payment is recorded, and a second one
    // covers everything after it.
    Transaction tx(db);
    db.Exec(QStringLiteral("INSERT INTO satici (id, adi, mail, telefon) VALUES"
                           " (1, 'AHMET SATICI', 'ahmet@dorvena.example', '0212 555 0001'),"
                           " (2, 'BURCU SATICI', 'burcu@dorvena.example', '0212 555 0002')"));
    db.Exec(QStringLiteral("INSERT INTO cari (id, kod, adi, satici_id, ind1, vadegun, yetkili, "
                           "ilce, sehir, tel1) VALUES"
                           " (1, '120.01.001', 'ÖZ KARDEŞLER OTO', 1, 10, 30, 'ŞÜKRÜ IŞIK', "
                           "'BORNOVA', 'İZMİR', '0232 1'),"
                           " (2, '120.01.002', 'YILMAZLAR YEDEK PARÇA', 1, 5, 60, 'AYŞE KAYA', "
                           "'MERKEZ', 'BURSA', '0224 2'),"
                           " (3, '120.01.003', 'ÇELİK OTOMOTİV', 2, 0, 30, 'MEHMET ÇELİK', "
                           "'ÇANKAYA', 'ANKARA', '0312 3'),"
                           " (4, '120.01.004', 'DEMİRTAŞ TİCARET', 2, 0, 45, 'FATMA ŞAHİN', "
                           "'KONAK', 'İZMİR', '0232 4')"));
    // The four values bind to the four placeholders in order. User 13 is inactive, and its
    // password SIFRE4 is not in kUsers.
    db.Exec(QStringLiteral(
                "INSERT INTO kullanici (id, bilgisayarid, adi, sifre, aktif, musteritipi, cari_id, "
                "satici_id, mail)"
                " VALUES (10, 'PC-BAYI', 'BAYI', ?, 1, 0, 1, 1, 'bayi@oz.example'),"
                " (11, 'PC-SATICI', 'SATICI', ?, 1, 1, 1, 1, 'satici@dorvena.example'),"
                " (12, 'PC-YETKILI', 'YETKILI', ?, 1, 2, 2, 2, 'yetkili@dorvena.example'),"
                " (13, 'PC-PASIF', 'PASIF', ?, 0, 0, 3, 2, '')"),
            {HashOf("SIFRE1"), HashOf("SIFRE2"), HashOf("SIFRE3"), HashOf("SIFRE4")});
    // Stock 1 is new. Stocks 2 and 3 are both marked as campaign items, but only stock 2 has a
    // campaign price (34), so the campaign counter counts one item.
    db.Exec(QStringLiteral("INSERT INTO stok (id, kod, adi, barkodno, kdv, listefiyat, kampfiyat, "
                           "yeni, kampanyali) VALUES"
                           " (1, 'DUR-1', 'FREN BALATASI', '8691', 20, 100, 0, 1, 0),"
                           " (2, 'DUR-2', 'YAĞ FİLTRESİ', '8692', 20, 40, 34, 0, 1),"
                           " (3, 'DUR-3', 'BUJİ', '8693', 20, 25, 0, 0, 1),"
                           " (4, 'DUR-4', 'V KAYIŞI', '8694', 20, 60, 0, 0, 0)"));

    // Both the basket and order-line inserts below use this column list, and each literal VALUES
    // tail follows its order.
    const QString amounts = QStringLiteral(
        "birimfiyat, kdv, tutar, indirimtutar, nettutar, netbirimfiyat, vergitutari, kdvlitutar");
    // Customer 1 gets basket lines for stocks 1 and 2, and customer 3 one for stock 4. Each line
    // is quantity 1 at 10, with 2 tax and 12 including VAT. The placeholders bind customer, stock
    // and today.
    for (const auto &[customer, stock] : {std::pair{1, 1}, {1, 2}, {3, 4}})
        db.Exec(QStringLiteral("INSERT INTO sepet (cari_id, stok_id, veren_id, tarih, miktar, ") +
                    amounts +
                    QStringLiteral(") VALUES (?, ?, 10, ?, 1, 10, 20, 10, 0, 10, 10, 2, 12)"),
                {customer, stock, Day(today, 0)});
    // Holds the order id, customer, state code, how many days back it was placed, and the ordered
    // and shipped quantities. State 1 is received, 2 approved, 4 partly prepared and 6 shipped.
    struct Order
    {
        int id, customer, state, back;
        double ordered, shipped;
    };
    for (const Order &o :
         {Order{1, 1, 1, 2, 10.5, 4}, Order{2, 1, 6, 5, 5, 5}, Order{3, 2, 1, 3, 4, 0},
          Order{4, 2, 4, 4, 7, 2}, Order{5, 3, 2, 1, 3, 1}, Order{6, 3, 6, 60, 2, 0}}) {
        // Header totals scale with the ordered quantity. Order 1 at 10.5 gives 105 net, 21 tax and
        // 126 including VAT.
        db.Exec(QStringLiteral("INSERT INTO siparis (id, cari_id, veren_id, tarih, durum, "
                               "teslim_id, kargo_id, kargofirma_id,"
                               " tutar, indirimtutar, nettutar, vergitutari, kdvlitutar) VALUES "
                               "(?, ?, 10, ?, ?, 1, 1, 1, ?, 0, ?, ?, ?)"),
                {o.id, o.customer, Day(today, o.back), o.state, o.ordered * 10, o.ordered * 10,
                 o.ordered * 2, o.ordered * 12});
        // Each order has one line for stock 1, with the shipped quantity in teslimedilen. Ordered
        // minus shipped, summed over all orders, is the open back-order: 10.5-4 plus 5-5 gives 6.5
        // for customer 1, and 4-0 plus 7-2 gives 9 for customer 2.
        db.Exec(
            QStringLiteral("INSERT INTO siparis_satir (siparis_id, sepet_sirano, stok_id, "
                           "veren_id, tarih, ilkmiktar, miktar,"
                           " teslimedilen, ilkfiyat, ") +
                amounts +
                QStringLiteral(") VALUES (?, 0, 1, 10, ?, ?, ?, ?, 10, 10, 20, ?, 0, ?, 10, ?, ?)"),
            {o.id, Day(today, o.back), o.ordered, o.ordered, o.shipped, o.ordered * 10,
             o.ordered * 10, o.ordered * 2, o.ordered * 12});
    }

    Invoice invoice;
    invoice.customerId = 1;
    invoice.when = QDateTime(today.addDays(-90), QTime(9, 30));
    invoice.number = QStringLiteral("SF1");
    invoice.salespersonId = 1;
    invoice.termDays = 30;
    // Net is 2×100 less 10% = 180, plus 3×33.33 less 10% then 5% = 85.49. With 20% VAT that is
    // 318.59, due 30 days later at T-60.
    invoice.lines = {Line(1, "DUR-1", 2, 100, 10, 0, 20), Line(2, "DUR-2", 3, 33.33, 10, 5, 20)};
    sf1 = RecordInvoice(db, invoice).movementId;

    Collection collection;
    collection.customerId = 1;
    collection.when = QDateTime(today.addDays(-40), QTime(11, 15));
    collection.number = QStringLiteral("TH1");
    collection.text = QStringLiteral("Elden tahsilat");
    CollectionLine cash;
    cash.kind = QStringLiteral("Nakit");
    cash.amount = 100;
    CollectionLine cheque;
    cheque.kind = QStringLiteral("Çek");
    cheque.amount = 50;
    cheque.due = today.addDays(30);
    cheque.reference = QStringLiteral("ÇEK-77");
    // Cash 100 and a cheque of 50 due in 30 days, so 150 is collected against SF1.
    collection.lines = {cash, cheque};
    th1 = RecordCollection(db, collection).movementId;
    tx.Commit();

    CardPayment payment;
    payment.customerId = 1;
    // 318.59 less the 150 collected is 168.59, which brings customer 1's balance back to 0.
    payment.amount = 168.59;
    payment.cardDigits = QStringLiteral("4111 1111 1111 1234");
    payment.cardHolder = QStringLiteral("ŞÜKRÜ IŞIK");
    payment.approvalCode = QStringLiteral("123456");
    payment.when = QDateTime(today.addDays(-20), QTime(14, 0));
    const CardPaymentReceipt receipt = RecordCardPayment(db, payment);
    card = receipt.movementId;
    // The receipt gives both the movement id and the payment's number, and tests look up both.
    cardNumber = receipt.number;

    Transaction tx2(db);
    // The invoice object is reused: customer 1, salesperson 1 and the 30-day term stay, and only
    // the date, number and lines change. SF2 is 1×1000 + 20% = 1,200.00.
    invoice.when = QDateTime(today.addDays(-10), QTime(10, 0));
    invoice.number = QStringLiteral("SF2");
    invoice.lines = {Line(3, "DUR-3", 1, 1000, 0, 0, 20)};
    sf2 = RecordInvoice(db, invoice).movementId;
    invoice.when = QDateTime(today.addDays(-3), QTime(10, 0));
    invoice.number = QStringLiteral("IF1");
    // IF1 returns 1×50 + 20% = 60, leaving customer 1 at 1,140.00.
    invoice.isReturn = true;
    invoice.lines = {Line(3, "DUR-3", 1, 50, 0, 0, 20)};
    if1 = RecordInvoice(db, invoice).movementId;

    Invoice other;
    other.customerId = 2;
    other.when = QDateTime(today.addDays(-100), QTime(9, 0));
    other.number = QStringLiteral("SF3");
    other.salespersonId = 1;
    other.termDays = 60;
    other.lines = {Line(1, "DUR-1", 5, 100, 0, 0, 20)};
    // 5×100 + 20% = 600, due 60 days after T-100, which is T-40.
    sf3 = RecordInvoice(db, other).movementId;
    // The collection object is reused with only the cash line. Its text stays "Elden tahsilat",
    // and the amount is set on cash before cash goes into lines.
    collection.customerId = 2;
    collection.when = QDateTime(today.addDays(-30), QTime(9, 0));
    collection.number = QStringLiteral("TH2");
    cash.amount = 100;
    collection.lines = {cash};
    // TH2 leaves customer 2 owing 500 past its due date. Its movement id is not kept.
    RecordCollection(db, collection);
    collection.customerId = 3;
    collection.when = QDateTime(today.addDays(-15), QTime(9, 0));
    collection.number = QStringLiteral("TH3");
    cash.amount = 250;
    collection.lines = {cash};
    // Customer 3 has only this collection, so it holds a credit of 250.
    th3 = RecordCollection(db, collection).movementId;

    // Exchange rates are dated two days back and one day back.
    db.Exec(QStringLiteral(
                "INSERT INTO doviz_kur (tarih, usd, eur) VALUES (?, 32.1, 34.9), (?, 32.45, 35.2)"),
            {Day(today, 2), Day(today, 1)});
    // Rows above chose their own ids; rows the methods add must not reuse them.
    testsupport::ScratchDatabase::ContinueIdsAfterHighest(db);
    tx2.Commit();
}

platform::Connection AccountsFixture::Connection() const
{
    // PC-BAYI is the dealer user 10, acting for customer 1.
    return ConnectionAs(QStringLiteral("PC-BAYI"));
}

// Looks the machine up in kUsers. PC-PASIF and unknown machines fall through to a bare server
// connection that carries no credentials.
platform::Connection AccountsFixture::ConnectionAs(const QString &machineId) const
{
    for (const auto &user : kUsers)
        if (machineId == QLatin1String(user[0]))
            return ConnectionWith(machineId, QLatin1String(user[1]), QLatin1String(user[2]));
    return m_server->connection();
}

platform::Connection AccountsFixture::ConnectionWith(const QString &machineId, const QString &user,
                                                     const QString &password) const
{
    platform::Connection connection = m_server->connection();
    connection.SetCredentials(user, password, machineId);
    return connection;
}

// Signs in as that computer's user on a fresh connection, as the client does. Kopyala copies the
// answer into a record the caller owns, apart from the local proxy and connection that end with
// this call.
std::unique_ptr<TSonucBilgisi> AccountsFixture::Session(const QString &machineId,
                                                        int customer) const
{
    platform::Connection connection = ConnectionAs(machineId);
    connection.Open();
    TServerMethods1Client proxy(&connection);
    auto session = std::make_unique<TSonucBilgisi>();
    const TSonucBilgisi *answer = proxy.BuyukGetir(machineId);
    if (!answer)
        throw platform::Error(QStringLiteral("no sign-in answer"));
    session->Kopyala(*answer);
    // A customer of 0 or less keeps the CARINO the sign-in answer gave.
    if (customer > 0)
        session->SetCARINO(customer);
    return session;
}

// Builds the query by concatenation, so only table names the fixture itself uses may be passed.
qint64 AccountsFixture::Count(const QString &table)
{
    // Only the fixture's own table names reach here.
    return Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}
