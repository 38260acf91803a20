/*
 * Tests the quick-order work against a demo server: matching pasted codes to stock items, adding
 * lines to the basket, and the window that does both. Each contract-path case holds a TopluKapali,
 * which takes StokEslestir and SepetEkleToplu out of the server's handlers and registers them
 * again when it is destroyed, so SunucuIsi has to fall back; TopluVar and TopluKullanildi then
 * report which path ran. initTestCase edits shared stock rows once and fills m_bilgi, init empties
 * that customer's basket before each test, and Sepet reads the basket rows straight from the
 * database so the two paths can be compared.
 */
#include "orders/hizlisiparis.h"
#include "orders/hizlisiparissunucu.h"

#include "appserver/data/database.h"
#include "appserver/orders/quickorder.h"
#include "appserver/transport/methodhandlers.h"
#include "common/contract/extensionmethods.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/marshal.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "server/proxy/proxim.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/pagerig.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

using namespace hizlisiparis;
using testsupport::Bul;

// The quick order against the real server on the demo database: with the server's batch
// methods, and with the contract's methods alone (the batch methods taken away).
class TestHizliSiparisSunucu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sqlKeyAgreesWithTheClientsKey_data();
    void sqlKeyAgreesWithTheClientsKey();
    void matchesOnlyWholeFoldedKeys_data();
    void matchesOnlyWholeFoldedKeys();
    void aRefusalOfTheCallIsNoFallback();
    void batchAddIsAllOrNothing();
    void refusedLineIsToldAndTheOthersGoIn_data();
    void refusedLineIsToldAndTheOthersGoIn();
    void fallbackGivesTheSameBasketAsTheBatch();
    void cancelStopsBetweenLinesAndTellsWhatWentIn();
    void reorderShowsAClosedItemAndAddsTheRest_data();
    void reorderShowsAClosedItemAndAddsTheRest();
    void pastedListIsAddedOnceAndTheBasketReloadedOnce();

private:
    // The batch methods off for as long as it lives.
    struct TopluKapali
    {
        // Keeps what Find returned for both names, so the destructor can register the same
        // handlers again; the MethodHandlers reference must outlive this object.
        TopluKapali(appserver::MethodHandlers &h);
        ~TopluKapali();
        appserver::MethodHandlers &handlers;
        appserver::MethodHandler eslestir, ekle;
    };
    // Returns one candidate list per code, in the order of kodlar, and sets *toplu from TopluVar
    // after the call.
    std::vector<std::vector<EslesenStok>> Eslestir(const QStringList &kodlar, bool *toplu);
    // Looks up each stock number's kod, matches the codes, then adds each line with the quantity
    // paired with it in stokMiktar.
    SunucuIsi::Eklenen Ekle(const std::vector<std::pair<int, int>> &stokMiktar, bool *toplu);
    QString Sepet(); // the basket as "STOKNO×MIKTAR@TUTAR", by STOKNO
    void SepetiBosalt();
    QString Kod(int stokno);

    std::unique_ptr<testsupport::DemoServer> m_server;
    std::unique_ptr<testsupport::PageRig> m_rig;
    // Filled once in initTestCase; its CARINO picks the basket rows that Sepet reads and
    // SepetiBosalt deletes.
    TSonucBilgisi m_bilgi;
};

// Find runs in the initializer list, before the Remove calls in the body, so the saved handlers
// are the ones the server was really using.
TestHizliSiparisSunucu::TopluKapali::TopluKapali(appserver::MethodHandlers &h)
    : handlers(h), eslestir(h.Find(QStringLiteral("StokEslestir"))),
      ekle(h.Find(QStringLiteral("SepetEkleToplu")))
{
    handlers.Remove(QStringLiteral("StokEslestir"));
    handlers.Remove(QStringLiteral("SepetEkleToplu"));
}

TestHizliSiparisSunucu::TopluKapali::~TopluKapali()
{
    // Registers the saved handlers under their old names, so the next test sees the batch methods
    // again even if this one failed.
    handlers.Register(QStringLiteral("StokEslestir"), eslestir);
    handlers.Register(QStringLiteral("SepetEkleToplu"), ekle);
}

