/*
 * Registers the accounts methods that the client calls by name, each run against a database taken
 * from the pool by RegisterOnDatabase. Each handler reads its arguments from the call by name.
 * Where a customer or document is named, it first checks through auth::Scope that the caller may
 * act for it. It then passes the work to the accounts functions and puts their table, object,
 * number, string or PDF stream into the result. Methods tied to a session find the user with
 * SessionOf, using the argument name that carries the session: "bil" for most, "bilgi" for the two
 * list reports. RegisterAccountsMethods adds the four groups.
 */
#include "accountsmethods.h"

#include "cardpayment.h"

#include "appserver/databasemethods.h"
#include "collections.h"
#include "counters.h"
#include "customerlists.h"
#include "invoices.h"
#include "listreports.h"
#include "reports.h"
#include "sessionuser.h"
#include "signin.h"
#include "sqldates.h"
#include "statement.h"

#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/methodresult.h"
#include "common/core/dataset.h"

#include <QSqlQuery>

namespace appserver {

using namespace accounts;

namespace {

using auth::Document;

// The customer a method names by its number must be one the caller may act for.
void RequireCustomer(Database &db, const MethodCall &call, qint64 customerId)
{
    // The scope is taken from the call itself, so the check is always against whoever made this
    // call.
    auth::Scope::Of(call).RequireCustomer(db, customerId);
}

// The statement line or receipt a method names must be of a customer the caller may act for.
void RequireDocument(Database &db, const MethodCall &call, Document kind, qint64 number)
{
    auth::Scope::Of(call).RequireDocument(db, kind, number);
}

void RegisterSignIn(MethodHandlers &h, DatabasePool &pool)
{
    RegisterOnDatabase(h, pool, "BuyukGetir",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           // The sign-in record is built from the "idsi" argument together with
                           // the caller.
                           result.SetObject(SignInRecord(db, call.String("idsi"), call.Caller()));
                       });
}

void RegisterCounters(MethodHandlers &h, DatabasePool &pool)
{
    RegisterOnDatabase(
        h, pool, "BalonGetir", [](Database &db, const MethodCall &call, MethodResult &result) {
            // Counters for the customer recorded in the session, not for a customer the client
            // names.
            result.SetTable(TabCounters(db, SessionOf(db, call, "bil").recordCustomer));
        });
    RegisterOnDatabase(h, pool, "BalonGetir2",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           RequireCustomer(db, call, call.Int("carino"));
                           const std::unique_ptr<platform::DataSet> row =
                               TabCounters(db, qMax(0, call.Int("carino")));
                           result.SetInt("sepet", int(row->Fields(0).IntAt(0)));
                           result.SetInt("yenistok", int(row->Fields(1).IntAt(0)));
                           result.SetInt("kampnayali", int(row->Fields(2).IntAt(0)));
                           result.SetInt("duyuru", int(row->Fields(3).IntAt(0)));
                           // The balance is rounded to a whole number, half away from zero: 1234.5
                           // becomes 1235. The file count is always 0, and the returned value is
                           // always 1.
                           result.SetInt("Bakiye", int(std::llround(row->Fields(4).FloatAt(0))));
                           result.SetInt("dosya", 0);
                           result.SetInt(1);
                       });
}

void RegisterStatement(MethodHandlers &h, DatabasePool &pool)
{
    RegisterOnDatabase(h, pool, "CariEkstreVer",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           RequireCustomer(db, call, call.Int("carino"));
                           result.SetTable(StatementTable(db, call.Int("carino")));
                       });
    RegisterOnDatabase(
        h, pool, "CariEkstreVer2", [](Database &db, const MethodCall &call, MethodResult &result) {
            RequireCustomer(db, call, call.Int("carino"));
            // The statement is limited to the days between the two wire dates "TARIH1" and
            // "TARIH2", which are spelled in upper case here.
            result.SetTable(StatementTable(
                db, call.Int("carino"), DaysBetween(call.Double("TARIH1"), call.Double("TARIH2"))));
        });
    RegisterOnDatabase(h, pool, "CariEkstreVer2Baslik",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           RequireCustomer(db, call, call.Int("carino"));
                           // The heading is as of the single day "tarih1"; this name is in lower
                           // case, unlike in CariEkstreVer2.
                           result.SetTable(
                               StatementHeading(db, call.Int("carino"),
                                                DayFromWire(call.Double("tarih1"), "tarih1")));
                       });
    RegisterOnDatabase(
        h, pool, "FaturaGetir", [](Database &db, const MethodCall &call, MethodResult &result) {
            RequireCustomer(db, call, call.Int("carino"));
            // Checks the customer and also the statement line before reading the invoice lines.
            RequireDocument(db, call, Document::StatementLine, call.Int("idnosu"));
            result.SetTable(InvoiceLines(db, call.Int("carino"), call.Int("idnosu")));
        });
    RegisterOnDatabase(h, pool, "FaturaAltGetir",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           // Only the statement line is checked here, because no customer number
                           // is sent.
                           RequireDocument(db, call, Document::StatementLine, call.Int("idnosu"));
                           result.SetTable(InvoiceTotals(db, call.Int("idnosu")));
                       });
    RegisterOnDatabase(h, pool, "Tahsilat",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           RequireDocument(db, call, Document::StatementLine, call.Int("idnosu"));
                           result.SetTable(CollectionLines(db, call.Int("idnosu")));
                       });
    RegisterOnDatabase(h, pool, "SanalposSiranoVer",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           RequireDocument(db, call, Document::StatementLine, call.Int("idnosu"));
                           result.SetInt(CardPaymentNumber(db, call.Int("idnosu")));
                       });
    RegisterOnDatabase(h, pool, "SAnalPosPdfVer",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           // Checks the slip number and not a statement line. When the number is
                           // not found, the PDF is empty, so "boy" is 0 and the stream is empty.
                           RequireDocument(db, call, Document::CardPaymentSlip, call.Int("sirano"));
                           const QByteArray pdf = CardPaymentPdf(db, call.Int("sirano"));
                           result.SetInt64("boy", pdf.size());
                           result.SetStream(pdf);
                       });
    RegisterOnDatabase(h, pool, "CariDurumVer",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           RequireCustomer(db, call, call.Int("carino"));
                           result.SetString(BalanceText(db, call.Int("carino")));
                       });
    RegisterOnDatabase(h, pool, "CariVadeGunGecmismiBul",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           RequireCustomer(db, call, call.Int("carino"));
                           // Overdue is judged against the server's own date, not against any date
                           // the client sends.
                           result.SetString(
                               OverdueWarning(db, call.Int("carino"), QDate::currentDate()));
                       });
    RegisterOnDatabase(
        h, pool, "KurlariAl", [](Database &db, const MethodCall &, MethodResult &result) {
            // Only the most recent rate row is used. With no rows, both rates are 0 and the
            // returned value is 0 instead of 1.
            QSqlQuery rates = db.Exec(
                QStringLiteral("SELECT usd, eur FROM doviz_kur ORDER BY tarih DESC LIMIT 1"));
            const bool found = rates.next();
            result.SetDouble("usd", found ? rates.value(0).toDouble() : 0.0);
            result.SetDouble("eur", found ? rates.value(1).toDouble() : 0.0);
            result.SetInt(found ? 1 : 0);
        });
}

