// A command-line round trip through the client's proxy: opens a connection the way the
// program does and calls a few server methods, printing what came back. Used by the demo
// command and handy for checking a deployed server from a terminal.
#include "server/proxy/proxim.h"
#include "session/common/sunucucagrisi.h"
#include "session/common/utils.h"
#include "common/records/baglantiu.h"

#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/error.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dorvena-roundtrip"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Calls a few server methods through the proxy."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("host"), QStringLiteral("Server host."),
                      QStringLiteral("host"), QStringLiteral("127.0.0.1")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("Server port."),
                      QStringLiteral("port"), QStringLiteral("9090")});
    parser.addOption({QStringLiteral("machine"),
                      QStringLiteral("Machine identifier for the sign-in call."),
                      QStringLiteral("id"), QStringLiteral("DEMO-PC-0001")});
    // QCommandLineParser::process exits the program itself on --help or an unknown option.
    parser.process(app);

    QTextStream out(stdout);
    // This connection carries only host and port, unlike the client's, which also sets the
    // protocol and CA file.
    platform::Connection bagc;
    bagc.SetParam(QStringLiteral("HostName"), parser.value(QStringLiteral("host")));
    bagc.SetParam(QStringLiteral("Port"), parser.value(QStringLiteral("port")));
    bool acildi = false;
    try {
        const bool tamam =
            SunucuCagrisi(bagc)
                .Kuralla(SunucuCagrisi::Kural::SessizAcYukari)
                .Calistir([&](TServerMethods1Client &proxy) {
                    acildi = true;
                    out << "EchoString(\"Merhaba Dünya\") = "
                        << proxy.EchoString(QStringLiteral("Merhaba Dünya")) << Qt::endl;
                    out << "ReverseString(\"Dorvena\") = "
                        << proxy.ReverseString(QStringLiteral("Dorvena")) << Qt::endl;
                    // The sign-in lookup has its own catch, so a server error there is printed and
                    // the echo results still end with exit code 0.
                    try {
                        TSonucBilgisi *bilgi =
                            proxy.BuyukGetir(parser.value(QStringLiteral("machine")));
                        // A null record is a normal answer here; it is printed and the exit code
                        // stays 0.
                        if (bilgi)
                            out << "BuyukGetir: Varmi=" << (bilgi->Varmi() ? "true" : "false")
                                << " ADI=\"" << bilgi->ADI() << "\" CariAdi=\"" << bilgi->CariAdi()
                                << "\" Version=" << bilgi->Version() << Qt::endl;
                        else
                            out << "BuyukGetir: no record" << Qt::endl;
                    } catch (const platform::ServerError &e) {
                        out << "BuyukGetir: " << e.Message() << Qt::endl;
                    }
                });
        // A false result from Calistir prints the shared kBaglantiKurulamiyor text and ends with
        // exit code 1.
        if (!tamam) {
            out << kBaglantiKurulamiyor << Qt::endl;
            return 1;
        }
    } catch (const platform::Error &e) {
        // Any platform::Error that escapes the call, such as one from the echo calls, is printed
        // and ends with exit code 1.
        out << "Error: " << e.Message() << Qt::endl;
        return 1;
    }
    return 0;
}
