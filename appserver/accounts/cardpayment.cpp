/*
 * Records a virtual POS card payment and produces its PDF receipt. RecordCardPaymentInTransaction
 * checks the amount, card digits, holder and customer. It inserts the payment row to get its
 * number, books a credit-card collection under a document number built from that number, draws the
 * receipt, and writes the collection id and PDF back onto the row. RecordCardPayment wraps this in
 * its own transaction; the in-transaction form is for callers that already hold one, as the demo
 * seeder does. CardPaymentPdf returns the stored receipt, or draws it again from the booking when
 * none is stored.
 */
#include "cardpayment.h"

#include "collections.h"
#include "pdfdocument.h"
#include "sqldates.h"
#include "statement.h"

#include "appserver/data/database.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

namespace appserver::accounts {
namespace {

// The upper limit in TL, the same one the error message states.
constexpr double kMaxAmount = 10000000;
constexpr int kMaxHolderLength = 100;

// Spaces and dashes are removed, then four to nineteen digits are required. For example, "1234
// 5678-9012 3456" gives "3456". Letters, or fewer than four digits, throw an error.
QString LastFourDigits(const QString &digits)
{
    QString plain = digits;
    plain.remove(QRegularExpression(QStringLiteral("[ -]")));
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]{4,19}$"));
    if (!kDigits.match(plain).hasMatch())
        throw platform::Error(QStringLiteral("Kart numarası geçersiz."));
    return plain.right(4);
}

// simulated is false by default. CardPaymentPdf never sets it, so a receipt drawn again has no
// test notice.
struct ReceiptData
{
    qint64 number;
    QDateTime when;
    QString customerCode, customerName, cardLast4, holder, approval, document;
    double amount;
    bool simulated = false;
};

QByteArray RenderReceipt(const ReceiptData &r)
{
    PdfDocument pdf(QStringLiteral("Sanal POS Ödeme Dekontu %1").arg(r.number));
    pdf.Heading(QStringLiteral("Sanal POS Ödeme Dekontu"));
    // The test notice goes above every field, so it is the first thing read on a test receipt.
    if (r.simulated)
        pdf.Paragraph(QStringLiteral("DENEME ÖDEMESİ: gerçek bir bankaya bağlı olmayan deneme "
                                     "sayfasından alınmıştır, karttan çekim yapılmamıştır."));
    pdf.Field(QStringLiteral("Dekont No:"), QString::number(r.number));
    pdf.Field(QStringLiteral("Tarih:"), r.when.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    pdf.Field(QStringLiteral("Cari Kod:"), r.customerCode);
    pdf.Field(QStringLiteral("Cari Adı:"), r.customerName);
    pdf.Field(QStringLiteral("Tutar:"), Money(r.amount) + QStringLiteral(" TL"));
    pdf.Field(QStringLiteral("Kart:"), QStringLiteral("**** **** **** ") + r.cardLast4);
    pdf.Field(QStringLiteral("Kart Sahibi:"), r.holder);
    pdf.Field(QStringLiteral("Onay Kodu:"), r.approval);
    pdf.Field(QStringLiteral("Evrak No:"), r.document);
    pdf.Space();
    pdf.Paragraph(QStringLiteral("Bu tutar cari hesabınıza tahsilat olarak işlenmiştir."));
    return pdf.Finish();
}

} // namespace

CardPaymentReceipt RecordCardPaymentInTransaction(Database &db, const CardPayment &payment)
{
    // NaN and infinity are rejected before rounding, because comparisons with NaN are false and
    // would let it through the range check.
    if (!std::isfinite(payment.amount))
        throw platform::Error(QStringLiteral("Ödeme tutarı geçersiz."));
    // The amount is rounded before the range check: 0.004 rounds to 0 and is rejected, while 0.005
    // rounds to 0.01 and is accepted.
    const double amount = platform::RoundHalfAwayFromZero(payment.amount, 2);
    if (amount < 0.01 || amount > kMaxAmount)
        throw platform::Error(
            QStringLiteral("Ödeme tutarı 0,01 ile 10.000.000,00 TL arasında olmalıdır."));
    const QString last4 = LastFourDigits(payment.cardDigits);
    const QString holder = payment.cardHolder.trimmed();
    // The length is checked after trimming, so surrounding spaces do not count.
    if (holder.size() > kMaxHolderLength)
        throw platform::Error(QStringLiteral("Kart sahibinin adı çok uzun."));
    QSqlQuery customer =
        db.Exec(QStringLiteral("SELECT kod, adi FROM cari WHERE id = ?"), {payment.customerId});
    // A customer number of 0 or less is rejected even though the query has already run; a number
    // with no customer row is rejected too.
    if (payment.customerId <= 0 || !customer.next())
        throw platform::Error(QStringLiteral("Cari bulunamadı: %1").arg(payment.customerId));

    ReceiptData receipt;
    // A missing or invalid time becomes the current time.
    receipt.when = payment.when.isValid() ? payment.when : QDateTime::currentDateTime();
    receipt.customerCode = customer.value(0).toString();
    receipt.customerName = customer.value(1).toString();
    receipt.cardLast4 = last4;
    receipt.holder = holder;
    receipt.amount = amount;
    receipt.simulated = payment.simulated;
    // An empty or blank approval code is replaced by six random digits from the global generator,
    // not a seeded one. A given code is trimmed and cut to 20 characters.
    receipt.approval = payment.approvalCode.trimmed().isEmpty()
                           ? QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000u),
                                                      6, 10, QLatin1Char('0'))
                           : payment.approvalCode.trimmed().left(20);

    // The number is known once the row exists; the document number and receipt follow it.
    const qint64 number = db.Insert(
        QStringLiteral("INSERT INTO sanalpos_odeme (cari_id, tahsilat_id, tarih, tutar, kartson4, "
                       "kartsahibi, onaykodu)"
                       " VALUES (?, NULL, ?, ?, ?, ?, ?)"),
        {payment.customerId, DateTimeText(receipt.when), amount, last4, holder, receipt.approval});
    receipt.number = number;
    // The document number is SP followed by the row number padded to eight digits. For example,
    // row 42 gives SP00000042.
    receipt.document = QStringLiteral("SP%1").arg(number, 8, 10, QLatin1Char('0'));

    Collection collection;
    collection.customerId = payment.customerId;
    collection.when = receipt.when;
    collection.number = receipt.document;
    collection.text = QStringLiteral("Sanal POS ödemesi, kart **** %1").arg(last4);
    // A test payment's text is prefixed, so the statement shows that no card was charged.
    if (payment.simulated)
        collection.text = QStringLiteral("Deneme ödemesi (çekim yok), ") + collection.text;
    CollectionLine line;
    line.kind = QStringLiteral("Kredi Kartı");
    line.due = receipt.when.date();
    line.amount = amount;
    line.reference = receipt.approval;
    collection.lines.push_back(line);
    const RecordedCollection recorded = RecordCollection(db, collection);

    CardPaymentReceipt result;
    // The row number is narrowed to 32 bits here.
    result.number = qint32(number);
    result.collectionId = recorded.collectionId;
    result.movementId = recorded.movementId;
    result.pdf = RenderReceipt(receipt);
    // tahsilat_id stays NULL until this update. CardPaymentPdf joins on it, so until this update
    // runs the payment cannot be found by number.
    db.Exec(QStringLiteral("UPDATE sanalpos_odeme SET tahsilat_id = ?, pdf = ? WHERE id = ?"),
            {recorded.collectionId, result.pdf, number});
    return result;
}

