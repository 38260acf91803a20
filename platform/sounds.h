#pragma once

#include <QStringList>

#include <memory>

namespace platform {

enum class MessageKind;

// The desktop sound theme's events for a message of `kind`, best first: a theme that lacks the
// first may have the next. Each kind has a sound of its own.
QStringList SoundEvents(MessageKind kind);

// Plays theme sounds through the desktop's sound service (libcanberra), without blocking.
class SoundPlayer
{
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    // False when none of `events` could be played (no sound service, no theme, no sound
    // library in this build): the caller beeps instead.
    bool Play(const QStringList &events);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace platform
