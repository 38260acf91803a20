/*
 * Test fixture that fills a scratch database with one seller, three customers, five users, five
 * stock items and one picture, then serves the authentication and orders methods through a test
 * server. The constructor runs in a fixed order: pool, data, handler registration, then the server
 * built from those handlers. Tests reach the server through Connect or ConnectAs, which give each
 * client its own opened connection and proxy. The other helpers build session objects, check that
 * a call is refused with a given message, and count a table's rows.
 */
#include "ordersfixture.h"

#include "appserver/auth/authentication.h"
#include "appserver/data/textfold.h"
#include "appserver/orders/ordersmethods.h"
#include "common/core/error.h"

#include <QtTest>

namespace {

// Stores oem1 as both oem1 and oemno, fixes make, model, finish code, durum 1 and kalan 7, and
// fills the two search keys: the folded code with dashes removed, and the folded code, name and
// OEM joined by spaces.
void AddItem(appserver::Database &db, int id, const QString &kod, const QString &adi,
             const QString &oem1, double liste, double kamp, int kampanyali, int yeni, double kdv)
{
    db.Exec(QStringLiteral("INSERT INTO stok (id, kod, adi, oem1, oemno, marka, model, finishkod,"
                           " listefiyat, kampfiyat, kampanyali, yeni, kdv, durum, kalan,"
                           " kodkey, aramakey) VALUES (?, ?, ?, ?, ?, 'ÖZKAYA', 'DOBLO 1.3',"
                           " 'F01', ?, ?, ?, ?, ?, 1, 7, ?, ?)"),
            {id, kod, adi, oem1, oem1, liste, kamp, kampanyali, yeni, kdv,
             appserver::FoldSearchText(kod).remove(QLatin1Char('-')),
             appserver::FoldSearchText(QStringList{kod, adi, oem1}.join(QLatin1Char(' ')))});
}

} // namespace

OrdersFixture::OrdersFixture()
{
    // Handlers are registered before the server is built from m_handlers, so the server starts
    // with both the authentication and the orders methods in place.
    m_pool = std::make_unique<appserver::DatabasePool>(m_scratch.Options());
    Fill();
    appserver::auth::InstallAuthentication(m_handlers, *m_pool);
    appserver::RegisterOrdersMethods(m_handlers, *m_pool);
    m_server = std::make_unique<testsupport::TestServer>(m_handlers);
}

OrdersFixture::~OrdersFixture()
{
    // The server's workers use the pool: stop them first, then close every connection.
    m_server.reset();
    m_pool.reset();
}

void OrdersFixture::Fill()
{
    appserver::Database &db = Db();
    // Every row below is written under one transaction and committed only at the end; if any Exec
    // throws, Commit is not reached.
    appserver::Transaction tx(db);
    db.Exec(QStringLiteral("INSERT INTO satici (id, adi) VALUES (1, 'Ayşe Satıcı')"));
    // Discounts differ per customer: C001 has 10 and 5, C002 none, C003 all four (20, 10, 5, 2).
    db.Exec(QStringLiteral("INSERT INTO cari (id, kod, adi, satici_id, ind1, ind2, ind3, ind4)"
                           " VALUES (1, 'C001', 'Yıldız Oto', 1, 10, 5, 0, 0),"
                           " (2, 'C002', 'Kuzey Yedek Parça', 1, 0, 0, 0, 0),"
                           " (3, 'C003', 'Güney Otomotiv', 1, 20, 10, 5, 2)"));
    // The server keeps only password hashes.
    const auto hash = [](int user) {
        return testsupport::ScratchDatabase::PasswordHash(UserOf(user).password);
    };
    // User 5 is inactive; users 3 and 4 have no customer. The hashes are bound in id order,
    // matching the passwords UserOf gives.
    db.Exec(QStringLiteral("INSERT INTO kullanici (id, bilgisayarid, adi, sifre, aktif, "
                           "musteritipi, cari_id, satici_id)"
                           " VALUES (1, 'PC-1', 'YILDIZ', ?, 1, 3, 1, 1),"
                           " (2, 'PC-2', 'KUZEY', ?, 1, 4, 2, 1),"
                           " (3, 'PC-3', 'SATICI', ?, 1, 1, NULL, 1),"
                           " (4, 'PC-4', 'YETKILI', ?, 1, 2, NULL, 1),"
                           " (5, 'PC-5', 'ESKI', ?, 0, 3, 1, 1)"),
            {hash(1), hash(2), hash(3), hash(4), hash(5)});
    // Arguments after the OEM are list price, campaign price, campaign flag, new flag and KDV;
    // item 3 is the only one with a campaign price (200 against 250) and 18 KDV.
    AddItem(db, 1, QStringLiteral("FR-1001"), QStringLiteral("Fren Balatası Ön"),
            QStringLiteral("04E 115 561 H"), 100, 0, 0, 0, 20);
    AddItem(db, 2, QStringLiteral("YG-2002"), QStringLiteral("Yağ Filtresi"), QString(), 45.5, 0, 0,
            1, 20);
    AddItem(db, 3, QStringLiteral("AM-3003"), QStringLiteral("Şanzıman Takozu Sağ"),
            QStringLiteral("1J0-199-555"), 250, 200, 1, 1, 18);
    AddItem(db, 4, QStringLiteral("SB-4004"), QStringLiteral("Silecek Süpürgesi"), QString(), 80, 0,
            1, 0, 20);
    AddItem(db, 5, QStringLiteral("FR-10015"), QStringLiteral("Fren Hortumu"), QString(), 10, 0, 0,
            0, 20);
    db.Exec(QStringLiteral("INSERT INTO resim (stok_id, jpeg) VALUES (1, ?)"), {PictureOf(1)});
    // The rows above chose their own ids; later rows must not reuse them.
    testsupport::ScratchDatabase::ContinueIdsAfterHighest(db);
    tx.Commit();
}

