/*
 * Drives the main window's server-fed content against a local demo server. The counter captions
 * are built by position from one row under a Turkish default locale, and the banner strips are
 * sized from the image bytes they receive. In the two server tests, a 20 ms timer closes each
 * opening-advert dialog once it has loaded and counts it. The notification test then broadcasts
 * until a second advert appears, and checks that a destroyed window no longer reacts.
 */
#include "app/icerikyukleyici.h"
#include "app/unit1.h"

#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "content/acilisreklamu.h"
#include "platform/callbackchannel.h"
#include "platform/connection.h"
#include "platform/marquee/marqueecollection.h"
#include "platform/marquee/realtimemarquee.h"
#include "server/proxy/proxim.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/recordingshell.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// Finds the child of type T under root by object name, passing the C string to testsupport::Bul as
// a QLatin1String.
template <class T> T *W(const QObject &root, const char *name)
{
    return testsupport::Bul<T>(root, QLatin1String(name));
}

} // namespace

// The main window's content from the server: the start-up work, the counters on the tabs, the
// banners, the opening adverts, and the reload that every server notification brings.
class TestIcerik : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a fresh ShellGuard, dropped in cleanup, so one test's recorded messages are
    // not seen by the next.
    void init() { m_shell = std::make_unique<testsupport::ShellGuard>(); }
    void cleanup() { m_shell.reset(); }

    void writesTheCounterCaptions_data();
    void writesTheCounterCaptions();
    void appliesTheBannerRules();
    void startUpLoadsEverythingAndShowsTheAdverts();
    void everyNotificationReloadsAndShowsTheAdvertsAgain();

private:
    // A main window with what the sign-in leaves: the demo dealer's credentials and record.
    static std::unique_ptr<TForm1> SignedIn(testsupport::DemoServer &server);
    std::unique_ptr<testsupport::ShellGuard> m_shell;
};

// Two connections are used here: bagc, with the loopback address, the server's port and the demo
// credentials, goes to the form, while a separate server connection fetches the dealer record
// through BuyukGetir and copies it into the session the form also takes over.
std::unique_ptr<TForm1> TestIcerik::SignedIn(testsupport::DemoServer &server)
{
    auto bagc = std::make_unique<platform::Connection>();
    bagc->SetParam("HostName", "127.0.0.1");
    bagc->SetParam("Port", QString::number(server.port()));
    bagc->SetCredentials("BAYI", "1234", "DEMO-PC-0000");
    auto bilgi = std::make_unique<TSonucBilgisi>();
    platform::Connection c = server.connection();
    c.Open();
    TServerMethods1Client proxy(&c);
    bilgi->Kopyala(*proxy.BuyukGetir("DEMO-PC-0000"));
    return std::make_unique<TForm1>(std::move(bagc), std::move(bilgi));
}

void TestIcerik::writesTheCounterCaptions_data()
{
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QStringList>("captions");
    // Worked example under the Turkish locale set below: the integers stay as they are and 1234.5
    // gets a decimal comma, "1234,5=Bakiyeler". The next rows show 1250000.0 without fraction or
    // grouping dots, and -0.25 keeping its sign.
    QTest::newRow("the example") << QVariantList{3, 12, 0, 5, 1234.5}
                                 << QStringList{"3=Sepet", "12=Yeni Stoklar", "0=Kampanyalı",
                                                "5=Duyurular", "1234,5=Bakiyeler"};
    QTest::newRow("whole balance, no grouping")
        << QVariantList{0, 0, 0, 0, 1250000.0}
        << QStringList{"0=Sepet", "0=Yeni Stoklar", "0=Kampanyalı", "0=Duyurular",
                       "1250000=Bakiyeler"};
    QTest::newRow("negative balance with cents")
        << QVariantList{1, 2, 3, 4, -0.25}
        << QStringList{"1=Sepet", "2=Yeni Stoklar", "3=Kampanyalı", "4=Duyurular",
                       "-0,25=Bakiyeler"};
}

void TestIcerik::writesTheCounterCaptions()
{
    QFETCH(QVariantList, row);
    QFETCH(QStringList, captions);
    // The default is saved here and restored before QCOMPARE, so a failing comparison, which
    // returns at once, does not leave the Turkish locale in force.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Read by position: the names are the server's business.
    platform::DataSet balon;
    for (const char *name : {"A", "B", "C", "D"})
        balon.AddField(QLatin1String(name), platform::FieldType::Integer);
    balon.AddField(QStringLiteral("E"), platform::FieldType::Float);
    for (int i = 0; i < 4; ++i)
        balon.Fields(i).AppendInt(row[i].toInt());
    balon.Fields(4).AppendDouble(row[4].toDouble());
    balon.Open();
    balon.EndAppend();
    const QStringList got = IcerikYukleyici::BalonBasliklari(balon, 0);
    QLocale::setDefault(previous);
    QCOMPARE(got, captions);
}

