// Who is calling: credentials checked against the stored password hashes, remembered checks,
// the sign-in record that gives a password back only to whoever proved it, and the limit on
// failed sign-ins. Through the client's own proxy and raw HTTP against every module.

#include "authfixture.h"

#include "appserver/auth/failedsignins.h"
#include "appserver/data/admin.h"
#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QtTest>

using appserver::auth::AuthenticationOptions;
using appserver::auth::FailedSignIns;
using appserver::auth::FailureLimits;
using appserver::auth::FailureRule;
using std::chrono::seconds;

namespace {

// The single refusal text for every wrong part of the credentials, so a refusal never tells which
// part was wrong.
const QString kNotKnown =
    QStringLiteral("The user name, password or computer of this call is not known");

// The warnings the server logs meanwhile, as a person reading the log would see them.
class LogCapture
{
public:
    // Qt takes only a plain function as its handler, so the state is static and the previous
    // handler is kept, both to chain to and to put back on destruction.
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::Handle); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    QStringList Lines() const
    {
        const QMutexLocker hold(&s_mutex);
        return s_lines;
    }
    void Clear()
    {
        const QMutexLocker hold(&s_mutex);
        s_lines.clear();
    }

private:
    // Only lines with the server's prefix are kept. The mutex is needed because server workers may
    // log while the test reads. Every message is still passed on, so the usual output is not lost.
    static void Handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        {
            const QMutexLocker hold(&s_mutex);
            if (text.startsWith(QLatin1String("dorvena-appserver:")))
                s_lines << text;
        }
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

// BalonGetir2's frame: the customer number, then its six outputs (null).
QJsonArray Counters(int carino)
{
    // Counters(2) gives [2, null, null, null, null, null, null].
    QJsonArray frame{carino};
    for (int i = 0; i < 6; ++i)
        frame.append(QJsonValue());
    return frame;
}

// The fields of a marshalled sign-in record.
QJsonObject RecordFields(const QByteArray &body)
{
    // Walks result[0].fields. A missing level yields an empty value at each step, so a broken
    // answer fails the comparisons instead of crashing.
    return QJsonDocument::fromJson(body)
        .object()
        .value(QStringLiteral("result"))
        .toArray()
        .at(0)
        .toObject()
        .value(QStringLiteral("fields"))
        .toObject();
}

} // namespace

class TestAuthentication : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rightCredentialsCallAndAct();
    void refusesCredentialsThatProveNobody_data();
    void refusesCredentialsThatProveNobody();
    void signInRecordGivesThePasswordOnlyToWhoProvedIt_data();
    void signInRecordGivesThePasswordOnlyToWhoProvedIt();
    void theClientsOwnComparisonStillDecides();
    void aCallDoesNotPayForArgon2EveryTime();
    void rememberedChecksEndWithTheirTimeOrAChangedPassword();
    void aDeactivatedUserIsRefusedAtOnce();
    void delaysGrowWithFailuresInARow_data();
    void delaysGrowWithFailuresInARow();
    void failureLimitCases_data();
    void failureLimitCases();
    void heldBackSignInsAreRefusedWith429AndAClearText();
    void oneAddressIsHeldBackAcrossMachines();
    void failedSignInsAreLogged();

private:
    std::unique_ptr<AuthFixture> m_fixture;
};

// One database for the whole run. Each test builds its own AuthServer, so remembered checks and
// failure counts start fresh. Rows a test changes in the database must be restored by that test.
void TestAuthentication::initTestCase()
{
    m_fixture = std::make_unique<AuthFixture>();
}

void TestAuthentication::cleanupTestCase()
{
    m_fixture.reset();
}

