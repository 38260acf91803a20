/*
 * Checks a request's user name, machine identifier and password against the kullanici table. Two
 * pieces of state are shared by all workers: a mutex-guarded cache of recent successful checks,
 * and the FailedSignIns counters that hold back machines and addresses after repeated failures.
 * Authenticate first refuses held-back sources, then reads the user row in one query, and runs the
 * slow hash check only on a cache miss, rehashing if needed before remembering the success. Every
 * failure path goes through CountFailure, which logs the failure and counts it.
 */
#include "authentication.h"

#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/data/passwordhash.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/requesterror.h"

#include <QSqlQuery>
#include <sodium.h>

namespace appserver::auth {
namespace {

// Text from a request as the log may show it: short, one line, no control characters.
QByteArray ForLog(const QString &text)
{
    // Example: a 70-character name logs as its first 64 characters followed by "..."; an empty one
    // logs as (none).
    QString shown = text.left(64);
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char('?');
    if (text.size() > 64)
        shown += QStringLiteral("...");
    return shown.isEmpty() ? QByteArrayLiteral("(none)") : shown.toUtf8();
}

QString TooManyFailures(const FailedSignIns::Hold &hold)
{
    // Shown to the person at the sign-in window, so in the client's language.
    const QString from = hold.source == FailedSignIns::Source::Machine
                             ? QStringLiteral("Bu bilgisayardan")
                             : QStringLiteral("Bu ağ adresinden");
    return QStringLiteral("%1 art arda %2 kez hatalı kullanıcı adı veya şifre ile giriş "
                          "denendi. Lütfen %3 saniye sonra tekrar deneyiniz.")
        .arg(from)
        .arg(hold.failures)
        .arg(qMax<qint64>(1, hold.wait.count()));
}

const char *SourceName(FailedSignIns::Source source)
{
    return source == FailedSignIns::Source::Machine ? "machine" : "address";
}

} // namespace

Authentication::Authentication(AuthenticationOptions options)
    : m_options(std::move(options)), m_failures(m_options.failures)
{
    // sodium_init must succeed before any other libsodium call, including the key generation
    // below.
    if (sodium_init() < 0)
        throw platform::Error(QStringLiteral("The password library (libsodium) cannot start"));
    // The key exists only in this process's memory, so remembered checks do not survive a restart
    // and the digests cannot be recomputed elsewhere.
    m_digestKey.resize(crypto_generichash_KEYBYTES);
    randombytes_buf(m_digestKey.data(), size_t(m_digestKey.size()));
}

Authentication::~Authentication()
{
    // Wipes the key before its memory is released.
    sodium_memzero(m_digestKey.data(), size_t(m_digestKey.size()));
}

Clock::time_point Authentication::Now() const
{
    // A test clock, when set, drives both the cache expiry and the failure counters.
    return m_options.clock ? m_options.clock() : Clock::now();
}

QByteArray Authentication::CacheKey(qint64 userId, const QString &machineId,
                                    const QString &password) const
{
    // The password itself is never kept: only a digest keyed with this server's random key.
    const QByteArray utf8 = password.toUtf8();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(utf8.data()),
                       quint64(utf8.size()),
                       reinterpret_cast<const unsigned char *>(m_digestKey.constData()),
                       size_t(m_digestKey.size()));
    // The NUL separators keep the parts apart. For example, user 1 on machine "23" and user 12 on
    // machine "3" give different keys. The fixed-length digest goes last.
    QByteArray key = QByteArray::number(userId);
    key += '\0';
    key += machineId.toUtf8();
    key += '\0';
    key.append(reinterpret_cast<const char *>(digest), sizeof digest);
    return key;
}

bool Authentication::Remembers(const QByteArray &key, const QString &storedHash,
                               Clock::time_point now)
{
    const std::lock_guard hold(m_mutex);
    const auto it = m_remembered.find(key);
    if (it == m_remembered.end())
        return false;
    // A hit needs an unexpired entry and the same stored hash, so a password set since the check
    // always misses.
    if (now < it->until && it->storedHash == storedHash)
        return true;
    m_remembered.erase(it); // expired, or the password changed since
    return false;
}

void Authentication::Remember(const QByteArray &key, qint64 userId, const QString &storedHash,
                              Clock::time_point now)
{
    const std::lock_guard hold(m_mutex);
    // At the cap, expired entries are dropped first; if the cache is still full, it is cleared
    // entirely, which only costs fresh slow checks.
    if (std::size_t(m_remembered.size()) >= m_options.maxRemembered) {
        for (auto it = m_remembered.begin(); it != m_remembered.end();)
            it = now >= it->until ? m_remembered.erase(it) : std::next(it);
        if (std::size_t(m_remembered.size()) >= m_options.maxRemembered)
            m_remembered.clear();
    }
    // QHash::insert replaces an entry with the same key, which renews its expiry.
    m_remembered.insert(key, Remembered{userId, storedHash, now + m_options.verifiedFor});
}

void Authentication::Forget(qint64 userId)
{
    const std::lock_guard hold(m_mutex);
    for (auto it = m_remembered.begin(); it != m_remembered.end();)
        it = it->userId == userId ? m_remembered.erase(it) : std::next(it);
}

