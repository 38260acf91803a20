// The outbox's way to the wholesaler: the comma text read back into lines, the message the relay
// receives, the delivery rounds (with a recording transport), and the whole road from a client's
// call to a test SMTP server on the loopback address.
#include "contentfixture.h"

#include "appserver/content/mailrelay.h"
#include "appserver/data/admin.h"
#include "appserver/data/database.h"
#include "platform/connection.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "support/scratchdatabase.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using namespace appserver::content;

// Each test runs on its own scratch database, made in init and dropped in cleanup. Queue and
// Configure write outbox rows and relay settings into it, and the tests then run delivery rounds
// against it.
class TestMailRelay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commaTextReadsBackIntoLines_data();
    void commaTextReadsBackIntoLines();
    void senderTextCannotAddAHeader();
    void withoutARelayMailStaysQueuedAndIsListed();
    void deliveredRequestIsMarkedAndForgetsThePassword();
    void freeTextMailCarriesTheLinesAndNoPassword();
    void recipientIsTheRowsOwnElseTheFirmsInbox_data();
    void recipientIsTheRowsOwnElseTheFirmsInbox();
    void refusedMailIsTriedAgainUntilGivenUp();
    void unreachableRelayStopsTheRoundWithoutCountingAnAttempt();
    void serversOnOneDatabaseSendEachMailOnce();
    void sentMailReachesTheSmtpServer();
    void loginGoesToTheRelayOnlyOverTls_data();
    void loginGoesToTheRelayOnlyOverTls();

private:
    qint64 Queue(const QString &kind, const QString &recipient, const QString &subject,
                 const QString &body = {}, const QString &password = {});
    // Sets the relay host, the sender and the firm inbox. The recording transports never connect,
    // so any host name serves to let rounds hand mail over; without a host, nothing is handed
    // over.
    void Configure(const QString &host = QStringLiteral("relay.example"));

    // Owns the database. m_db points into it, which is why cleanup clears the pointer before
    // resetting this.
    std::unique_ptr<testsupport::ScratchDatabase> m_scratch;
    appserver::Database *m_db = nullptr;
};

namespace {

// Records what the relay was given; raises what the test asks for.
struct Recorder
{
    // Every mail handed to the transport, in call order, including a mail for which fail then
    // threw.
    std::vector<OutgoingMail> sent;
    // Runs after the mail is recorded, so a test can make the transport throw a refusal or an
    // unreachable-relay error and still see what was attempted.
    std::function<void()> fail;
    MailTransport Transport()
    {
        // The lambda keeps a pointer to this Recorder, so the Recorder must outlive every round
        // that uses the transport.
        return [this](const RelaySettings &, const OutgoingMail &mail) {
            sent.push_back(mail);
            if (fail)
                fail();
        };
    }
};

// Reads one column of an outbox row as text. The column name is formatted into the statement while
// the id is bound, so callers pass fixed names. A NULL column reads as an empty string, which is
// how an unsent row's gonderildi shows.
QString Column(appserver::Database &db, qint64 id, const char *column)
{
    return db
        .Scalar(
            QStringLiteral("SELECT %1 FROM giden_posta WHERE id = ?").arg(QLatin1String(column)),
            {id})
        .toString();
}

} // namespace

void TestMailRelay::init()
{
    // A fresh database per test keeps queued rows and settings from one test out of the next.
    m_scratch = std::make_unique<testsupport::ScratchDatabase>();
    m_db = &m_scratch->Db();
}

void TestMailRelay::cleanup()
{
    m_db = nullptr;
    m_scratch.reset();
}

qint64 TestMailRelay::Queue(const QString &kind, const QString &recipient, const QString &subject,
                            const QString &body, const QString &password)
{
    return m_db->Insert(
        QStringLiteral("INSERT INTO giden_posta (tur, bilgisayarid, alici, baslik, firmaadi,"
                       " adres1, ilce, sehir, telefon, yetkili, kullaniciadi, sifre, mail,"
                       " kargoambar, konu, zaman)"
                       " VALUES (?, 'PC-1', ?, ?, 'ÖZ KARDEŞLER OTO', 'Sanayi Sitesi', 'Merkez',"
                       " 'Bursa', '0224 000 0000', 'Mehmet Öz', 'AHMET', ?, 'ahmet@example.com',"
                       " 'Aras', ?, ?)"),
        {kind, recipient, subject, password, body, appserver::NowText()});
}

