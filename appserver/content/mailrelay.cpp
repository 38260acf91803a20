/*
 * Reads relay settings from the database, turns each pending outbox row into a MIME message and
 * hands it to a transport (SMTP through libcurl by default), then records the outcome back on the
 * row. DeliverQueuedMail runs one round: it validates settings, takes the OutboxTurn lock, fetches
 * rows with PendingRows, builds the recipient and body with RecipientOf and BodyOf, and updates
 * each row. MailRelay owns a worker thread that repeats such rounds on its own Database, woken by
 * Wake or by its period. QueuedMails and OutboxListing read the same table for the administrator.
 */
#include "mailrelay.h"

#include "appserver/data/admin.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <memory>

namespace appserver::content {
namespace {

// Trimming makes a value of only spaces count as empty, so such a port keeps the default 25 and
// such a host leaves the relay unconfigured.
QString SettingText(Database &db, const char *key)
{
    return Setting(db, QLatin1String(key)).trimmed();
}

// RFC 2047 encoded words of at most 75 characters, split between characters, never inside one.
QByteArray EncodedHeader(const QString &text)
{
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    // Text already containing "=?" is encoded as well, because a reader would otherwise take it
    // for the start of an encoded word.
    if (plain && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    QList<QByteArray> words;
    QByteArray chunk;
    // Each code point is converted to UTF-8 on its own, so a chunk boundary never falls inside a
    // multi-byte sequence.
    for (const uint codePoint : text.toUcs4()) {
        const QByteArray bytes =
            QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1).toUtf8();
        // 45 bytes encode to 60 base64 characters; with the 10-character "=?UTF-8?B?" prefix and
        // the 2-character "?=" suffix a word is at most 72 characters.
        if (chunk.size() + bytes.size() > 45) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += bytes;
    }
    // Guarantees at least one encoded word.
    if (!chunk.isEmpty() || words.isEmpty())
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    // CRLF plus a space folds the header, and readers drop whitespace between adjacent encoded
    // words, so the subject joins up again.
    return words.join("\r\n ");
}

// Every line, the last included, ends in CRLF. For example, 100 bytes give 136 base64 characters,
// which become a line of 76 and a line of 60.
QByteArray WrappedBase64(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// One outbox row as PendingRows reads it, with fields in the order of its SELECT.
struct OutboxRow
{
    qint64 id = 0;
    QString kind, machineId, recipient, subject, firm, address1, address2, district, city, phone,
        fax, taxOffice, taxNumber, contact, userName, password, mail, cargo, body;
};

// ("a", "") gives "a", ("", "b") gives "b", and ("a", "b") gives "a / b".
QString Pair(const QString &a, const QString &b)
{
    if (b.isEmpty())
        return a;
    return a.isEmpty() ? b : a + QStringLiteral(" / ") + b;
}

// What the wholesaler reads: the message or the request, then who sent it.
QString BodyOf(const OutboxRow &r)
{
    if (r.kind == QLatin1String("hatirlatma"))
        return r.body;
    QStringList lines;
    if (r.kind == QLatin1String("mail")) {
        // A "mail" body that parses as comma text becomes one line per field; otherwise it stays a
        // single line. A blank line and the "-- " separator then set the sender block apart.
        lines = CommaTextLines(r.body).value_or(QStringList{r.body});
        lines << QString() << QStringLiteral("-- ");
    }
    lines << QStringLiteral("Firma Adı: ") + r.firm << QStringLiteral("Adres: ") + r.address1;
    if (!r.address2.isEmpty())
        lines << QStringLiteral("Adres2: ") + r.address2;
    lines << QStringLiteral("İlçe/Şehir: ") + Pair(r.district, r.city)
          << QStringLiteral("Telefon/Fax: ") + Pair(r.phone, r.fax)
          << QStringLiteral("Vergi Dairesi / No: ") + Pair(r.taxOffice, r.taxNumber)
          << QStringLiteral("Yetkili: ") + r.contact
          << QStringLiteral("Kullanıcı Adı: ") + r.userName;
    // A free-text mail carries no password: the one a client sends with it is the user's own.
    if (r.kind == QLatin1String("istek"))
        lines << QStringLiteral("Şifre: ") + r.password;
    lines << QStringLiteral("Mail: ") + r.mail;
    if (r.kind == QLatin1String("istek"))
        lines << QStringLiteral("Kargo Ambar: ") + r.cargo;
    lines << QStringLiteral("Bilgisayar ID: ") + r.machineId;
    return lines.join(QLatin1Char('\n'));
}

// The recipient: the row's own (the salesperson, the reminded user), else the firm's inbox; a
// reminder never goes anywhere but to its user.
QString RecipientOf(const OutboxRow &r, const RelaySettings &relay)
{
    if (IsMailAddress(r.recipient))
        return r.recipient;
    // An empty result makes DeliverQueuedMail record the row as refused.
    if (r.kind != QLatin1String("hatirlatma") && IsMailAddress(relay.inbox))
        return relay.inbox;
    return {};
}

// Picks only unsent rows whose attempt count is below kMaxDeliveryAttempts, lowest id first, and
// at most kDeliveriesPerRound of them. A row that reaches the limit stays in the table but is
// never picked again.
std::vector<OutboxRow> PendingRows(Database &db)
{
    QSqlQuery q = db.Exec(
        QStringLiteral("SELECT id, tur, bilgisayarid, alici, baslik, firmaadi, adres1, adres2,"
                       " ilce, sehir, telefon, fax, vd, vn, yetkili, kullaniciadi, sifre, mail,"
                       " kargoambar, konu FROM giden_posta"
                       " WHERE gonderildi IS NULL AND deneme < ? ORDER BY id LIMIT ?"),
        {kMaxDeliveryAttempts, kDeliveriesPerRound});
    std::vector<OutboxRow> rows;
    while (q.next()) {
        OutboxRow r;
        r.id = q.value(0).toLongLong();
        // This order must match the SELECT columns after id; adding a column means changing both.
        QString *fields[] = {&r.kind,     &r.machineId, &r.recipient, &r.subject, &r.firm,
                             &r.address1, &r.address2,  &r.district,  &r.city,    &r.phone,
                             &r.fax,      &r.taxOffice, &r.taxNumber, &r.contact, &r.userName,
                             &r.password, &r.mail,      &r.cargo,     &r.body};
        for (int i = 0; i < int(std::size(fields)); ++i)
            *fields[i] = q.value(i + 1).toString();
        rows.push_back(std::move(r));
    }
    return rows;
}

// Makes sure curl_global_init runs once per process, on the first SmtpSend.
std::once_flag g_curlInit;

struct Upload
{
    QByteArray data;
    qsizetype sent = 0;
};

size_t ReadUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    // Copies the lesser of libcurl's buffer size and what is left. Once everything is sent it
    // returns 0, which libcurl takes as the end of the upload.
    const size_t n = std::min(size * count, size_t(upload->data.size() - upload->sent));
    std::memcpy(buffer, upload->data.constData() + upload->sent, n);
    upload->sent += qsizetype(n);
    return n;
}

// A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK; an empty std::function
// never aborts.
int Progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancelled = static_cast<const std::function<bool()> *>(user);
    return (*cancelled && (*cancelled)()) ? 1 : 0;
}

} // namespace

