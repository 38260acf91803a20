// The mail dialog and the password change form against a scripted server: what they check,
// what they send, and what they tell the user.
#include "content/kullanicikayitu.h"
#include "content/mailformu.h"

#include "appserver/transport/methodresult.h"
#include "common/contract/mobilstokunit.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "session/common/sayfakiti.h"
#include "session/common/utils.h"
#include "support/bekle.h"
#include "support/bul.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTcpServer>
#include <QTest>

using testsupport::Bul;

namespace {

// kMakine is put into the machine id environment variable once in initTestCase, and every test
// expects the forms to send it back as the "idsi" or "_idsi" argument or to show it in the id
// label.
const QString kMakine = QStringLiteral("TEST-PC-7");
// kGonderildi and kHata must match the dialog's texts exactly, down to the blank before the "!"
// and the CR LF inside kHata.
const QString kGonderildi = QStringLiteral("Mail Gönderildi !");
const QString kHata = QStringLiteral("Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !");

// Flattens the shell's recorded messages into "kind:text" entries joined by '|', so one QCOMPARE
// checks their count, order and kinds together; one success report after a mail becomes "2:Mail
// Gönderildi !". In these tests kind 0 goes with field warnings, 1 with failures and 2 with
// success reports.
QString Mesajlar(const testsupport::RecordingShell &shell)
{
    QStringList list;
    for (const platform::MessageRequest &m : shell.messages)
        list << QStringLiteral("%1:%2").arg(m.kind).arg(m.text);
    return list.join(QLatin1Char('|'));
}

} // namespace

// QTest runs initTestCase once, then init, the test slot and cleanup around every test, so each
// test meets a fresh scripted server, connection and recording shell, while m_bilgi keeps the
// session data set once.
class TestIstekFormlari : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Builds the per-test server stack and the default replies described at the definition.
    void init();
    // Tears down after each test in an order that lets a send still running finish first.
    void cleanup();

    // The mail dialog.
    void shouldSendTheBodyAsCommaText_data();
    void shouldSendTheBodyAsCommaText();
    void shouldRefuseAnEmptySubjectOrBody_data();
    void shouldRefuseAnEmptySubjectOrBody();
    void shouldSendTheCustomerRecordWithTheMailAndAllowSendingAgain();
    void shouldReportAFailedCallAndEnableSendingAgain();
    void shouldTellTheConnectionFailureBeforeTheSendFailure();
    void shouldNotCloseWhileSending();

    // The password change form.
    void shouldPrefillFromTheSessionAndTheComputersRecord();
    void shouldOpenWithTheSessionsDataWhenTheRecordCannotBeLoaded();
    void shouldCheckTheFieldsInOrder_data();
    void shouldCheckTheFieldsInOrder();
    void shouldSendThePasswordRequestAsTyped();
    void shouldKeepTheEntriesWhenTheServerRefusesTheRequest();

private:
    // Scripts the customer record that the server returns to both forms.
    void CariKaydiVer();
    void Doldur(Tkullanicikayit &form);
    // Creates the mail dialog with this test's context and shows it, so that focus and visibility
    // can be checked.
    std::unique_ptr<Tmailform> MailFormu();

    std::unique_ptr<appserver::ScriptedMethods> m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    std::unique_ptr<platform::Connection> m_bagc;
    TSonucBilgisi m_bilgi;
    // The context holds a null first member, the shared session data and this test's connection;
    // m_bagc is replaced in every init, so the context must be built inside the test and not kept
    // across tests.
    SayfaBaglami Baglam() { return {nullptr, &m_bilgi, m_bagc.get()}; }
};

void TestIstekFormlari::initTestCase()
{
    qputenv("DORVENA_MACHINE_ID", kMakine.toUtf8());
    m_bilgi.SetADI(QStringLiteral("AHMET"));
    m_bilgi.SetCariAdi(QStringLiteral("ÖZ KARDEŞLER OTO"));
}

