/*
 * Drives the web host that a ContentFixture serves over real HTTP, through an httplib client on
 * 127.0.0.1. It covers plain pages and their headers, the address echo, item pictures, the
 * installer download, the escaping of query values, the access-request form with its checks and
 * per-computer limit, the card payment form, and the refusal of other methods and body types. Each
 * test goes through start(), which builds a fresh fixture whose card bookings are handled by a
 * Recorder, so orders() can read back what was booked. paymentToken loads the payment page and
 * takes the form's hidden islem token, paymentForm wraps that token in a valid card form, and
 * postForm sends it URL-encoded.
 */
#include "contentfixture.h"

#include "appserver/content/contentadmin.h"
#include "appserver/data/database.h"
#include "appserver/transport/httpserver.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/notificationchannel.h"
#include "common/core/error.h"
#include "support/testserver.h"

#include <QDate>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>
#include <future>
#include <httplib.h>
#include <mutex>

using appserver::content::CardPaymentOrder;
using appserver::content::CardPaymentProvider;

// The firm's web host pages over HTTP, as a browser or the client reaches them.
class TestWebHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagesAnswerWithStatusAndType_data();
    void pagesAnswerWithStatusAndType();
    void addressEchoGivesTheCallersAddress();
    void itemPictureIsTheStoredJpeg();
    void installerIsServedWhileItsFileExists();
    void hostileQueryValuesAreEscaped_data();
    void hostileQueryValuesAreEscaped();
    void accessRequestIsKept();
    void accessRequestNeedsItsFields_data();
    void accessRequestNeedsItsFields();
    void accessRequestsOfOneComputerAreLimited();
    void cardPaymentIsBookedOncePerForm();
    void formOfOneInstanceIsGoodAtAnother();
    void cardPaymentRefusesBadInput_data();
    void cardPaymentRefusesBadInput();
    void cardPaymentWithoutBookingTakesNothing();
    void failedBookingLeavesTheFormUsable();
    void refusesOtherMethodsAndBodies_data();
    void refusesOtherMethodsAndBodies();
    void paymentPageShowsOnlyWhatTheAddressSays_data();
    void paymentPageShowsOnlyWhatTheAddressSays();
    void cardPaymentWithoutProviderRecordsNothing();
    void channelIsNotServedOnTheWebPort();

private:
    // Shared between the test and the server's request threads, so every access takes the lock.
    // When fail is true, the next booking throws.
    struct Recorder
    {
        std::mutex lock;
        std::vector<CardPaymentOrder> orders;
        bool fail = false;
    };
    // The host with the simulated bank (the demonstration) unless a test says otherwise.
    void start(bool withRecorder,
               CardPaymentProvider provider = CardPaymentProvider::SimulatedBank);
    httplib::Result get(const QString &path);
    httplib::Result postForm(const QString &path, const QList<QPair<QString, QString>> &fields);
    QString paymentToken(int customer);
    QList<QPair<QString, QString>> paymentForm(const QString &token) const;
    std::vector<CardPaymentOrder> orders();

    std::shared_ptr<Recorder> m_recorder;
    std::unique_ptr<ContentFixture> m_fixture;
    std::unique_ptr<httplib::Client> m_client;
};

namespace {

QByteArray Body(const httplib::Result &r)
{
    // Expects the result to hold a response.
    return QByteArray::fromStdString(r->body);
}

QString Expiry()
{
    // December two years ahead, as MM/YY with a two-digit year, so the expiry never counts as
    // past.
    return QStringLiteral("12/%1").arg(QDate::currentDate().year() + 2 - 2000);
}

} // namespace

void TestWebHost::init()
{
    start(true);
}

void TestWebHost::cleanup()
{
    m_client.reset();
    m_fixture.reset();
    m_recorder.reset();
}

void TestWebHost::start(bool withRecorder, CardPaymentProvider provider)
{
    // The client and fixture go before the new Recorder is made, so the old server stops while it
    // still holds its own copy of the old Recorder.
    m_client.reset();
    m_fixture.reset();
    m_recorder = std::make_shared<Recorder>();
    appserver::WebHostOptions options;
    options.paymentProvider = provider;
    if (withRecorder) {
        // The lambda holds its own shared_ptr copy, so the Recorder lives as long as the server
        // may call it.
        options.recordCardPayment = [recorder = m_recorder](appserver::Database &,
                                                            const CardPaymentOrder &order) {
            std::lock_guard guard(recorder->lock);
            if (recorder->fail)
                throw platform::Error(QStringLiteral("ledger closed"));
            recorder->orders.push_back(order);
            // Receipt numbers start at 101 for the first booked order, the number
            // cardPaymentIsBookedOncePerForm looks for.
            return qint32(100 + recorder->orders.size());
        };
    }
    m_fixture = std::make_unique<ContentFixture>(std::move(options));
    m_client = std::make_unique<httplib::Client>("127.0.0.1", m_fixture->server().port());
    // With URL encoding off, the client sends paths exactly as written. Pre-encoded hostile values
    // and %20 therefore reach the server unchanged instead of being encoded twice.
    m_client->set_url_encode(false);
}

