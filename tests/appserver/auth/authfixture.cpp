/*
 * Builds the shared setup for the authentication tests and runs single calls against it. The
 * fixture seeds a scratch database with demo data and opens a pool on it. Each server registers
 * every module's methods into its own handler table, installs an authentication with the test's
 * options over them, then serves that table. Call posts one JSON method call the way the client's
 * transport would and reduces the reply to status, body, challenge header and error text.
 */
#include "authfixture.h"

#include "appserver/modules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <httplib.h>

AuthFixture::AuthFixture()
{
    appserver::DemoOptions demo;
    demo.items = 30;
    appserver::SeedDemo(m_scratch.Db(), demo);
    m_pool = std::make_unique<appserver::DatabasePool>(m_scratch.Options());
}

qint64 AuthFixture::Count(const QString &table)
{
    // Only the tests' own table names come here.
    return Db().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

AuthServer::AuthServer(AuthFixture &fixture, appserver::auth::AuthenticationOptions options)
{
    appserver::RegisterAllMethods(m_handlers, fixture.Pool());
    // Replaces the one the modules installed, for this test's options.
    m_auth = appserver::auth::InstallAuthentication(m_handlers, fixture.Pool(), std::move(options));
    // The server starts only after the handler table and the authentication are complete.
    m_server = std::make_unique<testsupport::TestServer>(m_handlers);
}

AuthServer::~AuthServer()
{
    m_server.reset(); // its workers use the authentication and the pool
}

platform::Connection AuthServer::ConnectionAs(const Who &who) const
{
    platform::Connection connection = m_server->connection();
    connection.SetCredentials(who.user, who.password, who.machineId);
    return connection;
}

RawAnswer AuthServer::Call(const QString &method, const QJsonArray &parameters,
                           const Who &who) const
{
    httplib::Client client(m_server->host().toStdString(), m_server->port());
    httplib::Headers headers;
    // An empty machine sends no header at all, which is not the same as sending an empty one.
    if (!who.machineId.isEmpty())
        headers.emplace("X-Dorvena-Machine", who.machineId.toStdString());
    // Either part alone is enough to send Basic credentials, so a user with an empty password
    // still reaches the password check.
    if (!who.user.isEmpty() || !who.password.isEmpty())
        client.set_basic_auth(who.user.toStdString(), who.password.toStdString());
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("_parameters"), parameters}}).toJson();
    const auto result = client.Post("/datasnap/rest/TServerMethods1/" + method.toStdString(),
                                    headers, body.toStdString(), "application/json");
    RawAnswer answer;
    // A transport failure leaves status 0 and every other field empty.
    if (!result)
        return answer;
    answer.status = result->status;
    answer.body = QByteArray::fromStdString(result->body);
    answer.wwwAuthenticate = result->get_header_value("WWW-Authenticate");
    // Empty when the body is not a JSON object or has no "error" key.
    answer.error =
        QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("error")).toString();
    return answer;
}
