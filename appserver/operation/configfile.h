#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace appserver::operation {

// One setting as the configuration file gives it.
struct ConfigEntry
{
    QString key;
    QString value;
    int line = 0;
};

// Reads a configuration file of the server's settings: one "key = value" a line, the keys
// being the command line's long options without "--" (a switch takes yes or no), comments on
// lines of their own starting with '#'. Raises platform::Error naming the file and line for a
// line that is no setting, an unknown key, a bad value, or a setting given twice that takes
// one value; and when the file cannot be read.
std::vector<ConfigEntry> ReadConfigFile(const QString &path);

// The arguments to run with: the program name, the configuration's settings as options (those
// named in `givenOnCommandLine` left out: the command line wins), then the command line's
// arguments. `commandLine` starts with the program name.
QStringList MergedArguments(const QStringList &commandLine, const std::vector<ConfigEntry> &config,
                            const QSet<QString> &givenOnCommandLine);

// What a secrets file holds.
struct Secrets
{
    QString pgPassword;
    QString smtpUser; // the mail relay's login
    QString smtpPassword;
};

// Reads a secrets file ("pg-password = ...", "smtp-user = ...", "smtp-password = ..." lines, as
// the configuration file is written).
// Raises platform::Error when other users than its owner may read or write it (it must be
// mode 0600 or 0400), when it cannot be read, and for a line that is no known secret.
Secrets ReadSecretsFile(const QString &path);

} // namespace appserver::operation