httplib::Result TestWebHost::get(const QString &path)
{
    return m_client->Get(path.toStdString());
}

httplib::Result TestWebHost::postForm(const QString &path,
                                      const QList<QPair<QString, QString>> &fields)
{
    // Fields are joined in their given order as name=value pairs separated by &, each part
    // percent-encoded. An empty list gives an empty body.
    QByteArray body;
    for (const auto &[name, value] : fields)
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                QUrl::toPercentEncoding(value);
    return m_client->Post(path.toStdString(), body.toStdString(),
                          "application/x-www-form-urlencoded");
}

// Loads the payment page for the customer and takes the hidden islem value from it. The result is
// empty when the page has no such field.
QString TestWebHost::paymentToken(int customer)
{
    const httplib::Result page =
        get(QStringLiteral("/miravel.html?carino=%1&sube=MERKEZ&firmasi=X&bakiye=1234.50")
                .arg(customer));
    // Being static, the expression is compiled once for all calls.
    static const QRegularExpression token(QStringLiteral("name=\"islem\" value=\"([^\"]+)\""));
    return token.match(QString::fromUtf8(Body(page))).captured(1);
}

QList<QPair<QString, QString>> TestWebHost::paymentForm(const QString &token) const
{
    // A complete valid form for customer 1. The amount uses Turkish grouping, so "1.234,50" means
    // 1234.50. The holder's double space is booked as one space. The spaced card number passes the
    // check digit test, and its last four digits are 1111.
    return {{QStringLiteral("carino"), QStringLiteral("1")},
            {QStringLiteral("sube"), QStringLiteral("MERKEZ")},
            {QStringLiteral("bakiye"), QStringLiteral("1234.50")},
            {QStringLiteral("islem"), token},
            {QStringLiteral("tutar"), QStringLiteral("1.234,50")},
            {QStringLiteral("kartsahibi"), QStringLiteral("ALİ  ÖZ")},
            {QStringLiteral("kartno"), QStringLiteral("4111 1111 1111 1111")},
            {QStringLiteral("sonkullanma"), Expiry()},
            {QStringLiteral("cvv"), QStringLiteral("123")}};
}

std::vector<CardPaymentOrder> TestWebHost::orders()
{
    // Copies the orders under the lock, since server threads may still append while the caller
    // reads.
    std::lock_guard guard(m_recorder->lock);
    return m_recorder->orders;
}

void TestWebHost::pagesAnswerWithStatusAndType_data()
{
    // Each row gives a path, the expected status and the start of the Content-Type; HTML rows also
    // get the security header checks.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("type");
    const QString html = QStringLiteral("text/html; charset=utf-8");
    const QString text = QStringLiteral("text/plain; charset=utf-8");
    QTest::newRow("web site") << QStringLiteral("/") << 200 << html;
    QTest::newRow("web site page") << QStringLiteral("/index.html") << 200 << html;
    QTest::newRow("address echo") << QStringLiteral("/ip") << 200 << text;
    QTest::newRow("maker's address echo") << QStringLiteral("/ip.php") << 200 << text;
    QTest::newRow("item picture") << QStringLiteral("/resimgoster.ashx?id=1") << 200
                                  << QStringLiteral("image/jpeg");
    QTest::newRow("item picture, other case")
        << QStringLiteral("/ResimGoster.ashx?ID=1") << 200 << QStringLiteral("image/jpeg");
    QTest::newRow("item without picture")
        << QStringLiteral("/resimgoster.ashx?id=2") << 404 << text;
    QTest::newRow("unknown item") << QStringLiteral("/resimgoster.ashx?id=999") << 404 << text;
    // "1 OR 1=1", sent encoded, must be rejected as not a number (400) and not looked up.
    QTest::newRow("item number not a number")
        << QStringLiteral("/resimgoster.ashx?id=1%20OR%201=1") << 400 << text;
    QTest::newRow("item number missing") << QStringLiteral("/resimgoster.ashx") << 400 << text;
    QTest::newRow("payment page") << QStringLiteral("/miravel.html?carino=1&sube=MERKEZ&firmasi=%"
                                                    "C3%96Z%20KARDE%C5%9ELER%20OTO&bakiye=1234.50")
                                  << 200 << html;
    // An unknown or missing customer on the payment page is 404 but still gets an HTML page.
    QTest::newRow("payment page, unknown customer")
        << QStringLiteral("/miravel.html?carino=99&bakiye=1") << 404 << html;
    QTest::newRow("payment page, no customer") << QStringLiteral("/miravel.html") << 404 << html;
    QTest::newRow("request page") << QStringLiteral(
                                         "/formmailgonder.aspx?carino=0&kullanici=%20&id=PC-YENI")
                                  << 200 << html;
    QTest::newRow("request page without identifier")
        << QStringLiteral("/formmailgonder.aspx?carino=0&kullanici=%20&id=") << 400 << html;
    QTest::newRow("installer not set") << QStringLiteral("/exe/VelkorSetup.exe") << 404 << text;
    // Any unknown path is 404 with a JSON body, not HTML.
    QTest::newRow("nothing there")
        << QStringLiteral("/default.aspx") << 404 << QStringLiteral("application/json");
}