// An empty port keeps 25, while "0", "70000" or "abc" throw. An empty host passes the pattern and
// leaves the settings unconfigured, but the sender is still checked and may throw.
RelaySettings ReadRelaySettings(Database &db)
{
    RelaySettings relay;
    relay.host = SettingText(db, "smtp-host");
    const QString port = SettingText(db, "smtp-port");
    if (!port.isEmpty()) {
        bool ok = false;
        relay.port = port.toInt(&ok);
        if (!ok || relay.port < 1 || relay.port > 65535)
            throw platform::Error(QStringLiteral("smtp-port must be 1 to 65535, not %1").arg(port));
    }
    // A host name is letters, digits, dots, hyphens (or an IPv6 address): nothing that could
    // change the relay's address.
    static const QRegularExpression hostPattern(QStringLiteral("^[A-Za-z0-9.:\\-]*$"));
    if (!hostPattern.match(relay.host).hasMatch())
        throw platform::Error(QStringLiteral("smtp-host is not a host name: %1").arg(relay.host));
    relay.sender = SettingText(db, "smtp-from");
    if (relay.sender.isEmpty())
        relay.sender = QStringLiteral("dorvena-b2b@") + QSysInfo::machineHostName();
    if (!IsMailAddress(relay.sender))
        throw platform::Error(
            QStringLiteral("smtp-from is not a mail address: %1").arg(relay.sender));
    relay.inbox = SettingText(db, "smtp-to");
    if (!relay.inbox.isEmpty() && !IsMailAddress(relay.inbox))
        throw platform::Error(QStringLiteral("smtp-to is not a mail address: %1").arg(relay.inbox));
    relay.caFile = SettingText(db, "smtp-ca");
    return relay;
}

