/*
 * Tests the Tdosyaindir self-update dialog. Once shown, the dialog fetches the installer from the
 * download host, saves it at InstallerPath, runs it with /silent and asks the shell to exit with
 * code 0. The download host is the TestServer's fallback handler, which answers
 * /exe/VelkorSetup.exe with whatever Serve last set (status, body, an optional redirect, and an
 * optional hold on m_gate) and records each request under m_lock. RawServer sends answers that are
 * not valid HTTP, and the tests reach it through redirects. For each test, an OrderShellGuard
 * installs an OrderShell that records messages, errors and exit requests, and the order of
 * messages against exits. initTestCase sets XDG_CACHE_HOME and DORVENA_DOWNLOAD_HOST before the
 * dialog is ever used.
 */
#include "content/dosyaindiru.h"

#include "appserver/transport/httpmessage.h"
#include "platform/osinfo.h"
#include "support/bul.h"
#include "support/recordingshell.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

using testsupport::Bul;

namespace {

// A RecordingShell that also notes how many exits had been asked for when each message
// appeared, so that "message, then end" can be told from "end, then message".
class OrderShell : public testsupport::RecordingShell
{
public:
    // One entry per message: the number of exit codes recorded when it appeared, so {0} means the
    // message came before any exit.
    QList<int> exitsBeforeMessage;
    int ShowMessage(const platform::MessageRequest &request) override
    {
        // Taken before the base class records the message.
        exitsBeforeMessage.append(int(exitCodes.size()));
        return RecordingShell::ShowMessage(request);
    }
};

class OrderShellGuard
{
public:
    // Installs a new OrderShell, keeps a plain pointer to it for the tests, and holds on to the
    // shell it replaced.
    OrderShellGuard()
    {
        auto shell = std::make_unique<OrderShell>();
        m_shell = shell.get();
        m_previous = platform::InstallShell(std::move(shell));
    }
    // Puts the previous shell back; the OrderShell that InstallShell hands back is a temporary and
    // is destroyed at once.
    ~OrderShellGuard() { platform::InstallShell(std::move(m_previous)); }
    OrderShell &operator*() const { return *m_shell; }

private:
    // Valid only while this guard exists.
    OrderShell *m_shell;
    std::unique_ptr<platform::Shell> m_previous;
};

// Raw HTTP the application server never sends: a body without a length, a body cut short,
// an answer that is not HTTP. Chosen by the request's path.
class RawServer : public QTcpServer
{
public:
    QByteArray body;

    RawServer()
    {
        // Port 0 lets the system pick a free port, which the tests read with serverPort.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection; each socket deletes itself once it disconnects.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
            }
        });
    }

private:
    void Serve(QTcpSocket *socket)
    {
        // Bytes build up per socket until the blank line that ends the request headers has
        // arrived.
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The path is the second space-separated token of the request line: "GET /cut HTTP/1.1"
        // gives "/cut", and a missing token gives an empty path.
        const QByteArray path = request.split(' ').value(1);
        m_pending.remove(socket);
        // No Content-Length: the body ends only when the connection closes.
        if (path == "/unsized")
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: "
                          "application/octet-stream\r\nConnection: close\r\n\r\n" +
                          body);
        else if (path == "/cut")
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: "
                          "application/octet-stream\r\nContent-Length: 100000\r\n\r\n" +
                          body.left(10));
        else
            socket->write("THIS IS NOT HTTP\r\n\r\n");
        socket->disconnectFromHost();
    }

    QHash<QTcpSocket *, QByteArray> m_pending;
};

// A file that cannot be opened reads as empty, so a missing marker compares unequal to any
// expected content.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The self-update dialog against the test server's web pages standing for the download host.
class TestDosyaindir : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noticeNamesBothVersions_data();
    void noticeNamesBothVersions();
    void installerComesFromTheDownloadHostToTheLocalDataFolder();
    void formatsTheProgress_data();
    void formatsTheProgress();
    void asksLikeABrowser();
    void savesAndStartsWhateverBodyArrives_data();
    void savesAndStartsWhateverBodyArrives();
    void startsOneDownloadPerDialog_data();
    void startsOneDownloadPerDialog();
    void reportsATransportFailureThenEnds_data();
    void reportsATransportFailureThenEnds();
    void staysOpenWhenTheFileCannotBeWritten();
    void closingDuringTheDownloadEndsNothing();