void TestMailRelay::Configure(const QString &host)
{
    appserver::SetSetting(*m_db, QStringLiteral("smtp-host"), host);
    appserver::SetSetting(*m_db, QStringLiteral("smtp-from"),
                          QStringLiteral("b2b@dorvena.example"));
    appserver::SetSetting(*m_db, QStringLiteral("smtp-to"), QStringLiteral("info@dorvena.example"));
}

void TestMailRelay::commaTextReadsBackIntoLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lines"); // joined by "|"; "-" when it is not comma text
    QTest::newRow("quoted and plain") << "\"Merhaba dünya\",Tamam"
                                      << "Merhaba dünya|Tamam";
    // A doubled quote inside quotes reads back as one quote character.
    QTest::newRow("doubled quote") << "\"15\"\" jant\""
                                   << "15\" jant";
    // Empty fields between commas become empty lines, and a trailing comma leaves an empty last
    // line: "a," gives "a" and "", joined here as "a|".
    QTest::newRow("empty line kept") << "a,,b"
                                     << "a||b";
    QTest::newRow("last line empty") << "a,"
                                     << "a|";
    QTest::newRow("comma inside quotes") << "\"1,5 lt\",x"
                                         << "1,5 lt|x";
    // This row and the next two are not comma text at all, so CommaTextLines returns no value
    // rather than a best guess.
    QTest::newRow("unclosed quote") << "\"abc"
                                    << "-";
    QTest::newRow("blank outside quotes") << "iki kelime"
                                          << "-";
    QTest::newRow("text after a closing quote") << "\"a\"b"
                                                << "-";
}

void TestMailRelay::commaTextReadsBackIntoLines()
{
    QFETCH(QString, text);
    QFETCH(QString, lines);
    const std::optional<QStringList> got = CommaTextLines(text);
    // An empty optional is written as "-" so that refusals compare against the same column as
    // successes.
    QCOMPARE(got ? got->join(QLatin1Char('|')) : QStringLiteral("-"), lines);
}

// Every field a sender controls carries CR LF followed by a header line. The test builds the raw
// message and checks that none of them became a header of its own.
void TestMailRelay::senderTextCannotAddAHeader()
{
    OutgoingMail mail;
    mail.id = 7;
    mail.from = QStringLiteral("b2b@dorvena.example");
    mail.to = QStringLiteral("ahmet@dorvena.example");
    mail.replyTo = QStringLiteral("x@example.com\r\nBcc: y@example.com");
    mail.subject = QStringLiteral("Fren\r\nBcc: z@example.com");
    mail.body = QStringLiteral("satır\r\n.\r\nBcc: w@example.com");
    const QByteArray text = MessageText(mail, QDateTime::currentDateTime());
    // The header block is everything before the first empty line. Splitting on LF alone leaves a
    // CR on each line, which trimmed removes before the comparison.
    const QList<QByteArray> headers = text.left(text.indexOf("\r\n\r\n")).split('\n');
    // The reply-to value itself holds a line break, so this also requires the message to carry no
    // Reply-To header at all. Trimming makes a continuation line that begins with whitespace and
    // then "Bcc" count too.
    for (const QByteArray &line : headers)
        QVERIFY2(!line.trimmed().toLower().startsWith("bcc") &&
                     !line.trimmed().toLower().startsWith("reply-to"),
                 line.constData());
    // The body is base64: no line of it can end the message or look like a header.
    const QByteArray body = text.mid(text.indexOf("\r\n\r\n") + 4);
    // The expected bytes are the UTF-8 text of the body, so the body goes out UTF-8 encoded under
    // base64.
    QCOMPARE(QByteArray::fromBase64(body), QByteArray("satır\r\n.\r\nBcc: w@example.com"));
    QVERIFY(!body.contains("\r\n.\r\n"));
}

