#include "beklesinu.h"

#include "platform/offthread.h"
#include "platform/shell.h"

#include <QCoreApplication>

std::unique_ptr<IAwait> ArkaPlanda(std::function<void()> async)
{
    return std::make_unique<TAwait>(std::move(async));
}

std::unique_ptr<IAwait> ArkaPlanda(QObject *baglam, std::function<void()> async)
{
    return std::make_unique<TAwait>(std::move(async), baglam);
}

void TAwait::Await(std::function<void()> proc)
{
    // Unbound work continues as long as the program runs; bound work only while its window
    // lives. The work itself always runs: it may be what the user asked for.
    if (FBagli && !FBaglam) {
        platform::OffGuiThread(QCoreApplication::instance(), FAsync, [](std::exception_ptr) {});
        return;
    }
    QObject *baglam = FBagli ? FBaglam.data() : QCoreApplication::instance();
    platform::OffGuiThread(baglam, FAsync, [proc = std::move(proc)](std::exception_ptr hata) {
        try {
            if (proc)
                proc();
        } catch (...) {
            platform::CurrentShell().ShowError(platform::ErrorText(std::current_exception()));
        }
        if (hata)
            platform::CurrentShell().ShowError(platform::ErrorText(hata));
    });
}
