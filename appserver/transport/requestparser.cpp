/*
 * Puts Beast's request parsing in the server's terms. Each request gets a new parser carrying the
 * body and header limits. A failed read maps to a 4xx answer or to a silent close. A parsed
 * message is copied into an HttpRequest, whose remote address comes from X-Forwarded-For only when
 * the connection is a trusted proxy.
 */
#include "requestparser.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <string_view>

namespace appserver {
namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;

// Beast's HTTP parse errors share one category, so comparing against the category of a known HTTP
// error tells them apart from socket, timeout or cancellation errors, which get no answer.
bool IsHttpError(const boost::beast::error_code &ec)
{
    return &ec.category() == &http::make_error_code(http::error::bad_method).category();
}

} // namespace

void StartRequest(std::optional<RequestParser> &parser, const ServerOptions &options)
{
    // emplace drops any earlier parser, because a Beast parser reads a single message.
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
    // end_of_stream is in the HTTP category but means the client closed between requests, so it is
    // excluded and the connection only closes.
    if (ec && IsHttpError(ec) && ec != http::error::end_of_stream)
        return ErrorAnswer(
            400,
            QStringLiteral("Malformed HTTP request: %1").arg(QString::fromStdString(ec.message())));
    return std::nullopt;
}

namespace {

// The address a trusted proxy appended: the last entry of the last X-Forwarded-For header.
std::string ForwardedFor(const http::request<http::string_body> &message, const std::string &proxy)
{
    // Only the last X-Forwarded-For header counts; earlier headers are overwritten in this loop.
    std::string_view last;
    for (const auto &field : message) {
        if (beast::iequals(field.name_string(), "X-Forwarded-For"))
            last = std::string_view(field.value().data(), field.value().size());
    }
    const std::size_t comma = last.rfind(',');
    if (comma != std::string_view::npos)
        last.remove_prefix(comma + 1);
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t'))
        last.remove_prefix(1);
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t'))
        last.remove_suffix(1);
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(last, ec);
    // An empty or unparsable entry falls back to the proxy's own address; a parsed one is
    // rewritten in the address library's canonical form.
    return ec ? proxy : address.to_string();
}

} // namespace

bool IsTrustedProxy(const ServerOptions &options, const std::string &address)
{
    // An empty address never matches, even if the list holds an empty entry; the comparison is
    // exact string equality.
    return !address.empty() &&
           std::find(options.trustedProxies.begin(), options.trustedProxies.end(), address) !=
               options.trustedProxies.end();
}

HttpRequest ToHttpRequest(http::request<http::string_body> &&message,
                          const std::string &remoteAddress, bool fromTrustedProxy)
{
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    for (const auto &field : message)
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.body = QByteArray(message.body().data(), qsizetype(message.body().size()));
    // Without a trusted proxy, the socket's address is used and X-Forwarded-For is ignored.
    request.remoteAddress = fromTrustedProxy ? ForwardedFor(message, remoteAddress) : remoteAddress;
    return request;
}

} // namespace appserver
