/*
 * Holds a non-blocking kernel flock on server.lock in the data folder for as long as the object
 * lives: shared while serving, exclusive while restoring. The destructor closes the descriptor,
 * which releases the lock.
 */
#include "folderlock.h"

#include "common/core/error.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace appserver::operation {

DataFolderLock::DataFolderLock(const QString &folder, Use use)
{
    const QByteArray path =
        QFile::encodeName(QDir(folder).absoluteFilePath(QStringLiteral("server.lock")));
    // Readable by all: the server's user must be able to open a file root made for a restore.
    m_fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw platform::Error(
            QStringLiteral("Cannot open %1: %2")
                .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno))));
    // Shared locks can be held together, so several servers coexist, while an exclusive lock
    // conflicts with every other holder.
    const int how = use == Use::Serving ? LOCK_SH : LOCK_EX;
    // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(m_fd, how | LOCK_NB) == 0)
        return;
    // errno is saved before close(), which may change it.
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    // Any failure other than a conflict is a system error and is reported with its own message.
    if (error != EWOULDBLOCK)
        throw platform::Error(
            QStringLiteral("Cannot lock %1: %2")
                .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(error))));
    throw platform::Error(
        use == Use::Serving
            ? QStringLiteral("A restore is under way in %1; start the server when it has ended")
                  .arg(folder)
            : QStringLiteral("A server is running on %1; stop it before restoring (systemctl "
                             "stop dorvena-appserver)")
                  .arg(folder));
}

DataFolderLock::~DataFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace appserver::operation
