/*
 * Tests both kinds of PazarlamaListesi, new items (Tur::Yeniler) and campaign items
 * (Tur::Kampanyali), against one DemoServer that all tests share. The caption test reads the
 * static column layouts and needs neither a window nor the server. The other tests build a PageRig
 * on the server connection, add the page, and find its grid by an object name that depends on the
 * kind. They then show the page, switch to it and wait for the loading flag to rise and then fall
 * before checking the grid.
 */
#include "catalogue/pazarlamalistesi.h"

#include "common/core/dataset.h"
#include "platform/busyindicator.h"
#include "platform/gridview.h"
#include "server/proxy/proxim.h"
#include "support/bekle.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/pagerig.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

using Tur = PazarlamaListesi::Tur;

namespace {

// Looks up the grid by object name, "cxGrid6" for new items and "cxkampanyali" for any other kind;
// the result is dereferenced directly, so a widget of that name must exist in the rig's window.
platform::GridView &Grid(const testsupport::PageRig &rig, Tur tur)
{
    return *testsupport::Bul<platform::GridView>(rig.Window(),
                                                 tur == Tur::Yeniler ? "cxGrid6" : "cxkampanyali");
}

} // namespace

// The new-item and campaign tabs against the real server: what they list, how they caption
// their tab, and which columns each kind of user may see.
class TestPazarlamaListesi : public QObject
{
    Q_OBJECT

private slots:
    // One server serves every test of this class and is released in cleanupTestCase.
    void initTestCase() { m_server = std::make_unique<testsupport::DemoServer>(300); }
    void cleanupTestCase() { m_server.reset(); }

    void captionsTheColumnsAsTheWholesalerDoes_data();
    void captionsTheColumnsAsTheWholesalerDoes();
    void appliesTheCustomerTypeRules_data();
    void appliesTheCustomerTypeRules();
    void loadsOnEveryShowAndCountsTheRows_data();
    void loadsOnEveryShowAndCountsTheRows();
    void laysOutItsColumnsWhileDisabledOnlyForNewItems_data();
    void laysOutItsColumnsWhileDisabledOnlyForNewItems();

private:
    std::unique_ptr<testsupport::DemoServer> m_server;
};

// The kind is stored as int and cast back with Tur(tur). The rows pin down captions that differ
// between the two kinds: FIYAT is captioned differently, and the discount caption is dotless
// "Indirim Oran" for new items but dotted "İndirim Oran" for campaign items.
void TestPazarlamaListesi::captionsTheColumnsAsTheWholesalerDoes_data()
{
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("shown");
    QTest::newRow("new: list price 2") << int(Tur::Yeniler) << "FIYAT"
                                       << "Liste Fiyatı2" << false;
    QTest::newRow("new: dotless discount") << int(Tur::Yeniler) << "INDIRIMYAZI"
                                           << "Indirim Oran" << true;
    QTest::newRow("new: campaign price") << int(Tur::Yeniler) << "KAMPFIYAT"
                                         << "Kampanyalı Fiyatı" << true;
    QTest::newRow("campaign: old price is the list price") << int(Tur::Kampanyali) << "ESKIFIYAT"
                                                           << "Liste Fiyatı" << true;
    QTest::newRow("campaign: price is the campaign price") << int(Tur::Kampanyali) << "FIYAT"
                                                           << "Kampanyalı Fiyatı" << true;
    QTest::newRow("campaign: dotted discount") << int(Tur::Kampanyali) << "INDIRIMYAZI"
                                               << "İndirim Oran" << true;
    QTest::newRow("campaign: status") << int(Tur::Kampanyali) << "DURUM"
                                      << "Durum" << true;
}

void TestPazarlamaListesi::captionsTheColumnsAsTheWholesalerDoes()
{
    QFETCH(int, tur);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(bool, shown);
    // The layout is chosen from the kind alone, so no page is built for this test.
    const platform::ColumnLayout layout = Tur(tur) == Tur::Yeniler
                                              ? PazarlamaListesi::YenilerKolonlari()
                                              : PazarlamaListesi::KampanyaliKolonlari();
    const auto column =
        std::find_if(layout.begin(), layout.end(),
                     [&](const platform::GridColumn &c) { return c.field == field; });
    // Checked before dereferencing, since find_if returns end() when no column has the field.
    QVERIFY(column != layout.end());
    QCOMPARE(column->HeaderText(), caption);
    QCOMPARE(column->shown, shown);
    // Every field the stock detail dialog reads is there.
    for (const char *read : {"STOK_STOKNO", "BARKOD", "ADI", "MARKA", "FINISHKOD", "MODEL", "KDV",
                             "FIYAT", "INDIRIMYAZI", "K", "NETFIYAT", "KDVDAHIL"})
        QVERIFY2(std::any_of(layout.begin(), layout.end(),
                             [&](const platform::GridColumn &c) { return c.field == read; }),
                 read);
}

// The type is the customer type handed to MusteriTipiKurallari: 0 hides KALAN and 1 shows it, 4
// hides both K and KAMPFIYAT, and 3 keeps KAMPFIYAT.
void TestPazarlamaListesi::appliesTheCustomerTypeRules_data()
{
    QTest::addColumn<int>("tur");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("offered");
    QTest::newRow("dealer: no remaining") << int(Tur::Yeniler) << 0 << "KALAN" << false;
    QTest::newRow("salesperson: remaining") << int(Tur::Yeniler) << 1 << "KALAN" << true;
    QTest::newRow("salesperson: received orders")
        << int(Tur::Kampanyali) << 2 << "ALINANSIPARIS" << true;
    QTest::newRow("type 4: no campaign mark") << int(Tur::Yeniler) << 4 << "K" << false;
    QTest::newRow("type 4: no campaign price") << int(Tur::Yeniler) << 4 << "KAMPFIYAT" << false;
    QTest::newRow("type 3: campaign price") << int(Tur::Yeniler) << 3 << "KAMPFIYAT" << true;
}