void TestWebHost::pagesAnswerWithStatusAndType()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, type);
    const httplib::Result r = get(path);
    QVERIFY(r);
    QCOMPARE(r->status, status);
    QVERIFY2(QString::fromStdString(r->get_header_value("Content-Type")).startsWith(type),
             r->get_header_value("Content-Type").c_str());
    // HTML answers must forbid type sniffing and carry a Content-Security-Policy that includes
    // default-src 'none' and never mentions script.
    if (type == QLatin1String("text/html; charset=utf-8")) {
        QCOMPARE(r->get_header_value("X-Content-Type-Options"), std::string("nosniff"));
        QVERIFY(r->get_header_value("Content-Security-Policy").find("script") == std::string::npos);
        QVERIFY(r->get_header_value("Content-Security-Policy").find("default-src 'none'") !=
                std::string::npos);
    }
}

void TestWebHost::addressEchoGivesTheCallersAddress()
{
    // Both echo paths answer with the caller's address as the bare body; the client connects over
    // 127.0.0.1.
    for (const char *path : {"/ip", "/ip.php"}) {
        const httplib::Result r = get(QLatin1String(path));
        QVERIFY(r);
        QCOMPARE(Body(r), QByteArray("127.0.0.1"));
    }
}

void TestWebHost::itemPictureIsTheStoredJpeg()
{
    const httplib::Result r = get(QStringLiteral("/resimgoster.ashx?id=1"));
    QVERIFY(r);
    // The picture comes back byte for byte as the fixture stored it.
    QCOMPARE(Body(r), ContentFixture::itemPicture());
}

void TestWebHost::installerIsServedWhileItsFileExists()
{
    // The bytes include NULs and 0xFF, so only a download that keeps every byte matches.
    const QByteArray program =
        QByteArray("MZ\x90\x00", 4) + QByteArray(300000, '\x01') + QByteArray("\x00\xFF", 2);
    const QString path = m_fixture->dir() + QStringLiteral("/VelkorSetup-8.exe");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(program);
    file.close();
    // The installer is registered by its path. The file on disk is named VelkorSetup-8.exe, yet it
    // is served at a fixed address under a fixed download name.
    appserver::SetInstaller(m_fixture->db(), path);

    httplib::Result r = get(QStringLiteral("/exe/VelkorSetup.exe"));
    QVERIFY(r);
    QCOMPARE(r->status, 200);
    QCOMPARE(Body(r), program);
    QCOMPARE(r->get_header_value("Content-Type"),
             std::string("application/vnd.microsoft.portable-executable"));
    QCOMPARE(r->get_header_value("Content-Disposition"),
             std::string("attachment; filename=\"VelkorSetup.exe\""));
    // Once an installer is set, the home page links to it.
    QVERIFY(Body(get(QStringLiteral("/"))).contains("/exe/VelkorSetup.exe"));

    // After the file is removed, the same address answers 404, so serving follows the file on disk
    // and not the setting alone.
    QVERIFY(QFile::remove(path));
    r = get(QStringLiteral("/exe/VelkorSetup.exe"));
    QVERIFY(r);
    QCOMPARE(r->status, 404);
}

void TestWebHost::hostileQueryValuesAreEscaped_data()
{
    QTest::addColumn<QString>("page"); // %1 is the hostile value, encoded
    QTest::addColumn<QString>("value");
    // Every query value on both pages is the hostile text, so every place that echoes a parameter
    // is covered.
    const QString payment = QStringLiteral("/miravel.html?carino=1&sube=%1&firmasi=%1&bakiye=%1");
    const QString request = QStringLiteral("/formmailgonder.aspx?carino=0&kullanici=%1&id=%1");
    const QString script = QStringLiteral("<script>alert(1)</script>");
    const QString attribute = QStringLiteral("\"><img src=x onerror=alert(1)>");
    const QString quote = QStringLiteral("' onmouseover='alert(1)");
    QTest::newRow("payment page, script") << payment << script;
    QTest::newRow("payment page, attribute break") << payment << attribute;
    QTest::newRow("payment page, single quote") << payment << quote;
    QTest::newRow("request page, script") << request << script;
    QTest::newRow("request page, attribute break") << request << attribute;
    QTest::newRow("request page, single quote") << request << quote;
}