void TestIstekFormlari::init()
{
    // The methods are created before the server because the server is built on them, and the
    // connection is taken from that server so that the forms talk only to the script.
    m_methods = std::make_unique<appserver::ScriptedMethods>();
    m_server = std::make_unique<testsupport::TestServer>(*m_methods);
    m_bagc = std::make_unique<platform::Connection>(m_server->connection());
    m_shell = std::make_unique<testsupport::ShellGuard>();
    CariKaydiVer();
    // Both send methods reply 1 by default, so a test only scripts the failures or delays it
    // needs.
    m_methods->Returns("MailGonserCariNormal", 1);
    m_methods->Returns("MailGonserCari", 1);
}

void TestIstekFormlari::cleanup()
{
    // Waits for background work before the shell and server go, so that a send still running
    // cannot report into a destroyed shell or reach a server that is gone; destruction runs in the
    // reverse order of creation.
    testsupport::ArkaPlanBitsin();
    m_shell.reset();
    m_server.reset();
    m_methods.reset();
}

void TestIstekFormlari::CariKaydiVer()
{
    // The handler ignores the call's arguments and returns the same record each time. Its firm
    // name, "...OTO LTD", differs from the session's "ÖZ KARDEŞLER OTO", which lets the tests tell
    // which source a shown or sent value came from.
    m_methods->Handles("MobilCariBilgisiGetir",
                       [](const appserver::MethodCall &, appserver::MethodResult &result) {
                           TMobilCariBilgisi c;
                           c.SetCARIADI(QStringLiteral("ÖZ KARDEŞLER OTO LTD"));
                           c.SetADRES1(QStringLiteral("Sanayi Sitesi 4. Blok"));
                           c.SetADRES2(QStringLiteral("No: 12"));
                           c.SetILCE(QStringLiteral("Başakşehir"));
                           c.SetSEHIR(QStringLiteral("İstanbul"));
                           c.SetTEL1(QStringLiteral("0212 555 0001"));
                           c.SetFAX1(QStringLiteral("0212 555 0002"));
                           c.SetVERGIDAIRESI(QStringLiteral("İkitelli"));
                           c.SetVERGINO(QStringLiteral("1234567890"));
                           c.SetYETKILI(QStringLiteral("Mehmet Öz"));
                           c.SetKULLANICIADI(QStringLiteral("AHMET"));
                           c.SetSIFRE(QStringLiteral("1234"));
                           c.SetMAIL(QStringLiteral("ahmet@example.com"));
                           result.SetRecord(&c);
                       });
}

std::unique_ptr<Tmailform> TestIstekFormlari::MailFormu()
{
    auto form = std::make_unique<Tmailform>(Baglam());
    form->show();
    return form;
}

// Each row pairs a body with the "konu" argument the send is expected to carry: lines become
// comma-separated items, and a line holding a blank, double quote, comma or tab is wrapped in
// quotes with its inner quotes doubled. An inner empty line keeps an empty item ("a\n\nb" gives
// "a,,b"), but a final break adds none ("a\nb\n" gives "a,b"). Turkish letters alone never cause
// quoting.
void TestIstekFormlari::shouldSendTheBodyAsCommaText_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("konu");
    QTest::newRow("a line with a blank is quoted, a plain word is not")
        << "Merhaba dünya\nTamam"
        << "\"Merhaba dünya\",Tamam";
    QTest::newRow("an inner double quote is doubled") << "15\" jant"
                                                      << "\"15\"\" jant\"";
    QTest::newRow("a double quote alone quotes the line") << "a\"b"
                                                          << "\"a\"\"b\"";
    QTest::newRow("a comma quotes the line") << "1,5lt"
                                             << "\"1,5lt\"";
    QTest::newRow("a tab quotes the line") << "a\tb"
                                           << "\"a\tb\"";
    QTest::newRow("Turkish letters alone are plain") << "Çağrı"
                                                     << "Çağrı";
    QTest::newRow("an empty line is kept") << "a\n\nb"
                                           << "a,,b";
    QTest::newRow("no line after a last break") << "a\nb\n"
                                                << "a,b";
}

