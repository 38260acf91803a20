#pragma once

#include <QString>
#include <QStringList>
#include <QVersionNumber>

// What the operating system tells about this computer, and the few things the program asks of
// it directly. Each has a Windows source (the system's own facilities, osinfo_win.cpp) and a
// Linux one (osinfo_linux.cpp); nothing above platform/ needs to know which.
namespace platform::os {

QString ComputerName(); // the host's name; empty when unknown
QString UserName();     // the process's user; empty when unknown
QString
FirstIPv4OfHostName(); // the first IPv4 address the host's own name resolves to; empty when none
QString
FirstAdapterAddress(); // "00-1A-2B-3C-4D-5E" of the first adapter whose address is not all zeros
// The serial number of the first physical disk, as the system reports it. Raises
// platform::Error when the system cannot tell.
QString FirstDiskSerial();
QString RoamingDataFolder(); // the user's roaming application-data folder
QString DocumentsFolder();
QString LocalDataFolder(); // the user's local application-data folder

// The version in a program file's version information (major.minor.build.revision); null when
// the file has none or cannot be read. Linux programs carry none.
QVersionNumber FileVersion(const QString &path);
// Starts `file` the way the desktop opens it ("open"), with `parameters` (one command-line
// text), its window shown normally and owned by the native window `owner` (0 for none). Does
// not wait for it. False when it could not be started.
bool ShellOpen(const QString &file, const QString &parameters, quintptr owner = 0);
// Ends this process at once with `exitCode`: no destructors, no clean-up of libraries.
[[noreturn]] void EndProcessNow(int exitCode);

} // namespace platform::os
