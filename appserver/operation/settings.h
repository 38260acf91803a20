#pragma once

#include <QString>
#include <span>

namespace appserver::operation {

// What a setting's value must be.
enum class SettingKind {
    Number,  // an integer from `low` to `high`
    Address, // an IP address
    Switch,  // on or off: a flag on the command line, yes/no in the configuration file
    Text,    // anything not empty (names, folders, host names)
};

// One setting of the running server, taken from the command line or the configuration file
// alike. Commands (--init-db, --backup, ...) are not settings: they are given where they are run.
struct Setting
{
    const char *name;
    SettingKind kind;
    const char *valueName; // as --help shows it; empty for a switch
    const char *defaultValue;
    const char *help;
    int low = 0;
    int high = 0;
    bool repeatable = false; // given several times, every value counts
};

// Every setting, in the order --help and the packaged configuration file list them.
std::span<const Setting> ServerSettings();
// The setting of that name; nullptr when there is none.
const Setting *FindSetting(const QString &name);

// Raises platform::Error saying what `value` must be when it does not fit `setting`
// ("--port must be a number from 0 to 65535").
void CheckSettingValue(const Setting &setting, const QString &value);
// The integer of a checked Number setting.
int NumberValue(const Setting &setting, const QString &value);
// A Switch's value as the configuration file writes it: yes/no, true/false, on/off, 1/0.
// Raises platform::Error for anything else.
bool SwitchValue(const QString &value);

} // namespace appserver::operation