// Fills a fixed subject and the row's body, sends, and compares the body argument of the last mail
// call.
void TestIstekFormlari::shouldSendTheBodyAsCommaText()
{
    QFETCH(QString, memo);
    QFETCH(QString, konu);
    auto form = MailFormu();
    Bul<QLineEdit>(*form, "baslik")->setText(QStringLiteral("Konu"));
    Bul<QPlainTextEdit>(*form, "konu")->setPlainText(memo);
    QTest::mouseClick(Bul<QPushButton>(*form, "Button2"), Qt::LeftButton);
    // Button2 becomes enabled again only when the send has finished, so waiting for it is how the
    // test knows the call was recorded.
    testsupport::OlanaKadar([&] { return Bul<QPushButton>(*form, "Button2")->isEnabled(); });
    QCOMPARE(m_methods->LastCall("MailGonserCariNormal")->String("konu"), konu);
}

// A subject or body made only of blanks or line breaks counts as empty, and the subject is checked
// first: with both empty, only the subject warning appears.
void TestIstekFormlari::shouldRefuseAnEmptySubjectOrBody_data()
{
    QTest::addColumn<QString>("baslik");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<bool>("odakBaslikta");
    QTest::newRow("no subject") << ""
                                << "metin"
                                << "Lütfen Başlık Giriniz !" << true;
    QTest::newRow("a subject of blanks") << "   "
                                         << "metin"
                                         << "Lütfen Başlık Giriniz !" << true;
    QTest::newRow("both empty: the subject first") << ""
                                                   << ""
                                                   << "Lütfen Başlık Giriniz !" << true;
    QTest::newRow("a body of blanks and breaks") << "Konu"
                                                 << "  \n \n"
                                                 << "Lütfen Konu Giriniz !" << false;
}

// Each refusal must show exactly one kind-0 warning, move the focus to the field at fault, leave
// Button2 enabled and make no mail call.
void TestIstekFormlari::shouldRefuseAnEmptySubjectOrBody()
{
    QFETCH(QString, baslik);
    QFETCH(QString, memo);
    QFETCH(QString, mesaj);
    QFETCH(bool, odakBaslikta);
    auto form = MailFormu();
    Bul<QLineEdit>(*form, "baslik")->setText(baslik);
    Bul<QPlainTextEdit>(*form, "konu")->setPlainText(memo);
    // Button1 gets the focus first, so the focus check proves the form moved it to the field at
    // fault and did not just leave it there.
    Bul<QPushButton>(*form, "Button1")->setFocus();
    QTest::mouseClick(Bul<QPushButton>(*form, "Button2"), Qt::LeftButton);
    // Waits for background work, so that a send wrongly started by the click would be counted
    // before the call count is checked.
    testsupport::ArkaPlanBitsin();
    QCOMPARE(Mesajlar(**m_shell), QStringLiteral("0:") + mesaj);
    QWidget *uyarilan = odakBaslikta ? static_cast<QWidget *>(Bul<QLineEdit>(*form, "baslik"))
                                     : Bul<QPlainTextEdit>(*form, "konu");
    QCOMPARE(form->focusWidget(), uyarilan);
    QVERIFY(Bul<QPushButton>(*form, "Button2")->isEnabled());
    QCOMPARE(m_methods->CallCount("MailGonserCariNormal"), 0);
}

