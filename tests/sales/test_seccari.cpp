/*
 * Tests the customer picker dialog against a TestServer whose methods are scripted through
 * m_methods, which records each call for later checks. Before each test, init resets the session
 * record to customer 3, scripts CariAra and CariSepetVer to answer the two-row Customers() table,
 * and builds a fresh dialog over m_bilgi and m_bagc. The main-window tests instead start their own
 * demo server and build the signed-in window with SaticiPenceresi. They drive the modal picker
 * from a zero-delay timer that fires once musteritusClick has opened it. cleanup waits for
 * background fetches before destroying the dialog.
 */
#include "sales/seccariu.h"

#include "app/unit1.h"
#include "catalogue/stoklistesi.h"
#include "common/core/dataset.h"
#include "common/core/marshal.h"
#include "common/core/wirereply.h"
#include "common/records/baglantiu.h"
#include "orders/sepetsayfasi.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "server/proxy/proxim.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QApplication>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using testsupport::Bul;

// The customer picker against a scripted server, and the switch of customer in the main window
// against the real one.
class TestSeccari : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void writesTheCountersOnce_data();
    void writesTheCountersOnce();
    void sendsTheSearchTextFolded_data();
    void sendsTheSearchTextFolded();
    void choosesOnlyARealCustomer_data();
    void choosesOnlyARealCustomer();
    void showsTheFocusedCustomersBalance();
    void followsTheNewCustomerAfterASwitch();
    void givesUpAsItsOpenerSays_data();
    void givesUpAsItsOpenerSays();
    void keepsTheWindowAsItWasWhenTheSwitchIsGivenUp_data();
    void keepsTheWindowAsItWasWhenTheSwitchIsGivenUp();

private:
    // Two rows: the real customer 15 and a total row with CARINO 0 and DURUM "B".
    static std::unique_ptr<platform::DataSet> Customers();
    // Two dereferences, guard then shell; valid only between init and cleanup.
    testsupport::RecordingShell &Shell() { return **m_shell; }

    // Declared before m_server, so the scripted methods are destroyed after the server that uses
    // them.
    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    platform::Connection m_bagc;
    TSonucBilgisi m_bilgi;
    // Declared last, so the dialog is destroyed before the record and connection it points to.
    std::unique_ptr<Tseccari> m_dialog;
};

std::unique_ptr<platform::DataSet> TestSeccari::Customers()
{
    // Columns and rows in the JSON table form DecodeTable reads; the second row carries a DURUM
    // "B" where the first has an empty one.
    return platform::DecodeTable(
        R"({"columns":[{"name":"CARINO","type":"Integer"},{"name":"CARIKOD","type":"String"},)"
        R"({"name":"CARIADI","type":"String"},{"name":"TLBAKIYE","type":"Float"},)"
        R"({"name":"DURUM","type":"String"},{"name":"ILCE","type":"String"},)"
        R"({"name":"IL","type":"String"}],"rows":[)"
        R"([15,"120.01","YILMAZLAR OTO",1234.5,"","KADIKÖY","İSTANBUL"],)"
        R"([0,"","TOPLAM",99,"B","",""]]})");
}

void TestSeccari::initTestCase()
{
    m_server = std::make_unique<testsupport::TestServer>(m_methods);
}

void TestSeccari::cleanupTestCase()
{
    m_server.reset();
}

void TestSeccari::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_shell = std::make_unique<testsupport::ShellGuard>();
    m_bagc = m_server->connection();
    // Copying a default record first wipes whatever a previous test changed, leaving carikod
    // empty.
    m_bilgi.Kopyala(TSonucBilgisi());
    m_bilgi.SetCARINO(3);
    m_bilgi.SetSirano(2);
    m_bilgi.SetMusteriTipi(1);
    m_bilgi.SetCariAdi(QStringLiteral("ESKİ CARİ"));
    // Both list calls answer the same two rows until a test rescripts them.
    m_methods.ReturnsTable("CariAra", Customers());
    m_methods.ReturnsTable("CariSepetVer", Customers());
    // Built only after the record and the scripted answers are in place.
    m_dialog = std::make_unique<Tseccari>(SayfaBaglami{nullptr, &m_bilgi, &m_bagc});
}

void TestSeccari::cleanup()
{
    // Background fetches of a window (the account warning) end before the next test.
    QThreadPool::globalInstance()->waitForDone();
    // Queued results of those fetches are delivered while the dialog still exists.
    QCoreApplication::processEvents();
    m_dialog.reset();
    m_shell.reset();
}

