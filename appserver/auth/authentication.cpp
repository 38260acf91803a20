#include "authentication.h"

#include "appserver/data/database.h"

#include <QSqlQuery>

namespace appserver::auth {

std::optional<Principal> Authenticate(Database &db, const Credentials &credentials)
{
    if (credentials.user.isEmpty() || credentials.machineId.isEmpty())
        return std::nullopt;
    QSqlQuery query =
        db.Exec(QStringLiteral("SELECT k.id, k.adi, k.musteritipi, COALESCE(k.cari_id, 0),"
                               " COALESCE(k.satici_id, 0), k.sifre FROM kullanici k"
                               " WHERE k.aktif = 1 AND k.adi = ? AND k.bilgisayarid = ?"),
                {credentials.user, credentials.machineId});
    if (!query.next() || query.value(5).toString() != credentials.password)
        return std::nullopt;
    Principal principal;
    principal.userId = query.value(0).toLongLong();
    principal.name = query.value(1).toString();
    principal.customerType = query.value(2).toInt();
    principal.ownCustomerId = query.value(3).toLongLong();
    principal.salespersonId = query.value(4).toLongLong();
    principal.password = credentials.password;
    principal.machineId = credentials.machineId;
    return principal;
}

} // namespace appserver::auth