void Authentication::CountFailure(const Credentials &credentials, const char *reason,
                                  Clock::time_point now)
{
    const FailedSignIns::Count count =
        m_failures.Failed(credentials.machineId, credentials.peerAddress, now);
    qWarning("dorvena-appserver: failed sign-in of user \"%s\" on machine \"%s\" from %s: %s"
             " (%d in a row from this machine, %d from this address)",
             ForLog(credentials.user).constData(), ForLog(credentials.machineId).constData(),
             ForLog(credentials.peerAddress).constData(), reason, count.machineFailures,
             count.addressFailures);
    for (const FailedSignIns::Hold &hold : count.started)
        qWarning("dorvena-appserver: sign-ins from %s \"%s\" held back for %lld s after %d "
                 "failed attempts in a row",
                 SourceName(hold.source), ForLog(hold.key).constData(),
                 static_cast<long long>(hold.wait.count()), hold.failures);
}

std::optional<Principal> Authentication::Authenticate(Database &db, const Credentials &credentials)
{
    if (!credentials.Present())
        return std::nullopt;
    const Clock::time_point now = Now();
    // A held-back source is refused before any lookup, so it costs no query and no hash work, and
    // the attempt is not counted again.
    if (const auto hold = m_failures.HeldBack(credentials.machineId, credentials.peerAddress, now))
        throw RequestError(429, TooManyFailures(*hold));
    // A missing name or machine counts as a failure without querying the database.
    if (credentials.user.isEmpty() || credentials.machineId.isEmpty()) {
        CountFailure(credentials,
                     credentials.user.isEmpty() ? "no user name" : "no machine identifier", now);
        return std::nullopt;
    }

    // Asked on every call: one round trip (ExecOnce) instead of three.
    QSqlQuery query = db.ExecOnce(
        QStringLiteral("SELECT k.id, k.adi, k.musteritipi, COALESCE(k.cari_id, 0),"
                       // A salesperson's own record; for a dealer, its own or its rep's.
                       " CASE WHEN k.musteritipi IN (1, 2) THEN COALESCE(k.satici_id, 0)"
                       " ELSE COALESCE(k.satici_id, c.satici_id, 0) END, k.sifre, k.aktif"
                       " FROM kullanici k LEFT JOIN cari c ON c.id = k.cari_id"
                       " WHERE k.adi = ? AND k.bilgisayarid = ?"),
        {credentials.user, credentials.machineId});
    // The name and the machine must match the same row; a user registered on another machine is
    // not found.
    if (!query.next()) {
        CountFailure(credentials, "no such user on that machine", now);
        return std::nullopt;
    }
    // Only an aktif value of exactly 1 lets the user in.
    if (query.value(6).toInt() != 1) {
        CountFailure(credentials, "the user is not active", now);
        return std::nullopt;
    }
    Principal principal;
    principal.userId = query.value(0).toLongLong();
    principal.name = query.value(1).toString();
    principal.customerType = query.value(2).toInt();
    principal.ownCustomerId = query.value(3).toLongLong();
    principal.salespersonId = query.value(4).toLongLong();
    QString stored = query.value(5).toString();
    // Releases the result set before the possible UPDATE on the same connection.
    query.finish();

    const QByteArray key = CacheKey(principal.userId, credentials.machineId, credentials.password);
    // On a hit, the stored hash was already verified for this exact password, so the slow check is
    // skipped.
    if (!Remembers(key, stored, now)) {
        if (!IsPasswordHash(stored)) {
            // Rows written past the server (by hand) in plain text never match.
            qWarning("dorvena-appserver: the stored password of user %lld is not a hash; set it"
                     " again with --register-computer",
                     static_cast<long long>(principal.userId));
            CountFailure(credentials, "no password hash stored", now);
            return std::nullopt;
        }
        // Counted only for real verifications; PasswordChecks reports it.
        ++m_checks;
        if (!VerifyPassword(stored, credentials.password)) {
            CountFailure(credentials, "wrong password", now);
            return std::nullopt;
        }
        if (PasswordHashNeedsRehash(stored)) {
            // Made with older costs: replace it now that the password is at hand, unless it
            // changed meanwhile.
            const QString renewed = HashPassword(credentials.password);
            // The condition on the old hash makes this a no-op if the password changed meanwhile.
            // The cache then holds the renewed hash, which no longer matches the row, so the next
            // call checks again.
            db.Exec(QStringLiteral("UPDATE kullanici SET sifre = ? WHERE id = ? AND sifre = ?"),
                    {renewed, principal.userId, stored});
            stored = renewed;
        }
        Remember(key, principal.userId, stored, now);
    }
    // Success clears only the machine's count; the address count stays until it is forgotten.
    if (const int failures = m_failures.Succeeded(credentials.machineId))
        qInfo("dorvena-appserver: user \"%s\" signed in on machine \"%s\" from %s after %d failed"
              " attempts",
              ForLog(principal.name).constData(), ForLog(credentials.machineId).constData(),
              ForLog(credentials.peerAddress).constData(), failures);
    // The proven password travels in the Principal; the sign-in record hands it back to the
    // client.
    principal.password = credentials.password;
    principal.machineId = credentials.machineId;
    return principal;
}

std::shared_ptr<Authentication> InstallAuthentication(MethodHandlers &handlers, DatabasePool &pool,
                                                      AuthenticationOptions options)
{
    auto authentication = std::make_shared<Authentication>(std::move(options));
    // The lambda owns the Authentication through a shared pointer but holds the pool only by
    // reference. Each call uses the connection of the worker thread it runs on.
    handlers.SetAuthenticator([authentication, &pool](const Credentials &credentials) {
        return authentication->Authenticate(pool.ForThisThread(), credentials);
    });
    return authentication;
}

} // namespace appserver::auth
