#pragma once

#include "appserver/data/database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A database of its own for one test fixture, with exactly the tables the server creates
// (every module's schema steps, run by the server's own migration). SQLite in a temporary
// folder by default. When B2B_TEST_PGSQL names a PostgreSQL server, a fresh database is made
// there instead and dropped again with this object, so fixtures never see each other's rows.
//
// B2B_TEST_PGSQL is either "host port user" or key=value pairs separated by blanks:
//     B2B_TEST_PGSQL="host=/tmp port=55432 user=b2b password=secret dbname=postgres"
// dbname is where to connect for creating and dropping the test databases ("postgres" if not
// given).
//
//     testsupport::ScratchDatabase scratch;
//     appserver::DatabasePool pool(scratch.Options());  // for the server's workers
//     scratch.Db().Exec(...);                           // on the thread that made it
class ScratchDatabase
{
public:
    ScratchDatabase();
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    // How to open more connections to it (one per thread).
    const appserver::DatabaseOptions &Options() const { return m_options; }
    bool IsSqlite() const;
    // The connection the tables were made with; only for the thread that made this object.
    appserver::Database &Db() { return *m_db; }
    // A temporary folder that goes away with the database, for files a test needs beside it.
    QString Folder() const { return m_dir.path(); }

    // On PostgreSQL, lets every table's own numbering go on after its highest id, for tables
    // filled with chosen ids; SQLite does this by itself.
    static void ContinueIdsAfterHighest(appserver::Database &db);

    // The stored form of a password (kullanici.sifre keeps only hashes), for fixtures that
    // insert users themselves. Made once per password and test program: a hash takes about
    // 150 ms, and sharing one salt between test rows costs nothing.
    static QString PasswordHash(const QString &password);

private:
    QTemporaryDir m_dir;
    appserver::DatabaseOptions m_admin; // PostgreSQL: where databases are made and dropped
    appserver::DatabaseOptions m_options;
    std::unique_ptr<appserver::Database> m_db;
};

} // namespace testsupport
