#include "offthread.h"

#include "common/core/error.h"
#include "shell.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace platform {

void OffGuiThread(QObject *context, std::function<void()> work,
                  std::function<void(std::exception_ptr)> then)
{
    // The guard is made and read on the GUI thread only; the worker never looks at it.
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([work = std::move(work), then = std::move(then), guard] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        // Posted to the application, which outlives every window (it waits for the pool when it
        // ends); whether the context still lives is asked only on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [then, guard, error] {
                if (!guard)
                    return;
                // Nothing may leave an event handler through the event loop: a failing
                // continuation is shown like any other event error.
                try {
                    then(error);
                } catch (...) {
                    CurrentShell().ShowError(ErrorText(std::current_exception()));
                }
            },
            Qt::QueuedConnection);
    });
}

void OffGuiThread(QObject *context, std::function<void()> work, std::function<void()> then)
{
    OffGuiThread(context, std::move(work), [then = std::move(then)](std::exception_ptr error) {
        if (then)
            then();
        if (error)
            std::rethrow_exception(error);
    });
}

QString ErrorText(const std::exception_ptr &error)
{
    if (!error)
        return QString();
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace platform
