/*
 * Tests the "Sanal Pos" tab and OdemeAdresi. The first test builds addresses for awkward company
 * names and balances, fetches them from the demo server's payment page, and checks that the page
 * shows each value whole and HTML-escaped. The second scripts CariDurumVer to answer, fail or be
 * unreachable, installs an embedded browser or none, and sets whether the desktop opens addresses.
 * It then switches to the tab and writes what happened as one "|"-joined string: which browser
 * opened the address, any messages, and a "back" when the main window is sent to the
 * "sstoklistesi" tab.
 */
#include "account/sanalpos.h"

#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/deployment.h"
#include "platform/httpget.h"
#include "support/bekle.h"
#include "support/demoserver.h"
#include "support/pagerig.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QTabWidget>
#include <QTest>

// The "Sanal Pos" tab: the address it builds, as the reference server's payment page reads it,
// and where the page opens (or why it does not).
class TestSanalPos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_demo = std::make_unique<testsupport::DemoServer>(20); }
    void thePaymentPageReadsTheNameAndBalanceWhole_data();
    void thePaymentPageReadsTheNameAndBalanceWhole();
    void opensThePageWhereThisMachineCan_data();
    void opensThePageWhereThisMachineCan();

private:
    std::unique_ptr<testsupport::DemoServer> m_demo; // its web host serves the payment page
};