void TestAuthentication::rightCredentialsCallAndAct()
{
    AuthServer server(*m_fixture);
    platform::Connection connection = server.ConnectionAs(kBayi);
    connection.Open();
    TServerMethods1Client proxy(&connection);
    // BuyukGetir is called on a connection that proved its credentials, so Devral's record carries
    // the real password.
    std::unique_ptr<TSonucBilgisi> session = proxy.Devral(proxy.BuyukGetir(kBayi.machineId));
    QVERIFY(session);
    QCOMPARE(session->SIFRE(), kBayi.password);
    const qint64 before = m_fixture->Count(QStringLiteral("sepet"));
    const int carino = session->CARINO();
    const int user = session->Sirano();
    // The session record is handed over as the call's first argument. A result of 1 and one more
    // basket row show the call acted.
    QCOMPARE(proxy.SepetEkle2(std::move(session), carino, 7, QStringLiteral("-"),
                              QStringLiteral("-"), 2, 20, 0, 0, user, 0, 0, 0, 0),
             1);
    QCOMPARE(m_fixture->Count(QStringLiteral("sepet")), before + 1);
    // Reads back through the same signed-in connection.
    QVERIFY(proxy.SepetVer2(carino)->RecordCount() > 0);
}

void TestAuthentication::refusesCredentialsThatProveNobody_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("error");
    // Only the case with no credentials at all gets a text of its own. Every other row expects
    // kNotKnown.
    const QString none =
        QStringLiteral("SepetEkle2 needs a signed-in user: no credentials were sent");
    QTest::newRow("wrong password") << "DEMO-PC-0000"
                                    << "BAYI"
                                    << "4321" << kNotKnown;
    QTest::newRow("password with a trailing blank") << "DEMO-PC-0000"
                                                    << "BAYI"
                                                    << "1234 " << kNotKnown;
    QTest::newRow("empty password") << "DEMO-PC-0000"
                                    << "BAYI"
                                    << "" << kNotKnown;
    QTest::newRow("another user's computer") << "DEMO-PC-0001"
                                             << "BAYI"
                                             << "1234" << kNotKnown;
    QTest::newRow("unknown computer") << "PC-YOK"
                                      << "BAYI"
                                      << "1234" << kNotKnown;
    QTest::newRow("no machine identifier") << ""
                                           << "BAYI"
                                           << "1234" << kNotKnown;
    QTest::newRow("unknown user") << "DEMO-PC-0000"
                                  << "KIMSE"
                                  << "1234" << kNotKnown;
    QTest::newRow("user name in lower case") << "DEMO-PC-0000"
                                             << "bayi"
                                             << "1234" << kNotKnown;
    QTest::newRow("inactive user, right password") << "DEMO-PC-PASIF"
                                                   << "PASIF"
                                                   << "1234" << kNotKnown;
    // "#hash" is a marker, replaced in the test by the stored hash for that machine.
    QTest::newRow("the stored hash as the password") << "DEMO-PC-0000"
                                                     << "BAYI"
                                                     << "#hash" << kNotKnown;
    QTest::newRow("no credentials") << "DEMO-PC-0000"
                                    << ""
                                    << "" << none;
}

void TestAuthentication::refusesCredentialsThatProveNobody()
{
    QFETCH(QString, machine);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, error);
    // The password column is read for the row's own machine. Sending that stored value as the
    // password must be refused like any other wrong one.
    if (password == QLatin1String("#hash"))
        password = m_fixture->Db()
                       .Scalar(QStringLiteral("SELECT sifre FROM kullanici WHERE bilgisayarid = ?"),
                               {machine})
                       .toString();
    AuthServer server(*m_fixture);
    // The record a signed-in dealer would send: the refusal must not depend on it.
    platform::Connection good = server.ConnectionAs(kBayi);
    good.Open();
    TServerMethods1Client goodProxy(&good);
    std::unique_ptr<TSonucBilgisi> session =
        goodProxy.Devral(goodProxy.BuyukGetir(kBayi.machineId));
    const int carino = session->CARINO();
    const int verenid = session->Sirano();
    const qint64 lines = m_fixture->Count(QStringLiteral("sepet"));

    platform::Connection connection = server.ConnectionAs({machine, user, password});
    connection.Open();
    TServerMethods1Client proxy(&connection);
    try {
        proxy.SepetEkle2(std::move(session), carino, 8, QStringLiteral("-"), QStringLiteral("-"), 1,
                         20, 0, 0, verenid, 0, 0, 0, 0);
        // Reached only if SepetEkle2 returned normally.
        QFAIL("a call that proves nobody was served");
    } catch (const platform::Error &e) {
        QCOMPARE(e.Message(), error);
    }
    // The basket row count is unchanged, so the refused call left nothing behind.
    QCOMPARE(m_fixture->Count(QStringLiteral("sepet")), lines); // nothing done

    // On the wire: 401 with the challenge, for a method that needs a user.
    const RawAnswer raw =
        server.Call(QStringLiteral("SepetVer2"), QJsonArray{carino}, {machine, user, password});
    QCOMPARE(raw.status, 401);
    // The challenge names the realm and UTF-8, which tells clients how to encode non-ASCII user
    // names.
    QCOMPARE(raw.wwwAuthenticate, std::string("Basic realm=\"Dorvena\", charset=\"UTF-8\""));
    // The refusal body carries nothing of the record.
    QVERIFY(!raw.body.contains("SIRANO"));
    // The sign-in record stays open to anyone: it is how a computer learns it is known.
    const RawAnswer open = server.Call(QStringLiteral("BuyukGetir"), QJsonArray{kBayi.machineId},
                                       {machine, user, password});
    QCOMPARE(open.status, 200);
    // The sign-in record is still answered, but with an empty FSIFRE, because these credentials
    // proved nothing.
    QCOMPARE(RecordFields(open.body).value(QStringLiteral("FSIFRE")), QJsonValue(QString()));
}