private:
    // What the download host answers for the installer.
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // a redirect when set
        bool gated = false;  // held until m_gate is released
    };
    void Serve(const Answer &answer);
    int Requests() const;
    std::optional<appserver::HttpAnswer> Fallback(const appserver::HttpRequest &request);
    // The installer: a script that writes its arguments to the marker file.
    QByteArray Script() const;
    QString Marker() const { return m_dir.filePath(QStringLiteral("marker.txt")); }
    void PlaceOldInstaller();
    OrderShell &Shell() { return **m_shell; }

    // Holds the marker and the XDG cache, which is where InstallerPath ends up
    // (installerComesFromTheDownloadHostToTheLocalDataFolder checks this).
    QTemporaryDir m_dir;
    appserver::ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<RawServer> m_raw;
    // A local port where nothing listens, used to get a refused connection.
    quint16 m_deadPort = 0;
    std::unique_ptr<OrderShellGuard> m_shell;

    // Guards m_answer and m_requests, which both Fallback and the tests touch.
    mutable std::mutex m_lock;
    Answer m_answer;
    QList<appserver::HttpRequest> m_requests;
    // Permits let held (gated) answers go out; Serve drains them.
    QSemaphore m_gate;
};

void TestDosyaindir::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Moves the local data folder, and with it InstallerPath, into the temporary directory.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toUtf8());
    // Requests the scripted methods do not handle go to Fallback.
    m_server = std::make_unique<testsupport::TestServer>(
        m_methods, testsupport::TestServer::Options(),
        [this](const appserver::HttpRequest &request) { return Fallback(request); });
    // Read once by the program: must be set before anything asks for the deployment.
    qputenv("DORVENA_DOWNLOAD_HOST", "127.0.0.1:" + QByteArray::number(m_server->port()));
    m_raw = std::make_unique<RawServer>();
    QVERIFY(m_raw->isListening());
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    // The port is taken from a listener that is closed right away, so it was free a moment ago and
    // nothing is on it now.
    m_deadPort = probe.serverPort();
    probe.close(); // nothing listens there from now on
}

void TestDosyaindir::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_shell = std::make_unique<OrderShellGuard>();
    // Each test starts with no marker and no installer, and with an ungated 200 answer carrying
    // the script.
    QFile::remove(Marker());
    QFile::remove(Tdosyaindir::InstallerPath());
    Serve(Answer{200, Script(), {}, false});
}

void TestDosyaindir::cleanup()
{
    // 100 permits let any number of held requests from the test go out.
    m_gate.release(100); // a held answer must not keep the server from stopping
    m_shell.reset();
    // Returns to the C locale so one test's default locale does not carry over into the next.
    QLocale::setDefault(QLocale::c());
}

void TestDosyaindir::Serve(const Answer &answer)
{
    // Replaces the answer, forgets earlier requests and takes all leftover permits, so a new gated
    // answer starts closed.
    std::lock_guard lock(m_lock);
    m_answer = answer;
    m_requests.clear();
    m_gate.tryAcquire(m_gate.available());
}

int TestDosyaindir::Requests() const
{
    std::lock_guard lock(m_lock);
    return int(m_requests.size());
}

// Any other path returns nullopt and is left to the TestServer. The request is recorded and the
// answer copied under the lock, but the gate is waited on after the lock is released, so Requests
// still works while an answer is held. After 30 s without a permit, the answer goes out anyway.
std::optional<appserver::HttpAnswer> TestDosyaindir::Fallback(const appserver::HttpRequest &request)
{
    if (request.Path() != "/exe/VelkorSetup.exe")
        return std::nullopt;
    Answer answer;
    {
        std::lock_guard lock(m_lock);
        m_requests.append(request);
        answer = m_answer;
    }
    if (answer.gated)
        m_gate.tryAcquire(1, 30000);
    appserver::HttpAnswer http;
    http.status = answer.status;
    http.contentType = "application/octet-stream";
    http.body = answer.body;
    // A Location header is added only when a redirect target is set; the status is whatever the
    // Answer says.
    if (!answer.location.isEmpty())
        http.headers.emplace_back("Location", answer.location.toStdString());
    return http;
}

QByteArray TestDosyaindir::Script() const
{
    // A shell script that writes its arguments to the marker: run with /silent, the marker holds
    // "/silent\n".
    return "#!/bin/sh\necho \"$@\" > '" + Marker().toUtf8() + "'\n";
}