namespace {

QString HtmlText(QString text)
{
    // "&" is replaced first, so the "&" of the later "&lt;" and "&gt;" is not escaped again.
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

} // namespace

void TestSanalPos::thePaymentPageReadsTheNameAndBalanceWhole_data()
{
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("bakiye");
    QTest::newRow("blanks") << "YILMAZ OTO YEDEK PARCA LTD"
                            << "1234.50";
    QTest::newRow("Turkish letters") << "Çağlar İğneci Şöför Ümit Oto"
                                     << "15.00";
    QTest::newRow("ampersand") << "A&B OTO"
                               << "980.10";
    // Each of these characters has a meaning in a URL, so the address must encode it for the page
    // to receive it whole.
    QTest::newRow("characters of the address itself") << "X+Y #1 = %20 ?Z"
                                                      << "0.00";
}

void TestSanalPos::thePaymentPageReadsTheNameAndBalanceWhole()
{
    QFETCH(QString, firma);
    QFETCH(QString, bakiye);
    const QUrl adres = OdemeAdresi(m_demo->url(QString()), 1021, firma, bakiye);
    QCOMPARE(adres.path(), QStringLiteral("/miravel.html"));
    const platform::HttpAnswer page = platform::HttpGet(adres);
    QCOMPARE(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    QVERIFY2(html.contains(QStringLiteral("<td>Cari No</td><td>1021</td>")), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<td>Firma</td><td>%1</td>").arg(HtmlText(firma))),
             qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("<td>Şube</td><td>MERKEZ</td>")), qPrintable(html));
    // The balance reaches the page as the server's text, with its decimal point.
    const QString tl =
        QLocale(QLocale::Turkish, QLocale::Turkey).toString(bakiye.toDouble(), 'f', 2);
    QVERIFY2(html.contains(QStringLiteral("<td>Güncel Bakiye</td><td>%1 TL</td>").arg(tl)),
             qPrintable(html));
}

void TestSanalPos::opensThePageWhereThisMachineCan_data()
{
    QTest::addColumn<QString>("bakiye"); // "!": the call fails; "x": no server at all
    QTest::addColumn<bool>("gomulu");    // the build has an embedded browser
    QTest::addColumn<bool>("tarayici");  // the desktop opens addresses
    QTest::addColumn<QString>("sonuc");
    QTest::newRow("embedded browser") << "1500.25" << true << true << "embedded";
    QTest::newRow("the user's browser") << "1500.25" << false << true << "external";
    QTest::newRow("no browser at all")
        << "1500.25" << false << false
        << "external|0:Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u "
           "güncelleyiniz";
    // The connection message, followed by a switch back to the "sstoklistesi" tab.
    const QString yok =
        QStringLiteral("1:Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !|back");
    QTest::newRow("an empty balance") << "" << true << true << yok;
    QTest::newRow("the call fails") << "!" << true << true << yok;
    QTest::newRow("no server") << "x" << true << true << yok;
}

void TestSanalPos::opensThePageWhereThisMachineCan()
{
    QFETCH(QString, bakiye);
    QFETCH(bool, gomulu);
    QFETCH(bool, tarayici);
    QFETCH(QString, sonuc);
    appserver::ScriptedMethods methods;
    // For "x" the scripted answer is never read, because the connection below points at a port
    // where nothing listens.
    if (bakiye == QLatin1String("!"))
        methods.Raises("CariDurumVer", QStringLiteral("Cari bulunamadı"));
    else
        methods.Returns("CariDurumVer", bakiye);
    testsupport::TestServer server(methods);
    platform::Connection baglanti = server.connection();
    if (bakiye == QLatin1String("x"))
        baglanti.SetParam(QStringLiteral("Port"), QStringLiteral("1"));
    testsupport::PageRig rig(baglanti);
    rig.bilgi.SetCARINO(1021);
    rig.bilgi.SetCariAdi(QStringLiteral("A&B OTO"));
    auto *page = rig.Ekle<SanalPosSayfasi>();
    // Where the page sends the user: the main window switches to the tab of that name.
    QStringList gidilen;
    // Records every tab the page asks the main window to switch to.
    QObject::connect(&rig.Olaylar(), &SayfaOlaylari::SekmeyeGit, &rig.Window(),
                     [&](const QString &ad) { gidilen << ad; });
    QList<QUrl> gomuluAcilan;
    // A default-constructed GomuluTarayici stands for a build with no embedded browser; otherwise
    // each opened address is recorded.
    page->SetGomuluTarayici(
        gomulu ? SanalPosSayfasi::GomuluTarayici([&](const QUrl &u) { gomuluAcilan << u; })
               : SanalPosSayfasi::GomuluTarayici());
    rig.Shell().openUrlAnswer = tarayici;
    rig.Show();
    rig.SwitchToPage();
    // Waits for the first outcome, then waits briefly so a message or tab switch that follows it
    // is recorded too.
    testsupport::OlanaKadar([&] {
        return !gomuluAcilan.isEmpty() || !rig.Shell().openedUrls.isEmpty() ||
               !rig.Shell().messages.isEmpty();
    });
    QTest::qWait(20);

    QStringList gorulen;
    const platform::Deployment &d = platform::Deployment::Current();
    // The expected address uses the deployment's firm web host rather than the test server, with
    // the scripted balance.
    const QUrl adres =
        OdemeAdresi(d.WebBase(d.firmWebHost), 1021, QStringLiteral("A&B OTO"), bakiye);
    // "elsewhere" marks an address that was opened but differs from the expected one.
    if (!gomuluAcilan.isEmpty())
        gorulen << (gomuluAcilan == QList<QUrl>{adres} ? "embedded" : "embedded elsewhere");
    if (!rig.Shell().openedUrls.isEmpty())
        gorulen << (rig.Shell().openedUrls == QList<QUrl>{adres} ? "external"
                                                                 : "external elsewhere");
    for (const platform::MessageRequest &m : rig.Shell().messages)
        gorulen << QStringLiteral("%1:%2").arg(m.kind).arg(m.text);
    // "back" is written only when the page asked for exactly one tab switch, and that switch was
    // to "sstoklistesi".
    if (gidilen == QStringList{QStringLiteral("sstoklistesi")})
        gorulen << QStringLiteral("back");
    QCOMPARE(gorulen.join(QLatin1Char('|')), sonuc);
    // With no server reachable, no call ever arrives, so the argument is checked only in the other
    // cases.
    if (bakiye != QLatin1String("x"))
        QCOMPARE(methods.LastCall("CariDurumVer")->Int("carino"), 1021);
}

QTEST_MAIN(TestSanalPos)
#include "test_sanalpos.moc"
