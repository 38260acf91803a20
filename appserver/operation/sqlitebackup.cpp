/*
 * Backs up and restores the SQLite database of a data folder. Each copy is first written to a
 * temporary file beside its destination and passes an integrity check; only then is it forced to
 * disk and renamed over the destination. BackupSqlite makes its copy with VACUUM INTO on a
 * Database connection. RestoreSqlite takes the data folder lock, checks the backup, copies it
 * block by block, moves the old database and its side files aside, then renames the copy in. Any
 * failure raises platform::Error with the path and reason, and the QTemporaryFile owner deletes
 * the partial copy until RenameInto turns auto-removal off.
 */
#include "sqlitebackup.h"

#include "folderlock.h"

#include "appserver/data/database.h"
#include "common/core/error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace appserver::operation {
namespace {

// Reads errno, so it has to run before any other system call can overwrite it; SyncPath takes the
// reason before calling close for that reason.
QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Data written is on the disk before the name points at it: a crash right after the rename
// must not leave an empty or torn backup under the target's name.
void SyncPath(const QString &path, bool folder)
{
    // A folder can only be opened read-only for fsync, a file is opened read-write; O_CLOEXEC
    // keeps the descriptor out of any child process.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString reason = SystemError();
        if (fd >= 0)
            ::close(fd);
        throw platform::Error(QStringLiteral("Cannot write %1 to the disk: %2").arg(path, reason));
    }
    ::close(fd);
}

// An empty file of its own next to `target`, removed again unless it is renamed.
std::unique_ptr<QTemporaryFile> PartialFileBeside(const QString &target)
{
    // These checks come first so the error names the actual cause instead of a bare QTemporaryFile
    // failure; the partial file lives in the target's own folder so the later rename stays on one
    // file system and replaces the target in one step.
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        throw platform::Error(QStringLiteral("Cannot write %1: the folder %2 does not exist")
                                  .arg(target, info.absolutePath()));
    if (info.isDir())
        throw platform::Error(QStringLiteral("Cannot write %1: it is a folder").arg(target));
    // QTemporaryFile replaces XXXXXX with a unique run of characters, so a target backup.sqlite
    // gets a sibling such as backup.sqlite.k3P9aQ.partial.
    auto partial = std::make_unique<QTemporaryFile>(info.absoluteFilePath() +
                                                    QStringLiteral(".XXXXXX.partial"));
    if (!partial->open())
        throw platform::Error(QStringLiteral("Cannot write in %1: %2")
                                  .arg(info.absolutePath(), partial->errorString()));
    // Closed because the next writer (VACUUM INTO or a QFile) opens it by name; the object is kept
    // only to own the file and remove it if nothing renames it.
    partial->close();
    return partial;
}

// Order matters: the contents are synced, then renamed, then the folder is synced so the new name
// itself survives a crash; if the rename fails, auto-removal is still on and the partial file goes
// when its owner is destroyed.
void RenameInto(QTemporaryFile &partial, const QString &target)
{
    SyncPath(partial.fileName(), false);
    if (::rename(QFile::encodeName(partial.fileName()).constData(),
                 QFile::encodeName(target).constData()) != 0)
        throw platform::Error(
            QStringLiteral("Cannot put the copy at %1: %2").arg(target, SystemError()));
    // Only after a successful rename: from here the file is the target and no longer a temporary
    // for the destructor to clean up.
    partial.setAutoRemove(false);
    // The folder sync makes the directory entry written by the rename durable.
    SyncPath(QFileInfo(target).absolutePath(), true);
}

// Options for opening the live database to copy it, with a 10 000 ms lock wait.
DatabaseOptions SqliteAt(const QString &path)
{
    DatabaseOptions options;
    options.path = path;
    // A backup waits for nobody but a checkpoint in progress; give it time all the same.
    options.lockWaitMs = 10'000;
    return options;
}

