#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace appserver {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A request as the routes see it, free of the HTTP library's types.
struct HttpRequest
{
    std::string method; // "GET", "POST", ...
    std::string target; // path and query as sent
    HeaderList headers;
    QByteArray body;
    std::string remoteAddress;
    std::string requestId; // given by the connection; in the log and in error answers

    std::string_view Path() const;  // the target without its query
    std::string_view Query() const; // after '?', empty when none
    // The first header of that name (case-insensitive), empty when absent.
    std::string Header(std::string_view name) const;
};

// An answer to one request.
struct HttpAnswer
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    HeaderList headers; // further headers, e.g. Content-Disposition
    // For the log only, never sent: the full error behind a generic text the client sees.
    QString logDetail;
    bool databaseError = false; // counted in the metrics
};

// 200 with a JSON body.
HttpAnswer JsonAnswer(QByteArray json);
// {"error":"<message>"} with the given status.
HttpAnswer ErrorAnswer(int status, const QString &message);
// 204 without a body.
HttpAnswer NoContentAnswer();
// The answer for the exception being handled (call only inside a catch block): a RequestError
// its status and text; a conversion error 400 (a value inside a record that does not fit); an
// InternalError, or any exception that is not platform::Error, a generic 500 (503 when the
// database stayed locked) naming the request id, its text kept for the log; another
// platform::Error 500 with its text, which the method meant for the user.
HttpAnswer AnswerForCurrentException(const QString &what, const std::string &requestId);

} // namespace appserver
