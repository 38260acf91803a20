#pragma once

#include "appserver/transport/router.h"

#include "content/cardpaymentpage.h"
#include "data/demo.h"
#include "data/schema.h"

#include <vector>

namespace appserver {

class Database;
class DatabasePool;
class MethodHandlers;

// The server's parts put together: every module's tables, demo data and methods.
std::vector<SchemaStep> AllSchemaSteps();
void SeedDemo(Database &db, const DemoOptions &options);
void RegisterAllMethods(MethodHandlers &handlers, DatabasePool &pool);
// The firm's web host pages, with card payments booked in the customer's statement when
// `payments` approves them (none by default: the page then takes no payment).
FallbackHandler
MakeFirmWebHost(DatabasePool &pool,
                content::CardPaymentProvider payments = content::CardPaymentProvider::None);

} // namespace appserver
