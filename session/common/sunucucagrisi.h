#pragma once

#include <functional>

class QObject;
class TServerMethods1Client;

namespace platform {
class Connection;
}

// The one way the client calls the server: open the connection, make a proxy on it, run the
// call, free the proxy and close the connection in every path. Windows differ in how a failure
// is met, so each call names its rule instead of writing its own try/close blocks:
//
//     SunucuCagrisi(*m.bagc).Calistir([&](TServerMethods1Client &proxy) {
//         rows = proxy.Devral(proxy.SepetVer2(carino));
//     });
//
// or on a worker, continuing on the GUI thread while `this` lives:
//
//     SunucuCagrisi(*m.bagc).ArkaPlanda(this, [=](TServerMethods1Client &proxy) { ... },
//                                       [=](bool basarili) { ... });
class SunucuCagrisi
{
public:
    // How a failure is met: how the connection is opened, and where an error of the open or
    // the call goes. "The connection message" is "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin
    // ...!"; the opening retries (BaglantiAc) unless the rule says once.
    enum class Kural {
        Mesajla,        // the connection message when it stays shut or the call fails (default)
        Sessiz,         // the message when it stays shut; a failed call shows nothing: the
                        // caller tells the user in its own words
        Yukari,         // the message when it stays shut; a call error reaches the caller, and
                        // unless caught the default error display, with its own text
        TamamenSessiz,  // nothing shown at all: background work nobody waits for
        SessizAcYukari, // nothing shown when it stays shut; a call error reaches the caller
        BirKez          // one plain open, no retries; any error, the open's too, reaches the
                        // caller (forms that let it reach the default error display)
    };

    // Calls over `bagc` itself (the main connection of a main-thread handler).
    explicit SunucuCagrisi(platform::Connection &bagc);

    SunucuCagrisi &Kuralla(Kural kural);
    // Calls over a copy of the connection with its own socket, as background work and forms
    // that keep their own clone do. ArkaPlanda always uses a copy.
    SunucuCagrisi &Kopyada();

    // Runs the call on this thread. True when the connection opened and the call returned;
    // false when it did not open or failed under the rules Mesaj and Sessiz.
    bool Calistir(const std::function<void(TServerMethods1Client &proxy)> &cagri) const;

    // Runs the call on a pool worker over a copy of the connection, then `sonra(basarili)` on
    // the GUI thread, while `baglam` lives: a window gone by then gets no continuation and no
    // message. The worker shows nothing: the connection message, when the rule asks for it, is
    // shown after `sonra`; under Yukari and its kin the error reaches the default error
    // display after `sonra` (which then gets false). Returns at once.
    void ArkaPlanda(QObject *baglam, std::function<void(TServerMethods1Client &proxy)> cagri,
                    std::function<void(bool basarili)> sonra) const;

private:
    enum class Acilis { Bildirerek, Sessizce, BirKez };
    enum class Hata { Mesaj, Sessiz, Yukari };
    enum class Sonuc { Tamam, Acilmadi, Basarisiz };
    bool Ac(platform::Connection &baglanti) const;
    Sonuc Yurut(const std::function<void(TServerMethods1Client &)> &cagri) const;

    platform::Connection &m_bagc;
    Acilis m_acilis = Acilis::Bildirerek;
    Hata m_hata = Hata::Mesaj;
    bool m_kopyada = false;
};
