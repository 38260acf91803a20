// Who may act for whom, on the real modules over HTTP through the client's proxy: forged
// calls (another user's session record, a customer or a document outside the caller's scope,
// a report in another user's name) are refused with 403 and change nothing; the same calls by
// the rightful user are answered.

#include "appserver/accounts/cardpayment.h"
#include "appserver/accounts/invoices.h"
#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/data/passwordhash.h"
#include "appserver/modules.h"
#include "appserver/orders/ordersmethods.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/requesterror.h"
#include "common/contract/methodtable.h"
#include "common/contract/mobilstokunit.h"
#include "common/core/dataset.h"
#include "common/core/daynumber.h"
#include "common/core/error.h"
#include "common/core/stream.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "server/proxy/proxim.h"
#include "support/scratchdatabase.h"
#include "support/tabletext.h"
#include "support/testserver.h"

#include <QtTest>
#include <atomic>
#include <functional>

using appserver::Database;
using testsupport::RowText;

namespace {

// The seeded numbers the calls name.
//  Salespeople 1 and 2. Customers 1 "C001" and 2 "C002" (salesperson 1), 3 "C003" (2).
//  Users (user name, password "S<n>", computer "PC-<n>"): 1 BAYI dealer (type 0) of customer 1,
//  2 CARI3 dealer (type 3) of customer 2, 3 SATICI type 1 = salesperson 1, 4 YETKILI type 2,
//  5 SATICI2 type 1 = salesperson 2.
//  Basket lines 11 (customer 1) and 13 (customer 3, selected); orders 21 and 23 with open lines
//  31 and 33; statement lines and card payments of customers 1 and 3 (recorded once).
struct Seeded
{
    qint64 invoice1 = 0, invoice3 = 0; // statement lines of the invoices
    qint64 payment1 = 0, payment3 = 0; // statement lines of the card payments
    qint32 receipt1 = 0, receipt3 = 0; // card payment receipt numbers
};

std::unique_ptr<TSonucBilgisi> Record(int sirano, int carino)
{
    auto record = std::make_unique<TSonucBilgisi>();
    record->SetSirano(sirano);
    record->SetCARINO(carino);
    return record;
}

QString Rows(const platform::DataSet *table)
{
    return QStringLiteral("%1 rows").arg(table ? table->RecordCount() : -1);
}

// A call as a user: what it answered, as text.
using Call = std::function<QString(TServerMethods1Client &, const Seeded &, int user)>;

} // namespace

Q_DECLARE_METATYPE(Call)

class TestScope : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void shouldRefuseForgedCallsWithoutChangingAnything_data();
    void shouldRefuseForgedCallsWithoutChangingAnything();
    void shouldAnswerTheSameCallsOfTheRightfulUser_data();
    void shouldAnswerTheSameCallsOfTheRightfulUser();
    void shouldRefuseScopedCallsThatNobodyProved_data();
    void shouldRefuseScopedCallsThatNobodyProved();

private:
    void AddRows();
    void SeedDocuments();
    // The rows the calls may change, as text.
    QString Snapshot();
    std::unique_ptr<platform::Connection> ConnectAs(int user, quint16 port) const;
    // Every module's methods of `inner`, noting the status of each refusal.
    void RecordRefusals(const appserver::MethodHandlers &inner, appserver::MethodHandlers &outer);

    std::unique_ptr<testsupport::ScratchDatabase> m_scratch;
    std::unique_ptr<appserver::DatabasePool> m_pool;
    appserver::MethodHandlers m_modules;
    appserver::MethodHandlers m_served;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::atomic<int> m_lastStatus{0};
    Seeded m_seeded;
};

void TestScope::RecordRefusals(const appserver::MethodHandlers &inner,
                               appserver::MethodHandlers &outer)
{
    for (const server::MethodInfo &method : server::ServerMethods()) {
        const QString name = QString::fromLatin1(method.name);
        appserver::MethodHandler handler = inner.Find(name);
        if (!handler)
            continue;
        outer.Register(name, [this, handler](const appserver::MethodCall &call,
                                             appserver::MethodResult &result) {
            try {
                handler(call, result);
            } catch (const appserver::RequestError &e) {
                m_lastStatus = e.Status();
                throw;
            } catch (const platform::Error &) {
                m_lastStatus = 500;
                throw;
            }
        });
    }
    outer.SetAuthenticator(inner.GetAuthenticator());
}

