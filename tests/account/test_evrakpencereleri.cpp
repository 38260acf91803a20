/*
 * Tests the invoice and collection windows against a TestServer whose answers come from
 * ScriptedMethods. Each test can make a method return a table or a value, stream bytes with an
 * announced size, or raise an error, and it can read back the arguments of the last call.
 * initTestCase moves the Documents folder into a temporary home and starts the server once. Before
 * each test, init installs a recording shell and a parent widget and scripts a one-line collection
 * and receipt number 7. cleanup deletes the receipt file, so no test sees another test's file.
 */
#include "account/ayrintifaturau.h"
#include "account/ayrintitahsilatu.h"

#include "common/core/dataset.h"
#include "common/core/wirereply.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "session/common/sayfakiti.h"
#include "session/common/utils.h"
#include "support/bekle.h"
#include "support/bul.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdlib>

using testsupport::Bul;

// The invoice and collection windows against a scripted server: what a failed load leaves,
// and which receipts are saved and opened.
class TestEvrakPencereleri : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keepsTheReceiptOnlyWhenItsLengthIsTheAnnouncedOne_data();
    void keepsTheReceiptOnlyWhenItsLengthIsTheAnnouncedOne();
    void reportsAReceiptServerThatCannotBeReached();
    void saysWhereTheReceiptIsWhenNothingOpensIt();
    void keepsTheInvoicesAmountsWholeInANarrowWindow();
    void showsNoInvoiceWhoseTotalsAreMissing_data();
    void showsNoInvoiceWhoseTotalsAreMissing();

private:
    // Builds a dataset from the JSON table form used by the scripted answers.
    static std::unique_ptr<platform::DataSet> Tablo(const char *json);
    testsupport::RecordingShell &Shell() { return **m_shell; }
    // The receipt path for number 7, which is the number SanalposSiranoVer returns from init.
    QString Dosya() const { return DekontDosyasi(7); }
    // The record and the connection are passed by pointer, so a change to m_bagc after the window
    // is built, as in reportsAReceiptServerThatCannotBeReached, reaches the window.
    SayfaBaglami Baglam() { return {m_pencere.get(), &m_bilgi, &m_bagc}; }

    QTemporaryDir m_home;
    // Declared before m_server, so it is destroyed after the server that calls it.
    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    std::unique_ptr<QWidget> m_pencere;
    platform::Connection m_bagc;
    TSonucBilgisi m_bilgi;
};

std::unique_ptr<platform::DataSet> TestEvrakPencereleri::Tablo(const char *json)
{
    return platform::DecodeTable(QByteArray(json));
}

void TestEvrakPencereleri::initTestCase()
{
    QDir(m_home.path()).mkpath(QStringLiteral("ayar"));
    QFile dirs(m_home.filePath(QStringLiteral("ayar/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + m_home.filePath(QStringLiteral("Belgeler")).toUtf8() +
               "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("ayar")).toUtf8());
    // Checks that the redirect worked and the receipt goes under the temporary home.
    QCOMPARE(Dosya(), m_home.filePath(QStringLiteral("Belgeler/sanalposodeme7.pdf")));
    m_server = std::make_unique<testsupport::TestServer>(m_methods);
}

void TestEvrakPencereleri::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // A new recording shell for each test, so its messages, errors and opened URLs start empty.
    m_shell = std::make_unique<testsupport::ShellGuard>();
    m_pencere = std::make_unique<QWidget>();
    m_bagc = m_server->connection();
    m_methods.ReturnsTable(
        "Tahsilat",
        Tablo(R"({"columns":[{"name":"Tarih","type":"Date"},{"name":"Türü","type":"String"},)"
              R"({"name":"Tutar","type":"Float"}],"rows":[[46000,"Kredi Kartı",1234.5]]})"));
    m_methods.Returns("SanalposSiranoVer", 7);
}

void TestEvrakPencereleri::cleanup()
{
    // The window goes first, while the shell guard it may still report to is alive; then the shell
    // guard; then the file.
    m_pencere.reset();
    m_shell.reset();
    QFile::remove(Dosya());
}

void TestEvrakPencereleri::keepsTheReceiptOnlyWhenItsLengthIsTheAnnouncedOne_data()
{
    QTest::addColumn<int>("gelen");     // bytes sent
    QTest::addColumn<int>("duyurulan"); // the size the server announces
    QTest::addColumn<bool>("kalir");
    QTest::newRow("exact, in several pieces") << 2500 << 2500 << true;
    QTest::newRow("exact, whole pieces") << 2048 << 2048 << true;
    QTest::newRow("exact, less than a piece") << 300 << 300 << true;
    QTest::newRow("shorter than announced") << 2047 << 2048 << false;
    QTest::newRow("longer than announced") << 1025 << 1024 << false;
    QTest::newRow("announced as nothing") << 300 << 0 << false;
}

void TestEvrakPencereleri::keepsTheReceiptOnlyWhenItsLengthIsTheAnnouncedOne()
{
    QFETCH(int, gelen);
    QFETCH(int, duyurulan);
    QFETCH(bool, kalir);
    // Starts with a PDF header and pads with letters to exactly gelen bytes.
    QByteArray pdf("%PDF-1.4\n");
    while (pdf.size() < gelen)
        pdf.append(char('a' + pdf.size() % 26));
    pdf.truncate(gelen);
    // The announced size is scripted separately from the bytes sent, so the two can disagree.
    m_methods.ReturnsStream("SAnalPosPdfVer", pdf, duyurulan);
    QDir().mkpath(BelgelerKlasoru());
    { // what an earlier fetch left never stands in for this receipt
        QFile eski(Dosya());
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("eski");
    }

    Tayrinti_tahsilat f(Baglam());
    // After loading collection 55, the button shows because the scripted receipt number is not
    // zero.
    f.Yukle(55);
    QPushButton *belgeyaz = Bul<QPushButton>(f, "belgeyaz");
    // isVisibleTo is used because the window itself is never shown.
    QVERIFY(belgeyaz->isVisibleTo(&f));
    QCOMPARE(f.Sirano(), 7);
    belgeyaz->click();

    QCOMPARE(m_methods.LastCall("SAnalPosPdfVer")->Int("sirano"), 7);
    // When the length does not match, no file is left, not even the stale "eski" one.
    QCOMPARE(QFile::exists(Dosya()), kalir);
    if (kalir) {
        QFile saved(Dosya());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), pdf);
        QCOMPARE(Shell().openedUrls, QList<QUrl>{QUrl::fromLocalFile(Dosya())});
    } else {
        QVERIFY(Shell().openedUrls.isEmpty());
    }
    QVERIFY(Shell().messages.isEmpty());
    QVERIFY(Shell().errors.isEmpty());
}

