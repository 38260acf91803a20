/*
 * Drives the sign-in dialog Tgirisform against a TestServer. There, ScriptedMethods answers
 * "BuyukGetir", and an extra handler echoes the caller's address on /ip.php and /ip. initTestCase
 * points the deployment's address, port and machine-id environment variables at that server and
 * moves standard paths under a temporary directory. Each test builds a form over a TSonucBilgisi
 * and the fixture's Connection, fills the fields found by Bul, and clicks Button1. It then waits
 * for the outcome recorded by RecordingShell (messages and exit codes), the settings file, or the
 * server's last call. init removes the settings file and makes a fresh shell and connection;
 * cleanup drops the scripted answer, so no test sees another's.
 */
#include "common/records/baglantiu.h"
#include "session/login/girisformu.h"

#include "appserver/transport/httpmessage.h"
#include "common/core/marshal.h"
#include "content/formistekyeniu.h"
#include "platform/connection.h"
#include "platform/inifile.h"
#include "support/bul.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::Bul;

// The sign-in dialog against a scripted server that also echoes the caller's address.
class TestGirisformu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signsInAndRemembersTheUser();
    void refusesWrongOrInactiveAccounts_data();
    void refusesWrongOrInactiveAccounts();
    void sendsAnUnknownComputerToTheRequestPage();
    void warnsOnEnterInEmptyFields_data();
    void warnsOnEnterInEmptyFields();
    void fillsFieldsOnlyWhenRemembered();
    void reportsAServerErrorThenTheFailure();
    void cancelEndsTheProgram();

private:
    // The ShellGuard owns the recording shell and is valid only between init and cleanup.
    testsupport::RecordingShell &Shell() { return **m_shell; }
    // The server's answer for an account, marshalled.
    QJsonObject Account(const QString &name, const QString &password, int aktif, bool known) const;
    // Shows the form before clicking, because a click on a hidden widget would not reach the
    // button.
    void SignIn(Tgirisform &form);

    // Serves as XDG_DATA_HOME for the whole run, so the settings file is created under this
    // temporary directory.
    QTemporaryDir m_home;
    // Created before m_server, which takes it by reference; the tests change its scripted answers
    // per case.
    std::unique_ptr<appserver::ScriptedMethods> m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    // Recreated in every init, because a successful sign-in rewrites its HostName.
    std::unique_ptr<platform::Connection> m_bagc;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
};

void TestGirisformu::initTestCase()
{
    // Test mode is switched on and XDG_DATA_HOME is set before anything reads a standard location.
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    m_methods = std::make_unique<appserver::ScriptedMethods>();
    m_server = std::make_unique<testsupport::TestServer>(
        *m_methods, testsupport::TestServer::Options(),
        [](const appserver::HttpRequest &request) -> std::optional<appserver::HttpAnswer> {
            if (request.Path() == "/ip.php" || request.Path() == "/ip") {
                appserver::HttpAnswer answer;
                answer.contentType = "text/plain";
                answer.body = QByteArray::fromStdString(request.remoteAddress) + "\n";
                return answer;
            }
            return std::nullopt;
        });
    // Every address of the deployment points at the test server; the echo answers 127.0.0.1,
    // which is also the firm's public address, so the LAN address is chosen.
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(m_server->port());
    qputenv("DORVENA_IP_ECHO_URL", base + "/ip.php");
    qputenv("DORVENA_PUBLIC_IP_ECHO_URL", base + "/ip");
    qputenv("DORVENA_PUBLIC_ADDRESS", "127.0.0.1");
    qputenv("DORVENA_LAN_ADDRESS", "127.0.0.1");
    qputenv("DORVENA_WEB_HOST", "localhost");
    qputenv("DORVENA_SERVER_PORT", QByteArray::number(m_server->port()));
    // A fixed machine id, so tests can expect it in the "idsi" argument and in the record's
    // BILGISAYARID.
    qputenv("DORVENA_MACHINE_ID", "TEST-PC-1");
}

