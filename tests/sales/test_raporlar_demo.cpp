/*
 * Drives the demo's report form and the report download against a demo server that serves the
 * whole run, with HOME and XDG_CONFIG_HOME pointed at a temporary directory. Each test first signs
 * in by machine name, which fetches that machine's session record into m_bilgi. It then hands
 * m_bilgi and m_bagc to the form or to RaporIndir, so both must outlive what uses them. A fresh
 * ShellGuard per test records shell errors and opened URLs, so each check sees only the current
 * test's.
 */
#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/gridgroupmodel.h"
#include "platform/gridview.h"
#include "sales/raporformu.h"
#include "sales/raporindir.h"
#include "server/proxy/proxim.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/recordingshell.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using testsupport::Bul;

// The demo's two salespeople pull their reports from the real server: each report of a recent
// range has something to show, and each keeps to the salesperson's customers.
class TestRaporlarDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_shell.reset(); }
    void cleanupTestCase();
    void showsTodaysOrdersAndTheMonthsSales_data();
    void showsTodaysOrdersAndTheMonthsSales();
    void fetchesEveryReportDocumentWhole_data();
    void fetchesEveryReportDocumentWhole();

private:
    void SignIn(const QString &machine);

    QTemporaryDir m_home;
    std::unique_ptr<testsupport::DemoServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    platform::Connection m_bagc;
    TSonucBilgisi m_bilgi;
};

void TestRaporlarDemo::initTestCase()
{
    // The environment is redirected before the server or any window exists, so settings and
    // documents land under the temporary home.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(".config").toUtf8());
    // The test run stops here if the Documents folder cannot be made under the temporary home.
    QVERIFY(QDir().mkpath(QDir(m_home.path()).filePath("Documents")));
    // One server serves every test of the run; it is released only in cleanupTestCase.
    m_server = std::make_unique<testsupport::DemoServer>(300);
}

void TestRaporlarDemo::init()
{
    // Reset before each test so any date or number a window formats follows Turkish conventions.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // A new guard per test keeps errors and openedUrls limited to that test.
    m_shell = std::make_unique<testsupport::ShellGuard>();
}

void TestRaporlarDemo::cleanupTestCase()
{
    m_shell.reset();
    m_server.reset();
}

void TestRaporlarDemo::SignIn(const QString &machine)
{
    // m_bagc is what the forms receive; the proxy works on a local copy that is opened here.
    m_bagc = m_server->connectionFor(machine);
    platform::Connection c = m_bagc;
    c.Open();
    TServerMethods1Client proxy(&c);
    // The record fetched for this machine is copied into m_bilgi, which forms and RaporIndir read
    // through a pointer.
    m_bilgi.Kopyala(*proxy.BuyukGetir(machine));
}

void TestRaporlarDemo::showsTodaysOrdersAndTheMonthsSales_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<bool>("everySalesperson"); // type 2 sees all, type 1 only their own
    QTest::newRow("SATICI, type 1") << "DEMO-PC-0001" << false;
    QTest::newRow("YETKILI, type 2") << "DEMO-PC-0002" << true;
}

void TestRaporlarDemo::showsTodaysOrdersAndTheMonthsSales()
{
    QFETCH(QString, machine);
    QFETCH(bool, everySalesperson);
    SignIn(machine);
    // The form keeps pointers to m_bilgi and m_bagc, which live as long as the test object.
    Traporform form({nullptr, &m_bilgi, &m_bagc});
    auto *goster = Bul<QPushButton>(form, "Button1");
    const auto *siparisler = Bul<platform::GridView>(form, "siparisGrid");
    const auto *stoklar = Bul<platform::GridView>(form, "stokGrid");

    // As the window opens: both dates today.
    goster->click();
    // With both dates still today, a missing data set or an empty one fails the test.
    const platform::DataSet *today = siparisler->Data();
    QVERIFY(today);
    QVERIFY2(today->RecordCount() > 0, "no order received today");

    // Only the start date moves, 30 days back; the end date stays today.
    Bul<QDateTimeEdit>(form, "tarih1")->setDate(QDate::currentDate().addDays(-30));
    goster->click();
    const platform::DataSet &orders = *siparisler->Data();
    // Distinct SATICIADI values; the grid must make exactly one group per salesperson.
    QSet<QString> salespeople;
    for (int r = 0; r < orders.RecordCount(); ++r)
        salespeople.insert(orders.FieldByName("SATICIADI").StringAt(r));
    const platform::GridGroupModel &groups = *siparisler->Groups();
    QCOMPARE(groups.GroupCount(), int(salespeople.size()));
    // Type 2 must see more than one salesperson, type 1 only the name on its own session record.
    if (everySalesperson)
        QVERIFY(salespeople.size() > 1);
    else
        QCOMPARE(salespeople, QSet<QString>{m_bilgi.SaticiAdi()});
    // Every group starts collapsed after the load.
    for (int g = 0; g < groups.GroupCount(); ++g)
        QVERIFY(!groups.IsExpanded(g));

    // With the stock tab current, the same button loads the stock grid over the 30-day range.
    Bul<QTabWidget>(form, "PageControl1")->setCurrentWidget(Bul<QWidget>(form, "tabstok"));
    goster->click();
    QVERIFY(stoklar->Data());
    QVERIFY2(stoklar->Data()->RecordCount() > 0, "nothing sold in the last 30 days");
    // No error may have reached the shell at any step of the test.
    QCOMPARE((*m_shell)->errors, QStringList());
}

