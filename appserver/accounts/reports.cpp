/*
 * Produces the account report PDFs. ReportPdf checks the request and chooses one of three
 * builders: a single customer's summary, every visible customer's open balance, or one customer's
 * sales by month. Each builder first confirms the customer through the caller's scope (or adds the
 * scope condition to its query). It then gathers rows as formatted strings and writes headings,
 * fields and tables into a PdfDocument in reading order before calling Finish. Balances are debit
 * minus credit, shown as an absolute amount followed by Mark's letter for the sign.
 */
#include "reports.h"

#include "pdfdocument.h"
#include "sqldates.h"
#include "statement.h"

#include "appserver/auth/scope.h"
#include "appserver/data/database.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"

#include <QSqlQuery>
#include <cmath>
#include <vector>

namespace appserver::accounts {
namespace {

using Columns = std::vector<PdfDocument::Column>;

QString Day(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// Only the first ten characters are parsed, so a stored timestamp keeps just its date part. A null
// or non-ISO value gives an invalid QDate, which callers show as an empty cell or "-".
QDate DayOf(const QVariant &stored)
{
    return QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

// The fields are filled in the order of VisibleCustomer's SELECT columns.
struct CustomerInfo
{
    qint64 id;
    QString code, name, salesperson, contact, phone, city;
    int termDays;
};

// The customer id binds first, because its placeholder precedes the scope condition. A missing
// customer and one outside the scope both end in the same "not found" error.
CustomerInfo VisibleCustomer(Database &db, const auth::Scope &user, qint64 customerId)
{
    QVariantList values{customerId};
    const QString scope = user.Condition(QStringLiteral("c"), values);
    QSqlQuery query =
        db.Exec(QStringLiteral("SELECT c.id, c.kod, c.adi, COALESCE(s.adi, ''), c.yetkili, c.tel1,"
                               " c.ilce || '/' || c.sehir, c.vadegun FROM cari c"
                               " LEFT JOIN satici s ON s.id = c.satici_id WHERE c.id = ? AND ") +
                    scope,
                values);
    if (!query.next())
        throw platform::Error(QStringLiteral("Cari bulunamadı: %1").arg(customerId));
    // The city is built with standard || concatenation in SQL, so a NULL district or city gives
    // NULL here, which becomes an empty string.
    return {query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toString(),   query.value(4).toString(), query.value(5).toString(),
            query.value(6).toString(),   query.value(7).toInt()};
}

void CustomerFields(PdfDocument &pdf, const CustomerInfo &c)
{
    pdf.Field(QStringLiteral("Cari Kod:"), c.code);
    pdf.Field(QStringLiteral("Cari Adı:"), c.name);
    pdf.Field(QStringLiteral("Satıcı:"), c.salesperson);
    pdf.Field(QStringLiteral("Yetkili:"), c.contact);
    pdf.Field(QStringLiteral("Telefon:"), c.phone);
    pdf.Field(QStringLiteral("İlçe/İl:"), c.city);
    pdf.Field(QStringLiteral("Vade (Gün):"), QString::number(c.termDays));
}

// Amounts within half a cent of zero get a blank mark. For example, 12.5 gives B, -3 gives A and
// 0.004 gives a blank.
QString Mark(double balance)
{
    return balance > 0.005    ? QStringLiteral("B")
           : balance < -0.005 ? QStringLiteral("A")
                              : QStringLiteral(" ");
}

// One customer's account at a day: balance, overdue debt and the last movements.
QByteArray CustomerSummary(Database &db, const auth::Scope &user, qint64 customerId,
                           const QDate &day)
{
    // The scope check comes first, so a customer the user may not see causes an error before any
    // balance query runs or any PDF is started.
    const CustomerInfo customer = VisibleCustomer(db, user, customerId);
    const double balance = BalanceAt(db, customerId, day);
    const Overdue overdue = OverdueDebt(db, customerId, day);

    // With no orientation given, the document is portrait.
    PdfDocument pdf(QStringLiteral("Cari Özeti %1").arg(customer.code));
    pdf.Heading(QStringLiteral("Cari Özeti — %1").arg(Day(day)));
    CustomerFields(pdf, customer);
    pdf.Field(QStringLiteral("Bakiye:"),
              Money(std::abs(balance)) + QStringLiteral(" TL ") + Mark(balance));
    pdf.Field(QStringLiteral("Vadesi Geçen:"), Money(overdue.amount) + QStringLiteral(" TL"));
    pdf.Field(QStringLiteral("En Eski Vade:"),
              overdue.oldestDue.isValid() ? Day(overdue.oldestDue) : QStringLiteral("-"));
    pdf.Space();
    pdf.Paragraph(QStringLiteral("Son hareketler"));

    // The last 30 movements up to the day, shown oldest first with the balance after each.
    QSqlQuery query =
        db.Exec(QStringLiteral(
                    "SELECT x.tarih, x.tur, x.evrakno, x.borc, x.alacak, x.vade, x.bakiye FROM ("
                    " SELECT h.id, h.tarih, h.tur, h.evrakno, h.borc, h.alacak, h.vade,"
                    " SUM(h.borc - h.alacak) OVER (ORDER BY h.tarih, h.id ROWS UNBOUNDED PRECEDING)"
                    " AS bakiye FROM cari_hareket h WHERE h.cari_id = ? AND h.tarih < ?) x"
                    " ORDER BY x.tarih DESC, x.id DESC LIMIT 30"),
                {customerId, DateText(day.addDays(1))});
    std::vector<QStringList> rows;
    while (query.next()) {
        const double rowBalance = query.value(6).toDouble();
        const QDate due = DayOf(query.value(5));
        // The query returns newest first, so inserting each row at the front puts the table in
        // oldest-first order.
        rows.insert(rows.begin(),
                    {Day(DayOf(query.value(0))), query.value(1).toString(),
                     query.value(2).toString(), Money(query.value(3).toDouble()),
                     Money(query.value(4).toDouble()), due.isValid() ? Day(due) : QString(),
                     Money(std::abs(rowBalance)) + QLatin1Char(' ') + Mark(rowBalance)});
    }
    pdf.Table(Columns{{QStringLiteral("Tarih"), 2},
                      {QStringLiteral("Tür"), 3},
                      {QStringLiteral("Evrak No"), 3},
                      {QStringLiteral("Borç"), 2, true},
                      {QStringLiteral("Alacak"), 2, true},
                      {QStringLiteral("Vade"), 2},
                      {QStringLiteral("Bakiye"), 3, true}},
              rows);
    return pdf.Finish();
}

// Every visible customer with an open balance at the day, with what of it is overdue.
QByteArray Receivables(Database &db, const auth::Scope &user, const QString &salesperson,
                       const QDate &day)
{
    // This date binds the placeholder in the balance subquery. That subquery comes before the
    // WHERE in the SQL, so the date must come before the scope's values.
    QVariantList values{DateText(day.addDays(1))};
    const QString scope = user.Condition(QStringLiteral("c"), values);
    // "." asks for every salesperson; a salesperson asking by their own user name gets their
    // own customers, which the scope already keeps.
    QString filter;
    // Empty, "." or the caller's own name adds no filter. Any other name restricts rows to
    // customers whose salesperson name matches exactly.
    if (!salesperson.isEmpty() && salesperson != QLatin1String(".") &&
        salesperson != user.Caller().name) {
        filter = QStringLiteral(" AND COALESCE(s.adi, '') = ?");
        // Appended after the scope's values, matching the filter's place after the scope condition
        // in the SQL.
        values << salesperson;
    }
    QSqlQuery query =
        db.Exec(QStringLiteral("SELECT c.id, c.kod, c.adi, COALESCE(s.adi, ''),"
                               " (SELECT COALESCE(SUM(h.borc - h.alacak), 0) FROM cari_hareket h"
                               "  WHERE h.cari_id = c.id AND h.tarih < ?) AS bakiye"
                               " FROM cari c LEFT JOIN satici s ON s.id = c.satici_id WHERE ") +
                    scope + filter + QStringLiteral(" ORDER BY s.adi, c.kod"),
                values);
    std::vector<QStringList> rows;
    double totalBalance = 0, totalOverdue = 0;
    while (query.next()) {
        // The balance is rounded to cents before the zero test. For example, 0.004 rounds to 0.00
        // and that customer is left out.
        const double balance = platform::RoundHalfAwayFromZero(query.value(4).toDouble(), 2);
        if (std::abs(balance) < 0.005)
            continue;
        // Each listed customer costs one extra overdue query.
        const Overdue overdue = OverdueDebt(db, query.value(0).toLongLong(), day);
        // Only a debit balance has a not-yet-due part. For example, a balance of 1000 with 300
        // overdue gives 700; a credit balance gives 0.
        const double notDue = balance > 0 ? balance - overdue.amount : 0;
        // Totals are rounded at every step so sums of many two-decimal amounts do not drift.
        totalBalance = platform::RoundHalfAwayFromZero(totalBalance + balance, 2);
        totalOverdue = platform::RoundHalfAwayFromZero(totalOverdue + overdue.amount, 2);
        rows.push_back(
            {query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
             Money(std::abs(balance)) + QLatin1Char(' ') + Mark(balance), Money(overdue.amount),
             Money(notDue), overdue.oldestDue.isValid() ? Day(overdue.oldestDue) : QString()});
    }
    PdfDocument pdf(QStringLiteral("Cari Toplu Alacak Vadeleri"),
                    PdfDocument::Orientation::Landscape);
    pdf.Heading(QStringLiteral("Cari Toplu Alacak Vadeleri — %1").arg(Day(day)));
    // A salesperson asking by their own name sees only their customers: the heading says so.
    const bool everyone = salesperson.isEmpty() || salesperson == QLatin1String(".");
    pdf.Field(QStringLiteral("Satıcı:"), everyone ? QStringLiteral("Tümü") : salesperson);
    pdf.Field(QStringLiteral("Cari Sayısı:"), QString::number(rows.size()));
    pdf.Space();
    pdf.Table(Columns{{QStringLiteral("Cari Kod"), 2},
                      {QStringLiteral("Cari Adı"), 5},
                      {QStringLiteral("Satıcı"), 3},
                      {QStringLiteral("Bakiye"), 3, true},
                      {QStringLiteral("Vadesi Geçen"), 3, true},
                      {QStringLiteral("Vadesi Gelmeyen"), 3, true},
                      {QStringLiteral("En Eski Vade"), 2}},
              rows,
              {QStringLiteral("Toplam"), QString(), QString(),
               Money(std::abs(totalBalance)) + QLatin1Char(' ') + Mark(totalBalance),
               Money(totalOverdue), QString(), QString()});
    return pdf.Finish();
}

// One customer's invoices and collections in the days of the range, by month, with the
// salesperson of each invoice.
QByteArray SalesTable(Database &db, const auth::Scope &user, qint64 customerId,
                      const QString &salesperson, const DayRange &days)
{
    // The scope check comes before the PDF is created, so a customer outside the scope produces no
    // document.
    const CustomerInfo customer = VisibleCustomer(db, user, customerId);
    PdfDocument pdf(QStringLiteral("Cari Alış Satış Tablosu %1").arg(customer.code),
                    PdfDocument::Orientation::Landscape);
    pdf.Heading(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı) — %1 - %2")
                    .arg(Day(days.first), Day(days.last)));
    pdf.Field(QStringLiteral("Cari:"), customer.code + QStringLiteral(" ") + customer.name);
    // The requested salesperson only changes this field; neither query below filters on it.
    pdf.Field(QStringLiteral("Satıcı:"), salesperson.isEmpty() || salesperson == QLatin1String(".")
                                             ? customer.salesperson
                                             : salesperson);
    pdf.Space();

    // Movements come in date order, so each month's rows arrive together and each month gets one
    // entry.
    QSqlQuery months =
        db.Exec(QStringLiteral(
                    "SELECT h.tarih, h.tur, h.borc, h.alacak FROM cari_hareket h"
                    " WHERE h.cari_id = ? AND h.tarih >= ? AND h.tarih < ? ORDER BY h.tarih, h.id"),
                {customerId, days.from, days.until});
    struct Month
    {
        QString name;
        double sales = 0, returns = 0, collections = 0, payments = 0;
    };
    std::vector<Month> byMonth;
    Month total{QStringLiteral("Toplam")};
    while (months.next()) {
        const QDate date = DayOf(months.value(0));
        const QString name = date.toString(QStringLiteral("MM.yyyy"));
        // A new month starts whenever the "MM.yyyy" name changes. Months with no movements get no
        // row.
        if (byMonth.empty() || byMonth.back().name != name)
            byMonth.push_back({name});
        const QString kind = months.value(1).toString();
        const double debit = months.value(2).toDouble(), credit = months.value(3).toDouble();
        // Each movement is added both to its month and to the running total.
        for (Month *m : {&byMonth.back(), &total}) {
            // The order of these tests matters: a kind containing "İade" counts as a return even
            // if it also contains "Fatura". Returns add credit minus debit, sales add debit minus
            // credit, Tediye adds only the debit, and Tahsilat adds only the credit. Any other
            // kind is counted nowhere.
            if (kind.contains(QStringLiteral("İade")))
                m->returns += credit - debit;
            else if (kind.contains(QLatin1String("Fatura")))
                m->sales += debit - credit;
            else if (kind == QLatin1String("Tediye"))
                m->payments += debit;
            else if (kind == QLatin1String("Tahsilat"))
                m->collections += credit;
        }
    }
    std::vector<QStringList> rows;
    for (const Month &m : byMonth)
        rows.push_back({m.name, Money(m.sales), Money(m.returns), Money(m.sales - m.returns),
                        Money(m.collections), Money(m.payments)});
    const Columns monthColumns{{QStringLiteral("Ay"), 2},
                               {QStringLiteral("Satış"), 3, true},
                               {QStringLiteral("İade"), 3, true},
                               {QStringLiteral("Net Satış"), 3, true},
                               {QStringLiteral("Tahsilat"), 3, true},
                               {QStringLiteral("Tediye"), 3, true}};
    pdf.Table(monthColumns, rows,
              {total.name, Money(total.sales), Money(total.returns),
               Money(total.sales - total.returns), Money(total.collections),
               Money(total.payments)});

    // Each invoice's salesperson comes from the invoice's own link, not from the customer's.
    QSqlQuery invoices =
        db.Exec(QStringLiteral(
                    "SELECT f.tarih, f.evrakno, f.tur, COALESCE(s.adi, ''), f.matrah, f.kdvtutar,"
                    " f.kdvdahil, f.yon FROM fatura f LEFT JOIN satici s ON s.id = f.satici_id"
                    " WHERE f.cari_id = ? AND f.tarih >= ? AND f.tarih < ? ORDER BY f.tarih, f.id"),
                {customerId, days.from, days.until});
    // The row list is reused for the second table after the month table has been drawn.
    rows.clear();
    while (invoices.next())
        rows.push_back({Day(DayOf(invoices.value(0))), invoices.value(1).toString(),
                        invoices.value(2).toString(), invoices.value(3).toString(),
                        Money(invoices.value(4).toDouble()), Money(invoices.value(5).toDouble()),
                        Money(invoices.value(6).toDouble())});
    pdf.Paragraph(QStringLiteral("Faturalar"));
    pdf.Table(Columns{{QStringLiteral("Tarih"), 2},
                      {QStringLiteral("Evrak No"), 3},
                      {QStringLiteral("Tür"), 3},
                      {QStringLiteral("Satıcı"), 3},
                      {QStringLiteral("Matrah"), 2, true},
                      {QStringLiteral("KDV"), 2, true},
                      {QStringLiteral("Toplam"), 2, true}},
              rows);
    return pdf.Finish();
}

} // namespace

// The checks run in this order: the caller's own name, the report number, the salesperson length,
// then the dates, which DaysBetween validates. Report 7 needs a customer. Report 6 gives one
// customer's summary when the id is positive, the receivables list when it is zero, and an error
// when it is negative. Report 6 uses only the range's last day.
QByteArray ReportPdf(Database &db, const auth::Scope &user, const ReportRequest &request)
{
    // The report keeps to its user's customers, so it is given only in the caller's own name.
    user.RequireSelf(request.userId);
    if (request.number != kCustomerSummaryReport && request.number != kSalesTableReport)
        throw platform::Error(QStringLiteral("Bilinmeyen rapor: %1").arg(request.number));
    // The length is capped at 100 characters before the name reaches a query or a heading.
    if (request.salesperson.size() > 100)
        throw platform::Error(QStringLiteral("Satıcı adı çok uzun."));
    const DayRange days = DaysBetween(request.day1, request.day2);
    if (request.number == kSalesTableReport) {
        if (request.customerId <= 0)
            throw platform::Error(QStringLiteral("Rapor için cari seçilmedi."));
        return SalesTable(db, user, request.customerId, request.salesperson, days);
    }
    if (request.customerId > 0)
        return CustomerSummary(db, user, request.customerId, days.last);
    if (request.customerId < 0)
        throw platform::Error(QStringLiteral("Cari bulunamadı: %1").arg(request.customerId));
    return Receivables(db, user, request.salesperson, days.last);
}

} // namespace appserver::accounts
