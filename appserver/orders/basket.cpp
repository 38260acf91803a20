/*
 * Keeps each customer's basket in the sepet table and lists it back as a grid. Add, AddWithin and
 * Update price every line through PriceLine, which uses the item's price for the customer's rates
 * and takes a caller's own unit price only when allowed. Remove and Clear touch only the caller's
 * customer's lines. Lines reads the joined rows through LineSelect and ReadLine. BasketTable turns
 * those lines into a DataSet through BasketColumns, whose entries each give a column name, type,
 * size and a function reading the value from a BasketLine.
 */
#include "basket.h"

#include "catalogue.h"
#include "inputcheck.h"
#include "sqlvalues.h"
#include "tablebuilder.h"

#include "appserver/data/database.h"
#include "common/core/dataset.h"
#include "common/core/error.h"

namespace appserver::orders {
namespace {

using platform::FieldType;
using Col = ColumnOf<BasketLine>;

// Basket columns get b_, c_ and u_ aliases so ReadLine can read them by name next to the item and
// stored-line columns; the LEFT JOIN keeps lines whose veren_id is null, and their veren reads
// empty.
QString LineSelect()
{
    return QStringLiteral("SELECT %1, b.id AS b_id, b.cari_id AS b_cari, c.kod AS c_kod,"
                          " c.adi AS c_adi, b.veren_id AS b_veren, u.adi AS u_adi,"
                          " b.tarih AS b_tarih, b.miktar AS b_miktar, b.sec AS b_sec, %2"
                          " FROM sepet b"
                          " JOIN stok s ON s.id = b.stok_id"
                          " JOIN cari c ON c.id = b.cari_id"
                          " LEFT JOIN kullanici u ON u.id = b.veren_id")
        .arg(StockItemColumns(), StoredLineColumns("b"));
}

// The item, the stored pricing and the basket fields all come from the same row, read by column
// alias.
BasketLine ReadLine(const RowValues &value)
{
    BasketLine line;
    line.item = ReadStockItem(value);
    line.priced = ReadStoredLine(value);
    line.sirano = value("b_id").toLongLong();
    line.cariId = value("b_cari").toLongLong();
    line.cariKod = value("c_kod").toString();
    line.cariAdi = value("c_adi").toString();
    line.verenId = value("b_veren").toLongLong();
    line.veren = value("u_adi").toString();
    line.tarih = value("b_tarih");
    line.miktar = value("b_miktar").toDouble();
    line.sec = value("b_sec").toInt();
    return line;
}

// A user id of 0 is written as a typed null, so the LEFT JOIN in LineSelect finds no user for the
// line.
QVariant UserOrNull(qint64 userId)
{
    return userId ? QVariant(userId) : QVariant(QMetaType::fromType<qint64>());
}

// Built once on first call and reused; the entries' order is the column order of the table.
// Several columns repeat one value (IDNO and SIRANO, STOK_STOKNO and STOKNO, VERENSIRANO and
// VERENIDNO, ACIKLAMA and STOKADI), and SIPARISNO, AKTAR, TESLIMID, KARGOID, KUR and KURTL are
// constants. A size of 0 is given for every column that is not a string.
const std::vector<Col> &BasketColumns()
{
    static const std::vector<Col> columns = {
        {"SEC", FieldType::Integer, 0, [](const BasketLine &l) { return QVariant(l.sec); }},
        {"VERILISTARIHI", FieldType::DateTime, 0,
         [](const BasketLine &l) { return DayNumberOf(l.tarih); }},
        {"SIRANO", FieldType::Integer, 0, [](const BasketLine &l) { return QVariant(l.sirano); }},
        // A basket line belongs to no order yet.
        {"SIPARISNO", FieldType::Integer, 0, [](const BasketLine &) { return QVariant(0); }},
        {"CARINO", FieldType::Integer, 0, [](const BasketLine &l) { return QVariant(l.cariId); }},
        {"TARIH", FieldType::Date, 0, [](const BasketLine &l) { return DayOf(l.tarih); }},
        {"AKTAR", FieldType::Integer, 0, [](const BasketLine &) { return QVariant(0); }},
        {"STOKNO", FieldType::Integer, 0, [](const BasketLine &l) { return QVariant(l.item.id); }},
        {"BARKOD", FieldType::String, 50, [](const BasketLine &l) { return QVariant(l.item.kod); }},
        {"FINISHKOD", FieldType::String, 50,
         [](const BasketLine &l) { return QVariant(l.item.finishkod); }},
        {"OEMNO", FieldType::String, 50,
         [](const BasketLine &l) { return QVariant(l.item.oemno); }},
        {"STOKADI", FieldType::String, 200,
         [](const BasketLine &l) { return QVariant(l.item.adi); }},
        {"MIKTAR", FieldType::Float, 0, [](const BasketLine &l) { return QVariant(l.miktar); }},
        {"BIRIMFIYAT", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.birimfiyat); }},
        {"TUTAR", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.amounts.tutar); }},
        {"INDIRIMYAZI", FieldType::String, 50,
         [](const BasketLine &l) { return QVariant(DiscountText(l.priced.rates)); }},
        {"INDIRIMORANI1", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.rates[0]); }},
        {"INDIRIMORANI2", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.rates[1]); }},
        {"INDIRIMORANI3", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.rates[2]); }},
        {"INDIRIMTUTAR", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.amounts.indirimTutar); }},
        {"NETBIRIMFIYAT", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.amounts.netBirimFiyat); }},
        {"KDV", FieldType::Float, 0, [](const BasketLine &l) { return QVariant(l.priced.kdv); }},
        {"VERGITUTARI", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.amounts.vergiTutari); }},
        {"NETTUTAR", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.amounts.netTutar); }},
        {"KUR", FieldType::String, 10,
         [](const BasketLine &) { return QVariant(QStringLiteral("TL")); }},
        {"KURTL", FieldType::Float, 0, [](const BasketLine &) { return QVariant(1.0); }},
        {"VERENIDNO", FieldType::Integer, 0,
         [](const BasketLine &l) { return QVariant(l.verenId); }},
        {"SAAT", FieldType::String, 8,
         [](const BasketLine &l) { return QVariant(TimeTextOf(l.tarih)); }},
        {"TESLIMID", FieldType::Integer, 0, [](const BasketLine &) { return QVariant(0); }},
        {"KARGOID", FieldType::Integer, 0, [](const BasketLine &) { return QVariant(0); }},
        {"ACIKLAMA", FieldType::String, 200,
         [](const BasketLine &l) { return QVariant(l.item.adi); }},
        {"IDNO", FieldType::Integer, 0, [](const BasketLine &l) { return QVariant(l.sirano); }},
        {"VERENSIRANO", FieldType::Integer, 0,
         [](const BasketLine &l) { return QVariant(l.verenId); }},
        {"VEREN", FieldType::String, 100, [](const BasketLine &l) { return QVariant(l.veren); }},
        {"CARIKOD", FieldType::String, 50, [](const BasketLine &l) { return QVariant(l.cariKod); }},
        {"CARIADI", FieldType::String, 200,
         [](const BasketLine &l) { return QVariant(l.cariAdi); }},
        {"OEM1", FieldType::String, 50, [](const BasketLine &l) { return QVariant(l.item.oem1); }},
        {"OEM2", FieldType::String, 50, [](const BasketLine &l) { return QVariant(l.item.oem2); }},
        {"OEM3", FieldType::String, 50, [](const BasketLine &l) { return QVariant(l.item.oem3); }},
        {"OEM4", FieldType::String, 50, [](const BasketLine &l) { return QVariant(l.item.oem4); }},
        {"STOK_STOKNO", FieldType::Integer, 0,
         [](const BasketLine &l) { return QVariant(l.item.id); }},
        {"URETICIKODU", FieldType::String, 50,
         [](const BasketLine &l) { return QVariant(l.item.ureticikodu); }},
        {"DIGERADI", FieldType::String, 200,
         [](const BasketLine &l) { return QVariant(l.item.digeradi); }},
        {"DPKOD", FieldType::String, 50,
         [](const BasketLine &l) { return QVariant(l.item.dpkod); }},
        {"MARKA", FieldType::String, 50,
         [](const BasketLine &l) { return QVariant(l.item.marka); }},
        {"MODEL", FieldType::String, 100,
         [](const BasketLine &l) { return QVariant(l.item.model); }},
        {"ANAGRUP", FieldType::String, 50,
         [](const BasketLine &l) { return QVariant(l.item.anagrup); }},
        {"OZELKOD", FieldType::String, 50,
         [](const BasketLine &l) { return QVariant(l.item.ozelkod); }},
        {"PKOD", FieldType::String, 50, [](const BasketLine &l) { return QVariant(l.item.pkod); }},
        {"DURUM", FieldType::Integer, 0,
         [](const BasketLine &l) { return QVariant(l.item.durum); }},
        {"KALAN", FieldType::Float, 0, [](const BasketLine &l) { return QVariant(l.item.kalan); }},
        {"INDIRIMORANI4", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.rates[3]); }},
        {"KDVLITUTAR", FieldType::Float, 0,
         [](const BasketLine &l) { return QVariant(l.priced.amounts.kdvliTutar); }},
    };
    return columns;
}

} // namespace

