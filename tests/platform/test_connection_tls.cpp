/*
 * Calls a server method through nginx terminating TLS in front of the test server, with
 * certificates from a private authority made with openssl. initTestCase creates the authority and
 * the server certificate, registers an authenticator and one method, writes an nginx configuration
 * into a temporary directory, and starts nginx until its port accepts connections. Each data row
 * sets the protocol, whether the authority file is given, and whether credentials are sent. The
 * outcome of the call, or the kind of error, is compared with the expected text. cleanupTestCase
 * stops nginx before the server.
 */
#include "platform/connection.h"

#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/methodresult.h"
#include "common/core/error.h"
#include "server/proxy/proxim.h"
#include "support/testserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// The client's calls through a TLS-terminating proxy (nginx, as a deployment would put in
// front of the server), with a private certificate authority: the certificate is checked, and
// the credentials reach the server through the proxy.
class TestConnectionTls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void callsThroughTheProxy_data();
    void callsThroughTheProxy();

private:
    // Runs a program in the temporary directory, waiting up to 60 s. On a timeout or non-zero exit
    // it logs the command line and standard error and returns false.
    bool Run(const QString &program, const QStringList &arguments);

    // Holds the keys, certificates, configuration and nginx's logs and temporary files.
    QTemporaryDir m_dir;
    // Declared before the server so it is destroyed after it, as the server is built over these
    // handlers.
    appserver::MethodHandlers m_handlers;
    std::unique_ptr<testsupport::TestServer> m_server;
    QProcess m_nginx;
    quint16 m_tlsPort = 0;
};

bool TestConnectionTls::Run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << p.readAllStandardError();
        return false;
    }
    return true;
}

void TestConnectionTls::initTestCase()
{
    // /usr/sbin is searched too, where nginx is often installed outside the usual PATH.
    const QString nginx =
        QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (nginx.isEmpty() || openssl.isEmpty())
        QSKIP("nginx and openssl are installed by scripts/deps.sh");
    QVERIFY(m_dir.isValid());

    // A private authority and a server certificate for 127.0.0.1 signed by it.
    QVERIFY(Run(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                          "/CN=Dorvena Test CA", "-keyout", "ca.key", "-out", "ca.pem"}));
    QVERIFY(Run(openssl, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                          "-keyout", "server.key", "-out", "server.csr"}));
    QFile ext(m_dir.filePath("san.ext"));
    QVERIFY(ext.open(QIODevice::WriteOnly));
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    // The authority signs the request with those names; -CAcreateserial writes the serial file
    // next to it.
    QVERIFY(Run(openssl,
                {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                 "-CAcreateserial", "-days", "2", "-extfile", "san.ext", "-out", "server.pem"}));

    // The server knows one user on one computer.
    m_handlers.SetAuthenticator(
        [](const appserver::Credentials &c) -> std::optional<appserver::Principal> {
            // Only this exact user, password and machine id sign in; anything else is refused with
            // no principal.
            if (c.user != QLatin1String("BAYI") || c.password != QLatin1String("1234") ||
                c.machineId != QLatin1String("PC-1"))
                return std::nullopt;
            appserver::Principal p;
            p.name = c.user;
            return p;
        });
    // A method that needs a signed-in user, answering with the user's name.
    m_handlers.Register(QStringLiteral("KayanYaziGetir"),
                        [](const appserver::MethodCall &call, appserver::MethodResult &result) {
                            // With no signed-in caller the name part is empty.
                            result.SetString(QStringLiteral("Hoş geldiniz ") +
                                             (call.Caller() ? call.Caller()->name : QString()));
                        });
    m_server = std::make_unique<testsupport::TestServer>(m_handlers);

    {
        // The probe only finds a free port and releases it on leaving this block, for nginx to
        // bind.
        QTcpServer probe; // a free port for the proxy
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_tlsPort = probe.serverPort();
    }
    // nginx needs these directories for the log and temporary paths written into its configuration
    // below.
    for (const char *sub : {"logs", "tmp"})
        QVERIFY(QDir(m_dir.path()).mkpath(sub));
    const QString d = m_dir.path();
    QFile conf(m_dir.filePath("nginx.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    // nginx runs in the foreground as a single process, with every path under the test directory
    // so it needs no system directories. It terminates TLS on the proxy port (%2) and passes
    // requests as plain HTTP to the test server's port (%3). HTTP/1.1 with an empty Connection
    // header lets it keep upstream connections open.
    conf.write(
        QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\npid %1/nginx.pid;\n"
                       "error_log %1/logs/error.log;\nevents {}\nhttp {\n access_log off;\n"
                       " client_body_temp_path %1/tmp/body;\n proxy_temp_path %1/tmp/proxy;\n"
                       " fastcgi_temp_path %1/tmp/fcgi;\n uwsgi_temp_path %1/tmp/uwsgi;\n"
                       " scgi_temp_path %1/tmp/scgi;\n"
                       " server {\n  listen 127.0.0.1:%2 ssl;\n"
                       "  ssl_certificate %1/server.pem;\n  ssl_certificate_key %1/server.key;\n"
                       "  location / {\n   proxy_pass http://127.0.0.1:%3;\n"
                       "   proxy_http_version 1.1;\n   proxy_set_header Connection \"\";\n  }\n"
                       " }\n}\n")
            .arg(d)
            .arg(m_tlsPort)
            .arg(m_server->port())
            .toUtf8());
    conf.close();
    // nginx's output goes straight to the test's own output.
    m_nginx.setProcessChannelMode(QProcess::ForwardedChannels);
    // -p sets the prefix for relative paths, -e the startup error log.
    m_nginx.start(nginx, {"-p", d, "-c", m_dir.filePath("nginx.conf"), "-e",
                          m_dir.filePath("logs/error.log")});
    QVERIFY(m_nginx.waitForStarted(10000));
    bool listening = false;
    // Up to 100 attempts of a 100 ms connect plus a 50 ms wait, about 15 s at most, until nginx
    // accepts connections.
    for (int i = 0; i < 100 && !listening; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_tlsPort);
        listening = s.waitForConnected(100);
        if (!listening)
            QTest::qWait(50);
    }
    QVERIFY2(listening, "nginx did not start listening");
}