void TestDosyaindir::PlaceOldInstaller()
{
    // Puts a file at the installer path so the tests can see it deleted or replaced.
    QFile old(Tdosyaindir::InstallerPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the previous installer");
}

void TestDosyaindir::noticeNamesBothVersions_data()
{
    QTest::addColumn<int>("serverVersion");
    QTest::addColumn<QString>("ending");
    // The label ends with the server version, then "-7" in every row.
    QTest::newRow("newer") << 8 << "Version: 8-7";
    QTest::newRow("older") << 6 << "Version: 6-7";
    QTest::newRow("two digits") << 12 << "Version: 12-7";
}

void TestDosyaindir::noticeNamesBothVersions()
{
    QFETCH(int, serverVersion);
    QFETCH(QString, ending);
    Tdosyaindir dialog(nullptr, serverVersion);
    QCOMPARE(Bul<QLabel>(dialog, "sLabel1")->text(),
             QStringLiteral("Dorvena B2B Programının\r\nYeni versiyonu indirilecektir\r\n"
                            "Lütfen Bekleyiniz...!\r\n") +
                 ending);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dosya İndir"));
    QCOMPARE(dialog.size(), QSize(543, 309));
    // Constructing the dialog alone does not start the download.
    QVERIFY(!dialog.Basladi());
    QCOMPARE(Requests(), 0); // nothing is fetched before the window is shown
}

void TestDosyaindir::installerComesFromTheDownloadHostToTheLocalDataFolder()
{
    // The URL is built from DORVENA_DOWNLOAD_HOST, which points at the test server.
    QCOMPARE(Tdosyaindir::InstallerUrl(), m_server->url(QStringLiteral("/exe/VelkorSetup.exe")));
    QCOMPARE(Tdosyaindir::InstallerPath(),
             platform::os::LocalDataFolder() + QStringLiteral("/VelkorSetup.exe"));
    QVERIFY(Tdosyaindir::InstallerPath().startsWith(m_dir.path()));
}

void TestDosyaindir::formatsTheProgress_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const qint64 mb = 1024 * 1024;
    // 1.5 MiB of 3 MiB gives "%50,00" and "1,50/3,00 Mb", with two decimals and the Turkish comma.
    QTest::newRow("half") << tr << 3 * mb / 2 << 3 * mb << "Bilgi: %50,00  İndirilen: 1,50/3,00 Mb";
    QTest::newRow("nothing yet") << tr << qint64(0) << 3 * mb
                                 << "Bilgi: %0,00  İndirilen: 0,00/3,00 Mb";
    QTest::newRow("all of it") << tr << 3 * mb << 3 * mb
                               << "Bilgi: %100,00  İndirilen: 3,00/3,00 Mb";
    // 1 byte of 3 gives 33,33 percent, while both sizes round to 0,00 Mb.
    QTest::newRow("two decimals, rounded")
        << tr << qint64(1) << qint64(3) << "Bilgi: %33,33  İndirilen: 0,00/0,00 Mb";
    // 1536 and 2048 Mb are written without a grouping separator.
    QTest::newRow("no thousands separator")
        << tr << 1536 * mb << 2048 * mb << "Bilgi: %75,00  İndirilen: 1536,00/2048,00 Mb";
    // Only the number format follows the locale; the Turkish words stay the same.
    QTest::newRow("separator from the locale")
        << QLocale(QLocale::English, QLocale::UnitedStates) << 3 * mb / 2 << 3 * mb
        << "Bilgi: %50.00  İndirilen: 1.50/3.00 Mb";
}

void TestDosyaindir::formatsTheProgress()
{
    QFETCH(QLocale, locale);
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    // ProgressText reads the default locale, so setting it here is what selects the format;
    // cleanup resets it.
    QLocale::setDefault(locale);
    QCOMPARE(Tdosyaindir::ProgressText(received, total), text);
}

