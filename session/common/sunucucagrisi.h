#pragma once

#include <functional>

class TServerMethods1Client;

namespace platform {
class Connection;
}

// The one way the client calls the server: open the connection, make a proxy on it, run the
// call, free the proxy and close the connection in every path. Windows differ in how a failure
// is met, so each call says it with a rule instead of writing its own try/close blocks:
//
//     SunucuCagrisi(*m.bagc).Calistir([&](TServerMethods1Client &proxy) {
//         rows = proxy.Devral(proxy.SepetVer2(carino));
//     });
//
// or on a worker, continuing on the calling thread:
//
//     SunucuCagrisi(*m.bagc).ArkaPlanda([=](TServerMethods1Client &proxy) { ... },
//                                       [=](bool basarili) { ... });
class SunucuCagrisi
{
public:
    // How the connection is opened.
    enum class Acilis {
        Bildirerek, // BaglantiAc with its retries; the connection message when it stays shut
        Sessizce,   // BaglantiAc with its retries; nothing shown when it stays shut
        BirKez      // one plain open; its error goes where the rule sends call errors
    };
    // What happens to an error raised by the open or the call.
    enum class Hata {
        Mesaj,  // the connection message is shown, the call counts as failed
        Sessiz, // nothing is shown, the call counts as failed
        Yukari  // the error reaches the caller (and so, unless caught, the default display)
    };

    // Calls over `bagc` itself (the main connection of a main-thread handler).
    explicit SunucuCagrisi(platform::Connection &bagc);

    SunucuCagrisi &Ac(Acilis acilis);
    SunucuCagrisi &Hatada(Hata hata);
    // Calls over a copy of the connection with its own socket, as background work and forms
    // that keep their own clone do. ArkaPlanda always uses a copy.
    SunucuCagrisi &Kopyada();

    // Runs the call on this thread. True when the connection opened and the call returned;
    // false when it did not open or failed under the rules Mesaj and Sessiz.
    bool Calistir(const std::function<void(TServerMethods1Client &proxy)> &cagri) const;

    // Runs the call on a pool worker over a copy of the connection, then `sonra(basarili)` on
    // the calling thread (which needs an event loop). The worker shows nothing: the connection
    // message, when the opening or the rule asks for it, is shown on the calling thread after
    // `sonra`; under Yukari the error reaches the default error display after `sonra` (which
    // then gets false). Returns at once.
    void ArkaPlanda(std::function<void(TServerMethods1Client &proxy)> cagri,
                    std::function<void(bool basarili)> sonra) const;

private:
    enum class Sonuc { Tamam, Acilmadi, Basarisiz };
    bool Ac(platform::Connection &baglanti) const;
    Sonuc Yurut(const std::function<void(TServerMethods1Client &)> &cagri) const;

    platform::Connection &m_bagc;
    Acilis m_acilis = Acilis::Bildirerek;
    Hata m_hata = Hata::Mesaj;
    bool m_kopyada = false;
};
