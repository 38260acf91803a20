#pragma once

#include <QString>

namespace appserver {

// The stored form of a user's password: an Argon2id hash made by libsodium
// (crypto_pwhash_str), e.g. "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>". It carries its own
// salt and cost, so a hash made with other costs still verifies. The server keeps only these,
// never a password.
//
// Deliberately slow: about 150 ms and 64 MiB per hash or verification on the reference
// machine (libsodium's "interactive" limits). Callers that verify often keep the result
// (see auth::Authentication).

// A new hash of the password (a fresh random salt each time). Raises platform::Error when
// libsodium cannot start or runs out of memory.
QString HashPassword(const QString &password);

// Whether the password is the one the stored hash was made from. False for anything that is
// not such a hash (an empty or a plaintext value).
bool VerifyPassword(const QString &storedHash, const QString &password);

// Whether the stored value is a password hash of this kind (and not a plaintext password).
bool IsPasswordHash(const QString &stored);

// Whether the stored hash was made with other costs than HashPassword uses now.
bool PasswordHashNeedsRehash(const QString &storedHash);

} // namespace appserver
