#pragma once

#include "appserver/data/databasepool.h"
#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/methodresult.h"

#include <functional>
#include <utility>

namespace appserver {

// What a module's method does, on the database connection of the worker that runs it.
using DatabaseMethod =
    std::function<void(Database &db, const MethodCall &call, MethodResult &result)>;

// The one way a module offers a method: by its name in the method table, run on the calling
// worker's own connection.
inline void RegisterOnDatabase(MethodHandlers &handlers, DatabasePool &pool, const char *method,
                               DatabaseMethod work)
{
    handlers.Register(QLatin1String(method), [&pool, work = std::move(work)](const MethodCall &call,
                                                                             MethodResult &result) {
        work(pool.ForThisThread(), call, result);
    });
}

} // namespace appserver