void TestAuthentication::signInRecordGivesThePasswordOnlyToWhoProvedIt_data()
{
    QTest::addColumn<QString>("asked");   // the machine identifier the record is asked for
    QTest::addColumn<QString>("machine"); // the credentials sent
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("echoed"); // FSIFRE
    QTest::newRow("the user itself") << "DEMO-PC-0000"
                                     << "DEMO-PC-0000"
                                     << "BAYI"
                                     << "1234"
                                     << "1234";
    // Blanks around the asked identifier do not stop the echo when the sent credentials match that
    // machine.
    QTest::newRow("asked with blanks around") << " DEMO-PC-0000 "
                                              << "DEMO-PC-0000"
                                              << "BAYI"
                                              << "1234"
                                              << "1234";
    QTest::newRow("another demo user") << "DEMO-PC-0002"
                                       << "DEMO-PC-0002"
                                       << "YETKILI"
                                       << "1234"
                                       << "1234";
    QTest::newRow("wrong password") << "DEMO-PC-0000"
                                    << "DEMO-PC-0000"
                                    << "BAYI"
                                    << "12345"
                                    << "";
    QTest::newRow("no credentials") << "DEMO-PC-0000"
                                    << ""
                                    << ""
                                    << ""
                                    << "";
    // Valid credentials for one machine never unlock another machine's password.
    QTest::newRow("signed in elsewhere, asking for this computer") << "DEMO-PC-0000"
                                                                   << "DEMO-PC-0002"
                                                                   << "YETKILI"
                                                                   << "1234"
                                                                   << "";
    QTest::newRow("inactive user") << "DEMO-PC-PASIF"
                                   << "DEMO-PC-PASIF"
                                   << "PASIF"
                                   << "1234"
                                   << "";
}

void TestAuthentication::signInRecordGivesThePasswordOnlyToWhoProvedIt()
{
    QFETCH(QString, asked);
    QFETCH(QString, machine);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, echoed);
    AuthServer server(*m_fixture);
    // Sent with no credentials at all, this gives the record as any caller sees it, the baseline
    // for the comparison below.
    const RawAnswer reference = server.Call(QStringLiteral("BuyukGetir"), QJsonArray{asked}, {});
    const RawAnswer answer =
        server.Call(QStringLiteral("BuyukGetir"), QJsonArray{asked}, {machine, user, password});
    QCOMPARE(answer.status, 200);
    QJsonObject fields = RecordFields(answer.body);
    QCOMPARE(fields.value(QStringLiteral("FSIFRE")).toString(), echoed);
    // FVarmi is true in every row, even where no password is echoed: the machine is known either
    // way.
    QCOMPARE(fields.value(QStringLiteral("FVarmi")), QJsonValue(true));
    // Everything else is what anyone gets, and nothing like a hash is anywhere in it.
    QVERIFY(!answer.body.contains("$argon2"));
    fields.remove(QStringLiteral("FSIFRE"));
    QJsonObject anyone = RecordFields(reference.body);
    QCOMPARE(anyone.value(QStringLiteral("FSIFRE")), QJsonValue(QString()));
    anyone.remove(QStringLiteral("FSIFRE"));
    // Apart from FSIFRE, the proved answer and the anonymous one must match field for field.
    QCOMPARE(fields, anyone);
    QVERIFY(!fields.value(QStringLiteral("FADI")).toString().isEmpty());
}

