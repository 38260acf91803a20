/*
 * Works out who a call acts for. ResolveCaller gets the session record named by the call's
 * parameter through the auth scope, loads that record's customer with FindCustomer, and joins it
 * with the scope's user into a Caller. RequireSameCustomer lets a method refuse a customer number
 * other than the session's.
 */
#include "caller.h"

#include "appserver/auth/scope.h"
#include "appserver/data/database.h"
#include "appserver/transport/methodcall.h"
#include "common/core/error.h"
#include "common/records/baglantiu.h"

namespace appserver::orders {

std::optional<Customer> FindCustomer(Database &db, qint64 cariId)
{
    // Asked on most calls: one round trip (ExecOnce) instead of three.
    QSqlQuery q = db.ExecOnce(
        QStringLiteral("SELECT id, kod, adi, ind1, ind2, ind3, ind4 FROM cari WHERE id = ?"),
        {cariId});
    if (!q.next())
        return std::nullopt;
    Customer c;
    c.id = q.value(0).toLongLong();
    c.kod = q.value(1).toString();
    c.adi = q.value(2).toString();
    // Columns 3 to 6 (ind1 to ind4) fill rates[0] to rates[3].
    for (int i = 0; i < 4; ++i)
        c.rates[size_t(i)] = q.value(3 + i).toDouble();
    return c;
}

Caller ResolveCaller(Database &db, const MethodCall &call, std::string_view parameter)
{
    const auth::Scope scope = auth::Scope::Of(call);
    const std::unique_ptr<TSonucBilgisi> session =
        scope.RequireSessionRecord(db, call.Object(parameter));
    // A session whose customer row no longer exists is refused, naming the method.
    const std::optional<Customer> customer = FindCustomer(db, session->CARINO());
    if (!customer)
        throw platform::Error(QStringLiteral("%1: customer %2 does not exist")
                                  .arg(call.Name())
                                  .arg(session->CARINO()));
    Caller caller;
    caller.customer = *customer;
    caller.userId = scope.Caller().userId;
    caller.userName = scope.Caller().name;
    caller.userType = scope.Caller().customerType;
    return caller;
}

void RequireSameCustomer(const Caller &caller, qint64 carino, const QString &method)
{
    // Example: a carino of 12 on a session whose customer is 7 raises.
    if (carino != caller.customer.id)
        throw platform::Error(
            QStringLiteral("%1: customer %2 is not the customer of the session record (%3)")
                .arg(method)
                .arg(carino)
                .arg(caller.customer.id));
}

} // namespace appserver::orders
