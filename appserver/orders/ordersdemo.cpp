/*
 * Fills an empty orders database with repeatable demo baskets and orders. SeedOrdersDemo runs only
 * when the order and basket tables have no rows. It pairs each customer with the first active user
 * whose scope admits it, and collects the stock items that have a positive list price. Inside one
 * transaction it then gives most customers a basket and every customer two to six orders. Every
 * random choice comes from a single Dice built from the caller's seed, so a given seed and date
 * produce the same rows only while the dice are thrown in the same order.
 */
#include "ordersdemo.h"

#include "caller.h"
#include "catalogue.h"
#include "ordersschema.h"
#include "ordersubmit.h"
#include "sqlvalues.h"
#include "stockitems.h"
#include "storedline.h"

#include "appserver/auth/scope.h"
#include "appserver/data/database.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace appserver {
namespace {

using namespace orders;

// The engine's raw output is the same everywhere; the standard distributions are not.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    // Reduces the raw engine output modulo n, giving a value in [0, n): an output of 125 with n =
    // 60 gives 5. An n of zero or less returns 0 without advancing the engine, which shifts every
    // later throw.
    int Below(int n) { return n <= 0 ? 0 : int(m_engine() % quint32(n)); }
    // Includes both ends: Between(8, 18) is 8 plus Below(11), so it ranges from 8 to 18.
    int Between(int low, int high) { return low + Below(high - low + 1); }
    // Below(n) is 0 for one value in n, so OneIn(3) is true about a third of the time.
    bool OneIn(int n) { return Below(n) == 0; }
    // Indexes by a throw, so the vector must not be empty; SeedOrdersDemo returns early when there
    // is no priced stock.
    template <class T> const T &Pick(const std::vector<T> &items)
    {
        return items[size_t(Below(int(items.size())))];
    }
    // Draws one entry of a fixed text table. Each entry is equally likely, so an entry listed
    // twice comes up twice as often.
    template <size_t N> QString Pick(const char *const (&texts)[N])
    {
        return QString::fromUtf8(texts[Below(int(N))]);
    }

private:
    std::mt19937 m_engine;
};

// Two of the six entries are empty, so about a third of the orders carry no customer note.
const char *const kCustomerNotes[] = {"",
                                      "",
                                      "Acil gönderim rica ederiz.",
                                      "Faturayı şubemize kesiniz.",
                                      "Eksik parçaları ayrıca gönderin.",
                                      "Cuma gününe kadar teslim edilmeli."};

// Drawn only for orders past the received state; see SeedOrder.
const char *const kOurMessages[] = {
    "", "Siparişiniz onaylandı.", "Eksik ürünler tedarik edilince gönderilecektir.",
    "Ödeme vadesi 30 gündür.", "Kargo takip numarası ayrıca bildirilecek."};

// Three of the five entries are empty, so most seen orders get no salesperson note.
const char *const kSalesNotes[] = {"", "", "", "Müşteri ile telefonda görüşüldü.",
                                   "Fiyatlar kampanya dönemi için geçerlidir."};

struct DemoCustomer
{
    Customer customer;
    QVariant userId; // who places its lines and orders, null when nobody fits
};

// The active users, those who act for one customer first, then the salespeople with assigned
// customers, then those who act for everyone.
std::vector<auth::Scope> ActiveUsers(Database &db)
{
    std::vector<auth::Scope> users;
    // The CASE ranks type 1 as 1, type 2 as 2 and any other type as 0, and ties are broken by id.
    // Customers keeps the first user that fits, so this order decides who places each customer's
    // demo rows. COALESCE turns a missing customer or salesperson number into 0.
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT id, adi, musteritipi, COALESCE(cari_id, 0), COALESCE(satici_id, 0)"
                       " FROM kullanici WHERE aktif = 1"
                       " ORDER BY CASE musteritipi WHEN 1 THEN 1 WHEN 2 THEN 2 ELSE 0 END, id"));
    while (q.next()) {
        Principal user;
        user.userId = q.value(0).toLongLong();
        user.name = q.value(1).toString();
        user.customerType = q.value(2).toInt();
        user.ownCustomerId = q.value(3).toLongLong();
        user.salespersonId = q.value(4).toLongLong();
        // Each Principal becomes an auth::Scope, which Customers uses to build the scope
        // condition.
        users.emplace_back(user);
    }
    return users;
}