// Checks the full argument list of a mail, the success report, and that a second click sends the
// same mail again.
void TestIstekFormlari::shouldSendTheCustomerRecordWithTheMailAndAllowSendingAgain()
{
    auto form = MailFormu();
    Bul<QLineEdit>(*form, "baslik")->setText(QStringLiteral(" Fren balatası "));
    Bul<QPlainTextEdit>(*form, "konu")->setPlainText(QStringLiteral("Stok"));
    QTest::mouseClick(Bul<QPushButton>(*form, "Button2"), Qt::LeftButton);
    // Right after the click the button is disabled, which shows the send runs in the background.
    QVERIFY(!Bul<QPushButton>(*form, "Button2")->isEnabled());
    testsupport::OlanaKadar([&] { return Bul<QPushButton>(*form, "Button2")->isEnabled(); });

    // The customer record is requested with sirano 0 and this machine's id.
    const auto cari = m_methods->LastCall("MobilCariBilgisiGetir");
    QCOMPARE(cari->Int("sirano"), 0);
    QCOMPARE(cari->String("_idsi"), kMakine);
    const auto call = m_methods->LastCall("MailGonserCariNormal");
    QStringList args;
    // Reads the arguments in a fixed order. The subject keeps its outer blanks, the firm and
    // address come from the server's record and not from the session, "kargoambar" is empty
    // because the record has none, and "konu" holds the body's comma text.
    for (const char *name :
         {"idsi", "baslik", "firmaadi", "adres1", "adres2", "ilce", "sehir", "telefon", "fax", "vd",
          "vn", "yetkili", "kullaniciadi", "sifre", "mail", "kargoambar", "konu"})
        args << call->String(name);
    QCOMPARE(args.join(QLatin1Char('|')),
             QStringLiteral("TEST-PC-7| Fren balatası |ÖZ KARDEŞLER OTO LTD|Sanayi Sitesi 4. Blok|"
                            "No: 12|Başakşehir|İstanbul|0212 555 0001|0212 555 0002|İkitelli|"
                            "1234567890|Mehmet Öz|AHMET|1234|ahmet@example.com||Stok"));
    QCOMPARE(Mesajlar(**m_shell), QStringLiteral("2:") + kGonderildi);
    // The texts stay: the same mail goes again.
    QCOMPARE(Bul<QLineEdit>(*form, "baslik")->text(), QStringLiteral(" Fren balatası "));
    // The texts are not cleared after success, so a second click sends again; the shell then holds
    // two identical success reports.
    QTest::mouseClick(Bul<QPushButton>(*form, "Button2"), Qt::LeftButton);
    testsupport::OlanaKadar([&] { return Bul<QPushButton>(*form, "Button2")->isEnabled(); });
    QCOMPARE(m_methods->CallCount("MailGonserCariNormal"), 2);
    QCOMPARE(Mesajlar(**m_shell), QStringLiteral("2:%1|2:%1").arg(kGonderildi));
}

// A call the server raises on shows one kind-1 kHata message and nothing in the shell's error
// list; the server's own text is not shown, and the dialog stays open.
void TestIstekFormlari::shouldReportAFailedCallAndEnableSendingAgain()
{
    m_methods->Raises("MailGonserCariNormal", QStringLiteral("Günlük mail sınırı doldu"));
    auto form = MailFormu();
    Bul<QLineEdit>(*form, "baslik")->setText(QStringLiteral("Konu"));
    Bul<QPlainTextEdit>(*form, "konu")->setPlainText(QStringLiteral("Metin"));
    QTest::mouseClick(Bul<QPushButton>(*form, "Button2"), Qt::LeftButton);
    testsupport::OlanaKadar([&] { return Bul<QPushButton>(*form, "Button2")->isEnabled(); });
    QCOMPARE(Mesajlar(**m_shell), QStringLiteral("1:") + kHata);
    QVERIFY((**m_shell).errors.isEmpty());
    QVERIFY(form->isVisible());
}

