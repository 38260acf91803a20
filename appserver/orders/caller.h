#pragma once

#include "pricing.h"

#include <QString>
#include <optional>
#include <string_view>

namespace appserver {
class Database;
class MethodCall;
} // namespace appserver

namespace appserver::orders {

// A customer account as pricing sees it.
struct Customer
{
    qint64 id = 0;
    QString kod;
    QString adi;
    DiscountRates rates{};
};

std::optional<Customer> FindCustomer(Database &db, qint64 cariId);

// Who calls and for which customer. The user is the signed-in one (the call's credentials);
// the session record only says which customer of their scope they act for.
struct Caller
{
    Customer customer;
    qint64 userId = 0;
    QString userName;
    int userType = 0; // as the database has it

    // Salespeople (types 1 and 2) may put their own unit price on a basket line.
    bool MaySetBasketPrice() const { return userType == 1 || userType == 2; }
    // Only type 2 has the authority to change the price of an order already placed.
    bool MayChangeOrderPrice() const { return userType == 2; }
};

// The caller of `call` and the customer of its session record argument `parameter`. Refuses
// (RequestError 403) a call without a signed-in user, a missing record, a record of another
// user and a customer outside the caller's scope; raises platform::Error for a record whose
// customer does not exist.
Caller ResolveCaller(Database &db, const MethodCall &call, std::string_view parameter);

// The record's customer number must be the one the call names in its own parameter.
void RequireSameCustomer(const Caller &caller, qint64 carino, const QString &method);

} // namespace appserver::orders