void TestWebHost::hostileQueryValuesAreEscaped()
{
    QFETCH(QString, page);
    QFETCH(QString, value);
    // The value is percent-encoded into the URL and the client does not encode again, so the
    // server decodes it back to the raw text.
    const httplib::Result r = get(page.arg(QString::fromLatin1(QUrl::toPercentEncoding(value))));
    QVERIFY(r);
    QCOMPARE(r->status, 200);
    const QString body = QString::fromUtf8(Body(r));
    // Neither the raw value nor any img or script tag may appear in the page.
    QVERIFY2(!body.contains(value), qPrintable(body));
    QVERIFY(!body.contains(QStringLiteral("<img"), Qt::CaseInsensitive));
    QVERIFY(!body.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    // The value is still there, as text.
    QString escaped = value;
    // & is replaced first, so the entities added by the later steps are not escaped again. For
    // example, "' onmouseover='alert(1)" becomes "&#39; onmouseover=&#39;alert(1)".
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"))
        .replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    // The escaped form must be present, which shows the value is kept as text and not dropped.
    QVERIFY2(body.contains(escaped), qPrintable(body));
}

void TestWebHost::accessRequestIsKept()
{
    const httplib::Result form =
        get(QStringLiteral("/formmailgonder.aspx?carino=0&kullanici=%20&id=PC-YENI-7"));
    QVERIFY(form);
    // The request form echoes the computer id from the address into a hidden field.
    QVERIFY(Body(form).contains("value=\"PC-YENI-7\""));
    // The user field is a single space and is stored empty. The firm name is trimmed. The &, +, %
    // and the line break in the note arrive unchanged through percent-encoding.
    const httplib::Result r =
        postForm(QStringLiteral("/formmailgonder.aspx"),
                 {{QStringLiteral("id"), QStringLiteral("PC-YENI-7")},
                  {QStringLiteral("kullanici"), QStringLiteral(" ")},
                  {QStringLiteral("firmaadi"), QStringLiteral("  Çelik & Oğulları Oto ")},
                  {QStringLiteral("yetkili"), QStringLiteral("Şükrü Çelik")},
                  {QStringLiteral("telefon"), QStringLiteral("0532 111 2233")},
                  {QStringLiteral("mail"), QStringLiteral("sukru@example.com")},
                  {QStringLiteral("sehir"), QStringLiteral("İZMİR")},
                  {QStringLiteral("aciklama"), QStringLiteral("Satır 1\nSatır 2 + 50%")}});
    QVERIFY(r);
    QCOMPARE(r->status, 200);
    QVERIFY(Body(r).contains("İsteğiniz Alındı"));
    // ipadres is taken from the connection, so it reads 127.0.0.1.
    QSqlQuery row = m_fixture->db().Exec(
        QStringLiteral("SELECT bilgisayarid, kullanici, firmaadi, yetkili, telefon, mail, sehir, "
                       "aciklama, ipadres FROM erisim_istegi"));
    QVERIFY(row.next());
    QStringList stored;
    // Nine columns, in the order of the SELECT.
    for (int i = 0; i < 9; ++i)
        stored << row.value(i).toString();
    QCOMPARE(
        stored.join(QLatin1Char('|')),
        QStringLiteral(
            "PC-YENI-7||Çelik & Oğulları Oto|Şükrü Çelik|0532 111 2233|sukru@example.com|İZMİR|"
            "Satır 1\nSatır 2 + 50%|127.0.0.1"));
    // Exactly one row was kept.
    QVERIFY(!row.next());
}

void TestWebHost::accessRequestNeedsItsFields_data()
{
    // Each row spoils one field of an otherwise valid request and gives part of the expected
    // message.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("no identifier")
        << QStringLiteral("id") << QString() << QStringLiteral("Bilgisayar kimliği eksik");
    QTest::newRow("blank firm") << QStringLiteral("firmaadi") << QStringLiteral("   ")
                                << QStringLiteral("Firma Adı boş olamaz !");
    QTest::newRow("no telephone") << QStringLiteral("telefon") << QString()
                                  << QStringLiteral("Telefon boş olamaz !");
    // 201 characters, one over the 200 allowed for the contact name; the note allows 2000.
    QTest::newRow("overlong contact") << QStringLiteral("yetkili") << QString(201, QLatin1Char('y'))
                                      << QStringLiteral("en çok 200");
    QTest::newRow("overlong note") << QStringLiteral("aciklama") << QString(2001, QLatin1Char('a'))
                                   << QStringLiteral("en çok 2000");
}

void TestWebHost::accessRequestNeedsItsFields()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // The contact name holds "<b>" so that the error page's echo of it can be checked for
    // escaping.
    QList<QPair<QString, QString>> fields = {
        {QStringLiteral("id"), QStringLiteral("PC-YENI-8")},
        {QStringLiteral("firmaadi"), QStringLiteral("Firma")},
        {QStringLiteral("yetkili"), QStringLiteral("Yetkili <b>")},
        {QStringLiteral("telefon"), QStringLiteral("0212")},
        {QStringLiteral("aciklama"), QStringLiteral("not")}};
    for (auto &pair : fields)
        if (pair.first == field)
            pair.second = value;
    const httplib::Result r = postForm(QStringLiteral("/formmailgonder.aspx"), fields);
    QVERIFY(r);
    QCOMPARE(r->status, 400);
    const QString body = QString::fromUtf8(Body(r));
    QVERIFY2(body.contains(message), qPrintable(body));
    // The entries come back in the form, escaped.
    if (field != QLatin1String("yetkili"))
        QVERIFY(body.contains(QStringLiteral("value=\"Yetkili &lt;b&gt;\"")));
    // A refused request stores nothing.
    QCOMPARE(m_fixture->db().Scalar(QStringLiteral("SELECT COUNT(*) FROM erisim_istegi")).toInt(),
             0);
}

