/*
 * Gets the caller's scope from the call, checks the named session record against that scope, and
 * returns both together with the record's customer.
 */
#include "sessionuser.h"

#include "appserver/transport/methodcall.h"
#include "common/records/baglantiu.h"

namespace appserver::accounts {

SessionUser SessionOf(Database &db, const MethodCall &call, std::string_view parameter)
{
    auth::Scope scope = auth::Scope::Of(call);
    const qint64 customer = scope.RequireSessionRecord(db, call.Object(parameter))->CARINO();
    return {std::move(scope), customer};
}

} // namespace appserver::accounts