void TestIcerik::appliesTheBannerRules()
{
    TForm1 form;
    auto *panel5 = W<QWidget>(form, "Panel5");
    auto *altBanner = W<TRealTimeMarquee>(form, "RealTimeMarquee1");
    // A real 300 by 60 image saved as BMP, so the bytes pass as a picture.
    QImage strip(300, 60, QImage::Format_RGB32);
    strip.fill(Qt::red);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        strip.save(&buffer, "BMP");
    }
    // Geldi with an image grows Panel5 and shows the lower marquee; the later calls check that
    // short data and Degismez keep that height, and that Yok shrinks it and hides the marquee.
    form.BannerGoster(Banner::Alt, {BannerSonucu::Geldi, bmp});
    QCOMPARE(panel5->height(), 100); // the picture's 60 and the text line's 40
    QVERIFY(!altBanner->isHidden());
    form.BannerGoster(Banner::Alt, {BannerSonucu::Geldi, QByteArray(10, 'B')});
    QCOMPARE(panel5->height(), 100); // 10 bytes or fewer: ignored
    form.BannerGoster(Banner::Alt, {BannerSonucu::Degismez, {}});
    QCOMPARE(panel5->height(), 100);
    form.BannerGoster(Banner::Alt, {BannerSonucu::Yok, {}});
    QCOMPARE(panel5->height(), 40);
    QVERIFY(altBanner->isHidden());
}

void TestIcerik::startUpLoadsEverythingAndShowsTheAdverts()
{
    testsupport::DemoServer server;
    const std::unique_ptr<TForm1> signedIn = SignedIn(server);
    TForm1 &form = *signedIn;
    int adverts = 0;
    QTimer closer;
    // Polled because the advert is a modal dialog the test cannot wait on directly; a dialog still
    // loading is skipped until a later tick, so each advert is counted once and closed through its
    // button.
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<Tacilisreklam *>(QApplication::activeModalWidget())) {
            if (!dialog->Yukleniyor()) {
                ++adverts;
                testsupport::Bul<QPushButton>(*dialog, "Button1xxx")->click();
            }
        }
    });
    closer.start(20);
    form.BaslangicIsleri();
    // Up to 20 seconds for the start-up load; afterwards one advert dialog is expected although
    // the window reports three opening adverts.
    QTRY_VERIFY_WITH_TIMEOUT(!form.IcerikYukleniyor(), 20000);
    QCOMPARE(adverts, 1);
    QCOMPARE(form.AcilisReklamAdedi(), 3);
    const QTabWidget &tabs = *W<QTabWidget>(form, "sPageControl1");
    const auto caption = [&](const char *page) {
        return tabs.tabText(tabs.indexOf(W<QWidget>(form, page)));
    };
    QVERIFY(caption("ssepet").endsWith(QStringLiteral("=Sepet")));
    // The demo data gives an exact announcement count; basket and balance captions are only
    // checked for their suffix.
    QCOMPARE(caption("sTabSheetduyuru"), QStringLiteral("3=Duyurular"));
    QVERIFY(caption("sTabbakiyeler").endsWith(QStringLiteral("=Bakiyeler")));
    QCOMPARE(W<TRealTimeMarquee>(form, "kayanyazi")->Items().Count(), 1); // the demo's ticker
    QLabel *baslik = W<QLabel>(form, "RxGIFAnimator1");
    QVERIFY(baslik->movie() && baslik->movie()->isValid());
    QVERIFY(W<QLabel>(form, "RxGIFAnimator2")->height() > 0);
    QVERIFY(!W<TRealTimeMarquee>(form, "RealTimeMarquee1")->isHidden());
    QVERIFY((*m_shell)->messages.isEmpty());

    // A strip announced with size 0 after one was shown vanishes.
    form.BannerGoster(Banner::Ust, {BannerSonucu::Yok, {}});
    QCOMPARE(W<QLabel>(form, "RxGIFAnimator2")->height(), 0);
}

void TestIcerik::everyNotificationReloadsAndShowsTheAdvertsAgain()
{
    testsupport::DemoServer server;
    std::unique_ptr<TForm1> form = SignedIn(server);
    int adverts = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<Tacilisreklam *>(QApplication::activeModalWidget())) {
            if (!dialog->Yukleniyor()) {
                ++adverts;
                testsupport::Bul<QPushButton>(*dialog, "Button1xxx")->click();
            }
        }
    });
    closer.start(20);
    form->BaslangicIsleri();
    // The first advert is dealt with before any broadcast, so a second one can only come from a
    // notification.
    QTRY_VERIFY_WITH_TIMEOUT(!form->IcerikYukleniyor() && adverts == 1, 20000);

    // Broadcast until the channel's first poll has registered it; each one is a reload.
    for (int i = 0; i < 200 && adverts < 2; ++i) {
        server.server().broadcast(QJsonValue());
        QTest::qWait(50);
    }
    QTRY_VERIFY_WITH_TIMEOUT(adverts >= 2 && !form->IcerikYukleniyor(), 20000);

    // A window that is gone takes no reload: its channel has been withdrawn with it.
    form.reset();
    const int before = adverts;
    // After 300 ms, the unchanged counter and the empty message list show that nothing reacted.
    server.server().broadcast(QStringLiteral("kapandı"));
    QTest::qWait(300);
    QCOMPARE(adverts, before);
    QVERIFY((*m_shell)->messages.isEmpty());
}

QTEST_MAIN(TestIcerik)
#include "test_icerik.moc"
