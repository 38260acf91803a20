/*
 * Tests the report downloads and the reports window against a scripted server. Methods are given
 * canned tables, streams or errors, and a recording shell keeps the URLs opened and the messages
 * and errors shown. RaporDosyasi names the PDF in the user's Documents folder, and RaporIndir
 * fetches it with RaporGetir, writes it and opens it; the customer picker's menu entries decide
 * what that call carries. The reports window loads only its active page when Button1 is pressed
 * and shows grouped orders with footers. Modal dialogs are answered by a timer queued before the
 * call that opens them. initTestCase points HOME at a temporary folder once, and init resets the
 * session, the shell and Documents before each test.
 */
#include "common/core/dataset.h"
#include "common/core/daynumber.h"
#include "common/core/error.h"
#include "common/core/wirereply.h"
#include "common/records/baglantiu.h"
#include "orders/bakiyesiparisleru.h"
#include "platform/connection.h"
#include "platform/gridgroupmodel.h"
#include "platform/gridview.h"
#include "sales/raporformu.h"
#include "sales/raporindir.h"
#include "sales/seccariu.h"
#include "sales/tarihsecu.h"
#include "support/bul.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::Bul;

// Report documents from the customer picker, and the reports window, against a scripted server.
class TestRaporlar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void namesTheFileByTheSumOfReportAndCustomer_data();
    void namesTheFileByTheSumOfReportAndCustomer();
    void saysWhereTheReportIsWhenNothingOpensIt();
    void writesOnlyADocumentOfTheAnnouncedLength_data();
    void writesOnlyADocumentOfTheAnnouncedLength();
    void letsAConnectionFailureReachTheDefaultDisplay();
    void sendsWhatEachMenuEntryAsksFor_data();
    void sendsWhatEachMenuEntryAsksFor();
    void showsTheBalanceColumnsOfTheCustomerType_data();
    void showsTheBalanceColumnsOfTheCustomerType();
    void loadsOnlyTheActivePageOnGoster();
    void showsReceivedOrdersInClosedGroupsWithTotals();
    void showsAServerErrorOfTheReportsWindow();

private:
    // Two rows: customer 15, and a total row with CARINO 0. The menu tests use row 0 as a real
    // customer and row 1 as a total row.
    static std::unique_ptr<platform::DataSet> Customers();
    static std::unique_ptr<platform::DataSet> ReceivedOrders();
    // Valid only between init and cleanup, while m_shell is set.
    testsupport::RecordingShell &Shell() { return **m_shell; }
    QString Documents() const { return QDir(m_home.path()).filePath("Documents"); }
    QByteArray FileAt(const QString &path) const;

    // Temporary home, removed at the end of the run together with every report written below it.
    QTemporaryDir m_home;
    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    // Connection to the test server, taken afresh in init.
    platform::Connection m_bagc;
    TSonucBilgisi m_bilgi;
    // The context handed to every window and download: no parent, the session record and the
    // connection. It points at members, so the values set in init are the ones used.
    const SayfaBaglami m_baglam{nullptr, &m_bilgi, &m_bagc};
};

namespace {

// Runs `surus` on the modal window of type T once it is open (shown with exec()); gives up
// after many turns of the event loop so that a window that never opens fails the test.
template <class T> void Sur(std::function<void(T &)> surus, int kalan = 2000)
{
    // A zero-delay timer fires once the event loop runs, which for a modal window means inside its
    // exec(). If no window of type T is active yet, the timer queues itself again, up to kalan
    // more times.
    QTimer::singleShot(0, [surus = std::move(surus), kalan]() mutable {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget()))
            surus(*w);
        else if (kalan > 0)
            Sur<T>(std::move(surus), kalan - 1);
    });
}

QByteArray Bytes(int size)
{
    // The letters A to Z repeat through the buffer, so a truncated or shifted write reads back as
    // different content.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char('A' + i % 26);
    return bytes;
}

double Day(const QDate &date)
{
    return platform::DateToDayNumber(date);
}

} // namespace

std::unique_ptr<platform::DataSet> TestRaporlar::Customers()
{
    return platform::DecodeTable(
        R"({"columns":[{"name":"CARINO","type":"Integer"},{"name":"CARIKOD","type":"String"},)"
        R"({"name":"CARIADI","type":"String"},{"name":"SATICISI","type":"String"}],"rows":[)"
        R"([15,"120.01","YILMAZLAR OTO","AYŞE KAYA"],)"
        R"([0,"","TOPLAM",""]]})");
}

