#pragma once

#include "appserver/transport/principal.h"

#include <optional>

namespace appserver {
class Database;
}

namespace appserver::auth {

// The active user that the credentials prove: the name, the password and the computer the
// account is bound to must all match. Nothing otherwise.
std::optional<Principal> Authenticate(Database &db, const Credentials &credentials);

} // namespace appserver::auth
