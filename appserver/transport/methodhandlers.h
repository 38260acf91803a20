#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <shared_mutex>

#include "principal.h"

namespace appserver {

class MethodCall;
class MethodResult;

// What a server method does: reads its inputs, sets its outputs and result, or raises
// platform::Error with the text the client is to see.
using MethodHandler = std::function<void(const MethodCall &, MethodResult &)>;

// The methods this server offers, by name. Safe to change while the server runs (a test
// scripts a method between two calls); workers look handlers up concurrently.
class MethodHandlers
{
public:
    // Raises platform::Error when the method table has no method of that name.
    void Register(const QString &method, MethodHandler handler);
    // For a method that touches no database: it runs on threads of its own, so that it never
    // waits behind database work. Open before sign-in, it is also called without asking the
    // database who calls.
    void RegisterWithoutDatabase(const QString &method, MethodHandler handler);
    // Whether the method may touch the database (so does every unknown one).
    bool UsesDatabase(const QString &method) const;
    void Remove(const QString &method);
    void Clear();
    // A copy of the handler, empty when the method is not offered.
    MethodHandler Find(const QString &method) const;
    bool Offers(const QString &method) const;

    // With an authenticator every method but those open before sign-in needs credentials that
    // prove a user; without one (transport tests) calls carry no caller.
    void SetAuthenticator(Authenticator authenticator);
    Authenticator GetAuthenticator() const;

    // What the readiness check runs on a database thread (a trivial query); it raises when the
    // database cannot serve. None: ready as soon as a database thread takes the check.
    void SetReadinessProbe(std::function<void()> probe);
    std::function<void()> ReadinessProbe() const;

private:
    mutable std::shared_mutex m_lock;
    QHash<QString, MethodHandler> m_handlers;
    QSet<QString> m_withoutDatabase;
    std::function<void()> m_readinessProbe;
    Authenticator m_authenticator;
};

} // namespace appserver
