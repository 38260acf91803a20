/*
 * Wraps libsodium's Argon2id string hashing for stored passwords. HashPassword makes a new stored
 * hash, VerifyPassword checks a password against one, and PasswordHashNeedsRehash tells when a
 * stored hash was made with other costs than the ones set here. The three functions that call into
 * libsodium first make sure it has started. Any value without the Argon2id prefix is turned away
 * by IsPasswordHash before libsodium reads it.
 */
#include "passwordhash.h"

#include "common/core/error.h"

#include <QByteArray>
#include <sodium.h>

namespace appserver {
namespace {

// Shared by HashPassword and PasswordHashNeedsRehash, so a hash made now never needs a rehash;
// changing either limit marks every older hash as due.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void RequireSodium()
{
    // Thread-safe, and cheap after the first call.
    if (sodium_init() < 0)
        throw platform::Error(QStringLiteral("The password library (libsodium) cannot start"));
}

} // namespace

QString HashPassword(const QString &password)
{
    RequireSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), quint64(utf8.size()), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw platform::Error(
            QStringLiteral("A password could not be hashed: the server is out of memory"));
    // libsodium writes an ASCII string ended by a NUL, so Latin-1 keeps it byte for byte.
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &storedHash, const QString &password)
{
    if (!IsPasswordHash(storedHash))
        return false;
    RequireSodium();
    const QByteArray hash = storedHash.toLatin1();
    // libsodium reads the stored string as text ended by a NUL inside a crypto_pwhash_STRBYTES
    // buffer. A longer value cannot be one HashPassword wrote, so it fails here without being
    // read.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

bool IsPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool PasswordHashNeedsRehash(const QString &storedHash)
{
    if (!IsPasswordHash(storedHash))
        return true;
    RequireSodium();
    const QByteArray hash = storedHash.toLatin1();
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return true;
    // 1: other costs; -1: not a hash libsodium can read. Either way a new one is due.
    return crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != 0;
}

} // namespace appserver
