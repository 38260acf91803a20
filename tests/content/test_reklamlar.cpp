/*
 * Tests the adverts shown when the program opens, the announcements tab and the banner reading.
 * HedefeGit routes a target text to one of three callbacks, BannerOku accepts banner bytes only
 * when their count matches the announced size, and Tacilisreklam and Duyurular load their pages in
 * the background from a demo or scripted server. The tests poll Yukleniyor with OlanaKadar to wait
 * for a load, and a ShellGuard per test records every message, which the tests then check.
 */
#include "content/acilisreklamu.h"
#include "content/bannerlar.h"
#include "content/duyurular.h"

#include "common/core/stream.h"
#include "common/records/baglantiu.h"
#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "support/bekle.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/pagerig.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

using testsupport::Bul;
using testsupport::OlanaKadar;

// The opening adverts, the announcements and the banners as the main window receives them.
class TestReklamlar : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_shell = std::make_unique<testsupport::ShellGuard>(); }
    // Waits for background loads before the shell goes, so a late page cannot report into a
    // destroyed shell.
    void cleanup()
    {
        testsupport::ArkaPlanBitsin();
        m_shell.reset();
    }

    void followsTargetsExactly_data();
    void followsTargetsExactly();
    void readsABannerOnlyWhenComplete_data();
    void readsABannerOnlyWhenComplete();
    void pagesThroughTheDemoAdverts();
    void aPageArrivingAfterCloseTouchesNothing();
    void listsTheAnnouncementsInTheServersOrder();
    void oneBadPictureFailsTheWholeAnnouncementLoad();

private:
    std::unique_ptr<testsupport::ShellGuard> m_shell;
};

// Only the exact marks "#KAMPANYA#" and "#YENİ#" open their pages; a leading blank or lower case
// turns the text into a search, passed on as it stands with its blanks. Empty or blank-only text
// calls nothing, leaving done empty.
void TestReklamlar::followsTargetsExactly_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    QTest::newRow("campaign page") << "#KAMPANYA#"
                                   << "kampanyali";
    QTest::newRow("new items page") << "#YENİ#"
                                    << "yeniler";
    QTest::newRow("a blank before the mark searches") << " #YENİ#"
                                                      << "ara: #YENİ#";
    QTest::newRow("the mark in lower case searches") << "#kampanya#"
                                                     << "ara:#kampanya#";
    QTest::newRow("a search text as it stands") << "FREN BALATA "
                                                << "ara:FREN BALATA ";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
}

void TestReklamlar::followsTargetsExactly()
{
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QString done;
    // The three callbacks are the campaign page, the new items page and the search, in that order.
    HedefeGit(target, {[&] { done = QStringLiteral("kampanyali"); },
                       [&] { done = QStringLiteral("yeniler"); },
                       [&](const QString &text) { done = QStringLiteral("ara:") + text; }});
    QCOMPARE(done, expected);
}

// A banner is taken only when the bytes read equal the announced size: size 0 gives Yok whatever
// arrives, and any mismatch gives Degismez with no data.
void TestReklamlar::readsABannerOnlyWhenComplete_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<int>("durum");
    QTest::newRow("no banner") << 0 << qint64(0) << int(BannerSonucu::Yok);
    QTest::newRow("size 0 whatever arrives") << 50 << qint64(0) << int(BannerSonucu::Yok);
    QTest::newRow("exact, two pieces") << 2048 << qint64(2048) << int(BannerSonucu::Geldi);
    QTest::newRow("exact, one short piece") << 700 << qint64(700) << int(BannerSonucu::Geldi);
    QTest::newRow("shorter than announced") << 1500 << qint64(2048) << int(BannerSonucu::Degismez);
    QTest::newRow("longer than announced") << 2048 << qint64(1500) << int(BannerSonucu::Degismez);
}

void TestReklamlar::readsABannerOnlyWhenComplete()
{
    QFETCH(int, bytes);
    QFETCH(qint64, announced);
    QFETCH(int, durum);
    QByteArray data(bytes, 'x');
    // The i % 251 pattern makes neighbouring bytes differ, so a shifted or truncated read would
    // not compare equal.
    for (int i = 0; i < bytes; ++i)
        data[i] = char(i % 251);
    platform::MemoryStream stream(data);
    stream.Seek(bytes); // the reader rewinds first
    const BannerSonucu sonuc = BannerOku(&stream, announced);
    QCOMPARE(int(sonuc.durum), durum);
    QCOMPARE(sonuc.veri, durum == BannerSonucu::Geldi ? data : QByteArray());
}