void TestEvrakPencereleri::saysWhereTheReceiptIsWhenNothingOpensIt()
{
    // The announced size, 9, is exactly the length of "%PDF-1.4\n", so the file is kept.
    m_methods.ReturnsStream("SAnalPosPdfVer", QByteArray("%PDF-1.4\n"), 9);
    // Makes the shell report that the desktop could not open the file.
    Shell().openUrlAnswer = false;
    Tayrinti_tahsilat f(Baglam());
    f.Yukle(55);
    Bul<QPushButton>(f, "belgeyaz")->click();
    QVERIFY(QFile::exists(Dosya()));
    QCOMPARE(Shell().messages.size(), 1);
    QCOMPARE(Shell().messages[0].kind, 2); // information
    // The information message names the saved file with the platform's native separators.
    QCOMPARE(Shell().messages[0].text, QStringLiteral("Belge açılamadı. Dosya kaydedildi: ") +
                                           QDir::toNativeSeparators(Dosya()));
    QVERIFY(Shell().errors.isEmpty());
}

void TestEvrakPencereleri::reportsAReceiptServerThatCannotBeReached()
{
    Tayrinti_tahsilat f(Baglam());
    f.Yukle(55);
    // After the load the server cannot be reached: nothing listens on that port.
    m_bagc.SetParam(QStringLiteral("Port"), QStringLiteral("1"));
    Bul<QPushButton>(f, "belgeyaz")->click();
    QCOMPARE(Shell().errors.size(), 1); // the default error display, at once, without retries
    QVERIFY(Shell().messages.isEmpty());
    QVERIFY(Shell().openedUrls.isEmpty());
    QVERIFY(!QFile::exists(Dosya()));
}