void TestScope::initTestCase()
{
    m_scratch = std::make_unique<testsupport::ScratchDatabase>();
    m_pool = std::make_unique<appserver::DatabasePool>(m_scratch->Options());
    Database &db = m_pool->ForThisThread();
    db.Exec(QStringLiteral("INSERT INTO satici (id, adi) VALUES (1, 'AYŞE'), (2, 'KEMAL')"));
    db.Exec(QStringLiteral("INSERT INTO cari (id, kod, adi, satici_id, ind1, ind2, ind3, ind4)"
                           " VALUES (1, 'C001', 'Yıldız Oto', 1, 10, 0, 0, 0),"
                           " (2, 'C002', 'Kuzey Parça', 1, 0, 0, 0, 0),"
                           " (3, 'C003', 'Güney Otomotiv', 2, 5, 0, 0, 0)"));
    const struct
    {
        int id, type;
        const char *name;
        QVariant customer, salesperson;
    } users[] = {{1, 0, "BAYI", 1, 1},
                 {2, 3, "CARI3", 2, 1},
                 {3, 1, "SATICI", QVariant(QMetaType::fromType<int>()), 1},
                 {4, 2, "YETKILI", QVariant(QMetaType::fromType<int>()), 1},
                 {5, 1, "SATICI2", QVariant(QMetaType::fromType<int>()), 2}};
    for (const auto &u : users)
        db.Exec(QStringLiteral("INSERT INTO kullanici (id, bilgisayarid, adi, sifre, aktif,"
                               " musteritipi, cari_id, satici_id, mail) VALUES"
                               " (?, ?, ?, ?, 1, ?, ?, ?, '')"),
                {u.id, QStringLiteral("PC-%1").arg(u.id), QLatin1String(u.name),
                 appserver::HashPassword(QStringLiteral("S%1").arg(u.id)), u.type, u.customer,
                 u.salesperson});
    db.Exec(QStringLiteral("INSERT INTO stok (id, kod, adi, listefiyat, kampfiyat, kampanyali,"
                           " yeni, kdv, durum, kalan, kodkey, aramakey) VALUES"
                           " (1, 'FR-1001', 'FREN BALATASI', 100, 0, 0, 1, 20, 1, 5, 'FR1001',"
                           " 'fr-1001 fren balatasi'),"
                           " (2, 'FR-2002', 'FREN DISKI', 80, 70, 1, 0, 20, 1, 5, 'FR2002',"
                           " 'fr-2002 fren diski')"));

    // The statement documents are only read: booked once.
    appserver::accounts::InvoiceLine line;
    line.stockId = 1;
    line.code = QStringLiteral("FR-1001");
    line.name = QStringLiteral("FREN BALATASI");
    line.quantity = 2;
    line.unitPrice = 100;
    line.vatRate = 20;
    for (const int customer : {1, 3}) {
        appserver::accounts::Invoice invoice;
        invoice.customerId = customer;
        invoice.when = QDateTime(QDate::currentDate().addDays(-10), QTime(10, 0));
        invoice.number = QStringLiteral("SF%1").arg(customer);
        invoice.termDays = 30;
        invoice.lines = {line};
        const qint64 movement = appserver::accounts::RecordInvoice(db, invoice).movementId;
        appserver::accounts::CardPayment card;
        card.customerId = customer;
        card.amount = 50;
        card.cardDigits = QStringLiteral("4242");
        card.cardHolder = QStringLiteral("KART SAHİBİ");
        const auto receipt = appserver::accounts::RecordCardPayment(db, card);
        (customer == 1 ? m_seeded.invoice1 : m_seeded.invoice3) = movement;
        (customer == 1 ? m_seeded.payment1 : m_seeded.payment3) = receipt.movementId;
        (customer == 1 ? m_seeded.receipt1 : m_seeded.receipt3) = receipt.number;
    }

    appserver::RegisterAllMethods(m_modules, *m_pool);
    RecordRefusals(m_modules, m_served);
    m_server = std::make_unique<testsupport::TestServer>(m_served);
}

