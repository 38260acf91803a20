/*
 * Runs the stock detail dialog and SepetSatirAcici against a TestServer whose methods are scripted
 * by ScriptedMethods and whose HTTP hook plays the firm's web host for /resimgoster.ashx.
 * initTestCase points the web host, LAN address and port environment variables and Tip().gecerliip
 * at that server, so the dialog's picture request lands in WebHost; tests set its status, body and
 * optional gate, and read its recorded targets, under its mutex. init gives every test a fresh
 * shell recorder, connection, one-line basket and session (carino 12, sirano 7, customer type 1).
 * cleanup waits for outstanding picture loads before dropping the recorder and the scripted
 * methods, and Acici wires the opener to that session, connection and basket, counting each basket
 * reload.
 */
#include "catalogue/orantiliresim.h"
#include "catalogue/sepetsatiracici.h"
#include "catalogue/stokayarintiu.h"
#include "catalogue/tutarkutusu.h"
#include "dialogsurucu.h"

#include "appserver/transport/httpmessage.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "session/common/utils.h"
#include "support/bul.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSpinBox>
#include <QTest>
#include <mutex>

using catalogue_test::DialogSur;
using catalogue_test::ResimleriBekle;
using platform::FieldType;
using testsupport::Bul;

// The dialog and its openers against the server's transport with scripted methods and a
// scripted web host: item pictures over HTTP and over the server, and the basket calls.
class TestStokayarintiSunucu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsAWebHostPictureOnlyWhenItIsOne_data();
    void showsAWebHostPictureOnlyWhenItIsOne();
    void asksNoPictureWithoutAStockNumber();
    void discardsAPictureThatArrivesAfterClose_data();
    void discardsAPictureThatArrivesAfterClose();
    void loadsAPictureOverTheServerOnlyWhenWhole_data();
    void loadsAPictureOverTheServerOnlyWhenWhole();
    void sendsANewLineWithEveryArgument_data();
    void sendsANewLineWithEveryArgument();
    void sendsAChangedLineByItsNumberAndReloads_data();
    void sendsAChangedLineByItsNumberAndReloads();
    void showsTheConversionErrorForAQuantityThatIsNotANumber();
    void sendsNothingWithoutAConnection();

private:
    // The firm's web host as a test scripts it.
    struct WebHost
    {
        // Guards every other member: the answer function reads them when a request arrives, and
        // the tests set them and read the targets through it.
        std::mutex lock;
        int status = 200;
        QByteArray body;
        // Each request target in arrival order, path and query together, such as
        // "/resimgoster.ashx?id=4711".
        QStringList targets;
        QSemaphore *gate = nullptr; // when set, every answer waits for a permit
    };

    // The first dereference is on the unique_ptr and the second on the guard, which yields the
    // recorder; it is valid only between init and cleanup.
    testsupport::RecordingShell &Shell() { return **m_shell; }
    SepetSatirAcici Acici();
    QStringList Hedefler();
    QString Gorunen(const OrantiliResim &resim, qint64 yerTutucu) const;
    static const OrantiliResim &Resim(const Tstokayarinti &d)
    {
        return *Bul<OrantiliResim>(d, "Image1");
    }

    WebHost m_web;
    std::unique_ptr<appserver::ScriptedMethods> m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    // A fresh connection is made for each test, since one test points it at a port where nothing
    // listens.
    std::unique_ptr<platform::Connection> m_bagc;
    // The basket the opener sees through Acici's first callback.
    std::unique_ptr<platform::DataSet> m_sepet;
    // The session record sent first in every basket call; init sets carino 12 and sirano 7, which
    // Oturum reads back.
    TSonucBilgisi m_sbilgi;
    // How many times the opener asked for a basket reload; it is reset in init.
    int m_sepetYuklendi = 0;
};

namespace {

QImage Gurultu(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same noise, and so the same file bytes, on every run; noise
    // compresses badly, which keeps the files large.
    QRandomGenerator rng(42);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, rng.generate() | 0xff000000u);
    return image;
}