void TestWebHost::accessRequestsOfOneComputerAreLimited()
{
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("id"), QStringLiteral("PC-SPAM")},
        {QStringLiteral("firmaadi"), QStringLiteral("F")},
        {QStringLiteral("yetkili"), QStringLiteral("Y")},
        {QStringLiteral("telefon"), QStringLiteral("T")}};
    for (int i = 0; i < 20; ++i)
        QCOMPARE(postForm(QStringLiteral("/formmailgonder.aspx"), fields)->status, 200);
    QCOMPARE(postForm(QStringLiteral("/formmailgonder.aspx"), fields)->status, 429);
    QList<QPair<QString, QString>> other = fields;
    other[0].second = QStringLiteral("PC-BASKA");
    QCOMPARE(postForm(QStringLiteral("/formmailgonder.aspx"), other)->status, 200);
    // 20 accepted requests for PC-SPAM plus one for PC-BASKA make 21 rows; the refused request is
    // not stored.
    QCOMPARE(m_fixture->db().Scalar(QStringLiteral("SELECT COUNT(*) FROM erisim_istegi")).toInt(),
             21);
}

void TestWebHost::cardPaymentIsBookedOncePerForm()
{
    const httplib::Result page =
        get(QStringLiteral("/miravel.html?carino=1&sube=MERKEZ&firmasi=%C3%96Z%20KARDE%C5%9ELER%"
                           "20OTO&bakiye=1234.50"));
    // The page shows the firm name from the query, the balance as "1.234,50 TL" and in the hidden
    // tutar field as "1234,50", and the simulated bank's demonstration notice.
    QVERIFY(page);
    const QString html = QString::fromUtf8(Body(page));
    QVERIFY(html.contains(QStringLiteral("ÖZ KARDEŞLER OTO")));
    QVERIFY(html.contains(QStringLiteral("1.234,50 TL")));
    QVERIFY(html.contains(QStringLiteral("name=\"tutar\" value=\"1234,50\"")));
    QVERIFY(html.contains(QStringLiteral("Bu bir deneme ödemesidir")));

    const QString token = paymentToken(1);
    QVERIFY(!token.isEmpty());
    // Posting the form books one order through the recorder. The receipt shows the masked card,
    // receipt number 101 and the six-character approval code, never the full number.
    const httplib::Result paid = postForm(QStringLiteral("/miravel.html"), paymentForm(token));
    QVERIFY(paid);
    QCOMPARE(paid->status, 200);
    const QString receipt = QString::fromUtf8(Body(paid));
    QVERIFY2(receipt.contains(QStringLiteral("Ödemeniz Alındı")), qPrintable(receipt));
    QVERIFY(receipt.contains(QStringLiteral("**** **** **** 1111")));
    QVERIFY(receipt.contains(QStringLiteral("<td>Dekont No</td><td>101</td>")));
    QVERIFY(receipt.contains(QStringLiteral("kartınızdan çekim yapılmaz")));
    QVERIFY(!receipt.contains(QStringLiteral("4111 1111")));

    std::vector<CardPaymentOrder> booked = orders();
    QCOMPARE(int(booked.size()), 1);
    QCOMPARE(booked[0].customerId, 1);
    QCOMPARE(booked[0].amount, 1234.5);
    QCOMPARE(booked[0].cardLast4, QStringLiteral("1111"));
    QCOMPARE(booked[0].cardHolder, QStringLiteral("ALİ ÖZ"));
    QCOMPARE(booked[0].approvalCode.size(), 6);
    // simulated marks an order taken by the simulated bank.
    QVERIFY(booked[0].simulated);
    QVERIFY(receipt.contains(booked[0].approvalCode));

    // The same form again (a reload, a second click): nothing more is booked.
    const httplib::Result again = postForm(QStringLiteral("/miravel.html"), paymentForm(token));
    QVERIFY(again);
    // 409 means the form was already used; the order count stays at one.
    QCOMPARE(again->status, 409);
    QCOMPARE(int(orders().size()), 1);
    // A new form pays again.
    QCOMPARE(postForm(QStringLiteral("/miravel.html"), paymentForm(paymentToken(1)))->status, 200);
    QCOMPARE(int(orders().size()), 2);
}

