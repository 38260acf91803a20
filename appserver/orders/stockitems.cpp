/*
 * Builds the select list for stock items and reads a row of it into a StockItem by column name, so
 * the columns can sit inside wider queries such as the one in MatchCodes. FindStockItem puts the
 * two together to load one item by id. It returns nothing when no row has that id.
 */
#include "stockitems.h"

#include "appserver/data/database.h"

namespace appserver::orders {

QString StockItemColumns()
{
    // ReadStockItem must find each name here under the same name, resimvar included through its
    // alias; a name it asks for that is missing makes RowValues throw.
    return QStringLiteral(
        "s.id, s.kod, s.adi, s.digeradi, s.oem1, s.oem2, s.oem3, s.oem4, s.oemno, s.ureticikodu,"
        " s.finishkod, s.pkod, s.dpkod, s.barkodno, s.marka, s.model, s.anagrup, s.altgrup,"
        " s.departman, s.ozelkod, s.birim, s.kdv, s.listefiyat, s.kampfiyat, s.durum, s.yeni,"
        " s.kampanyali, s.kalan, s.alinansiparis, s.verilensiparis, s.satista,"
        // One probe of the picture's key per row given: PostgreSQL would otherwise hash every
        // picture there is for each page of items.
        " COALESCE((SELECT 1 FROM resim r WHERE r.stok_id = s.id LIMIT 1), 0) AS resimvar");
}

StockItem ReadStockItem(const RowValues &row)
{
    // Read by name: the item's columns may sit anywhere in a wider select.
    const auto text = [&](const char *name) { return row.Text(name); };
    const auto number = [&](const char *name) { return row.Number(name); };
    // Narrows to int; it serves only the small status and flag columns.
    const auto whole = [&](const char *name) { return int(row.Whole(name)); };
    StockItem s;
    // Read straight through Whole as qint64, not through the int lambda, so large ids are not cut
    // to int.
    s.id = row.Whole("id");
    s.kod = text("kod");
    s.adi = text("adi");
    s.digeradi = text("digeradi");
    s.oem1 = text("oem1");
    s.oem2 = text("oem2");
    s.oem3 = text("oem3");
    s.oem4 = text("oem4");
    s.oemno = text("oemno");
    s.ureticikodu = text("ureticikodu");
    s.finishkod = text("finishkod");
    s.pkod = text("pkod");
    s.dpkod = text("dpkod");
    s.barkodno = text("barkodno");
    s.marka = text("marka");
    s.model = text("model");
    s.anagrup = text("anagrup");
    s.altgrup = text("altgrup");
    s.departman = text("departman");
    s.ozelkod = text("ozelkod");
    s.birim = text("birim");
    s.kdv = number("kdv");
    s.listefiyat = number("listefiyat");
    s.kampfiyat = number("kampfiyat");
    s.durum = whole("durum");
    // Flags come back as integers, and any non-zero value counts as true.
    s.yeni = whole("yeni") != 0;
    s.kampanyali = whole("kampanyali") != 0;
    s.kalan = number("kalan");
    s.alinansiparis = number("alinansiparis");
    s.verilensiparis = number("verilensiparis");
    // resimvar is 1 when a picture row exists for the item and 0 through COALESCE when none does.
    s.resim = whole("resimvar") != 0;
    s.satista = whole("satista") != 0;
    return s;
}

std::optional<StockItem> FindStockItem(Database &db, qint64 id)
{
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT %1 FROM stok s WHERE s.id = ?").arg(StockItemColumns()), {id});
    // Only the first row is read; no row for the id gives nullopt.
    if (!q.next())
        return std::nullopt;
    // A temporary RowValues serves this single row.
    return ReadStockItem(RowValues(q));
}

} // namespace appserver::orders