void TestGirisformu::init()
{
    // A settings file left by an earlier test would prefill the fields and falsify the existence
    // check in refusesWrongOrInactiveAccounts.
    QFile::remove(Tgirisform::AyarDosyasi());
    m_shell = std::make_unique<testsupport::ShellGuard>();
    m_bagc = std::make_unique<platform::Connection>();
    m_bagc->SetParam("HostName", "localhost");
    m_bagc->SetParam("Port", QString::number(m_server->port()));
}

void TestGirisformu::cleanup()
{
    // The shell is dropped first, then the BuyukGetir script is removed, so the next test starts
    // with no answer and no recorded output.
    m_shell.reset();
    m_methods->Remove("BuyukGetir");
}

// The server's record is built as a real TSonucBilgisi and marshalled. BILGISAYARID is set to a
// server-side value, so a test can see the client put its own id back.
QJsonObject TestGirisformu::Account(const QString &name, const QString &password, int aktif,
                                    bool known) const
{
    TSonucBilgisi r;
    r.SetADI(name);
    r.SetSIFRE(password);
    r.SetAKTIF(aktif);
    r.SetVarmi(known);
    r.SetVersion(7);
    r.SetMusteriTipi(0);
    r.SetCARINO(12);
    r.SetCariAdi(QStringLiteral("ÖZ KARDEŞLER OTO"));
    r.SetBILGISAYARID(QStringLiteral("SERVER-SIDE-ID"));
    // Written to text and parsed again, because ScriptedMethods returns the answer as a JSON
    // object.
    return QJsonDocument::fromJson(platform::marshal::Writer().Text(r)).object();
}

void TestGirisformu::SignIn(Tgirisform &form)
{
    form.show();
    // Button1 is the button that starts the sign-in.
    QTest::mouseClick(Bul<QPushButton>(form, "Button1"), Qt::LeftButton);
}

void TestGirisformu::signsInAndRemembersTheUser()
{
    m_methods->Returns("BuyukGetir", Account("AHMET", "1234", 1, true));
    TSonucBilgisi bilgi;
    Tgirisform form({nullptr, &bilgi, m_bagc.get()});
    Bul<QLineEdit>(form, "adi")->setText("AHMET");
    Bul<QLineEdit>(form, "sifre")->setText("1234");
    SignIn(form);
    // Up to 10 seconds, because sign-in makes HTTP requests to the address echo and to the server
    // before the dialog accepts.
    QTRY_COMPARE_WITH_TIMEOUT(form.result(), int(QDialog::Accepted), 10000);

    // The server received the machine id from initTestCase, not the server-side id used in
    // Account.
    QCOMPARE(m_methods->LastCall("BuyukGetir")->String("idsi"), QStringLiteral("TEST-PC-1"));
    QCOMPARE(bilgi.CariAdi(), QStringLiteral("ÖZ KARDEŞLER OTO"));
    // Disip holds what the echo handler returned, the test connection's peer address.
    QCOMPARE(bilgi.Disip(), QStringLiteral("127.0.0.1"));
    QCOMPARE(bilgi.BILGISAYARID(), QStringLiteral("TEST-PC-1")); // the client's own identity again
    QCOMPARE(m_bagc->Param("HostName"),
             QStringLiteral("127.0.0.1")); // inside the firm: LAN address
    QVERIFY(Shell().messages.isEmpty());

    // The name and password were saved because the sign-in succeeded.
    const platform::IniFile ini(Tgirisform::AyarDosyasi());
    QCOMPARE(ini.ReadString("kullanici", "isim"), QStringLiteral("AHMET"));
    QCOMPARE(ini.ReadString("kullanici", "sifre"), QStringLiteral("1234"));
    QFile raw(Tgirisform::AyarDosyasi());
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.readAll().contains("hatırla=1")); // the key as written, in UTF-8
}

