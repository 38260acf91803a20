#pragma once

#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodhandlers.h"
#include "platform/connection.h"
#include "common/core/dataset.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"
#include "support/scratchdatabase.h"
#include "support/tabletext.h"
#include "support/testserver.h"

#include <functional>
#include <memory>

// A scratch database (SQLite, or PostgreSQL with B2B_TEST_PGSQL: see ScratchDatabase) with a
// few customers, users and items, served over real HTTP by the in-process server with the
// orders methods registered and the server's authentication: every call but those open
// before sign-in must carry a user's credentials. Tests call it through the client's own
// proxy, on a connection that acts as one of the users.
//
// Customers: 1 "C001" rates 10+5, 2 "C002" no rates, 3 "C003" rates 20+10+5+2.
// Users (machine, name, password): 1 PC-1 YILDIZ S1, customer user of C001 (type 3); 2 PC-2
// KUZEY S2, customer user of C002 (type 4); 3 PC-3 SATICI S3, salesperson (type 1); 4 PC-4
// YETKILI S4, salesperson with price authority (type 2); 5 PC-5 ESKI S5, inactive user of C001.
// Items: 1 "FR-1001" 100.00 VAT 20 with a picture and OEM "04E 115 561 H"; 2 "YG-2002" 45.50
// new; 3 "AM-3003" list 250.00 campaign 200.00 VAT 18; 4 "SB-4004" campaign flag without a
// campaign price, 80.00; 5 "FR-10015" 10.00.
class OrdersFixture
{
public:
    OrdersFixture();
    ~OrdersFixture();
    OrdersFixture(const OrdersFixture &) = delete;
    OrdersFixture &operator=(const OrdersFixture &) = delete;

    // The test thread's own connection to the same database.
    appserver::Database &Db() { return m_pool->ForThisThread(); }
    appserver::MethodHandlers &Handlers() { return m_handlers; }
    bool IsSqlite() const { return m_scratch.IsSqlite(); }
    // How to open another connection to it, as a second server thread would.
    const appserver::DatabaseOptions &Options() const { return m_scratch.Options(); }

    // A fresh session record acting for a customer as a user (0: none).
    static std::unique_ptr<TSonucBilgisi> Session(int carino, int sirano, int musteriTipi = 3);

    // The credentials of user 1 to 5, as the client sends them.
    struct User
    {
        QString machineId;
        QString name;
        QString password;
    };
    static User UserOf(int user);
    // A user who may see the customer's data: its own user (1 for C001, 2 for C002), the type
    // 2 salesperson (4) for any other.
    static int UserFor(int carino) { return carino == 1 || carino == 2 ? carino : 4; }

    // An opened connection and a proxy on it, for one test, acting as the user (1 to 5).
    struct Client
    {
        platform::Connection connection;
        std::unique_ptr<TServerMethods1Client> proxy;
        TServerMethods1Client *operator->() { return proxy.get(); }
    };
    std::unique_ptr<Client> Connect(int user = 1) const;
    // The same with whatever credentials a test needs (none, wrong ones).
    std::unique_ptr<Client> ConnectAs(const QString &machineId, const QString &name,
                                      const QString &password) const;

    // Fails the test unless the call is refused with an error whose text contains `text`.
    static void ExpectRefused(const std::function<void()> &call, const QString &text);

    qint64 Count(const QString &table);
    static QByteArray PictureOf(int stokId);

private:
    void Fill();

    testsupport::ScratchDatabase m_scratch; // outlives every connection below
    std::unique_ptr<appserver::DatabasePool> m_pool;
    appserver::MethodHandlers m_handlers;
    std::unique_ptr<testsupport::TestServer> m_server;
};
