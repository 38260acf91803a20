#pragma once

#include "appserver/auth/authentication.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodhandlers.h"
#include "platform/connection.h"
#include "support/scratchdatabase.h"
#include "support/testserver.h"

#include <QJsonArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

// Authentication tests: a scratch database (SQLite, or PostgreSQL with B2B_TEST_PGSQL: see
// ScratchDatabase) with the demo's data (users DEMO-PC-0000..0004 "BAYI", "SATICI", "YETKILI",
// "CARI3", "CARI4", password "1234"; DEMO-PC-PASIF "PASIF", inactive), and servers of every
// module on it, each with an authentication of its own whose clock the test turns.

// A clock that moves only when told; safe to read from the server's workers.
class TestClock
{
public:
    appserver::auth::Clock::time_point Now() const
    {
        return appserver::auth::Clock::time_point(std::chrono::milliseconds(m_ms.load()));
    }
    void Advance(std::chrono::milliseconds by) { m_ms += by.count(); }
    std::function<appserver::auth::Clock::time_point()> Function() const
    {
        return [this] { return Now(); };
    }

private:
    std::atomic<qint64> m_ms{3600 * 1000};
};

class AuthFixture
{
public:
    AuthFixture();
    appserver::Database &Db() { return m_scratch.Db(); }
    appserver::DatabasePool &Pool() { return *m_pool; }
    const testsupport::ScratchDatabase &Scratch() const { return m_scratch; }
    qint64 Count(const QString &table);

private:
    testsupport::ScratchDatabase m_scratch;
    std::unique_ptr<appserver::DatabasePool> m_pool;
};

// What a raw call got back.
struct RawAnswer
{
    int status = 0;
    QByteArray body;
    std::string wwwAuthenticate;
    QString error; // the "error" text of an error answer
};

// Who a raw call says it is; an empty user and password send no Authorization header, an
// empty machine no machine header.
struct Who
{
    QString machineId;
    QString user;
    QString password;
};

class AuthServer
{
public:
    explicit AuthServer(AuthFixture &fixture, appserver::auth::AuthenticationOptions options = {});
    ~AuthServer();

    appserver::auth::Authentication &Auth() { return *m_auth; }
    // A connection of the client's own kind, not yet opened, with these credentials.
    platform::Connection ConnectionAs(const Who &who) const;
    // One method call over HTTP, as the client's transport sends it.
    RawAnswer Call(const QString &method, const QJsonArray &parameters, const Who &who) const;

private:
    appserver::MethodHandlers m_handlers;
    std::shared_ptr<appserver::auth::Authentication> m_auth;
    std::unique_ptr<testsupport::TestServer> m_server;
};

inline const Who kBayi{QStringLiteral("DEMO-PC-0000"), QStringLiteral("BAYI"),
                       QStringLiteral("1234")};
