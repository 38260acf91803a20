/*
 * Reads the settings file and the secrets file, both written as key = value lines, and turns the
 * settings into command-line options. KeyValueLines is shared by both readers: it trims each line,
 * skips blank and '#' lines, and keeps the 1-based line number. ReadConfigFile checks each entry
 * against the settings table and raises a "path:line: message" error through FailAt.
 * MergedArguments then takes those checked entries and places them ahead of the real arguments.
 */
#include "configfile.h"

#include "settings.h"

#include "common/core/error.h"

#include <QFile>
#include <QHash>
#include <sys/stat.h>

namespace appserver::operation {
namespace {

[[noreturn]] void FailAt(const QString &path, int line, const QString &what)
{
    throw platform::Error(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(what));
}

// The key = value lines of a file, comments and blank lines left out.
std::vector<ConfigEntry> KeyValueLines(const QString &path, const QByteArray &text)
{
    std::vector<ConfigEntry> entries;
    int number = 0;
    for (const QByteArray &raw : text.split('\n')) {
        // Counted before the skip, so reported numbers match the file's real lines, blank and
        // comment lines included.
        ++number;
        // trimmed() also removes a trailing '\r', so files with CRLF line ends parse the same way.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A negative result means there is no '=', and 0 means the key is empty ("= 5"). An empty
        // value is kept, and "a = b = c" gives key "a" with value "b = c".
        if (eq <= 0)
            FailAt(path, number, QStringLiteral("\"%1\" is not key = value").arg(line));
        entries.push_back({line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), number});
    }
    return entries;
}

QByteArray ReadWhole(QFile &file, const QString &what)
{
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Cannot read the %1 %2: %3")
                                  .arg(what, file.fileName(), file.errorString()));
    return file.readAll();
}

} // namespace

std::vector<ConfigEntry> ReadConfigFile(const QString &path)
{
    QFile file(path);
    std::vector<ConfigEntry> entries =
        KeyValueLines(path, ReadWhole(file, QStringLiteral("configuration file")));
    QHash<QString, int> seen;
    for (const ConfigEntry &e : entries) {
        const Setting *setting = FindSetting(e.key);
        if (!setting) {
            // pg-password is not in the settings table, so it gets its own message pointing to the
            // secrets file.
            if (e.key == QLatin1String("pg-password"))
                FailAt(path, e.line,
                       QStringLiteral("pg-password belongs in the secrets file (secrets = FILE), "
                                      "which only the server's user may read"));
            FailAt(path, e.line, QStringLiteral("unknown setting \"%1\"").arg(e.key));
        }
        try {
            // A value error from the settings module is raised again with this file's path and
            // line.
            CheckSettingValue(*setting, e.value);
        } catch (const platform::Error &error) {
            FailAt(path, e.line, error.Message());
        }
        if (!setting->repeatable && seen.contains(e.key))
            FailAt(path, e.line,
                   QStringLiteral("%1 is already set on line %2").arg(e.key).arg(seen[e.key]));
        seen.insert(e.key, e.line);
    }
    return entries;
}

QStringList MergedArguments(const QStringList &commandLine, const std::vector<ConfigEntry> &config,
                            const QSet<QString> &givenOnCommandLine)
{
    // The program name comes first, then the config options, then the command line's own
    // arguments. Example: config workers=8 and port=9000 with port named in givenOnCommandLine
    // gives [prog, --workers=8, ...command line].
    QStringList arguments{commandLine.value(0)};
    for (const ConfigEntry &e : config) {
        if (givenOnCommandLine.contains(e.key))
            continue;
        const Setting *setting = FindSetting(e.key);
        // A true switch becomes a bare flag and a false one is left out. Unknown keys fall through
        // to the --key=value form.
        if (setting && setting->kind == SettingKind::Switch) {
            if (SwitchValue(e.value))
                arguments << QStringLiteral("--") + e.key;
            continue;
        }
        arguments << QStringLiteral("--%1=%2").arg(e.key, e.value);
    }
    arguments << commandLine.mid(1);
    return arguments;
}

Secrets ReadSecretsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(
            QStringLiteral("Cannot read the secrets file %1: %2").arg(path, file.errorString()));
    // Checked on the open file, so the file read is the file checked.
    struct stat status
    {
    };
    // fstat works on the handle of the file already opened, so the mode checked belongs to the
    // same file read below.
    if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode))
        throw platform::Error(QStringLiteral("The secrets file %1 is not a file").arg(path));
    // Any group or other permission bit is refused. The mode is shown as four octal digits, so
    // 0640 appears as "0640".
    if (status.st_mode & (S_IRWXG | S_IRWXO))
        throw platform::Error(
            QStringLiteral("The secrets file %1 may be read by other users (mode %2); let only "
                           "the server's user read it (chmod 600)")
                .arg(path)
                .arg(status.st_mode & 0777, 4, 8, QLatin1Char('0')));
    Secrets secrets;
    // A secret given twice keeps the later value; the values themselves are not checked.
    for (const ConfigEntry &e : KeyValueLines(path, file.readAll())) {
        if (e.key == QLatin1String("pg-password"))
            secrets.pgPassword = e.value;
        else if (e.key == QLatin1String("smtp-user"))
            secrets.smtpUser = e.value;
        else if (e.key == QLatin1String("smtp-password"))
            secrets.smtpPassword = e.value;
        else
            FailAt(path, e.line, QStringLiteral("unknown secret \"%1\"").arg(e.key));
    }
    return secrets;
}

} // namespace appserver::operation