void TestSeccari::writesTheCountersOnce_data()
{
    QTest::addColumn<int>("sepet");
    QTest::addColumn<QString>("captions"); // sepet|alindi|onaylandi|goruldu|parcali|hazir|sevk
    // A basket count of 0 leaves the first caption empty; onaylandi and hazir are never set, so
    // they show 0.
    QTest::newRow("no basket: no number") << 0 << "|4|0|2|1|0|9";
    QTest::newRow("baskets") << 5 << "5|4|0|2|1|0|9";
}

void TestSeccari::writesTheCountersOnce()
{
    QFETCH(int, sepet);
    QFETCH(QString, captions);
    // SepetSayisi answers with the row's basket count.
    m_methods.Returns("SepetSayisi", sepet);
    TTusSonuclari t;
    t.SetAlindi(4);
    t.SetGoruldu(2);
    t.SetParcaliHazirlandi(1);
    t.SetSevkEdildi(9);
    // The counters travel as a JSON object parsed from their marshalled text.
    m_methods.Returns("TusSonuclariVer",
                      QJsonDocument::fromJson(platform::marshal::Writer().Text(t)).object());
    // Each refresh is called once, then every caption is read back.
    m_dialog->SepetSayisiYaz();
    m_dialog->TusSonuclari();
    QStringList shown;
    for (const char *button : {"sepettus", "alinditus", "onaylanditus", "goruldutus",
                               "parcalihazirlandi", "hazirlanditus", "sevktus"})
        shown << Bul<QPushButton>(*m_dialog, button)->text();
    QCOMPARE(shown.join(QLatin1Char('|')), captions);
    // Each call carried a copy of the session record.
    QCOMPARE(m_methods.LastCall("SepetSayisi")
                 ->Object("bil")
                 .toObject()
                 .value("fields")
                 .toObject()
                 .value("FCARINO")
                 .toInt(),
             3);
}

void TestSeccari::sendsTheSearchTextFolded_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    // Text of only blanks is trimmed to empty, which asks for every customer.
    QTest::newRow("blank lists all") << "   "
                                     << "";
    // Outer blanks are trimmed, each dotless ı becomes i, and the inner blank and ş are kept.
    QTest::newRow("dotless i and blanks") << "  ışık ı "
                                          << "işik i";
    QTest::newRow("plain") << "YILMAZ"
                           << "YILMAZ";
}

void TestSeccari::sendsTheSearchTextFolded()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    m_dialog->show();
    auto *search = Bul<QLineEdit>(*m_dialog, "NEdit1");
    search->setText(typed);
    QTest::keyClick(search, Qt::Key_Return); // lists, and only lists
    // Return must neither close nor accept the dialog.
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(m_methods.LastCall("CariAra")->String("aranan"), sent);
    const auto *grid = Bul<platform::GridView>(*m_dialog, "cxGrid1");
    // Both scripted rows are listed, including the total row.
    QCOMPARE(grid->Data()->RecordCount(), 2);
    QCOMPARE(grid->FocusedSourceRow(), 0); // the first row is focused
}

void TestSeccari::choosesOnlyARealCustomer_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("record"); // CARINO|carikod|CariAdi afterwards
    QTest::newRow("customer 15") << 0 << true << "15|120.01|YILMAZLAR OTO";
    // Choosing the total row accepts nothing and leaves the session record as init set it.
    QTest::newRow("a total row (CARINO 0) keeps the dialog open") << 1 << false << "3||ESKİ CARİ";
}