// Each customer with the first user who may act for it, so the demo's lines and orders are
// given only by someone the server would let give them.
std::vector<DemoCustomer> Customers(Database &db)
{
    // The users are read once and tried again for each customer.
    const std::vector<auth::Scope> users = ActiveUsers(db);
    std::vector<qint64> ids;
    {
        // The block ends this query before the loop below starts its per-customer queries.
        QSqlQuery q = db.Exec(QStringLiteral("SELECT id FROM cari ORDER BY id"));
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
    }
    std::vector<DemoCustomer> result;
    for (const qint64 id : ids) {
        // userId starts as a null qint64, so a customer that no user fits gets NULL in veren_id.
        DemoCustomer c{*FindCustomer(db, id), QVariant(QMetaType::fromType<qint64>())};
        for (const auth::Scope &user : users) {
            QVariantList values{id};
            // Condition appends its own parameters after id. This keeps them in step with the
            // placeholders: c.id = ? first, then those of the scope condition.
            const QString scope = user.Condition(QStringLiteral("c"), values);
            // A row comes back only when the customer lies in this user's scope; without a row the
            // scalar is invalid.
            if (db.Scalar(QStringLiteral("SELECT 1 FROM cari c WHERE c.id = ? AND ") + scope,
                          values)
                    .isValid()) {
                c.userId = user.Caller().userId;
                // Stopping at the first match keeps the user earliest in the ActiveUsers order.
                break;
            }
        }
        result.push_back(c);
    }
    return result;
}

// Only items with a list price above zero are kept, in id order, so the same throw picks the same
// item for the same data.
std::vector<StockItem> PricedStock(Database &db)
{
    std::vector<StockItem> items;
    QSqlQuery q =
        db.Exec(QStringLiteral("SELECT %1 FROM stok s WHERE s.listefiyat > 0 ORDER BY s.id")
                    .arg(StockItemColumns()));
    // The row reader is bound to the query once and reads whichever row next() moved to.
    const RowValues row(q);
    while (q.next())
        items.push_back(ReadStockItem(row));
    return items;
}

// Gives a time between 08:00:00 and 18:59:59 on the day daysBack days before today.
QString Timestamp(QDate today, int daysBack, Dice &dice)
{
    // One throw after the other: the order of a call's arguments is the compiler's choice.
    const int hour = dice.Between(8, 18);
    const int minute = dice.Below(60);
    const int second = dice.Below(60);
    return TimestampText(QDateTime(today.addDays(-daysBack), QTime(hour, minute, second)));
}

// How much of an ordered quantity has gone out, by the order's state.
double Delivered(SiparisDurumu state, double quantity, Dice &dice)
{
    // A partly prepared order has, half the time, a whole number of tenths delivered, rounded
    // down: quantity 7 with a throw of 4 gives floor(2.8) = 2. Otherwise it has none. A shipped
    // order is partial one time in three and fully delivered otherwise. Any other state has
    // nothing delivered. The second throw happens only on the partial branch.
    switch (state) {
    case SiparisDurumu::ParcaliHazirlandi:
        return dice.OneIn(2) ? std::floor(quantity * dice.Between(0, 9) / 10) : 0;
    case SiparisDurumu::SevkEdildi:
        return dice.OneIn(3) ? std::floor(quantity * dice.Between(0, 9) / 10) : quantity;
    default:
        return 0;
    }
}

void SeedBasket(Database &db, const DemoCustomer &c, const std::vector<StockItem> &stock,
                QDate today, Dice &dice)
{
    std::vector<qint64> used;
    // Duplicate picks are skipped rather than drawn again, so a basket can end with fewer lines
    // than this count.
    const int lines = dice.Between(1, 5);
    for (int i = 0; i < lines; ++i) {
        const StockItem &item = dice.Pick(stock);
        // The unique index on (cari_id, stok_id) would reject a second line for the same item in
        // the same basket.
        if (std::find(used.begin(), used.end(), item.id) != used.end())
            continue; // one line per item, as the basket keeps it
        used.push_back(item.id);
        const double quantity = dice.Between(1, 12);
        // Prices with the customer's own rates, as a live basket line would be.
        const ItemPrice price = PriceFor(item, c.customer.rates).price;
        // Values follow the column list and then the stored-line columns. The date falls zero to
        // two days back, and sec is set half the time.
        QVariantList values = {c.customer.id, item.id,
                               c.userId,      Timestamp(today, dice.Below(3), dice),
                               quantity,      dice.OneIn(2) ? 1 : 0};
        values << StoredLineValues(
            MakeStoredLine(price.fiyat, quantity, price.rates, item.kdv, price.campaign));
        db.Insert(
            QStringLiteral("INSERT INTO sepet (cari_id, stok_id, veren_id, tarih, miktar, sec, %1)"
                           " VALUES (?, ?, ?, ?, ?, ?, %2)")
                .arg(StoredLineColumnNames(), StoredLinePlaceholders()),
            values);
    }
}

