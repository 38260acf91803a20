/*
 * Combines the server's modules into one whole: their schema steps into a single list, their demo
 * data into one seeding run, their methods onto one MethodHandlers sharing a DatabasePool, and the
 * web host with card payments booked through the accounts module. ShareChannel optionally links a
 * NotificationChannel to a ChannelFanout, so that broadcasts go out through the fanout and
 * messages the fanout receives come back in through the channel.
 */
#include "modules.h"

#include "appserver/accounts/accountsdemo.h"
#include "appserver/accounts/accountsmethods.h"
#include "appserver/accounts/accountsschema.h"
#include "appserver/accounts/cardpayment.h"
#include "appserver/auth/authentication.h"
#include "appserver/transport/builtinmethods.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/notificationchannel.h"
#include "appserver/content/contentdemo.h"
#include "appserver/content/contentmethods.h"
#include "appserver/content/contentschema.h"
#include "appserver/content/webhost.h"
#include "appserver/data/channelfanout.h"
#include "appserver/data/database.h"
#include "appserver/data/databasepool.h"
#include "appserver/orders/ordersdemo.h"
#include "appserver/orders/ordersmethods.h"
#include "appserver/orders/ordersschema.h"
#include "appserver/orders/quickorder.h"
#include "appserver/orders/stocksearchindex.h"

#include <QSqlQuery>

namespace appserver {

std::vector<SchemaStep> AllSchemaSteps()
{
    // Core steps come first, then orders, accounts and content, in that order; each module's steps
    // are moved out of the temporary vector that module returns.
    std::vector<SchemaStep> steps = CoreSchema();
    for (SchemaStep &s : OrdersSchema())
        steps.push_back(std::move(s));
    for (SchemaStep &s : AccountsSchema())
        steps.push_back(std::move(s));
    for (SchemaStep &s : ContentSchema())
        steps.push_back(std::move(s));
    return steps;
}

void SeedDemo(Database &db, const DemoOptions &options)
{
    // A million items load several times faster without the search index kept row by row.
    orders::LoadStockInBulk(
        db, [&] { orders::LoadWithoutMatchIndexes(db, [&] { SeedCoreDemo(db, options); }); });
    // The module seeds run only after the core seed and the wrapped bulk load have both returned,
    // and each receives only options.seed.
    SeedOrdersDemo(db, options.seed);
    SeedAccountsDemo(db, options.seed);
    SeedContentDemo(db, options.seed);
}

void RegisterAllMethods(MethodHandlers &handlers, DatabasePool &pool,
                        const content::RelayLogin &relayLogin)
{
    // Who calls: checked per request, with this server's own memory of recent checks and
    // failed attempts.
    auth::InstallAuthentication(handlers, pool);
    RegisterBuiltinMethods(handlers);
    RegisterOrdersMethods(handlers, pool);
    RegisterAccountsMethods(handlers, pool);
    // The relay login is copied into the options; the totals callback lets the content module read
    // an account's statement through the query below.
    ContentOptions content;
    content.relayLogin = relayLogin;
    // The account card's totals come from the statement.
    content.accountTotals = [](Database &db, qint64 id) {
        // Both sums cover every cari_hareket row of the account, and COALESCE turns an account
        // with no rows into 0 and 0. Example: rows (100, 0) and (0, 40) give totals {100, 40}.
        QSqlQuery q =
            db.Exec(QStringLiteral(
                        "SELECT COALESCE(SUM(borc), 0), COALESCE(SUM(alacak), 0) FROM cari_hareket"
                        " WHERE cari_id = ?"),
                    {id});
        // An aggregate with no GROUP BY returns one row, so the default AccountTotals is used only
        // when next() finds none.
        return q.next() ? content::AccountTotals{q.value(0).toDouble(), q.value(1).toDouble()}
                        : content::AccountTotals{};
    };
    RegisterContentMethods(handlers, pool, std::move(content));
    // Ready when a database thread can run a statement, on the same lane as the calls.
    handlers.SetReadinessProbe(
        [&pool] { pool.ForThisThread().Scalar(QStringLiteral("SELECT 1")); });
}

FallbackHandler MakeFirmWebHost(DatabasePool &pool, content::CardPaymentProvider payments)
{
    WebHostOptions web;
    web.paymentProvider = payments;
    // Maps the web host's approved order onto an accounts CardPayment, with cardLast4 going to
    // cardDigits, and returns the number of the recorded payment.
    web.recordCardPayment = [](Database &db, const content::CardPaymentOrder &o) {
        accounts::CardPayment p;
        p.customerId = o.customerId;
        p.amount = o.amount;
        p.cardDigits = o.cardLast4;
        p.cardHolder = o.cardHolder;
        p.approvalCode = o.approvalCode;
        p.simulated = o.simulated;
        return accounts::RecordCardPayment(db, p).number;
    };
    return MakeWebHost(pool, std::move(web));
}

std::unique_ptr<ChannelFanout> ShareChannel(NotificationChannel &channel,
                                            const DatabaseOptions &options)
{
    // A null result leaves the channel without a relay, so broadcasts stay on this instance.
    if (!ChannelFanout::Shares(options))
        return nullptr;
    // Whatever the fanout receives is handed to this channel's Deliver; the lambda holds the
    // channel by reference.
    auto fanout = std::make_unique<ChannelFanout>(
        options, [&channel](const QByteArray &message) { channel.Deliver(message); });
    // The relay holds the fanout by raw pointer, while the returned unique_ptr owns it, so the
    // relay works only while the caller keeps that pointer.
    channel.SetRelay(
        [fanout = fanout.get()](QByteArray message, std::function<void(const QString &)> done) {
            fanout->Publish(std::move(message), std::move(done));
        });
    return fanout;
}

} // namespace appserver
