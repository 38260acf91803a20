/*
 * Runs a long-poll notification channel: each client polls with an identifier and either gets a
 * queued message at once or has its poll held until a broadcast arrives or the hold time runs out.
 * All client state lives in Impl and is touched only on one strand, so Poll, Broadcast and Deliver
 * post their work there rather than locking; counters read from other threads are atomics. Clients
 * that stop polling are forgotten after a quiet period. Caps on clients in total, clients per
 * address and queued messages per client keep memory bounded. An optional relay passes broadcasts
 * on to other instances.
 */
#include "notificationchannel.h"

#include "exchange.h"
#include "jsonbody.h"
#include "serverlog.h"

#include "common/core/jsonwriter.h"

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace appserver {
namespace {

namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

QByteArray EncodeValue(const QJsonValue &value)
{
    QByteArray json;
    platform::JsonWriter w(json);
    WriteJsonValue(w, value);
    return json;
}

// Allowed identifier characters are ASCII letters, digits and the listed punctuation; anything
// else, non-ASCII bytes included, gets the poll refused.
bool IdCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~' || c == '{' || c == '}';
}

HttpAnswer MessageAnswer(const QByteArray &message)
{
    QByteArray body;
    // The 12 extra bytes cover the wrapper: 11 characters for the opening brace, the quoted key
    // and the colon, plus 1 for the closing brace.
    body.reserve(message.size() + 12);
    body.append("{\"message\":").append(message).append('}');
    return JsonAnswer(std::move(body));
}

} // namespace

struct NotificationChannel::Impl
{
    using Strand = net::strand<net::io_context::executor_type>;

    // A poll waiting for a message. Its id tells a timer firing for this poll apart from one
    // firing for a poll that has since replaced it.
    struct HeldPoll
    {
        HeldPoll(Strand &strand, std::shared_ptr<Exchange> e, std::uint64_t i)
            : exchange(std::move(e)), timer(strand), id(i)
        {
        }
        std::shared_ptr<Exchange> exchange;
        // Bound to the strand, so its completion runs there alongside the client maps.
        net::steady_timer timer;
        std::uint64_t id;
    };

    struct Client
    {
        std::deque<QByteArray> queue; // encoded messages, oldest first
        std::unique_ptr<HeldPoll> held;
        // When the client last polled or was answered; Forget compares it with forgetClientAfter.
        Clock::time_point lastSeen;
        // Set by the first poll with this identifier; later polls from another owner are refused.
        Owner owner;
        std::string address;
    };

    Impl(net::io_context &io, ChannelOptions o) : strand(net::make_strand(io)), options(o) {}

    void OnPoll(const std::string &id, std::shared_ptr<Exchange> exchange, Owner owner,
                const std::string &address);
    // The refusal of a new client over a cap, after forgetting the silent ones; none when it
    // may register.
    std::optional<HttpAnswer> CapRefusal(const std::string &address, Clock::time_point now);
    void OnHoldEnd(const std::string &id, std::uint64_t pollId);
    std::size_t OnBroadcast(const QByteArray &message);
    void Forget(Clock::time_point now);
    static void EndHeld(std::unique_ptr<HeldPoll> held);

    Strand strand;
    ChannelOptions options;
    std::unordered_map<std::string, Client> clients;
    // The number of live clients per address, kept in step with clients by OnPoll and Forget, for
    // the per-address cap.
    std::unordered_map<std::string, std::size_t> clientsByAddress;
    std::uint64_t nextPollId = 1;
    std::atomic<std::uint64_t> dropped{0};
    std::atomic<std::uint64_t> refused{0};
    CapWarning capWarning{lcChannel};
    CapWarning dropWarning{lcChannel};
    Clock::time_point lastForget = Clock::now();
    // A mirror of clients.size() for ClientCount, which may read it from any thread.
    std::atomic<std::size_t> clientCount{0};

    Relay relay; // set before the server starts, then only read

    // Read on the io threads, set by whoever configures the server.
    mutable std::mutex tokenLock;
    QByteArray broadcastToken;
    std::atomic<bool> offered{true};
};