StoredLine Basket::PriceLine(const Caller &caller, const StockItem &item, double quantity,
                             std::optional<double> unitPrice) const
{
    // Rates and the campaign flag always come from the item's price for the customer; only the
    // unit price can be replaced.
    const ItemPrice price = PriceFor(item, caller.customer.rates).price;
    double unit = price.fiyat;
    // A salesperson who left the offered price alone sends it back unchanged; only a price of
    // their own has to be a sensible one.
    if (unitPrice && caller.MaySetBasketPrice() && *unitPrice != price.fiyat)
        unit = RequireUnitPrice(*unitPrice, QStringLiteral("The unit price"));
    return MakeStoredLine(unit, quantity, price.rates, item.kdv, price.campaign);
}

qint64 Basket::Add(const Caller &caller, qint64 stokId, double quantity,
                   std::optional<double> unitPrice)
{
    // Checked before the transaction opens, so a bad quantity raises without starting one.
    RequireQuantity(quantity, QStringLiteral("The quantity"));
    Transaction tx(m_db);
    const qint64 sirano = AddWithin(caller, stokId, quantity, unitPrice);
    tx.Commit();
    return sirano;
}

qint64 Basket::AddWithin(const Caller &caller, qint64 stokId, double quantity,
                         std::optional<double> unitPrice)
{
    // Checked again because AddWithin can be called directly inside a caller's transaction.
    RequireQuantity(quantity, QStringLiteral("The quantity"));
    const std::optional<StockItem> item = FindStockItem(m_db, stokId);
    if (!item)
        throw platform::Error(QStringLiteral("Stock item %1 does not exist").arg(stokId));
    // An item taken off sale is refused before anything is written.
    if (!item->satista)
        throw platform::Error(QStringLiteral("%1 satıştan kalkmış").arg(item->kod));

    // ORDER BY id: if the customer has several lines for this item, the oldest one receives the
    // quantity.
    QSqlQuery existing =
        m_db.Exec(QStringLiteral(
                      "SELECT id, miktar FROM sepet WHERE cari_id = ? AND stok_id = ? ORDER BY id"),
                  {caller.customer.id, stokId});
    if (existing.next()) {
        const qint64 sirano = existing.value(0).toLongLong();
        const double total = existing.value(1).toDouble() + quantity;
        // The read is finished before the UPDATE on the same table runs.
        existing.finish();
        // The sum is checked as well, e.g. 3 already in the basket plus 5 gives 8, which must
        // itself pass; two valid quantities can add up past the limit.
        RequireQuantity(total, QStringLiteral("The quantity in the basket"));
        // The whole line is priced again for the new total, and the caller's own price applies to
        // it.
        const StoredLine line = PriceLine(caller, *item, total, unitPrice);
        QVariantList values = {total};
        values << StoredLineValues(line) << sirano;
        m_db.Exec(QStringLiteral("UPDATE sepet SET miktar = ?, %1 WHERE id = ?")
                      .arg(StoredLineAssignments()),
                  values);
        return sirano;
    }
    const StoredLine line = PriceLine(caller, *item, quantity, unitPrice);
    // A new line records the calling user as veren and the current time as tarih; sec is not set
    // here.
    QVariantList values = {caller.customer.id, stokId, UserOrNull(caller.userId), NowText(),
                           quantity};
    values << StoredLineValues(line);
    // The returned row id is the line number the caller gets back.
    const qint64 sirano = m_db.Insert(
        QStringLiteral("INSERT INTO sepet (cari_id, stok_id, veren_id, tarih, miktar, %1)"
                       " VALUES (?, ?, ?, ?, ?, %2)")
            .arg(StoredLineColumnNames(), StoredLinePlaceholders()),
        values);
    return sirano;
}