std::unique_ptr<platform::DataSet> TestRaporlar::ReceivedOrders()
{
    // Salespeople alternate, so grouping by SATICIADI gives AYŞE with orders 2 and 4 and MEHMET
    // with 1, 3 and 5. The first date carries a time fraction and the last amount is null.
    return platform::DecodeTable(
        R"({"columns":[{"name":"SATICIADI","type":"String","size":50},)"
        R"({"name":"IDNO","type":"Float"},{"name":"TARIH","type":"Date"},)"
        R"({"name":"CARIADI","type":"String"},{"name":"TUTAR","type":"Float"}],"rows":[)"
        R"(["MEHMET",1,46300.4,"A",100.5],)"
        R"(["AYŞE",2,46301,"B",1000],)"
        R"(["MEHMET",3,46302,"C",0.25],)"
        R"(["AYŞE",4,46303,"D",2345.67],)"
        R"(["MEHMET",5,46304,"E",null]]})");
}

QByteArray TestRaporlar::FileAt(const QString &path) const
{
    QFile file(path);
    // A missing or unreadable file reads as "(none)", which the tests expect wherever no document
    // may remain.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void TestRaporlar::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The Documents folder of the user is the test's own.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(".config").toUtf8());
    // Documents must exist before QStandardPaths is asked, and the comparison confirms that the
    // location resolves into the temporary home.
    QVERIFY(QDir().mkpath(Documents()));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), Documents());
    // The server lives for the whole run; only the scripted methods change between tests.
    m_server = std::make_unique<testsupport::TestServer>(m_methods);
}

void TestRaporlar::init()
{
    // The Turkish locale gives footer formats such as "3,00" and "3.345,67".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // A fresh recording shell for each test, so the counts of opened URLs, messages and errors
    // start from nothing.
    m_shell = std::make_unique<testsupport::ShellGuard>();
    m_bagc = m_server->connection();
    // The record is reset first, then given customer 3, row 2, customer type 1 and the name
    // SATICI, which the expectations rely on.
    m_bilgi.Kopyala(TSonucBilgisi());
    m_bilgi.SetCARINO(3);
    m_bilgi.SetSirano(2);
    m_bilgi.SetMusteriTipi(1);
    m_bilgi.SetADI(QStringLiteral("SATICI"));
    m_methods.ReturnsTable("CariAra", Customers());
    // Documents is emptied so that a file left by an earlier test cannot pass for a newly written
    // one.
    for (const QString &name : QDir(Documents()).entryList(QDir::Files))
        QFile::remove(QDir(Documents()).filePath(name));
}

void TestRaporlar::cleanup()
{
    // RaporGetir's script is dropped, so each test scripts its own answer.
    m_methods.Remove("RaporGetir");
    m_shell.reset();
}

void TestRaporlar::namesTheFileByTheSumOfReportAndCustomer_data()
{
    QTest::addColumn<int>("raporno");
    QTest::addColumn<int>("carino");
    QTest::addColumn<QString>("file");
    // The file number is raporno + carino: 6+0 gives 6, 6+15 and 7+14 both give 21 and so share a
    // name, and 7+120 gives 127.
    QTest::newRow("report 6 for all customers") << 6 << 0 << "rapor6.pdf";
    QTest::newRow("report 6 for customer 15") << 6 << 15 << "rapor21.pdf";
    QTest::newRow("report 7 for customer 14") << 7 << 14 << "rapor21.pdf";
    QTest::newRow("report 7 for customer 120") << 7 << 120 << "rapor127.pdf";
}

