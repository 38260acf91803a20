#pragma once

#include "appserver/auth/scope.h"

#include <string_view>

namespace appserver {
class Database;
class MethodCall;
} // namespace appserver

namespace appserver::accounts {

// The signed-in user behind a call that sends a session record, and the customer the record
// acts for (0: none). What the user may see is the user's scope, never what the record claims.
struct SessionUser
{
    auth::Scope scope;
    qint64 recordCustomer = 0;
};

// Refuses (RequestError 403) a call without a signed-in user, a missing record, a record of
// another user or for a customer outside the user's scope.
SessionUser SessionOf(Database &db, const MethodCall &call, std::string_view parameter);

} // namespace appserver::accounts