QByteArray Kaydet(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG picture padded after its end to exactly `boy` bytes (readers stop at the end).
QByteArray Png(QSize size, int boy = 0)
{
    QByteArray bytes = Kaydet(Gurultu(size), "PNG");
    // The assertion catches a picture that is already longer than the requested size, which
    // padding can't shrink.
    Q_ASSERT(bytes.size() <= boy || boy == 0);
    if (boy > 0)
        bytes.append(QByteArray(boy - bytes.size(), '\0'));
    return bytes;
}

QByteArray Jpeg(QSize size, int boy = 0)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(0, 120, 170));
    p.end();
    // Up to 100 pixels wide the picture is one flat colour, small enough to pad to 3 × 1024 bytes;
    // wider pictures use noise and make a larger file.
    QByteArray bytes = Kaydet(size.width() > 100 ? Gurultu(size) : image, "JPEG");
    Q_ASSERT(bytes.size() <= boy || boy == 0);
    if (boy > 0)
        bytes.append(QByteArray(boy - bytes.size(), '\0'));
    return bytes;
}

// The call's inputs after the session record, as one line.
QString Girdiler(const appserver::MethodCall &call)
{
    // Parameter 0 is the session record, which Oturum checks instead; the rest is serialised
    // compactly so the whole argument list compares as one string.
    QJsonArray rest = call.Parameters();
    rest.removeFirst();
    return QString::fromUtf8(QJsonDocument(rest).toJson(QJsonDocument::Compact));
}

QString Oturum(const appserver::MethodCall &call)
{
    // Reads carino and sirano from the session record's fields object; a missing field reads as 0.
    const QJsonObject fields = call.Object(0).toObject().value("fields").toObject();
    return QString("carino %1, sirano %2")
        .arg(fields.value("FCARINO").toInt())
        .arg(fields.value("FSirano").toInt());
}

ListeSatiri Satir()
{
    // A list row with a fractional fourth rate and k = 1, so the test can see where each value
    // lands in the SepetEkle2 arguments.
    ListeSatiri s;
    s.stokno = 4711;
    s.barkod = "ANK-104711";
    s.adi = "FREN BALATASI";
    s.kdv = 19.6; // goes as a whole number
    s.fiyat = 100;
    s.ind = {10, 5, 0, 2.5};
    s.k = 1;
    return s;
}

std::unique_ptr<platform::DataSet> Sepet()
{
    auto ds = std::make_unique<platform::DataSet>();
    const auto add = [&](const char *name, FieldType type, const QVariant &value) {
        ds->AddField(QLatin1String(name), type, type == FieldType::String ? 100 : 0)
            .AppendVariant(value);
    };
    // One basket line, number 32 for stock 815; SepetSatiriAc(32) opens it at 12 × 42,50 with VAT
    // 18 and rates 0, 7,5, 0 and 1.
    add("SIRANO", FieldType::Integer, 32);
    add("STOKNO", FieldType::Integer, 815);
    add("BARKOD", FieldType::String, "DUR-100815");
    add("STOKADI", FieldType::String, "YAĞ FİLTRESİ");
    add("MARKA", FieldType::String, "DURAPAR");
    add("FINISHKOD", FieldType::String, "F0815");
    add("MODEL", FieldType::String, "VW GOLF");
    add("KDV", FieldType::Float, 18.0);
    add("BIRIMFIYAT", FieldType::Float, 42.5);
    add("MIKTAR", FieldType::Float, 12.0);
    add("INDIRIMORANI1", FieldType::Float, 0.0);
    add("INDIRIMORANI2", FieldType::Float, 7.5);
    add("INDIRIMORANI3", FieldType::Float, 0.0);
    add("INDIRIMORANI4", FieldType::Float, 1.0);
    add("INDIRIMYAZI", FieldType::String, "7,5+1");
    ds->EndAppend();
    ds->Open();
    return ds;
}

} // namespace