// The demo server offers three pages. While a page loads, the next button is disabled and further
// key presses are ignored, and Left on the first page or Right on the last starts no load.
void TestReklamlar::pagesThroughTheDemoAdverts()
{
    testsupport::DemoServer server;
    platform::Connection bagc = server.connection();
    TSonucBilgisi bilgi;
    Tacilisreklam reklam({nullptr, &bilgi, &bagc});
    const QLabel *sayfa = Bul<QLabel>(reklam, "Label2");
    QLabel *resim = Bul<QLabel>(reklam, "cxImage1");
    QToolButton *sonraki = Bul<QToolButton>(reklam, "Button2");
    reklam.Ac();
    QVERIFY(reklam.Yukleniyor());
    QVERIFY(!sonraki->isEnabled());
    OlanaKadar([&] { return !reklam.Yukleniyor(); });
    QCOMPARE(sayfa->text(), QStringLiteral("1 / 3"));
    QCOMPARE(reklam.arama, QStringLiteral("#KAMPANYA#"));
    QVERIFY(!Bul<QLabel>(reklam, "Label1")->text().isEmpty());
    QVERIFY(resim->pixmap().width() > 0);
    // The zoom shows the picture larger than its area, which then scrolls.
    const int sigan = resim->pixmap().width();
    QSlider *zoom = Bul<QSlider>(reklam, "zoom");
    zoom->setValue(200);
    // Zoom 200 must double the pixmap width, allowing one pixel for rounding; going back to 100
    // must restore the exact width.
    QVERIFY(std::abs(resim->pixmap().width() - 2 * sigan) <= 1);
    zoom->setValue(100);
    QCOMPARE(resim->pixmap().width(), sigan);

    QTest::keyClick(&reklam, Qt::Key_Left); // already on the first page
    QVERIFY(!reklam.Yukleniyor());
    QCOMPARE(reklam.sirasi, 1);

    QTest::keyClick(&reklam, Qt::Key_Right);
    QVERIFY(reklam.Yukleniyor());
    QTest::keyClick(&reklam, Qt::Key_Right); // ignored while the page loads
    OlanaKadar([&] { return !reklam.Yukleniyor(); });
    QCOMPARE(sayfa->text(), QStringLiteral("2 / 3"));
    QCOMPARE(reklam.arama, QStringLiteral("#YENİ#"));

    sonraki->click();
    OlanaKadar([&] { return !reklam.Yukleniyor(); });
    QCOMPARE(sayfa->text(), QStringLiteral("3 / 3"));
    QTest::keyClick(&reklam, Qt::Key_Right); // already on the last page
    QVERIFY(!reklam.Yukleniyor());
    QCOMPARE(reklam.sirasi, 3);
    // The dialog is never shown, so its result is 0 and it is not visible before the close checks
    // below.
    QVERIFY(reklam.result() == 0 && !reklam.isVisible());

    // A click on a picture with a target closes with OK; any other key closes with Cancel.
    QTest::mouseClick(resim, Qt::LeftButton);
    QCOMPARE(reklam.result(), int(QDialog::Accepted));
    reklam.setResult(0);
    QTest::keyClick(&reklam, Qt::Key_Shift);
    QCOMPARE(reklam.result(), int(QDialog::Rejected));
    QVERIFY((*m_shell)->messages.isEmpty());
}

// Destroys the dialog while its first page still loads; the late result must show nothing to the
// user.
void TestReklamlar::aPageArrivingAfterCloseTouchesNothing()
{
    testsupport::DemoServer server;
    platform::Connection bagc = server.connection();
    TSonucBilgisi bilgi;
    auto reklam = std::make_unique<Tacilisreklam>(SayfaBaglami{nullptr, &bilgi, &bagc});
    reklam->Ac();
    QVERIFY(reklam->Yukleniyor());
    reklam.reset(); // the load is still running
    testsupport::ArkaPlanBitsin();
    QVERIFY((*m_shell)->messages.isEmpty());
}

