/*
 * Checks and stores the access requests that unknown computers send from the request page.
 * AccessRequestProblem returns the first problem it finds as a message for the user, or an empty
 * string. StoreAccessRequest throws that message, then inserts the trimmed fields inside a
 * transaction, limited to a fixed number of requests per machine identifier.
 */
#include "accessrequests.h"

#include "mailrequests.h"

#include "appserver/data/database.h"
#include "common/core/error.h"

namespace appserver::content {

// Checks run in a fixed order and stop at the first failure. Required fields are checked trimmed,
// but the length limits apply to the untrimmed text, so surrounding spaces count toward them.
QString AccessRequestProblem(const AccessRequest &r)
{
    if (r.machineId.trimmed().isEmpty())
        return QStringLiteral("Bilgisayar kimliği eksik. Lütfen programdan tekrar deneyiniz.");
    if (r.machineId.trimmed().size() > kMaxMachineIdLength)
        return QStringLiteral("Bilgisayar kimliği çok uzun.");
    if (r.firm.trimmed().isEmpty())
        return QStringLiteral("Firma Adı boş olamaz !");
    if (r.contact.trimmed().isEmpty())
        return QStringLiteral("Yetkili boş olamaz !");
    if (r.phone.trimmed().isEmpty())
        return QStringLiteral("Telefon boş olamaz !");
    for (const QString *field : {&r.user, &r.firm, &r.contact, &r.phone, &r.mail, &r.city}) {
        if (field->size() > kMaxAccessFieldLength)
            return QStringLiteral("Alanlar en çok %1 karakter olabilir.")
                .arg(kMaxAccessFieldLength);
    }
    if (r.note.size() > kMaxAccessNoteLength)
        return QStringLiteral("Açıklama en çok %1 karakter olabilir.").arg(kMaxAccessNoteLength);
    return QString();
}

qint64 StoreAccessRequest(Database &db, const AccessRequest &r)
{
    const QString problem = AccessRequestProblem(r);
    if (!problem.isEmpty())
        throw platform::Error(problem);
    const QString machineId = r.machineId.trimmed();
    Transaction tx(db);
    // The count and the insert share one transaction. When a computer reaches the limit, nothing
    // is stored and 0 is returned instead of an id.
    if (db.Scalar(QStringLiteral("SELECT COUNT(*) FROM erisim_istegi WHERE bilgisayarid = ?"),
                  {machineId})
            .toInt() >= kMaxAccessRequestsPerComputer)
        return 0;
    // Every field but the note is stored trimmed; `r.address` is stored as the request's address.
    const qint64 id = db.Insert(
        QStringLiteral("INSERT INTO erisim_istegi (bilgisayarid, kullanici, firmaadi, yetkili,"
                       " telefon, mail, sehir, aciklama, ipadres, zaman)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {machineId, r.user.trimmed(), r.firm.trimmed(), r.contact.trimmed(), r.phone.trimmed(),
         r.mail.trimmed(), r.city.trimmed(), r.note, r.address, NowText()});
    tx.Commit();
    return id;
}

} // namespace appserver::content