// The local part excludes whitespace, control characters and the specials < > @ , ; : " ( ) [ ] \.
// The domain may hold only letters, digits, dots and hyphens, so "a@b" passes while "a b@c" and
// "a@b@c" fail.
bool IsMailAddress(const QString &address)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[^\\s<>@,;:\"()\\[\\]\\\\\\x00-\\x1f\\x7f]+@[A-Za-z0-9.\\-]+$"));
    return address.size() <= 254 && pattern.match(address).hasMatch();
}

// Trace of `"a b",c,`: the quoted field gives "a b", and the comma after it moves i to 6. The
// unquoted field gives "c", and its comma is the last character, so an empty line is appended. The
// result is ["a b", "c", ""]. Empty text gives an empty list, not nullopt.
std::optional<QStringList> CommaTextLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        QString line;
        if (text[i] == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n)
                    return std::nullopt; // no closing quote
                if (text[j] == QLatin1Char('"')) {
                    // A doubled quote inside a quoted field stands for one quote character.
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        line += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    break;
                }
                line += text[j++];
            }
            i = j + 1;
            // After a closing quote only a comma or the end of the text may follow.
            if (i < n && text[i] != QLatin1Char(','))
                return std::nullopt;
        } else {
            qsizetype j = text.indexOf(QLatin1Char(','), i);
            if (j < 0)
                j = n;
            line = text.mid(i, j - i);
            // Such a line would have been quoted.
            for (const QChar c : line)
                if (c == QLatin1Char('"') || c == QLatin1Char(' ') || c.unicode() < 0x20)
                    return std::nullopt;
            i = j;
        }
        lines << line;
        if (i < n) {
            ++i; // the comma
            if (i == n)
                lines << QString(); // a last line that is empty
        }
    }
    return lines;
}

QByteArray MessageText(const OutgoingMail &mail, const QDateTime &date)
{
    QByteArray text;
    // Date, From and To are written as Latin-1; the addresses have already passed IsMailAddress in
    // SmtpSend.
    text += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    text += "From: " + mail.from.toLatin1() + "\r\n";
    text += "To: " + mail.to.toLatin1() + "\r\n";
    // An invalid or empty Reply-To is left out, not sent.
    if (IsMailAddress(mail.replyTo))
        text += "Reply-To: " + mail.replyTo.toLatin1() + "\r\n";
    text += "Subject: " + EncodedHeader(mail.subject) + "\r\n";
    // The id and the millisecond timestamp make each Message-ID unique per attempt; the sender's
    // domain follows the @.
    text += "Message-ID: <dorvena-" + QByteArray::number(mail.id) + "." +
            QByteArray::number(date.toMSecsSinceEpoch()) + "@" +
            mail.from.section(QLatin1Char('@'), 1).toLatin1() + ">\r\n";
    text += "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: base64\r\n\r\n";
    QString body = mail.body;
    // CRLF first becomes LF, so that every line break ends as exactly one CRLF whichever form the
    // body used.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    text += WrappedBase64(body.toUtf8());
    return text;
}