bool Basket::Update(const Caller &caller, qint64 sirano, double quantity,
                    std::optional<double> unitPrice)
{
    RequireQuantity(quantity, QStringLiteral("The quantity"));
    Transaction tx(m_db);
    // Limited to the caller's customer; with no such line Scalar gives an invalid QVariant and
    // false is returned before anything is written.
    const QVariant stokId =
        m_db.Scalar(QStringLiteral("SELECT stok_id FROM sepet WHERE id = ? AND cari_id = ?"),
                    {sirano, caller.customer.id});
    if (!stokId.isValid())
        return false;
    const std::optional<StockItem> item = FindStockItem(m_db, stokId.toLongLong());
    // An item that no longer exists also returns false, leaving the line as it was.
    if (!item)
        return false;
    const StoredLine line = PriceLine(caller, *item, quantity, unitPrice);
    QVariantList values = {quantity};
    values << StoredLineValues(line) << sirano;
    m_db.Exec(
        QStringLiteral("UPDATE sepet SET miktar = ?, %1 WHERE id = ?").arg(StoredLineAssignments()),
        values);
    tx.Commit();
    return true;
}

void Basket::Select(qint64 sirano, int mark)
{
    RequireSelectionMark(mark);
    // The line is found by id alone; exactly one row must change, otherwise the line counts as
    // unknown.
    QSqlQuery q =
        m_db.Exec(QStringLiteral("UPDATE sepet SET sec = ? WHERE id = ?"), {mark, sirano});
    if (q.numRowsAffected() != 1)
        throw platform::Error(QStringLiteral("Basket line %1 does not exist").arg(sirano));
}

bool Basket::Remove(const Caller &caller, qint64 sirano)
{
    QSqlQuery q = m_db.Exec(QStringLiteral("DELETE FROM sepet WHERE id = ? AND cari_id = ?"),
                            {sirano, caller.customer.id});
    // False when the caller's customer has no line with that number.
    return q.numRowsAffected() == 1;
}

int Basket::Clear(const Caller &caller)
{
    QSqlQuery q =
        m_db.Exec(QStringLiteral("DELETE FROM sepet WHERE cari_id = ?"), {caller.customer.id});
    // 0 for an empty basket.
    return q.numRowsAffected();
}

std::vector<BasketLine> Basket::Lines(qint64 cariId)
{
    QSqlQuery q =
        m_db.Exec(LineSelect() + QStringLiteral(" WHERE b.cari_id = ? ORDER BY b.id"), {cariId});
    std::vector<BasketLine> lines;
    // Bound to q once, before the loop, and it reads whichever row q currently stands on.
    const RowValues row(q);
    while (q.next())
        lines.push_back(ReadLine(row));
    return lines;
}

std::unique_ptr<platform::DataSet> BasketTable(const std::vector<BasketLine> &lines)
{
    return BuildTable(BasketColumns(), lines);
}

} // namespace appserver::orders
