#include "offthread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace platform {

void OffGuiThread(QObject *context, std::function<void()> work, std::function<void()> then)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then), guard] {
        work();
        // Posted to the application, which outlives every window (it waits for the pool when it
        // ends); whether the context still lives is asked only on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [then, guard] {
                if (guard)
                    then();
            },
            Qt::QueuedConnection);
    });
}

} // namespace platform
