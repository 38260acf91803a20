#pragma once

#include "httpmessage.h"
#include "serveroptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace boost::asio {
class io_context;
}

namespace appserver {

class Exchange;

// The notification channel: clients long-poll with their id, the server answers each poll
// with the next message for that client ({"message": ...}) or, when none comes within the
// hold time, with 204. Every client has a queue, so a message broadcast between two polls
// waits for the next one. A held poll is a timer, not a thread.
//
// A client identifier belongs to the user whose poll registered it: a poll of another user
// with it is answered 403 and changes nothing (the owner's held poll and queue stay). A
// broadcast over HTTP must present the administrator's token; without a token set, none is
// taken. A port that shares the transport but not the channel (the web host) switches the
// channel off.
//
// What a client can make the server keep is bounded (ChannelOptions): the identifier's length
// and characters, the clients registered in all and per source address, the messages queued
// per client (the oldest dropped and counted), a message's size, and how long a client that
// stopped polling is remembered.
//
// All state lives on one strand of the io context; the public calls may come from any thread.
class NotificationChannel
{
public:
    NotificationChannel(boost::asio::io_context &io, ChannelOptions options);
    ~NotificationChannel();
    NotificationChannel(const NotificationChannel &) = delete;
    NotificationChannel &operator=(const NotificationChannel &) = delete;

    // The user a poll proved (Principal::userId), or none on a server that authenticates nobody.
    using Owner = std::optional<qint64>;

    // The refusal (400) of an identifier too long or with characters outside "A-Za-z0-9-_.~{}";
    // none for one that may be used.
    std::optional<HttpAnswer> CheckClientId(const std::string &clientId) const;

    // A poll of that client: answered with a queued message at once, or held. A client that
    // polls again while its earlier poll is held gets 204 on the earlier one. A client seen
    // for the first time (or again after it was forgotten) becomes `owner`'s; a poll of
    // another owner is answered 403. A new client over the caps is refused: 429 over the cap
    // of its source address `address`, 503 over the total; an identifier CheckClientId refuses
    // gets its 400.
    void Poll(const std::string &clientId, std::shared_ptr<Exchange> exchange, Owner owner = {},
              const std::string &address = {});
    // Queues the message for every registered client (delivering it to those that wait) and
    // hands it to the relay, if any. A message larger than the options allow is not sent
    // (logged).
    void Broadcast(const QJsonValue &message);
    // The same, answering `exchange` with {"clients":N} (this instance's) once queued and
    // relayed; 503 when the relay failed.
    void Broadcast(const QJsonValue &message, std::shared_ptr<Exchange> exchange);

    // Sends this instance's broadcasts on to the other instances of a deployment: called
    // with each encoded message once it is queued here, and given what to call when it has
    // gone (an empty error) or failed. Set before the server starts.
    using Relay =
        std::function<void(QByteArray message, std::function<void(const QString &error)> done)>;
    void SetRelay(Relay relay);
    // A message another instance broadcast (encoded JSON): queued for this instance's clients
    // and relayed nowhere.
    void Deliver(QByteArray message);

    // Registered clients (polled lately), as last seen on the strand.
    std::size_t ClientCount() const;
    // Messages dropped from full queues, and polls refused (identifier, caps), since the start.
    std::uint64_t DroppedMessages() const;
    std::uint64_t RefusedPolls() const;
    const ChannelOptions &Options() const;

    // The token an HTTP broadcast must carry (Authorization: Bearer); empty takes none. The
    // in-process Broadcast above needs none. May be set while the server runs.
    void SetBroadcastToken(QByteArray token);
    // Whether `token` is the broadcast token, compared in constant time; false while none is set.
    bool IsBroadcastToken(QByteArrayView token) const;

    // Whether this server's port offers the channel's paths at all (by default it does).
    void SetOffered(bool offered);
    bool Offered() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace appserver
