#pragma once

#include <QString>

namespace appserver::operation {

// Who holds a data folder. Running servers share it (several may serve one folder); a restore
// holds it alone, so it never swaps the database under a running server, and no server starts
// on a half-restored folder. The lock is the kernel's (flock on "server.lock" in the folder):
// it goes with the process, also when the process is killed.
class DataFolderLock
{
public:
    enum class Use { Serving, Restoring };

    // Raises platform::Error when the folder is held the other way: a restore under way for a
    // server, a running server for a restore.
    DataFolderLock(const QString &folder, Use use);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace appserver::operation