void NotificationChannel::Impl::Forget(Clock::time_point now)
{
    for (auto it = clients.begin(); it != clients.end();) {
        // Only a client with no held poll can be silent: one whose poll is being held is still
        // connected.
        const bool silent =
            !it->second.held && now - it->second.lastSeen > options.forgetClientAfter;
        if (!silent) {
            ++it;
            continue;
        }
        const auto byAddress = clientsByAddress.find(it->second.address);
        // The per-address count drops with each forgotten client; an address whose count reaches
        // zero leaves the map.
        if (byAddress != clientsByAddress.end() && --byAddress->second == 0)
            clientsByAddress.erase(byAddress);
        it = clients.erase(it);
    }
    // A map keeps its buckets after its elements go: after a flood, give them back.
    if (clients.empty() && clients.bucket_count() > 1024)
        std::unordered_map<std::string, Client>().swap(clients);
    lastForget = now;
    clientCount = clients.size();
}

std::optional<HttpAnswer> NotificationChannel::Impl::CapRefusal(const std::string &address,
                                                                Clock::time_point now)
{
    // The channel is over a cap when it is full, or when this address already has
    // maxClientsPerAddress clients; with a cap of 4, for example, the fifth client from one
    // address is over.
    const auto over = [&] {
        const auto mine = clientsByAddress.find(address);
        return clients.size() >= options.maxClients ||
               (mine != clientsByAddress.end() && mine->second >= options.maxClientsPerAddress);
    };
    if (!over())
        return std::nullopt;
    // Silent clients are forgotten only when a cap is reached, and the check is then repeated, so
    // a refusal happens only when live clients fill the cap.
    Forget(now);
    if (!over())
        return std::nullopt;
    ++refused;
    // The global cap is checked first: when both caps are reached, the answer is 503 with a retry
    // hint rather than 429.
    if (clients.size() >= options.maxClients) {
        capWarning.Warn(QStringLiteral("The channel has %1 clients, as many as it takes; new "
                                       "clients are refused")
                            .arg(options.maxClients));
        HttpAnswer answer = ErrorAnswer(
            503, QStringLiteral("The notification channel has as many clients as it takes"));
        answer.headers.emplace_back("Retry-After", "30");
        return answer;
    }
    capWarning.Warn(QStringLiteral("%1 has %2 channel clients, as many as one address may have; "
                                   "new clients from it are refused")
                        .arg(QString::fromStdString(address))
                        .arg(options.maxClientsPerAddress));
    return ErrorAnswer(429, QStringLiteral("Your address has as many notification clients as "
                                           "one address may have"));
}

void NotificationChannel::Impl::EndHeld(std::unique_ptr<HeldPoll> held)
{
    // A cancelled wait ends with an error and skips OnHoldEnd; a wait that had already completed
    // is caught there, because the client no longer holds this poll.
    held->timer.cancel();
    held->exchange->Answer(NoContentAnswer());
}

void NotificationChannel::Impl::OnPoll(const std::string &id, std::shared_ptr<Exchange> exchange,
                                       Owner owner, const std::string &address)
{
    // With forgetClientAfter at 60 seconds, for example, polls trigger a sweep at most every 15
    // seconds.
    const auto now = Clock::now();
    // Sweeping on a fraction of the forget time bounds the work per poll with many clients.
    if (now - lastForget >= options.forgetClientAfter / 4)
        Forget(now);
    const auto known = clients.find(id);
    // Checked before anything else: a stranger's poll must neither end the owner's held poll
    // nor take its messages.
    if (known != clients.end() && known->second.owner != owner) {
        exchange->Answer(
            ErrorAnswer(403, QStringLiteral("This client identifier belongs to another user")));
        return;
    }
    const bool isNew = known == clients.end();
    // May forget clients, which invalidates `known`: only `isNew` is used afterwards.
    if (isNew) {
        if (std::optional<HttpAnswer> refusal = CapRefusal(address, now)) {
            exchange->Answer(std::move(*refusal));
            return;
        }
    }
    // clients[id] inserts a default client for a new identifier; for a known one, the iterator is
    // still valid because no Forget ran.
    Client &client = isNew ? clients[id] : known->second;
    if (isNew) {
        client.owner = owner;
        client.address = address;
        ++clientsByAddress[address];
    }
    clientCount = clients.size();
    client.lastSeen = now;
    if (client.held)
        EndHeld(std::move(client.held)); // the client gave that poll up without us seeing it
    if (!client.queue.empty()) {
        // The message is removed only when the exchange could be claimed, so a client that hung up
        // in the meantime gets it on its next poll.
        if (exchange->Claim()) {
            exchange->Send(MessageAnswer(client.queue.front()));
            client.queue.pop_front();
        }
        return;
    }
    // A poll whose client has already gone is not held.
    if (exchange->Abandoned())
        return;
    const std::uint64_t pollId = nextPollId++;
    client.held = std::make_unique<HeldPoll>(strand, std::move(exchange), pollId);
    client.held->timer.expires_after(options.pollHold);
    // The handler captures id and pollId rather than the client, because the client may be
    // replaced or forgotten before the timer fires.
    client.held->timer.async_wait([this, id, pollId](const boost::system::error_code &ec) {
        if (!ec)
            OnHoldEnd(id, pollId);
    });
}

