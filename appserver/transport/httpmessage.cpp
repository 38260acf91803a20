/*
 * Gives HttpRequest accessors for the target's path, its query and its headers by name. Builds the
 * answers the routes send: plain JSON, a JSON error object, an empty 204, and the answer chosen
 * for the exception being handled. AnswerForCurrentException rethrows that exception to sort it by
 * type. An exception matching several clauses takes the first one, so the order of the catch
 * clauses decides the status and text.
 */
#include "httpmessage.h"

#include "jsonbody.h"
#include "requesterror.h"

#include "common/core/jsonwriter.h"

#include <algorithm>
#include <cctype>

namespace appserver {

std::string_view HttpRequest::Path() const
{
    const std::string_view t(target);
    // With no '?', find gives npos and substr keeps the whole target: "/a/b" stays "/a/b", while
    // "/a?x=1" gives "/a".
    return t.substr(0, t.find('?'));
}

std::string_view HttpRequest::Query() const
{
    const std::string_view t(target);
    const size_t mark = t.find('?');
    return mark == std::string_view::npos ? std::string_view() : t.substr(mark + 1);
}

std::string HttpRequest::Header(std::string_view name) const
{
    const auto same = [name](const std::string &key) {
        // std::equal over two ranges is false for different lengths, so "Host" never matches
        // "Hostname". Each char goes through uchar because tolower of a negative char is
        // undefined.
        return std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(uchar(a)) == std::tolower(uchar(b));
        });
    };
    for (const auto &[key, value] : headers)
        if (same(key))
            return value;
    return {};
}

HttpAnswer JsonAnswer(QByteArray json)
{
    HttpAnswer answer;
    answer.body = std::move(json);
    return answer;
}

HttpAnswer ErrorAnswer(int status, const QString &message)
{
    QByteArray body;
    platform::JsonWriter w(body);
    w.BeginObject();
    w.Key("error");
    WriteJsonText(w, message);
    w.EndObject();
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer NoContentAnswer()
{
    HttpAnswer answer;
    answer.status = 204;
    // The default JSON content type is cleared, as this answer has no body.
    answer.contentType.clear();
    return answer;
}

HttpAnswer AnswerForCurrentException(const QString &what, const std::string &requestId)
{
    const QString id = QString::fromStdString(requestId);
    const auto generic = [&](int status, const QString &text, const QString &detail) {
        HttpAnswer answer = ErrorAnswer(status, text);
        answer.logDetail = detail;
        return answer;
    };
    try {
        // Rethrows the exception in flight so the clauses below can sort it. With no exception
        // being handled, this calls std::terminate.
        throw;
    } catch (const RequestError &e) {
        return ErrorAnswer(e.Status(), e.Message());
    } catch (const InternalError &e) {
        HttpAnswer answer =
            e.Busy() ? generic(503,
                               QStringLiteral("The server is busy: the database stayed locked; "
                                              "try again shortly (request %1)")
                                   .arg(id),
                               e.Message())
                     : generic(500,
                               QStringLiteral("%1 failed because of a database error (request %2)")
                                   .arg(what, id),
                               e.Message());
        // Both database outcomes, busy and failed, are marked for the metrics. A busy one also
        // tells the client to retry after one second.
        answer.databaseError = true;
        if (e.Busy())
            answer.headers.emplace_back("Retry-After", "1");
        return answer;
    } catch (const platform::ConversionError &e) {
        return ErrorAnswer(
            400, QStringLiteral("%1: a value does not fit its type: %2").arg(what, e.Message()));
    } catch (const platform::Error &e) {
        return ErrorAnswer(500, e.Message());
    } catch (const std::exception &e) {
        // Not an error a method means to report: its text is for the developers.
        return generic(500, QStringLiteral("%1 failed (request %2)").arg(what, id),
                       QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return generic(500, QStringLiteral("%1 failed (request %2)").arg(what, id),
                       QStringLiteral("an exception of unknown type"));
    }
}

} // namespace appserver
