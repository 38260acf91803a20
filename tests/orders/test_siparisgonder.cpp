/*
 * Drives the basket tab's send against a scripted server and checks what the user is shown, what
 * the server receives, and what becomes of the note and the basket. initTestCase builds the
 * scripted methods and the server once. init gives every test a fresh shell, connection, caller
 * details, basket, window with its note editor and confirmation responder, and clears any script
 * for SiparisKaydet. Each test scripts the server and the responder's answer, then calls
 * Button1Click on a SiparisGonderme built by Gonderme. It compares Mesajlar and the responder's
 * recorded fields with the expected outcome.
 */
#include "onayyanitlayici.h"
#include "sepetfixture.h"

#include "orders/siparisgonder.h"

#include "common/core/marshal.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTest>

// The basket tab's "Gönder" against a scripted server: what the user is told, what the server
// receives, and what becomes of the note and the basket.
class TestSiparisGonder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tellsThereIsNothingToSend_data();
    void tellsThereIsNothingToSend();
    void showsTheOrderForConfirmation_data();
    void showsTheOrderForConfirmation();
    void sendsNothingWhenTheUserSaysNo();
    void sendsTheOrderAndEmptiesTheNote();
    void keepsTheNoteWhenTheSendFails_data();
    void keepsTheNoteWhenTheSendFails();
    void reportsTheConnectionThenTheFailure();

private:
    // Valid only between init and cleanup, since cleanup resets the guard; the double dereference
    // reaches the recording shell the guard holds.
    testsupport::RecordingShell &Shell() { return **m_shell; }
    // The send as the main window makes it, over the fixture's basket and note.
    SiparisGonderme Gonderme();
    // Every message shown, "kind:text", in order.
    QStringList Mesajlar() const;

    // The scripted methods and the server live for the whole test case; every member below them is
    // rebuilt by init for each test.
    std::unique_ptr<appserver::ScriptedMethods> m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    std::unique_ptr<platform::Connection> m_bagc;
    std::unique_ptr<TSonucBilgisi> m_sbilgi;
    std::unique_ptr<platform::DataSet> m_sepet;
    std::unique_ptr<QWidget> m_pencere;
    // Owned by m_pencere as its Qt child, so it goes when the window is reset and must not be
    // deleted here.
    QPlainTextEdit *m_aciklamagir = nullptr;
    std::unique_ptr<testsupport::OnayYanitlayici> m_onay;
    // Counts calls to the SepetYukle callback, which is how the tests see whether the basket was
    // reloaded.
    int m_yuklemeler = 0;
};

void TestSiparisGonder::initTestCase()
{
    m_methods = std::make_unique<appserver::ScriptedMethods>();
    // The server is handed the scripted methods, so they are created first and must outlive it.
    m_server = std::make_unique<testsupport::TestServer>(*m_methods);
}

void TestSiparisGonder::init()
{
    // The Turkish locale makes totals read as "1.338,71", with a dot for thousands and a comma for
    // decimals.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_shell = std::make_unique<testsupport::ShellGuard>();
    // A new connection per test, so the port changed in reportsTheConnectionThenTheFailure does
    // not carry into later tests.
    m_bagc = std::make_unique<platform::Connection>(m_server->connection());
    m_sbilgi = std::make_unique<TSonucBilgisi>();
    m_sbilgi->SetADI(QStringLiteral("AHMET YILMAZ"));
    m_sbilgi->SetCariAdi(QStringLiteral("ÖZ KARDEŞLER OTO"));
    m_sbilgi->SetCARINO(12);
    m_sbilgi->SetSirano(34);
    // Per the data comment in showsTheOrderForConfirmation_data, a line's total is its second
    // number minus its third plus its fourth, over lines whose flag is 1. Here that is 1000 - 100
    // + 162 = 1062 and 234,5 + 42,21 = 276,71, giving 1.338,71, while the middle line is left out.
    m_sepet = testsupport::Sepet({"1 1000 100 162", "0 50 0 9", "1 234.5 0 42.21"});
    m_pencere = std::make_unique<QWidget>();
    m_aciklamagir = new QPlainTextEdit(m_pencere.get());
    m_aciklamagir->setPlainText(QStringLiteral("Acil gönderim\nCuma teslim"));
    m_onay = std::make_unique<testsupport::OnayYanitlayici>();
    m_yuklemeler = 0;
    // Tests that never reach the server set no answer, so nothing scripted by an earlier test can
    // leak into them.
    m_methods->Remove("SiparisKaydet");
}

void TestSiparisGonder::cleanup()
{
    // The responder goes first, then the window with its note editor, then the shell that recorded
    // the messages.
    QCoreApplication::processEvents(); // an answer that found no window goes now
    m_onay.reset();
    m_pencere.reset();
    m_shell.reset();
}

