#pragma once

#include "database.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace appserver {

// Carries the notification channel's broadcasts between the server instances that share one
// PostgreSQL database, so that a message sent to any of them reaches the clients of all.
//
// A broadcast is a row of kanal_mesaj (a message may be larger than a NOTIFY payload) and a
// NOTIFY on "dorvena_kanal" carrying the row's id, sent in the same transaction: the listeners
// hear of it only once it is committed. Each instance listens on a connection of its own and
// hands every message another instance published to `deliver`; its own it has delivered
// already. A listening connection that breaks is opened again and reads the rows it missed.
// Rows older than an hour are removed by the publishers.
//
// Everything runs on a thread of its own: the database's connections belong to it, and a slow
// database holds up no request.
//
//     ChannelFanout fanout(options, [&](const QByteArray &m) { channel.Deliver(m); });
//     fanout.Publish(json, [](const QString &error) { ... });   // error empty: published
class ChannelFanout
{
public:
    using Deliver = std::function<void(const QByteArray &message)>;
    using Done = std::function<void(const QString &error)>;

    // Opens the listening connection before it returns; throws InternalError when it cannot.
    ChannelFanout(const DatabaseOptions &options, Deliver deliver);
    ~ChannelFanout();
    ChannelFanout(const ChannelFanout &) = delete;
    ChannelFanout &operator=(const ChannelFanout &) = delete;

    // Whether instances on that database can share their broadcasts (PostgreSQL only).
    static bool Shares(const DatabaseOptions &options);

    // Sends an encoded message to the other instances. `done` is called on the fanout's thread
    // once the message is committed (empty error) or has failed (the error's text).
    void Publish(QByteArray message, Done done);

    // Publishes through `db` for every instance, this process being none (the administration
    // commands). Throws InternalError when the database refuses.
    static void PublishToAll(Database &db, const QByteArray &message);

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace appserver
