#pragma once

#include "appserver/content/contentmethods.h"
#include "appserver/content/webhost.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodhandlers.h"
#include "support/scratchdatabase.h"

#include <memory>

namespace platform {
class Connection;
}
namespace testsupport {
class TestServer;
}

// A server with the content methods, the server's authentication and the web host on a
// scratch database (SQLite, or PostgreSQL with B2B_TEST_PGSQL: see ScratchDatabase) with a few
// known rows:
//   salespeople 1 "AHMET SATICI" (ahmet@dorvena.example, 0212 000 0001) and 2 "BURCU SATICI";
//   customers 1 "ÖZ KARDEŞLER OTO" (salesperson 1), 2 "YILMAZ OTOMOTİV" (salesperson 2),
//   3 "ÇELİK TİCARET" (salesperson 1, nothing else filled in);
//   computers PC-BAYI (user BAYI, password GIZLI1, type 0, customer 1, mail bayi@example.com),
//   PC-SATICI (SATICI, GIZLI2, type 1, salesperson 1, customer 1), PC-YETKILI (YETKILI, GIZLI3,
//   type 2, no customer, salesperson 2), PC-NOMAIL (NOMAIL, GIZLI4, type 0, customer 2, no
//   mail);
//   stock item 1 with a picture, stock item 2 without.
// The content itself is empty until a test adds some (or seeds the demo).
class ContentFixture
{
public:
    explicit ContentFixture(appserver::WebHostOptions web = {},
                            appserver::ContentOptions content = {});
    ~ContentFixture();

    appserver::Database &db(); // this thread's connection
    appserver::DatabasePool &pool() { return *m_pool; }
    testsupport::TestServer &server() { return *m_server; }
    // A connection to the server, opened, acting as the user of PC-BAYI.
    std::unique_ptr<platform::Connection> connect() const;
    // The same acting as the user of one of the computers above; no credentials for another
    // machine identifier (a computer the server does not know).
    std::unique_ptr<platform::Connection> connectAs(const QString &machineId) const;
    QString dir() const { return m_scratch.Folder(); }

    // The picture of stock item 1.
    static QByteArray itemPicture();

private:
    testsupport::ScratchDatabase m_scratch; // outlives every connection below
    std::unique_ptr<appserver::DatabasePool> m_pool;
    appserver::MethodHandlers m_handlers;
    std::unique_ptr<testsupport::TestServer> m_server;
};
