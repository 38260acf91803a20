/*
 * Builds the process-wide Deployment from environment variables, each falling back to a value
 * compiled into the build. Current reads them once, on its first call, so later changes to the
 * environment are not seen.
 */
#include "deployment.h"

namespace platform {
namespace {

QString Env(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name);
    // A variable that is set but empty counts as unset.
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

int EnvInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    // Text that is not a number, zero, negatives and values above 65535 fall back; for example
    // "70000" gives the fallback.
    return ok && value > 0 && value < 65536 ? value : fallback;
}

Deployment Read()
{
    Deployment d;
    d.firmWebHost = Env("DORVENA_WEB_HOST", B2B_FIRM_WEB_HOST);
    d.serverLanAddress = Env("DORVENA_LAN_ADDRESS", B2B_SERVER_LAN_ADDRESS);
    d.serverPublicAddress = Env("DORVENA_PUBLIC_ADDRESS", B2B_SERVER_PUBLIC_ADDRESS);
    d.serverPort = EnvInt("DORVENA_SERVER_PORT", B2B_SERVER_PORT);
    d.serverProtocol = Env("DORVENA_SERVER_PROTOCOL", B2B_SERVER_PROTOCOL);
    d.serverCaFile = Env("DORVENA_SERVER_CA", B2B_SERVER_CA);
    d.webPort = EnvInt("DORVENA_WEB_PORT", B2B_WEB_PORT);
    d.makerIpEchoUrl = Env("DORVENA_IP_ECHO_URL", B2B_IP_ECHO_URL);
    d.publicIpEchoUrl = Env("DORVENA_PUBLIC_IP_ECHO_URL", B2B_PUBLIC_IP_ECHO_URL);
    d.downloadHost = Env("DORVENA_DOWNLOAD_HOST", B2B_DOWNLOAD_HOST);
    d.firmWebAddress = Env("DORVENA_WEB_ADDRESS", B2B_FIRM_WEB_ADDRESS);
    // Entries are separated by ';' and empty ones are dropped, so "a;;b;" gives two aliases.
    d.machineAliases = Env("DORVENA_MACHINE_ALIASES", B2B_MACHINE_ALIASES)
                           .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    d.machineAliasId = Env("DORVENA_MACHINE_ALIAS_ID", B2B_MACHINE_ALIAS_ID);
    // This one has no fallback and is empty when the variable is unset.
    d.machineIdOverride = qEnvironmentVariable("DORVENA_MACHINE_ID");
    return d;
}

} // namespace

QString Deployment::WebBase(const QString &host) const
{
    return webPort == 80 ? QStringLiteral("http://%1").arg(host)
                         : QStringLiteral("http://%1:%2").arg(host).arg(webPort);
}

const Deployment &Deployment::Current()
{
    // The function-local static is built once, even when the first calls come from several
    // threads.
    static const Deployment deployment = Read();
    return deployment;
}

} // namespace platform