// No smtp-host is set here, so the round hands nothing over and the row stays in the queue.
void TestMailRelay::withoutARelayMailStaysQueuedAndIsListed()
{
    Queue(QStringLiteral("mail"), QStringLiteral("ahmet@dorvena.example"), QStringLiteral("Fren"));
    Recorder recorder;
    const DeliveryRound round = DeliverQueuedMail(*m_db, recorder.Transport());
    QCOMPARE(round.delivered, 0);
    QVERIFY(recorder.sent.empty());
    QCOMPARE(int(QueuedMails(*m_db).size()), 1);
    // Listing lines put two spaces between the kind, the computer id, "to" and the recipient, and
    // quote the subject.
    const QString listing = OutboxListing(*m_db);
    QVERIFY2(listing.contains(QStringLiteral("mail  PC-1  to ahmet@dorvena.example  \"Fren\"")),
             qPrintable(listing));
}

// A request (kind istek) body is built from the row's fields as labelled lines in a fixed order.
// Unlike a free-text mail, it includes the wanted password. The empty tax office line is there
// because Queue never fills those columns.
void TestMailRelay::deliveredRequestIsMarkedAndForgetsThePassword()
{
    Configure();
    const qint64 id = Queue(QStringLiteral("istek"), QStringLiteral("ahmet@dorvena.example"),
                            QStringLiteral("Şifre Değiştirme İsteği"), {}, QStringLiteral("yeni1"));
    Recorder recorder;
    QCOMPARE(DeliverQueuedMail(*m_db, recorder.Transport()).delivered, 1);
    QCOMPARE(int(recorder.sent.size()), 1);
    const OutgoingMail &mail = recorder.sent.front();
    QCOMPARE(mail.from, QStringLiteral("b2b@dorvena.example"));
    QCOMPARE(mail.to, QStringLiteral("ahmet@dorvena.example"));
    // The reply address comes from the row's mail column, so answers go to the customer and not to
    // the sender address.
    QCOMPARE(mail.replyTo, QStringLiteral("ahmet@example.com"));
    QCOMPARE(mail.subject, QStringLiteral("Şifre Değiştirme İsteği"));
    QCOMPARE(mail.body, QStringLiteral("Firma Adı: ÖZ KARDEŞLER OTO\n"
                                       "Adres: Sanayi Sitesi\n"
                                       "İlçe/Şehir: Merkez / Bursa\n"
                                       "Telefon/Fax: 0224 000 0000\n"
                                       "Vergi Dairesi / No: \n"
                                       "Yetkili: Mehmet Öz\n"
                                       "Kullanıcı Adı: AHMET\n"
                                       "Şifre: yeni1\n"
                                       "Mail: ahmet@example.com\n"
                                       "Kargo Ambar: Aras\n"
                                       "Bilgisayar ID: PC-1"));
    // A sent row gets a gonderildi value and an emptied sifre. QueuedMails no longer returns it,
    // so the next round finds nothing.
    QVERIFY(!Column(*m_db, id, "gonderildi").isEmpty());
    QCOMPARE(Column(*m_db, id, "sifre"), QString());
    QVERIFY(QueuedMails(*m_db).empty());
    // Delivered once only.
    QCOMPARE(DeliverQueuedMail(*m_db, recorder.Transport()).delivered, 0);
}

// For kind mail the konu column is comma text. "\"Merhaba dünya\",,Tamam" reads as three lines,
// joined by newlines into "Merhaba dünya\n\nTamam", then followed by a blank line, the "-- "
// signature separator and the firm details without the password line.
void TestMailRelay::freeTextMailCarriesTheLinesAndNoPassword()
{
    Configure();
    Queue(QStringLiteral("mail"), QStringLiteral("ahmet@dorvena.example"), QStringLiteral("Fren"),
          QStringLiteral("\"Merhaba dünya\",,Tamam"), QStringLiteral("1234"));
    Recorder recorder;
    DeliverQueuedMail(*m_db, recorder.Transport());
    QCOMPARE(int(recorder.sent.size()), 1);
    const QString body = recorder.sent.front().body;
    QVERIFY2(body.startsWith(QStringLiteral("Merhaba dünya\n\nTamam\n\n-- \nFirma Adı: ÖZ")),
             qPrintable(body));
    // The queued password "1234" must appear nowhere, not even under its label.
    QVERIFY2(!body.contains(QStringLiteral("Şifre")) && !body.contains(QStringLiteral("1234")),
             qPrintable(body));
}

