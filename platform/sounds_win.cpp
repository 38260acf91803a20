#include "sounds.h"

#include "shell.h"

#include <windows.h>

#include <mmsystem.h>

// Windows plays the system sounds the user set in the Control Panel for each kind of message.
namespace platform {
namespace {

// The MessageBeep type that plays the same system sound as an alias.
UINT BeepType(const QString &alias)
{
    if (alias == QLatin1String("SystemHand"))
        return MB_ICONHAND;
    if (alias == QLatin1String("SystemAsterisk"))
        return MB_ICONASTERISK;
    if (alias == QLatin1String("SystemQuestion"))
        return MB_ICONQUESTION;
    return MB_ICONEXCLAMATION;
}

} // namespace

QStringList SoundEvents(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return {QStringLiteral("SystemExclamation")};
    case MessageKind::Error:
        return {QStringLiteral("SystemHand")};
    case MessageKind::Information:
        return {QStringLiteral("SystemAsterisk")};
    case MessageKind::Question:
        return {QStringLiteral("SystemQuestion")};
    }
    return {};
}

struct SoundPlayer::Context
{
};

SoundPlayer::SoundPlayer() = default;
SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::Play(const QStringList &events)
{
    if (events.isEmpty())
        return false;
    for (const QString &alias : events) {
        const std::wstring name = alias.toStdWString();
        // Without SND_NODEFAULT a missing alias would play the default sound and claim success.
        if (PlaySoundW(name.c_str(), nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT))
            return true;
    }
    // No sound for the alias (or no sound device): the system's own beep of the same type.
    return MessageBeep(BeepType(events.constFirst()));
}

} // namespace platform
