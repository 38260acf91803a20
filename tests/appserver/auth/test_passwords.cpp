// Passwords kept as Argon2id hashes only: the hash's round trip, the schema step that hashes the
// plain text of older databases (the demo's passwords still work after it), the administration
// command and the demo seeding storing hashes, and the demo server's connections for tests.

#include "authfixture.h"

#include "appserver/data/admin.h"
#include "appserver/data/database.h"
#include "appserver/data/passwordhash.h"
#include "appserver/data/schema.h"
#include "appserver/modules.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"
#include "support/demoserver.h"

#include <QSqlQuery>
#include <QtTest>
#include <sodium.h>

namespace {

// Every fresh hash must start with this prefix: Argon2id version 19 with a memory cost of 65536
// KiB, two passes and one lane. A hash made with other costs fails the startsWith checks, which is
// how the tests tell a renewed hash from a weak one.
const QString kPrefix = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$");

// Every stored password, by machine identifier.
QMap<QString, QString> StoredPasswords(appserver::Database &db)
{
    // Keyed by machine identifier, so two snapshots can be compared whole with ==.
    QMap<QString, QString> stored;
    QSqlQuery rows = db.Exec(QStringLiteral("SELECT bilgisayarid, sifre FROM kullanici"));
    while (rows.next())
        stored.insert(rows.value(0).toString(), rows.value(1).toString());
    return stored;
}

// Makes the database look as one made before passwords were hashed: the step not yet run.
void ForgetThePasswordStep(appserver::Database &db)
{
    // The other steps keep their rows, so the next MigrateSchema call reruns only this step over
    // whatever rows the test has put in.
    db.Exec(QStringLiteral("DELETE FROM schema_steps WHERE module = 'core' AND version = 2"));
}

} // namespace

// QtTest runs each private slot as one test, in declaration order. A slot ending in _data supplies
// the rows for the slot of the same name.
class TestPasswords : public QObject
{
    Q_OBJECT

private slots:
    void hashRoundTrip_data();
    void hashRoundTrip();
    void eachHashHasItsOwnSalt();
    void plainTextNeverVerifies();
    void weakerHashesAreRenewedAtTheNextSignIn();
    void migrationLeavesNoPlainText();
    void anOlderDemoDatabaseKeepsItsPasswords();
    void registeringAComputerStoresAHash();
    void demoSeedingStoresHashes();
    void demoServerConnectionsCarryCredentials();
};

// Each row pairs a password with a near miss: one letter off, other case, dotless Turkish letters,
// a trailing blank, or a length one shorter. Verification must compare the exact string, not a
// folded or trimmed one.
void TestPasswords::hashRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("other");
    QTest::newRow("the demo's") << "1234"
                                << "1235";
    QTest::newRow("letter case counts") << "GIZLI"
                                        << "gizli";
    QTest::newRow("Turkish letters") << "ŞİFRE-ğüçö"
                                     << "SIFRE-guco";
    QTest::newRow("a trailing blank counts") << "abc "
                                             << "abc";
    QTest::newRow("long") << QString(500, QLatin1Char('x')) << QString(499, QLatin1Char('x'));
    QTest::newRow("empty") << ""
                           << " ";
}

void TestPasswords::hashRoundTrip()
{
    QFETCH(QString, password);
    QFETCH(QString, other);
    const QString hash = appserver::HashPassword(password);
    QVERIFY2(hash.startsWith(kPrefix), qPrintable(hash));
    QVERIFY(appserver::IsPasswordHash(hash));
    // The check is excused for passwords under three characters, because the empty string is
    // contained in every hash and a very short one can appear by chance in the encoded salt or
    // digest.
    QVERIFY(!hash.contains(password) || password.size() < 3);
    QVERIFY(appserver::VerifyPassword(hash, password));
    QVERIFY(!appserver::VerifyPassword(hash, other));
    // A fresh hash carries the current costs, so it needs no renewal right after being made.
    QVERIFY(!appserver::PasswordHashNeedsRehash(hash));
}