void TestHizliSiparisSunucu::initTestCase()
{
    m_server = std::make_unique<testsupport::DemoServer>(300);
    appserver::Database &db = m_server->database();
    // Numbers as a data entry would have them: a finish code of one item, an OEM number with a
    // blank, one OEM number on two items, and one item no longer sold. The search text holds the
    // numbers, as the contract's search reads them.
    db.Exec(QStringLiteral("UPDATE stok SET finishkod = 'FX-3003' WHERE id = 3"));
    // The OEM number also goes into aramakey, because the contract path finds items only through
    // that text; without it the contract rows for item 10 would match nothing.
    db.Exec(QStringLiteral("UPDATE stok SET oem3 = '54C4 Z3EU5B',"
                           " aramakey = aramakey || ' 54C4 Z3EU5B' WHERE id = 10"));
    db.Exec(QStringLiteral("UPDATE stok SET oem4 = 'ORTAK-777', aramakey = aramakey || ' ORTAK-777'"
                           " WHERE id = 11"));
    // Item 12's oemno differs from item 11's oem4 only in case and in having a blank for the dash.
    // Both fold to ORTAK777, so the "one OEM on two items" rows expect "11 12".
    db.Exec(
        QStringLiteral("UPDATE stok SET oemno = 'ortak 777', aramakey = aramakey || ' ORTAK 777'"
                       " WHERE id = 12"));
    // Item 20 is taken off sale for the whole run; the refusal checks expect its kod followed by "
    // satıştan kalkmış".
    db.Exec(QStringLiteral("UPDATE stok SET satista = 0 WHERE id = 20"));
    platform::Connection c = m_server->connection();
    c.Open();
    TServerMethods1Client proxy(&c);
    // Gives every test the same customer; later tests read its CARINO and Sirano.
    m_bilgi.Kopyala(*proxy.BuyukGetir(QStringLiteral("DEMO-PC-0000")));
}

void TestHizliSiparisSunucu::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Each test starts from an empty basket, so the Sepet strings hold only what that test added.
    SepetiBosalt();
}

void TestHizliSiparisSunucu::cleanup()
{
    // Only the window tests make a rig. Dropping it here keeps one test's rig out of the next.
    m_rig.reset();
}

QString TestHizliSiparisSunucu::Kod(int stokno)
{
    return m_server->database()
        .Scalar(QStringLiteral("SELECT kod FROM stok WHERE id = ?"), {stokno})
        .toString();
}

std::vector<std::vector<EslesenStok>> TestHizliSiparisSunucu::Eslestir(const QStringList &kodlar,
                                                                       bool *toplu)
{
    platform::Connection c = m_server->connection();
    c.Open();
    TServerMethods1Client proxy(&c);
    // A fresh connection and SunucuIsi per call, and TopluVar is read right after Eslestir, so
    // *toplu tells only this call's path.
    SunucuIsi isi(c, proxy, m_bilgi);
    Ilerleme ilerleme;
    auto sonuc = isi.Eslestir(kodlar, ilerleme);
    *toplu = isi.TopluVar();
    return sonuc;
}

SunucuIsi::Eklenen TestHizliSiparisSunucu::Ekle(const std::vector<std::pair<int, int>> &stokMiktar,
                                                bool *toplu)
{
    platform::Connection c = m_server->connection();
    c.Open();
    TServerMethods1Client proxy(&c);
    SunucuIsi isi(c, proxy, m_bilgi);
    QStringList kodlar;
    for (const auto &[stokno, miktar] : stokMiktar)
        kodlar << Kod(stokno);
    Ilerleme ilerleme;
    // adaylar holds one list per code in order, so index i pairs with stokMiktar[i].
    const auto adaylar = isi.Eslestir(kodlar, ilerleme);
    std::vector<SunucuIsi::EklenecekSatir> satirlar;
    for (size_t i = 0; i < stokMiktar.size(); ++i) {
        // A closed item is matched by nothing: it is sent as the last list showed it.
        EslesenStok stok;
        if (!adaylar[i].empty())
            stok = adaylar[i].front();
        // The requested stock number overwrites the candidate's, so a line whose code matched
        // several items still names the item the test asked for.
        stok.stokno = stokMiktar[i].first;
        satirlar.push_back({stok, stokMiktar[i].second});
    }
    auto sonuc = isi.Ekle(satirlar, ilerleme);
    *toplu = isi.TopluVar();
    return sonuc;
}