void TestStokayarintiSunucu::initTestCase()
{
    m_methods = std::make_unique<appserver::ScriptedMethods>();
    m_server = std::make_unique<testsupport::TestServer>(
        *m_methods, testsupport::TestServer::Options(),
        [web = &m_web](
            const appserver::HttpRequest &request) -> std::optional<appserver::HttpAnswer> {
            // Only picture requests are answered here; for any other path the hook gives no
            // answer.
            if (request.Path() != "/resimgoster.ashx")
                return std::nullopt;
            appserver::HttpAnswer answer;
            QSemaphore *gate = nullptr;
            {
                // Records the target and copies the scripted answer while the lock is held.
                const std::lock_guard<std::mutex> hold(web->lock);
                web->targets << QString::fromStdString(request.target);
                answer.status = web->status;
                answer.body = web->body;
                gate = web->gate;
            }
            // The wait comes after the lock is released, so a test can still read the targets or
            // change the state while an answer is held.
            if (gate)
                gate->acquire();
            // Every answer is labelled image/jpeg, the PNG and non-picture bodies included.
            answer.contentType = "image/jpeg";
            return answer;
        });
    // Pictures come from this server: the sign-in chose the LAN address, which is ours.
    qputenv("DORVENA_WEB_HOST", "127.0.0.1");
    qputenv("DORVENA_LAN_ADDRESS", "127.0.0.1");
    qputenv("DORVENA_WEB_PORT", QByteArray::number(m_server->port()));
    // Making the sign-in address equal to the LAN address makes ResimAdresi pick the LAN address
    // with the port, which is this server.
    Tip().gecerliip = "127.0.0.1";
}

void TestStokayarintiSunucu::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // A new recorder for each test, so messages and errors start empty.
    m_shell = std::make_unique<testsupport::ShellGuard>();
    m_bagc = std::make_unique<platform::Connection>(m_server->connection());
    m_sepet = Sepet();
    m_sepetYuklendi = 0;
    // Customer type 1 may change prices, which the changed-line test relies on when it types a new
    // unit price.
    m_sbilgi.SetCARINO(12);
    m_sbilgi.SetSirano(7);
    m_sbilgi.SetMusteriTipi(1);
    // WebHost is reset under its lock, like every other access to it.
    const std::lock_guard<std::mutex> hold(m_web.lock);
    m_web.status = 200;
    m_web.body.clear();
    m_web.targets.clear();
    m_web.gate = nullptr;
}

void TestStokayarintiSunucu::cleanup()
{
    // Waiting first lets late picture answers arrive while the recorder and the scripts still
    // exist.
    ResimleriBekle();
    m_shell.reset();
    // The scripted methods live for the whole run, so each test's scripts are removed to keep them
    // out of the next test.
    for (const char *method : {"ResimVer5", "SepetEkle2", "SepetGuncelle2"})
        m_methods->Remove(method);
}

SepetSatirAcici TestStokayarintiSunucu::Acici()
{
    SayfaBaglami baglam;
    baglam.sbilgi = &m_sbilgi;
    baglam.bagc = m_bagc.get();
    // The first callback hands the opener the test's basket, and the second counts each reload the
    // opener asks for.
    return SepetSatirAcici(baglam,
                           {[this] { return m_sepet.get(); }, [this] { ++m_sepetYuklendi; }});
}

QStringList TestStokayarintiSunucu::Hedefler()
{
    const std::lock_guard<std::mutex> hold(m_web.lock);
    return m_web.targets;
}

QString TestStokayarintiSunucu::Gorunen(const OrantiliResim &resim, qint64 yerTutucu) const
{
    // The placeholder's cacheKey, taken before show, tells whether the dialog kept the placeholder
    // or swapped in a new picture.
    if (resim.Picture().cacheKey() == yerTutucu)
        return QStringLiteral("placeholder");
    return QString("%1x%2").arg(resim.Picture().width()).arg(resim.Picture().height());
}

void TestStokayarintiSunucu::showsAWebHostPictureOnlyWhenItIsOne_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("gorunen");

    // A valid PNG is shown only from 1200 bytes up: the same 12 × 10 picture padded to 1199 bytes
    // keeps the placeholder.
    QTest::newRow("1199 bytes are too few") << 200 << Png({12, 10}, 1199) << "placeholder";
    QTest::newRow("1200 bytes are a picture") << 200 << Png({12, 10}, 1200) << "12x10";
    QTest::newRow("a JPEG picture") << 200 << Jpeg({200, 150}) << "200x150";
    QTest::newRow("a body that is no picture") << 200 << QByteArray(5000, 'x') << "placeholder";
    // A 404 keeps the placeholder even though its body is a good picture.
    QTest::newRow("an error answer") << 404 << Jpeg({200, 150}) << "placeholder";
}

