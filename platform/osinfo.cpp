/*
 * Answers two questions about this computer from Qt's own network classes, the same way on every
 * system: the first IPv4 address that the host's name resolves to, and the hardware address of the
 * first usable adapter, written in dashed form.
 */
#include "osinfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QStringList>

// The routines Qt already answers the same way on every system.
namespace platform::os {

QString FirstIPv4OfHostName()
{
    // This is a blocking lookup, and one that fails has no addresses.
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    return QString();
}

QString FirstAdapterAddress()
{
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        const QString hw = nic.hardwareAddress();
        if (hw.isEmpty())
            continue;
        QString digits = hw;
        digits.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
        // An adapter with fewer than 12 hex digits or only zeros is skipped, and only the first
        // six bytes are kept, so "00:1a:2b:3c:4d:5e" gives "00-1A-2B-3C-4D-5E".
        if (digits.size() < 12 || digits.count(QLatin1Char('0')) == digits.size())
            continue;
        QStringList bytes;
        for (int i = 0; i < 12; i += 2)
            bytes << digits.mid(i, 2).toUpper();
        return bytes.join(QLatin1Char('-'));
    }
    return QString();
}

} // namespace platform::os
