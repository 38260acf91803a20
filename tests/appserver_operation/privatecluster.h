#pragma once

#include "appserver/data/database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace operationtest {

// A PostgreSQL cluster of the test's own, in a temporary folder on a free port (never the
// system's service), that the test may stop and start again. Run as root, the cluster belongs
// to the packages' postgres user (initdb refuses root).
class PrivateCluster
{
public:
    // Where PostgreSQL's programs are; empty when it is not installed.
    static QString BinDir();

    PrivateCluster(); // initialised and started; raises platform::Error when it cannot be
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster &) = delete;
    PrivateCluster &operator=(const PrivateCluster &) = delete;

    void Stop();
    void Start();
    // A new empty database and how the server reaches it.
    appserver::DatabaseOptions CreateDatabase(const QString &name);
    // Runs one of PostgreSQL's client programs (pg_dump, pg_restore) against this cluster with
    // the given arguments; raises platform::Error with its output when it fails.
    void RunClient(const QString &program, const QStringList &arguments);

private:
    QStringList AsClusterOwner(const QString &program) const;
    void Run(const QStringList &command);

    QTemporaryDir m_dir;
    int m_port = 0;
};

} // namespace operationtest