void TestGirisformu::refusesWrongOrInactiveAccounts_data()
{
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<QString>("echoed"); // the password the server's record carries back
    QTest::addColumn<int>("aktif");
    QTest::addColumn<bool>("settingsWritten");
    // The server echoes "1234" while "9999" was typed, so the echoed and typed passwords differ.
    QTest::newRow("wrong password") << "9999"
                                    << "1234" << 1 << false;
    // A typed password that only starts with the echoed one must still fail: the match is exact.
    QTest::newRow("password with an extra letter") << "1234X"
                                                   << "1234" << 1 << false;
    // Right password but AKTIF 0. This row alone expects the settings file, so saving happens
    // before the active check refuses the account.
    QTest::newRow("inactive account, right password") << "1234"
                                                      << "1234" << 0 << true;
    // The server echoes only a proven password: an empty one must not match its empty echo.
    QTest::newRow("empty password, nothing echoed") << ""
                                                    << "" << 1 << false;
}

void TestGirisformu::refusesWrongOrInactiveAccounts()
{
    QFETCH(QString, typedPassword);
    QFETCH(QString, echoed);
    QFETCH(int, aktif);
    QFETCH(bool, settingsWritten);
    // The scripted answer carries the row's echoed password and aktif value for a known account.
    m_methods->Returns("BuyukGetir", Account("AHMET", echoed, aktif, true));
    TSonucBilgisi bilgi;
    Tgirisform form({nullptr, &bilgi, m_bagc.get()});
    Bul<QLineEdit>(form, "adi")->setText("AHMET");
    Bul<QLineEdit>(form, "sifre")->setText(typedPassword);
    SignIn(form);
    // The refusal is a message recorded by the shell, with kind 0.
    QTRY_COMPARE_WITH_TIMEOUT(Shell().messages.size(), 1, 10000);
    QCOMPARE(Shell().messages[0].text,
             QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"));
    QCOMPARE(Shell().messages[0].kind, 0);
    // The button is enabled again, the dialog is neither accepted nor closed, and the user can try
    // again.
    QVERIFY(Bul<QPushButton>(form, "Button1")->isEnabled());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(form.isVisible());
    QCOMPARE(QFile::exists(Tgirisform::AyarDosyasi()), settingsWritten);
}

void TestGirisformu::sendsAnUnknownComputerToTheRequestPage()
{
    TSonucBilgisi unknown; // what the server answers for a computer it does not know
    // Only the version is set; Varmi stays false, which marks the computer as unknown.
    unknown.SetVersion(7);
    m_methods->Returns("BuyukGetir",
                       QJsonDocument::fromJson(platform::marshal::Writer().Text(unknown)).object());
    TSonucBilgisi bilgi;
    Tgirisform form({nullptr, &bilgi, m_bagc.get()});
    Bul<QLineEdit>(form, "adi")->setText("AHMET");
    Bul<QLineEdit>(form, "sifre")->setText("1234");
    // Makes the form open the real request page, which is modal and blocks until closed.
    form.istekSayfasi = IstekFormuGoster;
    QUrl shown;
    QString caption;
    QTimer closer;
    // Polls for the modal request page, records its address and caption, and closes it so the
    // blocked sign-in can go on.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *page = qobject_cast<Tformistekyeni *>(QApplication::activeModalWidget())) {
            shown = page->Address();
            caption = page->windowTitle();
            page->close();
        }
    });
    closer.start(20);
    SignIn(form);
    // After the request page closes, the program exits with code 0, as recorded by the shell.
    QTRY_COMPARE_WITH_TIMEOUT(Shell().exitCodes, QList<int>{0}, 10000);
    QCOMPARE(caption, QStringLiteral("Dorvena B2B İstek Formu"));
    QCOMPARE(shown.host(), QStringLiteral("localhost"));
    QCOMPARE(shown.path(), QStringLiteral("/formmailgonder.aspx"));
    // carino comes from the unknown record (0), kullanici is sent as a single blank, and id is the
    // machine id.
    QCOMPARE(shown.query(QUrl::FullyDecoded), QStringLiteral("carino=0&kullanici= &id=TEST-PC-1"));
}

void TestGirisformu::warnsOnEnterInEmptyFields_data()
{
    QTest::addColumn<bool>("inName");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << true << "Lütfen kullanıcı adını giriniz !";
    QTest::newRow("password") << false << "Lütfen kullanıcı şifresini giriniz !";
}