void TestPazarlamaListesi::appliesTheCustomerTypeRules()
{
    QFETCH(int, tur);
    QFETCH(int, type);
    QFETCH(QString, field);
    QFETCH(bool, offered);
    testsupport::PageRig rig(m_server->connection());
    PazarlamaListesi &liste = *rig.Ekle<PazarlamaListesi>(Tur(tur));
    platform::GridView &grid = Grid(rig, Tur(tur));
    // The rules are applied without showing the page, and a column must be both offered and
    // visible exactly when expected, so a column that is offered but hidden fails.
    liste.MusteriTipiKurallari(type);
    QCOMPARE(grid.IsColumnOffered(field), offered);
    QCOMPARE(grid.IsColumnVisible(field), offered);
}

// New items re-lay their columns even while the grid is disabled, but campaign items keep their
// widths until the grid is enabled.
void TestPazarlamaListesi::laysOutItsColumnsWhileDisabledOnlyForNewItems_data()
{
    QTest::addColumn<int>("tur");
    QTest::addColumn<bool>("laidOut");
    QTest::newRow("new items: always") << int(Tur::Yeniler) << true;
    QTest::newRow("campaign items: only while enabled") << int(Tur::Kampanyali) << false;
}

void TestPazarlamaListesi::laysOutItsColumnsWhileDisabledOnlyForNewItems()
{
    QFETCH(int, tur);
    QFETCH(bool, laidOut);
    testsupport::PageRig rig(m_server->connection());
    PazarlamaListesi &liste = *rig.Ekle<PazarlamaListesi>(Tur(tur));
    platform::GridView &grid = Grid(rig, Tur(tur));
    rig.Show();
    rig.SwitchToPage();
    // The wait for the flag to rise comes first, so that the wait for it to fall cannot pass
    // before the load has begun.
    testsupport::OlanaKadar([&] { return liste.Yukleniyor(); });
    testsupport::OlanaKadar([&] { return !liste.Yukleniyor(); });
    QHeaderView &header = *grid.Table().horizontalHeader();
    // Widths no layout rule would give, then a resize while the grid is disabled (loading).
    for (const int column : grid.ShownColumns())
        header.resizeSection(column, 11);
    // The grid is disabled before the resize, which is the state it is in while loading.
    grid.setEnabled(false);
    grid.resize(grid.width() + 120, grid.height());
    // Lets the resize events run before the widths are read back.
    QTest::qWait(50);
    bool changed = false;
    for (const int column : grid.ShownColumns())
        changed = changed || header.sectionSize(column) != 11;
    QCOMPARE(changed, laidOut);
}

void TestPazarlamaListesi::loadsOnEveryShowAndCountsTheRows_data()
{
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("name");
    // The caption is the row count followed by this name, e.g. 42 rows give "42=Yeni Stoklar".
    QTest::newRow("new items") << int(Tur::Yeniler) << "=Yeni Stoklar";
    QTest::newRow("campaign items") << int(Tur::Kampanyali) << "=Kampanyalı";
}

void TestPazarlamaListesi::loadsOnEveryShowAndCountsTheRows()
{
    QFETCH(int, tur);
    QFETCH(QString, name);
    testsupport::PageRig rig(m_server->connection());
    {
        platform::Connection c = m_server->connection();
        c.Open();
        TServerMethods1Client proxy(&c);
        // The DEMO-PC-0000 user is copied into the rig before the page is added, so the page loads
        // as that user; the temporary connection closes at the end of the block.
        rig.bilgi.Kopyala(*proxy.BuyukGetir(QStringLiteral("DEMO-PC-0000")));
    }
    PazarlamaListesi &liste = *rig.Ekle<PazarlamaListesi>(Tur(tur));
    platform::GridView &grid = Grid(rig, Tur(tur));
    // The busy indicator, like the grid, is found under a name that depends on the kind.
    const auto &mesgul = *testsupport::Bul<platform::BusyIndicator>(
        rig.Window(), Tur(tur) == Tur::Yeniler ? "gifyeniler" : "gifkampanyali");
    rig.Show();
    rig.SwitchToPage();
    testsupport::OlanaKadar([&] { return liste.Yukleniyor(); });
    testsupport::OlanaKadar([&] { return !liste.Yukleniyor(); });
    QVERIFY(grid.isEnabled());
    QVERIFY(!mesgul.Running());
    const int rows = grid.Data()->RecordCount();
    // Both the tab caption and the OEM1 footer are derived from this count.
    QVERIFY(rows > 0);
    QCOMPARE(rig.Caption(), QString::number(rows) + name);
    QCOMPARE(grid.FooterText(QStringLiteral("OEM1")), QString::number(rows));
    // Amounts carry the money format.
    QCOMPARE(grid.Data()->FieldByName(QStringLiteral("NETFIYAT")).DisplayFormat(),
             QStringLiteral("#,###,##0.00"));

    // The server is gone: the rows of the last load stay, with the connection message.
    rig.bagc.SetParam(QStringLiteral("Port"), QStringLiteral("1"));
    // Reloads against port 1, where no server answers.
    liste.Yukle();
    testsupport::OlanaKadar([&] { return !liste.Yukleniyor(); });
    // The earlier rows must survive the failed load, and the shell must get exactly one message.
    QCOMPARE(grid.Data()->RecordCount(), rows);
    QCOMPARE(rig.Shell().messages.size(), 1);
}

QTEST_MAIN(TestPazarlamaListesi)
#include "test_pazarlamalistesi.moc"