void NotificationChannel::Impl::OnHoldEnd(const std::string &id, std::uint64_t pollId)
{
    const auto it = clients.find(id);
    // There is nothing to do when the client is gone, no poll is held, or a newer poll has taken
    // its place.
    if (it == clients.end() || !it->second.held || it->second.held->id != pollId)
        return;
    const bool answered = it->second.held->exchange->Answer(NoContentAnswer());
    it->second.held.reset();
    // lastSeen moves only when the empty answer actually went out.
    if (answered)
        it->second.lastSeen = Clock::now();
}

std::size_t NotificationChannel::Impl::OnBroadcast(const QByteArray &message)
{
    const auto now = Clock::now();
    // Forgetting first saves queuing the message for clients that are about to be dropped.
    Forget(now);
    for (auto &[id, client] : clients) {
        if (client.held) {
            std::unique_ptr<HeldPoll> held = std::move(client.held);
            held->timer.cancel();
            // A poll whose client hung up cannot take the message: it waits for the next poll.
            if (held->exchange->Claim()) {
                held->exchange->Send(MessageAnswer(message));
                client.lastSeen = now;
                continue;
            }
        }
        client.queue.push_back(message);
        // Each broadcast adds one message, so dropping one keeps the queue at maxQueuedMessages;
        // with a cap of 100, for example, the 101st message drops the oldest.
        if (client.queue.size() > options.maxQueuedMessages) {
            client.queue.pop_front();
            ++dropped;
            dropWarning.Warn(QStringLiteral("A channel client that does not poll had more than %1 "
                                            "messages waiting; the oldest are dropped")
                                 .arg(options.maxQueuedMessages));
        }
    }
    // The count includes clients that only had the message queued.
    return clients.size();
}

NotificationChannel::NotificationChannel(net::io_context &io, ChannelOptions options)
    : d(std::make_unique<Impl>(io, options))
{
}

NotificationChannel::~NotificationChannel() = default;

std::optional<HttpAnswer> NotificationChannel::CheckClientId(const std::string &clientId) const
{
    // With a maximum of 64, for example, identifiers of 1 to 64 bytes pass; empty or longer ones
    // are counted as refused polls and answered with 400.
    if (clientId.empty() || clientId.size() > d->options.maxClientIdLength) {
        ++d->refused;
        return ErrorAnswer(400, QStringLiteral("A client identifier has 1 to %1 characters")
                                    .arg(d->options.maxClientIdLength));
    }
    if (!std::all_of(clientId.begin(), clientId.end(), IdCharacter)) {
        ++d->refused;
        return ErrorAnswer(400, QStringLiteral("A client identifier is made of letters, digits "
                                               "and - _ . ~ { }"));
    }
    return std::nullopt;
}