void TestScope::SeedDocuments()
{
    // Every row starts from the same baskets and orders, whatever the previous row changed.
    Database &db = m_pool->ForThisThread();
    appserver::Transaction tx(db);
    db.Exec(QStringLiteral("DELETE FROM siparis_satir"));
    db.Exec(QStringLiteral("DELETE FROM siparis"));
    db.Exec(QStringLiteral("DELETE FROM sepet"));
    const QString day = QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd")) +
                        QStringLiteral(" 10:00:00");
    const QString amounts = QStringLiteral("birimfiyat, kdv, tutar, indirimtutar, nettutar,"
                                           " netbirimfiyat, vergitutari, kdvlitutar");
    db.Exec(QStringLiteral("INSERT INTO sepet (id, cari_id, stok_id, veren_id, tarih, miktar, sec,"
                           " %1) VALUES"
                           " (11, 1, 1, 1, ?, 2, 0, 100, 20, 200, 0, 200, 100,"
                           " 40, 240),"
                           " (13, 3, 1, 5, ?, 2, 1, 100, 20, 200, 0, 200, 100,"
                           " 40, 240)")
                .arg(amounts),
            {day, day});
    db.Exec(QStringLiteral("INSERT INTO siparis (id, cari_id, veren_id, tarih, durum, teslim_id,"
                           " kargo_id, kargofirma_id, nettutar) VALUES"
                           " (21, 1, 1, ?, 1, 1, 1, 1, 500),"
                           " (23, 3, 5, ?, 1, 1, 1, 1, 500)"),
            {day, day});
    db.Exec(QStringLiteral("INSERT INTO siparis_satir (id, siparis_id, sepet_sirano, stok_id,"
                           " veren_id, tarih, ilkmiktar, miktar, teslimedilen, ilkfiyat, %1)"
                           " VALUES"
                           " (31, 21, 101, 1, 1, ?, 5, 5, 1, 100, 100, 20,"
                           " 500, 0, 500, 100, 100, 600),"
                           " (33, 23, 103, 1, 5, ?, 5, 5, 1, 100, 100, 20,"
                           " 500, 0, 500, 100, 100, 600)")
                .arg(amounts),
            {day, day});
    testsupport::ScratchDatabase::ContinueIdsAfterHighest(db);
    tx.Commit();
}

void TestScope::init()
{
    SeedDocuments();
    m_lastStatus = 0;
}

void TestScope::cleanupTestCase()
{
    m_server.reset();
    m_pool.reset();
    m_scratch.reset();
}

QString TestScope::Snapshot()
{
    Database &db = m_pool->ForThisThread();
    return testsupport::QueryText(
               db, QStringLiteral("SELECT id, cari_id, stok_id, miktar, sec, birimfiyat, tutar"
                                  " FROM sepet ORDER BY id")) +
           QStringLiteral("\n--\n") +
           testsupport::QueryText(
               db, QStringLiteral("SELECT id, cari_id, durum, nettutar FROM siparis ORDER BY id")) +
           QStringLiteral("\n--\n") +
           testsupport::QueryText(db, QStringLiteral("SELECT id, siparis_id, miktar, birimfiyat,"
                                                     " ind1, nettutar FROM siparis_satir"
                                                     " ORDER BY id")) +
           QStringLiteral("\n--\n") +
           testsupport::QueryText(db, QStringLiteral("SELECT COUNT(*) FROM cari_hareket"));
}

std::unique_ptr<platform::Connection> TestScope::ConnectAs(int user, quint16 port) const
{
    auto connection = std::make_unique<platform::Connection>();
    connection->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    connection->SetParam(QStringLiteral("Port"), QString::number(port));
    if (user > 0) {
        const char *const names[] = {"", "BAYI", "CARI3", "SATICI", "YETKILI", "SATICI2"};
        connection->SetCredentials(QLatin1String(names[user]), QStringLiteral("S%1").arg(user),
                                   QStringLiteral("PC-%1").arg(user));
    }
    connection->Open();
    return connection;
}