QString TestHizliSiparisSunucu::Sepet()
{
    // Sorting by stok_id lets two baskets built by different paths compare as equal strings. For
    // example, item 1 with quantity 2 reads "1×2@tutar/birimfiyat", and QString::arg prints a
    // double of 2 as "2".
    QSqlQuery q = m_server->database().Exec(
        QStringLiteral("SELECT stok_id, miktar, tutar, birimfiyat FROM sepet WHERE cari_id = ?"
                       " ORDER BY stok_id"),
        {m_bilgi.CARINO()});
    QStringList satirlar;
    while (q.next())
        satirlar << QStringLiteral("%1×%2@%3/%4")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble());
    return satirlar.join(QLatin1Char(' '));
}

void TestHizliSiparisSunucu::SepetiBosalt()
{
    // A zero CARINO falls back to customer 1.
    m_server->database().Exec(QStringLiteral("DELETE FROM sepet WHERE cari_id = ?"),
                              {m_bilgi.CARINO() ? m_bilgi.CARINO() : 1});
}

void TestHizliSiparisSunucu::sqlKeyAgreesWithTheClientsKey_data()
{
    QTest::addColumn<QString>("kod");
    QTest::newRow("blanks and separators") << "54c4 z3e-u5b./_\\x";
    QTest::newRow("Turkish letters both cases") << "şığüöç ŞİĞÜÖÇ ı i";
    QTest::newRow("tab and no-break space") << QStringLiteral("A\tB\u00A0C");
    QTest::newRow("other characters") << "A+B(1)'%";
}

void TestHizliSiparisSunucu::sqlKeyAgreesWithTheClientsKey()
{
    QFETCH(QString, kod);
    // MatchKeyExpression wraps the placeholder in SQL, and the SELECT evaluates it on kod as a
    // bound parameter. The result has to equal the client's fold; otherwise a key the client
    // builds would never equal a key the server builds.
    const QString sql =
        m_server->database()
            .Scalar(QStringLiteral("SELECT %1")
                        .arg(appserver::orders::MatchKeyExpression(QStringLiteral("?"))),
                    {kod})
            .toString();
    QCOMPARE(sql, server::MatchKey(kod));
}

void TestHizliSiparisSunucu::matchesOnlyWholeFoldedKeys_data()
{
    QTest::addColumn<bool>("toplu");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("bulunan"); // stock numbers
    appserver::Database &db = m_server->database();
    // Reads one column of one stock row: the column name is put into the SQL text, while the id is
    // bound.
    const auto alan = [&](const char *sutun, int id) {
        return db
            .Scalar(QStringLiteral("SELECT %1 FROM stok WHERE id = ?").arg(QLatin1String(sutun)),
                    {id})
            .toString();
    };
    const QString kod1 = alan("kod", 1);
    const QString oem4 = alan("oem1", 4);
    // Every case is added twice, once per path. The "batch: " or "contract: " prefix keeps the
    // QTest row names unique.
    for (bool toplu : {true, false}) {
        const char *yol = toplu ? "batch: " : "contract: ";
        const auto row = [&](const char *ad) {
            // newRow returns a reference, and its address lets the lambda hand it back for the
            // operator<< chain.
            return &QTest::newRow(qPrintable(QLatin1String(yol) + QLatin1String(ad)));
        };
        *row("code") << toplu << kod1 << "1";
        *row("code lower case, blank for the dash")
            << toplu << kod1.toLower().replace(QLatin1Char('-'), QLatin1Char(' ')) << "1";
        // The contract's search does not read barcodes or finish codes: only the batch finds them.
        *row("barcode") << toplu << alan("barkodno", 2) << (toplu ? "2" : "");
        *row("finish code") << toplu << "fx 3003" << (toplu ? "3" : "");
        *row("OEM without its blank") << toplu << QString(oem4).remove(QLatin1Char(' ')) << "4";
        *row("OEM with other separators") << toplu << "54c4 z3e-u5b"
                                          << "10";
        *row("one OEM on two items") << toplu << "ORTAK777"
                                     << "11 12";
        *row("a prefix is no match") << toplu << kod1.chopped(1) << "";
        *row("a word of the name is no match")
            << toplu << alan("adi", 1).section(QLatin1Char(' '), 0, 0) << "";
        *row("an item no longer sold") << toplu << alan("kod", 20) << "";
        *row("SQL look-alike") << toplu << "'; DROP TABLE stok; --"
                               << "";
    }
}