void RegisterConsole(MethodHandlers &h, DatabasePool &pool)
{
    RegisterOnDatabase(h, pool, "CariAra",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           const SessionUser user = SessionOf(db, call, "bil");
                           // The search is limited to the customers in the session user's scope.
                           result.SetTable(SearchCustomers(db, user.scope, call.String("aranan")));
                       });
    RegisterOnDatabase(h, pool, "SepetSayisi",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           // Counts only the baskets of customers inside the session user's scope.
                           result.SetInt(CustomersWithBasket(db, SessionOf(db, call, "bil").scope));
                       });
    RegisterOnDatabase(
        h, pool, "TusSonuclariVer", [](Database &db, const MethodCall &call, MethodResult &result) {
            result.SetObject(OrderStateCounters(db, SessionOf(db, call, "bil").scope));
        });
    RegisterOnDatabase(h, pool, "CariSepetVer",
                       [](Database &db, const MethodCall &call, MethodResult &result) {
                           const SessionUser user = SessionOf(db, call, "bil");
                           result.SetTable(CustomersOnBoard(db, user.scope, call.Int("n")));
                       });
    RegisterOnDatabase(
        h, pool, "RaporGetir", [](Database &db, const MethodCall &call, MethodResult &result) {
            ReportRequest request;
            // The report number, user, customer, salesperson and date range are copied from the
            // call unchanged, apart from trimming the salesperson's name.
            request.number = call.Int("raporno");
            request.userId = call.Int("idno");
            request.customerId = call.Int("carino");
            request.salesperson = call.String("saticiadi").trimmed();
            request.day1 = call.Double("tarih1");
            request.day2 = call.Double("tarih2");
            const auth::Scope scope = auth::Scope::Of(call);
            scope.RequireCustomer(db, request.customerId); // 0 asks for all: kept to the scope
            const QByteArray pdf = ReportPdf(db, scope, request);
            result.SetInt64("size", pdf.size());
            result.SetStream(pdf);
        });
    RegisterOnDatabase(
        h, pool, "RaporAlinanSiparisler",
        [](Database &db, const MethodCall &call, MethodResult &result) {
            // These two reports take their session from "bilgi", not "bil", and cover the days
            // between "tarih1" and "tarih2".
            const SessionUser user = SessionOf(db, call, "bilgi");
            result.SetTable(ReceivedOrders(
                db, user.scope, DaysBetween(call.Double("tarih1"), call.Double("tarih2"))));
        });
    RegisterOnDatabase(
        h, pool, "RaporEnCokSatilanStoklar",
        [](Database &db, const MethodCall &call, MethodResult &result) {
            const SessionUser user = SessionOf(db, call, "bilgi");
            result.SetTable(BestSellingItems(
                db, user.scope, DaysBetween(call.Double("tarih1"), call.Double("tarih2"))));
        });
}

} // namespace

void RegisterAccountsMethods(MethodHandlers &handlers, DatabasePool &pool)
{
    // Each group registers distinct method names, so the order of these calls does not change
    // which handler serves a name.
    RegisterSignIn(handlers, pool);
    RegisterCounters(handlers, pool);
    RegisterStatement(handlers, pool);
    RegisterConsole(handlers, pool);
}

} // namespace appserver
