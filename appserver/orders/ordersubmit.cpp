/*
 * Turns a customer's selected basket lines into an order inside one transaction. The reference ids
 * are checked first, then the order header is inserted. The selected lines are read, and locked on
 * PostgreSQL; each is copied into siparis_satir and deleted from the basket. The header totals are
 * then summed from the stored lines before the commit. An empty selection returns no id and
 * commits nothing. RecomputeOrderTotals reads only the stored lines, so it can be run again for
 * any order id.
 */
#include "ordersubmit.h"

#include "inputcheck.h"
#include "ordersschema.h"
#include "storedline.h"

#include "appserver/data/database.h"
#include "common/core/error.h"

namespace appserver::orders {
namespace {

// Raises platform::Error naming `what` and the id when no row of `table` has that id; an absent
// row is taken as an invalid scalar.
void RequireListed(Database &db, const char *table, qint64 id, const QString &what)
{
    // `table` is one of the fixed reference tables named below, never input.
    if (!db.Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id})
             .isValid())
        throw platform::Error(QStringLiteral("%1 %2 does not exist").arg(what).arg(id));
}

QVariant UserOrNull(qint64 userId)
{
    // A user id of 0 becomes a null of type qint64 instead of the number 0, so veren_id holds no
    // value for it.
    return userId ? QVariant(userId) : QVariant(QMetaType::fromType<qint64>());
}

} // namespace

std::optional<qint64> SubmitOrder(Database &db, const Caller &caller, const OrderRequest &request)
{
    // These checks run before the transaction opens, so a bad note or an unknown delivery kind,
    // cargo kind or cargo company fails without writing anything.
    RequireTextLength(request.note, kMaxNoteLength, QStringLiteral("The order note"));
    RequireListed(db, "teslimcinsi", request.teslim, QStringLiteral("Delivery kind"));
    RequireListed(db, "kargocinsi", request.kargo, QStringLiteral("Cargo kind"));
    RequireListed(db, "kargofirma", request.kargoFirma, QStringLiteral("Cargo company"));

    Transaction tx(db);
    // On SQLite, writing first takes the database's write lock before the basket is read, so
    // two sends of the same basket cannot both see its selected lines. PostgreSQL lets them
    // run side by side: there the lines are locked as they are read, so that a second send
    // waits for the first and then sees only the lines the first left.
    const QString now = NowText();
    // The header is written before its lines so that siparisId exists for them. Its totals are
    // filled in by RecomputeOrderTotals once the lines are stored, and the same `now` becomes
    // every line's tarih.
    const qint64 siparisId = db.Insert(
        QStringLiteral("INSERT INTO siparis (cari_id, veren_id, tarih, durum, teslim_id, kargo_id,"
                       " kargofirma_id, aciklama) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {caller.customer.id, UserOrNull(caller.userId), now, int(SiparisDurumu::Alindi),
         request.teslim, request.kargo, request.kargoFirma, request.note});

    // One selected basket line: its basket id (kept as sepet_sirano on the order line), item,
    // issuer, quantity and the priced figures stored with it.
    struct Selected
    {
        qint64 sirano;
        qint64 stokId;
        QVariant verenId;
        double miktar;
        StoredLine priced;
    };
    std::vector<Selected> selected;
    {
        // All selected lines are read into memory before any is written, so the inserts and
        // deletes below do not run while this query is being stepped; ORDER BY b.id gives the
        // order lines the basket's order.
        QSqlQuery q = db.Exec(QStringLiteral("SELECT b.id, b.stok_id, b.veren_id, b.miktar, %1"
                                             " FROM sepet b WHERE b.cari_id = ? AND b.sec = 1"
                                             " ORDER BY b.id%2")
                                  .arg(StoredLineColumns("b"),
                                       db.IsSqlite() ? QString() : QStringLiteral(" FOR UPDATE")),
                              {caller.customer.id});
        // Built once for the query; ReadStoredLine reads the current row through it on each step.
        const RowValues row(q);
        while (q.next())
            selected.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2),
                                q.value(3).toDouble(), ReadStoredLine(row)});
    }
    if (selected.empty())
        return std::nullopt; // rolls the empty order back

    for (const Selected &line : selected) {
        // ilkmiktar and miktar both take the basket quantity, and ilkfiyat the stored unit price,
        // so a new line starts with equal first and current values. The remaining columns follow
        // from StoredLineValues, in the order of StoredLineColumnNames.
        QVariantList values = {siparisId, line.sirano, line.stokId, line.verenId,
                               now,       line.miktar, line.miktar, line.priced.birimfiyat};
        values << StoredLineValues(line.priced);
        db.Insert(QStringLiteral("INSERT INTO siparis_satir (siparis_id, sepet_sirano, stok_id,"
                                 " veren_id, tarih, ilkmiktar, miktar, ilkfiyat, %1)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, %2)")
                      .arg(StoredLineColumnNames(), StoredLinePlaceholders()),
                  values);
        // The delete repeats cari_id and sec = 1, so a line deselected or removed meanwhile
        // deletes nothing. Anything but one removed row throws, and the throw leaves the
        // transaction uncommitted.
        QSqlQuery removed =
            db.Exec(QStringLiteral("DELETE FROM sepet WHERE id = ? AND cari_id = ? AND sec = 1"),
                    {line.sirano, caller.customer.id});
        if (removed.numRowsAffected() != 1)
            throw platform::Error(
                QStringLiteral("The basket changed while the order was being saved"));
    }
    // Summed from the rows just inserted, inside the same transaction, so Commit makes header,
    // lines and totals visible together.
    RecomputeOrderTotals(db, siparisId);
    tx.Commit();
    return siparisId;
}

// Sums the five amount columns of every line of the order and writes them to its header; an order
// with no lines gets all zeros.
void RecomputeOrderTotals(Database &db, qint64 siparisId)
{
    double tutar = 0, indirim = 0, net = 0, vergi = 0, kdvli = 0;
    QSqlQuery q = db.Exec(QStringLiteral("SELECT tutar, indirimtutar, nettutar, vergitutari,"
                                         " kdvlitutar FROM siparis_satir WHERE siparis_id = ?"
                                         " ORDER BY id"),
                          {siparisId});
    // Each running sum is rounded to cents after every addition, in line id order: 0.1 + 0.2
    // stores 0.3, not 0.30000000000000004.
    while (q.next()) {
        tutar = Cents(tutar + q.value(0).toDouble());
        indirim = Cents(indirim + q.value(1).toDouble());
        net = Cents(net + q.value(2).toDouble());
        vergi = Cents(vergi + q.value(3).toDouble());
        kdvli = Cents(kdvli + q.value(4).toDouble());
    }
    db.Exec(QStringLiteral("UPDATE siparis SET tutar = ?, indirimtutar = ?, nettutar = ?,"
                           " vergitutari = ?, kdvlitutar = ? WHERE id = ?"),
            {tutar, indirim, net, vergi, kdvli, siparisId});
}

} // namespace appserver::orders