void TestEvrakPencereleri::keepsTheInvoicesAmountsWholeInANarrowWindow()
{
    m_methods.ReturnsTable(
        "FaturaGetir",
        Tablo(R"({"columns":[{"name":"OEMNO","type":"String"},{"name":"STOKADI","type":"String"},)"
              R"({"name":"MARKA","type":"String"},{"name":"STOKHAR_MIKTAR","type":"Float"},)"
              R"({"name":"STOKHAR_TLBIRIMFIYATI","type":"Float"},)"
              R"({"name":"STOKHAR_TLTUTAR","type":"Float"},{"name":"KDV","type":"Float"},)"
              R"({"name":"STOKHAR_NETTLTUTAR","type":"Float"},{"name":"EVRAKNO","type":"String"},)"
              R"({"name":"STOKHAR_HAREKETTARIHI","type":"String"},)"
              R"({"name":"STOKHAR_HAREKETTIPI2","type":"String"},)"
              R"({"name":"SATICIADI","type":"String"},{"name":"STOKHAR_VADE","type":"Float"}],)"
              // A long description wants more room than the window has.
              R"("rows":[["3P9Z 1A2B","OKSİJEN SENSÖRÜ ÖN SOL OPEL ASTRA 1.6 16V ECOTEC )"
              R"(DÖKÜM EGZOZ MANİFOLDU VE CONTASI TAKIMI ORİJİNAL KUTUSUNDA",)"
              R"("GÜÇLÜPARÇA",12,3246.1,38953.2,20,29799.2,"SF1","25.06.2026",)"
              R"("Satış Faturası","MEHMET",60]]})"));
    m_methods.ReturnsTable(
        "FaturaAltGetir",
        Tablo(
            R"({"columns":[{"name":"TOPLAM","type":"Float"},{"name":"TOPLAMINDIRIM","type":"Float"},)"
            R"({"name":"MATRAH","type":"Float"},{"name":"KDVDAHIL","type":"Float"},)"
            R"({"name":"KDVTUTAR","type":"Float"}],"rows":[[38953.2,9154,29799.2,35759.04,5959.84]]})"));
    QStringList kesik;
    QString vade;
    bool dolu = false;
    testsupport::AcilincaYap<Tayrinti_fatura>(this, [&](Tayrinti_fatura &f) {
        // Shrinks the window to 700 pixels wide, too narrow for the long description.
        f.resize(700, f.height());
        platform::GridView &grid = *Bul<platform::GridView>(f, "cxGrid2");
        QTableView &table = grid.Table();
        // Waits until the columns have widths and together fill the viewport, allowing 2 pixels of
        // slack.
        dolu = QTest::qWaitFor([&] {
            int toplam = 0;
            for (const int column : grid.ShownColumns())
                toplam += table.horizontalHeader()->sectionSize(column);
            return toplam > 0 && toplam >= table.viewport()->width() - 2;
        });
        // Collects the header of every shown column narrower than the width its values need.
        for (const int column : grid.ShownColumns())
            if (table.horizontalHeader()->sectionSize(column) < grid.ValuesWidth(column))
                kesik << table.model()->headerData(column, Qt::Horizontal).toString();
        vade = Bul<QLabel>(f, "_vadegun")->text();
        f.close();
    });
    // The handler is already registered, so it runs when FaturaIncele opens invoice 90.
    FaturaIncele(Baglam(), 90);
    QVERIFY(dolu);
    QCOMPARE(kesik, QStringList{});       // no amount cut short, the description gave the room
    QCOMPARE(vade, QStringLiteral("60")); // the header reads the value before it is formatted
    QVERIFY(Shell().errors.isEmpty());
}

void TestEvrakPencereleri::showsNoInvoiceWhoseTotalsAreMissing_data()
{
    QTest::addColumn<bool>("hataVerir"); // the totals call fails, or answers without TOPLAM
    QTest::addColumn<QString>("hata");   // the one error shown
    // The server's own text, once, and not the connection message.
    QTest::newRow("the totals call fails") << true << "Evrak yok";
    QTest::newRow("the totals lack a field") << false << "Field 'TOPLAM' not found";
}

void TestEvrakPencereleri::showsNoInvoiceWhoseTotalsAreMissing()
{
    QFETCH(bool, hataVerir);
    QFETCH(QString, hata);
    m_methods.ReturnsTable(
        "FaturaGetir",
        Tablo(R"({"columns":[{"name":"OEMNO","type":"String"},{"name":"EVRAKNO","type":"String"},)"
              R"({"name":"STOKHAR_MIKTAR","type":"Float"}],"rows":[["X1","SF1",2]]})"));
    // Either the totals call raises, or it answers without a TOPLAM field.
    if (hataVerir)
        m_methods.Raises("FaturaAltGetir", QStringLiteral("Evrak yok"));
    else
        m_methods.ReturnsTable("FaturaAltGetir",
                               Tablo(R"({"columns":[{"name":"MATRAH","type":"Float"}],)"
                                     R"("rows":[[10]]})"));
    bool acildi = false;
    testsupport::AcilincaYap<Tayrinti_fatura>(this, [&](Tayrinti_fatura &f) {
        acildi = true;
        f.close();
    });
    // Set so the test can check that the dealer's number reaches FaturaGetir as "carino".
    m_bilgi.SetCARINO(21);
    FaturaIncele(Baglam(), 90);
    // Gives a window time to appear before asserting that none did.
    QTest::qWait(30);
    QVERIFY(!acildi);
    QCOMPARE(Shell().messages.size(), 0);
    // Exactly one error, carrying the text for the case.
    QCOMPARE(Shell().errors, QStringList{hata});
    QCOMPARE(m_methods.LastCall("FaturaGetir")->Int("carino"), 21);
    QCOMPARE(m_methods.LastCall("FaturaGetir")->Int("idnosu"), 90);
    QCOMPARE(m_methods.LastCall("FaturaAltGetir")->Int("idnosu"), 90);
}

QTEST_MAIN(TestEvrakPencereleri)
#include "test_evrakpencereleri.moc"
