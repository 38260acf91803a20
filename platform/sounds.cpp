/*
 * Maps each message kind to sound-theme event names and plays them through libcanberra when the
 * build has it. Without it, every Play reports failure so the caller falls back to a beep.
 * SoundPlayer owns one canberra context for its whole life: made in the constructor, destroyed
 * with Context.
 */
#include "sounds.h"

#include "shell.h"

#ifdef B2B_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace platform {

QStringList SoundEvents(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return {QStringLiteral("dialog-warning")};
    case MessageKind::Error:
        return {QStringLiteral("dialog-error")};
    case MessageKind::Information:
        return {QStringLiteral("dialog-information")};
    case MessageKind::Question:
        // The freedesktop theme has no question sound; its message sound is the nearest.
        return {QStringLiteral("dialog-question"), QStringLiteral("message")};
    }
    return {};
}

#ifdef B2B_HAVE_CANBERRA

struct SoundPlayer::Context
{
    ca_context *context = nullptr;
    ~Context()
    {
        if (context)
            ca_context_destroy(context);
    }
};

SoundPlayer::SoundPlayer() : m_context(std::make_unique<Context>())
{
    // A failed create leaves the pointer null, so Play returns false at once and ~Context destroys
    // nothing.
    if (ca_context_create(&m_context->context) != CA_SUCCESS) {
        m_context->context = nullptr;
        return;
    }
    ca_context_change_props(m_context->context, CA_PROP_APPLICATION_NAME, "Dorvena B2B", nullptr);
}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::Play(const QStringList &events)
{
    if (!m_context->context)
        return false;
    // Events are tried in the order SoundEvents gives them; for a question that is the question
    // sound first, then the message sound.
    for (const QString &event : events) {
        const int result = ca_context_play(m_context->context, 0, CA_PROP_EVENT_ID,
                                           event.toUtf8().constData(), nullptr);
        if (result == CA_SUCCESS)
            return true;
        if (result != CA_ERROR_NOTFOUND) // no sound service: no other event will play either
            return false;
    }
    return false;
}

#else

struct SoundPlayer::Context
{
};

SoundPlayer::SoundPlayer() = default;
SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::Play(const QStringList &)
{
    return false;
}

#endif

} // namespace platform
