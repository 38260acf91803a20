/*
 * Drives SepetSatirAcici end to end on a DemoServer. Each test signs in as a demo computer with
 * GirisYap, which also empties that customer's basket, then fetches a source list and registers a
 * DialogSur callback that fills in the Tstokayarinti dialog. It then double-clicks the item
 * through Acici().ListeCiftTik. The opener reads the basket through m_sepet and reloads it through
 * SepetYukle, and m_yuklendi counts those reloads. init resets the shell, connection and basket
 * before each test, and cleanup fails any test that leaves errors or messages.
 */
#include "catalogue/orantiliresim.h"
#include "catalogue/sepetsatiracici.h"
#include "catalogue/stokayarintiu.h"
#include "catalogue/tutarkutusu.h"
#include "dialogsurucu.h"

#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/core/numberformat.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "server/proxy/proxim.h"
#include "session/common/utils.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/recordingshell.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// Registers KaynakListe so it can serve as a QTest data column.
Q_DECLARE_METATYPE(KaynakListe)

using catalogue_test::DialogSur;
using catalogue_test::ResimleriBekle;
using testsupport::Bul;

// The openers end to end against the real server on the demo database: lines go into the
// customer's basket and come back with the server's amounts, an item already there changes its
// line, and pictures come from the server's web host.
class TestSepetSatirAcici : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addsANewLineWithTheServersAmounts_data();
    void addsANewLineWithTheServersAmounts();
    void changesTheLineOfAnItemAlreadyInTheBasket_data();
    void changesTheLineOfAnItemAlreadyInTheBasket();
    void showsTheItemsPictureFromTheWebHost_data();
    void showsTheItemsPictureFromTheWebHost();

private:
    // Must run first in each test, because Kopya, Liste and SepetYukle all dereference the
    // m_sbilgi it sets.
    void GirisYap(const QString &bilgisayar);
    std::unique_ptr<platform::DataSet> Liste(KaynakListe kaynak,
                                             const QString &arama = QStringLiteral("FREN"));
    void SepetYukle();
    QStringList SatirlarOf(int stokno); // the basket lines of an item, "MIKTAR x BIRIMFIYAT"
    SepetSatirAcici Acici();
    std::unique_ptr<TSonucBilgisi> Kopya() const;

    std::unique_ptr<testsupport::DemoServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    // The connection handed to the opener; GirisYap assigns through this pointer, so the opener's
    // pointer stays the same.
    std::unique_ptr<platform::Connection> m_bagc;
    QString m_bilgisayar = QStringLiteral("DEMO-PC-0000"); // whose credentials the calls carry
    std::unique_ptr<TSonucBilgisi> m_sbilgi;
    // Null until the first SepetYukle, which the opener sees as the basket tab not yet shown.
    std::unique_ptr<platform::DataSet> m_sepet;
    // Counts basket loads, letting tests check how many times the opener reloaded the basket.
    int m_yuklendi = 0;
};

namespace {

// Uses the same money format as the grids, so expected strings can be compared with dialog texts
// and with typed prices such as "123,45".
QString Tutar(double value)
{
    return platform::FormatFloat(QStringLiteral("#,###,##0.00"), value);
}

// Gives the size as "WxH", e.g. "320x240", the form the expected picture columns use.
QString Boyut(const QPixmap &p)
{
    return QString("%1x%2").arg(p.width()).arg(p.height());
}

} // namespace

void TestSepetSatirAcici::initTestCase()
{
    m_server = std::make_unique<testsupport::DemoServer>(300);
    // The demo server is also the web host of item pictures, reached at the LAN address.
    qputenv("DORVENA_WEB_HOST", "127.0.0.1");
    // Points the picture web host at the demo server on the loopback address and port.
    qputenv("DORVENA_LAN_ADDRESS", "127.0.0.1");
    qputenv("DORVENA_WEB_PORT", QByteArray::number(m_server->port()));
    Tip().gecerliip = "127.0.0.1";
}

void TestSepetSatirAcici::init()
{
    // Uses the Turkish locale so that formatted amounts and typed prices share the same
    // separators.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_shell = std::make_unique<testsupport::ShellGuard>();
    m_bilgisayar = QStringLiteral("DEMO-PC-0000");
    m_bagc = std::make_unique<platform::Connection>(m_server->connection());
    m_sepet.reset(); // the basket tab has not been shown yet
    m_yuklendi = 0;
}