void TestAuthentication::theClientsOwnComparisonStillDecides()
{
    // The sign-in window's rule: name and password typed must equal the record's, and the user
    // must be active; otherwise "Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !".
    const auto accepted = [](const TSonucBilgisi &record, const QString &name,
                             const QString &password) {
        // The client accepts only on an exact match of name and password together with AKTIF equal
        // to 1.
        return record.ADI() == name && record.SIFRE() == password && record.AKTIF() == 1;
    };
    AuthServer server(*m_fixture);
    const auto signIn = [&](const Who &who) {
        platform::Connection connection = server.ConnectionAs(who);
        connection.Open();
        TServerMethods1Client proxy(&connection);
        return proxy.Devral(proxy.BuyukGetir(who.machineId));
    };
    // Even with the server's rules in place, the record the client receives must still let its own
    // comparison accept the right user.
    QVERIFY(accepted(*signIn(kBayi), kBayi.user, kBayi.password));
    const Who wrong{kBayi.machineId, kBayi.user, QStringLiteral("9999")};
    // The wrong password still gets a record, but it does not carry the typed password, so the
    // client's comparison rejects it.
    QVERIFY(!accepted(*signIn(wrong), wrong.user, wrong.password));
    const Who inactive{QStringLiteral("DEMO-PC-PASIF"), QStringLiteral("PASIF"),
                       QStringLiteral("1234")};
    // An inactive user fails the AKTIF test even with the right password.
    QVERIFY(!accepted(*signIn(inactive), inactive.user, inactive.password));
}

void TestAuthentication::aCallDoesNotPayForArgon2EveryTime()
{
    AuthServer server(*m_fixture);
    platform::Connection connection = server.ConnectionAs(kBayi);
    connection.Open();
    TServerMethods1Client proxy(&connection);
    QElapsedTimer timer;
    timer.start();
    // The first call runs the full Argon2id verification.
    QVERIFY(proxy.SepetVer2(1));
    const qint64 first = timer.nsecsElapsed();
    const int calls = 20;
    timer.restart();
    for (int i = 0; i < calls; ++i)
        QVERIFY(proxy.SepetVer2(1));
    // The average over 20 calls smooths out single slow calls.
    const qint64 each = timer.nsecsElapsed() / calls;
    qInfo("first call %.1f ms (Argon2id verification), then %.2f ms a call", first / 1e6,
          each / 1e6);
    // One slow check, then the remembered one.
    QCOMPARE(server.Auth().PasswordChecks(), 1);
    // A loose margin to absorb timing noise: with a 60 ms first call, each later call must average
    // under 20 ms.
    QVERIFY2(each * 3 < first, "the following calls should cost a fraction of the first");
}