// The token from the first host is posted to a second HttpServer on the same pool with its own
// host object. It is accepted there, and the first host then refuses it with 409, so one use of a
// form is known to both hosts.
void TestWebHost::formOfOneInstanceIsGoodAtAnother()
{
    // A second server process on the same database, behind the same balancer: its own page
    // object, as a new process would have.
    const QString token = paymentToken(1);
    QVERIFY(!token.isEmpty());
    appserver::WebHostOptions options;
    options.paymentProvider = CardPaymentProvider::SimulatedBank;
    // This booking function shares m_recorder, so orders() also sees what the second host booked.
    options.recordCardPayment = [recorder = m_recorder](appserver::Database &,
                                                        const CardPaymentOrder &order) {
        std::lock_guard guard(recorder->lock);
        recorder->orders.push_back(order);
        return qint32(100 + recorder->orders.size());
    };
    const std::unique_ptr<appserver::HttpServer> other = appserver::StartWebHostServer(
        testsupport::TestServer::Options(),
        appserver::MakeWebHost(m_fixture->pool(), std::move(options)));
    httplib::Client otherClient("127.0.0.1", other->Port());
    QByteArray body;
    // The same encoding as postForm, sent through the second host's client.
    for (const auto &[name, value] : paymentForm(token))
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                QUrl::toPercentEncoding(value);
    const httplib::Result paid =
        otherClient.Post("/miravel.html", body.toStdString(), "application/x-www-form-urlencoded");
    QVERIFY(paid);
    QCOMPARE(paid->status, 200);
    QCOMPARE(orders().size(), size_t(1));
    // And the form stays single-use across instances.
    QCOMPARE(postForm(QStringLiteral("/miravel.html"), paymentForm(token))->status, 409);
}

void TestWebHost::cardPaymentRefusesBadInput_data()
{
    // Each row spoils one field. The status and part of the message tell what was refused.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong check digit")
        << QStringLiteral("kartno") << QStringLiteral("4111111111111112") << 400
        << QStringLiteral("Kart numarası geçersiz");
    QTest::newRow("too few digits") << QStringLiteral("kartno") << QStringLiteral("4111 1111")
                                    << 400 << QStringLiteral("Kart numarası geçersiz");
    QTest::newRow("letters in the number")
        << QStringLiteral("kartno") << QStringLiteral("4111-1111-1111-111a") << 400
        << QStringLiteral("Kart numarası geçersiz");
    QTest::newRow("expired") << QStringLiteral("sonkullanma") << QStringLiteral("01/20") << 400
                             << QStringLiteral("Son kullanma");
    QTest::newRow("month 13") << QStringLiteral("sonkullanma") << QStringLiteral("13/40") << 400
                              << QStringLiteral("Son kullanma");
    QTest::newRow("short CVV") << QStringLiteral("cvv") << QStringLiteral("12") << 400
                               << QStringLiteral("Güvenlik");
    QTest::newRow("nothing to pay")
        << QStringLiteral("tutar") << QStringLiteral("0,00") << 400 << QStringLiteral("Tutar");
    QTest::newRow("negative amount")
        << QStringLiteral("tutar") << QStringLiteral("-5") << 400 << QStringLiteral("Tutar");
    // Amounts with more than two decimals, of zero or less, above 1.000.000,00, or in exponent
    // form are all refused.
    QTest::newRow("fractions of a cent")
        << QStringLiteral("tutar") << QStringLiteral("10,005") << 400 << QStringLiteral("Tutar");
    QTest::newRow("above the limit") << QStringLiteral("tutar") << QStringLiteral("1.000.000,01")
                                     << 400 << QStringLiteral("Tutar");
    QTest::newRow("not a number") << QStringLiteral("tutar") << QStringLiteral("1e3") << 400
                                  << QStringLiteral("Tutar");
    QTest::newRow("no card holder")
        << QStringLiteral("kartsahibi") << QStringLiteral("  ") << 400 << QStringLiteral("isim");
    // A made-up token is refused as expired, the same answer a real token gets when used for
    // another customer.
    QTest::newRow("forged token") << QStringLiteral("islem")
                                  << QStringLiteral(
                                         "00000000000000000000000000000000.1700000000.abcdef")
                                  << 400 << QStringLiteral("süresi dolmuş");
    // The token was issued for customer 1, so changing carino makes the token invalid.
    QTest::newRow("another customer's form") << QStringLiteral("carino") << QStringLiteral("2")
                                             << 400 << QStringLiteral("süresi dolmuş");
    QTest::newRow("unknown customer")
        << QStringLiteral("carino") << QStringLiteral("99") << 404 << QStringLiteral("bulunamadı");
    // This card number passes the checks, but the simulated bank declines it with 402.
    QTest::newRow("declined test card")
        << QStringLiteral("kartno") << QStringLiteral("4000 0000 0000 0002") << 402
        << QStringLiteral("onaylanmadı");
}

