#pragma once

#include "common/core/error.h"

namespace appserver {

// A request the server refuses before any work is done: carries the HTTP status to answer
// with (400 for a frame that does not fit the method, 404 for an unknown method, ...).
class RequestError : public platform::Error
{
public:
    RequestError(int status, QString message) : Error(std::move(message)), m_status(status) {}
    int Status() const noexcept { return m_status; }

private:
    int m_status;
};

// A fault of the server's own resources (the database), not of the request. Its text may hold
// statements and table names: it goes to the log only, the client gets a generic text with the
// request id. Busy: the resource stayed locked past its wait, which is worth a retry (503).
class InternalError : public platform::Error
{
public:
    explicit InternalError(QString detail, bool busy = false)
        : Error(std::move(detail)), m_busy(busy)
    {
    }
    bool Busy() const noexcept { return m_busy; }

private:
    bool m_busy;
};

} // namespace appserver