void TestAuthentication::rememberedChecksEndWithTheirTimeOrAChangedPassword()
{
    TestClock clock;
    AuthenticationOptions options;
    // The injected clock lets the test move time past the 300 s memory without waiting.
    options.clock = clock.Function();
    options.verifiedFor = seconds(300);
    AuthServer server(*m_fixture, options);
    const Who satici{QStringLiteral("DEMO-PC-0001"), QStringLiteral("SATICI"),
                     QStringLiteral("1234")};
    const auto status = [&](const Who &who) {
        return server.Call(QStringLiteral("BalonGetir2"), Counters(2), who).status;
    };
    QCOMPARE(status(satici), 200);
    QCOMPARE(status(satici), 200);
    // Two calls but one verification: the second was taken from memory.
    QCOMPARE(server.Auth().PasswordChecks(), 1);
    // Another password of the same user is checked, not taken from memory.
    QCOMPARE(status({satici.machineId, satici.user, QStringLiteral("12345")}), 401);
    QCOMPARE(server.Auth().PasswordChecks(), 2);
    clock.Advance(seconds(299));
    // 299 s after the check is still inside the 300 s window, so there is no new verification.
    QCOMPARE(status(satici), 200);
    QCOMPARE(server.Auth().PasswordChecks(), 2);
    clock.Advance(seconds(2));
    // At 301 s the memory has lapsed. The right password is verified again, making 3, and is
    // remembered anew.
    QCOMPARE(status(satici), 200);
    QCOMPARE(server.Auth().PasswordChecks(), 3);

    // The administration command changes the password (another process would do the same to
    // the table): the old one stops at once, the new one works.
    const int customer =
        m_fixture->Db()
            .Scalar(QStringLiteral("SELECT cari_id FROM kullanici WHERE bilgisayarid = ?"),
                    {satici.machineId})
            .toInt();
    // The password is changed directly in the database, inside the remembered window.
    appserver::RegisterComputer(m_fixture->Db(), satici.machineId, satici.user,
                                QStringLiteral("yeni"), 1, customer);
    // The old password is refused on the very next call, so memory never outlives a password
    // change.
    QCOMPARE(status(satici), 401);
    QCOMPARE(status({satici.machineId, satici.user, QStringLiteral("YENI")}), 200);
    // Puts "1234" back, because later tests share this database.
    appserver::RegisterComputer(m_fixture->Db(), satici.machineId, satici.user, satici.password, 1,
                                customer);
    QCOMPARE(status(satici), 200);
}

void TestAuthentication::aDeactivatedUserIsRefusedAtOnce()
{
    AuthServer server(*m_fixture);
    const Who cari3{QStringLiteral("DEMO-PC-0003"), QStringLiteral("CARI3"),
                    QStringLiteral("1234")};
    // Customer 4 is passed for CARI3's counters.
    const auto status = [&] {
        return server.Call(QStringLiteral("BalonGetir2"), Counters(4), cari3).status;
    };
    QCOMPARE(status(), 200);
    // The user is deactivated while the earlier acceptance may still be remembered.
    m_fixture->Db().Exec(QStringLiteral("UPDATE kullanici SET aktif = 0 WHERE bilgisayarid = ?"),
                         {cari3.machineId});
    // The result is captured before the row is restored, so a failing comparison cannot leave
    // CARI3 inactive for the tests after this one.
    const int refused = status();
    m_fixture->Db().Exec(QStringLiteral("UPDATE kullanici SET aktif = 1 WHERE bilgisayarid = ?"),
                         {cari3.machineId});
    QCOMPARE(refused, 401);
    QCOMPARE(status(), 200);
}

void TestAuthentication::delaysGrowWithFailuresInARow_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("machineWait");
    QTest::addColumn<int>("addressWait");
    // Per machine the first three failures are free, then the wait doubles from 2 s. Failure 4
    // gives 2 s, 10 gives 2^7 = 128 s, 12 would give 512 s and is capped at 300 s.
    QTest::newRow("first typing error") << 1 << 0 << 0;
    QTest::newRow("third") << 3 << 0 << 0;
    QTest::newRow("fourth: the machine waits") << 4 << 2 << 0;
    QTest::newRow("fifth") << 5 << 4 << 0;
    QTest::newRow("sixth") << 6 << 8 << 0;
    QTest::newRow("tenth") << 10 << 128 << 0;
    // Per address the first ten failures are free, so failure 11 is the first to wait, 2 s.
    QTest::newRow("eleventh: the address waits too") << 11 << 256 << 2;
    QTest::newRow("twelfth: the machine's wait is capped") << 12 << 300 << 4;
    // Both rules cap at 300 s.
    QTest::newRow("a thousandth") << 1000 << 300 << 300;
}