// Each row pairs a kind and the row's recipient with the firm inbox setting. The expected To is
// the recipient when it is usable, else the inbox, except for reminders.
void TestMailRelay::recipientIsTheRowsOwnElseTheFirmsInbox_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("inbox");
    QTest::addColumn<QString>("to"); // empty: refused, nothing handed to the relay
    QTest::newRow("salesperson") << "mail"
                                 << "ahmet@dorvena.example"
                                 << "info@dorvena.example"
                                 << "ahmet@dorvena.example";
    QTest::newRow("no salesperson: the inbox") << "istek"
                                               << ""
                                               << "info@dorvena.example"
                                               << "info@dorvena.example";
    // A recipient holding CR LF is not used at all. The mail falls back to the inbox instead of
    // carrying an extra envelope command.
    QTest::newRow("a recipient with a line break: the inbox") << "mail"
                                                              << "a@b.c\r\nRCPT TO:<x@y.z>"
                                                              << "info@dorvena.example"
                                                              << "info@dorvena.example";
    QTest::newRow("no address and no inbox") << "mail"
                                             << ""
                                             << ""
                                             << "";
    // A reminder (kind hatirlatma) without its own recipient is refused even though an inbox is
    // set.
    QTest::newRow("a reminder goes to its user only") << "hatirlatma"
                                                      << ""
                                                      << "info@dorvena.example"
                                                      << "";
}

void TestMailRelay::recipientIsTheRowsOwnElseTheFirmsInbox()
{
    QFETCH(QString, kind);
    QFETCH(QString, recipient);
    QFETCH(QString, inbox);
    QFETCH(QString, to);
    Configure();
    // Overrides the inbox that Configure set, including with an empty value.
    appserver::SetSetting(*m_db, QStringLiteral("smtp-to"), inbox);
    const qint64 id = Queue(kind, recipient, QStringLiteral("Konu"));
    Recorder recorder;
    const DeliveryRound round = DeliverQueuedMail(*m_db, recorder.Transport());
    QCOMPARE(recorder.sent.empty() ? QString() : recorder.sent.front().to, to);
    QCOMPARE(round.delivered, to.isEmpty() ? 0 : 1);
    // A refused row counts one attempt and a delivered one keeps zero.
    QCOMPARE(Column(*m_db, id, "deneme").toInt(), to.isEmpty() ? 1 : 0);
}

// The transport throws an ordinary error, which counts as a refusal of that mail. Each round adds
// one attempt until kMaxDeliveryAttempts is reached, after which the row is no longer handed over;
// the two extra rounds check that.
void TestMailRelay::refusedMailIsTriedAgainUntilGivenUp()
{
    Configure();
    const qint64 id = Queue(QStringLiteral("mail"), QStringLiteral("ahmet@dorvena.example"),
                            QStringLiteral("Fren"));
    Recorder recorder;
    recorder.fail = [] { throw platform::Error(QStringLiteral("550 mailbox unavailable")); };
    for (int i = 0; i < kMaxDeliveryAttempts + 2; ++i)
        DeliverQueuedMail(*m_db, recorder.Transport());
    QCOMPARE(int(recorder.sent.size()), kMaxDeliveryAttempts);
    QCOMPARE(Column(*m_db, id, "deneme").toInt(), kMaxDeliveryAttempts);
    QVERIFY(Column(*m_db, id, "gonderildi").isEmpty());
    const QString listing = OutboxListing(*m_db);
    // The given-up row stays unsent and is listed together with the last error text.
    QVERIFY2(listing.contains(QStringLiteral("given up")) &&
                 listing.contains(QStringLiteral("550 mailbox unavailable")),
             qPrintable(listing));
}