void TestPasswords::eachHashHasItsOwnSalt()
{
    const QString first = appserver::HashPassword(QStringLiteral("1234"));
    const QString second = appserver::HashPassword(QStringLiteral("1234"));
    // The same password hashed twice must differ, because each call draws a new salt, yet both
    // still verify.
    QVERIFY(first != second);
    QVERIFY(appserver::VerifyPassword(first, QStringLiteral("1234")));
    QVERIFY(appserver::VerifyPassword(second, QStringLiteral("1234")));
}

void TestPasswords::plainTextNeverVerifies()
{
    // None of these is a usable hash: plain text, empty, a bare algorithm tag, and the right
    // prefix over a body that cannot be parsed. Each must fail even against itself, and each is
    // flagged for rehash.
    for (const QString &stored : {QStringLiteral("1234"), QString(), QStringLiteral("$argon2id$"),
                                  QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$bozuk")}) {
        QVERIFY(!appserver::VerifyPassword(stored, stored));
        QVERIFY(!appserver::VerifyPassword(stored, QStringLiteral("1234")));
        QVERIFY(appserver::PasswordHashNeedsRehash(stored));
    }
}

void TestPasswords::weakerHashesAreRenewedAtTheNextSignIn()
{
    // A hash made with libsodium's least costs, as an older server might have stored.
    QVERIFY(sodium_init() >= 0);
    char weak[crypto_pwhash_STRBYTES];
    // The length 4 is that of "1234" without its terminator. The minimum costs still give a valid
    // Argon2id string, so it verifies but is flagged as weaker than kPrefix.
    QCOMPARE(crypto_pwhash_str_alg(weak, "1234", 4, crypto_pwhash_OPSLIMIT_MIN,
                                   crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
             0);
    const QString weakHash = QString::fromLatin1(weak);
    QVERIFY(appserver::PasswordHashNeedsRehash(weakHash));
    QVERIFY(appserver::VerifyPassword(weakHash, QStringLiteral("1234")));

    AuthFixture fixture;
    // Overwrites only the bayi user's stored hash, so the sign-in below has to meet the weak one.
    fixture.Db().Exec(QStringLiteral("UPDATE kullanici SET sifre = ? WHERE bilgisayarid = ?"),
                      {weakHash, kBayi.machineId});
    appserver::auth::Authentication authentication;
    appserver::Credentials credentials{kBayi.user, kBayi.password, kBayi.machineId,
                                       QStringLiteral("127.0.0.1")};
    // A successful sign-in against a weak hash rewrites the row with a hash at current costs, as
    // the next three checks confirm.
    QVERIFY(authentication.Authenticate(fixture.Db(), credentials));
    const QString renewed = StoredPasswords(fixture.Db()).value(kBayi.machineId);
    QVERIFY(renewed.startsWith(kPrefix));
    QVERIFY(!appserver::PasswordHashNeedsRehash(renewed));
    QVERIFY(appserver::VerifyPassword(renewed, kBayi.password));
    QVERIFY(authentication.Authenticate(fixture.Db(), credentials));
    // Two successful Authenticate calls but one password check: the second sign-in is answered
    // without running the costly verification again.
    QCOMPARE(authentication.PasswordChecks(), 1);
}

void TestPasswords::migrationLeavesNoPlainText()
{
    testsupport::ScratchDatabase scratch;
    appserver::Database &db = scratch.Db();
    // Hashed before the step is forgotten, so PC-D already holds a hash that the migration must
    // leave byte for byte unchanged.
    const QString kept = appserver::HashPassword(QStringLiteral("ZATEN"));
    ForgetThePasswordStep(db);
    // PC-C is inactive and shares PC-A's password, and PC-B uses Turkish letters. The step must
    // hash inactive rows too and keep non-ASCII text verifiable.
    db.Exec(QStringLiteral("INSERT INTO kullanici (bilgisayarid, adi, sifre, aktif) VALUES"
                           " ('PC-A', 'ALI', 'GIZLI1', 1), ('PC-B', 'VELI', 'ŞİFRE', 1),"
                           " ('PC-C', 'PASIF', 'GIZLI1', 0), ('PC-D', 'HAZIR', ?, 1)"),
            {kept});
    appserver::MigrateSchema(db, appserver::AllSchemaSteps());

    const QMap<QString, QString> stored = StoredPasswords(db);
    QCOMPARE(stored.size(), 4);
    for (const QString &hash : stored)
        QVERIFY2(hash.startsWith(kPrefix), qPrintable(hash));
    // No row may still hold any of the plain texts, including ZATEN, which only ever existed
    // inside PC-D's hash.
    QCOMPARE(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM kullanici WHERE sifre IN"
                                      " ('GIZLI1', 'ŞİFRE', 'ZATEN')"))
                 .toInt(),
             0);
    QVERIFY(appserver::VerifyPassword(stored[QStringLiteral("PC-A")], QStringLiteral("GIZLI1")));
    QVERIFY(appserver::VerifyPassword(stored[QStringLiteral("PC-B")], QStringLiteral("ŞİFRE")));
    QVERIFY(appserver::VerifyPassword(stored[QStringLiteral("PC-C")], QStringLiteral("GIZLI1")));
    // Two users with one password get two hashes; a hash already there is left alone.
    QVERIFY(stored[QStringLiteral("PC-A")] != stored[QStringLiteral("PC-C")]);
    QCOMPARE(stored[QStringLiteral("PC-D")], kept);
    QVERIFY(db.Scalar(QStringLiteral("SELECT 1 FROM schema_steps WHERE module = 'core' AND "
                                     "version = 2"))
                .isValid());
    // Run at every start: nothing changes a second time.
    appserver::MigrateSchema(db, appserver::AllSchemaSteps());
    QCOMPARE(StoredPasswords(db), stored);
    // With every row already hashed, the hashing pass reports 0 and has nothing left to change.
    QCOMPARE(appserver::HashStoredPasswords(db), 0);
}