void TestAuthentication::delaysGrowWithFailuresInARow()
{
    QFETCH(int, failures);
    QFETCH(int, machineWait);
    QFETCH(int, addressWait);
    const FailureLimits limits;
    // DelayAfter depends only on the rule and the count, so the defaults can be tested without a
    // server.
    QCOMPARE(FailedSignIns::DelayAfter(limits.perMachine, failures).count(), qint64(machineWait));
    QCOMPARE(FailedSignIns::DelayAfter(limits.perAddress, failures).count(), qint64(addressWait));
}

void TestAuthentication::failureLimitCases_data()
{
    // A script of attempts, one per step: "F machine address" a failure, "S machine" a
    // success, "W seconds" time passing; then the expected hold of a machine and an address:
    // "-" none, or "<source> <seconds left>".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("held");
    // A prefix shared by the rows below.
    const QStringList three = {"F M1 A1", "F M1 A1", "F M1 A1"};
    QTest::newRow("three typing errors cost nothing") << three << "M1"
                                                      << "A1"
                                                      << "-";
    QTest::newRow("the fourth holds the machine back") << (three + QStringList{"F M1 A1"}) << "M1"
                                                       << "A1"
                                                       << "machine 2";
    QTest::newRow("the hold runs out") << (three + QStringList{"F M1 A1", "W 2"}) << "M1"
                                       << "A1"
                                       << "-";
    // Five failures give a 4 s hold; after 1 s, 3 s are left.
    QTest::newRow("what is left of it")
        << (three + QStringList{"F M1 A1", "F M1 A1", "W 1"}) << "M1"
        << "A1"
        << "machine 3";
    QTest::newRow("the hold is the machine's, not another's")
        << (three + QStringList{"F M1 A1"}) << "M2"
        << "A2"
        << "-";
    QTest::newRow("the machine is held from any address")
        << (three + QStringList{"F M1 A1"}) << "M1"
        << "A9"
        << "machine 2";
    QTest::newRow("a success clears the machine's count")
        << (three + QStringList{"S M1", "F M1 A1"}) << "M1"
        << "A1"
        << "-";
    // After 900 s quiet, the next failure starts a new count at 1, which is free.
    QTest::newRow("a long quiet clears it") << (three + QStringList{"W 900", "F M1 A1"}) << "M1"
                                            << "A1"
                                            << "-";
    QTest::newRow("ten machines' errors from one address cost nothing")
        << QStringList{"F M1 A1", "F M2 A1", "F M3 A1", "F M4 A1", "F M5 A1",
                       "F M6 A1", "F M7 A1", "F M8 A1", "F M9 A1", "F M10 A1"}
        << "M11"
        << "A1"
        << "-";
    // The address hold falls on a machine that never failed itself.
    QTest::newRow("the eleventh holds the address back")
        << QStringList{"F M1 A1", "F M2 A1", "F M3 A1", "F M4 A1",  "F M5 A1", "F M6 A1",
                       "F M7 A1", "F M8 A1", "F M9 A1", "F M10 A1", "F M11 A1"}
        << "M12"
        << "A1"
        << "address 2";
    // Success clears only the machine's count. The address reaches 11 failures and is held.
    QTest::newRow("a success does not clear the address")
        << QStringList{"F M1 A1", "F M2 A1", "F M3 A1", "F M4 A1",  "F M5 A1", "F M6 A1",
                       "F M7 A1", "F M8 A1", "F M9 A1", "F M10 A1", "S M11",   "F M11 A1"}
        << "M12"
        << "A1"
        << "address 2";
    // M1's six failures give 8 s and A1's eleven give 2 s. The longer hold wins and is reported
    // with its source.
    QTest::newRow("the longer of two holds")
        << QStringList{"F M1 A1", "F M1 A1", "F M1 A1", "F M1 A1", "F M1 A1", "F M1 A1",
                       "F M2 A1", "F M3 A1", "F M4 A1", "F M5 A1", "F M6 A1"}
        << "M1"
        << "A1"
        << "machine 8";
    // Failures without a machine identifier count only for the address. Four stay under its free
    // ten, and M1 has no count of its own.
    QTest::newRow("no machine identifier: only the address counts")
        << QStringList{"F - A1", "F - A1", "F - A1", "F - A1"} << "M1"
        << "A1"
        << "-";
}

