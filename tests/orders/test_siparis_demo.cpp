/*
 * Runs order sending and the account warning end to end against one demo server. The test keeps
 * its own open connection and proxy for setting up and checking. Oturum fetches a demo computer's
 * session record, Kopya gives each proxy call its own copy, and SepetVer pulls the dealer's basket
 * and formats it. Each test gets a fresh ShellGuard that records messages, and cleanup waits for
 * background work with ArkaPlanBitsin before dropping it, so work started by a test finishes while
 * its shell is still in place.
 */
#include "onayyanitlayici.h"
#include "support/bekle.h"

#include "orders/caribakiyeuyari.h"
#include "orders/sepettoplam.h"
#include "orders/siparisgonder.h"

#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "server/proxy/proxim.h"
#include "session/common/utils.h"
#include "support/demoserver.h"
#include "support/recordingshell.h"
#include "support/tabletext.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTest>

// Order submission and the account warning against the real server on the demo database,
// signed in as the demo dealer's computer.
class TestSiparisDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsTheSelectedLineAndKeepsTheOther();
    void showsTheServersWarningForEachDemoAccount();

private:
    // The session record the server gives a demo computer.
    std::unique_ptr<TSonucBilgisi> Oturum(const QString &bilgisayar);
    std::unique_ptr<TSonucBilgisi> Kopya() const;
    std::unique_ptr<platform::DataSet> SepetVer();

    // Members are destroyed in reverse order: the proxy goes before the connection it uses, and
    // that connection goes before the server.
    std::unique_ptr<testsupport::DemoServer> m_server;
    std::unique_ptr<platform::Connection> m_baglanti; // the test's own, for setting up and checking
    std::unique_ptr<TServerMethods1Client> m_proxy;
    std::unique_ptr<TSonucBilgisi> m_sbilgi;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
};

void TestSiparisDemo::initTestCase()
{
    m_server = std::make_unique<testsupport::DemoServer>(60);
    m_baglanti = std::make_unique<platform::Connection>(m_server->connection());
    m_baglanti->Open();
    // The proxy keeps the raw pointer to m_baglanti's connection, which must outlive it.
    m_proxy = std::make_unique<TServerMethods1Client>(m_baglanti.get());
}

void TestSiparisDemo::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_shell = std::make_unique<testsupport::ShellGuard>();
}

void TestSiparisDemo::cleanup()
{
    // Waiting first lets background checks finish while this test's shell still records them.
    testsupport::ArkaPlanBitsin();
    m_shell.reset();
}

std::unique_ptr<TSonucBilgisi> TestSiparisDemo::Oturum(const QString &bilgisayar)
{
    auto sbilgi = std::make_unique<TSonucBilgisi>();
    TSonucBilgisi *cevap = m_proxy->BuyukGetir(bilgisayar);
    // A missing reply gives nullptr, which the tests reject with QVERIFY.
    if (!cevap)
        return nullptr;
    // The reply is copied into a record the caller owns.
    sbilgi->Kopyala(*cevap);
    return sbilgi;
}

std::unique_ptr<TSonucBilgisi> TestSiparisDemo::Kopya() const
{
    auto b = std::make_unique<TSonucBilgisi>();
    // m_sbilgi must be set first. Each call gets its own copy because the proxy methods take the
    // record by unique_ptr.
    b->Kopyala(*m_sbilgi);
    return b;
}

std::unique_ptr<platform::DataSet> TestSiparisDemo::SepetVer()
{
    // Devral returns the server's basket as a unique_ptr. SayiBicimle runs only when a basket came
    // back, before RowsText reads values such as "5.00".
    auto sepet = m_proxy->Devral(m_proxy->SepetVer2(m_sbilgi->CARINO()));
    if (sepet)
        SayiBicimle(*sepet);
    return sepet;
}

