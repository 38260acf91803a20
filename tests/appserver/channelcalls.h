#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <chrono>
#include <httplib.h>
#include <string>

// Calls on the notification channel over HTTP, as a client and as the administrator make them.
namespace channelcalls {

inline const QByteArray kToken = "c0ffee-yonetici-anahtari";
inline const QByteArray kBearer = "Bearer " + kToken;

struct Answer
{
    int status = 0; // 0: no answer
    QByteArray body;
};

inline Answer PostTo(quint16 port, const std::string &path, const QByteArray &body,
                     const QByteArray &authorization = {})
{
    using namespace std::chrono_literals;
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60s); // longer than any poll the tests hold
    httplib::Headers headers;
    if (!authorization.isEmpty())
        headers.emplace("Authorization", authorization.toStdString());
    const auto result = client.Post(path, headers, body.toStdString(), "application/json");
    if (!result)
        return {};
    return {result->status, QByteArray::fromStdString(result->body)};
}

inline Answer Poll(quint16 port, const std::string &clientId, const QByteArray &answer = "null")
{
    return PostTo(port, "/datasnap/channel/Holvaro/HolvaroId/" + clientId, answer);
}

inline Answer Broadcast(quint16 port, const QByteArray &message,
                        const QByteArray &authorization = kBearer)
{
    return PostTo(port, "/datasnap/channel/Holvaro/broadcast", message, authorization);
}

} // namespace channelcalls
