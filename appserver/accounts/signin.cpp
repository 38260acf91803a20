/*
 * Builds the sign-in reply for a machine id. It looks up the user registered to that machine,
 * fills the record from the user, its customer and salesperson, and marshals the record to JSON. A
 * blank, overlong or unknown id gets a record holding only the offered version and type 0; unknown
 * ids are also logged for an access request.
 */
#include "signin.h"

#include "appserver/data/database.h"
#include "common/core/marshal.h"
#include "common/records/baglantiu.h"

#include <QSqlQuery>

namespace appserver::accounts {
namespace {

// The first sighting inserts ilk and son set to now with a count of 1. Later sightings update only
// son and add one to adet, keeping the first time.
void RememberUnknownComputer(Database &db, const QString &machineId)
{
    const QString now = NowText();
    db.Exec(QStringLiteral(
                "INSERT INTO access_request (bilgisayarid, ilk, son, adet) VALUES (?, ?, ?, 1)"
                " ON CONFLICT (bilgisayarid) DO UPDATE SET son = excluded.son,"
                " adet = access_request.adet + 1"),
            {machineId, now, now});
}

} // namespace

// The stored setting is read as text, trimmed and parsed. A missing, empty or non-numeric value
// falls back to 7.
int OfferedVersion(Database &db)
{
    bool ok = false;
    const int version = db.Scalar(QStringLiteral("SELECT deger FROM ayar WHERE anahtar = ?"),
                                  {QStringLiteral("version")})
                            .toString()
                            .trimmed()
                            .toInt(&ok);
    return ok ? version : 7;
}

QJsonObject SignInRecord(Database &db, const QString &machineId, const Principal *caller)
{
    TSonucBilgisi record;
    record.SetVersion(OfferedVersion(db));
    record.SetMusteriTipi(0);
    const QString id = machineId.trimmed();
    // Such ids return the default record without querying or logging.
    if (id.isEmpty() || id.size() > kMaxMachineIdLength)
        return platform::marshal::Writer().Write(record);

    QSqlQuery query = db.Exec(
        QStringLiteral(
            "SELECT k.id, k.adi, k.aktif, k.musteritipi, k.mail,"
            " COALESCE(c.id, 0), COALESCE(c.kod, ''), COALESCE(c.adi, ''),"
            " COALESCE(s.id, 0), COALESCE(s.adi, ''), COALESCE(s.mail, ''), COALESCE(s.telefon, '')"
            " FROM kullanici k"
            " LEFT JOIN cari c ON c.id = k.cari_id"
            " LEFT JOIN satici s ON s.id = COALESCE(k.satici_id, c.satici_id)"
            " WHERE k.bilgisayarid = ?"),
        {id});
    if (!query.next()) {
        RememberUnknownComputer(db, id);
        return platform::marshal::Writer().Write(record);
    }
    record.SetBILGISAYARID(id);
    record.SetVarmi(true);
    // The id is kept as 64 bits for the caller comparison below, although the record stores it as
    // an int.
    const qint64 userId = query.value(0).toLongLong();
    record.SetSirano(query.value(0).toInt());
    record.SetADI(query.value(1).toString());
    // Only what the caller proved, and only to that user on this machine.
    if (caller && caller->userId == userId && caller->machineId == id)
        record.SetSIFRE(caller->password);
    record.SetAKTIF(query.value(2).toInt());
    record.SetMusteriTipi(query.value(3).toInt());
    record.SetKullanicimail(query.value(4).toString());
    record.SetCARINO(query.value(5).toInt());
    record.Setcarikod(query.value(6).toString());
    record.SetCariAdi(query.value(7).toString());
    record.SetSaticiNo(query.value(8).toInt());
    record.SetSaticiAdi(query.value(9).toString());
    record.SetSaticiMail(query.value(10).toString());
    record.SetSaticiTelefon(query.value(11).toString());
    return platform::marshal::Writer().Write(record);
}

} // namespace appserver::accounts