void SeedOrder(Database &db, const DemoCustomer &c, SiparisDurumu state,
               const std::vector<StockItem> &stock, QDate today, Dice &dice)
{
    // Newly received orders are today's, so the reports of today have them; the others are up
    // to three months old. The dice are thrown alike for both, keeping the rest of the demo.
    const int age = dice.Between(1, 90);
    const int daysBack = state == SiparisDurumu::Alindi ? 0 : age;
    const QString tarih = Timestamp(today, daysBack, dice);
    const bool seen = state != SiparisDurumu::Alindi;
    // Elements of a braced list are evaluated left to right, so these throws keep a fixed order,
    // unlike the arguments of an ordinary call. The message and sales note are drawn only for seen
    // orders.
    const qint64 siparisId = db.Insert(
        QStringLiteral("INSERT INTO siparis (cari_id, veren_id, tarih, durum, teslim_id, kargo_id,"
                       " kargofirma_id, aciklama, bizimmesaj, saticinotu)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {c.customer.id, c.userId, tarih, int(state), dice.Between(1, 3), dice.Between(1, 2),
         dice.Between(1, 3), dice.Pick(kCustomerNotes), seen ? dice.Pick(kOurMessages) : QString(),
         seen ? dice.Pick(kSalesNotes) : QString()});

    std::vector<qint64> used;
    const int lines = dice.Between(1, 8);
    for (int i = 0; i < lines; ++i) {
        const StockItem &item = dice.Pick(stock);
        if (std::find(used.begin(), used.end(), item.id) != used.end())
            continue;
        used.push_back(item.id);
        const double quantity = dice.Between(1, 20);
        const ItemPrice price = PriceFor(item, c.customer.rates).price;
        // ilkmiktar and miktar both start at the ordered quantity, and ilkfiyat at the unit price.
        // This makes the open balance miktar minus the delivered part.
        QVariantList values = {siparisId,
                               0, // written straight into the order, never a basket line
                               item.id,    c.userId, tarih,
                               quantity,   quantity, Delivered(state, quantity, dice),
                               price.fiyat};
        values << StoredLineValues(
            MakeStoredLine(price.fiyat, quantity, price.rates, item.kdv, price.campaign));
        db.Insert(QStringLiteral("INSERT INTO siparis_satir (siparis_id, sepet_sirano, stok_id,"
                                 " veren_id, tarih, ilkmiktar, miktar, teslimedilen, ilkfiyat, %1)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, %2)")
                      .arg(StoredLineColumnNames(), StoredLinePlaceholders()),
                  values);
    }
    // Runs after all lines are written, so the order's totals are the sums of its lines.
    RecomputeOrderTotals(db, siparisId);
}

} // namespace

void SeedOrdersDemo(Database &db, quint32 seed, QDate today)
{
    // Any existing order or basket row stops the seeding, so demo data is never mixed into real
    // data.
    if (db.Scalar(QStringLiteral("SELECT 1 FROM siparis")).isValid() ||
        db.Scalar(QStringLiteral("SELECT 1 FROM sepet")).isValid())
        return;
    const std::vector<DemoCustomer> customers = Customers(db);
    const std::vector<StockItem> stock = PricedStock(db);
    if (customers.empty() || stock.empty())
        return;

    Dice dice(seed);
    // Every insert below runs within tx and is committed together at the end.
    Transaction tx(db);
    // Counts across all customers. A value of 0 gives state 1, 5 gives state 6, and 6 gives state
    // 1 again.
    int nextState = 0;
    for (const DemoCustomer &c : customers) {
        // About two customers in three get a basket.
        if (!dice.OneIn(3))
            SeedBasket(db, c, stock, today, dice);
        const int orders = dice.Between(2, 6);
        for (int i = 0; i < orders; ++i) {
            // States go round, so every state appears as soon as there are six orders.
            const auto state = SiparisDurumu(nextState % 6 + 1);
            ++nextState;
            SeedOrder(db, c, state, stock, today, dice);
        }
    }
    tx.Commit();
}

} // namespace appserver
