#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace appserver {

struct HttpRequest;

// What a request says about who sends it: the user's name and password (HTTP Basic
// authentication) and the computer's machine identifier (the X-Dorvena-Machine header).
struct Credentials
{
    QString user;
    QString password;
    QString machineId;
    QString peerAddress; // where the request came from, for limiting failed attempts

    bool Present() const { return !user.isEmpty() || !password.isEmpty(); }
};

// Reads the credentials of a request; absent parts stay empty, a malformed Authorization
// header counts as absent.
Credentials ReadCredentials(const HttpRequest &request);

// The signed-in user behind a call, as the authenticator established it.
struct Principal
{
    qint64 userId = 0;
    QString name;
    QString password; // the password the request proved (the sign-in record echoes it)
    QString machineId;
    int customerType = 0;     // 1 and 2 are the wholesaler's salespeople
    qint64 ownCustomerId = 0; // the dealer's own customer account
    qint64 salespersonId = 0; // the salesperson record of the user (or of the dealer's rep)
};

// Turns credentials into the user they prove, or nothing when they prove nobody. Installed by
// the server's modules; runs on a worker, so it may use the worker's database connection.
using Authenticator = std::function<std::optional<Principal>(const Credentials &)>;

// The methods a computer may call before anyone signed in on it: the echo methods, the
// sign-in record, and what the request page of an unknown computer sends.
bool OpenBeforeSignIn(const QString &method);

} // namespace appserver
