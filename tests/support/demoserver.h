#pragma once

#include "appserver/content/cardpaymentpage.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodhandlers.h"
#include "testserver.h"

#include "platform/connection.h"

#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// The real application server (every module, SQLite) in this process, on a database of its
// own filled with a small deterministic demo: users DEMO-PC-0000..0004 of customer types 0..4
// ("BAYI", "SATICI", "YETKILI", "CARI3", "CARI4", password "1234"), stock items, baskets,
// orders, statements, adverts. The web host pages are served on the same port.
//
// The server checks who calls (see docs/protocol.md, "Who is calling"): a connection carries
// the credentials of the user it acts as (DSAuthenticationUser, DSAuthenticationPassword,
// MachineId), as the client's sign-in window sets them.
//
//     testsupport::DemoServer server(300);              // 300 stock items
//     platform::Connection c = server.connection();     // as the demo dealer, not yet opened
//     platform::Connection s = server.connectionFor(QStringLiteral("DEMO-PC-0001")); // SATICI
//     platform::Connection x = server.connectionAs(machine, user, password); // any credentials
//     platform::Connection a = server.server().connection(); // none: methods open before sign-in
//     appserver::Database &db = server.database();      // for checks, on the test's thread
class DemoServer
{
public:
    // `payments`: who approves the card-payment page's payments (none by default).
    explicit DemoServer(int items = 300, appserver::content::CardPaymentProvider payments =
                                             appserver::content::CardPaymentProvider::None);
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    quint16 port() const { return m_server->port(); }
    // The demo dealer's computer: DEMO-PC-0000, BAYI, 1234.
    platform::Connection connection() const;
    // The demo user bound to that machine identifier, with its password; raises
    // platform::Error for a machine that is not one of the demo's users.
    platform::Connection connectionFor(const QString &machineId) const;
    // Whatever credentials a test needs (wrong ones too).
    platform::Connection connectionAs(const QString &machineId, const QString &user,
                                      const QString &password) const;
    QString url(const QString &path) const { return m_server->url(path); }
    TestServer &server() { return *m_server; }
    appserver::Database &database() { return *m_db; }
    // The methods served: a test may take one away (a server without an extension) and put it
    // back, between two calls.
    appserver::MethodHandlers &handlers() { return m_handlers; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<appserver::Database> m_db;
    std::unique_ptr<appserver::DatabasePool> m_pool;
    appserver::MethodHandlers m_handlers;
    std::unique_ptr<TestServer> m_server;
};

} // namespace testsupport
