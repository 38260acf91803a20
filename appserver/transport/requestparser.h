#pragma once

#include "httpmessage.h"
#include "serveroptions.h"

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>
#include <string>

namespace appserver {

// How a connection reads its requests, apart from the socket: the parser with the server's
// limits, the answer to a request that cannot be read, and the request as the routes see it.
// Kept apart so that the request parsing can be driven from bytes in memory (the fuzz target).
using RequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// A fresh parser for the next request, with the body and header limits of `options`.
void StartRequest(std::optional<RequestParser> &parser, const ServerOptions &options);

// The 4xx a read that failed with `ec` is answered with, or nothing when the connection is
// only closed (the client left, sat idle or timed out, or the network failed).
std::optional<HttpAnswer> ReadFailureAnswer(const boost::beast::error_code &ec,
                                            const ServerOptions &options);

// Whether a connection from `address` is one of the options' trusted proxies.
bool IsTrustedProxy(const ServerOptions &options, const std::string &address);

// The request the parser read, free of Beast's types. From a trusted proxy, its remote address
// is the last address of X-Forwarded-For (the one the proxy appended; those before it are the
// client's word), or the proxy's own when there is none that reads as an address.
HttpRequest ToHttpRequest(boost::beast::http::request<boost::beast::http::string_body> &&message,
                          const std::string &remoteAddress, bool fromTrustedProxy = false);

} // namespace appserver