void TestStokayarintiSunucu::showsAWebHostPictureOnlyWhenItIsOne()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, gorunen);
    {
        const std::lock_guard<std::mutex> hold(m_web.lock);
        m_web.status = status;
        m_web.body = body;
    }

    StokAyrintisi ayrinti;
    ayrinti.stokno = 4711;
    Tstokayarinti d(nullptr, ayrinti);
    // The key is read before show, because showing starts the request that may replace the
    // picture.
    const qint64 yerTutucu = Resim(d).Picture().cacheKey();
    d.show();
    ResimleriBekle();

    QCOMPARE(Hedefler(), QStringList{"/resimgoster.ashx?id=4711"});
    QCOMPARE(Gorunen(Resim(d), yerTutucu), gorunen);
    QVERIFY(Shell().messages.isEmpty() && Shell().errors.isEmpty()); // picture failures are silent
}

void TestStokayarintiSunucu::asksNoPictureWithoutAStockNumber()
{
    // A default detail has no stock number to ask a picture for, so no request reaches the web
    // host.
    Tstokayarinti d(nullptr, {});
    d.show();
    ResimleriBekle();
    QCOMPARE(Hedefler(), QStringList());
}

void TestStokayarintiSunucu::discardsAPictureThatArrivesAfterClose_data()
{
    QTest::addColumn<bool>("freed");

    QTest::newRow("closed") << false;
    QTest::newRow("closed and freed") << true;
}

void TestStokayarintiSunucu::discardsAPictureThatArrivesAfterClose()
{
    QFETCH(bool, freed);
    // The gate holds the answer in the server until the dialog has been closed, and in the second
    // row also deleted.
    QSemaphore gate;
    {
        const std::lock_guard<std::mutex> hold(m_web.lock);
        m_web.body = Jpeg({200, 150});
        m_web.gate = &gate;
    }
    // Runs on every exit from the test, including the early return of a failed check, and clears
    // the gate pointer so no later answer waits on this local semaphore.
    const auto open = qScopeGuard([&] {
        gate.release(); // the server never stays held, even when a check fails
        ResimleriBekle();
        const std::lock_guard<std::mutex> hold(m_web.lock);
        m_web.gate = nullptr;
    });

    StokAyrintisi ayrinti;
    ayrinti.stokno = 4711;
    // QPointer follows the dialog's deletion, so the row that only closes it can still read its
    // picture afterwards.
    QPointer<Tstokayarinti> d = new Tstokayarinti(nullptr, ayrinti);
    const qint64 yerTutucu = Resim(*d).Picture().cacheKey();
    d->show();
    // reject closes the dialog before the held answer is let go.
    d->reject();
    if (freed)
        delete d.data();

    // The answer is now released into a closed dialog, or into a deleted one in the freed row.
    gate.release();
    ResimleriBekle();
    QCOMPARE(Hedefler(), QStringList{"/resimgoster.ashx?id=4711"}); // the picture did come
    if (!freed) {
        // A closed dialog keeps the placeholder even though the picture arrived.
        QCOMPARE(Gorunen(Resim(*d), yerTutucu), QStringLiteral("placeholder"));
        delete d.data();
    }
}

