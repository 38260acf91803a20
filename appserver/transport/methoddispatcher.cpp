/*
 * Maps one named method call to an HTTP answer: it looks the method up in the method table,
 * decodes the body against it, checks the caller, runs the registered handler and encodes what the
 * handler set. Every failure, thrown ones included, ends in an answer rather than escaping.
 * MethodHandlers supplies the authenticator, the handler and whether the method touches the
 * database.
 */
#include "methoddispatcher.h"

#include "methodcall.h"
#include "methodhandlers.h"
#include "methodresult.h"

#include "common/contract/methodtable.h"

namespace appserver {

namespace {

// A 401 that also carries a Basic challenge header, so that an HTTP client knows to send
// credentials.
HttpAnswer Unauthorized(const QString &message)
{
    HttpAnswer answer = ErrorAnswer(401, message);
    answer.headers.emplace_back("WWW-Authenticate", "Basic realm=\"Dorvena\", charset=\"UTF-8\"");
    return answer;
}

} // namespace

HttpAnswer MethodDispatcher::Dispatch(const QString &method, const QByteArray &body,
                                      const Credentials &credentials,
                                      const std::string &requestId) const
{
    const server::MethodInfo *info = server::FindMethod(method);
    if (!info)
        return ErrorAnswer(404, QStringLiteral("Unknown server method %1").arg(method));
    try {
        MethodCall call = MethodCall::Decode(*info, body);
        const bool open = OpenBeforeSignIn(method);
        // A method open to anyone that needs no database does not ask the database who calls:
        // it must not wait behind database work.
        const Authenticator authenticate = open && !m_handlers.UsesDatabase(method)
                                               ? Authenticator()
                                               : m_handlers.GetAuthenticator();
        // Without an authenticator no credentials are checked, and the call runs with no caller.
        if (authenticate) {
            if (!open && !credentials.Present())
                return Unauthorized(
                    QStringLiteral("%1 needs a signed-in user: no credentials were sent")
                        .arg(method));
            if (credentials.Present()) {
                std::optional<Principal> caller = authenticate(credentials);
                // For an open method, credentials that prove nobody are not refused; the call just
                // runs with no caller.
                if (!caller && !open)
                    return Unauthorized(QStringLiteral(
                        "The user name, password or computer of this call is not known"));
                call.SetCaller(std::move(caller));
            }
        }
        const MethodHandler handler = m_handlers.Find(method);
        if (!handler)
            return ErrorAnswer(501, QStringLiteral("%1 is not offered by this server").arg(method));
        MethodResult result(*info);
        handler(call, result);
        // A raw answer set by the handler replaces the encoded frame, its status included.
        if (const auto &raw = result.Raw()) {
            HttpAnswer answer = JsonAnswer(raw->body);
            answer.status = raw->status;
            return answer;
        }
        return JsonAnswer(result.Encode());
    } catch (...) {
        return AnswerForCurrentException(method, requestId);
    }
}

} // namespace appserver
