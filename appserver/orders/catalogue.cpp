/*
 * Builds the stock-list table the search screens read, with one row per item priced for one
 * customer. Each column pairs a name, type and width with a lambda that appends its value straight
 * into the field. Most columns read a member of the item or of its computed price through a member
 * pointer. StockListTable prices every item first, then hands the priced list and the shared
 * column list to BuildTable. The column list is built on the first call and reused by every later
 * one.
 */
#include "catalogue.h"

#include "tablebuilder.h"

#include "common/core/dataset.h"

namespace appserver::orders {
namespace {

using platform::FieldType;
using Col = ColumnOf<PricedItem>;

// The stock list is the longest table there is (a thousand items a search), so its columns
// write their values straight in.
Col Text(const char *name, int size, QString StockItem::*member)
{
    // The fourth slot, which the order-history columns fill with a lambda returning a QVariant,
    // stays empty here. The appender writes `p.item.*member` as a string, and `size` is the field
    // width.
    return {name, FieldType::String, size, {}, [member](const PricedItem &p, platform::Field &f) {
                f.AppendString(p.item.*member);
            }};
}

Col Number(const char *name, double StockItem::*member)
{
    // Reads a double member of the raw stock item. Numeric columns pass width 0.
    return {name, FieldType::Float, 0, {}, [member](const PricedItem &p, platform::Field &f) {
                f.AppendDouble(p.item.*member);
            }};
}

Col Price(const char *name, double ItemPrice::*member)
{
    // Reads from `p.price`, the result PriceItem computed for this customer, rather than from the
    // item's own stored fields.
    return {name, FieldType::Float, 0, {}, [member](const PricedItem &p, platform::Field &f) {
                f.AppendDouble(p.price.*member);
            }};
}

Col Integer(const char *name, Col::Append append)
{
    // Takes the appender as given, because the integer columns need a conversion (a bool to 1 or
    // 0) or a qint64 id that no single member pointer of one type covers.
    return {name, FieldType::Integer, 0, {}, std::move(append)};
}

Col Rate(const char *name, size_t index)
{
    // `index` picks one of the price's discount rates. The table asks for 0 to 3 (IND1 to IND4),
    // so `rates` must hold at least four entries.
    return {name, FieldType::Float, 0, {}, [index](const PricedItem &p, platform::Field &f) {
                f.AppendDouble(p.price.rates[index]);
            }};
}

const std::vector<Col> &StockListColumns()
{
    using platform::Field;
    // Function-local static: it is built once, with initialisation that is thread-safe in C++11,
    // and shared by every call. The order of the entries is the order of the table's fields.
    static const std::vector<Col> columns = {
        Integer("DURUM", [](const PricedItem &p, Field &f) { f.AppendInt(p.item.durum); }),
        Text("OEM1", 50, &StockItem::oem1),
        Text("OEM2", 50, &StockItem::oem2),
        Text("OEM3", 50, &StockItem::oem3),
        Text("BARKOD", 50, &StockItem::kod),
        Text("URETICIKODU", 50, &StockItem::ureticikodu),
        Text("PKOD", 50, &StockItem::pkod),
        Text("ADI", 200, &StockItem::adi),
        Text("OEM4", 50, &StockItem::oem4),
        Integer("STOK_STOKNO", [](const PricedItem &p, Field &f) { f.AppendInt(p.item.id); }),
        Text("FINISHKOD", 50, &StockItem::finishkod),
        Integer("RESIM", [](const PricedItem &p, Field &f) { f.AppendInt(p.item.resim ? 1 : 0); }),
        Text("BARKOD_BARKODNO", 50, &StockItem::barkodno),
        Text("DIGERADI", 200, &StockItem::digeradi),
        Text("DPKOD", 50, &StockItem::dpkod),
        Text("OEMNO", 50, &StockItem::oemno),
        Text("BIRIM", 20, &StockItem::birim),
        Text("MARKA", 50, &StockItem::marka),
        Text("MODEL", 100, &StockItem::model),
        Text("ANAGRUP", 50, &StockItem::anagrup),
        Text("OZELKOD", 50, &StockItem::ozelkod),
        Number("KALAN", &StockItem::kalan),
        Number("KDV", &StockItem::kdv),
        Number("ALINANSIPARIS", &StockItem::alinansiparis),
        Number("VERILENSIPARIS", &StockItem::verilensiparis),
        Number("LISTEFIYAT1", &StockItem::listefiyat),
        // 0 when the item sells at no campaign price for this customer.
        {"KAMPFIYAT",
         FieldType::Float,
         0,
         {},
         [](const PricedItem &p, Field &f) {
             // The item's campaign price shows only when pricing decided the campaign applies for
             // this customer. For example, with kampfiyat 80 and `price.campaign` false, the field
             // is 0.
             f.AppendDouble(p.price.campaign ? p.item.kampfiyat : 0.0);
         }},
        Price("FIYAT", &ItemPrice::fiyat),
        Integer("Y", [](const PricedItem &p, Field &f) { f.AppendInt(p.item.yeni ? 1 : 0); }),
        Integer("K", [](const PricedItem &p, Field &f) { f.AppendInt(p.price.campaign ? 1 : 0); }),
        {"INDIRIMYAZI",
         FieldType::String,
         50,
         {},
         [](const PricedItem &p, Field &f) { f.AppendString(p.price.indirimYazi); }},
        Price("NETFIYAT", &ItemPrice::netFiyat),
        Price("KDVDAHIL", &ItemPrice::kdvDahil),
        Rate("IND1", 0),
        Rate("IND2", 1),
        Rate("IND3", 2),
        Rate("IND4", 3),
        Price("INDIRIM", &ItemPrice::indirimYuzde),
        // The price before the campaign, which the campaign list shows next to FIYAT.
        Number("ESKIFIYAT", &StockItem::listefiyat),
    };
    return columns;
}

} // namespace

PricedItem PriceFor(const StockItem &item, const DiscountRates &customerRates)
{
    // Takes the same path as the loop in StockListTable, but passes the raw rates. StockListTable
    // passes a CustomerDiscounts it builds from them.
    return {item,
            PriceItem(item.listefiyat, item.kampfiyat, item.kampanyali, item.kdv, customerRates)};
}

std::unique_ptr<platform::DataSet> StockListTable(const std::vector<StockItem> &items,
                                                  const DiscountRates &customerRates)
{
    // Built once before the loop and passed to every PriceItem call, instead of being handed the
    // raw rates for each item.
    const CustomerDiscounts customer(customerRates);
    std::vector<PricedItem> priced;
    // Each PricedItem holds a reference into `items`. `items` lives for the whole call, so every
    // reference still points at a live item when BuildTable reads it.
    priced.reserve(items.size());
    for (const StockItem &item : items) {
        priced.push_back({item, PriceItem(item.listefiyat, item.kampfiyat, item.kampanyali,
                                          item.kdv, customer)});
    }
    // StockListColumns fixes the field order, and `priced` supplies the rows in the same order as
    // `items`.
    return BuildTable(StockListColumns(), priced);
}

} // namespace appserver::orders
