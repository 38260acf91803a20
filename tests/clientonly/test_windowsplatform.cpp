/*
 * Tests the Windows build of the platform routines against Windows itself, comparing their results
 * with environment variables and with Win32 calls such as GetSystemDirectoryW and
 * GetPrivateProfileStringW. Env and SystemFile return paths with forward slashes so they can be
 * compared with what the platform routines return. main also acts as the child process for
 * endProcessNowSkipsEveryCleanUp: when B2B_END_NOW_MARKER is set, it registers a static destructor
 * and an atexit handler, then calls EndProcessNow(3) before any QCoreApplication exists. The
 * parent then checks the exit code and that no marker file was written.
 */
#include "platform/inifile.h"
#include "platform/osinfo.h"
#include "platform/shell.h"
#include "platform/sounds.h"
#include "session/common/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace os = platform::os;

// The system routines of the Windows build, against Windows itself (run under Wine here).
class TestWindowsPlatform : public QObject
{
    Q_OBJECT

private slots:
    void identityIsWindowsOwn();
    void machineIdentifierComesFromWmi();
    void knownFoldersAreTheUsers_data();
    void knownFoldersAreTheUsers();
    void settingsFileIsAWindowsIniInTheRoamingFolder();
    void fileVersion_data();
    void fileVersion();
    void shellOpenStartsAProgramWithItsParameters();
    void endProcessNowSkipsEveryCleanUp();
    void eachMessageKindHasItsSystemSound();
};

namespace {

// Converts backslashes to slashes so the value compares directly with the folder routines, whose
// results must contain no backslash.
QString Env(const char *name)
{
    return QDir::fromNativeSeparators(qEnvironmentVariable(name));
}

QString SystemFile(const wchar_t *name)
{
    wchar_t folder[MAX_PATH];
    // GetSystemDirectoryW returns the number of characters it wrote, so only n of the buffer are
    // used.
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return QDir::fromNativeSeparators(QString::fromWCharArray(folder, int(n))) + QLatin1Char('/') +
           QString::fromWCharArray(name);
}

} // namespace

void TestWindowsPlatform::identityIsWindowsOwn()
{
    // Windows publishes both names in every process's environment too.
    QVERIFY(!os::ComputerName().isEmpty());
    // A Windows computer (NetBIOS) name is at most 15 characters long.
    QVERIFY(os::ComputerName().size() <= 15);
    // Compared case-insensitively, since only the letters matter and not their case.
    QCOMPARE(os::ComputerName().toUpper(), Env("COMPUTERNAME").toUpper());
    QVERIFY(!os::UserName().isEmpty());
    QCOMPARE(os::UserName().toLower(), Env("USERNAME").toLower());
}

void TestWindowsPlatform::machineIdentifierComesFromWmi()
{
    QString serial;
    // A std::exception from the WMI query becomes a test failure that carries its message.
    try {
        serial = os::FirstDiskSerial();
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // The serial must already be in upper case.
    QCOMPARE(serial, serial.toUpper());
    const QString id = BilgisayarIdAl();
    QVERIFY(!id.isEmpty());
    QVERIFY(!id.contains(QLatin1Char(' ')));
    // When the disk serial is not blank, the machine id is that serial with every blank removed; a
    // blank serial only requires some id with no blanks.
    if (!serial.trimmed().isEmpty())
        QCOMPARE(id, serial.trimmed().remove(QLatin1Char(' ')));
    // Called again on a thread that already runs COM: the same answer, and COM stays usable.
    QCOMPARE(os::FirstDiskSerial(), serial);
}

void TestWindowsPlatform::knownFoldersAreTheUsers_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected"); // empty: only that it exists
    // The folder routines run in the data function, so their values are fixed before the test
    // function runs.
    QTest::newRow("roaming") << os::RoamingDataFolder() << Env("APPDATA");
    QTest::newRow("local") << os::LocalDataFolder() << Env("LOCALAPPDATA");
    QTest::newRow("documents") << os::DocumentsFolder() << QString();
}

