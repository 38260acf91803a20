/*
 * Builds the account card a computer's user may see. UserOf resolves the machine identifier to its
 * user row, with a salesperson taken from the user or, failing that, from the user's customer.
 * CustomerCard picks the customer (0 meaning the user's own) and checks that this user may see it.
 * It then copies the cari row and fills in the salesperson and, when a totals source is given, the
 * rounded ledger amounts. Unknown computers or customers, and refused access, raise
 * platform::Error. A missing salesperson row only leaves those fields empty.
 */
#include "customercard.h"

#include "mailrequests.h"

#include "appserver/data/database.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"
#include "common/contract/mobilstokunit.h"

#include <QSqlQuery>

namespace appserver::content {
namespace {

// The fields of one kullanici row. A customerId or salespersonId of 0 stands for none, as produced
// by the COALESCE in UserOf.
struct ComputerUser
{
    qint64 id = 0;
    QString name;
    QString mail;
    int customerType = 0;
    qint64 customerId = 0; // 0: none
    qint64 salespersonId = 0;
};

// The id is trimmed before its length is checked, so surrounding spaces neither count toward the
// limit nor take part in the lookup. Only the first row the query returns is used.
ComputerUser UserOf(Database &db, const QString &machineId)
{
    const QString id = machineId.trimmed();
    if (id.isEmpty() || id.size() > kMaxMachineIdLength)
        throw platform::Error(QStringLiteral("A machine identifier of 1 to %1 characters is needed")
                                  .arg(kMaxMachineIdLength));
    // The LEFT JOIN keeps users without a customer. The salesperson is the user's own if set, else
    // the customer's, else 0.
    QSqlQuery query =
        db.Exec(QStringLiteral("SELECT k.adi, k.id, k.mail, k.musteritipi, COALESCE(k.cari_id, 0),"
                               " COALESCE(k.satici_id, c.satici_id, 0)"
                               " FROM kullanici k LEFT JOIN cari c ON c.id = k.cari_id"
                               " WHERE k.bilgisayarid = ?"),
                {id});
    if (!query.next())
        throw platform::Error(QStringLiteral("This computer is not registered"));
    ComputerUser user;
    user.name = query.value(0).toString();
    user.id = query.value(1).toLongLong();
    user.mail = query.value(2).toString();
    user.customerType = query.value(3).toInt();
    user.customerId = query.value(4).toLongLong();
    user.salespersonId = query.value(5).toLongLong();
    return user;
}

// When no satici row matches (for example, for id 0 when no such row exists), the card's
// salesperson fields stay as they were.
void FillSalesperson(Database &db, qint64 salespersonId, TMobilCariBilgisi &card)
{
    QSqlQuery query = db.Exec(QStringLiteral("SELECT adi, mail, telefon FROM satici WHERE id = ?"),
                              {salespersonId});
    if (!query.next())
        return;
    card.SetSATICIADI(query.value(0).toString());
    card.SetSATICIMAIL(query.value(1).toString());
    card.SetSATICITELEFON(query.value(2).toString());
}

} // namespace

std::unique_ptr<TMobilCariBilgisi> CustomerCard(Database &db, int customerNo,
                                                const QString &machineId,
                                                const AccountTotalsSource &totals,
                                                const Principal *caller)
{
    // Negative numbers are refused before any query runs.
    if (customerNo < 0)
        throw platform::Error(QStringLiteral("There is no customer account %1").arg(customerNo));
    const ComputerUser user = UserOf(db, machineId);
    auto card = std::make_unique<TMobilCariBilgisi>();
    card->SetBILGISAYARID(machineId.trimmed());
    card->SetKULLANICIADI(user.name);
    // Only what the caller proved, and only to that user on that computer.
    if (caller && caller->userId == user.id && caller->machineId == machineId.trimmed())
        card->SetSIFRE(caller->password);
    card->SetMAIL(user.mail);

    // Example: for a user with cari_id 42, customer number 0 gives 42. For a user without a
    // customer, 0 stays 0 and the card stops after the user and salesperson fields.
    const qint64 customerId = customerNo == 0 ? user.customerId : customerNo;
    if (customerId == 0) {
        FillSalesperson(db, user.salespersonId, *card);
        return card;
    }
    QSqlQuery query = db.Exec(
        QStringLiteral(
            "SELECT id, kod, adi, COALESCE(satici_id, 0), adres1, adres2, ilce, sehir, ulke, tel1, "
            "tel2,"
            " gsm, fax1, fax2, email, vergidairesi, vergino, yetkili, anagrup, altgrup, ozelkod"
            " FROM cari WHERE id = ?"),
        {customerId});
    if (!query.next())
        throw platform::Error(QStringLiteral("There is no customer account %1").arg(customerId));
    const qint64 customerSalesperson = query.value(3).toLongLong();
    // A type 2 user may see any customer. A type 1 user may see only customers with the same
    // salesperson: with salespersonId 7, a customer whose satici_id is 7 is allowed and one with 5
    // is refused. Anyone may see their own customer.
    const bool maySee = customerId == user.customerId || user.customerType == 2 ||
                        (user.customerType == 1 && customerSalesperson == user.salespersonId);
    if (!maySee)
        throw platform::Error(
            QStringLiteral("This computer may not see customer account %1").arg(customerId));

    card->SetCARINO(qint32(customerId));
    card->SetCARIKOD(query.value(1).toString());
    card->SetCARIADI(query.value(2).toString());
    card->SetADRES1(query.value(4).toString());
    card->SetADRES2(query.value(5).toString());
    card->SetILCE(query.value(6).toString());
    card->SetSEHIR(query.value(7).toString());
    card->SetULKE(query.value(8).toString());
    card->SetTEL1(query.value(9).toString());
    card->SetTEL2(query.value(10).toString());
    card->SetGSM(query.value(11).toString());
    card->SetFAX1(query.value(12).toString());
    card->SetFAX2(query.value(13).toString());
    card->SetEMAIL(query.value(14).toString());
    card->SetVERGIDAIRESI(query.value(15).toString());
    card->SetVERGINO(query.value(16).toString());
    card->SetYETKILI(query.value(17).toString());
    card->SetAnaGrup(query.value(18).toString());
    card->SetAltGrup(query.value(19).toString());
    card->SetOzelKod(query.value(20).toString());
    // The customer's own salesperson, who looks after the account.
    FillSalesperson(db, customerSalesperson != 0 ? customerSalesperson : user.salespersonId, *card);

    // The balance is rounded from the unrounded difference. For example, debit 150.25 and credit
    // 200 give a balance of -49.75.
    if (totals) {
        const AccountTotals t = totals(db, customerId);
        card->SetTLBORC(platform::RoundHalfAwayFromZero(t.debit, 2));
        card->SetTLALACAK(platform::RoundHalfAwayFromZero(t.credit, 2));
        card->SetTLBAKIYE(platform::RoundHalfAwayFromZero(t.debit - t.credit, 2));
    }
    return card;
}

} // namespace appserver::content