void TestSeccari::choosesOnlyARealCustomer()
{
    QFETCH(int, row);
    QFETCH(bool, chosen);
    QFETCH(QString, record);
    Bul<QPushButton>(*m_dialog, "alinditus")->click(); // the orders just received: state 2
    // The server was asked for state 2.
    QCOMPARE(m_methods.LastCall("CariSepetVer")->Int("n"), 2);
    Bul<platform::GridView>(*m_dialog, "cxGrid1")->SetFocusedSourceRow(row);
    Bul<QPushButton>(*m_dialog, "Button1")->click();
    // Only the real customer accepts, and its CARINO, code and name are copied into the session
    // record.
    QCOMPARE(m_dialog->result(), chosen ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(QStringList({QString::number(m_bilgi.CARINO()), m_bilgi.carikod(), m_bilgi.CariAdi()})
                 .join(QLatin1Char('|')),
             record);
}

void TestSeccari::showsTheFocusedCustomersBalance()
{
    m_dialog->show();
    const auto *box = Bul<QGroupBox>(*m_dialog, "GroupBox1");
    auto *all = Bul<QPushButton>(*m_dialog, "sBitBtn2");
    // The balance box stays hidden until a list is shown.
    QVERIFY(!box->isVisible());
    all->click();
    QVERIFY(box->isVisible());
    // Grouped, two decimals, one blank, then DURUM (empty here: a trailing blank).
    QCOMPARE(Bul<QLabel>(*m_dialog, "bakiye")->text(), QStringLiteral("1.234,50 "));
    QCOMPARE(Bul<QLabel>(*m_dialog, "ILCE")->text(), QStringLiteral("KADIKÖY/İSTANBUL"));
    // Rescripts CariAra with a table of no rows, so the next list is empty.
    m_methods.ReturnsTable(
        "CariAra", platform::DecodeTable(R"({"columns":[{"name":"CARINO","type":"Integer"}],)"
                                         R"("rows":[]})"));
    all->click();
    QVERIFY(!box->isVisible()); // an empty list hides the box
}

namespace {

// The main window as the demo salesperson's sign-in leaves it; the window owns the connection
// and the record, the test keeps a hand on them.
struct SaticiPenceresi
{
    // Raw pointers are taken before the connection and record move into TForm1, so they stay valid
    // only as long as the form lives.
    explicit SaticiPenceresi(testsupport::DemoServer &server)
    {
        auto baglanti = std::make_unique<platform::Connection>(
            server.connectionFor(QStringLiteral("DEMO-PC-0001")));
        auto kayit = std::make_unique<TSonucBilgisi>();
        {
            // The opened copy and its proxy go out of scope before the window is built.
            platform::Connection c = *baglanti;
            c.Open();
            TServerMethods1Client proxy(&c);
            kayit->Kopyala(*proxy.BuyukGetir(QStringLiteral("DEMO-PC-0001")));
        }
        bagc = baglanti.get();
        bilgi = kayit.get();
        form = std::make_unique<TForm1>(std::move(baglanti), std::move(kayit));
    }

    platform::Connection *bagc = nullptr;
    TSonucBilgisi *bilgi = nullptr;
    std::unique_ptr<TForm1> form;
};

} // namespace

void TestSeccari::followsTheNewCustomerAfterASwitch()
{
    testsupport::DemoServer server(120);
    SaticiPenceresi pencere(server);
    TForm1 &form = *pencere.form;
    // The customer-type rules are applied before the window is shown.
    form.MusteriTipiKurallari();
    form.show();
    const int before = pencere.bilgi->CARINO();
    QString chosenName;
    int chosenNo = 0;
    // Runs once the modal picker's event loop starts; a failing QVERIFY here only leaves the
    // lambda.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        Bul<QPushButton>(*dialog, "sBitBtn2")->click(); // every customer
        auto *grid = Bul<platform::GridView>(*dialog, "cxGrid1");
        const platform::DataSet &d = *grid->Data();
        for (int r = 0; r < d.RecordCount(); ++r) {
            const int no = int(d.FieldByName("CARINO").IntAt(r));
            // Skips total rows (CARINO 0) and the current customer, taking the first other one.
            if (no > 0 && no != before) {
                chosenNo = no;
                chosenName = d.FieldByName("CARIADI").StringAt(r);
                grid->SetFocusedSourceRow(r);
                break;
            }
        }
        // Clicked even if nothing was found; chosenNo then stays 0 and the check after the switch
        // fails.
        Bul<QPushButton>(*dialog, "Button1")->click();
    });
    form.musteritusClick();
    QVERIFY2(chosenNo > 0, "the salesperson's list offers no other customer");
    QCOMPARE(pencere.bilgi->CARINO(), chosenNo);
    QCOMPARE(Bul<QLabel>(form, "cariadilbl")->text(), chosenName);
    auto *sayfalar = Bul<QTabWidget>(form, "sPageControl1");
    // After a switch the stock list must be current, with its tab reading "0=Stok Listesi".
    QCOMPARE(sayfalar->currentWidget(), Bul<QWidget>(form, "sstoklistesi"));
    QCOMPARE(sayfalar->tabText(0), QStringLiteral("0=Stok Listesi"));
    const SepetSayfasi *sepetSayfasi = form.findChild<SepetSayfasi *>();
    QVERIFY(sepetSayfasi && sepetSayfasi->sepet());
    const platform::DataSet &sepet = *sepetSayfasi->sepet();
    // Every basket row must belong to the new customer; an empty basket passes.
    for (int r = 0; r < sepet.RecordCount(); ++r)
        QCOMPARE(int(sepet.FieldByName("CARINO").IntAt(r)), chosenNo);
    QCOMPARE(Shell().errors, QStringList{});
}

