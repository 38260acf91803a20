#include "osinfo.h"

#include "common/core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <QProcess>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform::os {

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

QString UserName()
{
    if (const passwd *pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

namespace {

bool IsPhysicalDisk(const QString &name)
{
    static const char *const kSkip[] = {"loop", "ram", "dm-", "sr", "zram", "md", "fd", "nbd"};
    for (const char *prefix : kSkip)
        if (name.startsWith(QLatin1String(prefix)))
            return false;
    return true;
}

} // namespace

QString FirstDiskSerial()
{
    // The kernel's list of block devices, in name order; the first real disk counts as disk 0.
    QStringList disks =
        QDir(QStringLiteral("/sys/block")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    disks.erase(std::remove_if(disks.begin(), disks.end(),
                               [](const QString &d) { return !IsPhysicalDisk(d); }),
                disks.end());
    if (disks.isEmpty())
        throw Error(QStringLiteral("No physical disk found"));
    const QString disk = disks.first();
    // NVMe and some virtual disks publish the serial in sysfs; others only in udev's names.
    for (const QString &path : {QStringLiteral("/sys/block/%1/device/serial").arg(disk),
                                QStringLiteral("/sys/block/%1/serial").arg(disk)}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QString serial = QString::fromLatin1(f.readAll()).trimmed();
            if (!serial.isEmpty())
                return serial.toUpper();
        }
    }
    const QDir byId(QStringLiteral("/dev/disk/by-id"));
    for (const QFileInfo &link : byId.entryInfoList(QDir::System | QDir::Files, QDir::Name)) {
        if (QFileInfo(link.symLinkTarget()).fileName() != disk)
            continue;
        const QString name = link.fileName();
        if (name.startsWith(QLatin1String("wwn-")) || name.startsWith(QLatin1String("nvme-eui")))
            continue;
        // ata-MODEL_SERIAL, scsi-0QEMU_QEMU_HARDDISK_SERIAL, virtio-SERIAL: the serial is last.
        const qsizetype cut = name.lastIndexOf(QLatin1Char('_'));
        const QString serial = cut >= 0 ? name.mid(cut + 1) : name.section(QLatin1Char('-'), 1);
        if (!serial.isEmpty())
            return serial.toUpper();
    }
    throw Error(QStringLiteral("The disk %1 reports no serial number").arg(disk));
}

QString RoamingDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); // ~/.local/share
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString LocalDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation); // ~/.cache
}

QVersionNumber FileVersion(const QString &)
{
    return QVersionNumber(); // ELF files carry no version information
}

bool ShellOpen(const QString &file, const QString &parameters, quintptr)
{
    // What the desktop would do with a downloaded program: make it runnable and start it.
    QFile f(file);
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return QProcess::startDetached(file, QProcess::splitCommand(parameters));
}

void EndProcessNow(int exitCode)
{
    std::_Exit(exitCode);
}

} // namespace platform::os