CardPaymentReceipt RecordCardPayment(Database &db, const CardPayment &payment)
{
    // The payment and its collection are committed together, and only after the recording returns
    // without throwing.
    Transaction tx(db);
    CardPaymentReceipt receipt = RecordCardPaymentInTransaction(db, payment);
    tx.Commit();
    return receipt;
}

QByteArray CardPaymentPdf(Database &db, qint64 number)
{
    QSqlQuery query = db.Exec(
        QStringLiteral("SELECT p.pdf, p.tarih, c.kod, c.adi, p.kartson4, p.kartsahibi, p.onaykodu,"
                       " t.evrakno, p.tutar FROM sanalpos_odeme p JOIN cari c ON c.id = p.cari_id"
                       " JOIN tahsilat t ON t.id = p.tahsilat_id WHERE p.id = ?"),
        {number});
    // An unknown number, or a payment not yet linked to a collection, gives an empty array.
    if (!query.next())
        return QByteArray();
    const QByteArray stored = query.value(0).toByteArray();
    // A stored receipt is returned as it is, with its original test notice if it had one.
    if (!stored.isEmpty())
        return stored;
    // A payment booked without its receipt: draw it from the booking.
    ReceiptData receipt;
    receipt.number = number;
    // Only the first nineteen characters are read, with a T separator turned into a space, so
    // fractional seconds or a time zone after them are dropped.
    receipt.when = QDateTime::fromString(
        query.value(1).toString().left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    receipt.customerCode = query.value(2).toString();
    receipt.customerName = query.value(3).toString();
    receipt.cardLast4 = query.value(4).toString();
    receipt.holder = query.value(5).toString();
    receipt.approval = query.value(6).toString();
    receipt.document = query.value(7).toString();
    receipt.amount = query.value(8).toDouble();
    return RenderReceipt(receipt);
}

} // namespace appserver::accounts