void TestAuthentication::failureLimitCases()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, machine);
    QFETCH(QString, address);
    QFETCH(QString, held);
    FailedSignIns failures;
    // Only differences of time matter, so any fixed starting point serves.
    appserver::auth::Clock::time_point now{std::chrono::hours(10)};
    for (const QString &step : steps) {
        const QStringList w = step.split(QLatin1Char(' '));
        // "-" stands for a failure sent without a machine identifier, recorded as an empty key.
        const QString key = w.value(1) == QLatin1String("-") ? QString() : w.value(1);
        if (w[0] == QLatin1String("F"))
            failures.Failed(key, w.value(2), now);
        else if (w[0] == QLatin1String("S"))
            failures.Succeeded(key);
        else
            now += seconds(w.value(1).toInt());
    }
    const auto hold = failures.HeldBack(machine, address, now);
    // The hold is rendered as "-" or "<source> <seconds>", the form the data rows use.
    const QString shown =
        !hold ? QStringLiteral("-")
              : QStringLiteral("%1 %2")
                    .arg(hold->source == FailedSignIns::Source::Machine ? "machine" : "address")
                    .arg(hold->wait.count());
    QCOMPARE(shown, held);
}

void TestAuthentication::heldBackSignInsAreRefusedWith429AndAClearText()
{
    TestClock clock;
    AuthenticationOptions options;
    options.clock = clock.Function();
    AuthServer server(*m_fixture, options);
    const Who wrong{kBayi.machineId, kBayi.user, QStringLiteral("0000")};
    const QJsonArray counters = Counters(1);
    // The fourth wrong attempt sets the machine's first 2 s hold.
    for (int i = 1; i <= 4; ++i)
        QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), counters, wrong).status, 401);
    // Snapshot of the verification count, to show the held calls below run no check.
    const int checks = server.Auth().PasswordChecks();

    // The right password too, while the wait runs, and the open sign-in record as well: an
    // answer must not tell a right guess from a wrong one.
    for (const Who &who : {kBayi, wrong}) {
        const RawAnswer held = server.Call(QStringLiteral("BalonGetir2"), counters, who);
        QCOMPARE(held.status, 429);
        QCOMPARE(held.error, QStringLiteral("Bu bilgisayardan art arda 4 kez hatalı kullanıcı "
                                            "adı veya şifre ile giriş denendi. Lütfen 2 saniye "
                                            "sonra tekrar deneyiniz."));
    }
    const RawAnswer record =
        server.Call(QStringLiteral("BuyukGetir"), QJsonArray{kBayi.machineId}, kBayi);
    // Even the otherwise open sign-in record is refused during the hold.
    QCOMPARE(record.status, 429);
    QCOMPARE(server.Auth().PasswordChecks(), checks); // refused without checking anything
    // Through the client's transport the text is the error it shows.
    platform::Connection connection = server.ConnectionAs(kBayi);
    connection.Open();
    TServerMethods1Client proxy(&connection);
    try {
        proxy.BuyukGetir(kBayi.machineId);
        QFAIL("a held-back sign-in was answered");
    } catch (const platform::Error &e) {
        // The client's transport surfaces the server's text in its error.
        QVERIFY2(e.Message().contains(QStringLiteral("Lütfen 2 saniye sonra tekrar deneyiniz.")),
                 qPrintable(e.Message()));
    }

    // Another computer is not held back; after the wait the right password is taken, and
    // clears the count.
    const Who other{QStringLiteral("DEMO-PC-0004"), QStringLiteral("CARI4"),
                    QStringLiteral("1234")};
    QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), Counters(5), other).status, 200);
    clock.Advance(std::chrono::milliseconds(1500));
    // At 1.5 s the 2 s hold is still running.
    QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), counters, kBayi).status, 429);
    clock.Advance(std::chrono::milliseconds(500));
    // At exactly 2 s the right password is taken.
    QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), counters, kBayi).status, 200);
    // That success cleared the count, so one new wrong attempt gets a plain 401 instead of a hold.
    QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), counters, wrong).status, 401);
    QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), counters, kBayi).status, 200);
}