void NotificationChannel::Poll(const std::string &clientId, std::shared_ptr<Exchange> exchange,
                               Owner owner, const std::string &address)
{
    // The identifier is checked on the calling thread, so only valid polls reach the strand.
    if (std::optional<HttpAnswer> refusal = CheckClientId(clientId)) {
        exchange->Answer(std::move(*refusal));
        return;
    }
    // Set before the connection can see a hang-up, so that no message goes to a gone client.
    exchange->CancelOnHangUp();
    net::post(d->strand,
              [impl = d.get(), clientId, exchange = std::move(exchange), owner, address]() mutable {
                  impl->OnPoll(clientId, std::move(exchange), owner, address);
              });
}

void NotificationChannel::Broadcast(const QJsonValue &message)
{
    // Encoded once on the calling thread; the size limit applies to the encoded JSON bytes.
    QByteArray json = EncodeValue(message);
    if (std::size_t(json.size()) > d->options.maxMessageBytes) {
        qCWarning(lcChannel) << "A notification of" << json.size()
                             << "bytes was not sent: a message may have at most"
                             << d->options.maxMessageBytes;
        return;
    }
    // The relay logs its own failures.
    if (d->relay)
        d->relay(json, [](const QString &) {});
    // Local clients get the message whatever the relay's outcome.
    Deliver(std::move(json));
}

void NotificationChannel::Broadcast(const QJsonValue &message, std::shared_ptr<Exchange> exchange)
{
    // EncodeValue runs here, when the lambda is built, not on the strand.
    net::post(d->strand, [impl = d.get(), json = EncodeValue(message),
                          exchange = std::move(exchange)]() mutable {
        // The count is taken after local delivery and before the relay, so an error answer can
        // still report it.
        const QByteArray clients = QByteArray::number(qulonglong(impl->OnBroadcast(json)));
        if (!impl->relay) {
            exchange->Answer(JsonAnswer("{\"clients\":" + clients + '}'));
            return;
        }
        // Answered once the other instances have it too, so that the sender is not told of
        // a success that reached only some of the clients.
        impl->relay(
            std::move(json), [exchange = std::move(exchange), clients](const QString &error) {
                if (error.isEmpty()) {
                    exchange->Answer(JsonAnswer("{\"clients\":" + clients + '}'));
                    return;
                }
                HttpAnswer answer = ErrorAnswer(
                    503, QStringLiteral("The message reached the %1 clients of this server but not "
                                        "the other servers: the database did not take it")
                             .arg(QString::fromLatin1(clients)));
                answer.headers.emplace_back("Retry-After", "5");
                exchange->Answer(std::move(answer));
            });
    });
}

void NotificationChannel::SetRelay(Relay relay)
{
    d->relay = std::move(relay);
}

void NotificationChannel::Deliver(QByteArray message)
{
    // Delivers to local clients only, without the size check or the relay that Broadcast applies.
    net::post(d->strand, [impl = d.get(), json = std::move(message)] { impl->OnBroadcast(json); });
}

std::size_t NotificationChannel::ClientCount() const
{
    // Updated on the strand, so it may lag behind a poll or broadcast still queued there.
    return d->clientCount.load();
}

std::uint64_t NotificationChannel::DroppedMessages() const
{
    return d->dropped.load();
}

std::uint64_t NotificationChannel::RefusedPolls() const
{
    return d->refused.load();
}

const ChannelOptions &NotificationChannel::Options() const
{
    return d->options;
}

void NotificationChannel::SetBroadcastToken(QByteArray token)
{
    std::lock_guard guard(d->tokenLock);
    d->broadcastToken = std::move(token);
}

bool NotificationChannel::IsBroadcastToken(QByteArrayView token) const
{
    std::lock_guard guard(d->tokenLock);
    const QByteArray &expected = d->broadcastToken;
    // An empty token never matches, so broadcasting by token is off until one is set; a length
    // mismatch returns at once.
    if (expected.isEmpty() || token.size() != expected.size())
        return false;
    // Every byte is compared, so the time taken tells nothing of where they differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(token[i] ^ expected[i]);
    return diff == 0;
}

void NotificationChannel::SetOffered(bool offered)
{
    // Only stored here; the metrics server sets it to false.
    d->offered = offered;
}

bool NotificationChannel::Offered() const
{
    return d->offered.load();
}

} // namespace appserver