// Moves the database `from`, with its write-ahead log and shared memory, which belong to it, to
// `to`. Without a database there, a log left behind is removed: it would be played into the
// next database of that name.
void MoveDatabase(const QString &from, const QString &to)
{
    // `exists` picks the mode: with a database at `from`, each -wal and -shm file is renamed to
    // `to`; without one, leftover side files of `from` are deleted.
    const bool exists = QFileInfo::exists(from);
    for (const char *suffix : {"-wal", "-shm"}) {
        // Old side files of an earlier `to` are removed first so they are never paired with the
        // database moved in now.
        if (exists)
            ::unlink(QFile::encodeName(to + QLatin1String(suffix)).constData());
        const QString source = from + QLatin1String(suffix);
        if (!QFileInfo::exists(source))
            continue;
        const bool done =
            exists ? ::rename(QFile::encodeName(source).constData(),
                              QFile::encodeName(to + QLatin1String(suffix)).constData()) == 0
                   : ::unlink(QFile::encodeName(source).constData()) == 0;
        if (!done)
            throw platform::Error(QStringLiteral("Cannot move %1: %2").arg(source, SystemError()));
    }
    // The main file goes last; with no database at `from` there is nothing to rename.
    if (exists &&
        ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw platform::Error(
            QStringLiteral("Cannot move %1 to %2: %3").arg(from, to, SystemError()));
}

} // namespace

// A data folder /srv/data gives /srv/data/dorvena.sqlite; a relative folder is made absolute
// against the current directory.
QString SqliteDatabasePath(const QString &dataFolder)
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral("dorvena.sqlite"));
}

