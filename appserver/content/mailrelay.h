#pragma once

#include "appserver/data/database.h"
#include "common/core/error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace appserver::content {

// The relay's login. It comes from the server's secrets file, never from the database; with
// one the relay is spoken to only over TLS (STARTTLS), so the password never crosses the
// network in clear.
struct RelayLogin
{
    QString user;
    QString password;

    bool Given() const { return !user.isEmpty(); }
};

// Where the outbox's mail goes, from the settings table (--set KEY=VALUE):
//   smtp-host  the relay's host name or address; empty keeps every mail queued
//   smtp-port  its port (25)
//   smtp-from  the sender address (dorvena-b2b@<this host>)
//   smtp-to    the firm's inbox: mail of a computer without a salesperson's address goes there
//   smtp-ca    PEM file of the authority the relay's certificate is checked against (with a
//              login); empty: the system's trust store
struct RelaySettings
{
    QString host;
    int port = 25;
    QString sender;
    QString inbox;
    QString caFile;
    RelayLogin login; // the server's, added to what the database says

    bool Configured() const { return !host.isEmpty(); }
};

// Raises platform::Error for a port that is not 1 to 65535 or an address that is not one.
RelaySettings ReadRelaySettings(Database &db);

// One message as the relay is to carry it.
struct OutgoingMail
{
    qint64 id = 0;
    QString from;
    QString to;
    QString replyTo; // empty for none
    QString subject;
    QString body;
};

// The relay cannot be reached at all: nothing is wrong with the mail, try it later.
class RelayUnavailable : public platform::Error
{
public:
    using platform::Error::Error;
};

// Hands one message to the relay; raises RelayUnavailable when it cannot be reached and
// platform::Error when it refuses the message.
using MailTransport = std::function<void(const RelaySettings &, const OutgoingMail &)>;

// A mail address the relay may be given as it stands: one @, nothing that could end or add a
// header or an address.
bool IsMailAddress(const QString &address);

// The lines of a body the client sent as comma text; nothing when the text is not comma text.
std::optional<QStringList> CommaTextLines(const QString &text);

// The message as the relay receives it: headers (the subject MIME-encoded) and the body in
// UTF-8, base64-encoded, so no text of the sender can add a header or end the message early.
QByteArray MessageText(const OutgoingMail &mail, const QDateTime &date);

// Sends over SMTP with libcurl; `cancelled` aborts a transfer in progress. With a login the
// connection must turn to TLS with a certificate the relay's name passes, else nothing is sent
// (RelayUnavailable: the mail waits, as it does for a relay that is down; so does a login the
// relay refuses).
void SmtpSend(const RelaySettings &relay, const OutgoingMail &mail,
              const std::function<bool()> &cancelled = {});

// A mail given up after this many refusals stays in the outbox, undelivered, with its reason.
inline constexpr int kMaxDeliveryAttempts = 5;
// Mails handed to the relay in one round at most (the rest wait for the next).
inline constexpr int kDeliveriesPerRound = 50;

struct DeliveryRound
{
    int delivered = 0;
    int refused = 0;
    bool relayUnavailable = false;
};

// Hands the outbox's undelivered mails to the relay, oldest first, and marks each one that it
// took as delivered (forgetting a requested password, which the outbox need not keep once it
// has gone). A refused mail keeps its reason and is tried again in a later round; the round
// stops at the first sign that the relay cannot be reached. Nothing happens without a relay.
// Several server instances on one PostgreSQL database take turns: a round finds nothing to do
// while another instance's round runs, so no mail goes out twice.
DeliveryRound DeliverQueuedMail(Database &db, const MailTransport &transport);

// A mail still waiting in the outbox, for the administrator.
struct QueuedMail
{
    qint64 id = 0;
    QString kind;
    QString machineId;
    QString recipient;
    QString subject;
    QString time;
    int attempts = 0;
    QString lastError;
};
std::vector<QueuedMail> QueuedMails(Database &db);
// One line per queued mail; a line saying so when there is none.
QString OutboxListing(Database &db);

// The outbox's courier: a thread of its own that delivers when woken (a mail was stored) and
// every `period` (a relay configured later, a relay back up). It opens its own database
// connection. The destructor stops it, aborting a transfer in progress.
class MailRelay
{
public:
    // `login`: the relay's, for the default transport (SMTP).
    explicit MailRelay(DatabaseOptions options, MailTransport transport = {},
                       std::chrono::milliseconds period = std::chrono::minutes(1),
                       RelayLogin login = {});
    ~MailRelay();
    MailRelay(const MailRelay &) = delete;
    MailRelay &operator=(const MailRelay &) = delete;

    void Wake();
    // Rounds finished so far (tests wait for one).
    int Rounds() const { return m_rounds.load(); }

private:
    void Run();

    DatabaseOptions m_options;
    RelayLogin m_login;
    MailTransport m_transport;
    std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rounds{0};
    std::thread m_thread; // last: started when everything above is ready
};

} // namespace appserver::content
