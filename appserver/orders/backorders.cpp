/*
 * Changes the still-open part of an ordered line of the caller's customer: dropping the balance,
 * setting a new balance, or setting a new unit price with one discount. Each public method passes
 * a lambda to Rewrite, which opens a transaction, finds the line through FindOpenLine, lets the
 * lambda change quantity and pricing, writes the line and recomputes the order's totals. The
 * methods return 1 when a line was rewritten and 0 when no matching open line exists.
 */
#include "backorders.h"

#include "inputcheck.h"
#include "ordersubmit.h"
#include "storedline.h"

#include "appserver/data/database.h"
#include "common/core/error.h"

#include <functional>
#include <optional>

namespace appserver::orders {
namespace {

// The open balance is miktar minus teslimEdilen; priced holds the stored unit price, rates, kdv
// and amounts.
struct OpenLine
{
    qint64 id = 0;
    qint64 siparisId = 0;
    double miktar = 0;
    double teslimEdilen = 0;
    StoredLine priced;
};

// The line, when it is the caller's customer's, matches what the list said of it and still has
// an open balance.
std::optional<OpenLine> FindOpenLine(Database &db, const Caller &caller, const BalanceLine &ref)
{
    // Matches on line id, the caller's customer and sepet_sirano; a stokNo of 0 accepts any stock
    // item. Only lines with miktar above teslimedilen, i.e. a balance left, are found.
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT x.id, x.siparis_id, x.miktar, x.teslimedilen, %1"
                               " FROM siparis_satir x JOIN siparis o ON o.id = x.siparis_id"
                               " WHERE x.id = ? AND o.cari_id = ? AND x.sepet_sirano = ?"
                               " AND (? = 0 OR x.stok_id = ?) AND x.miktar > x.teslimedilen")
                    .arg(StoredLineColumns("x")),
                {ref.satirNo, caller.customer.id, ref.sepetSirano, ref.stokNo, ref.stokNo});
    if (!q.next())
        return std::nullopt;
    return OpenLine{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toDouble(),
                    q.value(3).toDouble(), ReadStoredLine(RowValues(q))};
}

// Finds the line, lets `change` give its new quantity and pricing, writes both and the order's
// totals, all or nothing.
int Rewrite(Database &db, const Caller &caller, const BalanceLine &ref,
            const std::function<void(OpenLine &)> &change)
{
    Transaction tx(db);
    std::optional<OpenLine> line = FindOpenLine(db, caller, ref);
    // No match returns 0; the transaction is never committed, so nothing is written.
    if (!line)
        return 0;
    change(*line);
    // Values follow the SQL's placeholders: miktar, then the pricing assignments, then the id.
    QVariantList values = {line->miktar};
    values << StoredLineValues(line->priced) << line->id;
    db.Exec(QStringLiteral("UPDATE siparis_satir SET miktar = ?, %1 WHERE id = ?")
                .arg(StoredLineAssignments()),
            values);
    RecomputeOrderTotals(db, line->siparisId);
    tx.Commit();
    return 1;
}

// Recomputes amounts for the current miktar, keeping unit price, rates, kdv and kampanyali.
void Reprice(OpenLine &line)
{
    line.priced = MakeStoredLine(line.priced.birimfiyat, line.miktar, line.priced.rates,
                                 line.priced.kdv, line.priced.kampanyali);
}

} // namespace

int BackOrders::Delete(const Caller &caller, const BalanceLine &ref)
{
    return Rewrite(m_db, caller, ref, [](OpenLine &line) {
        // The balance becomes zero: 10 ordered with 4 delivered leaves miktar 4.
        line.miktar = line.teslimEdilen;
        Reprice(line);
    });
}

int BackOrders::Change(const Caller &caller, const BalanceLine &ref, double balance)
{
    RequireQuantity(balance, QStringLiteral("The new balance"));
    return Rewrite(m_db, caller, ref, [balance](OpenLine &line) {
        // Example: 10 ordered, 4 delivered and a new balance of 3 give miktar 7.
        line.miktar = line.teslimEdilen + balance;
        Reprice(line);
    });
}

int BackOrders::ChangePrice(const Caller &caller, const BalanceLine &ref, double price, double rate)
{
    if (!caller.MayChangeOrderPrice())
        throw platform::Error(
            QStringLiteral("User %1 may not change the price of an order").arg(caller.userName));
    RequireUnitPrice(price, QStringLiteral("The unit price"));
    const double discount = RequireDiscountRate(rate, QStringLiteral("The discount"));
    return Rewrite(m_db, caller, ref, [price, discount](OpenLine &line) {
        // The discount goes in the first rate and the other three are cleared, so earlier
        // discounts are dropped.
        line.priced.birimfiyat = price;
        line.priced.rates = {discount, 0, 0, 0};
        Reprice(line);
    });
}

} // namespace appserver::orders
