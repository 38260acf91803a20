#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <functional>

namespace testsupport {

// Lets every background task end and every continuation it posted run.
inline void ArkaPlanBitsin()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

// Runs the event loop until `kosul` holds, looking again every few milliseconds (the test's
// own time-out ends a wait that never does).
inline void OlanaKadar(const std::function<bool()> &kosul)
{
    while (!kosul())
        QTest::qWait(5);
}

// Runs `yap` on the next modal window of type D once it is shown (a program window opened
// with exec() blocks the test until `yap` closes it). `sahip` ends the watch when it goes.
template <class D> void AcilincaYap(QObject *sahip, std::function<void(D &)> yap)
{
    auto *timer = new QTimer(sahip);
    QObject::connect(timer, &QTimer::timeout, sahip, [timer, yap] {
        if (auto *pencere = qobject_cast<D *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            yap(*pencere);
        }
    });
    timer->start(10);
}

} // namespace testsupport
