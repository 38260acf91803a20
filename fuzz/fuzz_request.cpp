// The server's reading of requests on arbitrary bytes, as one connection reads them: requests
// one after another (keep-alive, pipelined) through the HTTP parser with the server's limits,
// then what the routes do with each without a database: the credentials, a channel message's
// JSON body, and a method call's frame decoded and checked against the method's parameters by
// the dispatcher, whose handlers read every input as a real handler would.
#include "appserver/transport/jsonbody.h"
#include "appserver/transport/methodcall.h"
#include "appserver/transport/methoddispatcher.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/principal.h"
#include "appserver/transport/requesterror.h"
#include "appserver/transport/requestparser.h"
#include "common/core/marshal.h"
#include "common/contract/methodtable.h"
#include "common/records/baglantiu.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/system/system_error.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using server::ParamType;

// The client's bytes as a socket that delivers as much as is asked for, then the end of the
// stream (the client closed its side after sending).
class MemoryStream
{
public:
    MemoryStream(const uint8_t *data, size_t size) : m_left(data, size) {}

    template <class Buffers> size_t read_some(const Buffers &buffers, beast::error_code &ec)
    {
        ec = {};
        if (m_left.size() == 0) {
            ec = net::error::eof;
            return 0;
        }
        const size_t n = net::buffer_copy(buffers, m_left);
        m_left += n;
        return n;
    }
    template <class Buffers> size_t read_some(const Buffers &buffers)
    {
        beast::error_code ec;
        const size_t n = read_some(buffers, ec);
        if (ec)
            throw boost::system::system_error(ec);
        return n;
    }

private:
    net::const_buffer m_left;
};

// Reads every input with the accessor of its declared type. Decode has checked each value, so
// none of these may fail; the session record is read as the server's scope reads it.
void ReadEveryInput(const appserver::MethodCall &call, appserver::MethodResult &)
{
    const auto &params = call.Method().params;
    for (int i = 0; i < int(params.size()); ++i) {
        const server::ParamInfo &param = params[size_t(i)];
        if (param.out)
            continue;
        try {
            switch (param.type) {
            case ParamType::String:
                call.String(i);
                break;
            case ParamType::Integer:
                call.Int(i);
                call.Int64(i);
                break;
            case ParamType::Int64:
                call.Int64(i);
                break;
            case ParamType::Double:
                call.Double(i);
                break;
            case ParamType::Boolean:
                call.Bool(i);
                break;
            case ParamType::Callback:
                if (!call.Parameters().at(i).isNull() && call.Callback(i).isEmpty())
                    __builtin_trap(); // a callback that passed the check has a name
                break;
            case ParamType::Object:
                call.Object(i);
                break;
            default:
                break;
            }
        } catch (const platform::Error &) {
            __builtin_trap();
        }
        if (param.type == ParamType::Object && qstrcmp(param.className, "TSonucBilgisi") == 0)
            platform::marshal::Reader().Read<TSonucBilgisi>(call.Object(i)); // may refuse
    }
    // No result is set: the dispatcher answers 500, as for a handler that forgets it.
}

const appserver::MethodHandlers &Handlers()
{
    static appserver::MethodHandlers handlers;
    static const bool filled = [] {
        for (const server::MethodInfo &method : server::ServerMethods())
            handlers.Register(QLatin1String(method.name), ReadEveryInput);
        handlers.SetAuthenticator(
            [](const appserver::Credentials &c) -> std::optional<appserver::Principal> {
                if (c.user != QLatin1String("bayi") || c.password != QLatin1String("sifre"))
                    return std::nullopt;
                appserver::Principal p;
                p.userId = 7;
                p.name = c.user;
                p.password = c.password;
                p.machineId = c.machineId;
                return p;
            });
        return true;
    }();
    Q_UNUSED(filled);
    return handlers;
}

void Serve(appserver::HttpRequest request)
{
    constexpr std::string_view kMethodPrefix = "/datasnap/rest/TServerMethods1/";
    constexpr std::string_view kChannelPrefix = "/datasnap/channel/Holvaro/";
    const std::string_view path = request.Path();
    request.Query();
    const appserver::Credentials credentials = appserver::ReadCredentials(request);
    if (path.starts_with(kMethodPrefix)) {
        const std::string_view name = path.substr(kMethodPrefix.size());
        const appserver::HttpAnswer answer =
            appserver::MethodDispatcher(Handlers())
                .Dispatch(QString::fromUtf8(name.data(), qsizetype(name.size())), request.body,
                          credentials);
        if (answer.status < 200 || answer.status > 599 || answer.body.isEmpty())
            __builtin_trap(); // every call gets an answer with a body
    } else if (path.starts_with(kChannelPrefix)) {
        try {
            appserver::ParseJsonBody(request.body);
        } catch (const appserver::RequestError &e) {
            if (e.Status() != 400)
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Small limits, so that inputs of a few kilobytes reach them too.
    static const appserver::ServerOptions options = [] {
        appserver::ServerOptions o;
        o.bodyLimit = 2048;
        o.headerLimit = 1024;
        return o;
    }();
    MemoryStream stream(data, size);
    beast::flat_buffer buffer;
    std::optional<appserver::RequestParser> parser;
    // As a connection does: a first read, then the parser reads the rest of each request.
    beast::error_code ec;
    buffer.commit(stream.read_some(buffer.prepare(8192), ec));
    if (ec)
        return 0;
    for (;;) {
        appserver::StartRequest(parser, options);
        http::read(stream, buffer, *parser, ec);
        if (ec) {
            const std::optional<appserver::HttpAnswer> refusal =
                appserver::ReadFailureAnswer(ec, options);
            if (refusal && (refusal->status < 400 || refusal->status > 499))
                __builtin_trap();
            return 0;
        }
        http::request<http::string_body> message = parser->release();
        const bool keepAlive = message.keep_alive();
        // Every other request as if through a load balancer: X-Forwarded-For is then read.
        const bool viaProxy = (data[0] & 1) != 0;
        Serve(appserver::ToHttpRequest(std::move(message), "203.0.113.9", viaProxy));
        if (!keepAlive)
            return 0;
    }
}