// Each row: who forges the call, who may make it, the call, and what the rightful user gets.
void TestScope::AddRows()
{
    QTest::addColumn<int>("forger");
    QTest::addColumn<int>("owner");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("answer");
    enum { Bayi = 1, Cari3 = 2, Satici = 3, Yetkili = 4, Satici2 = 5 };
    const auto row = [](const char *name, int forger, int owner, Call call, const char *answer) {
        QTest::newRow(name) << forger << owner << call << QString::fromUtf8(answer);
    };

    // The session record.
    row(
        "record naming another user", Bayi, Cari3,
        [](TServerMethods1Client &p, const Seeded &, int) {
            return Rows(p.StokAraGetir(QStringLiteral("FR"), Record(Cari3, 2)));
        },
        "2 rows");
    row(
        "line given in another user's name", Bayi, Cari3,
        [](TServerMethods1Client &p, const Seeded &, int) {
            return QString::number(p.SepetEkle2(Record(Cari3, 2), 2, 2, QString(), QString(), 1, 20,
                                                80, 0, Cari3, 0, 0, 0, 0));
        },
        "1");
    row(
        "dealer's record for another customer", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return Rows(p.StokAraGetir(QStringLiteral("FR"), Record(user, 3)));
        },
        "2 rows");
    row(
        "dealer adds to another customer's basket", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.SepetEkle2(Record(user, 3), 3, 2, QString(), QString(), 1, 20,
                                                80, 0, user, 0, 0, 0, 0));
        },
        "1");
    row(
        "salesperson adds for a customer not assigned", Satici, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.SepetEkle2(Record(user, 3), 3, 2, QString(), QString(), 1, 20,
                                                80, 0, user, 0, 0, 0, 0));
        },
        "1");
    row(
        "salesperson sends the order of a customer not assigned", Satici, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.SiparisKaydet(Record(user, 3), 3, 1, 1, QString(), user, 1));
        },
        "1");
    row(
        "dealer empties another customer's basket", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.SepetHepsiniSil(Record(user, 3)));
        },
        "1");
    row(
        "dealer closes another customer's balance", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.BakiyeDuzenle(Record(user, 3), 0, 103, 33, 0, 0, QString()));
        },
        "1");
    row(
        "salesperson console for a customer not assigned", Satici, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return Rows(p.CariAra(Record(user, 3), QString()));
        },
        "1 rows");
    row(
        "order board of another customer's record", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.TusSonuclariVer(Record(user, 3))->Alindi());
        },
        "1");
    row(
        "customers on the board of another customer's record", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return Rows(p.CariSepetVer(Record(user, 3), 1));
        },
        "1 rows");
    row(
        "tab counters of another customer", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return RowText(*p.BalonGetir(Record(user, 3)), 0, {"SEPET"});
        },
        "1");
    row(
        "received orders report of another customer's record", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            const double today = platform::DateToDayNumber(QDate::currentDate());
            return Rows(p.RaporAlinanSiparisler(Record(user, 3), today - 30, today));
        },
        "1 rows");
    row(
        "best sellers report of another customer's record", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            const double today = platform::DateToDayNumber(QDate::currentDate());
            return Rows(p.RaporEnCokSatilanStoklar(Record(user, 3), today - 30, today));
        },
        "1 rows");

    // Readers by customer number.
    const struct
    {
        const char *name;
        std::function<QString(TServerMethods1Client &, int customer, int user)> read;
        const char *answer;
    } readers[] = {
        {"basket", [](TServerMethods1Client &p, int c, int) { return Rows(p.SepetVer2(c)); },
         "1 rows"},
        {"orders", [](TServerMethods1Client &p, int c, int) { return Rows(p.OncekiSiparisler(c)); },
         "1 rows"},
        {"statement", [](TServerMethods1Client &p, int c, int) { return Rows(p.CariEkstreVer(c)); },
         "2 rows"},
        {"balances", [](TServerMethods1Client &p, int c, int) { return Rows(p.BakiyelerVer2(c)); },
         "1 rows"},
        {"order lines of all items",
         [](TServerMethods1Client &p, int c, int) { return Rows(p.TumSiparislerVer(c, 0)); },
         "1 rows"},
        {"new items", [](TServerMethods1Client &p, int c, int) { return Rows(p.YenilerVer2(c)); },
         "1 rows"},
        {"campaign items",
         [](TServerMethods1Client &p, int c, int) { return Rows(p.KampanyaliVer2(c, 0)); },
         "1 rows"},
        {"balance text", [](TServerMethods1Client &p, int c, int) { return p.CariDurumVer(c); },
         "190.00"},
        {"overdue warning",
         [](TServerMethods1Client &p, int c, int) { return p.CariVadeGunGecmismiBul(c); }, ""},
        {"account card",
         [](TServerMethods1Client &p, int c, int user) {
             return p.MobilCariBilgisiGetir(c, QStringLiteral("PC-%1").arg(user))->CARIKOD();
         },
         "C003"},
    };
    for (const auto &reader : readers) {
        const auto read = reader.read;
        row(
            qPrintable(QStringLiteral("dealer reads another customer's %1")
                           .arg(QLatin1String(reader.name))),
            Bayi, Satici2,
            [read](TServerMethods1Client &p, const Seeded &, int user) { return read(p, 3, user); },
            reader.answer);
    }
    row(
        "salesperson reads the basket of a customer not assigned", Satici, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int) { return Rows(p.SepetVer2(3)); },
        "1 rows");
    row(
        "salesperson reads the statement of a customer not assigned", Satici, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int) { return Rows(p.CariEkstreVer(3)); },
        "2 rows");
    row(
        "salesperson of another customer reads an assigned one's basket", Satici2, Satici,
        [](TServerMethods1Client &p, const Seeded &, int) { return Rows(p.SepetVer2(1)); },
        "1 rows");
    row(
        "account card of another computer", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int) {
            return p.MobilCariBilgisiGetir(0, QStringLiteral("PC-5"))->CARIKOD();
        },
        "");

    // Documents of another customer.
    row(
        "order lines", Bayi, Yetkili,
        [](TServerMethods1Client &p, const Seeded &, int) {
            return Rows(p.SiparisAyrintisi2(3, 23));
        },
        "1 rows");
    row(
        "order lines under the dealer's own number", Bayi, Yetkili,
        [](TServerMethods1Client &p, const Seeded &, int) {
            return Rows(p.SiparisAyrintisi2(1, 23));
        },
        "0 rows");
    row(
        "order footer", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int) {
            return p.SiparisAytintisiDip(0, 23)->Veren();
        },
        "SATICI2");
    row(
        "invoice lines under the dealer's own number", Bayi, Yetkili,
        [](TServerMethods1Client &p, const Seeded &s, int) {
            return Rows(p.FaturaGetir(1, int(s.invoice3)));
        },
        "0 rows");
    row(
        "invoice lines", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &s, int) {
            return Rows(p.FaturaGetir(3, int(s.invoice3)));
        },
        "1 rows");
    row(
        "invoice totals", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &s, int) {
            return RowText(*p.FaturaAltGetir(int(s.invoice3)), 0, {"EVRAKNO"});
        },
        "SF3");
    row(
        "collection lines", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &s, int) {
            return Rows(p.Tahsilat(int(s.payment3)));
        },
        "1 rows");
    row(
        "card payment number", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &s, int) {
            return QString::number(p.SanalposSiranoVer(int(s.payment3)) == s.receipt3);
        },
        "1");
    row(
        "card payment receipt", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &s, int) {
            qint64 size = 0;
            p.SAnalPosPdfVer(s.receipt3, size);
            return QString::number(size > 0);
        },
        "1");
    row(
        "basket line selection", Bayi, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int) {
            p.SepetSecimGuncelle(13, 0);
            return QStringLiteral("done");
        },
        "done");
    row(
        "basket line removal under the dealer's own record", Bayi, Yetkili,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.SepetSatirSil(Record(user, 1), 13, QString()));
        },
        "0");
    row(
        "basket line change under the dealer's own record", Bayi, Yetkili,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.SepetGuncelle2(Record(user, 1), 1, 1, QString(), QString(), 3,
                                                    20, 100, 0, user, 13, 0, 0, 0));
        },
        "0");
    row(
        "balance change under the dealer's own record", Bayi, Yetkili,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(p.BakiyeDegistir(Record(user, 1), 0, 103, 33, 2, 2, QString()));
        },
        "0");
    row(
        "balance price of another customer's order", Bayi, Yetkili,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            return QString::number(
                p.BakiyeFiyatDegistir(Record(user, 3), 0, 103, 33, 4, 4, QString(), 90, 5));
        },
        "1");

    // Reports.
    row(
        "receivables report in another user's name", Satici, Yetkili,
        [](TServerMethods1Client &p, const Seeded &, int) {
            qint64 size = 0;
            const double today = platform::DateToDayNumber(QDate::currentDate());
            p.RaporGetir(6, 6, Yetkili, 0, QStringLiteral("."), today, today, size);
            return QString::number(size > 0);
        },
        "1");
    row(
        "sales table of a customer not assigned", Satici, Satici2,
        [](TServerMethods1Client &p, const Seeded &, int user) {
            qint64 size = 0;
            const double today = platform::DateToDayNumber(QDate::currentDate());
            p.RaporGetir(7, 7, user, 3, QStringLiteral("."), today - 30, today, size);
            return QString::number(size > 0);
        },
        "1");
}

