/*
 * Gives the counts shown on the main window's tabs and on the order-status board. TableExists
 * looks a table up in SQLite's catalogue or in the current schema of the other database, so that
 * AnnouncementCount can return 0 when the advert table is absent. TabCounters gathers its five
 * counts in a single one-row query. CustomersWithBasket and OrderStateCounters count only
 * customers allowed by the user's Scope. Bind values must follow the order of the placeholders, so
 * values the SQL needs before the scope condition are put in the list before Condition adds the
 * scope's own.
 */
#include "counters.h"

#include "sqldates.h"

#include "appserver/auth/scope.h"
#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/core/marshal.h"
#include "common/records/baglantiu.h"

#include <QSqlQuery>

namespace appserver::accounts {
namespace {

using platform::FieldType;

// The order states as stored by the order methods.
enum State { Alindi = 1, Onaylandi, Goruldu, ParcaliHazirlandi, Hazirlandi, SevkEdildi };

// The opening adverts are another module's table; a server without it shows no announcements.
const char *const kAdvertTable = "acilis_reklam";

// isValid is true only when a row came back. The schema filter stops a table of the same name in
// another schema from counting.
bool TableExists(Database &db, const QString &table)
{
    const QString sql =
        db.IsSqlite()
            ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?")
            : QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_name = ?"
                             " AND table_schema = current_schema()");
    return db.Scalar(sql, {table}).isValid();
}

} // namespace

// The table's existence is checked first, so a server without the advert module answers 0 instead
// of failing on the COUNT.
int AnnouncementCount(Database &db)
{
    const QString table = QLatin1String(kAdvertTable);
    if (!TableExists(db, table))
        return 0;
    // The name is a constant of this file, never input.
    return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Bind order is customer, announcement count, customer. The announcement count comes from its own
// query and is bound through CAST, so the column arrives as an integer. BAKIYE sums only
// undelivered quantity on lines with miktar above teslimedilen, and COALESCE gives 0 when there
// are none.
std::unique_ptr<platform::DataSet> TabCounters(Database &db, qint64 customer)
{
    return db.Table(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM sepet WHERE cari_id = ?),"
                       " (SELECT COUNT(*) FROM stok WHERE yeni <> 0),"
                       " (SELECT COUNT(*) FROM stok WHERE kampanyali <> 0 AND kampfiyat > 0),"
                       " CAST(? AS INTEGER),"
                       " (SELECT COALESCE(SUM(l.miktar - l.teslimedilen), 0) FROM siparis_satir l"
                       "  JOIN siparis o ON o.id = l.siparis_id WHERE o.cari_id = ? AND l.miktar > "
                       "l.teslimedilen)"),
        {customer, AnnouncementCount(db), customer},
        {{"SEPET", FieldType::Integer},
         {"YENI", FieldType::Integer},
         {"KAMPANYALI", FieldType::Integer},
         {"DUYURU", FieldType::Integer},
         {"BAKIYE", FieldType::Float}});
}

int CustomersWithBasket(Database &db, const auth::Scope &user)
{
    // Condition fills this list with the scope's values, which are the only placeholders in the
    // query.
    QVariantList values;
    const QString scope = user.Condition(QStringLiteral("c"), values);
    return db
        .Scalar(QStringLiteral("SELECT COUNT(*) FROM cari c WHERE ") + scope +
                    QStringLiteral(" AND EXISTS (SELECT 1 FROM sepet b WHERE b.cari_id = c.id)"),
                values)
        .toInt();
}

QJsonObject OrderStateCounters(Database &db, const auth::Scope &user)
{
    // These fill the first two placeholders: a shipped order counts only if it is dated on or
    // after the cutoff, kShippedDaysOnBoard days back. Run on 31 March, that is shipped orders
    // from 1 March on.
    QVariantList values{int(SevkEdildi),
                        DateText(QDate::currentDate().addDays(-kShippedDaysOnBoard))};
    const QString scope = user.Condition(QStringLiteral("c"), values);
    QSqlQuery query =
        db.Exec(QStringLiteral("SELECT o.durum, COUNT(DISTINCT o.cari_id) FROM siparis o"
                               " JOIN cari c ON c.id = o.cari_id"
                               " WHERE (o.durum <> ? OR o.tarih >= ?) AND ") +
                    scope + QStringLiteral(" GROUP BY o.durum"),
                values);
    TTusSonuclari counters;
    // Each row is one state with its number of distinct customers. Unknown states are skipped, and
    // a state with no rows leaves its counter unset.
    while (query.next()) {
        const int count = query.value(1).toInt();
        switch (query.value(0).toInt()) {
        case Alindi:
            counters.SetAlindi(count);
            break;
        case Onaylandi:
            counters.SetOnaylandi(count);
            break;
        case Goruldu:
            counters.SetGoruldu(count);
            break;
        case ParcaliHazirlandi:
            counters.SetParcaliHazirlandi(count);
            break;
        case Hazirlandi:
            counters.SetHazirlandi(count);
            break;
        case SevkEdildi:
            counters.SetSevkEdildi(count);
            break;
        default:
            break;
        }
    }
    // The counters go to the client in marshalled form.
    return platform::marshal::Writer().Write(counters);
}

} // namespace appserver::accounts
