#pragma once

#include "httpmessage.h"
#include "principal.h"

#include <QByteArray>
#include <QString>
#include <string>

namespace appserver {

class MethodHandlers;

// Turns one method call into its answer: decodes the frame, runs the handler, encodes the
// result. Runs on a worker; every outcome, a fault of the handler included, becomes an answer.
class MethodDispatcher
{
public:
    explicit MethodDispatcher(const MethodHandlers &handlers) : m_handlers(handlers) {}

    // 200 with the result frame; 404 unknown method; 400 a frame that does not fit the method,
    // also a value inside a record that its handler cannot convert; 401 credentials missing or
    // proving nobody (for a method that needs a signed-in user); 501 a method without a
    // handler; 403 or 500 an error raised by the handler, with its text; 500 (503 when locked)
    // a database error, with a generic text naming `requestId` (see AnswerForCurrentException).
    HttpAnswer Dispatch(const QString &method, const QByteArray &body,
                        const Credentials &credentials = {},
                        const std::string &requestId = {}) const;

private:
    const MethodHandlers &m_handlers;
};

} // namespace appserver
