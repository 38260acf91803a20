/*
 * Tests the stock list page by running it inside a PageRig wired to a TestServer, whose
 * ScriptedMethods answer "StokAraGetir" with tables built by Rows or raise an error. Every test
 * gets a fresh methods, server and rig trio from init, and cleanup tears them down in reverse
 * order. Search types into the rig's search box, presses Return and waits for the box to be
 * enabled again, so the checks that follow see the result of the search. The layout tests resize
 * the window and call cxGrid1Resize themselves, then read column visibility from the grid. The
 * static helpers HarfCevir and FiyatBilgisi are also called directly, without going through the
 * page.
 */
#include "catalogue/stoklistesi.h"

#include "common/core/dataset.h"
#include "common/core/wirereply.h"
#include "common/records/baglantiu.h"
#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "support/bul.h"
#include "support/pagerig.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// The stock list page against a scripted server.
class TestStokListesi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void foldsTurkishLettersAsTyped();
    void needsThreeSignificantLetters_data();
    void needsThreeSignificantLetters();
    void showsTheRowsAndCountsThemOnTheCaption();
    void emptiesTheListWhenTheSearchFails_data();
    void emptiesTheListWhenTheSearchFails();
    void writesThePriceSummary_data();
    void writesThePriceSummary();
    void switchesLayoutAt1152Pixels_data();
    void switchesLayoutAt1152Pixels();
    void hidesCampaignColumnsForTypeFour();
    void bringsTheVatPriceBackUnlessTheUserHidIt();

private:
    // Builds a decoded table of count rows, numbered from 1, that differ only in the number;
    // withInd1 adds the IND1 column, and leaving it out is how the failure test makes an answer
    // unusable.
    std::unique_ptr<platform::DataSet> Rows(bool withInd1, int count) const;
    void Search(const QString &text);

    testsupport::RecordingShell &Shell() { return m_rig->Shell(); }
    platform::GridView *Grid() const
    {
        // Looked up by the object name "cxGrid1" under the rig's window on every call, not cached.
        return testsupport::Bul<platform::GridView>(m_rig->Window(), "cxGrid1");
    }

    // The declaration order matters: the server holds a reference to m_methods and the rig uses
    // the server's connection, so cleanup resets them in the opposite order.
    std::unique_ptr<appserver::ScriptedMethods> m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::PageRig> m_rig;
    // Not owned here; both pointers are valid only between init and cleanup.
    QLineEdit *m_edit = nullptr;
    StokListesi *m_list = nullptr;
};

void TestStokListesi::init()
{
    // The Turkish default locale gives the comma decimal and dot grouping that "1.234,50" expects.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_methods = std::make_unique<appserver::ScriptedMethods>();
    m_server = std::make_unique<testsupport::TestServer>(*m_methods);
    m_rig = std::make_unique<testsupport::PageRig>(m_server->connection());
    m_list = m_rig->Ekle<StokListesi>();
    // Putting page 1 in front lets needsThreeSignificantLetters check that a search brings the
    // list page (index 0) forward.
    m_rig->Pages().setCurrentIndex(1); // another page is in front
    m_edit = m_rig->SearchBox();
    // 1400 is above the 1152 threshold, so each test starts in the wide layout.
    m_rig->Show(1400, 700);
}

void TestStokListesi::cleanup()
{
    m_rig.reset();
    m_server.reset();
    m_methods.reset();
}

std::unique_ptr<platform::DataSet> TestStokListesi::Rows(bool withInd1, int count) const
{
    QByteArray json =
        R"({"columns":[{"name":"STOK_STOKNO","type":"Integer"},{"name":"ADI","type":"String"},)"
        R"({"name":"LISTEFIYAT1","type":"Float"})";
    // Closes the columns array and opens rows, adding IND1 first when asked.
    json += withInd1 ? R"(,{"name":"IND1","type":"Float"}],"rows":[)" : R"(],"rows":[)";
    // For count 2 with IND1 this appends [1,"PARCA",1234.5,10],[2,"PARCA",1234.5,10]; the comma is
    // left out only before the first row.
    for (int i = 0; i < count; ++i)
        json += (i ? "," : "") + QByteArray("[") + QByteArray::number(i + 1) + ",\"PARCA\",1234.5" +
                (withInd1 ? ",10]" : "]");
    return platform::DecodeTable(json + "]}");
}

void TestStokListesi::Search(const QString &text)
{
    m_edit->setText(text);
    QTest::keyClick(m_edit, Qt::Key_Return);
    // Polls for up to 15 s until the search box accepts input again.
    QTRY_VERIFY_WITH_TIMEOUT(m_edit->isEnabled(), 15000);
}