void TestPasswords::anOlderDemoDatabaseKeepsItsPasswords()
{
    AuthFixture fixture;
    appserver::Database &db = fixture.Db();
    // The demo as an earlier version seeded it: passwords in plain text.
    db.Exec(QStringLiteral("UPDATE kullanici SET sifre = '1234'"));
    ForgetThePasswordStep(db);
    appserver::MigrateSchema(db, appserver::AllSchemaSteps()); // what the server does on start
    for (const QString &hash : StoredPasswords(db))
        QVERIFY2(hash.startsWith(kPrefix), qPrintable(hash));

    AuthServer server(fixture);
    for (const Who &who : {kBayi, Who{QStringLiteral("DEMO-PC-0001"), QStringLiteral("SATICI"),
                                      QStringLiteral("1234")}}) {
        platform::Connection connection = server.ConnectionAs(who);
        connection.Open();
        TServerMethods1Client proxy(&connection);
        // The record's SIFRE equals the plain password the user signed in with, not the stored
        // hash.
        std::unique_ptr<TSonucBilgisi> record = proxy.Devral(proxy.BuyukGetir(who.machineId));
        QCOMPARE(record->ADI(), who.user);
        QCOMPARE(record->SIFRE(), who.password);
        QVERIFY(proxy.SepetVer2(record->CARINO()));
    }
    // A third demo computer, whose password was also set to 1234 above, is refused with 401.
    QCOMPARE(server
                 .Call(QStringLiteral("SepetVer2"), QJsonArray{1},
                       {QStringLiteral("DEMO-PC-PASIF"), QStringLiteral("PASIF"),
                        QStringLiteral("1234")})
                 .status,
             401);
}

