#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class TServerMethods1Client;

namespace platform {
class BusyIndicator;
class Connection;
class DataSet;
} // namespace platform

// The way a tab page loads its list: busy picture on, grid off; on a worker a copy of the
// main connection opened silently, the server calls; back on the GUI thread (while the grid
// lives) the results handed to the page, the grid on, busy picture off, and on failure the
// connection message (the old rows stay). A page whose load is still running starts no
// second one.
class SekmeYukleme
{
public:
    // What the page does around the load, on the GUI thread.
    struct Sayfa
    {
        QPointer<QWidget> grid;                   // disabled during the load; binds it
        QPointer<platform::BusyIndicator> mesgul; // the page's busy picture
        // Takes the loaded rows (only on success) and writes the caption: the list form.
        std::function<void(std::unique_ptr<platform::DataSet> rows)> yuklendi;
        // What else the page does when the load failed, before the connection message
        // (the stock list empties itself); nothing by default, so the old rows stay.
        std::function<void()> basarisiz;
    };
    // The one server call of a list, on the worker; returns rows the caller will own.
    using Cagri = std::function<std::unique_ptr<platform::DataSet>(TServerMethods1Client &proxy)>;

    explicit SekmeYukleme(Sayfa sayfa) : m_sayfa(std::move(sayfa)) {}

    // Starts a list load on a copy of `bagc`: the rows get the float format and go to
    // Sayfa::yuklendi. False when a load is already running.
    bool Yukle(const platform::Connection &bagc, Cagri cagri);
    // Any other load: `cagri` fills what the page's own `bitti` reads, on success only.
    bool Yukle(const platform::Connection &bagc,
               std::function<void(TServerMethods1Client &proxy)> cagri,
               std::function<void()> bitti);
    bool Calisiyor() const { return *m_running; }

private:
    Sayfa m_sayfa;
    std::shared_ptr<bool> m_running = std::make_shared<bool>(false);
};