QString IntegrityCheck(const QString &path)
{
    // A missing path or a folder is refused here with a plain message; this error is raised
    // outside the try below and so is not prefixed.
    if (!QFileInfo(path).isFile())
        throw platform::Error(QStringLiteral("There is no database at %1").arg(path));
    try {
        // Read only: a check must not turn the file into something else (a WAL database).
        QSqlDatabase probe;
        // The connection name uses the address of the local probe, so checks running at the same
        // time in different threads register different names.
        const QString name = QStringLiteral("integrity-%1").arg(quintptr(&probe));
        QString result;
        {
            probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            probe.setDatabaseName(path);
            probe.setConnectOptions(
                QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
            if (!probe.open())
                throw platform::Error(probe.lastError().text());
            QSqlQuery query(probe);
            // The argument caps the report at 20 findings; a sound database answers with a single
            // row "ok".
            if (!query.exec(QStringLiteral("PRAGMA integrity_check(20)")))
                throw platform::Error(query.lastError().text());
            QStringList findings;
            while (query.next())
                findings << query.value(0).toString();
            // Several findings are joined, e.g. two rows "a" and "b" become "a; b".
            result = findings.join(QStringLiteral("; "));
            // The query and the handle are dropped before removeDatabase, since Qt warns and keeps
            // the connection while a QSqlQuery or QSqlDatabase still refers to it.
            query = QSqlQuery();
            probe.close();
            probe = QSqlDatabase();
        }
        QSqlDatabase::removeDatabase(name);
        if (result.isEmpty())
            throw platform::Error(QStringLiteral("no answer"));
        return result;
    } catch (const platform::Error &e) {
        // Every failure inside the try, including "no answer", is raised again with the path in
        // front.
        throw platform::Error(
            QStringLiteral("%1 cannot be read as a database: %2").arg(path, e.Message()));
    }
}

BackupReport BackupSqlite(const QString &databasePath, const QString &target)
{
    // The time covers the whole backup: copy, check and rename.
    QElapsedTimer timer;
    timer.start();
    // Opening a missing database would make an empty one and back that up.
    if (!QFileInfo(databasePath).isFile())
        throw platform::Error(QStringLiteral("There is no database at %1").arg(databasePath));
    // Absolute paths are compared so that "./x.sqlite" and the full path of the same name are both
    // refused.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(databasePath).absoluteFilePath())
        throw platform::Error(QStringLiteral("The backup cannot replace the database itself"));
    // Made before the database is opened, so an unwritable or missing folder is reported without
    // touching the database.
    const std::unique_ptr<QTemporaryFile> partial = PartialFileBeside(target);
    {
        // Scoped so the connection to the live database is closed before the copy is checked.
        Database db(SqliteAt(databasePath));
        try {
            // The file PartialFileBeside created is empty, which VACUUM INTO accepts as its
            // output.
            db.Exec(QStringLiteral("VACUUM INTO ?"), {partial->fileName()});
        } catch (const platform::Error &e) {
            // A copy that failed halfway leaves its journal beside it.
            QFile::remove(partial->fileName() + QStringLiteral("-journal"));
            throw platform::Error(
                QStringLiteral("Cannot write the backup %1: %2").arg(target, e.Message()));
        }
    }
    // The copy is checked under its temporary name; a throw here leaves the existing target
    // untouched and the partial file is removed with `partial`.
    const QString check = IntegrityCheck(partial->fileName());
    if (check != QLatin1String("ok"))
        throw platform::Error(
            QStringLiteral("The copy failed its integrity check, %1 was not written: %2")
                .arg(target, check));
    RenameInto(*partial, target);
    // The size is read from the target after the rename.
    return {QFileInfo(target).size(), timer.elapsed()};
}

RestoreReport RestoreSqlite(const QString &dataFolder, const QString &backup)
{
    if (!QDir(dataFolder).exists())
        throw platform::Error(QStringLiteral("There is no data folder %1").arg(dataFolder));
    // Held until the function returns, so the check, the copy and the swap all happen under the
    // lock.
    const DataFolderLock alone(dataFolder, DataFolderLock::Use::Restoring);
    // The backup is checked before anything in the data folder changes.
    const QString check = IntegrityCheck(backup);
    if (check != QLatin1String("ok"))
        throw platform::Error(QStringLiteral("%1 failed its integrity check; nothing restored: %2")
                                  .arg(backup, check));

    const QString database = SqliteDatabasePath(dataFolder);
    // Beside the database file so the final rename stays inside the data folder.
    const std::unique_ptr<QTemporaryFile> partial = PartialFileBeside(database);
    {
        QFile from(backup);
        QFile to(partial->fileName());
        if (!from.open(QIODevice::ReadOnly) || !to.open(QIODevice::WriteOnly))
            throw platform::Error(
                QStringLiteral("Cannot copy %1 into %2: %3 %4")
                    .arg(backup, dataFolder, from.errorString(), to.errorString()));
        QByteArray block;
        // Reads 1 << 20 = 1 048 576 bytes at a time; an empty read ends the loop both at end of
        // file and on a read error, which is why from.error() is tested after it.
        while (!(block = from.read(1 << 20)).isEmpty())
            if (to.write(block) != block.size())
                throw platform::Error(QStringLiteral("Cannot copy %1 into %2: %3")
                                          .arg(backup, dataFolder, to.errorString()));
        // flush empties QFile's buffer into the file; the sync to disk happens later in
        // RenameInto.
        if (from.error() != QFileDevice::NoError || !to.flush())
            throw platform::Error(
                QStringLiteral("Cannot copy %1 into %2: %3 %4")
                    .arg(backup, dataFolder, from.errorString(), to.errorString()));
    }
    struct stat folder
    {
    };
    // Only with effective uid 0, where the copy was created as root: it gets the data folder's
    // owner and group. If stat fails, chown is skipped and nothing is raised.
    if (::geteuid() == 0 && ::stat(QFile::encodeName(dataFolder).constData(), &folder) == 0 &&
        ::chown(QFile::encodeName(partial->fileName()).constData(), folder.st_uid, folder.st_gid) !=
            0)
        throw platform::Error(QStringLiteral("Cannot give %1 to the folder's owner: %2")
                                  .arg(partial->fileName(), SystemError()));

    RestoreReport report;
    report.bytes = QFileInfo(partial->fileName()).size();
    // previous is filled only when a database was there to move aside, e.g.
    // /srv/data/dorvena.sqlite.before-restore.
    if (QFileInfo::exists(database))
        report.previous = database + QStringLiteral(".before-restore");
    // Called even without a database, so stale -wal and -shm files of that name are deleted before
    // the restored file arrives.
    MoveDatabase(database, database + QStringLiteral(".before-restore"));
    // The rename comes after the old files are moved, so the restored database is never paired
    // with the old write-ahead log.
    RenameInto(*partial, database);
    return report;
}

} // namespace appserver::operation