void TestWindowsPlatform::knownFoldersAreTheUsers()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QVERIFY(QFileInfo(folder).isAbsolute());
    QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    // Results use forward slashes only.
    QVERIFY(!folder.contains(QLatin1Char('\\')));
    if (!expected.isEmpty())
        QCOMPARE(folder.toLower(), expected.toLower());
    // Every folder other than the roaming one must differ from it, case-insensitively.
    QVERIFY(folder.toLower() != os::RoamingDataFolder().toLower() ||
            QByteArray(QTest::currentDataTag()) == "roaming");
}

void TestWindowsPlatform::settingsFileIsAWindowsIniInTheRoamingFolder()
{
    const QString folder = VeriKlasoru();
    // The program's data folder is "velkor" inside the roaming folder.
    QCOMPARE(folder.toLower(), (os::RoamingDataFolder() + QStringLiteral("/velkor")).toLower());
    QVERIFY(QFileInfo(folder).isDir());
    const QString path = folder + QStringLiteral("/ayar-test.ini");
    // Removed first so the file holds only what this test writes.
    QFile::remove(path);
    {
        platform::IniFile ini(path);
        ini.WriteString(QStringLiteral("kullanici"), QStringLiteral("isim"),
                        QStringLiteral("BAYI"));
        ini.WriteString(QStringLiteral("kullanici"), QStringLiteral("sifre"),
                        QStringLiteral("1234"));
    }
    // Windows's own INI routines read what the program wrote.
    wchar_t value[64] = {};
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    // Read back through the Win32 INI routine, using native separators and an empty default.
    GetPrivateProfileStringW(L"kullanici", L"sifre", L"", value, 64, file.c_str());
    QCOMPARE(QString::fromWCharArray(value), QStringLiteral("1234"));
    // Upper-case section and key names still find the values, because Windows INI lookups ignore
    // case.
    GetPrivateProfileStringW(L"KULLANICI", L"ISIM", L"", value, 64, file.c_str());
    QCOMPARE(QString::fromWCharArray(value), QStringLiteral("BAYI"));
    QFile::remove(path);
}

void TestWindowsPlatform::fileVersion_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("minimumMajor"); // -1: no version expected
    QTest::addColumn<QString>("exact");
    // Static so the directory and the file in it still exist when the test function runs;
    // QTemporaryDir removes them when it is destroyed.
    static QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("not-a-program.exe"));
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    // The file starts with "MZ" but has no executable header after it, so no version may be read
    // from it.
    f.write("MZ but nothing else");
    f.close();
    QTest::newRow("system library") << SystemFile(L"kernel32.dll") << 5 << QString();
    QTest::newRow("not a program") << text << -1 << QString();
    QTest::newRow("missing") << dir.filePath(QStringLiteral("missing.dll")) << -1 << QString();
    // The test executable itself is expected to have no version resource.
    QTest::newRow("program without version")
        << QCoreApplication::applicationFilePath() << -1 << QString();
    // The installed client, when the caller names it: the version the installer put there.
    const QString installed = qEnvironmentVariable("B2B_INSTALLED_PROGRAM");
    if (!installed.isEmpty())
        QTest::newRow("installed client")
            << installed << 0 << qEnvironmentVariable("B2B_INSTALLED_VERSION");
}

void TestWindowsPlatform::fileVersion()
{
    QFETCH(QString, path);
    QFETCH(int, minimumMajor);
    QFETCH(QString, exact);
    const QVersionNumber version = os::FileVersion(path);
    if (minimumMajor < 0) {
        QVERIFY2(version.isNull(), qPrintable(version.toString()));
        return;
    }
    QVERIFY2(!version.isNull(), qPrintable(path));
    // A version read from a file always has four parts.
    QCOMPARE(version.segmentCount(), 4);
    QVERIFY(version.majorVersion() >= minimumMajor);
    if (!exact.isEmpty())
        QCOMPARE(version.toString(), exact);
}

