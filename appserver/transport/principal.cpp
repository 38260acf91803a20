/*
 * Reads who sends a request from its headers and names the methods open before sign-in.
 * ReadCredentials fills the peer address and machine identifier first, so these survive a missing
 * or malformed Authorization header; user and password come only from a well-formed Basic header.
 */
#include "principal.h"

#include "httpmessage.h"

#include <QByteArray>
#include <QSet>

namespace appserver {

Credentials ReadCredentials(const HttpRequest &request)
{
    Credentials credentials;
    credentials.peerAddress = QString::fromStdString(request.remoteAddress);
    credentials.machineId = QString::fromStdString(request.Header("X-Dorvena-Machine")).trimmed();
    const std::string authorization = request.Header("Authorization");
    constexpr std::string_view kBasic = "Basic ";
    // The scheme is matched case-insensitively, and a header holding only the scheme with nothing
    // after it counts as absent.
    if (authorization.size() <= kBasic.size() ||
        QByteArray::fromStdString(authorization.substr(0, kBasic.size())).toLower() != "basic ")
        return credentials;
    // With AbortOnBase64DecodingErrors, any invalid character fails the whole decode instead of
    // being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(authorization.substr(kBasic.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return credentials;
    // Split at the first colon, so "ann:a:b" gives user "ann" and password "a:b"; a decoded text
    // without a colon yields no user or password.
    const qsizetype colon = decoded.decoded.indexOf(':');
    if (colon < 0)
        return credentials;
    credentials.user = QString::fromUtf8(decoded.decoded.left(colon));
    credentials.password = QString::fromUtf8(decoded.decoded.mid(colon + 1));
    return credentials;
}

bool OpenBeforeSignIn(const QString &method)
{
    // Built once on first call; the lookup is exact and case-sensitive.
    static const QSet<QString> open{
        QStringLiteral("EchoString"),     QStringLiteral("ReverseString"),
        QStringLiteral("BuyukGetir"),     QStringLiteral("DSServerModuleCreate"),
        QStringLiteral("MailGonserCari"), QStringLiteral("MailGonserCariNormal"),
        QStringLiteral("SifremiUnuttum"),
    };
    return open.contains(method);
}

} // namespace appserver
