/*
 * Books sales invoices and returns, and reads their lines and totals back. RecordInvoice checks
 * every line before writing, then inserts the header. For each line it works out the amounts with
 * AmountsOf, inserts the line and adds the rounded amounts to the totals. It then writes those
 * totals into the header and posts a statement line linked through fatura_id. InvoiceLines builds
 * its query from kLineColumns and starts from a statement line of a given customer; InvoiceTotals
 * reads the totals stored on the header.
 */
#include "invoices.h"

#include "sqldates.h"
#include "statement.h"

#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"

#include <cmath>

namespace appserver::accounts {
namespace {

using platform::FieldType;

// Rounds half away from zero to two decimals; every stored amount goes through this.
double Cents(double value)
{
    return platform::RoundHalfAwayFromZero(value, 2);
}

// Rejects NaN, infinities and negative values; zero passes.
bool NonNegative(double value)
{
    return std::isfinite(value) && value >= 0;
}

// Runs before any insert, so a bad line leaves nothing written. Quantity must be positive and
// finite, both discounts between 0 and 100, and price, VAT rate and expense non-negative.
void Check(const Invoice &invoice)
{
    if (invoice.lines.empty())
        throw platform::Error(QStringLiteral("Fatura satırı yok: %1").arg(invoice.number));
    for (const InvoiceLine &line : invoice.lines) {
        if (!std::isfinite(line.quantity) || line.quantity <= 0 || !NonNegative(line.unitPrice) ||
            !NonNegative(line.discount1) || line.discount1 > 100 || !NonNegative(line.discount2) ||
            line.discount2 > 100 || !NonNegative(line.vatRate) || !NonNegative(line.expense))
            throw platform::Error(
                QStringLiteral("Geçersiz fatura satırı: %1 %2").arg(invoice.number, line.code));
    }
}

// The per-line amounts in lira, each already rounded to cents.
struct LineAmounts
{
    double gross, discount, netUnitPrice, net, tax;
};

// The two discounts compound rather than add. Quantity 3 at 10 with discounts 10 and 5 gives
// factor 0.9 × 0.95 = 0.855, gross 30.00, discounted 25.65 and discount 4.35. The net unit price
// is 8.55 and leaves the expense out. An expense of 2 makes net 27.65, and VAT 20 makes tax 5.53.
LineAmounts AmountsOf(const InvoiceLine &line)
{
    const double factor = (1 - line.discount1 / 100) * (1 - line.discount2 / 100);
    LineAmounts a{};
    a.gross = Cents(line.quantity * line.unitPrice);
    const double discounted = Cents(a.gross * factor);
    a.discount = Cents(a.gross - discounted);
    a.netUnitPrice = Cents(line.unitPrice * factor);
    a.net = Cents(discounted + line.expense);
    a.tax = Cents(a.net * line.vatRate / 100);
    return a;
}

// An invalid date-time is stored as NULL instead of as text.
QVariant OptionalTime(const QDateTime &when)
{
    return when.isValid() ? QVariant(DateTimeText(when)) : QVariant();
}

// The invoice window's columns: the SQL that gives each one and its wire type.
struct LineColumn
{
    // The expression selected for the column, in the alias of InvoiceLines' joins (l line, f
    // header, c customer, s salesperson).
    const char *sql;
    Column column;
};

// The order of entries is the order of the columns sent to the invoice window. The constant
// entries only fill the layout.
const LineColumn kLineColumns[] = {
    {"l.oemno", {"OEMNO", FieldType::String, 50}},
    {"l.stokadi", {"STOKADI", FieldType::String, 100}},
    {"l.finishkod", {"FINISHKOD", FieldType::String, 50}},
    {"l.marka", {"MARKA", FieldType::String, 50}},
    {"l.model", {"MODEL", FieldType::String, 50}},
    {"l.anagrup", {"ANAGRUP", FieldType::String, 50}},
    {"l.birim", {"BIRIM", FieldType::String, 10}},
    {"l.miktar", {"STOKHAR_MIKTAR", FieldType::Float}},
    {"l.birimfiyat", {"STOKHAR_TLBIRIMFIYATI", FieldType::Float}},
    {"l.tutar", {"STOKHAR_TLTUTAR", FieldType::Float}},
    {"l.indirim1", {"STOKHAR_INDIRIM1", FieldType::Float}},
    {"l.indirim2", {"STOKHAR_INDIRIM2", FieldType::Float}},
    {"l.kdv", {"KDV", FieldType::Float}},
    {"l.toplamindirim", {"STOKHAR_TOPLAMINDIRIM", FieldType::Float}},
    {"l.masraf", {"STOKHAR_TOPLAMMASRAF", FieldType::Float}},
    {"l.netbirimfiyat", {"STOKHAR_NETTLBIRIMFIYATI", FieldType::Float}},
    {"l.nettutar", {"STOKHAR_NETTLTUTAR", FieldType::Float}},
    {"l.ozelkod", {"OZELKOD", FieldType::String, 50}},
    {"l.barkod", {"BARKOD", FieldType::String, 50}},
    {"f.tarih", {"STOKHAR_HAREKETTARIHI", FieldType::Date}},
    {"f.tur", {"STOKHAR_HAREKETTIPI2", FieldType::String, 50}},
    {"f.evrakno", {"EVRAKNO", FieldType::String, 30}},
    {"l.vergi", {"STOKHAR_TLVERGI", FieldType::Float}},
    {"f.irsaliyeno", {"IRSALIYEEVRAKNO", FieldType::String, 30}},
    {"f.irsaliyetarih", {"STOKHAR_IRSTARIHI", FieldType::Date}},
    {"l.aciklama", {"SATIRACIKLMASI", FieldType::String, 100}},
    {"f.saat", {"STOKHAR_SAAT", FieldType::String, 8}},
    {"f.vadegun", {"STOKHAR_VADE", FieldType::Integer}},
    {"f.siparisno", {"SIPARISEVRAKNO", FieldType::String, 30}},
    {"f.siparistarih", {"SIPARISTARIHI", FieldType::Date}},
    {"CASE WHEN f.yon > 0 THEN 'Satış İrsaliyesi' ELSE 'İade İrsaliyesi' END",
     {"IRSALIYETIP2", FieldType::String, 30}},
    // Kept for the window's hidden columns: this server invoices in lira with two discounts.
    {"0.0", {"STOKHAR_INDIRIM3", FieldType::Float}},
    {"0.0", {"STOKHAR_INDIRIM4", FieldType::Float}},
    {"0.0", {"STOKHAR_INDIRIM5", FieldType::Float}},
    {"0.0", {"STOKHAR_INDIRIM6", FieldType::Float}},
    {"0.0", {"STOKHAR_INDIRIM7", FieldType::Float}},
    {"0.0", {"STOKHAR_INDIRIM8", FieldType::Float}},
    {"0.0", {"STOKHAR_DOVIZBIRIMFIYATI", FieldType::Float}},
    {"0.0", {"STOKHAR_DOVIZVERGI", FieldType::Float}},
    {"0.0", {"STOKHAR_DOVIZTUTAR", FieldType::Float}},
    {"''", {"STOKHAR_PARTI", FieldType::String, 20}},
    {"''", {"STOKHAR_BEDEN", FieldType::String, 20}},
    {"''", {"STOKHAR_RENK", FieldType::String, 20}},
    {"0.0", {"STOKHAR_MASRAF1", FieldType::Float}},
    {"0.0", {"STOKHAR_MASRAF2", FieldType::Float}},
    {"0.0", {"STOKHAR_DOVIZTOPLAMINDIRIM", FieldType::Float}},
    {"0.0", {"STOKHAR_DOVIZTOPLAMMASRAF", FieldType::Float}},
    {"0.0", {"STOKHAR_NETDOVIZBIRIMFIYATI", FieldType::Float}},
    {"0.0", {"STOKHAR_NETDOVIZTUTAR", FieldType::Float}},
    {"1.0", {"STOKHAR_KURTL", FieldType::Float}},
    {"CASE WHEN f.siparisno <> '' THEN 1 ELSE 0 END", {"SIPARISTIPI", FieldType::Integer}},
    {"CASE WHEN f.yon > 0 THEN 1 ELSE 2 END", {"IRSALIYETIPINO", FieldType::Integer}},
    {"c.kod", {"STOKCARIKOD", FieldType::String, 25}},
    {"0", {"SUBE_NO", FieldType::Integer}},
    {"f.cari_id", {"STOKHAR_CARINO", FieldType::Integer}},
    {"'TL'", {"KUR_KURSIMGE", FieldType::String, 5}},
    {"COALESCE(s.adi, '')", {"SATICIADI", FieldType::String, 50}},
    {"l.ureticikodu", {"URETICIKODU", FieldType::String, 50}},
    {"l.dpkod", {"DPKOD", FieldType::String, 50}},
    {"l.kod", {"ENADI", FieldType::String, 50}},
};

} // namespace

RecordedInvoice RecordInvoice(Database &db, const Invoice &invoice)
{
    Check(invoice);
    // Stored as yon; the kLineColumns CASE expressions read it back to tell a sale from a return.
    const int sign = invoice.isReturn ? -1 : 1;
    RecordedInvoice recorded;
    // A salesperson id of 0 or less is stored as NULL, and so is an unset delivery or order date.
    recorded.invoiceId =
        db.Insert(QStringLiteral("INSERT INTO fatura (cari_id, tarih, saat, evrakno, tur, yon, "
                                 "satici_id, vadegun, irsaliyeno,"
                                 " irsaliyetarih, siparisno, siparistarih, aciklama) VALUES (?, ?, "
                                 "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {invoice.customerId, DateTimeText(invoice.when),
                   invoice.when.toString(QStringLiteral("HH:mm")), invoice.number,
                   invoice.isReturn ? QStringLiteral("Satış İade Faturası")
                                    : QStringLiteral("Satış Faturası"),
                   sign, invoice.salespersonId > 0 ? QVariant(invoice.salespersonId) : QVariant(),
                   invoice.termDays, invoice.deliveryNote, OptionalTime(invoice.deliveryDate),
                   invoice.orderNumber, OptionalTime(invoice.orderDate), invoice.text});

    double gross = 0, discount = 0, expense = 0, net = 0, tax = 0;
    // sira counts from 1 in input order, and InvoiceLines sorts by it.
    int order = 0;
    for (const InvoiceLine &line : invoice.lines) {
        const LineAmounts a = AmountsOf(line);
        db.Exec(QStringLiteral(
                    "INSERT INTO fatura_satir (fatura_id, sira, stok_id, kod, barkod, oemno, "
                    "stokadi, finishkod,"
                    " marka, model, anagrup, departman, birim, ozelkod, ureticikodu, dpkod, "
                    "aciklama, miktar,"
                    " birimfiyat, indirim1, indirim2, kdv, masraf, tutar, toplamindirim, "
                    "netbirimfiyat, nettutar,"
                    " vergi) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {recorded.invoiceId,
                 ++order,
                 line.stockId > 0 ? QVariant(line.stockId) : QVariant(),
                 line.code,
                 line.barcode,
                 line.oem,
                 line.name,
                 line.finish,
                 line.brand,
                 line.model,
                 line.group,
                 line.department,
                 line.unit,
                 line.specialCode,
                 line.makerCode,
                 line.dpCode,
                 line.text,
                 line.quantity,
                 line.unitPrice,
                 line.discount1,
                 line.discount2,
                 line.vatRate,
                 line.expense,
                 a.gross,
                 a.discount,
                 a.netUnitPrice,
                 a.net,
                 a.tax});
        // Header totals are sums of the rounded line amounts, each sum rounded again, so they
        // match the stored lines. Expense is summed separately although it is already inside net.
        gross = Cents(gross + a.gross);
        discount = Cents(discount + a.discount);
        expense = Cents(expense + line.expense);
        net = Cents(net + a.net);
        tax = Cents(tax + a.tax);
    }
    // Total with VAT is net plus tax: the 27.65 and 5.53 line alone gives 33.18.
    recorded.total = Cents(net + tax);
    // The header's totals can only be written once every line has been summed, hence an update
    // after the line inserts; toplam holds the gross sum.
    db.Exec(QStringLiteral("UPDATE fatura SET toplam = ?, toplamindirim = ?, toplammasraf = ?, "
                           "matrah = ?, kdvtutar = ?,"
                           " kdvdahil = ? WHERE id = ?"),
            {gross, discount, expense, net, tax, recorded.total, recorded.invoiceId});

    Movement movement;
    movement.customerId = invoice.customerId;
    movement.when = invoice.when;
    movement.kind =
        invoice.isReturn ? QStringLiteral("Satış İade Faturası") : QStringLiteral("Satış Faturası");
    movement.number = invoice.number;
    movement.text = invoice.text;
    (invoice.isReturn ? movement.credit : movement.debit) = recorded.total;
    // Only sales fall due: a sale with 30 term days is due 30 days after its date.
    if (!invoice.isReturn)
        movement.due = invoice.when.date().addDays(invoice.termDays);
    // This is the link InvoiceLines and InvoiceTotals follow from the statement line to the
    // invoice.
    movement.invoiceId = recorded.invoiceId;
    recorded.movementId = AddMovement(db, movement);
    return recorded;
}

// The statement line must belong to customerId as well, so another customer's movement id returns
// no rows.
std::unique_ptr<platform::DataSet> InvoiceLines(Database &db, qint64 customerId, qint64 movementId)
{
    QStringList select;
    std::vector<Column> columns;
    for (const LineColumn &c : kLineColumns) {
        select << QString::fromUtf8(c.sql);
        columns.push_back(c.column);
    }
    return db.Table(
        QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
            QStringLiteral(
                " FROM cari_hareket h JOIN fatura f ON f.id = h.fatura_id"
                " JOIN fatura_satir l ON l.fatura_id = f.id JOIN cari c ON c.id = f.cari_id"
                " LEFT JOIN satici s ON s.id = f.satici_id"
                " WHERE h.id = ? AND h.cari_id = ? ORDER BY l.sira"),
        {movementId, customerId}, columns);
}

// One row, or none when the statement line has no invoice. Unlike InvoiceLines, this does not
// check the customer.
std::unique_ptr<platform::DataSet> InvoiceTotals(Database &db, qint64 movementId)
{
    return db.Table(
        QStringLiteral(
            "SELECT f.toplam, f.toplamindirim, f.toplammasraf, f.matrah, f.kdvtutar, f.kdvdahil,"
            " f.evrakno, f.tarih, f.cari_id FROM cari_hareket h JOIN fatura f ON f.id = h.fatura_id"
            " WHERE h.id = ?"),
        {movementId},
        {{"TOPLAM", FieldType::Float},
         {"TOPLAMINDIRIM", FieldType::Float},
         {"TOPLAMMASRAF", FieldType::Float},
         {"MATRAH", FieldType::Float},
         {"KDVTUTAR", FieldType::Float},
         {"KDVDAHIL", FieldType::Float},
         {"EVRAKNO", FieldType::String, 30},
         {"TARIH", FieldType::Date},
         {"CARINO", FieldType::Integer}});
}

} // namespace appserver::accounts