void TestWindowsPlatform::shellOpenStartsAProgramWithItsParameters()
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("installer.cmd"));
    const QString marker = dir.filePath(QStringLiteral("marker.txt"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // arg puts the literal "%1" back in, so the batch file is @echo %1> "<native marker path>" and
    // writes its first argument to the marker.
    f.write(QStringLiteral("@echo %1> \"%2\"\r\n")
                .arg(QStringLiteral("%1"), QDir::toNativeSeparators(marker))
                .toLocal8Bit());
    f.close();
    // ShellOpen returns true once the script has been started with the given parameters.
    QVERIFY(os::ShellOpen(script, QStringLiteral("/silent")));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(marker).size() > 0, 20000);
    QFile m(marker);
    // The script may hold the file a moment longer; QTRY evaluates once more after success.
    QTRY_VERIFY_WITH_TIMEOUT(m.isOpen() || m.open(QIODevice::ReadOnly), 5000);
    // trimmed removes the line end that echo adds.
    QCOMPARE(m.readAll().trimmed(), QByteArray("/silent"));
    // A program that does not exist makes ShellOpen return false.
    QVERIFY(!os::ShellOpen(dir.filePath(QStringLiteral("missing.exe")), QString()));
}

void TestWindowsPlatform::endProcessNowSkipsEveryCleanUp()
{
    QTemporaryDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child is this same binary, started with no arguments; seeing this variable, its main
    // takes the EndProcessNow branch.
    env.insert(QStringLiteral("B2B_END_NOW_MARKER"), dir.filePath(QStringLiteral("cleanup")));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // A normal exit status with code 3 shows that the child ended through EndProcessNow(3) and did
    // not crash.
    QCOMPARE(child.exitCode(), 3);
    // No marker means neither the static destructor nor the atexit handler ran.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("cleanup"))));
}

void TestWindowsPlatform::eachMessageKindHasItsSystemSound()
{
    // Collects one alias per kind, so the check at the end shows the four kinds map to four
    // different aliases.
    QSet<QString> aliases;
    platform::SoundPlayer player;
    for (const platform::MessageKind kind :
         {platform::MessageKind::Warning, platform::MessageKind::Error,
          platform::MessageKind::Information, platform::MessageKind::Question}) {
        const QStringList events = platform::SoundEvents(kind);
        // Each kind has exactly one sound event.
        QCOMPARE(events.size(), 1);
        aliases.insert(events.constFirst());
        // The alias's sound, or without a sound device the system's beep of that type.
        QVERIFY(player.Play(events));
    }
    QCOMPARE(aliases,
             (QSet<QString>{QStringLiteral("SystemExclamation"), QStringLiteral("SystemHand"),
                            QStringLiteral("SystemAsterisk"), QStringLiteral("SystemQuestion")}));
    // With an empty event list there is nothing to play, and Play returns false.
    QVERIFY(!player.Play({}));
}

namespace {

// What a normal exit would run: a static object's destructor and an atexit handler. Either
// leaves the marker file.
QString g_marker;
// Writes to g_marker, which is set only in the child branch of main.
void LeaveMarker()
{
    QFile f(g_marker);
    if (f.open(QIODevice::WriteOnly))
        f.write("cleaned up");
}
struct MarksOnDestruction
{
    ~MarksOnDestruction() { LeaveMarker(); }
};

} // namespace

int main(int argc, char **argv)
{
    // The child of endProcessNowSkipsEveryCleanUp.
    if (qEnvironmentVariableIsSet("B2B_END_NOW_MARKER")) {
        g_marker = qEnvironmentVariable("B2B_END_NOW_MARKER");
        // A function-local static is built here, so its destructor would run on any normal exit.
        static MarksOnDestruction marks;
        std::atexit(LeaveMarker);
        // All that was registered just above runs only on a normal exit, so the parent's check for
        // the marker tells whether EndProcessNow skipped it.
        os::EndProcessNow(3);
    }
    // Without the variable, this is an ordinary test run.
    QCoreApplication app(argc, argv);
    TestWindowsPlatform test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowsplatform.moc"