void TestGirisformu::warnsOnEnterInEmptyFields()
{
    QFETCH(bool, inName);
    QFETCH(QString, message);
    TSonucBilgisi bilgi;
    Tgirisform form({nullptr, &bilgi, m_bagc.get()});
    form.show();
    // In the name row the name holds only blanks, which must count as empty; in the password row
    // the name is filled and the password left empty.
    Bul<QLineEdit>(form, "adi")->setText(inName ? "   " : "AHMET");
    QLineEdit *field = Bul<QLineEdit>(form, inName ? "adi" : "sifre");
    // Pressing Return in the field runs the same checks as the button, without any click.
    QTest::keyClick(field, Qt::Key_Return);
    // No QTRY here: the warning is shown synchronously, during the key press.
    QCOMPARE(Shell().messages.size(), 1);
    QCOMPARE(Shell().messages[0].text, message);
    QVERIFY(Bul<QPushButton>(form, "Button1")->isEnabled()); // no sign-in started
    // The empty field stopped the sign-in before any server call.
    QCOMPARE(m_methods->CallCount("BuyukGetir"), 0);
}

void TestGirisformu::fillsFieldsOnlyWhenRemembered()
{
    // The settings are written before the form is built, because the constructor reads them.
    platform::IniFile ini(Tgirisform::AyarDosyasi());
    ini.WriteString("kullanici", "isim", "AYŞE");
    ini.WriteString("kullanici", "sifre", "GİZLİ");
    ini.WriteBool("kullanici", "hatırla", true);
    {
        // An empty SayfaBaglami is enough to build the form and read the stored values.
        Tgirisform form(SayfaBaglami{});
        QCOMPARE(Bul<QLineEdit>(form, "adi")->text(), QStringLiteral("AYŞE"));
        QCOMPARE(Bul<QLineEdit>(form, "sifre")->text(), QStringLiteral("GİZLİ"));
        QVERIFY(Bul<QCheckBox>(form, "benihatirla")->isChecked());
    }
    // With the flag false the stored name and password stay in the file, but the form must not
    // show them.
    ini.WriteBool("kullanici", "hatırla", false);
    Tgirisform form(SayfaBaglami{});
    QVERIFY(Bul<QLineEdit>(form, "adi")->text().isEmpty());
    QVERIFY(Bul<QLineEdit>(form, "sifre")->text().isEmpty());
    QVERIFY(!Bul<QCheckBox>(form, "benihatirla")->isChecked());
}

void TestGirisformu::reportsAServerErrorThenTheFailure()
{
    // Raises makes BuyukGetir fail on the server with this text.
    m_methods->Raises("BuyukGetir", QStringLiteral("Veritabanı kapalı"));
    TSonucBilgisi bilgi;
    Tgirisform form({nullptr, &bilgi, m_bagc.get()});
    Bul<QLineEdit>(form, "adi")->setText("AHMET");
    Bul<QLineEdit>(form, "sifre")->setText("1234");
    SignIn(form);
    // Two messages in order: first the server's own error text, then the general connection
    // failure with kind 1.
    QTRY_COMPARE_WITH_TIMEOUT(Shell().messages.size(), 2, 10000);
    QCOMPARE(Shell().messages[0].text, QStringLiteral("Veritabanı kapalı"));
    QCOMPARE(Shell().messages[1].text, QStringLiteral("Bağlantı Kurulamadı !"));
    QCOMPARE(Shell().messages[1].kind, 1);
    QVERIFY(Bul<QPushButton>(form, "Button1")->isEnabled());
}

void TestGirisformu::cancelEndsTheProgram()
{
    TSonucBilgisi bilgi;
    Tgirisform form({nullptr, &bilgi, m_bagc.get()});
    form.show();
    // Button2 cancels. The shell records exit code 0 at once, without any event loop.
    QTest::mouseClick(Bul<QPushButton>(form, "Button2"), Qt::LeftButton);
    QCOMPARE(Shell().exitCodes, QList<int>{0});
}

QTEST_MAIN(TestGirisformu)
#include "test_girisformu.moc"