// RelayUnavailable on the first mail ends the round at once. The second mail is never handed over,
// the first keeps zero attempts, and both stay queued for a later round.
void TestMailRelay::unreachableRelayStopsTheRoundWithoutCountingAnAttempt()
{
    Configure();
    const qint64 first =
        Queue(QStringLiteral("mail"), QStringLiteral("ahmet@dorvena.example"), QStringLiteral("1"));
    Queue(QStringLiteral("mail"), QStringLiteral("ahmet@dorvena.example"), QStringLiteral("2"));
    Recorder recorder;
    recorder.fail = [] { throw RelayUnavailable(QStringLiteral("Couldn't connect to server")); };
    const DeliveryRound round = DeliverQueuedMail(*m_db, recorder.Transport());
    QVERIFY(round.relayUnavailable);
    QCOMPARE(int(recorder.sent.size()), 1);
    QCOMPARE(Column(*m_db, first, "deneme").toInt(), 0);
    QCOMPARE(int(QueuedMails(*m_db).size()), 2);
}

// Two threads, each with its own connection to one PostgreSQL database, run rounds at the same
// time over five mails. On SQLite the test is skipped.
void TestMailRelay::serversOnOneDatabaseSendEachMailOnce()
{
    if (m_scratch->IsSqlite())
        QSKIP("Server instances share a PostgreSQL database (set B2B_TEST_PGSQL)");
    Configure();
    for (int i = 0; i < 5; ++i)
        Queue(QStringLiteral("mail"), QStringLiteral("ahmet@dorvena.example"),
              QStringLiteral("Fren %1").arg(i));
    // Two instances' relays wake together; each mail takes a while to hand over.
    std::atomic<int> sent{0};
    // Counts hand-overs from both threads, hence atomic. The 60 ms pause keeps both rounds running
    // at once, so they meet over the same rows.
    const MailTransport slow = [&sent](const RelaySettings &, const OutgoingMail &) {
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    };
    // Each thread writes only its own slot, and the slots are read only after join.
    int delivered[2] = {0, 0};
    std::vector<std::thread> instances;
    for (int i = 0; i < 2; ++i)
        instances.emplace_back([&, i] {
            // Each thread opens its own Database because a Qt SQL connection may only be used from
            // the thread that created it.
            appserver::Database own(m_scratch->Options());
            delivered[i] = DeliverQueuedMail(own, slow).delivered;
        });
    for (std::thread &t : instances)
        t.join();

    // Five hand-overs and five reported deliveries together mean no mail went out twice and none
    // was skipped.
    QCOMPARE(sent.load(), 5);
    QCOMPARE(delivered[0] + delivered[1], 5);
    QVERIFY(QueuedMails(*m_db).empty());
    // The turn is given back: a later round finds the next mail.
    Queue(QStringLiteral("mail"), QStringLiteral("ahmet@dorvena.example"), QStringLiteral("Son"));
    // The two rounds must not leave the queue held; otherwise this round on the test's own
    // connection would deliver nothing.
    QCOMPARE(DeliverQueuedMail(*m_db, slow).delivered, 1);
}