void TestStokListesi::foldsTurkishLettersAsTyped()
{
    // Each character is sent as a key press carrying only text (Key_unknown), so the page sees
    // characters as typed rather than set with setText.
    for (const QChar c : QStringLiteral("şırınga"))
        QTest::sendKeyEvent(QTest::Press, m_edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(m_edit->text(), QStringLiteral("SIRINGA"));
    // The expected string shows every Turkish letter becoming its plain Latin letter in the same
    // case, except dotless ı, which comes out as upper-case I.
    QCOMPARE(StokListesi::HarfCevir(QStringLiteral("ğüşöçĞÜŞİÖÇı")),
             QStringLiteral("gusocGUSIOCI"));
}

void TestStokListesi::needsThreeSignificantLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sent");
    QTest::newRow("two letters") << "AB" << false;
    // Blanks do not count toward the three letters, yet the text of the third row is sent with its
    // blanks left in.
    QTest::newRow("two letters in blanks") << "  AB  " << false;
    QTest::newRow("three after two blanks, sent as typed") << "  ABC" << true;
}

void TestStokListesi::needsThreeSignificantLetters()
{
    QFETCH(QString, text);
    QFETCH(bool, sent);
    // The answer is scripted even for rows that must not search, so the call count alone shows
    // whether a call was made.
    m_methods->ReturnsTable("StokAraGetir", Rows(true, 1));
    Search(text);
    QCOMPARE(m_methods->CallCount("StokAraGetir"), sent ? 1 : 0);
    QCOMPARE(m_rig->Pages().currentIndex(), 0); // the list page comes to the front either way
    if (sent) {
        // The "kod" parameter is the box text unchanged, leading blanks included.
        QCOMPARE(m_methods->LastCall("StokAraGetir")->String("kod"), text);
        QVERIFY(Shell().messages.isEmpty());
    } else {
        QCOMPARE(Shell().messages.size(), 1);
        QCOMPARE(Shell().messages[0].text, QStringLiteral("Lütfen en az 3 harf giriniz !"));
        // The too-short warning is a kind 0 message, unlike the kind 1 connection error.
        QCOMPARE(Shell().messages[0].kind, 0);
    }
}

void TestStokListesi::showsTheRowsAndCountsThemOnTheCaption()
{
    // The CARINO set on the rig's bilgi must travel with the call, as fields.FCARINO inside the
    // "bilgi" object.
    m_rig->bilgi.SetCARINO(77);
    m_methods->ReturnsTable("StokAraGetir", Rows(true, 25));
    Search(QStringLiteral("FREN"));
    // The caption is the row count followed by "=Stok Listesi".
    QCOMPARE(m_rig->Caption(), QStringLiteral("25=Stok Listesi"));
    QCOMPARE(Grid()->Data()->RecordCount(), 25);
    // Floats carry the list format once loaded.
    QCOMPARE(Grid()->Data()->FieldByName("LISTEFIYAT1").DisplayTextAt(0),
             QStringLiteral("1.234,50"));
    QCOMPARE(m_methods->LastCall("StokAraGetir")
                 ->Object("bilgi")
                 .toObject()
                 .value("fields")
                 .toObject()
                 .value("FCARINO")
                 .toInt(),
             77);

    // An empty answer still counts: the caption becomes "0=Stok Listesi" and not the plain title.
    m_methods->ReturnsTable("StokAraGetir", Rows(true, 0));
    Search(QStringLiteral("YOKBOYLE"));
    QCOMPARE(m_rig->Caption(), QStringLiteral("0=Stok Listesi"));
}

void TestStokListesi::emptiesTheListWhenTheSearchFails_data()
{
    QTest::addColumn<bool>("serverError");
    QTest::newRow("answer without IND1") << false;
    QTest::newRow("server error") << true;
}