void TestStokayarintiSunucu::loadsAPictureOverTheServerOnlyWhenWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("boy");   // -1: the number of bytes
    QTest::addColumn<QString>("hata"); // the server raises this
    QTest::addColumn<QString>("gorunen");
    QTest::addColumn<QString>("mesaj");

    QTest::newRow("a whole picture") << Jpeg({200, 150}) << qint64(-1) << ""
                                     << "200x150"
                                     << "";
    // 3 × 1024 bytes, which the row names a multiple of the piece size, checks that a picture
    // ending on a full piece still loads.
    QTest::newRow("a multiple of the piece size") << Jpeg({40, 30}, 3 * 1024) << qint64(-1) << ""
                                                  << "40x30"
                                                  << "";
    // An empty stream with size 0 means no picture and no message.
    QTest::newRow("no picture") << QByteArray() << qint64(0) << ""
                                << "none"
                                << "";
    // A declared size 10 bytes beyond what arrives leaves the picture incomplete, and it is
    // dropped without a message.
    QTest::newRow("cut short") << Jpeg({200, 150}) << qint64(Jpeg({200, 150}).size() + 10) << ""
                               << "none"
                               << "";
    // A PNG is refused over the server and reported as a ConversionError naming JPEG.
    QTest::newRow("not a JPEG") << Png({12, 10}) << qint64(-1) << ""
                                << "none"
                                << "kind -1: ConversionError: JPEG resmi okunamadı";
    QTest::newRow("a server error") << QByteArray() << qint64(0) << "Resim bulunamadı"
                                    << "none"
                                    << "kind -1: ServerError: Resim bulunamadı";
}

void TestStokayarintiSunucu::loadsAPictureOverTheServerOnlyWhenWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, boy);
    QFETCH(QString, hata);
    QFETCH(QString, gorunen);
    QFETCH(QString, mesaj);
    // A scripted error replaces the stream; otherwise a boy of −1 sends the stream with no
    // declared size.
    if (!hata.isEmpty())
        m_methods->Raises("ResimVer5", hata);
    else
        m_methods->ReturnsStream("ResimVer5", bytes,
                                 boy < 0 ? std::nullopt : std::optional<qint64>(boy));

    // ResimYukle returns nothing on every failure listed above, and only the decode and server
    // errors reach the shell.
    const std::optional<QPixmap> resim = ResimYukle(4711, *m_bagc);

    QCOMPARE(m_methods->LastCall("ResimVer5")->Int("stokno"), 4711);
    QCOMPARE(!resim ? QString("none") : QString("%1x%2").arg(resim->width()).arg(resim->height()),
             gorunen);
    QStringList shown;
    for (const platform::MessageRequest &m : Shell().messages)
        shown << QString("kind %1: %2").arg(m.kind).arg(m.text);
    QCOMPARE(shown.join('\n'), mesaj);
    // The connection is closed again after the picture call, whether it succeeded or not.
    QVERIFY(!m_bagc->Connected());
}

void TestStokayarintiSunucu::sendsANewLineWithEveryArgument_data()
{
    QTest::addColumn<int>("sonuc");
    QTest::addColumn<int>("yuklendi");

    QTest::newRow("taken: the basket reloads") << 1 << 1;
    QTest::newRow("refused: nothing more") << 0 << 0;
}

void TestStokayarintiSunucu::sendsANewLineWithEveryArgument()
{
    QFETCH(int, sonuc);
    QFETCH(int, yuklendi);
    // SepetEkle2's answer decides SatirEkle's result: 1 means the line was taken and 0 that it was
    // refused.
    m_methods->Returns("SepetEkle2", sonuc);

    // The call's quantity 3 and price 123,45 go in place of the row's price of 100.
    QCOMPARE(Acici().SatirEkle(Satir(), 3, 123.45), sonuc == 1);

    const std::optional<appserver::MethodCall> call = m_methods->LastCall("SepetEkle2");
    QVERIFY(call);
    // The session record carries carino 12 and sirano 7 from init; in the arguments, VAT 19,6
    // arrives as 20, sirano 7 fills verenid, and the row's k = 1 follows it.
    QCOMPARE(Oturum(*call), QStringLiteral("carino 12, sirano 7"));
    // carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, k, ind2, ind3, ind4
    QCOMPARE(
        Girdiler(*call),
        QStringLiteral(R"([12,4711,"ANK-104711","FREN BALATASI",3,20,123.45,10,7,1,5,0,2.5])"));
    // Only an accepted line reloads the basket.
    QCOMPARE(m_sepetYuklendi, yuklendi);
    QVERIFY(Shell().messages.isEmpty());
    // The connection is closed again after the call.
    QVERIFY(!m_bagc->Connected());
}

