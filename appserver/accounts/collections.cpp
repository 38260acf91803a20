/*
 * Books collections and payments and reads them back from a statement line. RecordCollection
 * checks the lines and sums them to cents before it writes anything, then inserts the tahsilat
 * header, one tahsilat_satir row per line, and last a statement line through AddMovement that
 * points back to the header. CollectionLines and CardPaymentNumber both start from a statement
 * line id and follow its tahsilat_id, to the collection's lines or to the card payment booked with
 * it.
 */
#include "collections.h"

#include "sqldates.h"
#include "statement.h"
#include "tablecopy.h"

#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"

#include <cmath>

namespace appserver::accounts {

using platform::FieldType;

RecordedCollection RecordCollection(Database &db, const Collection &collection)
{
    // A collection with no lines is refused before any row is written, so no header is ever stored
    // without lines.
    if (collection.lines.empty())
        throw platform::Error(QStringLiteral("Tahsilat satırı yok: %1").arg(collection.number));
    double total = 0;
    for (const CollectionLine &line : collection.lines) {
        // NaN, infinity, zero and negative amounts raise platform::Error with the document number,
        // still before any insert.
        if (!std::isfinite(line.amount) || line.amount <= 0)
            throw platform::Error(
                QStringLiteral("Geçersiz tahsilat tutarı: %1").arg(collection.number));
        // Each line is rounded to cents before it is added, and the running sum is rounded again,
        // so the total equals the sum of the stored line amounts: 0.125 and 2.3349 give 0.13 +
        // 2.33 = 2.46.
        total = platform::RoundHalfAwayFromZero(
            total + platform::RoundHalfAwayFromZero(line.amount, 2), 2);
    }
    // The same word is stored as the header's tur and as the statement line's kind.
    const QString kind =
        collection.isPayment ? QStringLiteral("Tediye") : QStringLiteral("Tahsilat");
    RecordedCollection recorded;
    recorded.total = total;
    // The header keeps the full date-time text and a separate HH:mm time; the total is the already
    // rounded sum.
    recorded.collectionId = db.Insert(
        QStringLiteral("INSERT INTO tahsilat (cari_id, tarih, saat, tur, evrakno, aciklama, tutar)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {collection.customerId, DateTimeText(collection.when),
         collection.when.toString(QStringLiteral("HH:mm")), kind, collection.number,
         collection.text, total});
    // A line without a due date stores NULL. Its amount is rounded the same way as in the total
    // above, so the lines add up to the header.
    for (const CollectionLine &line : collection.lines)
        db.Exec(QStringLiteral("INSERT INTO tahsilat_satir (tahsilat_id, cins, vade, tutar, kur, "
                               "kurtl, doviztutar, ref,"
                               " aciklama) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {recorded.collectionId, line.kind,
                 line.due ? QVariant(DateText(*line.due)) : QVariant(),
                 platform::RoundHalfAwayFromZero(line.amount, 2), line.currency, line.rate,
                 line.foreignAmount, line.reference, line.text});

    Movement movement;
    movement.customerId = collection.customerId;
    movement.when = collection.when;
    movement.kind = kind;
    movement.number = collection.number;
    movement.text = collection.text;
    (collection.isPayment ? movement.debit : movement.credit) = total;
    // Only payments get a due date, and it is the booking date itself.
    if (collection.isPayment)
        movement.due = collection.when.date();
    // This link is what CollectionLines and CardPaymentNumber follow from the statement line back
    // to the header.
    movement.collectionId = recorded.collectionId;
    recorded.movementId = AddMovement(db, movement);
    return recorded;
}

// The inner joins give no rows when the statement line has no collection behind it. Lines come in
// insertion order.
std::unique_ptr<platform::DataSet> CollectionLines(Database &db, qint64 movementId)
{
    // A line's own text wins, and the header's text is used when the line's text is empty.
    const std::unique_ptr<platform::DataSet> table =
        db.Table(QStringLiteral(
                     "SELECT t.tarih, t.tur, l.cins, t.evrakno, l.vade, l.tutar, l.kur, l.kurtl,"
                     " CASE WHEN l.aciklama <> '' THEN l.aciklama ELSE t.aciklama END, "
                     "l.doviztutar, l.ref, t.saat"
                     " FROM cari_hareket h JOIN tahsilat t ON t.id = h.tahsilat_id"
                     " JOIN tahsilat_satir l ON l.tahsilat_id = t.id WHERE h.id = ? ORDER BY l.id"),
                 {movementId},
                 {{"Tarih", FieldType::Date},
                  {"Turu", FieldType::String, 20},
                  {"Cins", FieldType::String, 20},
                  {"EvrakNo", FieldType::String, 30},
                  {"Vade", FieldType::Date},
                  {"Tutar", FieldType::Float},
                  {"Kur", FieldType::String, 5},
                  {"KurTL", FieldType::Float},
                  {"Aciklama", FieldType::String, 200},
                  {"DovizTutar", FieldType::Float},
                  {"Ref", FieldType::String, 30},
                  {"Saat", FieldType::String, 8}});
    // The new captions are taken by position, so they must stay in the order of the twelve columns
    // above.
    return Renamed(*table,
                   {QStringLiteral("Tarih"), QStringLiteral("Türü"), QStringLiteral("Cins"),
                    QStringLiteral("EvrakNo"), QStringLiteral("Vade"), QStringLiteral("Tutar"),
                    QStringLiteral("Kur"), QStringLiteral("KurTL"), QStringLiteral("Açıklama"),
                    QStringLiteral("Döviz Tutar"), QStringLiteral("Ref"), QStringLiteral("Saat")});
}

// A statement line without a card payment gives a null value, which toInt turns into 0.
qint32 CardPaymentNumber(Database &db, qint64 movementId)
{
    return db
        .Scalar(QStringLiteral("SELECT p.id FROM cari_hareket h JOIN sanalpos_odeme p ON "
                               "p.tahsilat_id = h.tahsilat_id"
                               " WHERE h.id = ?"),
                {movementId})
        .toInt();
}

} // namespace appserver::accounts