void TestDosyaindir::asksLikeABrowser()
{
    Tdosyaindir dialog(nullptr, 8);
    dialog.show();
    // The exit request with code 0 marks the end of the download.
    QTRY_COMPARE_WITH_TIMEOUT(Shell().exitCodes, QList<int>{0}, 20000);
    // The lock is held while m_requests is read directly.
    std::lock_guard lock(m_lock);
    QCOMPARE(m_requests.size(), 1);
    const appserver::HttpRequest &request = m_requests.first();
    QCOMPARE(request.method, std::string("GET"));
    QCOMPARE(request.Header("Accept"), std::string("text/html,application/xhtml+xml,application/"
                                                   "xml;q=0.9,image/webp,image/apng,*/*;q=0.8"));
    QCOMPARE(request.Header("Accept-Encoding"), std::string("gzip, deflate"));
    QCOMPARE(request.Header("Accept-Language"), std::string("en-US,tr-TR;q=0.8,tr;q=0.6,en;q=0.4"));
    QCOMPARE(request.Header("User-Agent"),
             std::string(
                 "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                 "Chrome/60.0.3112.32 Safari/537.36"));
    QVERIFY(request.Header("Cookie").empty());
}

void TestDosyaindir::savesAndStartsWhateverBodyArrives_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<bool>("sized");
    // The base URL of RawServer, used for redirect targets.
    const QByteArray raw = "http://127.0.0.1:" + QByteArray::number(m_raw->serverPort());
    QTest::newRow("with a length") << 200 << QByteArray() << true;
    // The host redirects to RawServer's /unsized, which sends the script with no length.
    QTest::newRow("without a length, after a redirect") << 302 << raw + "/unsized" << false;
    // Error statuses still deliver the script as the body, and it must be saved and run like a
    // 200.
    QTest::newRow("not found: the status is not examined") << 404 << QByteArray() << true;
    QTest::newRow("server error: the status is not examined") << 500 << QByteArray() << true;
}

void TestDosyaindir::savesAndStartsWhateverBodyArrives()
{
    QFETCH(int, status);
    QFETCH(QByteArray, location);
    QFETCH(bool, sized);
    m_raw->body = Script();
    // With a redirect the host sends no body, and the script comes from RawServer instead.
    Serve(Answer{status, location.isEmpty() ? Script() : QByteArray(), location, false});
    PlaceOldInstaller();

    Tdosyaindir dialog(nullptr, 8);
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(Shell().exitCodes, QList<int>{0}, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(Marker()), QByteArray("/silent\n"),
                              20000);                           // the installer ran, silently
    QCOMPARE(ReadFile(Tdosyaindir::InstallerPath()), Script()); // replacing the old one
    // The saved installer must be executable by its owner.
    QVERIFY(QFileInfo(Tdosyaindir::InstallerPath()).permissions().testFlag(QFileDevice::ExeOwner));
    QVERIFY(Shell().messages.isEmpty());
    QVERIFY(Shell().errors.isEmpty());
    QCOMPARE(Requests(), 1);
    const QLabel *bilgi = Bul<QLabel>(dialog, "bilgi");
    const QProgressBar *bar = Bul<QProgressBar>(dialog, "ProgressBar1");
    if (sized) {
        // The text shows 100 percent even though a script this small rounds to 0,00 Mb; the bar's
        // maximum and value are the size in bytes.
        QCOMPARE(bilgi->text(), QStringLiteral("Bilgi: %100,00  İndirilen: 0,00/0,00 Mb"));
        QCOMPARE(bar->maximum(), int(Script().size()));
        QCOMPARE(bar->value(), int(Script().size()));
    } else {
        // Without a length the text and the bar stay as they were.
        QVERIFY2(bilgi->text().isEmpty(), qPrintable(bilgi->text()));
        QCOMPARE(bar->maximum(), 100);
    }
}

void TestDosyaindir::startsOneDownloadPerDialog_data()
{
    QTest::addColumn<bool>("hideFirst");
    QTest::newRow("activated again") << false;
    QTest::newRow("shown again") << true;
}

void TestDosyaindir::startsOneDownloadPerDialog()
{
    QFETCH(bool, hideFirst);
    // The held answer keeps the first download waiting, so showing the dialog again can be checked
    // for a second request.
    Serve(Answer{200, Script(), {}, true});
    PlaceOldInstaller();
    Tdosyaindir dialog(nullptr, 8);
    dialog.show();
    QTRY_COMPARE(Requests(), 1);
    QVERIFY(dialog.Basladi());
    // The old file goes before the new one arrives.
    QVERIFY(!QFile::exists(Tdosyaindir::InstallerPath()));

    // Another window takes the focus, so that the dialog is truly activated again afterwards.
    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    if (hideFirst)
        dialog.hide();
    dialog.show();
    dialog.activateWindow();
    QTRY_VERIFY(dialog.isActiveWindow());
    // A second download would have asked the download host by now (the first one is held).
    QTest::qWait(200);
    QCOMPARE(Requests(), 1);

    // A single permit lets the one held answer through.
    m_gate.release();
    QTRY_COMPARE_WITH_TIMEOUT(Shell().exitCodes, QList<int>{0}, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(Marker()), QByteArray("/silent\n"), 20000);
    QCOMPARE(Requests(), 1);
}

void TestDosyaindir::reportsATransportFailureThenEnds_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("reason");
    const QByteArray raw = "http://127.0.0.1:" + QByteArray::number(m_raw->serverPort());
    // A redirect to the closed port makes the connection be refused.
    QTest::newRow("nothing listening")
        << "http://127.0.0.1:" + QByteArray::number(m_deadPort) + "/exe/VelkorSetup.exe"
        << "refused";
    // The cut-short body ends with the connection closed early.
    QTest::newRow("cut short") << raw + "/cut"
                               << "closed";
    // No particular wording is expected here, since contains with an empty string always matches.
    QTest::newRow("not an HTTP answer") << raw + "/garbage"
                                        << "";
}