void TestAuthentication::oneAddressIsHeldBackAcrossMachines()
{
    TestClock clock;
    AuthenticationOptions options;
    options.clock = clock.Function();
    // Tightens the address rule: the third failure from one address holds it for 5 s.
    options.failures.perAddress = FailureRule{2, seconds(5), seconds(60)};
    AuthServer server(*m_fixture, options);
    const QJsonArray counters = Counters(1);
    // Each unknown machine fails only once, so no machine count grows. Only the address reaches
    // three.
    for (const char *machine : {"PC-X1", "PC-X2", "PC-X3"})
        QCOMPARE(server
                     .Call(QStringLiteral("BalonGetir2"), counters,
                           {QLatin1String(machine), QStringLiteral("BAYI"), QStringLiteral("1234")})
                     .status,
                 401);
    const RawAnswer held = server.Call(QStringLiteral("BalonGetir2"), counters, kBayi);
    QCOMPARE(held.status, 429);
    // The text names the address as the source and gives the count of three.
    QVERIFY2(held.error.startsWith(QStringLiteral("Bu ağ adresinden art arda 3 kez")),
             qPrintable(held.error));
    QVERIFY2(held.error.contains(QStringLiteral("5 saniye")), qPrintable(held.error));
    // A call without credentials is not a sign-in attempt: it gets its own answer.
    QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), counters, {}).status, 401);
    clock.Advance(seconds(5));
    // After 5 s the hold has run out and the right credentials are served.
    QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), counters, kBayi).status, 200);
}

void TestAuthentication::failedSignInsAreLogged()
{
    // Installed before the server is built, so every server line is captured. Restored when the
    // test ends.
    LogCapture log;
    TestClock clock;
    AuthenticationOptions options;
    options.clock = clock.Function();
    AuthServer server(*m_fixture, options);
    const QJsonArray counters = Counters(1);
    const Who wrong{kBayi.machineId, kBayi.user, QStringLiteral("gizli-tahmin")};
    // Four wrong attempts from one machine: each is logged, and the fourth also logs the 2 s hold.
    for (int i = 0; i < 4; ++i)
        server.Call(QStringLiteral("BalonGetir2"), counters, wrong);
    // The newline in the user name tests that request text cannot start a new log line.
    server.Call(QStringLiteral("BalonGetir2"), counters,
                {QStringLiteral("PC-YOK"), QStringLiteral("X\nY"), QStringLiteral("1")});
    // Waiting out the 2 s hold lets the right password through, so the success after failures is
    // logged too.
    clock.Advance(seconds(2));
    QCOMPARE(server.Call(QStringLiteral("BalonGetir2"), counters, kBayi).status, 200);
    const QStringList lines = log.Lines();
    const QString all = lines.join(QLatin1Char('\n'));
    // Exactly four lines for the four wrong passwords.
    QCOMPARE(lines
                 .filter(QStringLiteral("failed sign-in of user \"BAYI\" on machine "
                                        "\"DEMO-PC-0000\" from 127.0.0.1: wrong password"))
                 .size(),
             4);
    // The fourth line gives both counts. The next failure, from PC-YOK, adds only to the address.
    QVERIFY2(all.contains(QStringLiteral("(4 in a row from this machine, 4 from this address)")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("sign-ins from machine \"DEMO-PC-0000\" held back for 2 s "
                                         "after 4 failed attempts in a row")),
             qPrintable(all));
    // Text from the request cannot start a line of its own.
    QVERIFY2(all.contains(QStringLiteral("user \"X?Y\" on machine \"PC-YOK\" from 127.0.0.1: no "
                                         "such user on that machine")),
             qPrintable(all));
    // A success after failures is logged with the number of failures it ended.
    QVERIFY2(all.contains(QStringLiteral("user \"BAYI\" signed in on machine \"DEMO-PC-0000\" from "
                                         "127.0.0.1 after 4 failed attempts")),
             qPrintable(all));
    // Never a password.
    QVERIFY(!all.contains(QStringLiteral("gizli-tahmin")));
    // The right password sent on the last call is also absent.
    QVERIFY(!all.contains(QStringLiteral("1234")));
}

QTEST_MAIN(TestAuthentication)
#include "test_authentication.moc"