void TestConnectionTls::cleanupTestCase()
{
    // Asks nginx to stop, kills it if it is still running after 5 s, and only then shuts the
    // server down.
    if (m_nginx.state() != QProcess::NotRunning) {
        m_nginx.terminate();
        if (!m_nginx.waitForFinished(5000))
            m_nginx.kill();
    }
    m_server.reset();
}

void TestConnectionTls::callsThroughTheProxy_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("privateCa");
    QTest::addColumn<bool>("credentials");
    // Other server errors keep their message, so an unexpected one shows in the comparison.
    QTest::addColumn<QString>("expected"); // the answer, or "refused" / "unauthorised"
    QTest::newRow("https, private authority, signed in")
        << "https" << true << true << "Hoş geldiniz BAYI";
    QTest::newRow("https, no credentials") << "https" << true << false << "unauthorised";
    QTest::newRow("https, authority not trusted") << "https" << false << true << "refused";
    // TLS failures and plain HTTP to the TLS port both surface as a ConnectionError.
    QTest::newRow("plain http to the TLS port") << "http" << true << true << "refused";
}

void TestConnectionTls::callsThroughTheProxy()
{
    QFETCH(QString, protocol);
    QFETCH(bool, privateCa);
    QFETCH(bool, credentials);
    QFETCH(QString, expected);

    platform::Connection bagc;
    bagc.SetParam("HostName", "127.0.0.1");
    bagc.SetParam("Port", QString::number(m_tlsPort));
    // Both timeouts are in milliseconds, so a refused handshake fails within seconds.
    bagc.SetParam("ConnectTimeout", "3000");
    bagc.SetParam("CommunicationTimeout", "5000");
    bagc.SetParam("CommunicationProtocol", protocol);
    if (privateCa)
        bagc.SetParam("CACertificateFile", m_dir.filePath("ca.pem"));
    if (credentials) {
        bagc.SetCredentials("BAYI", "1234", "PC-1");
    }
    QString outcome;
    try {
        bagc.Open();
        TServerMethods1Client proxy(&bagc);
        outcome = proxy.KayanYaziGetir();
    } catch (const platform::ServerError &e) {
        // Only the signed-in-user error is mapped; any other server message is compared as it
        // stands.
        outcome = e.Message().contains(QLatin1String("needs a signed-in user"))
                      ? QStringLiteral("unauthorised")
                      : e.Message();
    } catch (const platform::ConnectionError &) {
        outcome = QStringLiteral("refused");
    }
    QCOMPARE(outcome, expected);
}

QTEST_MAIN(TestConnectionTls)
#include "test_connection_tls.moc"
