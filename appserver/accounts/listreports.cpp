/*
 * Builds two list reports as data sets, each from one SQL query over a half-open day range limited
 * to the customers the caller's scope admits. Each function puts the range's from and until in the
 * bind list, lets the scope append its condition on the alias c, and passes the SQL, the values
 * and a column layout to Database::Table. The SELECT's columns must match the layout list one for
 * one and in order, because that list names and types each returned column.
 */
#include "listreports.h"

#include "sqldates.h"

#include "appserver/auth/scope.h"
#include "appserver/data/database.h"
#include "common/core/dataset.h"

namespace appserver::accounts {

using platform::FieldType;

std::unique_ptr<platform::DataSet> ReceivedOrders(Database &db, const auth::Scope &user,
                                                  const DayRange &days)
{
    // From and until fill the two placeholders that come before the scope condition in the WHERE.
    // Condition receives this same list, so any values it contributes follow them in placeholder
    // order.
    QVariantList values{days.from, days.until};
    const QString scope = user.Condition(QStringLiteral("c"), values);
    // Orders with tarih in [from, until) are kept. The LEFT JOINs with COALESCE keep an order
    // whose salesperson, user, shipping or status row is missing, with empty text in place of the
    // name. The constants 'TL' and 1.0 fill the KUR and KURTL columns.
    return db.Table(
        QStringLiteral(
            "SELECT COALESCE(s.adi, ''), o.id, o.cari_id, o.tarih, 'TL', 1.0, COALESCE(o.veren_id, "
            "0),"
            " COALESCE(kc.adi, ''), COALESCE(tc.adi, ''), COALESCE(k.adi, ''), c.kod, c.adi,"
            " COALESCE(d.adi, ''), COALESCE(kf.adi, ''), o.vergitutari, o.nettutar, o.kdvlitutar"
            " FROM siparis o JOIN cari c ON c.id = o.cari_id"
            " LEFT JOIN satici s ON s.id = c.satici_id"
            " LEFT JOIN kullanici k ON k.id = o.veren_id"
            " LEFT JOIN kargocinsi kc ON kc.id = o.kargo_id"
            " LEFT JOIN teslimcinsi tc ON tc.id = o.teslim_id"
            " LEFT JOIN kargofirma kf ON kf.id = o.kargofirma_id"
            " LEFT JOIN siparisdurum d ON d.id = o.durum"
            " WHERE o.tarih >= ? AND o.tarih < ? AND ") +
            scope + QStringLiteral(" ORDER BY s.adi, o.tarih, o.id"),
        values,
        {{"SATICIADI", FieldType::String, 50},
         {"IDNO", FieldType::Float},
         {"CARINO", FieldType::Integer},
         {"TARIH", FieldType::Date},
         {"KUR", FieldType::String, 5},
         {"KURTL", FieldType::Float},
         {"VERENIDNO", FieldType::Integer},
         {"KARGO", FieldType::String, 50},
         {"TESLIM", FieldType::String, 50},
         {"VEREN", FieldType::String, 50},
         {"CARIKOD", FieldType::String, 25},
         {"CARIADI", FieldType::String, 100},
         {"DURUM", FieldType::String, 100},
         {"KARGOADI", FieldType::String, 50},
         {"VERGI", FieldType::Float},
         {"NETTUTAR", FieldType::Float},
         {"TUTAR", FieldType::Float}});
}

std::unique_ptr<platform::DataSet> BestSellingItems(Database &db, const auth::Scope &user,
                                                    const DayRange &days)
{
    // The bind order is the same as in ReceivedOrders: the two range bounds first, then whatever
    // the scope condition adds.
    QVariantList values{days.from, days.until};
    const QString scope = user.Condition(QStringLiteral("c"), values);
    // Each line is multiplied by its invoice's f.yon before summing, so lines with opposite yon
    // cancel. For example, yon 1 with quantity 5 and yon -1 with quantity 2 gives MIKTAR 3. Rows
    // are sorted by the signed total, largest first, with ties broken by l.kod.
    return db.Table(
        QStringLiteral("SELECT l.barkod, l.kod, l.stokadi, l.departman, SUM(f.yon * l.miktar),"
                       " SUM(f.yon * l.nettutar), SUM(f.yon * l.vergi), SUM(f.yon * (l.nettutar + "
                       "l.vergi)) AS toplam"
                       " FROM fatura_satir l JOIN fatura f ON f.id = l.fatura_id JOIN cari c ON "
                       "c.id = f.cari_id"
                       " WHERE f.tarih >= ? AND f.tarih < ? AND ") +
            scope +
            QStringLiteral(" GROUP BY l.barkod, l.kod, l.stokadi, l.departman"
                           " ORDER BY toplam DESC, l.kod"),
        values,
        {{"BARKOD", FieldType::String, 50},
         {"KOD", FieldType::String, 50},
         {"ADI", FieldType::String, 100},
         {"DEPARTMAN", FieldType::String, 50},
         {"MIKTAR", FieldType::Float},
         {"NETTUTAR", FieldType::Float},
         {"TLVERGI", FieldType::Float},
         {"TUTAR", FieldType::Float}});
}

} // namespace appserver::accounts