void TestHizliSiparisSunucu::matchesOnlyWholeFoldedKeys()
{
    QFETCH(bool, toplu);
    QFETCH(QString, kod);
    QFETCH(QString, bulunan);
    // Emplaced only for contract rows, where it keeps the batch methods off until the test
    // function returns.
    std::optional<TopluKapali> kapali;
    if (!toplu)
        kapali.emplace(m_server->handlers());
    bool topluKullanildi = false;
    // "YOK-0" goes with each code and must get an empty list, so candidates found for index 0
    // never spill into index 1.
    const auto sonuc = Eslestir({kod, QStringLiteral("YOK-0")}, &topluKullanildi);
    QCOMPARE(topluKullanildi, toplu);
    QStringList stoknolar;
    for (const EslesenStok &s : sonuc[0])
        stoknolar << QString::number(s.stokno);
    // Sorted so "11 12" compares the same whatever order the server gives the candidates in.
    stoknolar.sort();
    QCOMPARE(stoknolar.join(QLatin1Char(' ')), bulunan);
    QVERIFY(sonuc[1].empty());
}

void TestHizliSiparisSunucu::aRefusalOfTheCallIsNoFallback()
{
    // Another customer's record: the server refuses the call (403), which is no "unknown method".
    TSonucBilgisi baska;
    baska.Kopyala(m_bilgi);
    baska.SetCARINO(2);
    platform::Connection c = m_server->connection();
    c.Open();
    // The codes as a JSON array, followed by the marshalled record of customer 2.
    const QByteArray parametreler = "[\"A\"]," + platform::marshal::Writer().Text(baska);
    // While the batch method is registered, the refusal comes out as a ServerError rather than an
    // empty result, so SunucuIsi would not mistake it for a missing method and fall back.
    QVERIFY_THROWS_EXCEPTION(platform::ServerError, UzantiCagir(c, "StokEslestir", parametreler));
    TopluKapali kapali(m_server->handlers());
    QVERIFY(!UzantiCagir(c, "StokEslestir", parametreler)); // 501: not offered
}

void TestHizliSiparisSunucu::batchAddIsAllOrNothing()
{
    platform::Connection c = m_server->connection();
    c.Open();
    const QByteArray kayit = platform::marshal::Writer().Text(m_bilgi);
    // CARINO and Sirano between commas, placed between the record and the array of lines.
    const QByteArray on = ',' + QByteArray::number(m_bilgi.CARINO()) + ',' +
                          QByteArray::number(m_bilgi.Sirano()) + ',';
    // The second line names an item no longer sold; the third one that does not exist.
    const auto tablo =
        UzantiCagir(c, "SepetEkleToplu", kayit + on + "[[1,2,0],[20,1,0],[999999,1,0],[4,3,0]]");
    QVERIFY(tablo);
    QStringList hatalar;
    // One HATA per line sent, in the order sent; the lines that would have gone in have an empty
    // HATA.
    for (int r = 0; r < tablo->RecordCount(); ++r)
        hatalar << tablo->FieldByName(QStringLiteral("HATA")).StringAt(r);
    QCOMPARE(hatalar, (QStringList{QString(), Kod(20) + QStringLiteral(" satıştan kalkmış"),
                                   QStringLiteral("Stock item 999999 does not exist"), QString()}));
    // A single refused line keeps the whole batch out of the basket.
    QCOMPARE(Sepet(), QString());

    // A quantity over the limit is the line's refusal too.
    const auto fazla = UzantiCagir(c, "SepetEkleToplu", kayit + on + "[[1,10001,0]]");
    QVERIFY(!fazla->FieldByName(QStringLiteral("HATA")).StringAt(0).isEmpty());
    QCOMPARE(Sepet(), QString());

    const auto tamam = UzantiCagir(c, "SepetEkleToplu", kayit + on + "[[1,2,0],[4,3,0],[1,1,0]]");
    // A positive SIRANO in the first row marks a batch that went in.
    QVERIFY(tamam->FieldByName(QStringLiteral("SIRANO")).IntAt(0) > 0);
    // Item 1 is sent twice, with 2 and with 1, and ends up as one basket row with quantity 3,
    // which sorts first by stok_id.
    QVERIFY(Sepet().startsWith(QStringLiteral("1×3@")));
}