void TestStokListesi::emptiesTheListWhenTheSearchFails()
{
    QFETCH(bool, serverError);
    // A good search first fills three rows, so the emptying can be seen afterwards.
    m_methods->ReturnsTable("StokAraGetir", Rows(true, 3));
    Search(QStringLiteral("FREN"));
    QCOMPARE(Grid()->Data()->RecordCount(), 3);
    // Both a raised server error and a table without IND1 must end the same way: no rows, the
    // caption without a count, and one kind 1 message.
    if (serverError)
        m_methods->Raises("StokAraGetir", QStringLiteral("Arama yapılamadı"));
    else
        m_methods->ReturnsTable("StokAraGetir", Rows(false, 3));
    Search(QStringLiteral("BALATA"));
    QCOMPARE(Grid()->Data()->RecordCount(), 0);
    QCOMPARE(m_rig->Caption(), QStringLiteral("Stok Listesi"));
    QCOMPARE(Shell().messages.size(), 1);
    QCOMPARE(Shell().messages[0].text,
             QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
    QCOMPARE(Shell().messages[0].kind, 1);
}

void TestStokListesi::writesThePriceSummary_data()
{
    QTest::addColumn<double>("campaign");
    QTest::addColumn<QString>("expected");
    // A campaign price of 0 leaves the campaign line out; any other value adds it as the second
    // line. Every line ends with CRLF.
    QTest::newRow("no campaign: three lines")
        << 0.0 << "Liste Fiyatı: 1.234,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n";
    QTest::newRow("campaign: four lines")
        << 12.5
        << "Liste Fiyatı: 1.234,50\r\nKampanyalı Fiyat: 12,50\r\nNetFiyat: 1.000,00\r\nKDV li "
           "Fiyat: 1.200,00\r\n";
}

void TestStokListesi::writesThePriceSummary()
{
    QFETCH(double, campaign);
    QFETCH(QString, expected);
    // A one-row table whose KAMPFIYAT comes from the data row: 0.0 is written as "0" and 12.5 as
    // "12.5".
    const auto rows = platform::DecodeTable(
        R"({"columns":[{"name":"LISTEFIYAT1","type":"Float"},{"name":"KAMPFIYAT","type":"Float"},)"
        R"({"name":"NETFIYAT","type":"Float"},{"name":"KDVDAHIL","type":"Float"}],"rows":[[1234.5,)" +
        QByteArray::number(campaign) + ",1000,1200]]}");
    // FiyatBilgisi takes the rows, a row index and the locale as arguments, so it is tested here
    // without the page.
    QCOMPARE(StokListesi::FiyatBilgisi(*rows, 0, QLocale(QLocale::Turkish, QLocale::Turkey)),
             expected);
}

void TestStokListesi::switchesLayoutAt1152Pixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("narrow");
    // The boundary rows: a window 1152 wide gets the narrow layout and one 1153 wide gets the wide
    // one.
    QTest::newRow("1152 is narrow") << 1152 << true;
    QTest::newRow("1153 is wide") << 1153 << false;
}

void TestStokListesi::switchesLayoutAt1152Pixels()
{
    QFETCH(int, width);
    QFETCH(bool, narrow);
    m_rig->Window().resize(width, 700);
    // Called directly so the new layout is in place before the checks, without waiting for the
    // resize event.
    m_list->cxGrid1Resize();
    QCOMPARE(Grid()->IsColumnVisible("FIYATBILGISI"), narrow);
    QCOMPARE(Grid()->IsColumnVisible("LISTEFIYAT1"), !narrow);
    QCOMPARE(Grid()->IsColumnVisible("NETFIYAT"), !narrow);
    // The narrow layout uses taller rows (100 against 40) to make room for the summary column.
    QCOMPARE(Grid()->RowHeight(), narrow ? 100 : 40);
    if (narrow) {
        QCOMPARE(Grid()->ColumnWidth("FIYATBILGISI"), 150);
        QVERIFY(!Grid()->IsColumnVisible("KDVDAHIL"));
    }
}

void TestStokListesi::bringsTheVatPriceBackUnlessTheUserHidIt()
{
    platform::GridView &grid = *Grid();
    // Each call resizes the window and applies the layout for that width.
    const auto layout = [&](int width) {
        m_rig->Window().resize(width, 700);
        m_list->cxGrid1Resize();
    };
    // By itself the layout hides the VAT price when narrow and shows it when wide.
    layout(1000);
    QVERIFY(!grid.IsColumnVisible("KDVDAHIL"));
    layout(1400);
    QVERIFY(grid.IsColumnVisible("KDVDAHIL"));

    // Hidden by the user in the chooser: it stays hidden through narrow and wide.
    auto *chooser = grid.findChild<QToolButton *>("columnChooser");
    QVERIFY(chooser);
    QAction *kdv = nullptr;
    for (QAction *action : chooser->menu()->actions())
        if (action->text() == QStringLiteral("KDV Dahil Fiyat"))
            kdv = action;
    QVERIFY(kdv);
    // Triggering the action toggles the column, which counts as the user's own choice.
    kdv->trigger();
    QVERIFY(!grid.IsColumnVisible("KDVDAHIL"));
    layout(1000);
    layout(1400);
    QVERIFY(!grid.IsColumnVisible("KDVDAHIL"));
    kdv->trigger(); // and shown again by the user, the layouts treat it as before
    layout(1000);
    layout(1400);
    QVERIFY(grid.IsColumnVisible("KDVDAHIL"));
}

void TestStokListesi::hidesCampaignColumnsForTypeFour()
{
    // Customer type 4 both hides the campaign columns and removes them from the chooser.
    m_list->MusteriTipiKurallari(4);
    for (const char *field : {"KAMPFIYAT", "K"}) {
        QVERIFY(!Grid()->IsColumnVisible(field));
        QVERIFY(!Grid()->IsColumnOffered(field));
    }
    // A relayout to the wide form does not bring the campaign price back for this customer.
    m_rig->Window().resize(1400, 700);
    m_list->cxGrid1Resize();
    QVERIFY(!Grid()->IsColumnVisible("KAMPFIYAT"));
}

QTEST_MAIN(TestStokListesi)
#include "test_stoklistesi.moc"
