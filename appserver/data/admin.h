#pragma once

#include <QByteArray>
#include <QString>

namespace appserver {

class Database;

// The deployer's chores, run from the command line.

// Binds a computer's machine identifier to a user (created or updated): name and password as
// the login compares them (upper case), customer type 0 to 4, the customer account acted for.
// Only the password's hash is stored. Updating a user is also how its password changes: the
// running server notices the new hash at the user's next call (see auth::Authentication).
void RegisterComputer(Database &db, const QString &machineId, const QString &user,
                      const QString &password, int customerType, int customerId);

// A value of the settings table ("version", "ticker", "installer", ...).
void SetSetting(Database &db, const QString &key, const QString &value);
QString Setting(Database &db, const QString &key, const QString &fallback = QString());

// The administrator's token, which a broadcast to the running server's clients must carry
// (Authorization: Bearer). It lives in the data folder in a file that only the server's user
// may read (mode 0600).
QString AdminTokenPath(const QString &dataFolder);
// The token; a new one is made and written first when the file is missing (--init-db, the
// first start). Raises platform::Error when it cannot be written or read, or when other users
// may read it.
QByteArray EnsureAdminToken(const QString &dataFolder);
// The token of an existing file; raises platform::Error as above, also when there is none.
QByteArray ReadAdminToken(const QString &dataFolder);

} // namespace appserver