void TestHizliSiparisSunucu::refusedLineIsToldAndTheOthersGoIn_data()
{
    QTest::addColumn<bool>("toplu");
    QTest::newRow("batch") << true;
    QTest::newRow("contract") << false;
}

void TestHizliSiparisSunucu::refusedLineIsToldAndTheOthersGoIn()
{
    QFETCH(bool, toplu);
    std::optional<TopluKapali> kapali;
    if (!toplu)
        kapali.emplace(m_server->handlers());
    bool kullanilan = false;
    const SunucuIsi::Eklenen e = Ekle({{1, 2}, {20, 1}, {4, 3}}, &kullanilan);
    QCOMPARE(kullanilan, toplu);
    // eklendi has one flag per line sent. hata is keyed by line index, so value(1) is the text for
    // the second line, item 20.
    QCOMPARE(e.eklendi, (std::vector<char>{1, 0, 1}));
    QCOMPARE(e.hata.value(1), Kod(20) + QStringLiteral(" satıştan kalkmış"));
    QVERIFY(Sepet().contains(QStringLiteral("1×2@")));
    QVERIFY(Sepet().contains(QStringLiteral("4×3@")));
    QVERIFY(!Sepet().contains(QStringLiteral("20×")));
}

void TestHizliSiparisSunucu::fallbackGivesTheSameBasketAsTheBatch()
{
    // Item 5 appears twice, with 1 and with 2, and item 20 is refused; this checks that both paths
    // merge and refuse the same way.
    const std::vector<std::pair<int, int>> liste = {{1, 2}, {5, 1}, {10, 7},
                                                    {4, 3}, {5, 2}, {20, 1}};
    bool toplu = false;
    Ekle(liste, &toplu);
    QVERIFY(toplu);
    const QString topluSepet = Sepet();
    SepetiBosalt();
    {
        TopluKapali kapali(m_server->handlers());
        Ekle(liste, &toplu);
        QVERIFY(!toplu);
    }
    QCOMPARE(Sepet(), topluSepet);
    // The distinct items 1, 5, 10, 4 and 20, less the refused 20, leave four rows and so three
    // blanks; item 5's two lines become one row.
    QCOMPARE(topluSepet.count(QLatin1Char(' ')), 3); // items 1, 4, 5 and 10; 20 refused
}