void TestRaporlarDemo::fetchesEveryReportDocumentWhole_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<int>("raporno");
    QTest::addColumn<QString>("which");  // "first": the first customer of the list; "session": the
                                         // session's; "all": none
    QTest::addColumn<QString>("satici"); // "": the customer's salesperson; "ADI": the user's name
    QTest::newRow("type 1, customer summary") << "DEMO-PC-0001" << 6 << "first"
                                              << "";
    QTest::newRow("type 1, own receivables") << "DEMO-PC-0001" << 6 << "all"
                                             << "ADI";
    QTest::newRow("type 1, sales table") << "DEMO-PC-0001" << 7 << "session"
                                         << "";
    QTest::newRow("type 2, customer summary") << "DEMO-PC-0002" << 6 << "first"
                                              << "";
    QTest::newRow("type 2, all receivables") << "DEMO-PC-0002" << 6 << "all"
                                             << ".";
    QTest::newRow("type 2, sales table") << "DEMO-PC-0002" << 7 << "session"
                                         << "";
}

void TestRaporlarDemo::fetchesEveryReportDocumentWhole()
{
    QFETCH(QString, machine);
    QFETCH(int, raporno);
    QFETCH(QString, which);
    QFETCH(QString, satici);
    SignIn(machine);
    int carino = 0;
    // "ADI" becomes the signed-in user's name; "." and "" are passed as they stand.
    QString saticisi = satici == "ADI" ? m_bilgi.ADI() : satici;
    // For "first" and "session" the customer list is fetched, and the salesperson always comes
    // from its first row, even when carino is the session's.
    if (which != "all") {
        platform::Connection c = m_bagc;
        c.Open();
        TServerMethods1Client proxy(&c);
        // An empty search text asks for the whole list of the signed-in salesperson's customers.
        const platform::DataSet &cariler = *proxy.CariAra(Kopya(m_bilgi), QString());
        QVERIFY(cariler.RecordCount() > 0);
        carino =
            which == "session" ? m_bilgi.CARINO() : int(cariler.FieldByName("CARINO").IntAt(0));
        saticisi = cariler.FieldByName("SATICISI").StringAt(0);
    }
    // Report 7 spans the last 30 days; report 6 covers only today.
    const QDate today = QDate::currentDate();
    const QString file = RaporIndir({nullptr, &m_bilgi, &m_bagc}, raporno, carino,
                                    raporno == 7 ? today.addDays(-30) : today, today, saticisi);
    // The returned path must match RaporDosyasi for the same report and customer, where carino is
    // 0 on the "all" rows.
    QCOMPARE(file, RaporDosyasi(raporno, carino));
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // Header and trailer both checked, so a truncated download fails; trailing whitespace is
    // trimmed first.
    QVERIFY(bytes.startsWith("%PDF-"));
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    // Exactly one URL was opened, the downloaded file itself.
    QCOMPARE((*m_shell)->openedUrls, QList<QUrl>{QUrl::fromLocalFile(file)});
    if (raporno == 7) { // the month the table shows has movements of the customer
        // Reads the server's database directly; the start date is compared as an ISO string
        // against tarih.
        const QVariant movements = m_server->database().Scalar(
            QStringLiteral("SELECT COUNT(*) FROM cari_hareket WHERE cari_id = ? AND tarih >= ?"),
            {carino, today.addDays(-30).toString(Qt::ISODate)});
        QVERIFY(movements.toInt() > 0);
    }
}

QTEST_MAIN(TestRaporlarDemo)
#include "test_raporlar_demo.moc"