// Runs the whole path. A client call queues mail, a later call wakes the relay, and a Python
// aiosmtpd sink on the loopback address writes each received mail as a numbered JSON file into a
// temporary directory. The test is skipped when aiosmtpd is missing.
void TestMailRelay::sentMailReachesTheSmtpServer()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
        QSKIP("python3-aiosmtpd is installed by scripts/deps.sh");
    QTemporaryDir inbox;
    QProcess smtp;
    smtp.start(python, {QFINDTESTDATA("smtpsink.py"), inbox.path()});
    // The guard kills the sink even when a failing check returns from the test early.
    const auto stop = qScopeGuard([&smtp] {
        smtp.kill();
        smtp.waitForFinished();
    });
    // Once it listens, the sink prints "PORT n" as its first line. "PORT " is five bytes, so
    // mid(5) is the port number.
    QVERIFY(smtp.waitForReadyRead(20000));
    const QByteArray ready = smtp.readLine().trimmed();
    QVERIFY2(ready.startsWith("PORT "), ready.constData());

    ContentFixture fixture;
    const auto connection = fixture.connect(); // PC-BAYI, customer 1, salesperson AHMET
    TServerMethods1Client proxy(connection.get());
    // Without a relay the mail is kept, and the administrator sees it waiting.
    proxy.MailGonserCariNormal(QStringLiteral("PC-BAYI"), QStringLiteral("Fren balatası"),
                               QStringLiteral("ÖZ KARDEŞLER OTO"), {}, {}, {}, {}, {}, {}, {}, {},
                               {}, QStringLiteral("BAYI"), QStringLiteral("GIZLI1"),
                               QStringLiteral("bayi@example.com"), {},
                               QStringLiteral("\"Ön balata var mı?\",Teşekkürler"));
    QVERIFY2(OutboxListing(fixture.db()).contains(QStringLiteral("\"Fren balatası\"")),
             qPrintable(OutboxListing(fixture.db())));

    // No smtp-to is set, so the first mail goes to the salesperson's own address, as checked
    // below.
    appserver::SetSetting(fixture.db(), QStringLiteral("smtp-host"), QStringLiteral("127.0.0.1"));
    appserver::SetSetting(fixture.db(), QStringLiteral("smtp-port"),
                          QString::fromLatin1(ready.mid(5)));
    appserver::SetSetting(fixture.db(), QStringLiteral("smtp-from"),
                          QStringLiteral("b2b@dorvena.example"));
    // The next request wakes the relay, which takes both, oldest first.
    proxy.MailGonserCari(QStringLiteral("PC-BAYI"), QStringLiteral("Şifre Değiştirme İsteği"),
                         QStringLiteral("ÖZ KARDEŞLER OTO"), QStringLiteral("Sanayi Sitesi"), {},
                         QStringLiteral("Osmangazi"), QStringLiteral("Bursa"),
                         QStringLiteral("0224 000 0000"), {}, {}, {}, QStringLiteral("Mehmet Öz"),
                         QStringLiteral("BAYI"), QStringLiteral("yeni1"),
                         QStringLiteral("bayi@example.com"), QStringLiteral("Aras"));
    const QDir dir(inbox.path());
    // The files may appear after the call returns, so the test polls: up to 20 s for both files,
    // then up to 5 s for the rows to leave the queue, which is checked separately from the files.
    QTRY_COMPARE_WITH_TIMEOUT(dir.entryList({QStringLiteral("*.json")}).size(), 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QueuedMails(fixture.db()).empty(), 5000);

    // Reads one file as a JSON object. A missing or unreadable file gives an empty object, so the
    // comparisons fail instead of crashing.
    const auto read = [&dir](const char *name) {
        QFile f(dir.filePath(QLatin1String(name)));
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object();
    };
    const QJsonObject mail = read("0.json");
    QCOMPARE(mail["from"].toString(), QStringLiteral("b2b@dorvena.example"));
    QCOMPARE(mail["to"].toArray(), QJsonArray{QStringLiteral("ahmet@dorvena.example")});
    QCOMPARE(mail["subject"].toString(), QStringLiteral("Fren balatası"));
    QCOMPARE(mail["replyTo"].toString(), QStringLiteral("bayi@example.com"));
    QVERIFY2(mail["body"].toString().startsWith(QStringLiteral(
                 "Ön balata var mı?\nTeşekkürler\n\n-- \nFirma Adı: ÖZ KARDEŞLER OTO")),
             qPrintable(mail["body"].toString()));
    QVERIFY(!mail["body"].toString().contains(QStringLiteral("GIZLI1")));

    const QJsonObject request = read("1.json");
    QCOMPARE(request["subject"].toString(), QStringLiteral("Şifre Değiştirme İsteği"));
    QVERIFY2(request["body"].toString().contains(
                 QStringLiteral("İlçe/Şehir: Osmangazi / Bursa\nTelefon/Fax: 0224 000 0000\n")) &&
                 request["body"].toString().contains(
                     QStringLiteral("Şifre: yeni1\nMail: bayi@example.com\nKargo Ambar: Aras\n"
                                    "Bilgisayar ID: PC-BAYI")),
             qPrintable(request["body"].toString()));
    // Once gone, the outbox no longer keeps the wanted password.
    QCOMPARE(fixture.db()
                 .Scalar(QStringLiteral("SELECT COUNT(*) FROM giden_posta WHERE sifre <> '' OR "
                                        "gonderildi IS NULL"))
                 .toInt(),
             0);
}