// While loading, the grid is disabled and a second show starts nothing. Afterwards there are three
// rows in the server's order, each row holding its target in column 2 and its picture under
// UserRole + 1 in column 0, and a double click on row 1 follows "#YENİ#" to the new items
// callback.
void TestReklamlar::listsTheAnnouncementsInTheServersOrder()
{
    testsupport::DemoServer server;
    testsupport::PageRig rig(server.connection());
    QString izlenen;
    Duyurular &duyurular =
        *rig.Ekle<Duyurular>(ReklamHedefleri{{}, [&] { izlenen = QStringLiteral("yeniler"); }, {}});
    QTableWidget &grid = *testsupport::Bul<QTableWidget>(rig.Window(), "cxGridduyuru");
    const auto &mesgul = *testsupport::Bul<platform::BusyIndicator>(rig.Window(), "gifduyuru");
    duyurular.sTabSheetduyuruShow();
    QVERIFY(duyurular.Yukleniyor());
    QVERIFY(!grid.isEnabled());
    duyurular.sTabSheetduyuruShow(); // no second load while one runs
    OlanaKadar([&] { return !duyurular.Yukleniyor(); });
    QVERIFY(grid.isEnabled());
    QVERIFY(!mesgul.Running());
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.item(0, 2)->text(), QStringLiteral("#KAMPANYA#"));
    QCOMPARE(grid.item(1, 2)->text(), QStringLiteral("#YENİ#"));
    QCOMPARE(grid.rowHeight(0), 405);
    QVERIFY(!grid.item(0, 0)->data(Qt::UserRole + 1).value<QImage>().isNull());
    grid.setCurrentCell(1, 0);
    duyurular.cxGridduyuruBandedDuyuruDblClick();
    QCOMPARE(izlenen, QStringLiteral("yeniler"));
    QVERIFY(rig.Shell().messages.isEmpty());
}

void TestReklamlar::oneBadPictureFailsTheWholeAnnouncementLoad()
{
    appserver::ScriptedMethods methods;
    // Builds one announcement object in the JSON shape the scripted server returns; an empty
    // FResim means a row without a picture.
    const auto ekran = [](int id, const QString &resim, const QString &arama) {
        return QJsonObject{{"type", "mobilstokunit.TAcilisEkran"},
                           {"id", id},
                           {"fields", QJsonObject{{"FSiraNo", 1},
                                                  {"FResim", resim},
                                                  {"FBaslik", "Duyuru"},
                                                  {"FArama", arama}}}};
    };
    const auto liste = [&](const QJsonArray &ekranlar) {
        return QJsonObject{{"type", "mobilstokunit.TAcilisEkranlariki"},
                           {"id", 1},
                           {"fields", QJsonObject{{"FEkranlar", ekranlar}}}};
    };
    methods.Returns("AcilisEkranlarVer2", liste({ekran(2, "", "FREN"), ekran(3, "", "#YENİ#")}));
    testsupport::TestServer server(methods);
    testsupport::PageRig rig(server.connection());
    QString aranan;
    Duyurular &duyurular =
        *rig.Ekle<Duyurular>(ReklamHedefleri{{}, {}, [&](const QString &text) { aranan = text; }});
    QTableWidget &grid = *testsupport::Bul<QTableWidget>(rig.Window(), "cxGridduyuru");
    duyurular.sTabSheetduyuruShow();
    OlanaKadar([&] { return !duyurular.Yukleniyor(); });
    QCOMPARE(grid.rowCount(), 2);
    // A row without a picture still follows its target.
    grid.setCurrentCell(0, 0);
    duyurular.cxGridduyuruBandedDuyuruDblClick();
    QCOMPARE(aranan, QStringLiteral("FREN"));

    // The second response carries a picture that cannot be read, so the whole load fails: the grid
    // keeps its previous two rows and exactly one connection-failure message is shown.
    methods.Returns("AcilisEkranlarVer2", liste({ekran(2, "FFD8", "A"), ekran(3, "FFZZ", "B")}));
    duyurular.sTabSheetduyuruShow();
    OlanaKadar([&] { return !duyurular.Yukleniyor(); });
    QCOMPARE(grid.rowCount(), 2); // the previous rows stay
    QCOMPARE(grid.item(0, 2)->text(), QStringLiteral("FREN"));
    const auto &messages = rig.Shell().messages;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text,
             QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
}

// QTEST_MAIN supplies main(), which runs every slot of TestReklamlar.
QTEST_MAIN(TestReklamlar)
#include "test_reklamlar.moc"