// Any failure throws; a normal return means libcurl reported the transfer complete.
void SmtpSend(const RelaySettings &relay, const OutgoingMail &mail,
              const std::function<bool()> &cancelled)
{
    if (!IsMailAddress(mail.from) || !IsMailAddress(mail.to))
        throw platform::Error(QStringLiteral("Not a mail address: %1").arg(mail.to));
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    if (!curl)
        throw RelayUnavailable(QStringLiteral("libcurl could not start"));
    const QByteArray host = relay.host.contains(QLatin1Char(':'))
                                ? "[" + relay.host.toLatin1() + "]"
                                : relay.host.toLatin1();
    const QByteArray url = "smtp://" + host + ":" + QByteArray::number(relay.port);
    const QByteArray from = "<" + mail.from.toLatin1() + ">";
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
        curl_slist_append(nullptr, ("<" + mail.to.toLatin1() + ">").constData()),
        &curl_slist_free_all);
    // upload is a local that lives until curl_easy_perform returns, as READDATA needs.
    Upload upload{MessageText(mail, QDateTime::currentDateTime()), 0};
    char error[CURL_ERROR_SIZE] = {};
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    // These byte arrays are locals kept alive through curl_easy_perform, since the options point
    // at their data.
    const QByteArray user = relay.login.user.toUtf8(), password = relay.login.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(relay.caFile);
    if (relay.login.Given()) {
        // CURLUSESSL_ALL makes the transfer fail with CURLE_USE_SSL_FAILED when the relay offers
        // no TLS. Without a login no TLS is requested.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        if (!caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    }
    // 10 seconds to connect and 60 seconds for the whole transfer.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
    // Keeps libcurl from using signals for timeouts, which it needs when running on MailRelay's
    // worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // Progress is only called with progress enabled; it is what lets `cancelled` abort the
    // transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &cancelled);
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return;
    // Uses the error buffer's detail when libcurl filled it, otherwise the generic text, and
    // appends the generic text in parentheses.
    const QString reason = QStringLiteral("%1 (%2)").arg(
        QString::fromUtf8(error[0] ? error : curl_easy_strerror(code)).trimmed(),
        QString::fromLatin1(curl_easy_strerror(code)));
    // RelayUnavailable ends the round without counting an attempt; any other code counts as a
    // refusal of this mail.
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    // Nothing wrong with the mail: the relay offers no TLS, its certificate does not pass, or
    // the login is wrong. The mail waits until the relay or its settings are put right.
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_LOGIN_DENIED:
        throw RelayUnavailable(reason);
    default:
        throw platform::Error(reason);
    }
}

namespace {

// The outbox's turn among the server instances on one PostgreSQL database: a session lock,
// which the database gives back by itself should the instance holding it die.
class OutboxTurn
{
public:
    // On SQLite the turn is always held. On PostgreSQL pg_try_advisory_lock returns false at once
    // when another session holds the lock.
    explicit OutboxTurn(Database &db) : m_db(db)
    {
        m_held =
            db.IsSqlite() ||
            db.Scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext('dorvena-outbox'))"))
                .toBool();
    }
    // Unlocks only what this object took; a lock that was never held stays with its holder.
    ~OutboxTurn()
    {
        if (!m_held || m_db.IsSqlite())
            return;
        try {
            m_db.Exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('dorvena-outbox'))"));
        } catch (const platform::Error &) {
            // A connection that broke has given the lock back with itself.
        }
    }
    OutboxTurn(const OutboxTurn &) = delete;
    OutboxTurn &operator=(const OutboxTurn &) = delete;

    bool Held() const { return m_held; }

private:
    Database &m_db;
    bool m_held = false;
};

} // namespace

// Settings are read before the lock, so an invalid setting throws out of the round and no row is
// touched.
DeliveryRound DeliverQueuedMail(Database &db, const MailTransport &transport)
{
    DeliveryRound round;
    const RelaySettings relay = ReadRelaySettings(db);
    if (!relay.Configured())
        return round;
    const OutboxTurn turn(db);
    if (!turn.Held())
        return round; // another instance delivers now; what it leaves waits for our next round
    for (const OutboxRow &row : PendingRows(db)) {
        OutgoingMail mail;
        mail.id = row.id;
        mail.from = relay.sender;
        mail.to = RecipientOf(row, relay);
        // Reminders carry no Reply-To; other kinds use the address the sender gave.
        if (row.kind != QLatin1String("hatirlatma"))
            mail.replyTo = row.mail.trimmed();
        mail.subject = row.subject;
        mail.body = BodyOf(row);
        try {
            // A missing recipient is counted as a refusal, so after kMaxDeliveryAttempts rounds
            // the row is no longer picked.
            if (mail.to.isEmpty())
                throw platform::Error(QStringLiteral("No recipient: the mail has no valid address "
                                                     "and smtp-to names no inbox"));
            transport(relay, mail);
        } catch (const RelayUnavailable &e) {
            db.Exec(QStringLiteral("UPDATE giden_posta SET hata = ? WHERE id = ?"),
                    {e.Message(), row.id});
            round.relayUnavailable = true;
            break;
        } catch (const platform::Error &e) {
            db.Exec(
                QStringLiteral("UPDATE giden_posta SET deneme = deneme + 1, hata = ? WHERE id = ?"),
                {e.Message(), row.id});
            ++round.refused;
            continue;
        }
        // Marking the row sent also clears the last error and the stored password.
        db.Exec(QStringLiteral(
                    "UPDATE giden_posta SET gonderildi = ?, hata = '', sifre = '' WHERE id = ?"),
                {NowText(), row.id});
        ++round.delivered;
    }
    return round;
}