void TestScope::shouldRefuseForgedCallsWithoutChangingAnything_data()
{
    AddRows();
}

void TestScope::shouldRefuseForgedCallsWithoutChangingAnything()
{
    QFETCH(int, forger);
    QFETCH(Call, call);
    const std::unique_ptr<platform::Connection> connection = ConnectAs(forger, m_server->port());
    TServerMethods1Client proxy(connection.get());
    const QString before = Snapshot();
    try {
        const QString answer = call(proxy, m_seeded, forger);
        QFAIL(qPrintable(QStringLiteral("answered: ") + answer));
    } catch (const platform::Error &e) {
        QVERIFY2(m_lastStatus == 403,
                 qPrintable(QStringLiteral("%1: %2").arg(m_lastStatus.load()).arg(e.Message())));
        QVERIFY(!e.Message().isEmpty());
    }
    QCOMPARE(Snapshot(), before);
}

void TestScope::shouldAnswerTheSameCallsOfTheRightfulUser_data()
{
    AddRows();
}

void TestScope::shouldAnswerTheSameCallsOfTheRightfulUser()
{
    QFETCH(int, owner);
    QFETCH(Call, call);
    QFETCH(QString, answer);
    const std::unique_ptr<platform::Connection> connection = ConnectAs(owner, m_server->port());
    TServerMethods1Client proxy(connection.get());
    try {
        QCOMPARE(call(proxy, m_seeded, owner), answer);
    } catch (const platform::Error &e) {
        QFAIL(qPrintable(
            QStringLiteral("refused (%1): %2").arg(m_lastStatus.load()).arg(e.Message())));
    }
}

