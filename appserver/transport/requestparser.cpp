#include "requestparser.h"

#include <boost/beast/http/error.hpp>

namespace appserver {
namespace {

namespace http = boost::beast::http;

bool IsHttpError(const boost::beast::error_code &ec)
{
    return &ec.category() == &http::make_error_code(http::error::bad_method).category();
}

} // namespace

void StartRequest(std::optional<RequestParser> &parser, const ServerOptions &options)
{
    parser.emplace();
    parser->body_limit(options.bodyLimit);
    parser->header_limit(options.headerLimit);
}

std::optional<HttpAnswer> ReadFailureAnswer(const boost::beast::error_code &ec,
                                            const ServerOptions &options)
{
    if (ec == http::error::body_limit)
        return ErrorAnswer(
            413, QStringLiteral("The request body is larger than %1 bytes").arg(options.bodyLimit));
    if (ec == http::error::header_limit)
        return ErrorAnswer(
            431,
            QStringLiteral("The request header is larger than %1 bytes").arg(options.headerLimit));
    if (ec == http::error::partial_message)
        return ErrorAnswer(400, QStringLiteral("The request ended before it was complete"));
    if (ec && IsHttpError(ec) && ec != http::error::end_of_stream)
        return ErrorAnswer(
            400,
            QStringLiteral("Malformed HTTP request: %1").arg(QString::fromStdString(ec.message())));
    return std::nullopt;
}

HttpRequest ToHttpRequest(http::request<http::string_body> &&message,
                          const std::string &remoteAddress)
{
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto &field : message)
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.body = QByteArray(message.body().data(), qsizetype(message.body().size()));
    request.remoteAddress = remoteAddress;
    return request;
}

} // namespace appserver