void TestStokayarintiSunucu::sendsAChangedLineByItsNumberAndReloads_data()
{
    QTest::addColumn<int>("sonuc");

    QTest::newRow("changed") << 1;
    QTest::newRow("refused") << 0;
}

void TestStokayarintiSunucu::sendsAChangedLineByItsNumberAndReloads()
{
    QFETCH(int, sonuc);
    // Whether the server reports 1 or 0, the reload count below must be 1.
    m_methods->Returns("SepetGuncelle2", sonuc);
    QString acilista;
    // Drives the dialog the opener shows: it records what the dialog opened with, changes the
    // quantity and the price, and presses Sipariş ekle.
    DialogSur([&](Tstokayarinti &d) {
        QSpinBox *adet = Bul<QSpinBox>(d, "adet");
        TutarKutusu *birimfiyat = Bul<TutarKutusu>(d, "birimfiyat");
        acilista = QString("%1 x %2").arg(adet->value()).arg(birimfiyat->text());
        adet->setValue(5);
        birimfiyat->selectAll();
        // After selectAll the typed "44,1" replaces the price, and it goes to the server as 44.1.
        QTest::keyClicks(birimfiyat, "44,1");
        Bul<QPushButton>(d, "ParcaliTus1")->click();
    });

    Acici().SepetSatiriAc(32);

    QCOMPARE(acilista, QStringLiteral("12 x 42,50"));
    const std::optional<appserver::MethodCall> call = m_methods->LastCall("SepetGuncelle2");
    QVERIFY(call);
    // The changed line goes by its number 32 in the place where a new line sends k, with stock
    // number 0, the new quantity 5 and price 44.1, and the basket's own VAT and its rates 0, 7.5,
    // 0 and 1.
    QCOMPARE(Oturum(*call), QStringLiteral("carino 12, sirano 7"));
    // carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, _sepetsirano, ind2, ind3,
    // ind4
    QCOMPARE(Girdiler(*call),
             QStringLiteral(R"([12,0,"DUR-100815","YAĞ FİLTRESİ",5,18,44.1,0,7,32,7.5,0,1])"));
    QCOMPARE(m_sepetYuklendi, 1); // whatever the server answered
}

void TestStokayarintiSunucu::showsTheConversionErrorForAQuantityThatIsNotANumber()
{
    m_methods->Returns("SepetGuncelle2", 1);
    // surdu proves the dialog was opened at all, so the missing call below can't come from the
    // opener stopping early.
    bool surdu = false;
    DialogSur([&](Tstokayarinti &d) {
        surdu = true;
        QSpinBox *adet = Bul<QSpinBox>(d, "adet");
        // An empty quantity text makes Miktar throw on Return; the shell's error list shows the
        // ConversionError text, and nothing is sent or reloaded.
        adet->findChild<QLineEdit *>()->setText(QString());
        QTest::keyClick(adet, Qt::Key_Return);
    });

    Acici().SepetSatiriAc(32);

    QVERIFY(surdu);
    QCOMPARE(Shell().errors, QStringList{"'' is not a valid integer value"});
    QCOMPARE(m_methods->CallCount("SepetGuncelle2"), 0);
    QCOMPARE(m_sepetYuklendi, 0);
}

void TestStokayarintiSunucu::sendsNothingWithoutAConnection()
{
    m_bagc->SetParam("Port", "1"); // nothing listens there
    m_methods->Returns("SepetEkle2", 1);

    // SatirEkle gives false when no connection can be made, with one message of kind 1 carrying
    // kBaglantiKurulamiyor and no server call.
    QVERIFY(!Acici().SatirEkle(Satir(), 1, 100));

    QCOMPARE(Shell().messages.size(), 1);
    QCOMPARE(QString("kind %1: %2").arg(Shell().messages[0].kind).arg(Shell().messages[0].text),
             "kind 1: " + kBaglantiKurulamiyor);
    QCOMPARE(m_methods->CallCount("SepetEkle2"), 0);
    QCOMPARE(m_sepetYuklendi, 0);
}

QTEST_MAIN(TestStokayarintiSunucu)
#include "test_stokayarinti_sunucu.moc"
