/*
 * Builds a demo application server in-process. The constructor creates a SQLite file in a
 * temporary directory, migrates the schema, and seeds the demo through a single Database. It then
 * opens a DatabasePool on the same options, registers every method against the pool, and starts a
 * TestServer that also serves the firm's web host. connectionFor looks up a machine identifier
 * among the demo users and hands their credentials to connectionAs, which sets them on a fresh
 * connection from the TestServer.
 */
#include "demoserver.h"

#include "appserver/data/database.h"
#include "appserver/modules.h"

#include "common/core/error.h"

namespace testsupport {

DemoServer::DemoServer(int items, appserver::content::CardPaymentProvider payments)
{
    appserver::DatabaseOptions options;
    options.path = m_dir.filePath(QStringLiteral("demo.sqlite"));
    m_db = std::make_unique<appserver::Database>(options);
    // The schema must exist before SeedDemo writes rows into it.
    appserver::MigrateSchema(*m_db, appserver::AllSchemaSteps());
    appserver::DemoOptions demo;
    demo.items = items;
    appserver::SeedDemo(*m_db, demo);
    // Opened on the same path only after seeding, so the served methods see the demo data.
    m_pool = std::make_unique<appserver::DatabasePool>(options);
    appserver::RegisterAllMethods(m_handlers, *m_pool);
    m_server = std::make_unique<TestServer>(m_handlers, TestServer::Options(),
                                            appserver::MakeFirmWebHost(*m_pool, payments));
}

DemoServer::~DemoServer()
{
    m_server.reset(); // no worker may use the pool after this
    // m_db and m_dir are destroyed afterwards by member order.
    m_pool.reset();
}

platform::Connection DemoServer::connection() const
{
    return connectionFor(QStringLiteral("DEMO-PC-0000"));
}

platform::Connection DemoServer::connectionFor(const QString &machineId) const
{
    int count = 0;
    const appserver::DemoUser *users = appserver::DemoUsers(&count);
    // Linear search: the first user whose machine identifier matches wins.
    for (int i = 0; i < count; ++i)
        if (machineId == QLatin1String(users[i].machineId))
            return connectionAs(machineId, QString::fromLatin1(users[i].name),
                                QString::fromLatin1(users[i].password));
    throw platform::Error(QStringLiteral("%1 is not a computer of the demo").arg(machineId));
}

platform::Connection DemoServer::connectionAs(const QString &machineId, const QString &user,
                                              const QString &password) const
{
    // A fresh connection with the credentials set. It is not opened here.
    platform::Connection c = m_server->connection();
    c.SetCredentials(user, password, machineId);
    return c;
}

} // namespace testsupport