void TestSepetSatirAcici::cleanup()
{
    ResimleriBekle();
    // Every test must finish with no recorded errors and no messages.
    QCOMPARE((*m_shell)->errors, QStringList());
    QCOMPARE((*m_shell)->messages.size(), 0);
    m_shell.reset();
}

void TestSepetSatirAcici::GirisYap(const QString &bilgisayar)
{
    // As the sign-in leaves it: every call from now on carries this computer's user.
    m_bilgisayar = bilgisayar;
    *m_bagc = m_server->connectionFor(bilgisayar);
    platform::Connection c = m_server->connectionFor(m_bilgisayar);
    c.Open();
    TServerMethods1Client proxy(&c);
    // The proxy's result is taken into ownership, and the sign-in is checked to have found the
    // user before anything else runs.
    m_sbilgi = proxy.Devral(proxy.BuyukGetir(bilgisayar));
    QVERIFY(m_sbilgi && m_sbilgi->Varmi());
    proxy.SepetHepsiniSil(Kopya()); // every test starts from an empty basket
}

std::unique_ptr<TSonucBilgisi> TestSepetSatirAcici::Kopya() const
{
    // Each call gets its own copy, so the proxy calls never take the test's m_sbilgi.
    auto b = std::make_unique<TSonucBilgisi>();
    b->Kopyala(*m_sbilgi);
    return b;
}

std::unique_ptr<platform::DataSet> TestSepetSatirAcici::Liste(KaynakListe kaynak,
                                                              const QString &arama)
{
    platform::Connection c = m_server->connectionFor(m_bilgisayar);
    c.Open();
    TServerMethods1Client proxy(&c);
    std::unique_ptr<platform::DataSet> liste;
    // Stok searches by text with a copy of the user, Yeniler asks by customer number, and
    // Kampanyali also passes the customer type.
    switch (kaynak) {
    case KaynakListe::Stok:
        liste = proxy.Devral(proxy.StokAraGetir(arama, Kopya()));
        break;
    case KaynakListe::Yeniler:
        liste = proxy.Devral(proxy.YenilerVer2(m_sbilgi->CARINO()));
        break;
    case KaynakListe::Kampanyali:
        liste = proxy.Devral(proxy.KampanyaliVer2(m_sbilgi->CARINO(), m_sbilgi->MusteriTipi()));
        break;
    }
    // Applies the number formats the pages apply, so amounts read from the list match what the
    // dialog shows.
    SayiBicimle(*liste);
    return liste;
}

void TestSepetSatirAcici::SepetYukle()
{
    platform::Connection c = m_server->connectionFor(m_bilgisayar);
    c.Open();
    TServerMethods1Client proxy(&c);
    m_sepet = proxy.Devral(proxy.SepetVer2(m_sbilgi->CARINO()));
    SayiBicimle(*m_sepet);
    // Counted only after a successful load.
    ++m_yuklendi;
}

QStringList TestSepetSatirAcici::SatirlarOf(int stokno)
{
    QStringList lines;
    // Walks the whole basket and leaves the cursor at Eof.
    for (m_sepet->First(); !m_sepet->Eof(); m_sepet->Next())
        if (m_sepet->FieldByName("STOKNO").AsInteger() == stokno)
            lines << QString("%1 x %2")
                         .arg(m_sepet->FieldByName("MIKTAR").AsFloat())
                         .arg(Tutar(m_sepet->FieldByName("BIRIMFIYAT").AsFloat()));
    return lines;
}

SepetSatirAcici TestSepetSatirAcici::Acici()
{
    // The context holds raw pointers into this object, so the opener must not outlive the test.
    SayfaBaglami baglam;
    baglam.sbilgi = m_sbilgi.get();
    baglam.bagc = m_bagc.get();
    // The first callback returns the basket, which may be null, and the second reloads it.
    return SepetSatirAcici(baglam, {[this] { return m_sepet.get(); }, [this] { SepetYukle(); }});
}