void TestMailRelay::loginGoesToTheRelayOnlyOverTls_data()
{
    // With relayTls the sink requires TLS and accepts only the login b2b with s3cret; without it
    // the sink runs plain.
    QTest::addColumn<bool>("relayTls");
    QTest::addColumn<QString>("password"); // the server's; the relay takes "s3cret"
    QTest::addColumn<bool>("delivered");
    QTest::newRow("TLS and the right login") << true << "s3cret" << true;
    // The password is never sent in clear: the mail waits instead.
    QTest::newRow("relay without TLS") << false << "s3cret" << false;
    // With the wrong password the round reports an unavailable relay, leaving the mail queued with
    // no attempt counted.
    QTest::newRow("wrong password") << true << "guess" << false;
}

void TestMailRelay::loginGoesToTheRelayOnlyOverTls()
{
    QFETCH(bool, relayTls);
    QFETCH(QString, password);
    QFETCH(bool, delivered);
    const QString python = QStringLiteral("/usr/bin/python3");
    if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
        QSKIP("python3-aiosmtpd is installed by scripts/deps.sh");
    QTemporaryDir inbox, keys;
    const QString cert = keys.filePath(QStringLiteral("relay.pem"));
    const QString key = keys.filePath(QStringLiteral("relay.key"));
    QCOMPARE(QProcess::execute(
                 QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                  QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                  QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                  QStringLiteral("-out"), cert}),
             0);
    QProcess smtp;
    // The sink's errors go to the test's stderr, while its stdout stays free for the PORT line.
    smtp.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QFINDTESTDATA("smtpsink.py"), inbox.path()};
    // The certificate, key, user and password are passed only in the TLS rows.
    if (relayTls)
        arguments << cert << key << QStringLiteral("b2b") << QStringLiteral("s3cret");
    smtp.start(python, arguments);
    const auto stop = qScopeGuard([&smtp] {
        smtp.kill();
        smtp.waitForFinished();
    });
    QVERIFY(smtp.waitForReadyRead(20000));
    const QByteArray ready = smtp.readLine().trimmed();
    QVERIFY2(ready.startsWith("PORT "), ready.constData());
    Configure(QStringLiteral("127.0.0.1"));
    appserver::SetSetting(*m_db, QStringLiteral("smtp-port"), QString::fromLatin1(ready.mid(5)));
    // The sink's own self-signed certificate is set as the relay's CA.
    appserver::SetSetting(*m_db, QStringLiteral("smtp-ca"), cert);
    const qint64 id = Queue(QStringLiteral("mail"), QStringLiteral("ahmet@dorvena.example"),
                            QStringLiteral("Fren"));

    // What the courier does with the server's login.
    const DeliveryRound round =
        DeliverQueuedMail(*m_db, [&](const RelaySettings &relay, const OutgoingMail &mail) {
            // Copies the settings the round passes and adds the login before the real SMTP
            // exchange, so only the password differs between rows.
            RelaySettings withLogin = relay;
            withLogin.login = {QStringLiteral("b2b"), password};
            SmtpSend(withLogin, mail);
        });

    QCOMPARE(round.delivered, delivered ? 1 : 0);
    // In both failing rows, a refused or withheld login is reported as an unavailable relay and
    // not as a delivery.
    QCOMPARE(round.relayUnavailable, !delivered);
    const QDir dir(inbox.path());
    QCOMPARE(dir.entryList({QStringLiteral("*.json")}).size(), delivered ? 1 : 0);
    if (delivered) {
        QFile f(dir.filePath(QStringLiteral("0.json")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The sink records the login name used, which shows the login actually took place.
        QCOMPARE(QJsonDocument::fromJson(f.readAll()).object()["login"].toString(),
                 QStringLiteral("b2b"));
        return;
    }
    // Kept for a later round, no refusal counted against it.
    QCOMPARE(QueuedMails(*m_db).size(), size_t(1));
    QCOMPARE(Column(*m_db, id, "deneme").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestMailRelay)
#include "test_mailrelay.moc"
