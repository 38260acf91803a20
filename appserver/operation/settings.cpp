/*
 * Holds the fixed table of server settings and checks a text value against a setting's kind.
 * FindSetting looks a setting up by name, and CheckSettingValue calls the parser for that
 * setting's kind. NumberValue and SwitchValue serve both as those checks and as the way to read a
 * value that has already been checked. All failures raise platform::Error with a message naming
 * the setting.
 */
#include "settings.h"

#include "common/core/error.h"

#include <QHostAddress>

namespace appserver::operation {
namespace {

using K = SettingKind;

// The defaults here are the server's defaults: the packaged configuration file shows them
// commented out, and a test holds the two together.
constexpr Setting kSettings[] = {
    {"listen", K::Address, "address", "0.0.0.0", "Address to listen on."},
    {"port", K::Number, "port", "9090", "Port of the server methods (0: any free port).", 0, 65535},
    {"web-port", K::Number, "port", "8080", "Port of the web host (0: none).", 0, 65535},
    {"demo-payments", K::Switch, "", "no",
     "Demonstration: the card-payment page takes test payments from a simulated bank (no card "
     "is charged). Without it the page takes none."},
    {"io-threads", K::Number, "n", "1", "Threads for the network.", 1, 64},
    {"workers", K::Number, "n", "4", "Threads for the methods' database work.", 1, 256},
    {"db-queue", K::Number, "n", "256",
     "Requests that may wait for a database thread; more are answered 503.", 1, 100'000},
    {"db-lock-wait", K::Number, "ms", "3000",
     "Milliseconds a statement waits for a database lock before the request is answered 503.", 1,
     600'000},
    {"max-connections", K::Number, "n", "0",
     "Open client connections at most (0: half the file limit, at most 10000); more are "
     "answered 503.",
     0, 1'000'000},
    {"max-connections-per-address", K::Number, "n", "256",
     "Open client connections from one address at most.", 1, 1'000'000},
    {"trusted-proxy", K::Address, "address", "",
     "Address of a load balancer in front of this server (may be repeated): its connections "
     "are capped only in all, and its requests come from the address it appends to "
     "X-Forwarded-For.",
     0, 0, true},
    {"metrics-listen", K::Address, "address", "127.0.0.1",
     "Address of the metrics port (Prometheus text at /metrics)."},
    {"metrics-port", K::Number, "port", "9190", "Port of the metrics (0: none).", 0, 65535},
    {"data", K::Text, "dir", "dorvena-data",
     "Data folder (SQLite database, the administrator's token, files)."},
    {"pg-host", K::Text, "host", "",
     "Use PostgreSQL on this host (or socket folder) instead of SQLite."},
    {"pg-port", K::Number, "port", "5432", "PostgreSQL port.", 1, 65535},
    {"pg-db", K::Text, "name", "dorvena", "PostgreSQL database."},
    {"pg-user", K::Text, "user", "dorvena", "PostgreSQL user."},
    {"secrets", K::Text, "file", "",
     "File of secrets (pg-password, smtp-user, smtp-password), readable only by the server's "
     "user. Without it the PostgreSQL password comes from DORVENA_PG_PASSWORD."},
};

} // namespace

std::span<const Setting> ServerSettings()
{
    // The span points at the static table, so it stays valid for the whole run of the program.
    return kSettings;
}

const Setting *FindSetting(const QString &name)
{
    // A linear, case-sensitive scan over the table's few entries; the first exact name match is
    // returned.
    for (const Setting &s : kSettings)
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

bool SwitchValue(const QString &value)
{
    // Matching ignores case and surrounding spaces, so " Yes " gives true and "OFF" gives false.
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("on") ||
        v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("no") || v == QLatin1String("false") || v == QLatin1String("off") ||
        v == QLatin1String("0"))
        return false;
    // The message quotes the value as given, without trimming.
    throw platform::Error(QStringLiteral("%1 is not yes or no").arg(value));
}

int NumberValue(const Setting &setting, const QString &value)
{
    bool ok = false;
    // toInt fails on text, decimals and values beyond int. Example: "65536" parses, but for port
    // (0 to 65535) it fails the range check.
    const int number = value.trimmed().toInt(&ok);
    if (!ok || number < setting.low || number > setting.high)
        throw platform::Error(QStringLiteral("--%1 must be a number from %2 to %3, not \"%4\"")
                                  .arg(QLatin1String(setting.name))
                                  .arg(setting.low)
                                  .arg(setting.high)
                                  .arg(value));
    return number;
}

void CheckSettingValue(const Setting &setting, const QString &value)
{
    // Each of the four kinds has its own case, and each case returns or raises.
    switch (setting.kind) {
    case SettingKind::Number:
        NumberValue(setting, value);
        return;
    case SettingKind::Address:
        // Only literal IP addresses parse; a host name such as "localhost" gives a null address
        // and is refused.
        if (QHostAddress(value.trimmed()).isNull())
            throw platform::Error(QStringLiteral("--%1 takes an IP address, not \"%2\"")
                                      .arg(QLatin1String(setting.name), value));
        return;
    case SettingKind::Switch:
        try {
            // The generic message from SwitchValue is replaced by one that names the setting.
            SwitchValue(value);
        } catch (const platform::Error &) {
            throw platform::Error(QStringLiteral("%1 takes yes or no, not \"%2\"")
                                      .arg(QLatin1String(setting.name), value));
        }
        return;
    case SettingKind::Text:
        // A value made only of spaces counts as empty.
        if (value.trimmed().isEmpty())
            throw platform::Error(
                QStringLiteral("--%1 needs a value").arg(QLatin1String(setting.name)));
        return;
    }
}

} // namespace appserver::operation