void TestSepetSatirAcici::addsANewLineWithTheServersAmounts_data()
{
    QTest::addColumn<QString>("bilgisayar");
    QTest::addColumn<KaynakListe>("kaynak");
    QTest::addColumn<int>("miktar");
    QTest::addColumn<QString>("fiyat"); // typed into the unit price; empty leaves the list price
    QTest::addColumn<QString>("resim"); // loaded over the server before the dialog shows

    // The stock list never reads the picture, so its expected picture stays empty.
    QTest::newRow("dealer, stock list") << "DEMO-PC-0000" << KaynakListe::Stok << 3 << ""
                                        << "";
    QTest::newRow("dealer, new items") << "DEMO-PC-0000" << KaynakListe::Yeniler << 2 << ""
                                       << "320x240";
    QTest::newRow("dealer, campaign items") << "DEMO-PC-0000" << KaynakListe::Kampanyali << 4 << ""
                                            << "320x240";
    // The price is typed in Turkish form, with a comma decimal.
    QTest::newRow("salesperson with a price of their own")
        << "DEMO-PC-0001" << KaynakListe::Stok << 2 << "123,45"
        << "";
}

void TestSepetSatirAcici::addsANewLineWithTheServersAmounts()
{
    QFETCH(QString, bilgisayar);
    QFETCH(KaynakListe, kaynak);
    QFETCH(int, miktar);
    QFETCH(QString, fiyat);
    QFETCH(QString, resim);
    GirisYap(bilgisayar);
    const std::unique_ptr<platform::DataSet> liste = Liste(kaynak);
    QVERIFY(liste->RecordCount() > 0);
    liste->Last(); // the opener positions the list itself
    const int stokno = liste->FieldByName("STOK_STOKNO").AsInteger();
    const QString barkod = liste->FieldByName("BARKOD").AsString();
    const double listeFiyati = liste->FieldByName("FIYAT").AsFloat();
    // Rewinding means the opener has to locate the item by its stock number on its own.
    liste->First();

    QString gosterilen, tutarlar, etiket;
    // Runs when the dialog opens: it records the barcode label and, for non-stock sources, the
    // picture size. It then sets the quantity, retypes the price when given, records the discount
    // and total amounts, and adds the line.
    DialogSur([&](Tstokayarinti &d) {
        etiket = Bul<QLabel>(d, "barkod")->text();
        if (kaynak != KaynakListe::Stok)
            gosterilen = Boyut(Bul<OrantiliResim>(d, "Image1")->Picture());
        Bul<QSpinBox>(d, "adet")->setValue(miktar);
        if (!fiyat.isEmpty()) {
            TutarKutusu *birimfiyat = Bul<TutarKutusu>(d, "birimfiyat");
            birimfiyat->selectAll();
            QTest::keyClicks(birimfiyat, fiyat);
        }
        tutarlar = Bul<TutarKutusu>(d, "indtutar")->text() + " | " +
                   Bul<TutarKutusu>(d, "geneltutar")->text();
        Bul<QPushButton>(d, "ParcaliTus1")->click();
    });

    Acici().ListeCiftTik(kaynak, *liste, stokno);

    QCOMPARE(etiket, barkod);
    QCOMPARE(gosterilen, resim);
    QCOMPARE(m_yuklendi, 2); // once before the dialog (it was not open), once after the add
    // The expected unit price is the typed text when one was typed, otherwise the formatted list
    // price.
    const QString birimFiyat = fiyat.isEmpty() ? Tutar(listeFiyati) : fiyat;
    QCOMPARE(SatirlarOf(stokno), QStringList{QString("%1 x %2").arg(miktar).arg(birimFiyat)});
    QVERIFY(SepettekiSatir(m_sepet.get(), stokno));
    // The discount and VAT-included amounts are read from the basket's current record.
    QCOMPARE(tutarlar, Tutar(m_sepet->FieldByName("INDIRIMTUTAR").AsFloat()) + " | " +
                           Tutar(m_sepet->FieldByName("KDVLITUTAR").AsFloat()));
}

void TestSepetSatirAcici::changesTheLineOfAnItemAlreadyInTheBasket_data()
{
    QTest::addColumn<QString>("bilgisayar");
    QTest::addColumn<KaynakListe>("kaynak");
    QTest::addColumn<QString>("fiyat");

    QTest::newRow("stock list") << "DEMO-PC-0000" << KaynakListe::Stok << "";
    QTest::newRow("new items") << "DEMO-PC-0000" << KaynakListe::Yeniler << "";
    QTest::newRow("campaign items") << "DEMO-PC-0000" << KaynakListe::Kampanyali << "";
    // A salesperson overrides the price on the second open.
    QTest::newRow("salesperson changes the price")
        << "DEMO-PC-0002" << KaynakListe::Stok << "99,90";
}