void TestWebHost::cardPaymentRefusesBadInput()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, status);
    QFETCH(QString, message);
    // Every row starts from a fresh valid form with its own token, so only the spoiled field can
    // cause the refusal.
    QList<QPair<QString, QString>> form = paymentForm(paymentToken(1));
    for (auto &pair : form)
        if (pair.first == field)
            pair.second = value;
    const httplib::Result r = postForm(QStringLiteral("/miravel.html"), form);
    QVERIFY(r);
    QCOMPARE(r->status, status);
    const QString body = QString::fromUtf8(Body(r));
    QVERIFY2(body.contains(message), qPrintable(body));
    // No refusal page echoes the full card number, and nothing is booked.
    QVERIFY(!body.contains(QStringLiteral("4111 1111 1111 1111")));
    QCOMPARE(int(orders().size()), 0);
}

void TestWebHost::cardPaymentWithoutBookingTakesNothing()
{
    // The host is restarted without a booking function, so it answers 503 and says no charge was
    // made.
    start(false);
    const httplib::Result r =
        postForm(QStringLiteral("/miravel.html"), paymentForm(paymentToken(1)));
    QVERIFY(r);
    QCOMPARE(r->status, 503);
    QVERIFY(Body(r).contains("çekim yapılmadı"));
}

void TestWebHost::failedBookingLeavesTheFormUsable()
{
    {
        std::lock_guard guard(m_recorder->lock);
        m_recorder->fail = true;
    }
    const QString token = paymentToken(1);
    httplib::Result r = postForm(QStringLiteral("/miravel.html"), paymentForm(token));
    QVERIFY(r);
    // The booking threw, so the answer is 500 and carries the thrown message.
    QCOMPARE(r->status, 500);
    QVERIFY(Body(r).contains("ledger closed"));
    {
        std::lock_guard guard(m_recorder->lock);
        m_recorder->fail = false;
    }
    // The same token is accepted after the failure, so a failed booking does not use up the form.
    r = postForm(QStringLiteral("/miravel.html"), paymentForm(token));
    QVERIFY(r);
    QCOMPARE(r->status, 200);
    QCOMPARE(int(orders().size()), 1);
}

void TestWebHost::refusesOtherMethodsAndBodies_data()
{
    // Each row pairs a method and a body type with a path. Other methods get 405, and other body
    // types on the form paths get 415.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<int>("status");
    QTest::newRow("put a payment") << QStringLiteral("PUT") << QStringLiteral("/miravel.html")
                                   << QStringLiteral("application/x-www-form-urlencoded") << 405;
    QTest::newRow("post to the echo")
        << QStringLiteral("POST") << QStringLiteral("/ip") << QStringLiteral("text/plain") << 405;
    QTest::newRow("delete a picture")
        << QStringLiteral("DELETE") << QStringLiteral("/resimgoster.ashx?id=1") << QString() << 405;
    QTest::newRow("payment as JSON") << QStringLiteral("POST") << QStringLiteral("/miravel.html")
                                     << QStringLiteral("application/json") << 415;
    QTest::newRow("request as multipart")
        << QStringLiteral("POST") << QStringLiteral("/formmailgonder.aspx")
        << QStringLiteral("multipart/form-data; boundary=x") << 415;
}

void TestWebHost::refusesOtherMethodsAndBodies()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, contentType);
    QFETCH(int, status);
    httplib::Request request;
    request.method = method.toStdString();
    request.path = path.toStdString();
    // The body "{}" goes along only when a content type is given. It need not match the type,
    // since in these rows the method or the type alone decides.
    if (!contentType.isEmpty()) {
        request.set_header("Content-Type", contentType.toStdString());
        request.body = "{}";
    }
    const httplib::Result r = m_client->send(request);
    QVERIFY(r);
    QCOMPARE(r->status, status);
    // No refused request books anything.
    QCOMPARE(int(orders().size()), 0);
}

void TestWebHost::paymentPageShowsOnlyWhatTheAddressSays_data()
{
    // With the simulated bank the page has the card form and its notice; with no provider it says
    // no payment institution is linked.
    QTest::addColumn<CardPaymentProvider>("provider");
    QTest::addColumn<bool>("form");
    QTest::newRow("simulated bank") << CardPaymentProvider::SimulatedBank << true;
    QTest::newRow("no provider") << CardPaymentProvider::None << false;
}

