#pragma once

#include "appserver/transport/router.h"

#include "appserver/content/cardpaymentpage.h"
#include "appserver/content/mailrelay.h"
#include "appserver/data/demo.h"
#include "appserver/data/schema.h"

#include <memory>
#include <vector>

namespace appserver {

class ChannelFanout;
class Database;
class DatabasePool;
class MethodHandlers;
class NotificationChannel;
struct DatabaseOptions;

// The server's parts put together: every module's tables, demo data and methods.
std::vector<SchemaStep> AllSchemaSteps();
void SeedDemo(Database &db, const DemoOptions &options);
// `relayLogin`: the mail relay's login, from the server's secrets (none by default).
void RegisterAllMethods(MethodHandlers &handlers, DatabasePool &pool,
                        const content::RelayLogin &relayLogin = {});
// The firm's web host pages, with card payments booked in the customer's statement when
// `payments` approves them (none by default: the page then takes no payment).
FallbackHandler
MakeFirmWebHost(DatabasePool &pool,
                content::CardPaymentProvider payments = content::CardPaymentProvider::None);

// Joins `channel` to the other server instances on the same database, so that a broadcast
// sent to any of them reaches the clients of all; none on a database instances cannot share
// (SQLite). Keep the result while the server runs and drop it before the channel.
std::unique_ptr<ChannelFanout> ShareChannel(NotificationChannel &channel,
                                            const DatabaseOptions &options);

} // namespace appserver
