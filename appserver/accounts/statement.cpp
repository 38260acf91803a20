/*
 * Writes customer account movements to cari_hareket and reads them back as statements, balances
 * and overdue amounts. Dates are compared as the text DateText and DateTimeText produce, so every
 * bound is a midnight string, and a day range ends at the following midnight, which is excluded.
 * Sums are rounded to two places only after summing, and kCent decides which amounts count as
 * zero. The statement queries return typed DataSets whose column lists must follow the order of
 * their SELECT.
 */
#include "statement.h"

#include "sqldates.h"

#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/core/numberformat.h"

#include <QLocale>
#include <QSqlQuery>
#include <cmath>

namespace appserver::accounts {
namespace {

using platform::FieldType;

// Amounts below half a cent count as zero: the sums are of rounded amounts in floating point.
constexpr double kCent = 0.005;

// The statement SELECT returns its twelve values in this order, so a change to either side needs
// the same change to the other.
const std::vector<Column> kStatementColumns = {
    {"CARINO", FieldType::Integer},       {"TARIH", FieldType::Date},
    {"TURADI", FieldType::String, 30},    {"EVRAK", FieldType::String, 30},
    {"BORC", FieldType::Float},           {"ALACAK", FieldType::Float},
    {"KUR", FieldType::String, 5},        {"BAKIYE", FieldType::Float},
    {"D", FieldType::String, 1},          {"IDNO", FieldType::Integer},
    {"ACIKLAMA", FieldType::String, 200}, {"VADE", FieldType::Date},
};

// The running balance is taken over every line up to the end of the range, so a range that
// starts later still shows the balance carried from before it.
QString StatementSql(bool ranged)
{
    // Placeholders in order: the customer id, then for a ranged query the exclusive end and the
    // inclusive start. The inner filter stops the running sum at the end of the range, and the
    // outer filter hides the earlier lines. Example: +100 on day 1 and -30 on day 5, with the
    // range starting on day 3, show only the day 5 line, with balance 70. D is 'B' above half a
    // cent, 'A' below minus half a cent, and blank otherwise.
    return QStringLiteral(
               "SELECT x.cari_id, x.tarih, x.tur, x.evrakno, x.borc, x.alacak, x.kur, x.bakiye,"
               " CASE WHEN x.bakiye > 0.005 THEN 'B' WHEN x.bakiye < -0.005 THEN 'A' ELSE ' ' END,"
               " x.id, x.aciklama, x.vade FROM ("
               "  SELECT h.id, h.cari_id, h.tarih, h.tur, h.evrakno, h.borc, h.alacak, h.kur, "
               "h.aciklama, h.vade,"
               // Amounts are whole cents: rounding the sum drops what floating point adds (and -0).
               "  ROUND(CAST(SUM(h.borc - h.alacak) OVER (ORDER BY h.tarih, h.id ROWS UNBOUNDED "
               "PRECEDING)"
               "  AS NUMERIC), 2) + 0.0 AS bakiye"
               "  FROM cari_hareket h WHERE h.cari_id = ?") +
           (ranged ? QStringLiteral(" AND h.tarih < ?) x WHERE x.tarih >= ?")
                   : QStringLiteral(") x")) +
           QStringLiteral(" ORDER BY x.tarih, x.id");
}

QVariant OptionalDate(const std::optional<QDate> &date)
{
    // A missing due date is bound as SQL NULL, not as an empty string.
    return date ? QVariant(DateText(*date)) : QVariant();
}

QVariant OptionalId(qint64 id)
{
    // An id of zero or below means no link and is stored as NULL.
    return id > 0 ? QVariant(id) : QVariant();
}

} // namespace

QString Money(double value)
{
    // The pattern always gives two decimals, with the separators of the Turkish locale.
    return platform::FormatFloat(QStringLiteral("#,###,##0.00"), value,
                                 QLocale(QLocale::Turkish, QLocale::Turkey));
}

qint64 AddMovement(Database &db, const Movement &m)
{
    // The currency is always stored as 'TL'. The time of day is kept, so statement order within a
    // day follows tarih and then id.
    return db.Insert(
        QStringLiteral(
            "INSERT INTO cari_hareket (cari_id, tarih, tur, evrakno, aciklama, borc, alacak,"
            " kur, vade, fatura_id, tahsilat_id) VALUES (?, ?, ?, ?, ?, ?, ?, 'TL', ?, ?, ?)"),
        {m.customerId, DateTimeText(m.when), m.kind, m.number, m.text, m.debit, m.credit,
         OptionalDate(m.due), OptionalId(m.invoiceId), OptionalId(m.collectionId)});
}

std::unique_ptr<platform::DataSet> StatementTable(Database &db, qint64 customerId)
{
    // The customer's whole history; an unknown customer gives an empty table.
    return db.Table(StatementSql(false), {customerId}, kStatementColumns);
}

std::unique_ptr<platform::DataSet> StatementTable(Database &db, qint64 customerId,
                                                  const DayRange &days)
{
    // until is bound before from, matching the placeholder order of the ranged SQL.
    return db.Table(StatementSql(true), {customerId, days.until, days.from}, kStatementColumns);
}

std::unique_ptr<platform::DataSet> StatementHeading(Database &db, qint64 customerId,
                                                    const QDate &first)
{
    // One row holds the customer and its totals before first, which is the opening balance of a
    // ranged statement. The date is bound twice: once as the shown TARIH and once as the bound. An
    // unknown customer gives no row; a customer with no earlier movements gets zeros through
    // COALESCE.
    return db.Table(QStringLiteral("SELECT c.id, c.kod, c.adi, CAST(? AS TEXT), x.borc, x.alacak,"
                                   " ROUND(CAST(x.borc - x.alacak AS NUMERIC), 2) + 0.0,"
                                   " CASE WHEN x.borc - x.alacak > 0.005 THEN 'B' WHEN x.borc - "
                                   "x.alacak < -0.005 THEN 'A' ELSE ' ' END"
                                   " FROM cari c CROSS JOIN (SELECT COALESCE(SUM(h.borc), 0) AS "
                                   "borc, COALESCE(SUM(h.alacak), 0) AS alacak"
                                   "  FROM cari_hareket h WHERE h.cari_id = ? AND h.tarih < ?) x"
                                   " WHERE c.id = ?"),
                    {DateText(first), customerId, DateText(first), customerId},
                    {{"CARINO", FieldType::Integer},
                     {"CARIKOD", FieldType::String, 25},
                     {"CARIADI", FieldType::String, 100},
                     {"TARIH", FieldType::Date},
                     {"BORC", FieldType::Float},
                     {"ALACAK", FieldType::Float},
                     {"BAKIYE", FieldType::Float},
                     {"D", FieldType::String, 1}});
}

std::optional<double> Balance(Database &db, qint64 customerId)
{
    // The subquery lets an existing customer with no movements give 0, while an unknown customer
    // gives no row at all.
    QSqlQuery query = db.Exec(
        QStringLiteral("SELECT (SELECT COALESCE(SUM(h.borc - h.alacak), 0) FROM cari_hareket h"
                       " WHERE h.cari_id = c.id) FROM cari c WHERE c.id = ?"),
        {customerId});
    // No row means the customer does not exist; callers tell this apart from a zero balance.
    if (!query.next())
        return std::nullopt;
    return platform::RoundHalfAwayFromZero(query.value(0).toDouble(), 2);
}

double BalanceAt(Database &db, qint64 customerId, const QDate &day)
{
    // Counts movements up to the end of day by bounding at the following midnight. Unlike Balance,
    // an unknown customer simply gives 0.
    return platform::RoundHalfAwayFromZero(
        db.Scalar(QStringLiteral("SELECT COALESCE(SUM(borc - alacak), 0) FROM cari_hareket WHERE "
                                 "cari_id = ? AND tarih < ?"),
                  {customerId, DateText(day.addDays(1))})
            .toDouble(),
        2);
}

QString BalanceText(Database &db, qint64 customerId)
{
    const std::optional<double> balance = Balance(db, customerId);
    // An unknown customer gives an empty string.
    if (!balance)
        return QString();
    // -0.00 would read as a debt of nothing.
    return QString::number(std::abs(*balance) < kCent ? 0.0 : *balance, 'f', 2);
}

Overdue OverdueDebt(Database &db, qint64 customerId, const QDate &today)
{
    // The account as it stood at the end of `today`: later movements do not count yet.
    const QString until = DateText(today.addDays(1));
    // All credits up to today are spent on debts in order of due date, oldest first. Example:
    // debts of 100 due on day 1 and 50 due on day 10, with 60 credited and today on day 5, leave
    // 40 open from day 1, which is overdue. The day 10 debt stops the loop.
    double credits = db.Scalar(QStringLiteral("SELECT COALESCE(SUM(alacak), 0) FROM cari_hareket"
                                              " WHERE cari_id = ? AND tarih < ?"),
                               {customerId, until})
                         .toDouble();
    // A debit without a due date is due on its own date.
    QSqlQuery debts =
        db.Exec(QStringLiteral("SELECT borc, COALESCE(vade, tarih) AS due FROM cari_hareket"
                               " WHERE cari_id = ? AND borc > 0 AND tarih < ? ORDER BY due, id"),
                {customerId, until});
    Overdue overdue;
    while (debts.next()) {
        const double debt = debts.value(0).toDouble();
        const double paid = std::min(debt, credits);
        credits -= paid;
        const double open = debt - paid;
        if (open < kCent)
            continue;
        // The first ten characters are the date part of the stored timestamp text.
        const QDate due = QDate::fromString(debts.value(1).toString().left(10), Qt::ISODate);
        // A debt due today is not yet overdue, and a due date that cannot be read also ends the
        // scan.
        if (!due.isValid() || due >= today)
            break; // later debts fall due later still
        overdue.amount += open;
        // Rows arrive sorted by due date, so the first open past-due debt has the oldest due date.
        if (!overdue.oldestDue.isValid())
            overdue.oldestDue = due;
    }
    // Rounded once, after all the partial amounts are added.
    overdue.amount = platform::RoundHalfAwayFromZero(overdue.amount, 2);
    return overdue;
}

QString OverdueWarning(Database &db, qint64 customerId, const QDate &today)
{
    const Overdue overdue = OverdueDebt(db, customerId, today);
    // With nothing overdue, oldestDue is invalid, so it is never formatted.
    if (overdue.amount < kCent)
        return QString();
    // %3 is the days from the oldest due date to today; it is at least 1, because only debts due
    // before today are counted.
    return QStringLiteral("Vadesi geçmiş %1 TL borcunuz bulunmaktadır. En eski vade: %2 (%3 gün)")
        .arg(Money(overdue.amount), overdue.oldestDue.toString(QStringLiteral("dd.MM.yyyy")))
        .arg(overdue.oldestDue.daysTo(today));
}

} // namespace appserver::accounts