void TestIstekFormlari::shouldTellTheConnectionFailureBeforeTheSendFailure()
{
    // Listening on an ephemeral localhost port and closing it again yields a port number that is
    // known to have no listener, so connecting to it fails.
    QTcpServer kapali; // a port nobody listens on once closed
    QVERIFY(kapali.listen(QHostAddress::LocalHost));
    const quint16 port = kapali.serverPort();
    kapali.close();
    m_bagc->SetParam(QStringLiteral("Port"), QString::number(port));
    auto form = MailFormu();
    Bul<QLineEdit>(*form, "baslik")->setText(QStringLiteral("Konu"));
    Bul<QPlainTextEdit>(*form, "konu")->setPlainText(QStringLiteral("Metin"));
    QTest::mouseClick(Bul<QPushButton>(*form, "Button2"), Qt::LeftButton);
    testsupport::OlanaKadar([&] { return Bul<QPushButton>(*form, "Button2")->isEnabled(); });
    // Two kind-1 messages in order: the connection failure text first, then the send failure.
    QCOMPARE(Mesajlar(**m_shell), QStringLiteral("1:%1|1:%2").arg(kBaglantiKurulamiyor, kHata));
}

// The handler releases girdi when the mail call arrives and holds the call open until birak is
// released, so the close attempts below happen while the send is surely in progress.
void TestIstekFormlari::shouldNotCloseWhileSending()
{
    QSemaphore girdi, birak;
    m_methods->Handles("MailGonserCariNormal",
                       [&](const appserver::MethodCall &, appserver::MethodResult &result) {
                           girdi.release();
                           birak.acquire();
                           result.SetInt(1);
                       });
    auto form = MailFormu();
    Bul<QLineEdit>(*form, "baslik")->setText(QStringLiteral("Konu"));
    Bul<QPlainTextEdit>(*form, "konu")->setPlainText(QStringLiteral("Metin"));
    QTest::mouseClick(Bul<QPushButton>(*form, "Button2"), Qt::LeftButton);
    // Waits at most ten seconds for the call to reach the server, failing the test instead of
    // hanging.
    QVERIFY(girdi.tryAcquire(1, 10000));

    // Button1, Escape and close() must all be refused during the send: the dialog stays visible
    // and its result stays 0.
    QTest::mouseClick(Bul<QPushButton>(*form, "Button1"), Qt::LeftButton);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    form->close();
    QVERIFY(form->isVisible());
    QCOMPARE(form->result(), 0);

    // Once the call is let go and Button2 is enabled again, Button1 closes the dialog with
    // Rejected.
    birak.release();
    testsupport::OlanaKadar([&] { return Bul<QPushButton>(*form, "Button2")->isEnabled(); });
    QTest::mouseClick(Bul<QPushButton>(*form, "Button1"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), int(QDialog::Rejected));
}