// Size is 4 header bytes + 3000 body bytes + 2 trailer bytes = 3006, and each body byte is (i*7 +
// stokId) & 0xFF, so different items give different bytes.
QByteArray OrdersFixture::PictureOf(int stokId)
{
    // Longer than one 1024-byte piece, so a reader must loop.
    QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; i < 3000; ++i)
        jpeg.append(char((i * 7 + stokId) & 0xFF));
    jpeg.append("\xFF\xD9", 2);
    return jpeg;
}

std::unique_ptr<TSonucBilgisi> OrdersFixture::Session(int carino, int sirano, int musteriTipi)
{
    auto s = std::make_unique<TSonucBilgisi>();
    s->SetCARINO(carino);
    s->SetSirano(sirano);
    s->SetMusteriTipi(musteriTipi);
    s->SetADI(QStringLiteral("TEST"));
    return s;
}

// Returns the credentials Fill stored: user 3 gives machine id "PC-3", name "SATICI" and password
// "S3".
OrdersFixture::User OrdersFixture::UserOf(int user)
{
    static const char *const names[] = {"YILDIZ", "KUZEY", "SATICI", "YETKILI", "ESKI"};
    if (user < 1 || user > 5)
        throw platform::Error(
            QStringLiteral("The orders fixture has users 1 to 5, not %1").arg(user));
    return {QStringLiteral("PC-%1").arg(user), QLatin1String(names[user - 1]),
            QStringLiteral("S%1").arg(user)};
}

std::unique_ptr<OrdersFixture::Client> OrdersFixture::Connect(int user) const
{
    const User u = UserOf(user);
    return ConnectAs(u.machineId, u.name, u.password);
}

std::unique_ptr<OrdersFixture::Client> OrdersFixture::ConnectAs(const QString &machineId,
                                                                const QString &name,
                                                                const QString &password) const
{
    auto client = std::make_unique<Client>();
    client->connection = m_server->connection();
    // Credentials are set only when a name or password is given, and MachineId only when
    // non-empty, so tests can connect without either.
    if (!name.isEmpty() || !password.isEmpty()) {
        client->connection.SetCredentials(name, password);
    }
    if (!machineId.isEmpty())
        client->connection.SetParam(QStringLiteral("MachineId"), machineId);
    client->connection.Open();
    client->proxy = std::make_unique<TServerMethods1Client>(&client->connection);
    return client;
}

// Passes only for a platform::Error whose message contains text; other exception types propagate,
// and QVERIFY2 or QFAIL here ends only this helper, not the calling test.
void OrdersFixture::ExpectRefused(const std::function<void()> &call, const QString &text)
{
    try {
        call();
    } catch (const platform::Error &e) {
        QVERIFY2(e.Message().contains(text), qPrintable(e.Message()));
        return;
    }
    QFAIL(qPrintable(QStringLiteral("the call was not refused (%1)").arg(text)));
}

qint64 OrdersFixture::Count(const QString &table)
{
    // Only the fixed table names of the tests come here.
    return Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}