// Lets Tseccari::Yer be a column type in the test data.
Q_DECLARE_METATYPE(Tseccari::Yer)

void TestSeccari::givesUpAsItsOpenerSays_data()
{
    QTest::addColumn<Tseccari::Yer>("yer");
    QTest::addColumn<QString>("outcome"); // exit codes asked for|still shown|result
    // At sign-in, giving up asks for exit code 0 and leaves the dialog shown.
    QTest::newRow("at sign-in the program ends") << Tseccari::Yer::Giris << "0|shown|rejected";
    QTest::newRow("from the main window only the picker closes")
        << Tseccari::Yer::AnaPencere << "|hidden|rejected";
}

void TestSeccari::givesUpAsItsOpenerSays()
{
    QFETCH(Tseccari::Yer, yer);
    QFETCH(QString, outcome);
    Tseccari dialog({nullptr, &m_bilgi, &m_bagc}, yer);
    dialog.show();
    // Button2 gives up the choice.
    Bul<QPushButton>(dialog, "Button2")->click();
    QStringList codes;
    for (int code : Shell().exitCodes)
        codes << QString::number(code);
    QCOMPARE(QStringList({codes.join(QLatin1Char(',')),
                          dialog.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                          dialog.result() == QDialog::Rejected ? QStringLiteral("rejected")
                                                               : QStringLiteral("accepted")})
                 .join(QLatin1Char('|')),
             outcome);
    // The session customer stays 3 either way.
    QCOMPARE(m_bilgi.CARINO(), 3);
}

void TestSeccari::keepsTheWindowAsItWasWhenTheSwitchIsGivenUp_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Vazgeç") << "button";
    QTest::newRow("the window's close button") << "close";
    QTest::newRow("the count fails") << "count fails";
}

void TestSeccari::keepsTheWindowAsItWasWhenTheSwitchIsGivenUp()
{
    QFETCH(QString, how);
    testsupport::DemoServer server(120);
    SaticiPenceresi pencere(server);
    TForm1 &form = *pencere.form;
    form.MusteriTipiKurallari();
    form.show();
    const int before = pencere.bilgi->CARINO();
    // Marks that a refresh of the header or a jump to the stock list would undo.
    auto *cariadilbl = Bul<QLabel>(form, "cariadilbl");
    auto *sayfalar = Bul<QTabWidget>(form, "sPageControl1");
    QWidget *sepetSekmesi = Bul<QWidget>(form, "ssepet");
    cariadilbl->setText(QStringLiteral("başlık olduğu gibi"));
    sayfalar->setCurrentWidget(sepetSekmesi);
    sayfalar->setTabText(0, QStringLiteral("7=Stok Listesi"));
    // Port 1 makes the window's own connection fail, so no picker opens and one error reaches the
    // shell.
    if (how == QLatin1String("count fails"))
        pencere.bagc->SetParam(QStringLiteral("Port"), QStringLiteral("1"));
    else
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            Bul<QPushButton>(*dialog, "sBitBtn2")->click();
            if (how == QLatin1String("button"))
                Bul<QPushButton>(*dialog, "Button2")->click();
            else
                dialog->close();
        });
    // Returns only once the picker is closed or the count has failed.
    form.musteritusClick();
    // Giving up from the main window never asks the program to exit.
    QCOMPARE(Shell().exitCodes, QList<int>{});
    QCOMPARE(pencere.bilgi->CARINO(), before);
    QCOMPARE(cariadilbl->text(), QStringLiteral("başlık olduğu gibi"));
    QCOMPARE(sayfalar->currentWidget(), sepetSekmesi);
    QCOMPARE(sayfalar->tabText(0), QStringLiteral("7=Stok Listesi"));
    // Only the failed count reports an error, exactly one.
    QCOMPARE(Shell().errors.size(), how == QLatin1String("count fails") ? 1 : 0);
}

QTEST_MAIN(TestSeccari)
#include "test_seccari.moc"