// Lists every unsent row, given-up ones included, lowest id first.
std::vector<QueuedMail> QueuedMails(Database &db)
{
    QSqlQuery q = db.Exec(QStringLiteral(
        "SELECT id, tur, bilgisayarid, alici, baslik, zaman, deneme, hata FROM giden_posta"
        " WHERE gonderildi IS NULL ORDER BY id"));
    std::vector<QueuedMail> mails;
    while (q.next()) {
        QueuedMail m;
        m.id = q.value(0).toLongLong();
        m.kind = q.value(1).toString();
        m.machineId = q.value(2).toString();
        m.recipient = q.value(3).toString();
        m.subject = q.value(4).toString();
        m.time = q.value(5).toString();
        m.attempts = q.value(6).toInt();
        m.lastError = q.value(7).toString();
        mails.push_back(std::move(m));
    }
    return mails;
}

QString OutboxListing(Database &db)
{
    const std::vector<QueuedMail> mails = QueuedMails(db);
    if (mails.empty())
        return QStringLiteral("no mail waiting in the outbox\n");
    QString text;
    for (const QueuedMail &m : mails) {
        text += QStringLiteral("%1  %2  %3  %4  to %5  \"%6\"")
                    .arg(m.id)
                    .arg(m.time, m.kind, m.machineId,
                         m.recipient.isEmpty() ? QStringLiteral("(the firm's inbox)") : m.recipient,
                         m.subject);
        // Uses the same limit as PendingRows, so a row marked "given up" here is exactly one that
        // is no longer picked.
        if (m.attempts >= kMaxDeliveryAttempts)
            text += QStringLiteral("  given up");
        if (!m.lastError.isEmpty())
            text += QStringLiteral("  (%1 refusals; last: %2)").arg(m.attempts).arg(m.lastError);
        text += QLatin1Char('\n');
    }
    return text;
}

// The default transport adds the server's login to the settings read from the database and cancels
// the transfer once m_stop is set. The thread starts last, after every member it reads has been
// set.
MailRelay::MailRelay(DatabaseOptions options, MailTransport transport,
                     std::chrono::milliseconds period, RelayLogin login)
    : m_options(std::move(options)), m_login(std::move(login)), m_transport(std::move(transport)),
      m_period(period)
{
    if (!m_transport)
        m_transport = [this](const RelaySettings &relay, const OutgoingMail &mail) {
            RelaySettings withLogin = relay;
            withLogin.login = m_login;
            SmtpSend(withLogin, mail, [this] { return m_stop.load(); });
        };
    m_thread = std::thread([this] { Run(); });
}

MailRelay::~MailRelay()
{
    {
        std::lock_guard lock(m_mutex);
        // m_stop is set under the mutex so that Run cannot check the predicate and then wait past
        // the notification.
        m_stop = true;
    }
    m_wakeUp.notify_all();
    // join waits for the round in progress; an SMTP transfer ends early through the cancellation
    // check on m_stop.
    m_thread.join();
}

void MailRelay::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        // A Wake that arrives during a round is kept, and the next wait_for returns at once
        // because its predicate is already true.
        m_woken = true;
    }
    m_wakeUp.notify_all();
}

void MailRelay::Run()
{
    // The connection is opened on this thread when first needed and reopened after a failure.
    std::unique_ptr<Database> db;
    QString lastProblem;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Returns after m_period, or earlier on Wake or stop; clearing m_woken makes one wake
            // trigger exactly one round.
            m_wakeUp.wait_for(lock, m_period, [this] { return m_woken || m_stop.load(); });
            m_woken = false;
            if (m_stop)
                break;
        }
        QString problem;
        try {
            if (!db)
                db = std::make_unique<Database>(m_options);
            const DeliveryRound round = DeliverQueuedMail(*db, m_transport);
            if (round.relayUnavailable)
                problem = QStringLiteral("the mail relay cannot be reached; mail stays queued");
        } catch (const platform::Error &e) {
            problem = e.Message();
            db.reset(); // a broken connection is opened again next round
        }
        // Said once, not every round.
        if (!problem.isEmpty() && problem != lastProblem)
            std::fprintf(stderr, "dorvena-appserver: outbox: %s\n", qPrintable(problem));
        // A round without a problem resets this, so a problem that comes back later is reported
        // again.
        lastProblem = problem;
        // Counts every finished round, failed ones included.
        ++m_rounds;
    }
}

} // namespace appserver::content