void TestScope::shouldRefuseScopedCallsThatNobodyProved_data()
{
    QTest::addColumn<Call>("call");
    QTest::newRow("basket") << Call(
        [](TServerMethods1Client &p, const Seeded &, int) { return Rows(p.SepetVer2(1)); });
    QTest::newRow("basket line selection")
        << Call([](TServerMethods1Client &p, const Seeded &, int) {
               p.SepetSecimGuncelle(11, 1);
               return QStringLiteral("done");
           });
    QTest::newRow("search with a session record")
        << Call([](TServerMethods1Client &p, const Seeded &, int) {
               return Rows(p.StokAraGetir(QStringLiteral("FR"), Record(1, 1)));
           });
}

void TestScope::shouldRefuseScopedCallsThatNobodyProved()
{
    // A server without an authenticator (as the transport's own tests run it) gives its
    // handlers no caller; the scoped methods must not take that for anyone.
    QFETCH(Call, call);
    appserver::MethodHandlers bare;
    appserver::RegisterOrdersMethods(bare, *m_pool);
    appserver::MethodHandlers recorded;
    RecordRefusals(bare, recorded);
    testsupport::TestServer server(recorded);
    const std::unique_ptr<platform::Connection> connection = ConnectAs(0, server.port());
    TServerMethods1Client proxy(connection.get());
    const QString before = Snapshot();
    QVERIFY_THROWS_EXCEPTION(platform::Error, call(proxy, m_seeded, 0));
    QCOMPARE(m_lastStatus.load(), 403);
    QCOMPARE(Snapshot(), before);
}

QTEST_MAIN(TestScope)
#include "test_scope.moc"
