#pragma once

#include <QPointer>
#include <functional>
#include <memory>

class QObject;

// Runs a piece of work on a pool worker, then a continuation on the GUI thread:
//     ArkaPlanda([&] { ... talk to the server ... })->Await([=] { ... show it ... });
//     ArkaPlanda(this, [=] { ... })->Await([this] { ... });  // nothing once `this` is gone
// Await returns at once. When the work has ended the continuation runs (unless the window it
// was bound to is gone); an error that escaped the work is then shown by the default error
// display, after the continuation. Built on platform::OffGuiThread.
class IAwait
{
public:
    virtual ~IAwait() = default;
    virtual void Await(std::function<void()> proc) = 0;
};

class TAwait : public IAwait
{
public:
    explicit TAwait(std::function<void()> async, QObject *baglam = nullptr)
        : FAsync(std::move(async)), FBaglam(baglam), FBagli(baglam != nullptr)
    {
    }
    void Await(std::function<void()> proc) override;

private:
    std::function<void()> FAsync;
    QPointer<QObject> FBaglam;
    bool FBagli;
};

std::unique_ptr<IAwait> ArkaPlanda(std::function<void()> async);
// The same, with the continuation bound to `baglam`: it does not run once `baglam` is gone.
std::unique_ptr<IAwait> ArkaPlanda(QObject *baglam, std::function<void()> async);
