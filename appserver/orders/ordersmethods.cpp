/*
 * Implements and registers the order-side remote methods: catalogue search and lists, the basket,
 * orders, back-order balances and lookup lists. Each handler first checks the request against the
 * caller. Scope::Of(call) requires the named customer or document to lie in the caller's scope,
 * and ResolveCaller reads the call's record parameter into a Caller whose customer rates price the
 * results. Only after these checks does a handler read or change data through Basket, BackOrders
 * and the search and order-history functions, and put a table, object, stream or number into the
 * MethodResult. Several protocol names share one handler.
 */
#include "ordersmethods.h"

#include "backorders.h"

#include "appserver/databasemethods.h"
#include "basket.h"
#include "caller.h"
#include "catalogue.h"
#include "inputcheck.h"
#include "mobileobjects.h"
#include "orderhistory.h"
#include "ordersubmit.h"
#include "quickorder.h"
#include "stocksearch.h"

#include "appserver/auth/scope.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/methodresult.h"
#include "appserver/transport/requesterror.h"
#include "common/contract/mobilstokunit.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/marshal.h"
#include "common/records/baglantiu.h"

#include <QJsonArray>
#include <functional>
#include <optional>

namespace appserver {
namespace {

using namespace orders;
using Handler = void (*)(Database &, const MethodCall &, MethodResult &);

using auth::Document;
using auth::Scope;

// The customer a method names by its number must be one the caller may act for.
void RequireCustomer(Database &db, const MethodCall &call, qint64 cariId)
{
    // Handlers call this before reading anything that belongs to the named customer.
    Scope::Of(call).RequireCustomer(db, cariId);
}

// A line or order given in the name of a customer of the caller's scope, by the caller: the
// call's own customer and user numbers must be the record's and the caller's.
Caller GivingCaller(Database &db, const MethodCall &call, std::string_view record,
                    std::string_view carino, std::string_view verenid)
{
    // The checks run in this order: the customer is in scope, the giving user is the caller, the
    // record is resolved, and the record's customer equals carino. A call naming customer 12 whose
    // record resolves to customer 15 fails the last check.
    const Scope scope = Scope::Of(call);
    scope.RequireCustomer(db, call.Int(carino));
    scope.RequireSelf(call.Int(verenid));
    const Caller caller = ResolveCaller(db, call, record);
    RequireSameCustomer(caller, call.Int(carino), call.Name());
    return caller;
}

// The customer's rates, or nothing for an unknown customer (whose lists are empty).
std::optional<DiscountRates> RatesOf(Database &db, qint64 cariId)
{
    // An unknown customer yields nullopt, which ListFor turns into an empty list.
    const std::optional<Customer> customer = FindCustomer(db, cariId);
    return customer ? std::optional(customer->rates) : std::nullopt;
}

std::unique_ptr<platform::DataSet> ListFor(const std::optional<DiscountRates> &rates,
                                           const std::function<std::vector<StockItem>()> &items)
{
    // The items callable runs only when rates are present, so an unknown customer gets an empty
    // table without a search.
    return StockListTable(rates ? items() : std::vector<StockItem>{},
                          rates.value_or(DiscountRates{}));
}

// ---- catalogue ----

void StokAraGetir(Database &db, const MethodCall &call, MethodResult &result)
{
    // Prices with the rates of the record's customer, and the search text length is capped at
    // kMaxSearchLength.
    const Caller caller = ResolveCaller(db, call, "bilgi");
    const QString text =
        RequireTextLength(call.String("kod"), kMaxSearchLength, QStringLiteral("The search text"));
    result.SetTable(StockListTable(SearchStock(db, text), caller.customer.rates));
}

// The older search names the customer by its number as text.
void StokAra(Database &db, const MethodCall &call, MethodResult &result)
{
    const QString text =
        RequireTextLength(call.String("kod"), kMaxSearchLength, QStringLiteral("The search text"));
    bool numeric = false;
    // The text is trimmed first, so " 42 " reads as 42. Text that is not a number skips the scope
    // check and yields an empty list.
    const qint64 cariId = call.String("carino").trimmed().toLongLong(&numeric);
    if (numeric)
        RequireCustomer(db, call, cariId);
    result.SetTable(ListFor(numeric ? RatesOf(db, cariId) : std::nullopt,
                            [&] { return SearchStock(db, text); }));
}

void MobilStokara(Database &db, const MethodCall &call, MethodResult &result)
{
    const Caller caller = ResolveCaller(db, call, "bilgi");
    const QString text =
        RequireTextLength(call.String("kod"), kMaxSearchLength, QStringLiteral("The search text"));
    // From item `neresi` on, `nekadar` items (0: as many as a list may hold).
    const int count = call.Int("nekadar") > 0 ? call.Int("nekadar") : kMaxListRows;
    // neresi is passed through as the starting position.
    const std::vector<StockItem> items = SearchStock(db, text, count, call.Int("neresi"));
    result.SetObject(
        platform::marshal::Writer().Write(*MobilStoklar(items, caller.customer.rates)));
}

void MobilStokNoAra(Database &db, const MethodCall &call, MethodResult &result)
{
    const Caller caller = ResolveCaller(db, call, "bilgi");
    const std::optional<StockItem> item = FindStockItem(db, call.Int("stokno"));
    // An unknown stock number answers JSON null rather than an error.
    if (!item) {
        result.SetObject(QJsonValue::Null);
        return;
    }
    result.SetObject(
        platform::marshal::Writer().Write(*MobilStok(PriceFor(*item, caller.customer.rates))));
}

void NewItems(Database &db, const MethodCall &call, MethodResult &result)
{
    RequireCustomer(db, call, call.Int("carino"));
    // The new items are the same for every customer; the customer's rates change only their
    // prices.
    result.SetTable(ListFor(RatesOf(db, call.Int("carino")), [&] { return NewStock(db); }));
}

// `satici` carries the caller's customer type; every customer sees the same campaigns.
void CampaignItems(Database &db, const MethodCall &call, MethodResult &result)
{
    // The customer is read from the cario parameter for both protocol names.
    RequireCustomer(db, call, call.Int("cario"));
    result.SetTable(ListFor(RatesOf(db, call.Int("cario")), [&] { return CampaignStock(db); }));
}

void ResimVer5(Database &db, const MethodCall &call, MethodResult &result)
{
    // The picture is read by stock number alone. With no picture, the byte array is empty and boy
    // is 0.
    const QByteArray jpeg =
        db.Scalar(QStringLiteral("SELECT jpeg FROM resim WHERE stok_id = ?"), {call.Int("stokno")})
            .toByteArray();
    result.SetStream(jpeg);
    // boy carries the stream's size in bytes.
    result.SetInt64("boy", jpeg.size());
}

// ---- basket ----

void BasketLines(Database &db, const MethodCall &call, MethodResult &result)
{
    RequireCustomer(db, call, call.Int("carino"));
    // The customer check comes before any basket lines are read.
    result.SetTable(BasketTable(Basket(db).Lines(call.Int("carino"))));
}

void SepetMobilVer(Database &db, const MethodCall &call, MethodResult &result)
{
    RequireCustomer(db, call, call.Int("carino"));
    result.SetObject(
        platform::marshal::Writer().Write(*MobilSepetler(Basket(db).Lines(call.Int("carino")))));
}

// SepetEkle2 and SepetEkle: the basket prices the line itself; of the caller's figures only a
// salesperson's unit price counts (code, name, VAT, rates and campaign flag are the item's).
void AddToBasket(Database &db, const MethodCall &call, MethodResult &result)
{
    const Caller caller = GivingCaller(db, call, "bilgim", "carino", "verenid");
    // Answers 1 once Add returns.
    Basket(db).Add(caller, call.Int("stokno"), call.Double("miktar"), call.Double("fiyat"));
    result.SetInt(1);
}

// ---- extensions (docs/protocol.md, "Extensions") ----

QJsonArray ArrayParameter(const MethodCall &call, std::string_view name)
{
    // The value is found by the parameter's position. A value that is not an array gives an empty
    // array, which means no codes or no lines.
    return call.Parameters().at(call.IndexOf(name)).toArray();
}

// Many codes matched at once, priced for the record's customer.
void StokEslestir(Database &db, const MethodCall &call, MethodResult &result)
{
    const Caller caller = ResolveCaller(db, call, "bilgi");
    const QJsonArray list = ArrayParameter(call, "kodlar");
    QStringList codes;
    codes.reserve(list.size());
    for (const QJsonValue &code : list) {
        // The first code that is not a string rejects the whole call with 400, before any matching
        // runs.
        if (!code.isString())
            throw RequestError(400, QStringLiteral("StokEslestir: every code must be a string"));
        codes << RequireTextLength(code.toString(), kMaxSearchLength, QStringLiteral("A code"));
    }
    result.SetTable(MatchTable(MatchCodes(db, codes), caller.customer.rates));
}

// Many lines into the basket at once, each as SepetEkle2 would add it: [stokno, miktar, fiyat].
void SepetEkleToplu(Database &db, const MethodCall &call, MethodResult &result)
{
    const Caller caller = GivingCaller(db, call, "bilgim", "carino", "verenid");
    std::vector<BatchLine> lines;
    for (const QJsonValue &entry : ArrayParameter(call, "satirlar")) {
        const QJsonArray line = entry.toArray();
        // Each line must be exactly three JSON numbers. A single malformed line rejects the whole
        // call before anything is added.
        if (line.size() != 3 || !line[0].isDouble() || !line[1].isDouble() || !line[2].isDouble())
            throw RequestError(
                400, QStringLiteral("SepetEkleToplu: every line is [stokno, miktar, fiyat]"));
        // stokno is truncated toward zero when cast, so 17.9 becomes 17.
        lines.push_back({qint64(line[0].toDouble()), line[1].toDouble(), line[2].toDouble()});
    }
    // All lines go to AddAllOrNone together, and BatchTable lists what it returns.
    result.SetTable(BatchTable(AddAllOrNone(db, caller, lines)));
}

// SepetGuncelle2 and SepetGuncelle: the line is named by its number; 0 when the customer has
// no such line.
void UpdateBasketLine(Database &db, const MethodCall &call, MethodResult &result)
{
    const Caller caller = GivingCaller(db, call, "bilgim", "carino", "verenid");
    // The line number itself must be a basket line in the caller's scope, and this is checked
    // apart from the customer check.
    Scope::Of(call).RequireDocument(db, Document::BasketLine, call.Int("_sepetsirano"));
    const bool updated = Basket(db).Update(caller, call.Int("_sepetsirano"), call.Double("miktar"),
                                           call.Double("fiyat"));
    // Update answers false when the customer has no such line, which is reported as 0.
    result.SetInt(updated ? 1 : 0);
}

void SepetSecimGuncelle(Database &db, const MethodCall &call, MethodResult &)
{
    // Only the line is checked; no caller is resolved and nothing is written to the result.
    Scope::Of(call).RequireDocument(db, Document::BasketLine, call.Int("sirano"));
    Basket(db).Select(call.Int("sirano"), call.Int("secim"));
}

void SepetSatirSil(Database &db, const MethodCall &call, MethodResult &result)
{
    const Caller caller = ResolveCaller(db, call, "bilgi");
    Scope::Of(call).RequireDocument(db, Document::BasketLine, call.Int("satirno"));
    // Remove answers false for a line that is not found, which is reported as 0.
    result.SetInt(Basket(db).Remove(caller, call.Int("satirno")) ? 1 : 0);
}

void SepetHepsiniSil(Database &db, const MethodCall &call, MethodResult &result)
{
    const Caller caller = ResolveCaller(db, call, "bilgi");
    // Answers the count that Clear returns.
    result.SetInt(Basket(db).Clear(caller));
}

// ---- orders ----

void SiparisKaydet(Database &db, const MethodCall &call, MethodResult &result)
{
    // The order call names its parameters with a leading underscore and resolves the caller from
    // the BB record.
    const Caller caller = GivingCaller(db, call, "BB", "_carino", "_verenid");
    OrderRequest request;
    request.teslim = call.Int("_teslim");
    request.kargo = call.Int("_kargo");
    request.kargoFirma = call.Int("_kargoyeni");
    request.note = call.String("_aciklama");
    // true only when SubmitOrder returns a value.
    result.SetBool(SubmitOrder(db, caller, request).has_value());
}

void PreviousOrders(Database &db, const MethodCall &call, MethodResult &result)
{
    RequireCustomer(db, call, call.Int("carino"));
    result.SetTable(OrderList(db, call.Int("carino")));
}

void OrderDetail(Database &db, const MethodCall &call, MethodResult &result)
{
    // Both the customer and the order must be in the caller's scope before its lines are read.
    const Scope scope = Scope::Of(call);
    scope.RequireCustomer(db, call.Int("carino"));
    scope.RequireDocument(db, Document::Order, call.Int("idnosu"));
    result.SetTable(OrderLines(db, call.Int("carino"), call.Int("idnosu")));
}

void SiparisAytintisiDip(Database &db, const MethodCall &call, MethodResult &result)
{
    // The client sends customer 0 here: the order itself decides whose it is.
    const Scope scope = Scope::Of(call);
    scope.RequireCustomer(db, call.Int("carino"));
    scope.RequireDocument(db, Document::Order, call.Int("siranosu"));
    // The footer is read only after both checks above pass.
    const auto dip = OrderFooter(db, call.Int("carino"), call.Int("siranosu"));
    result.SetObject(platform::marshal::Writer().Write(*dip));
}

void TumSiparislerVer(Database &db, const MethodCall &call, MethodResult &result)
{
    RequireCustomer(db, call, call.Int("carino"));
    // Lists the customer's order lines for one stock number.
    result.SetTable(OrderLinesOfItem(db, call.Int("carino"), call.Int("stokno")));
}

void Balances(Database &db, const MethodCall &call, MethodResult &result)
{
    RequireCustomer(db, call, call.Int("carino"));
    result.SetTable(OpenBalances(db, call.Int("carino")));
}

// Who changes which back-order line: the line's order must be of a customer in the caller's
// scope (BackOrders then keeps to the record's customer).
struct BalanceCommand
{
    Caller caller;
    BalanceLine line;
};

BalanceCommand BalanceCommandOf(Database &db, const MethodCall &call)
{
    // The caller comes from the k record, and the three numbers name the back-order line.
    BalanceCommand command{
        ResolveCaller(db, call, "k"),
        {call.Int("siparissirano"), call.Int("sepetsirano"), call.Int("stokno")}};
    // Only the order line in satirNo is checked against the scope. BackOrders then keeps to the
    // record's customer.
    Scope::Of(call).RequireDocument(db, Document::OrderLine, command.line.satirNo);
    return command;
}

void BakiyeDuzenle(Database &db, const MethodCall &call, MethodResult &result)
{
    const BalanceCommand c = BalanceCommandOf(db, call);
    // Answers the count that Delete returns.
    result.SetInt(BackOrders(db).Delete(c.caller, c.line));
}

// The client sends the new balance as both Adet and Bakiye; Bakiye is the one that counts.
void BakiyeDegistir(Database &db, const MethodCall &call, MethodResult &result)
{
    const BalanceCommand c = BalanceCommandOf(db, call);
    result.SetInt(BackOrders(db).Change(c.caller, c.line, call.Double("Bakiye")));
}

void BakiyeFiyatDegistir(Database &db, const MethodCall &call, MethodResult &result)
{
    const BalanceCommand c = BalanceCommandOf(db, call);
    // Passes the new price and the ind figure together to ChangePrice.
    result.SetInt(
        BackOrders(db).ChangePrice(c.caller, c.line, call.Double("fiyat"), call.Double("ind")));
}

void LookupList(Database &db, const char *table, MethodResult &result)
{
    // `table` is one of the fixed names below.
    result.SetTable(
        db.Table(QStringLiteral("SELECT id, adi FROM %1 ORDER BY id").arg(QLatin1String(table)), {},
                 {{"ID", platform::FieldType::Integer}, {"ADI", platform::FieldType::String, 50}}));
}

void TeslimVer(Database &db, const MethodCall &, MethodResult &result)
{
    LookupList(db, "teslimcinsi", result);
}

void KargoVer(Database &db, const MethodCall &, MethodResult &result)
{
    LookupList(db, "kargocinsi", result);
}

} // namespace

void RegisterOrdersMethods(MethodHandlers &handlers, DatabasePool &pool)
{
    // Several protocol names map to one handler: the numbered and unnumbered names of a method
    // share it, and three names share PreviousOrders.
    const std::pair<const char *, Handler> methods[] = {
        {"StokAraGetir", StokAraGetir},
        {"StokAra", StokAra},
        {"MobilStokara", MobilStokara},
        {"MobilStokNoAra", MobilStokNoAra},
        {"YenilerVer2", NewItems},
        {"YenilerVer", NewItems},
        {"KampanyaliVer2", CampaignItems},
        {"KampanyaliVer", CampaignItems},
        {"ResimVer5", ResimVer5},
        {"SepetVer2", BasketLines},
        {"SepetVer", BasketLines},
        {"SepetMobilVer", SepetMobilVer},
        {"SepetEkle2", AddToBasket},
        {"SepetEkle", AddToBasket},
        {"SepetGuncelle2", UpdateBasketLine},
        {"SepetGuncelle", UpdateBasketLine},
        {"SepetSecimGuncelle", SepetSecimGuncelle},
        {"SepetSatirSil", SepetSatirSil},
        {"SepetHepsiniSil", SepetHepsiniSil},
        {"SiparisKaydet", SiparisKaydet},
        {"OncekiSiparisler", PreviousOrders},
        {"OncekiSiparisler2", PreviousOrders},
        {"Oncekiler", PreviousOrders},
        {"SiparisAyrintisi2", OrderDetail},
        {"SiparisAyrintisi", OrderDetail},
        {"SiparisAytintisiDip", SiparisAytintisiDip},
        {"TumSiparislerVer", TumSiparislerVer},
        {"BakiyelerVer2", Balances},
        {"BakiyelerVer", Balances},
        {"BakiyeDuzenle", BakiyeDuzenle},
        {"BakiyeDegistir", BakiyeDegistir},
        {"BakiyeFiyatDegistir", BakiyeFiyatDegistir},
        {"TeslimVer", TeslimVer},
        {"StokEslestir", StokEslestir},
        {"SepetEkleToplu", SepetEkleToplu},
        {"KargoVer", KargoVer},
    };
    // Each name is registered together with its handler through RegisterOnDatabase.
    for (const auto &[name, handler] : methods)
        RegisterOnDatabase(handlers, pool, name, handler);
}

} // namespace appserver
