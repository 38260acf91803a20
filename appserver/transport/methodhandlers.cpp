/*
 * Keeps the registry of method handlers, the set of methods that need no database, the
 * authenticator and the readiness probe, all behind one shared mutex. Writers take the mutex
 * exclusively, and lookups take it shared and return copies, so a caller runs a handler or
 * authenticator without holding the lock.
 */
#include "methodhandlers.h"

#include "common/core/error.h"
#include "common/contract/methodtable.h"

#include <mutex>

namespace appserver {

void MethodHandlers::Register(const QString &method, MethodHandler handler)
{
    // The name is checked against the method table before locking, so an unknown name changes
    // nothing.
    if (!server::FindMethod(method))
        throw platform::Error(QStringLiteral("%1 is not a server method").arg(method));
    std::unique_lock lock(m_lock);
    m_handlers.insert(method, std::move(handler));
    // Registering again through Register replaces the handler and marks the method as using the
    // database again.
    m_withoutDatabase.remove(method);
}

void MethodHandlers::RegisterWithoutDatabase(const QString &method, MethodHandler handler)
{
    Register(method, std::move(handler));
    std::unique_lock lock(m_lock);
    m_withoutDatabase.insert(method);
}

bool MethodHandlers::UsesDatabase(const QString &method) const
{
    std::shared_lock lock(m_lock);
    return !m_withoutDatabase.contains(method);
}

void MethodHandlers::Remove(const QString &method)
{
    std::unique_lock lock(m_lock);
    m_handlers.remove(method);
    m_withoutDatabase.remove(method);
}

void MethodHandlers::Clear()
{
    std::unique_lock lock(m_lock);
    m_handlers.clear();
    m_withoutDatabase.clear();
}

MethodHandler MethodHandlers::Find(const QString &method) const
{
    std::shared_lock lock(m_lock);
    // QHash::value yields an empty function for a missing name, which Dispatch answers with 501.
    return m_handlers.value(method);
}

bool MethodHandlers::Offers(const QString &method) const
{
    std::shared_lock lock(m_lock);
    return m_handlers.contains(method);
}

void MethodHandlers::SetAuthenticator(Authenticator authenticator)
{
    const std::unique_lock hold(m_lock);
    m_authenticator = std::move(authenticator);
}

Authenticator MethodHandlers::GetAuthenticator() const
{
    const std::shared_lock hold(m_lock);
    return m_authenticator;
}

void MethodHandlers::SetReadinessProbe(std::function<void()> probe)
{
    const std::unique_lock hold(m_lock);
    m_readinessProbe = std::move(probe);
}

std::function<void()> MethodHandlers::ReadinessProbe() const
{
    const std::shared_lock hold(m_lock);
    return m_readinessProbe;
}

} // namespace appserver