void TestSiparisDemo::sendsTheSelectedLineAndKeepsTheOther()
{
    m_sbilgi = Oturum(QStringLiteral("DEMO-PC-0000"));
    QVERIFY(m_sbilgi);
    const int carino = m_sbilgi->CARINO();

    // An empty basket, then two items in it, the first one selected.
    m_proxy->SepetHepsiniSil(Kopya());
    // The first two stock items with a list price, in id order. The check below needs the demo
    // data to have at least two.
    QSqlQuery stok = m_server->database().Exec(
        QStringLiteral("SELECT id, kod, adi, kdv, listefiyat FROM stok WHERE listefiyat > 0"
                       " ORDER BY id LIMIT 2"));
    QList<int> stoklar;
    while (stok.next()) {
        const int stokno = stok.value(0).toInt();
        stoklar << stokno;
        // The first item goes in with quantity 3, the second with 5.
        m_proxy->SepetEkle2(Kopya(), carino, stokno, stok.value(1).toString(),
                            stok.value(2).toString(), stoklar.size() == 1 ? 3 : 5,
                            stok.value(3).toDouble(), stok.value(4).toDouble(), 0,
                            m_sbilgi->Sirano(), 0, 0, 0, 0);
    }
    QCOMPARE(stoklar.size(), 2);
    {
        std::unique_ptr<platform::DataSet> sepet = SepetVer();
        QCOMPARE(sepet->RecordCount(), 2);
        for (int row = 0; row < 2; ++row) {
            // Lines are matched by STOKNO, so the basket's row order does not matter.
            const int secim = sepet->FieldByName("STOKNO").IntAt(row) == stoklar[0] ? 1 : 0;
            m_proxy->SepetSecimGuncelle(int(sepet->FieldByName("SIRANO").IntAt(row)), secim);
        }
    }
    // Reloaded so SEC holds what the server stored. The sum then covers only the first line, as
    // the confirmation will.
    std::unique_ptr<platform::DataSet> sepet = SepetVer();
    const SepetToplamlari secilen = SepetToplamHesapla(*sepet);
    const int oncekiSiparisler = m_proxy->OncekiSiparisler(carino)->RecordCount();

    // The main window's part: its connection, the warning under the basket, the note.
    platform::Connection bagc = m_server->connection();
    // The window owns the label and the note editor and deletes them.
    QWidget pencere;
    auto *lbluyarbakiye = new QLabel(&pencere);
    auto *aciklamagir = new QPlainTextEdit(QStringLiteral("Uçtan uca sipariş"), &pencere);
    CariBakiyeUyari uyari(lbluyarbakiye);
    uyari.CariBakiyeUyariBak(bagc, carino);
    // The warning is fetched in the background. Waiting here means uyari.Metin() holds the
    // server's text before it is passed on.
    testsupport::ArkaPlanBitsin();
    int yuklemeler = 0;
    SiparisGonderme g;
    g.baglam = {&pencere, m_sbilgi.get(), &bagc};
    g.sepet = sepet.get();
    g.aciklamagir = aciklamagir;
    g.uyari = uyari.Metin();
    // The send calls this to reload the basket. The counter shows it happened exactly once.
    g.SepetYukle = [&] {
        ++yuklemeler;
        sepet = SepetVer();
    };
    testsupport::OnayYanitlayici onay;
    // The confirmation is answered Yes and records the summary and warning it was shown.
    onay.Yanitla(true);

    QVERIFY(g.Button1Click());

    QCOMPARE(onay.gosterilen, 1);
    // The third "\r\n" line of the summary carries the grand total of the selected line.
    QCOMPARE(onay.ozet.section(QStringLiteral("\r\n"), 2, 2),
             QStringLiteral("Tutar    : ") + TutarYazisi(secilen.genel));
    QCOMPARE(onay.uyari, m_proxy->CariVadeGunGecmismiBul(carino));
    QCOMPARE((**m_shell).messages.size(), 1);
    QCOMPARE((**m_shell).messages[0].text, QStringLiteral("Siparişiniz Gönderildi !"));
    QCOMPARE(aciklamagir->toPlainText(), QString());
    QCOMPARE(yuklemeler, 1);

    // The basket keeps only the line that was not selected.
    QCOMPARE(testsupport::RowsText(*sepet, {"STOKNO", "MIKTAR", "SEC"}),
             QStringLiteral("%1|5.00|0").arg(stoklar[1]));
    // One more order, made of the selected line, with the note and the totals of the panel.
    platform::DataSet *siparisler = m_proxy->OncekiSiparisler(carino);
    QCOMPARE(siparisler->RecordCount(), oncekiSiparisler + 1);
    // The new order is the one with the highest IDNO.
    int yeni = 0;
    int yeniSatir = -1;
    for (int row = 0; row < siparisler->RecordCount(); ++row)
        if (siparisler->FieldByName("IDNO").IntAt(row) > yeni) {
            yeni = int(siparisler->FieldByName("IDNO").IntAt(row));
            yeniSatir = row;
        }
    QCOMPARE(siparisler->FieldByName("VERENINNOTU").StringAt(yeniSatir),
             QStringLiteral("Uçtan uca sipariş"));
    // The order's TUTAR is the selected lines' total before discount.
    QCOMPARE(TutarYazisi(siparisler->FieldByName("TUTAR").FloatAt(yeniSatir)),
             TutarYazisi(secilen.toplam));
    QCOMPARE(TutarYazisi(siparisler->FieldByName("VERGI").FloatAt(yeniSatir)),
             TutarYazisi(secilen.vergi));
    // The order's detail holds only the selected item, at quantity 3.
    QCOMPARE(testsupport::RowsText(*m_proxy->SiparisAyrintisi2(carino, yeni), {"STOKNO", "MIKTAR"}),
             QStringLiteral("%1|3.00").arg(stoklar[0]));
}

void TestSiparisDemo::showsTheServersWarningForEachDemoAccount()
{
    // Every demo computer's account: the label shows exactly the server's warning text.
    int uyarilar = 0;
    for (int i = 0; i < 5; ++i) {
        // The names are padded to four digits: DEMO-PC-0000 through DEMO-PC-0004.
        const QString bilgisayar = QStringLiteral("DEMO-PC-%1").arg(i, 4, 10, QLatin1Char('0'));
        m_sbilgi = Oturum(bilgisayar);
        QVERIFY(m_sbilgi);
        const int carino = m_sbilgi->CARINO();
        // Each account as its own user sees it: the calls carry that computer's user.
        const platform::Connection kendi = m_server->connectionFor(bilgisayar);
        QLabel lbluyarbakiye;
        CariBakiyeUyari uyari(&lbluyarbakiye);
        uyari.CariBakiyeUyariBak(kendi, carino);
        // The label is filled in the background, so it is read only after that work ends.
        testsupport::ArkaPlanBitsin();

        // A non-const copy, because Open is called on it.
        platform::Connection c = kendi;
        c.Open();
        TServerMethods1Client proxy(&c);
        const QString sunucu = proxy.CariVadeGunGecmismiBul(carino);
        QCOMPARE(lbluyarbakiye.text(), sunucu);
        if (!sunucu.isEmpty()) {
            ++uyarilar;
            // Only an account that owes something can owe it late.
            QVERIFY2(proxy.CariDurumVer(carino).toDouble() > 0, qPrintable(sunucu));
        }
    }
    QVERIFY2(uyarilar > 0, "the demo has no overdue account: the check above proved nothing");
}

QTEST_MAIN(TestSiparisDemo)
#include "test_siparis_demo.moc"
