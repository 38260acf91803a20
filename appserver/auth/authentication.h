#pragma once

#include "failedsignins.h"

#include "appserver/transport/principal.h"

#include <QByteArray>
#include <QHash>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace appserver {
class Database;
class DatabasePool;
class MethodHandlers;
} // namespace appserver

namespace appserver::auth {

struct AuthenticationOptions
{
    // How long a successful password check is remembered for the same user, machine and
    // password. A check costs an Argon2id verification (about 150 ms); a remembered one a
    // lookup of the user's row. A changed password (a new stored hash) or a deactivated user
    // takes effect at the next call regardless.
    std::chrono::seconds verifiedFor{300};
    // Successful checks remembered at most; beyond, the expired ones and then all are dropped.
    std::size_t maxRemembered = 10000;
    FailureLimits failures;
    // The time; the steady clock unless a test sets its own.
    std::function<Clock::time_point()> clock;
};

// Who is calling: checks the credentials a request carries against the stored users.
//
// The user named must be active and bound to the machine identifier sent, and the password
// must verify against the user's stored hash (see appserver/data/passwordhash.h). A success is
// remembered for a short time per (user, machine, keyed digest of the password), together
// with the stored hash it was checked against, so the following calls of a signed-in client
// do not pay for Argon2id again; a new hash (the password changed, in this process or by the
// administration command of another) misses at once.
//
// A failure (unknown user or machine, inactive user, wrong password, no machine identifier)
// is logged with qWarning and counted per machine identifier and per source address (see
// FailedSignIns). While a wait runs, attempts from that machine or address are refused with
// RequestError 429 and a text that says how long to wait. Thread-safe: the server's workers
// share one.
class Authentication
{
public:
    explicit Authentication(AuthenticationOptions options = {});
    ~Authentication();
    Authentication(const Authentication &) = delete;
    Authentication &operator=(const Authentication &) = delete;

    // The active user the credentials prove, or nothing. Raises RequestError(429) while
    // failed attempts hold back the machine or the address.
    std::optional<Principal> Authenticate(Database &db, const Credentials &credentials);

    // Forgets every remembered check of the user (not needed after a password change, which
    // the stored hash shows; for a deployer who wants a user's sessions checked anew).
    void Forget(qint64 userId);

    // How many times a password was verified against its hash (the slow check) so far.
    int PasswordChecks() const { return m_checks.load(); }
    const FailedSignIns &Failures() const { return m_failures; }

private:
    struct Remembered
    {
        qint64 userId = 0;
        QString storedHash;
        Clock::time_point until;
    };

    Clock::time_point Now() const;
    QByteArray CacheKey(qint64 userId, const QString &machineId, const QString &password) const;
    bool Remembers(const QByteArray &key, const QString &storedHash, Clock::time_point now);
    void Remember(const QByteArray &key, qint64 userId, const QString &storedHash,
                  Clock::time_point now);
    void CountFailure(const Credentials &credentials, const char *reason, Clock::time_point now);

    AuthenticationOptions m_options;
    QByteArray m_digestKey; // random per server: the digests mean nothing outside it
    FailedSignIns m_failures;
    std::mutex m_mutex;
    QHash<QByteArray, Remembered> m_remembered;
    std::atomic<int> m_checks{0};
};

// Makes the handlers check every request's credentials with an Authentication of their own,
// on the calling worker's connection of the pool; returns it (for tests and statistics). The
// handlers keep it alive; the pool must outlive the server that uses the handlers. Installing
// again replaces the previous one.
std::shared_ptr<Authentication> InstallAuthentication(MethodHandlers &handlers, DatabasePool &pool,
                                                      AuthenticationOptions options = {});

} // namespace appserver::auth
