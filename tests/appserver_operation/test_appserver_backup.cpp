// Backups of the SQLite database while the server takes orders, and restores: every backup is
// whole and restores to a database in which each order has all its lines; a backup that cannot
// be written leaves nothing under its name; a restore never runs under a running server.

#include "serveron.h"

#include "appserver/operation/folderlock.h"
#include "appserver/operation/sqlitebackup.h"
#include "common/core/error.h"
#include "support/tabletext.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace operationtest;
namespace op = appserver::operation;

namespace {

appserver::DatabaseOptions SqliteIn(const QString &folder)
{
    appserver::DatabaseOptions options;
    // Only the path is set, to the file SqliteDatabasePath gives for the folder.
    options.path = op::SqliteDatabasePath(folder);
    return options;
}

QByteArray Contents(const QString &path)
{
    QFile file(path);
    // An unopenable file reads as "(none)", so a file that appears or vanishes changes the
    // compared contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// What is in a folder besides `keep`, to find a partial file left behind.
QStringList Leftovers(const QString &folder, const QStringList &keep)
{
    // removeAll drops every entry equal to a kept name.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &k : keep)
        names.removeAll(k);
    return names;
}

QString ErrorOf(const std::function<void()> &work)
{
    // Returns the platform::Error message, or an empty string on success. Other exceptions
    // propagate.
    try {
        work();
    } catch (const platform::Error &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

class TestAppserverBackup : public QObject
{
    Q_OBJECT

private slots:
    void backupsWhileOrdersArePlacedRestoreWholeOrders();
    void backupThatCannotBeWrittenLeavesNothing_data();
    void backupThatCannotBeWrittenLeavesNothing();
    void restoreKeepsThePreviousDatabase();
    void restoreRefusesABrokenBackup();
    void restoreAndServerNeverShareTheFolder();
};

void TestAppserverBackup::backupsWhileOrdersArePlacedRestoreWholeOrders()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    // Seeds the demo with its default 60 items. live is a second connection to the same file, and
    // its counts bracket the backups.
    ServerOn server(SqliteIn(data), true);
    appserver::Database live(SqliteIn(data));
    const int before = live.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis")).toInt();
    OrderLoad load(server,
                   {QStringLiteral("DEMO-PC-0000"), QStringLiteral("DEMO-PC-0003"),
                    QStringLiteral("DEMO-PC-0004")},
                   PricedItems(live, 12));

    QStringList backups;
    for (int i = 0; i < 3; ++i) {
        // Orders go in before and after each backup.
        const int placed = load.Placed();
        // Polls up to 60 seconds until three more orders are in. Each backup thus runs between
        // orders while the threads keep writing.
        QTRY_VERIFY_WITH_TIMEOUT(load.Placed() >= placed + 3, 60'000);
        backups << dir.filePath(QStringLiteral("backup-%1.sqlite").arg(i));
        const op::BackupReport report =
            op::BackupSqlite(op::SqliteDatabasePath(data), backups.last());
        QVERIFY(report.bytes > 0);
    }
    const int placed = load.Placed();
    QTRY_VERIFY_WITH_TIMEOUT(load.Placed() >= placed + 3, 60'000);
    // Empty only when no thread failed.
    QCOMPARE(load.Stop(), QString());

    const int after = live.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis")).toInt();
    int previous = before;
    for (const QString &backup : backups) {
        // backup-0.sqlite has base name backup-0, so each restore gets its own folder next to
        // data.
        const QString restored = dir.filePath(QFileInfo(backup).baseName());
        QVERIFY(QDir().mkpath(restored));
        op::RestoreSqlite(restored, backup);
        QCOMPARE(op::IntegrityCheck(op::SqliteDatabasePath(restored)), QStringLiteral("ok"));
        appserver::Database copy(SqliteIn(restored));
        // Compared with live only after the load ends. Placed lines never change, so each order in
        // the backup must match live exactly.
        QCOMPARE(BrokenOrders(copy, live), QStringList());
        const int orders = copy.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis")).toInt();
        // Each backup is a moment of the load: later than the one before, earlier than the end.
        QVERIFY2(orders > previous && orders < after,
                 qPrintable(QStringLiteral("%1 orders, before %2, at the end %3")
                                .arg(orders)
                                .arg(previous)
                                .arg(after)));
        // The counts must rise strictly: before 10, backups 14, 20, 27, and 31 at the end passes.
        // Two equal counts would fail.
        previous = orders;
    }
}

void TestAppserverBackup::backupThatCannotBeWrittenLeavesNothing_data()
{
    QTest::addColumn<QString>("target"); // in the test's folder
    QTest::addColumn<bool>("fullDisk");  // run by the server program with a small file limit
    QTest::addColumn<QString>("error");
    QTest::newRow("folder missing") << "none/backup.sqlite" << false
                                    << "Cannot write DIR/none/backup.sqlite: the folder "
                                       "DIR/none does not exist";
    QTest::newRow("a folder") << "sub" << false << "Cannot write DIR/sub: it is a folder";
    // plain is a file, so the folder DIR/plain counts as absent, with the same message as a
    // missing folder.
    QTest::newRow("under a file") << "plain/backup.sqlite" << false
                                  << "Cannot write DIR/plain/backup.sqlite: the folder "
                                     "DIR/plain does not exist";
    // 2000 items make the database larger than the 64 KiB file limit, so the write must fail
    // partway.
    QTest::newRow("disk full") << "backup.sqlite" << true
                               << "dorvena-appserver: Cannot write the backup DIR/backup.sqlite";
}

void TestAppserverBackup::backupThatCannotBeWrittenLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(bool, fullDisk);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
    // An empty file named plain, for the row that writes under a file.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    {
        // Closed before the backup: no log left to write back. A copy of a few megabytes
        // spills its cache to a journal on the way, which a failure must not leave behind.
        ServerOn seeded(SqliteIn(data), true, fullDisk ? 2000 : 60);
    }
    const QString path = dir.filePath(target);
    // An older backup under the name stays as it was.
    if (!QFileInfo(path).isDir() && QFileInfo(path).absoluteDir().exists()) {
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older backup");
    }
    // For the other rows this is "(none)", so the check below proves that no file was created.
    const QByteArray olderContents = Contents(path);

    QString got;
    if (fullDisk) {
        // The backup's file may grow to 64 KiB, far less than the database: the disk is full.
        QProcess server;
        // prlimit caps the size of files the server program may write at 65536 bytes, so the
        // backup hits the limit.
        server.start(QStringLiteral("prlimit"),
                     {QStringLiteral("--fsize=65536"), QStringLiteral("--"),
                      QStringLiteral(DORVENA_APPSERVER), QStringLiteral("--data"), data,
                      QStringLiteral("--backup"), path});
        QVERIFY(server.waitForFinished(60'000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 1);
        for (const QString &line : QString::fromUtf8(server.readAllStandardError()).split('\n'))
            if (line.startsWith(QLatin1String("dorvena-appserver: ")))
                got = line.section(QLatin1Char(':'), 0, 1);
    } else {
        got = ErrorOf([&] { op::BackupSqlite(op::SqliteDatabasePath(data), path); });
    }

    // The temporary path becomes DIR, so the expected messages are fixed.
    QCOMPARE(got.replace(dir.path(), QStringLiteral("DIR")), error);
    QCOMPARE(Contents(path), olderContents);
    // Any other entry, such as a partial file or a journal, fails the row. backup.sqlite is kept
    // because the disk full row holds its older backup there.
    QCOMPARE(Leftovers(dir.path(), {QStringLiteral("data"), QStringLiteral("sub"),
                                    QStringLiteral("plain"), QStringLiteral("backup.sqlite")}),
             QStringList());
}

void TestAppserverBackup::restoreKeepsThePreviousDatabase()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    {
        ServerOn seeded(SqliteIn(data), true);
    }
    const QString backup = dir.filePath(QStringLiteral("backup.sqlite"));
    op::BackupSqlite(op::SqliteDatabasePath(data), backup);
    {
        appserver::Database db(SqliteIn(data));
        // Emptying both order tables makes the live file differ from the backup, so the restore's
        // effect shows in the bytes.
        db.Exec(QStringLiteral("DELETE FROM siparis_satir"));
        db.Exec(QStringLiteral("DELETE FROM siparis"));
    }
    const QByteArray emptied = Contents(op::SqliteDatabasePath(data));

    const op::RestoreReport report = op::RestoreSqlite(data, backup);

    // The replaced file is moved aside under .before-restore and still holds the emptied data. The
    // live file now equals the backup byte for byte.
    QCOMPARE(report.previous, op::SqliteDatabasePath(data) + QStringLiteral(".before-restore"));
    QCOMPARE(Contents(report.previous), emptied);
    QCOMPARE(Contents(op::SqliteDatabasePath(data)), Contents(backup));
    appserver::Database restored(SqliteIn(data));
    QVERIFY(restored.Scalar(QStringLiteral("SELECT COUNT(*) FROM siparis_satir")).toInt() > 0);
}

void TestAppserverBackup::restoreRefusesABrokenBackup()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    {
        ServerOn seeded(SqliteIn(data), true);
    }
    const QByteArray current = Contents(op::SqliteDatabasePath(data));
    const QString broken = dir.filePath(QStringLiteral("broken.sqlite"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' cannot be read as a database. The restore must refuse them and leave the
    // current file unchanged.
    file.write(QByteArray(8192, 'x'));
    file.close();

    const QString error = ErrorOf([&] { op::RestoreSqlite(data, broken); });

    QVERIFY2(error.startsWith(broken + QStringLiteral(" cannot be read as a database")),
             qPrintable(error));
    QCOMPARE(Contents(op::SqliteDatabasePath(data)), current);
}

void TestAppserverBackup::restoreAndServerNeverShareTheFolder()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    {
        ServerOn seeded(SqliteIn(data), true);
    }
    const QString backup = dir.filePath(QStringLiteral("backup.sqlite"));
    op::BackupSqlite(op::SqliteDatabasePath(data), backup);
    const QByteArray current = Contents(op::SqliteDatabasePath(data));
    {
        const op::DataFolderLock serving(data, op::DataFolderLock::Use::Serving);
        // Two servers may share a folder.
        const op::DataFolderLock second(data, op::DataFolderLock::Use::Serving);
        QCOMPARE(ErrorOf([&] { op::RestoreSqlite(data, backup); }),
                 QStringLiteral("A server is running on %1; stop it before restoring (systemctl "
                                "stop dorvena-appserver)")
                     .arg(data));
        QCOMPARE(Contents(op::SqliteDatabasePath(data)), current);
    }
    {
        const op::DataFolderLock restoring(data, op::DataFolderLock::Use::Restoring);
        // The reverse case: while a Restoring lock is held, constructing a Serving lock throws.
        QCOMPARE(ErrorOf([&] { op::DataFolderLock(data, op::DataFolderLock::Use::Serving); }),
                 QStringLiteral("A restore is under way in %1; start the server when it has ended")
                     .arg(data));
    }
    // Both gone: the restore goes through.
    QCOMPARE(ErrorOf([&] { op::RestoreSqlite(data, backup); }), QString());
}

QTEST_MAIN(TestAppserverBackup)
#include "test_appserver_backup.moc"