// The form fetches the record while being constructed, without being shown. Firm and user name
// come from the session, address, phone and tax fields come from the record, and yetkili, sifre
// and mail stay empty although the record has values for them. Nothing is shown to the user.
void TestIstekFormlari::shouldPrefillFromTheSessionAndTheComputersRecord()
{
    Tkullanicikayit form(Baglam());
    QCOMPARE(form.windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
    QCOMPARE(Bul<QLabel>(form, "lblid")->text(), QStringLiteral("Bilgisayar ID: TEST-PC-7"));
    QCOMPARE(form._idsi, kMakine);
    QVERIFY(form.durum == TIstek::teski);
    const auto cari = m_methods->LastCall("MobilCariBilgisiGetir");
    QCOMPARE(cari->Int("sirano"), 0);
    QCOMPARE(cari->String("_idsi"), kMakine);
    QStringList alanlar;
    for (const char *alan : {"firmaadi", "adres1", "adres2", "ilce", "sehir", "telefon", "fax",
                             "vd", "vn", "yetkili", "kullaniciadi", "sifre", "mail", "kargoambar"})
        alanlar << Bul<QLineEdit>(form, alan)->text();
    // The firm and the user come from the session, not from the record.
    QCOMPARE(alanlar.join(QLatin1Char('|')),
             QStringLiteral("ÖZ KARDEŞLER OTO|Sanayi Sitesi 4. Blok|No: 12|Başakşehir|İstanbul|"
                            "0212 555 0001|0212 555 0002|İkitelli|1234567890||AHMET|||"));
    QVERIFY((**m_shell).messages.isEmpty());
}

// When the record request fails, the server's text goes to the shell's error list unchanged and
// the form still opens, filled only with the session's firm and user; the record's fields, such as
// adres1, stay empty.
void TestIstekFormlari::shouldOpenWithTheSessionsDataWhenTheRecordCannotBeLoaded()
{
    m_methods->Raises("MobilCariBilgisiGetir", QStringLiteral("Bu bilgisayar kayıtlı değil"));
    Tkullanicikayit form(Baglam());
    QCOMPARE((**m_shell).errors, QStringList{QStringLiteral("Bu bilgisayar kayıtlı değil")});
    QCOMPARE(Bul<QLineEdit>(form, "firmaadi")->text(), QStringLiteral("ÖZ KARDEŞLER OTO"));
    QCOMPARE(Bul<QLineEdit>(form, "kullaniciadi")->text(), QStringLiteral("AHMET"));
    QCOMPARE(Bul<QLineEdit>(form, "adres1")->text(), QString());
    QCOMPARE(form.windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
}

// Fills the three required fields that the prefill leaves empty, so that with the record loaded
// every required field has a value.
void TestIstekFormlari::Doldur(Tkullanicikayit &form)
{
    Bul<QLineEdit>(form, "yetkili")->setText(QStringLiteral("Mehmet Öz"));
    Bul<QLineEdit>(form, "sifre")->setText(QStringLiteral("yeni1"));
    Bul<QLineEdit>(form, "mail")->setText(QStringLiteral("ahmet@example.com"));
}

namespace {

// The fields that may not stay empty, in the order the form checks them, with their warnings.
const std::pair<const char *, const char *> kZorunlular[] = {
    {"firmaadi", "Firma Adı boş olamaz !"},
    {"adres1", "Adres boş olamaz !"},
    {"ilce", "İlçe Adı boş olamaz !"},
    {"sehir", "Şehir Adı boş olamaz !"},
    {"telefon", "Telefon  boş olamaz !"},
    {"yetkili", "Yetkili  boş olamaz !"},
    {"kullaniciadi", "Kullanıcı  boş olamaz !"},
    {"sifre", "Şifre  boş olamaz !"},
    {"mail", "Mail  boş olamaz !"}};

} // namespace

// One row per required field, named by its warning text.
void TestIstekFormlari::shouldCheckTheFieldsInOrder_data()
{
    // Row i empties field i and every required field after it: the message of field i shows
    // that none after it is looked at first and that the ones before it passed.
    QTest::addColumn<int>("ilkBos");
    QTest::addColumn<QString>("mesaj");
    // With the record prefill plus Doldur, every field before row i is already filled; row 2, for
    // example, leaves firmaadi and adres1 filled, sets ilce to blanks and empties the rest, and
    // expects only "İlçe Adı boş olamaz !".
    for (int i = 0; i < int(std::size(kZorunlular)); ++i)
        QTest::newRow(kZorunlular[i].second) << i << QString::fromUtf8(kZorunlular[i].second);
}

// Expects exactly one kind-0 warning, the focus on the first failing field with its whole text
// selected, and no request sent.
void TestIstekFormlari::shouldCheckTheFieldsInOrder()
{
    QFETCH(int, ilkBos);
    QFETCH(QString, mesaj);
    Tkullanicikayit form(Baglam());
    form.show();
    Doldur(form);
    // Blanks count as empty; the optional fields may stay empty.
    for (int i = ilkBos; i < int(std::size(kZorunlular)); ++i)
        Bul<QLineEdit>(form, kZorunlular[i].first)
            ->setText(i == ilkBos ? QStringLiteral("   ") : QString());
    for (const char *alan : {"adres2", "fax", "vd", "vn", "kargoambar"})
        Bul<QLineEdit>(form, alan)->clear();
    // Nothing waits after the click: the warning must already be recorded when mouseClick returns.
    QTest::mouseClick(Bul<QPushButton>(form, "Button2"), Qt::LeftButton);
    QCOMPARE(Mesajlar(**m_shell), QStringLiteral("0:") + mesaj);
    QLineEdit *ilk = Bul<QLineEdit>(form, kZorunlular[ilkBos].first);
    QCOMPARE(form.focusWidget(), static_cast<QWidget *>(ilk));
    // The selected text equals the three blanks, so the whole content of the failing field is
    // selected.
    QCOMPARE(ilk->selectedText(), QStringLiteral("   "));
    QCOMPARE(m_methods->CallCount("MailGonserCari"), 0);
}

// Sends with yetkili padded by blanks and a cargo name set; the form stays open after success and
// shows one kind-2 report.
void TestIstekFormlari::shouldSendThePasswordRequestAsTyped()
{
    Tkullanicikayit form(Baglam());
    form.show();
    Doldur(form);
    Bul<QLineEdit>(form, "yetkili")->setText(QStringLiteral(" Mehmet Öz "));
    Bul<QLineEdit>(form, "kargoambar")->setText(QStringLiteral("Aras Kargo"));
    // The wanted password is masked on the screen and goes out as typed.
    QVERIFY(!Bul<QLineEdit>(form, "sifre")->displayText().contains(QStringLiteral("yeni")));
    // The call is read right after the click with no wait, so the test expects the request to have
    // completed before mouseClick returns.
    QTest::mouseClick(Bul<QPushButton>(form, "Button2"), Qt::LeftButton);

    const auto call = m_methods->LastCall("MailGonserCari");
    QVERIFY(call);
    QStringList args;
    // The subject argument is the window title, yetkili keeps its outer blanks and sifre goes out
    // as typed; the firm and user are the session's.
    for (const char *name :
         {"idsi", "baslik", "firmaadi", "adres1", "adres2", "ilce", "sehir", "telefon", "fax", "vd",
          "vn", "yetkili", "kullaniciadi", "sifre", "mail", "kargoambar"})
        args << call->String(name);
    QCOMPARE(args.join(QLatin1Char('|')),
             QStringLiteral("TEST-PC-7|Şifre Değiştirme İsteği|ÖZ KARDEŞLER OTO|"
                            "Sanayi Sitesi 4. Blok|No: 12|Başakşehir|İstanbul|0212 555 0001|"
                            "0212 555 0002|İkitelli|1234567890| Mehmet Öz |AHMET|yeni1|"
                            "ahmet@example.com|Aras Kargo"));
    QCOMPARE(Mesajlar(**m_shell), QStringLiteral("2:İsteğiniz Gönderildi!"));
    QVERIFY(form.isVisible());
}

// A refused request puts the server's text in the shell's error list, shows no message, keeps the
// form open and keeps the typed password.
void TestIstekFormlari::shouldKeepTheEntriesWhenTheServerRefusesTheRequest()
{
    m_methods->Raises("MailGonserCari", QStringLiteral("Günlük mail sınırı doldu"));
    Tkullanicikayit form(Baglam());
    form.show();
    Doldur(form);
    QTest::mouseClick(Bul<QPushButton>(form, "Button2"), Qt::LeftButton);
    QCOMPARE((**m_shell).errors, QStringList{QStringLiteral("Günlük mail sınırı doldu")});
    QVERIFY((**m_shell).messages.isEmpty());
    QVERIFY(form.isVisible());
    QCOMPARE(Bul<QLineEdit>(form, "sifre")->text(), QStringLiteral("yeni1"));
}

// QTEST_MAIN supplies main(), which creates the application object and runs every slot of
// TestIstekFormlari.
QTEST_MAIN(TestIstekFormlari)
#include "test_istekformlari.moc"