void TestSepetSatirAcici::changesTheLineOfAnItemAlreadyInTheBasket()
{
    QFETCH(QString, bilgisayar);
    QFETCH(KaynakListe, kaynak);
    QFETCH(QString, fiyat);
    GirisYap(bilgisayar);
    const std::unique_ptr<platform::DataSet> liste = Liste(kaynak);
    QVERIFY(liste->RecordCount() > 0);
    // Uses the list's first record, with no repositioning.
    const int stokno = liste->FieldByName("STOK_STOKNO").AsInteger();
    const QString listeFiyati = Tutar(liste->FieldByName("FIYAT").AsFloat());

    // The first open adds 2 of the item at the list price.
    DialogSur([](Tstokayarinti &d) {
        Bul<QSpinBox>(d, "adet")->setValue(2);
        Bul<QPushButton>(d, "ParcaliTus1")->click();
    });
    Acici().ListeCiftTik(kaynak, *liste, stokno);
    QCOMPARE(SatirlarOf(stokno), QStringList{"2 x " + listeFiyati});

    QString acilista;
    // On the second open the dialog must show the existing line, "2 x price" with its discount
    // label, before the quantity is set to 5.
    DialogSur([&](Tstokayarinti &d) {
        QSpinBox *adet = Bul<QSpinBox>(d, "adet");
        TutarKutusu *birimfiyat = Bul<TutarKutusu>(d, "birimfiyat");
        acilista = QString("%1 x %2, %3")
                       .arg(adet->value())
                       .arg(birimfiyat->text(), Bul<QLabel>(d, "indirimoran")->text());
        adet->setValue(5);
        if (!fiyat.isEmpty()) {
            birimfiyat->selectAll();
            QTest::keyClicks(birimfiyat, fiyat);
        }
        Bul<QPushButton>(d, "ParcaliTus1")->click();
    });
    Acici().ListeCiftTik(kaynak, *liste, stokno);

    // Only the prefix is compared, because the discount value that follows "%" varies by item.
    QVERIFY2(acilista.startsWith("2 x " + listeFiyati + ", İndirim: %"), qPrintable(acilista));
    // Adding again would have made one line of 7.
    QCOMPARE(SatirlarOf(stokno), QStringList{"5 x " + (fiyat.isEmpty() ? listeFiyati : fiyat)});
}

void TestSepetSatirAcici::showsTheItemsPictureFromTheWebHost_data()
{
    QTest::addColumn<QString>("sorgu"); // picks the item
    QTest::addColumn<QString>("gorunen");

    // Scalar takes the first row, so each query picks the lowest matching id.
    QTest::newRow("an item with a picture") << "SELECT stok_id FROM resim ORDER BY stok_id"
                                            << "320x240";
    QTest::newRow("an item without one")
        << "SELECT id FROM stok WHERE id NOT IN (SELECT stok_id FROM resim) ORDER BY id"
        << "placeholder";
}

void TestSepetSatirAcici::showsTheItemsPictureFromTheWebHost()
{
    QFETCH(QString, sorgu);
    QFETCH(QString, gorunen);
    GirisYap("DEMO-PC-0000");
    const int stokno = m_server->database().Scalar(sorgu).toInt();
    const QString kod =
        m_server->database().Scalar("SELECT kod FROM stok WHERE id = ?", {stokno}).toString();
    // Searching by the item's own code keeps it in the list, and Locate positions the list on it.
    const std::unique_ptr<platform::DataSet> liste = Liste(KaynakListe::Stok, kod);
    QVERIFY(liste->Locate("STOK_STOKNO", stokno));

    // The dialog is built directly from a new-line detail, without the opener.
    Tstokayarinti d(nullptr, YeniSatirAyrintisi(KaynakListe::Stok, ListeSatiri::Oku(*liste),
                                                m_sbilgi->MusteriTipi()));
    const OrantiliResim &resim = *Bul<OrantiliResim>(d, "Image1");
    // The key taken before showing marks the placeholder; if it is unchanged after the pictures
    // load, no picture arrived.
    const qint64 yerTutucu = resim.Picture().cacheKey();
    d.show();
    ResimleriBekle();

    QCOMPARE(resim.Picture().cacheKey() == yerTutucu ? QString("placeholder")
                                                     : Boyut(resim.Picture()),
             gorunen);
}

QTEST_MAIN(TestSepetSatirAcici)
#include "test_sepetsatiracici.moc"