void TestHizliSiparisSunucu::cancelStopsBetweenLinesAndTellsWhatWentIn()
{
    // One call per line: the user stops while the second line is on its way.
    TopluKapali kapali(m_server->handlers());
    appserver::MethodHandlers &h = m_server->handlers();
    // The real SepetEkle2 handler, which the wrapper calls first and the scope guard registers
    // again.
    const appserver::MethodHandler asil = h.Find(QStringLiteral("SepetEkle2"));
    Ilerleme ilerleme;
    int cagri = 0;
    h.Register(QStringLiteral("SepetEkle2"),
               [&](const appserver::MethodCall &c, appserver::MethodResult &r) {
                   asil(c, r);
                   // iptal is set only after the second line has been added. The expected flags
                   // 1,1,0,0 show that Ekle checks iptal before it starts each further line.
                   if (++cagri == 2)
                       ilerleme.iptal = true;
               });
    // Runs when the function returns, even after a failing QCOMPARE; TopluKapali was declared
    // earlier, so it is destroyed later and restores the batch methods after this.
    const auto geri = qScopeGuard([&] { h.Register(QStringLiteral("SepetEkle2"), asil); });

    platform::Connection c = m_server->connection();
    c.Open();
    TServerMethods1Client proxy(&c);
    SunucuIsi isi(c, proxy, m_bilgi);
    // Each of these codes matches its item on its own, so front() is that item.
    const auto adaylar = isi.Eslestir({Kod(1), Kod(2), Kod(3), Kod(5)}, ilerleme);
    std::vector<SunucuIsi::EklenecekSatir> satirlar;
    for (const auto &a : adaylar)
        satirlar.push_back({a.front(), 1});
    const SunucuIsi::Eklenen e = isi.Ekle(satirlar, ilerleme);
    QVERIFY(e.iptal);
    QCOMPARE(e.eklendi, (std::vector<char>{1, 1, 0, 0}));
    // yapilan counts the lines handled before the cancel: 2.
    QCOMPARE(ilerleme.yapilan.load(), 2);
    QCOMPARE(Sepet().count(QLatin1Char('@')), 2);
}

void TestHizliSiparisSunucu::reorderShowsAClosedItemAndAddsTheRest_data()
{
    QTest::addColumn<bool>("toplu");
    QTest::newRow("batch") << true;
    QTest::newRow("contract") << false;
}

void TestHizliSiparisSunucu::reorderShowsAClosedItemAndAddsTheRest()
{
    QFETCH(bool, toplu);
    std::optional<TopluKapali> kapali;
    if (!toplu)
        kapali.emplace(m_server->handlers());
    // A past order of the customer whose first item is then closed.
    std::unique_ptr<platform::DataSet> satirlar;
    {
        platform::Connection c = m_server->connection();
        c.Open();
        TServerMethods1Client proxy(&c);
        auto siparisler = proxy.Devral(proxy.OncekiSiparisler(m_bilgi.CARINO()));
        QVERIFY(siparisler && siparisler->RecordCount() > 0);
        int idno = 0;
        // Takes the first past order with at least two lines, so that one line can be closed while
        // the others can still go in.
        for (int r = 0; r < siparisler->RecordCount() && !idno; ++r) {
            const int aday = int(siparisler->FieldByName(QStringLiteral("IDNO")).IntAt(r));
            auto s = proxy.Devral(proxy.SiparisAyrintisi2(m_bilgi.CARINO(), aday));
            if (s->RecordCount() >= 2) {
                idno = aday;
                satirlar = std::move(s);
            }
        }
        QVERIFY(idno);
    }
    const platform::Field &stokno = satirlar->FieldByName(QStringLiteral("STOKNO"));
    const platform::Field &miktar = satirlar->FieldByName(QStringLiteral("MIKTAR"));
    const int kapanan = int(stokno.IntAt(0));
    appserver::Database &db = m_server->database();
    // The stok table is shared by every test in the run, so the scope guard below opens the item
    // again when this test leaves.
    db.Exec(QStringLiteral("UPDATE stok SET satista = 0 WHERE id = ?"), {kapanan});
    const auto ac = qScopeGuard(
        [&] { db.Exec(QStringLiteral("UPDATE stok SET satista = 1 WHERE id = ?"), {kapanan}); });

    m_rig = std::make_unique<testsupport::PageRig>(m_server->connection());
    m_rig->bilgi.Kopyala(m_bilgi);
    int yenilenme = 0;
    // The callback counts basket reloads; the add has to ask for exactly one.
    THizliSiparis pencere(m_rig->Baglam(), [&] { ++yenilenme; });
    QSignalSpy bitti(&pencere, &THizliSiparis::Bitti);
    // Loading runs the matching in the background; Bitti marks its end, with 20 seconds allowed.
    pencere.SiparisSatirlariniYukle(*satirlar);
    QVERIFY(bitti.wait(20000));
    QCOMPARE(pencere.TopluKullanildi(), toplu);
    QCOMPARE(pencere.Satirlar().front().Durumu(), Durum::SatistanKalkti);
    QStringList beklenen;
    for (size_t i = 1; i < pencere.Satirlar().size(); ++i) {
        const OnizlemeSatiri &s = pencere.Satirlar()[i];
        QCOMPARE(s.Durumu(), Durum::Bulundu);
        QCOMPARE(s.Stok()->stokno, int(stokno.IntAt(int(i))));
        // MIKTAR is read as a float and cut to int for the comparison.
        QCOMPARE(s.girdi.miktar, int(miktar.FloatAt(int(i))));
        beklenen << QStringLiteral("%1×%2@").arg(stokno.IntAt(int(i))).arg(miktar.FloatAt(int(i)));
    }
    // The second Bitti marks the end of the add.
    Bul<QPushButton>(pencere, "ekleTus")->click();
    QVERIFY(bitti.wait(20000));
    QCOMPARE(yenilenme, 1);
    QVERIFY(!Sepet().contains(QStringLiteral("%1×").arg(kapanan)));
    for (const QString &b : beklenen)
        QVERIFY2(Sepet().contains(b), qPrintable(b + QStringLiteral(" in ") + Sepet()));
}