SiparisGonderme TestSiparisGonder::Gonderme()
{
    SiparisGonderme g;
    // The context the send runs in: the owning window, the signed-in caller's details, and the
    // connection it sends over.
    g.baglam = {m_pencere.get(), m_sbilgi.get(), m_bagc.get()};
    g.sepet = m_sepet.get();
    g.aciklamagir = m_aciklamagir;
    g.uyari = QStringLiteral("Vadesi geçmiş 1.250,00 TL borcunuz bulunmaktadır.");
    // Stands in for the main window's basket reload; the tests only count how often it runs.
    g.SepetYukle = [this] { ++m_yuklemeler; };
    return g;
}

QStringList TestSiparisGonder::Mesajlar() const
{
    QStringList out;
    // The kind is numeric, so entries read like "2:Siparişiniz Gönderildi !".
    for (const platform::MessageRequest &m : (**m_shell).messages)
        out << QStringLiteral("%1:%2").arg(m.kind).arg(m.text);
    return out;
}

void TestSiparisGonder::tellsThereIsNothingToSend_data()
{
    QTest::addColumn<QString>("sepet"); // "yok" not loaded, "kapalı", or the lines
    QTest::addColumn<QStringList>("satirlar");

    QTest::newRow("basket never loaded") << "yok" << QStringList{};
    QTest::newRow("basket closed") << "kapalı" << QStringList{};
    QTest::newRow("empty basket") << "açık" << QStringList{};
    QTest::newRow("lines but none selected")
        << "açık" << QStringList{"0 100 0 18", "2 50 0 9", "- 10 0 1.8"};
}

void TestSiparisGonder::tellsThereIsNothingToSend()
{
    QFETCH(QString, sepet);
    QFETCH(QStringList, satirlar);
    // A reset pointer means no basket at all; a default DataSet is closed; the helper builds an
    // open basket from the given lines.
    if (sepet == QLatin1String("yok"))
        m_sepet.reset();
    else if (sepet == QLatin1String("kapalı"))
        m_sepet = std::make_unique<platform::DataSet>();
    else
        m_sepet = testsupport::Sepet(satirlar);
    // Both the server and the confirmation would let the send go through, so only the empty-basket
    // check can stop it.
    m_methods->Returns("SiparisKaydet", true);
    m_onay->Yanitla(true); // would send, were a confirmation shown

    QVERIFY(!Gonderme().Button1Click());
    // Lets any queued dialog run before the counts are read, so a late confirmation would still be
    // seen.
    QCoreApplication::processEvents();

    // The text carries a trailing space and kind 0, and it is the only message shown.
    QCOMPARE(Mesajlar(), QStringList{"0:Gönderilecek Parça Yok "});
    QCOMPARE(Shell().messages[0].buttons,
             QList<platform::DialogButton>{platform::DialogButton::Ok});
    // No confirmation was shown, and the note and basket are untouched.
    QCOMPARE(m_onay->gosterilen, 0);
    QCOMPARE(m_methods->CallCount("SiparisKaydet"), 0);
    QCOMPARE(m_aciklamagir->toPlainText(), QStringLiteral("Acil gönderim\nCuma teslim"));
    QCOMPARE(m_yuklemeler, 0);
}

void TestSiparisGonder::showsTheOrderForConfirmation_data()
{
    QTest::addColumn<QString>("aciklama");
    QTest::addColumn<QString>("uyari");
    QTest::addColumn<QString>("ozet");

    // The total is that of the selected lines (1000 - 100 + 162 and 234,50 + 42,21).
    QTest::newRow("note and warning")
        << "Acil gönderim"
        << "Vadesi geçmiş borcunuz var"
        << "Kullanıcı: AHMET YILMAZ\r\nCari     : ÖZ KARDEŞLER OTO\r\n"
           "Tutar    : 1.338,71\r\nAçıklama : Acil gönderim";
    // An empty note still leaves the "Açıklama : " label at the end of the summary.
    QTest::newRow("empty note, no warning")
        << ""
        << ""
        << "Kullanıcı: AHMET YILMAZ\r\nCari     : ÖZ KARDEŞLER OTO\r\n"
           "Tutar    : 1.338,71\r\nAçıklama : ";
    // The note and warning reach the confirmation unchanged, tags included.
    QTest::newRow("markup is shown as typed")
        << "<b>kalın</b>"
        << "<i>uyarı</i>"
        << "Kullanıcı: AHMET YILMAZ\r\nCari     : ÖZ KARDEŞLER OTO\r\n"
           "Tutar    : 1.338,71\r\nAçıklama : <b>kalın</b>";
}

void TestSiparisGonder::showsTheOrderForConfirmation()
{
    QFETCH(QString, aciklama);
    QFETCH(QString, uyari);
    QFETCH(QString, ozet);
    // Replaces the fixture's two-line note, so the summary carries exactly this row's text.
    m_aciklamagir->setPlainText(aciklama);
    SiparisGonderme g = Gonderme();
    g.uyari = uyari;
    m_onay->Yanitla(false);

    // The return value is not checked here; the responder answers no, and only what the
    // confirmation was given is compared.
    g.Button1Click();

    QCOMPARE(m_onay->gosterilen, 1);
    QCOMPARE(m_onay->ozet, ozet);
    QCOMPARE(m_onay->uyari, uyari);
    // The confirmation is parented to the send's window.
    QCOMPARE(m_onay->sahibi.data(), m_pencere.get());
}