void TestWebHost::paymentPageShowsOnlyWhatTheAddressSays()
{
    QFETCH(CardPaymentProvider, provider);
    QFETCH(bool, form);
    // The fixture is rebuilt with the row's provider before any page is loaded.
    start(true, provider);

    // Only carino is given, so the page shows the number alone; the database's name and account
    // code for customer 2 must not appear.
    const QString bare = QString::fromUtf8(Body(get(QStringLiteral("/miravel.html?carino=2"))));
    const httplib::Result full =
        get(QStringLiteral("/miravel.html?carino=1&sube=KONYA&firmasi=BAYI%20ADI&bakiye=10"));

    // Customer 2 is "YILMAZ OTOMOTİV", 120.01.002 in the database: none of it shows.
    QVERIFY2(bare.contains(QStringLiteral("<td>Cari No</td><td>2</td>")), qPrintable(bare));
    QVERIFY2(!bare.contains(QStringLiteral("YILMAZ")), qPrintable(bare));
    QVERIFY(!bare.contains(QStringLiteral("120.01.002")));
    QVERIFY(full);
    QCOMPARE(full->status, 200);
    const QString html = QString::fromUtf8(Body(full));
    // The firm, branch and balance shown come from the query, not from the database's record for
    // customer 1.
    QVERIFY2(html.contains(QStringLiteral("<td>Firma</td><td>BAYI ADI</td>")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<td>Şube</td><td>KONYA</td>")));
    QVERIFY(html.contains(QStringLiteral("10,00 TL")));
    QVERIFY(!html.contains(QStringLiteral("ÖZ KARDEŞLER")));
    QVERIFY(!html.contains(QStringLiteral("120.01.001")));
    QCOMPARE(html.contains(QStringLiteral("name=\"kartno\"")), form);
    QCOMPARE(html.contains(QStringLiteral("Bu bir deneme ödemesidir")), form);
    QCOMPARE(html.contains(QStringLiteral("bağlı bir ödeme kuruluşu yok")), !form);
}

void TestWebHost::cardPaymentWithoutProviderRecordsNothing()
{
    // A form filled in on the demonstration's page, sent to a server without a provider.
    const QList<QPair<QString, QString>> form = paymentForm(paymentToken(1));
    start(true, CardPaymentProvider::None);

    const httplib::Result r = postForm(QStringLiteral("/miravel.html"), form);

    QVERIFY(r);
    // The host answers 503 with the no-provider text and no charge, and neither the recorder nor
    // odeme_islem gets a row.
    QCOMPARE(r->status, 503);
    const QString body = QString::fromUtf8(Body(r));
    QVERIFY2(body.contains(QStringLiteral("bağlı bir ödeme kuruluşu yok")), qPrintable(body));
    QVERIFY(body.contains(QStringLiteral("çekim yapılmadı")));
    QVERIFY(!body.contains(QStringLiteral("ÖZ KARDEŞLER")));
    QCOMPARE(int(orders().size()), 0);
    QCOMPARE(m_fixture->db().Scalar(QStringLiteral("SELECT COUNT(*) FROM odeme_islem")).toInt(), 0);
}

// A methods server holds a broadcast token, and a web host runs over the same pool. A client
// long-polls the methods channel while a broadcast and a poll are sent to the web port.
void TestWebHost::channelIsNotServedOnTheWebPort()
{
    // The methods' port takes broadcasts with the token; the web host has a port of its own.
    const std::string token = "yonetici-anahtari";
    const appserver::MethodHandlers noMethods;
    testsupport::TestServer methods(noMethods);
    methods.server().Channel().SetBroadcastToken(QByteArray::fromStdString(token));
    appserver::ServerOptions webOptions = testsupport::TestServer::Options();
    webOptions.channel.pollHold = std::chrono::milliseconds(300); // a poll there would end soon
    const std::unique_ptr<appserver::HttpServer> web =
        appserver::StartWebHostServer(webOptions, appserver::MakeWebHost(m_fixture->pool()));
    const quint16 methodsPort = methods.port();
    // Runs on its own thread so the long poll can wait while the test goes on; the 30 s read
    // timeout bounds that wait.
    auto waiting = std::async(std::launch::async, [methodsPort] {
        httplib::Client client("127.0.0.1", methodsPort);
        client.set_read_timeout(std::chrono::seconds(30));
        return client.Post("/datasnap/channel/Holvaro/HolvaroId/istemci", "null",
                           "application/json");
    });
    // Waits until the methods channel has registered the poller, so the later broadcast reaches
    // it.
    QTRY_COMPARE(methods.server().Channel().ClientCount(), size_t(1));

    httplib::Client webClient("127.0.0.1", web->Port());
    const httplib::Result broadcast = webClient.Post("/datasnap/channel/Holvaro/broadcast",
                                                     {{"Authorization", "Bearer " + token}},
                                                     R"({"sahte":true})", "application/json");
    const httplib::Result poll =
        webClient.Post("/datasnap/channel/Holvaro/HolvaroId/istemci", "null", "application/json");
    // Only now is the real broadcast sent, on the methods server.
    methods.broadcast(QJsonObject{{QStringLiteral("gercek"), true}});
    const httplib::Result delivered = waiting.get();

    QVERIFY(broadcast && poll && delivered);
    QCOMPARE(broadcast->status, 404);
    QCOMPARE(poll->status, 404);
    // The web host's channel never took a client.
    QCOMPARE(web->Channel().ClientCount(), size_t(0));
    // The first message the methods' client gets is the real one.
    QCOMPARE(delivered->status, 200);
    QCOMPARE(Body(delivered), QByteArray(R"({"message":{"gercek":true}})"));
}

QTEST_MAIN(TestWebHost)
#include "test_webhost.moc"