void TestDosyaindir::reportsATransportFailureThenEnds()
{
    QFETCH(QByteArray, location);
    QFETCH(QString, reason);
    m_raw->body = Script();
    // The download host sends the client on to where the transfer fails.
    Serve(Answer{302, {}, location, false});
    PlaceOldInstaller();

    Tdosyaindir dialog(nullptr, 8);
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(Shell().exitCodes, QList<int>{0}, 20000);
    QCOMPARE(Shell().messages.size(), 1);
    const platform::MessageRequest &box = Shell().messages.first();
    const QString prefix = QStringLiteral("Hata Oluştu !\r\nHata: ");
    QVERIFY2(box.text.startsWith(prefix), qPrintable(box.text));
    QVERIFY2(box.text.size() > prefix.size(), "the error's description follows");
    QVERIFY2(box.text.contains(reason, Qt::CaseInsensitive), qPrintable(box.text));
    QCOMPARE(box.kind, int(platform::MessageKind::Error));
    QCOMPARE(box.buttons, QList<platform::DialogButton>{platform::DialogButton::Ok});
    QCOMPARE(box.focused, platform::DialogButton::Ok);
    QCOMPARE(Shell().exitsBeforeMessage, QList<int>{0});   // the box first, then the end
    // The old installer was removed before the transfer and no new one was written.
    QVERIFY(!QFile::exists(Tdosyaindir::InstallerPath())); // the old one stays deleted
    QVERIFY(!QFile::exists(Marker()));
}

void TestDosyaindir::staysOpenWhenTheFileCannotBeWritten()
{
    // A folder in the installer's place can be neither deleted as a file nor written.
    QVERIFY(QDir().mkpath(Tdosyaindir::InstallerPath()));
    Tdosyaindir dialog(nullptr, 8);
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(Shell().errors.size(), 1, 20000);
    // The error names the installer path.
    QVERIFY2(Shell().errors.first().contains(Tdosyaindir::InstallerPath()),
             qPrintable(Shell().errors.first()));
    QVERIFY(Shell().exitCodes.isEmpty()); // closing the dialog lets the sign-in go on
    QVERIFY(Shell().messages.isEmpty());
    // After a write failure the dialog stays open.
    QVERIFY(dialog.isVisible());
    // Removed here, since the next init deletes only a file at that path, not a directory.
    QVERIFY(QDir().rmdir(Tdosyaindir::InstallerPath()));
    QVERIFY(!QFile::exists(Marker()));
}

void TestDosyaindir::closingDuringTheDownloadEndsNothing()
{
    Serve(Answer{200, Script(), {}, true});
    auto dialog = std::make_unique<Tdosyaindir>(nullptr, 8);
    dialog->show();
    QTRY_COMPARE(Requests(), 1);
    // Closed and destroyed while the held answer is still waiting; cleanup's permits let it go out
    // afterwards.
    dialog->close();
    dialog.reset(); // as the sign-in does when the modal dialog returns
    // Closing must neither show a message nor ask for an exit.
    QVERIFY(Shell().messages.isEmpty());
    QVERIFY(Shell().exitCodes.isEmpty());
}

QTEST_MAIN(TestDosyaindir)
#include "test_dosyaindir.moc"