void TestPasswords::registeringAComputerStoresAHash()
{
    AuthFixture fixture;
    appserver::Database &db = fixture.Db();
    // The user name " ali " is trimmed and upper-cased to ALI. The password is upper-cased before
    // hashing, so only "GIZLI" verifies.
    appserver::RegisterComputer(db, QStringLiteral("PC-YENI"), QStringLiteral(" ali "),
                                QStringLiteral("gizli"), 0, 3);
    QSqlQuery row = db.Exec(
        QStringLiteral("SELECT adi, sifre, aktif FROM kullanici WHERE bilgisayarid = 'PC-YENI'"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("ALI"));
    const QString hash = row.value(1).toString();
    QVERIFY2(hash.startsWith(kPrefix), qPrintable(hash));
    QVERIFY(!hash.contains(QStringLiteral("GIZLI")));
    // The login compares upper-case entries.
    QVERIFY(appserver::VerifyPassword(hash, QStringLiteral("GIZLI")));
    QVERIFY(!appserver::VerifyPassword(hash, QStringLiteral("gizli")));
    AuthServer server(fixture);
    // Signing in with the upper-case form over the real server succeeds.
    QCOMPARE(server
                 .Call(QStringLiteral("SepetVer2"), QJsonArray{3},
                       {QStringLiteral("PC-YENI"), QStringLiteral("ALI"), QStringLiteral("GIZLI")})
                 .status,
             200);
}

void TestPasswords::demoSeedingStoresHashes()
{
    AuthFixture fixture;
    const QMap<QString, QString> stored = StoredPasswords(fixture.Db());
    // The demo seeds six computers, and each stores a hash of 1234, never the text itself.
    QCOMPARE(stored.size(), 6);
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        QVERIFY2(it.value().startsWith(kPrefix), qPrintable(it.key()));
        QVERIFY2(appserver::VerifyPassword(it.value(), QStringLiteral("1234")),
                 qPrintable(it.key()));
    }
}

void TestPasswords::demoServerConnectionsCarryCredentials()
{
    testsupport::DemoServer server(20);
    {
        // The default connection signs in as the bayi computer.
        platform::Connection connection = server.connection();
        connection.Open();
        TServerMethods1Client proxy(&connection);
        std::unique_ptr<TSonucBilgisi> record = proxy.Devral(proxy.BuyukGetir(kBayi.machineId));
        QCOMPARE(record->SIFRE(), QStringLiteral("1234"));
        QVERIFY(proxy.SepetVer2(record->CARINO()));
    }
    {
        // connectionFor fills in the seeded credentials of the named demo computer.
        platform::Connection connection = server.connectionFor(QStringLiteral("DEMO-PC-0002"));
        connection.Open();
        TServerMethods1Client proxy(&connection);
        QCOMPARE(proxy.Devral(proxy.BuyukGetir(QStringLiteral("DEMO-PC-0002")))->ADI(),
                 QStringLiteral("YETKILI"));
        QVERIFY(proxy.SepetVer2(7));
    }
    {
        platform::Connection connection =
            server.connectionAs(kBayi.machineId, kBayi.user, QStringLiteral("yanlis"));
        connection.Open();
        TServerMethods1Client proxy(&connection);
        // With a wrong password, a method needing sign-in throws, while BuyukGetir still answers
        // with an empty SIFRE.
        QVERIFY_THROWS_EXCEPTION(platform::Error, proxy.SepetVer2(1));
        QCOMPARE(proxy.Devral(proxy.BuyukGetir(kBayi.machineId))->SIFRE(), QString());
    }
    // A machine identifier the demo does not know is refused when the connection is asked for,
    // before any call.
    QVERIFY_THROWS_EXCEPTION(platform::Error, server.connectionFor(QStringLiteral("PC-YOK")));
}

QTEST_MAIN(TestPasswords)
#include "test_passwords.moc"