void TestRaporlar::namesTheFileByTheSumOfReportAndCustomer()
{
    QFETCH(int, raporno);
    QFETCH(int, carino);
    QFETCH(QString, file);
    const QString path = QDir(Documents()).filePath(file);
    QCOMPARE(RaporDosyasi(raporno, carino), path);
    // An earlier document of that name is replaced by this one, which the viewer shows.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older report");
    old.close();
    const QByteArray pdf = "%PDF-1.4 report " + QByteArray::number(raporno + carino);
    m_methods.ReturnsStream("RaporGetir", pdf);
    // The result is the path that was written, the same one RaporDosyasi returned.
    QCOMPARE(RaporIndir(m_baglam, raporno, carino, QDate(2026, 3, 1), QDate(2026, 3, 2), "."),
             path);
    QCOMPARE(FileAt(path), pdf);
    // Exactly one URL is opened, the written file, and no message is shown.
    QCOMPARE(Shell().openedUrls, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(Shell().messages.size(), 0);
}

void TestRaporlar::saysWhereTheReportIsWhenNothingOpensIt()
{
    const QString path = RaporDosyasi(6, 0);
    m_methods.ReturnsStream("RaporGetir", QByteArray("%PDF-1.4 report"));
    // The shell reports that opening failed, so RaporIndir must fall back to an information
    // message that names the native path.
    Shell().openUrlAnswer = false;
    QCOMPARE(RaporIndir(m_baglam, 6, 0, QDate(2026, 3, 1), QDate(2026, 3, 1), "."), path);
    QCOMPARE(FileAt(path), QByteArray("%PDF-1.4 report"));
    QCOMPARE(Shell().messages.size(), 1);
    QCOMPARE(Shell().messages[0].kind, 2); // information
    QCOMPARE(Shell().messages[0].text, QStringLiteral("Belge açılamadı. Dosya kaydedildi: ") +
                                           QDir::toNativeSeparators(path));
}

void TestRaporlar::writesOnlyADocumentOfTheAnnouncedLength_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<bool>("raises");
    QTest::addColumn<bool>("written");
    // Columns: bytes sent, announced length, whether the server raises, and whether a file must
    // result. A file is written only when a non-zero announced length is met exactly; 2047 of 2048
    // and 1025 of 1024 both leave nothing.
    QTest::newRow("2,048 bytes: two full blocks and an empty read")
        << 2048 << 2048LL << false << true;
    QTest::newRow("one full block") << 1024 << 1024LL << false << true;
    QTest::newRow("a short document") << 10 << 10LL << false << true;
    QTest::newRow("announced 0: nothing written") << 100 << 0LL << false << false;
    QTest::newRow("shorter than announced") << 2047 << 2048LL << false << false;
    QTest::newRow("longer than announced") << 1025 << 1024LL << false << false;
    // A raised server error leaves no file, and neither an error nor a message for the shell.
    QTest::newRow("a server error is swallowed") << 0 << 0LL << true << false;
}

void TestRaporlar::writesOnlyADocumentOfTheAnnouncedLength()
{
    QFETCH(int, bytes);
    QFETCH(qint64, announced);
    QFETCH(bool, raises);
    QFETCH(bool, written);
    const QString path = RaporDosyasi(6, 0);
    // An older file is written first, so every row also shows it removed, even when nothing takes
    // its place.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older report");
    old.close();
    if (raises)
        m_methods.Raises("RaporGetir", "Rapor hazırlanamadı");
    else
        m_methods.ReturnsStream("RaporGetir", Bytes(bytes), announced);
    RaporIndir(m_baglam, 6, 0, QDate(2026, 3, 1), QDate(2026, 3, 1), ".");
    // The old file is gone whatever came; only a whole document takes its place.
    QCOMPARE(FileAt(path), written ? Bytes(bytes) : QByteArray("(none)"));
    QCOMPARE(Shell().openedUrls.size(), written ? 1 : 0);
    QCOMPARE(Shell().errors, QStringList());
    QCOMPARE(Shell().messages.size(), 0);
}

void TestRaporlar::letsAConnectionFailureReachTheDefaultDisplay()
{
    // A copy of the connection pointed at port 1, so the download fails to connect and RaporGetir
    // is never reached.
    platform::Connection kapali = m_bagc;
    kapali.SetParam(QStringLiteral("Port"), QStringLiteral("1")); // nothing listens there
    Tseccari dialog({nullptr, &m_bilgi, &kapali});
    // Confirms the date dialog as soon as it opens, so the flow goes on to the download.
    Sur<Ttarihsec>([](Ttarihsec &d) { Bul<QPushButton>(d, "Button1")->click(); });
    Bul<QAction>(dialog, "CariTopluAlacakVadeleri1")->trigger();
    // The connection failure must reach the shell as exactly one error, and nothing may be opened.
    QCOMPARE(Shell().errors.size(), 1);
    QCOMPARE(Shell().openedUrls.size(), 0);
    QCOMPARE(m_methods.CallCount("RaporGetir"), 0);
}

