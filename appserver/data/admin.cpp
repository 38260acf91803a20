/*
 * Carries out the deployer's command-line chores against the database and the data folder: binding
 * a computer to a user and a customer account, reading and replacing settings, and making or
 * reading the administrator's token file. Database writes each run in one transaction.
 * EnsureAdminToken creates the token only when the file is missing, and both token functions read
 * it back through ReadTokenFile, which refuses a file that group or other users have any access
 * to.
 */
#include "admin.h"

#include "database.h"
#include "passwordhash.h"

#include "common/core/error.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace appserver {

void RegisterComputer(Database &db, const QString &machineId, const QString &user,
                      const QString &password, int customerType, int customerId)
{
    // Only the ends are trimmed; a blank inside the identifier is refused, not removed.
    const QString id = machineId.trimmed();
    if (id.isEmpty() || id.contains(QLatin1Char(' ')))
        throw platform::Error(QStringLiteral("A machine identifier is one word without blanks"));
    if (user.trimmed().isEmpty() || password.isEmpty())
        throw platform::Error(QStringLiteral("A user needs a name and a password"));
    if (customerType < 0 || customerType > 4)
        throw platform::Error(QStringLiteral("The customer type is 0 to 4"));
    // The login compares upper-case entries: store them so. Only the password's hash is kept;
    // it is made before the write transaction, which it would otherwise hold up.
    const QString name = user.trimmed().toUpper();
    const QString hash = HashPassword(password.toUpper());
    Transaction tx(db);
    // The account's satici_id is read inside the transaction and copied into the user row; an
    // invalid result means the account does not exist.
    const QVariant satici =
        db.Scalar(QStringLiteral("SELECT satici_id FROM cari WHERE id = ?"), {customerId});
    if (!satici.isValid())
        throw platform::Error(QStringLiteral("There is no customer account %1").arg(customerId));
    // One user row per machine identifier: an existing row is overwritten, which also sets aktif
    // back to 1; otherwise a row is inserted.
    if (db.Scalar(QStringLiteral("SELECT id FROM kullanici WHERE bilgisayarid = ?"), {id})
            .isValid())
        db.Exec(
            QStringLiteral(
                "UPDATE kullanici SET adi = ?, sifre = ?, aktif = 1, musteritipi = ?, cari_id = ?,"
                " satici_id = ? WHERE bilgisayarid = ?"),
            {name, hash, customerType, customerId, satici, id});
    else
        db.Exec(QStringLiteral("INSERT INTO kullanici (bilgisayarid, adi, sifre, aktif, "
                               "musteritipi, cari_id, satici_id)"
                               " VALUES (?, ?, ?, 1, ?, ?, ?)"),
                {id, name, hash, customerType, customerId, satici});
    tx.Commit();
}

void SetSetting(Database &db, const QString &key, const QString &value)
{
    // Delete then insert in one transaction replaces the value, so the key is never left removed
    // without its new value.
    Transaction tx(db);
    db.Exec(QStringLiteral("DELETE FROM ayar WHERE anahtar = ?"), {key});
    db.Exec(QStringLiteral("INSERT INTO ayar (anahtar, deger) VALUES (?, ?)"), {key, value});
    tx.Commit();
}

QString Setting(Database &db, const QString &key, const QString &fallback)
{
    const QVariant v = db.Scalar(QStringLiteral("SELECT deger FROM ayar WHERE anahtar = ?"), {key});
    // The fallback is used only when the lookup gives an invalid value, which the code takes to
    // mean no row.
    return v.isValid() ? v.toString() : fallback;
}

namespace {

// Any group or other bit counts: mode 0640 is refused for its group read bit, while 0600 passes.
constexpr QFileDevice::Permissions kOthersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;

QByteArray ReadTokenFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(
            QStringLiteral("Cannot read the administrator's token %1: %2 (--init-db makes it)")
                .arg(path, file.errorString()));
    // Whoever reads it may broadcast to every client: refuse a token others could have read.
    if (file.permissions() & kOthersMay)
        throw platform::Error(
            QStringLiteral("%1 may be read by other users; let only the server's user read it "
                           "(chmod 600)")
                .arg(path));
    // Trimming drops the newline that EnsureAdminToken writes after the hex text.
    const QByteArray token = file.readAll().trimmed();
    if (token.isEmpty())
        throw platform::Error(QStringLiteral("The administrator's token %1 is empty").arg(path));
    return token;
}

} // namespace

QString AdminTokenPath(const QString &dataFolder)
{
    return QDir(dataFolder).absoluteFilePath(QStringLiteral("admin-token"));
}

QByteArray EnsureAdminToken(const QString &dataFolder)
{
    const QString path = AdminTokenPath(dataFolder);
    // The NewOnly open below fails when the file exists, which keeps the old token; only a failure
    // with no file present is an error.
    QFile file(path);
    // Made with its mode at once (never readable by others, not even for a moment), and only
    // when missing: a token that clients' administrators already use stays.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // 32 random bytes are written as 64 hex characters and a newline.
        QByteArray random(32, Qt::Uninitialized);
        QRandomGenerator::system()->generate(random.begin(), random.end());
        if (file.write(random.toHex() + '\n') < 0 || !file.flush())
            throw platform::Error(QStringLiteral("Cannot write the administrator's token %1: %2")
                                      .arg(path, file.errorString()));
        file.close();
    } else if (!file.exists()) {
        throw platform::Error(QStringLiteral("Cannot create the administrator's token %1: %2")
                                  .arg(path, file.errorString()));
    }
    // A new token is read back like an existing one, so its permissions are checked too.
    return ReadTokenFile(path);
}

QByteArray ReadAdminToken(const QString &dataFolder)
{
    // Unlike EnsureAdminToken, this never creates the file; a missing one fails to open and
    // raises.
    return ReadTokenFile(AdminTokenPath(dataFolder));
}

} // namespace appserver