void TestSiparisGonder::sendsNothingWhenTheUserSaysNo()
{
    m_methods->Returns("SiparisKaydet", true);
    m_onay->Yanitla(false);

    // Declining returns false before any call to SiparisKaydet and without any message.
    QVERIFY(!Gonderme().Button1Click());

    QCOMPARE(m_onay->gosterilen, 1);
    QCOMPARE(m_methods->CallCount("SiparisKaydet"), 0);
    QCOMPARE(Mesajlar(), QStringList{});
    QCOMPARE(m_aciklamagir->toPlainText(), QStringLiteral("Acil gönderim\nCuma teslim"));
    QCOMPARE(m_yuklemeler, 0);
}

void TestSiparisGonder::sendsTheOrderAndEmptiesTheNote()
{
    m_methods->Returns("SiparisKaydet", true);
    m_onay->Yanitla(true);

    // Button1Click returns true only when the server accepted the order.
    QVERIFY(Gonderme().Button1Click());

    // On success the note is cleared, the basket reloads once, and the connection is closed again.
    QCOMPARE(Mesajlar(), QStringList{"2:Siparişiniz Gönderildi !"});
    QCOMPARE(m_aciklamagir->toPlainText(), QString());
    QCOMPARE(m_yuklemeler, 1);
    QVERIFY(!m_bagc->Connected());

    const std::optional<appserver::MethodCall> call = m_methods->LastCall("SiparisKaydet");
    QVERIFY(call);
    // The BB parameter is read back through the marshal reader to check which caller record was
    // sent.
    const auto bb = platform::marshal::Reader().Read<TSonucBilgisi>(call->Object("BB"));
    QVERIFY(bb);
    // One combined string makes a mismatch show every parameter at once. _carino comes from CARINO
    // 12, _verenid from Sirano 34, and teslim, kargo and kargoyeni are all 1. The note keeps its
    // line break.
    QCOMPARE(QStringLiteral("carino=%1 teslim=%2 kargo=%3 verenid=%4 kargoyeni=%5 aciklama=%6 "
                            "BB=%7/%8/%9")
                 .arg(call->Int("_carino"))
                 .arg(call->Int("_teslim"))
                 .arg(call->Int("_kargo"))
                 .arg(call->Int("_verenid"))
                 .arg(call->Int("_kargoyeni"))
                 .arg(call->String("_aciklama"))
                 .arg(bb->CARINO())
                 .arg(bb->Sirano())
                 .arg(bb->ADI()),
             QStringLiteral("carino=12 teslim=1 kargo=1 verenid=34 kargoyeni=1 "
                            "aciklama=Acil gönderim\nCuma teslim BB=12/34/AHMET YILMAZ"));
}

void TestSiparisGonder::keepsTheNoteWhenTheSendFails_data()
{
    QTest::addColumn<QString>("sunucu"); // "false" or the text of an error the server raises

    QTest::newRow("server answers false") << "false";
    QTest::newRow("server refuses the call") << "SiparisKaydet: the note is too long";
}

void TestSiparisGonder::keepsTheNoteWhenTheSendFails()
{
    QFETCH(QString, sunucu);
    // A false answer and a raised error both end in the same outcome.
    if (sunucu == QLatin1String("false"))
        m_methods->Returns("SiparisKaydet", false);
    else
        m_methods->Raises("SiparisKaydet", sunucu);
    m_onay->Yanitla(true);

    QVERIFY(!Gonderme().Button1Click());

    // Exactly one call: a failed send is not retried.
    QCOMPARE(m_methods->CallCount("SiparisKaydet"), 1);
    QCOMPARE(Mesajlar(), QStringList{"1:Sipariş Göndermede Hata"});
    QCOMPARE(m_aciklamagir->toPlainText(), QStringLiteral("Acil gönderim\nCuma teslim"));
    QCOMPARE(m_yuklemeler, 0);
    QVERIFY(!m_bagc->Connected());
}

void TestSiparisGonder::reportsTheConnectionThenTheFailure()
{
    // Port 0 lets the system pick a free port; closing the probe leaves nothing listening there,
    // so connecting fails.
    QTcpServer probe; // a port where nothing listens
    probe.listen(QHostAddress::LocalHost, 0);
    m_bagc->SetParam(QStringLiteral("Port"), QString::number(probe.serverPort()));
    probe.close();
    m_onay->Yanitla(true);

    QVERIFY(!Gonderme().Button1Click());

    // The connection failure is reported first, then the send failure, both as kind 1.
    QCOMPARE(Mesajlar(), (QStringList{"1:Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!",
                                      "1:Sipariş Göndermede Hata"}));
    QCOMPARE(m_aciklamagir->toPlainText(), QStringLiteral("Acil gönderim\nCuma teslim"));
    QCOMPARE(m_yuklemeler, 0);
}

QTEST_MAIN(TestSiparisGonder)
#include "test_siparisgonder.moc"