void TestRaporlar::sendsWhatEachMenuEntryAsksFor_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("row");      // the focused customer; -1: none
    QTest::addColumn<bool>("secildi"); // "Seç" pressed, or the date dialog closed
    // raporno|bolum|idno|carino|saticiadi|day1|day2 (days after 1 March 2026), or "" for no call
    QTest::addColumn<QString>("sent");
    // Row 0 is customer 15 and row 1 the total row. "C1" sends the row's customer with the first
    // day as both dates, while "CariAlSat" sends the session's customer 3 with days 0 and 9.
    QTest::newRow("customer summary: the row's customer, one day twice")
        << "C1" << 1 << 0 << true << "6|6|2|15|AYŞE KAYA|0|0";
    QTest::newRow("customer summary on a total row: nothing") << "C1" << 1 << 1 << true << "";
    QTest::newRow("sales table: the session's customer, both days")
        << "CariAlSat" << 2 << 0 << true << "7|7|2|3|AYŞE KAYA|0|9";
    QTest::newRow("sales table, dialog closed: nothing") << "CariAlSat" << 2 << 0 << false << "";
    // "CariToplu" sends carino 0 with the user's own name for type 1, and "." for type 2.
    QTest::newRow("receivables of type 1: the user's own name")
        << "CariToplu" << 1 << -1 << true << "6|6|2|0|SATICI|0|0";
    QTest::newRow("receivables of type 2: every salesperson")
        << "CariToplu" << 2 << -1 << true << "6|6|2|0|.|0|0";
}

void TestRaporlar::sendsWhatEachMenuEntryAsksFor()
{
    QFETCH(QString, entry);
    QFETCH(int, tip);
    QFETCH(int, row);
    QFETCH(bool, secildi);
    QFETCH(QString, sent);
    m_bilgi.SetMusteriTipi(tip);
    m_methods.ReturnsStream("RaporGetir", "%PDF-1.4");
    Tseccari dialog(m_baglam);
    Bul<QPushButton>(dialog, "sBitBtn2")->click(); // every customer
    if (row >= 0)
        Bul<platform::GridView>(dialog, "cxGrid1")->SetFocusedSourceRow(row);
    const QDate first(2026, 3, 1);
    bool iki = false;
    // Only CariToplu and the customer row open the date dialog; no driver is queued for the total
    // row, which opens none.
    const bool soruldu = entry == "CariToplu" || row == 0; // a total row asks for no date
    if (soruldu)
        Sur<Ttarihsec>([&](Ttarihsec &d) {
            auto *second = Bul<QDateTimeEdit>(d, "DateTimePicker2");
            iki = second->isVisibleTo(&d);
            // Times of day are cut off: only the days go out.
            Bul<QDateTimeEdit>(d, "DateTimePicker1")->setDateTime(QDateTime(first, QTime(17, 45)));
            second->setDateTime(QDateTime(first.addDays(9), QTime(8, 0)));
            if (secildi)
                Bul<QPushButton>(d, "Button1")->click();
            else
                d.reject();
        });
    // Maps the short entry names of the data rows to the object names of the menu actions.
    const char *action = entry == "C1"          ? "C1"
                         : entry == "CariAlSat" ? "CariAlSatTablosuSatcl1"
                                                : "CariTopluAlacakVadeleri1";
    Bul<QAction>(dialog, action)->trigger();
    // No dialog may still be open once the action returns.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    if (sent.isEmpty()) {
        QCOMPARE(m_methods.CallCount("RaporGetir"), 0);
        return;
    }
    // Only the sales table shows a second date.
    QCOMPARE(iki, entry == "CariAlSat");
    const auto call = m_methods.LastCall("RaporGetir");
    QVERIFY(call);
    // Dates go out as day numbers. Subtracting the day number of 1 March leaves 0 and 9, so 10
    // March at 08:00 arrives as exactly 9, with no fraction for the time of day.
    QCOMPARE(QStringList({QString::number(call->Int("raporno")),
                          QString::number(call->Int("bolum")), QString::number(call->Int("idno")),
                          QString::number(call->Int("carino")), call->String("saticiadi"),
                          QString::number(call->Double("tarih1") - Day(first)),
                          QString::number(call->Double("tarih2") - Day(first))})
                 .join('|'),
             sent);
    QCOMPARE(Shell().openedUrls.size(), 1);
}