void TestHizliSiparisSunucu::pastedListIsAddedOnceAndTheBasketReloadedOnce()
{
    m_rig = std::make_unique<testsupport::PageRig>(m_server->connection());
    m_rig->bilgi.Kopyala(m_bilgi);
    int yenilenme = 0;
    THizliSiparis pencere(m_rig->Baglam(), [&] { ++yenilenme; });
    QSignalSpy bitti(&pencere, &THizliSiparis::Bitti);
    // A header row, item 1 in lower case with 2, an unknown code, an OEM number shared by items 11
    // and 12, and item 4 with "1,5", which is refused because it is not a whole number.
    Bul<QPlainTextEdit>(pencere, "metin")
        ->setPlainText(QStringLiteral("Kod\tAdet\n%1\t2\nYOK-0\t1\nORTAK 777\t1\n%2\t1,5\n")
                           .arg(Kod(1).toLower(), Kod(4)));
    Bul<QPushButton>(pencere, "eslestirTus")->click();
    QVERIFY(bitti.wait(20000));
    QStringList durumlar;
    for (const OnizlemeSatiri &s : pencere.Satirlar())
        durumlar << DurumYazisi(s.Durumu());
    // One state per pasted line, in the order pasted; the header row is not a line.
    QCOMPARE(durumlar,
             (QStringList{"Bulundu", "Bulunamadı", "Birden çok eşleşme", "Geçersiz miktar"}));

    // Item 12 of the two items with that OEM number.
    const std::vector<EslesenStok> &adaylar = pencere.Satirlar()[2].adaylar;
    QCOMPARE(int(adaylar.size()), 2);
    // The order of the candidates is not fixed, so the index of item 12 is looked up.
    pencere.AdaySec(2, adaylar[0].stokno == 12 ? 0 : 1);
    QCOMPARE(pencere.Satirlar()[2].Stok()->stokno, 12);
    Bul<QPushButton>(pencere, "ekleTus")->click();
    QVERIFY(bitti.wait(20000));
    QCOMPARE(yenilenme, 1);
    QVERIFY(Sepet().startsWith(QStringLiteral("1×2@")));
    QVERIFY(Sepet().contains(QStringLiteral("12×1@")));
    // The added lines left the text box; the rest stay there for correction.
    QCOMPARE(Bul<QPlainTextEdit>(pencere, "metin")->toPlainText(),
             QStringLiteral("Kod\tAdet\nYOK-0\t1\n%1\t1,5").arg(Kod(4)));

    // A second "Sepete Ekle" adds nothing again.
    const QString once = Sepet();
    QPushButton *ekle = Bul<QPushButton>(pencere, "ekleTus");
    // The button is disabled after the add. QAbstractButton::click does nothing while disabled, so
    // the basket and the reload count stay the same.
    QVERIFY(!ekle->isEnabled());
    ekle->click();
    QCOMPARE(Sepet(), once);
    QCOMPARE(yenilenme, 1);
}

QTEST_MAIN(TestHizliSiparisSunucu)
#include "test_hizlisiparis_sunucu.moc"
