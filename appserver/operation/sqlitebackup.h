#pragma once

#include <QString>

namespace appserver::operation {

// The database file of an SQLite data folder.
QString SqliteDatabasePath(const QString &dataFolder);

// What PRAGMA integrity_check says of the database in `path`: "ok", or its first findings.
// Raises platform::Error when the file cannot be opened as a database.
QString IntegrityCheck(const QString &path);

struct BackupReport
{
    qint64 bytes = 0;
    qint64 milliseconds = 0;
};

// Writes a consistent copy of the database at `databasePath` to `target` while servers keep
// using it (VACUUM INTO reads one snapshot and holds up no writer), checks the copy's
// integrity, and only then puts it under the target's name, replacing an older backup there.
// Raises platform::Error with the reason (no such database, a folder that cannot be written, a
// full disk, a copy that fails its check); the target is then left as it was and no partial
// file stays behind.
BackupReport BackupSqlite(const QString &databasePath, const QString &target);

struct RestoreReport
{
    qint64 bytes = 0;
    QString previous; // where the replaced database was kept; empty when there was none
};

// Puts a copy of `backup` in place as the data folder's database. Refused while a server runs
// on the folder, and for a backup that fails its integrity check. The replaced database is
// kept beside it (with its write-ahead log) as "dorvena.sqlite.before-restore". Run as root,
// the restored file gets the folder's owner, so the server's user can still write it.
RestoreReport RestoreSqlite(const QString &dataFolder, const QString &backup);

} // namespace appserver::operation