void TestRaporlar::showsTheBalanceColumnsOfTheCustomerType_data()
{
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("shown"); // ILKFIYAT, ELDEKI, ALINANSIPARIS, "Fiyat Değiştir"
    // Type 1 hides ILKFIYAT and the "Fiyat Değiştir" action and shows ELDEKI and ALINANSIPARIS;
    // type 2 shows all four.
    QTest::newRow("type 1") << 1 << "-++-";
    QTest::newRow("type 2: the first price and its change") << 2 << "++++";
}

void TestRaporlar::showsTheBalanceColumnsOfTheCustomerType()
{
    QFETCH(int, tip);
    QFETCH(QString, shown);
    m_bilgi.SetMusteriTipi(tip);
    // The balance lines' columns; no line, so nothing more is asked for.
    m_methods.ReturnsTable(
        "BakiyelerVer2",
        platform::DecodeTable(
            R"({"columns":[{"name":"STOK_STOKNO","type":"Integer"},{"name":"SIRANO","type":"Integer"},)"
            R"({"name":"STOKHAR_NO","type":"Integer"},{"name":"IDNO","type":"Integer"},)"
            R"({"name":"MIKTAR","type":"Float"},{"name":"KALAN","type":"Float"},)"
            R"({"name":"BIRIMFIYAT","type":"Float"},{"name":"INDIRIMORANI1","type":"Float"},)"
            R"({"name":"TUTAR","type":"Float"},{"name":"INDIRIMTUTAR","type":"Float"},)"
            R"({"name":"BARKOD","type":"String"},{"name":"ACIKLAMA","type":"String"},)"
            R"({"name":"TESLIMEDILEN","type":"Float"},{"name":"ELDEKI","type":"Float"},)"
            R"({"name":"ILKFIYAT","type":"Float"}],"rows":[]})"));
    Tseccari dialog(m_baglam);
    Bul<QPushButton>(dialog, "sBitBtn2")->click(); // every customer
    Bul<platform::GridView>(dialog, "cxGrid1")->SetFocusedSourceRow(0);
    QString seen;
    // Reads the visibility of the columns and the action once the balances window is modal, then
    // closes it so that the trigger returns.
    Sur<Tbakiyesiparisler>([&](Tbakiyesiparisler &f) {
        const auto mark = [](bool on) { return on ? QStringLiteral("+") : QStringLiteral("-"); };
        const auto *grid = Bul<platform::GridView>(f, "cxGrid2");
        seen = mark(grid->IsColumnVisible("ILKFIYAT")) + mark(grid->IsColumnVisible("ELDEKI")) +
               mark(grid->IsColumnVisible("ALINANSIPARIS")) +
               mark(Bul<QAction>(f, "F1")->isVisible());
        f.close();
    });
    Bul<QAction>(dialog, "B1")->trigger();
    // The errors are joined into one string, so any error text appears in the failure message.
    QCOMPARE(Shell().errors.join(';'), QString());
    QCOMPARE(seen, shown);
    // A copy of the record with the row's customer; the session's own is untouched.
    QCOMPARE(m_methods.LastCall("BakiyelerVer2")->Int("carino"), 15);
    QCOMPARE(m_bilgi.CARINO(), 3);
}

