/*
 * Builds a whole test server over a scratch database. The constructor opens a pool, seeds known
 * salespeople, customers, computers and stock in one transaction, and registers authentication and
 * the content methods into a handler table. Only then does it start a TestServer with that table
 * and a web host. Connections are made per computer from kUsers, signing in with the same plain
 * passwords whose hashes were seeded. Teardown stops the server before closing the pool, and the
 * scratch database goes last by member order.
 */
#include "contentfixture.h"

#include "appserver/auth/authentication.h"
#include "appserver/data/database.h"
#include "platform/connection.h"
#include "support/testserver.h"

#include <QBuffer>
#include <QImage>

namespace {

// The computers of the fixture: machine identifier, user, password.
const char *const kUsers[][3] = {{"PC-BAYI", "BAYI", "GIZLI1"},
                                 {"PC-SATICI", "SATICI", "GIZLI2"},
                                 {"PC-YETKILI", "YETKILI", "GIZLI3"},
                                 {"PC-NOMAIL", "NOMAIL", "GIZLI4"}};

// The plain texts here must match kUsers, or connectAs would sign in with a password whose hash
// was never stored.
QString HashOf(const char *password)
{
    return testsupport::ScratchDatabase::PasswordHash(QLatin1String(password));
}

} // namespace

ContentFixture::ContentFixture(appserver::WebHostOptions web, appserver::ContentOptions content)
{
    // The pool must exist before db(), which takes this thread's connection from it.
    m_pool = std::make_unique<appserver::DatabasePool>(m_scratch.Options());
    appserver::Database &d = db();
    // All seed rows become visible together at the Commit below.
    appserver::Transaction tx(d);
    d.Exec(QStringLiteral("INSERT INTO satici (id, adi, mail, telefon) VALUES"
                          " (1, 'AHMET SATICI', 'ahmet@dorvena.example', '0212 000 0001'),"
                          " (2, 'BURCU SATICI', 'burcu@dorvena.example', '0212 000 0002')"));
    d.Exec(QStringLiteral(
        "INSERT INTO cari (id, kod, adi, satici_id, adres1, adres2, ilce, sehir, tel1, tel2, gsm,"
        " fax1, fax2, email, vergidairesi, vergino, yetkili, anagrup, altgrup, ozelkod)"
        " VALUES (1, '120.01.001', 'ÖZ KARDEŞLER OTO', 1, 'Sanayi Sitesi 4. Blok', 'No:12',"
        " 'MERKEZ', 'KONYA', '0332 444 1001', '0332 444 1002', '0532 000 0001', '0332 444 1003',"
        " '', 'oz@bayi.example', 'SELÇUK VD', '1234567890', 'ALİ ÖZ', 'BAYİ', 'A', 'K1'),"
        " (2, '120.01.002', 'YILMAZ OTOMOTİV', 2, 'Oto Sanayi', '', 'ÇANKAYA', 'ANKARA',"
        " '0312 000 0000', '', '', '', '', 'yilmaz@bayi.example', 'ÇANKAYA VD', '9876543210',"
        " 'VELİ YILMAZ', 'BAYİ', '', ''),"
        " (3, '120.01.003', 'ÇELİK TİCARET', 1, '', '', '', '', '', '', '', '', '', '', '', '', '',"
        " '', '', '')"));
    // The four placeholders are bound in order to the four hashes in the list.
    d.Exec(QStringLiteral("INSERT INTO kullanici (bilgisayarid, adi, sifre, aktif, musteritipi, "
                          "cari_id, satici_id, mail)"
                          " VALUES ('PC-BAYI', 'BAYI', ?, 1, 0, 1, NULL, 'bayi@example.com'),"
                          " ('PC-SATICI', 'SATICI', ?, 1, 1, 1, 1, 'satici@example.com'),"
                          " ('PC-YETKILI', 'YETKILI', ?, 1, 2, NULL, 2, 'yetkili@example.com'),"
                          " ('PC-NOMAIL', 'NOMAIL', ?, 1, 0, 2, NULL, '')"),
           {HashOf("GIZLI1"), HashOf("GIZLI2"), HashOf("GIZLI3"), HashOf("GIZLI4")});
    d.Exec(QStringLiteral(
        "INSERT INTO stok (id, kod, adi) VALUES (1, 'DUR-100001', 'FREN BALATASI ÖN'),"
        " (2, 'DUR-100002', 'YAĞ FİLTRESİ')"));
    // The JPEG bytes go in as a bound parameter, not as SQL text.
    d.Exec(QStringLiteral("INSERT INTO resim (stok_id, jpeg) VALUES (1, ?)"), {itemPicture()});
    // Rows above chose their own ids; rows the methods add must not reuse them.
    testsupport::ScratchDatabase::ContinueIdsAfterHighest(d);
    tx.Commit();

    // Both calls fill m_handlers, so the server built next starts with the full method table.
    appserver::auth::InstallAuthentication(m_handlers, *m_pool);
    appserver::RegisterContentMethods(m_handlers, *m_pool, std::move(content));
    m_server =
        std::make_unique<testsupport::TestServer>(m_handlers, testsupport::TestServer::Options(),
                                                  appserver::MakeWebHost(*m_pool, std::move(web)));
}

ContentFixture::~ContentFixture()
{
    // The server's workers hold connections of the pool: stop them first.
    m_server.reset();
    // Done after m_server.reset(), so no worker still holds a pool connection. m_scratch is
    // destroyed after this body, being the first member.
    m_pool.reset();
}

appserver::Database &ContentFixture::db()
{
    // Each calling thread gets its own connection, so the test thread and the server's workers
    // never share one.
    return m_pool->ForThisThread();
}

std::unique_ptr<platform::Connection> ContentFixture::connect() const
{
    return connectAs(QStringLiteral("PC-BAYI"));
}

std::unique_ptr<platform::Connection> ContentFixture::connectAs(const QString &machineId) const
{
    auto connection = std::make_unique<platform::Connection>(m_server->connection());
    // An identifier not in kUsers gets no credentials but is still opened, giving an anonymous
    // connection.
    for (const auto &user : kUsers)
        if (machineId == QLatin1String(user[0])) {
            connection->SetCredentials(QLatin1String(user[1]), QLatin1String(user[2]), machineId);
        }
    connection->Open();
    return connection;
}

QByteArray ContentFixture::itemPicture()
{
    // A 64 by 48 solid red picture is encoded as JPEG at quality 90 into jpeg through the buffer.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}