void TestRaporlar::loadsOnlyTheActivePageOnGoster()
{
    m_methods.ReturnsTable("RaporAlinanSiparisler", ReceivedOrders());
    m_methods.ReturnsTable("RaporEnCokSatilanStoklar",
                           platform::DecodeTable(R"({"columns":[{"name":"KOD","type":"String"},)"
                                                 R"({"name":"MIKTAR","type":"Float"},)"
                                                 R"({"name":"TUTAR","type":"Float"}],)"
                                                 R"("rows":[["A",2,10.5],["B",1,3]]})"));
    Traporform form(m_baglam);
    auto *pages = Bul<QTabWidget>(form, "PageControl1");
    auto *goster = Bul<QPushButton>(form, "Button1");
    const auto *stoklar = Bul<platform::GridView>(form, "stokGrid");
    QCOMPARE(pages->currentWidget(), Bul<QWidget>(form, "tabsiparis"));
    Bul<QDateTimeEdit>(form, "tarih1")->setDateTime(QDateTime(QDate(2026, 3, 1), QTime(23, 59)));
    Bul<QDateTimeEdit>(form, "tarih2")->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(0, 1)));
    goster->click();
    QCOMPARE(m_methods.CallCount("RaporAlinanSiparisler"), 1);
    QCOMPARE(m_methods.CallCount("RaporEnCokSatilanStoklar"), 0);
    const auto call = m_methods.LastCall("RaporAlinanSiparisler");
    // Times of day are dropped: 23:59 on the first and 00:01 on the last both go out as the whole
    // day numbers of their dates.
    QCOMPARE(call->Double("tarih1"), Day(QDate(2026, 3, 1)));
    QCOMPARE(call->Double("tarih2"), Day(QDate(2026, 3, 31)));
    // The session record is sent under bilgi as an object with a fields member, whose FCARINO
    // holds the session's customer 3.
    QCOMPARE(call->Object("bilgi").toObject().value("fields").toObject().value("FCARINO").toInt(),
             3);

    pages->setCurrentWidget(Bul<QWidget>(form, "tabstok")); // switching loads nothing
    QCoreApplication::processEvents();
    QCOMPARE(m_methods.CallCount("RaporEnCokSatilanStoklar"), 0);
    goster->click();
    QCOMPARE(m_methods.CallCount("RaporEnCokSatilanStoklar"), 1);
    QCOMPARE(m_methods.CallCount("RaporAlinanSiparisler"), 1);
    // Footers sum the two stock rows, 2+1 = 3 and 10.5+3 = 13.5, printed with Turkish separators.
    QCOMPARE(stoklar->FooterText("MIKTAR") + "|" + stoklar->FooterText("TUTAR"),
             QStringLiteral("3,00|13,50"));
    // After a load the first row has the focus.
    QCOMPARE(stoklar->FocusedSourceRow(), 0);
    // The other page keeps its rows.
    QCOMPARE(Bul<platform::GridView>(form, "siparisGrid")->Data()->RecordCount(), 5);
}

void TestRaporlar::showsReceivedOrdersInClosedGroupsWithTotals()
{
    m_methods.ReturnsTable("RaporAlinanSiparisler", ReceivedOrders());
    Traporform form(m_baglam);
    form.resize(1000, 600);
    form.show();
    auto *siparisler = Bul<platform::GridView>(form, "siparisGrid");
    siparisler->SetGroupsExpanded(true); // a load closes every group again
    Bul<QPushButton>(form, "Button1")->click();
    const platform::GridGroupModel *groups = siparisler->Groups();
    QVERIFY(groups);
    QStringList shown;
    for (int g = 0; g < groups->GroupCount(); ++g)
        shown << QStringLiteral("%1%2:%3/%4")
                     .arg(groups->GroupValue(g), groups->IsExpanded(g) ? "+" : "-",
                          groups->FooterText(g, "TUTAR"), groups->FooterText(g, "TARIH"));
    // AYŞE sums 1000 + 2345.67 = 3345.67 over 2 orders, and MEHMET sums 100.5 + 0.25 = 100.75 over
    // 3, where the null amount adds nothing. The TARIH footers count rows, and both groups are
    // closed.
    QCOMPARE(shown.join(' '), QStringLiteral("AYŞE-:3.345,67/2 MEHMET-:100,75/3"));
    QCOMPARE(siparisler->Table().model()->rowCount(), 4); // two group rows, two footers
    // The grand total is 3345.67 + 100.75 = 3446.42, over 5 dates.
    QCOMPARE(siparisler->FooterText("TUTAR") + "|" + siparisler->FooterText("TARIH"),
             QStringLiteral("3.446,42|5"));
    // The grouping column and the id are hidden, while the amount stays visible.
    QVERIFY(!siparisler->IsColumnVisible("SATICIADI"));
    QVERIFY(!siparisler->IsColumnVisible("IDNO"));
    QVERIFY(siparisler->IsColumnVisible("TUTAR"));
}

void TestRaporlar::showsAServerErrorOfTheReportsWindow()
{
    m_methods.Raises("RaporAlinanSiparisler", "Tarih aralığı hatalı");
    Traporform form(m_baglam);
    Bul<QPushButton>(form, "Button1")->click();
    // The server's message reaches the shell unchanged as the only error, and the order grid is
    // left with no data.
    QCOMPARE(Shell().errors, QStringList{"Tarih aralığı hatalı"});
    QCOMPARE(Shell().messages.size(), 0);
    QVERIFY(!Bul<platform::GridView>(form, "siparisGrid")->Data());
}

QTEST_MAIN(TestRaporlar)
#include "test_raporlar.moc"
