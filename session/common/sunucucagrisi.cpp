/*
 * Runs server calls with a chosen rule for opening the connection and for handling errors. Kuralla
 * maps each rule to an opening mode and an error mode. Yurut opens the connection, builds the
 * proxy, makes the call and closes, then returns the outcome or rethrows when errors go up.
 * Calistir adds the connection message for the Mesaj mode. ArkaPlanda runs Yurut on a worker copy
 * and, on the GUI thread after the caller's continuation, shows the message and any error that
 * went up.
 */
#include "sunucucagrisi.h"

#include "utils.h"

#include "platform/connection.h"
#include "common/core/error.h"
#include "platform/offthread.h"
#include "platform/shell.h"
#include "server/proxy/proxim.h"

#include <QScopeGuard>
#include <memory>
#include <optional>

SunucuCagrisi::SunucuCagrisi(platform::Connection &bagc) : m_bagc(bagc) {}

SunucuCagrisi &SunucuCagrisi::Kuralla(Kural kural)
{
    // Each rule sets both modes; returning *this lets calls chain, as in
    // SunucuCagrisi(b).Kuralla(...).ArkaPlanda(...).
    switch (kural) {
    case Kural::Mesajla:
        m_acilis = Acilis::Bildirerek, m_hata = Hata::Mesaj;
        break;
    case Kural::Sessiz:
        m_acilis = Acilis::Bildirerek, m_hata = Hata::Sessiz;
        break;
    case Kural::Yukari:
        m_acilis = Acilis::Bildirerek, m_hata = Hata::Yukari;
        break;
    case Kural::TamamenSessiz:
        m_acilis = Acilis::Sessizce, m_hata = Hata::Sessiz;
        break;
    case Kural::SessizAcYukari:
        m_acilis = Acilis::Sessizce, m_hata = Hata::Yukari;
        break;
    case Kural::BirKez:
        m_acilis = Acilis::BirKez, m_hata = Hata::Yukari;
        break;
    }
    return *this;
}

SunucuCagrisi &SunucuCagrisi::Kopyada()
{
    m_kopyada = true;
    return *this;
}

bool SunucuCagrisi::Ac(platform::Connection &baglanti) const
{
    switch (m_acilis) {
    case Acilis::Bildirerek:
        return BaglantiAc(baglanti, 1);
    case Acilis::Sessizce:
        return BaglantiAc(baglanti, 0);
    // BirKez calls Open without checking its result, so it reports success unless Open throws; a
    // platform::Error thrown there is handled in Yurut by the error mode.
    case Acilis::BirKez:
        baglanti.Open();
        return true;
    }
    return false;
}

SunucuCagrisi::Sonuc
SunucuCagrisi::Yurut(const std::function<void(TServerMethods1Client &)> &cagri) const
{
    // With Kopyada, Open and Close act on a copy made for this call rather than on m_bagc.
    std::optional<platform::Connection> kopya;
    if (m_kopyada)
        kopya.emplace(m_bagc);
    platform::Connection &baglanti = kopya ? *kopya : m_bagc;
    try {
        // Acilmadi returns before the guard exists, so a connection that never opened is not
        // closed.
        if (!Ac(baglanti))
            return Sonuc::Acilmadi;
        // Declared before the proxy, so the proxy goes first and the connection then closes,
        // whichever way the call ends.
        const auto kapat = qScopeGuard([&baglanti] { baglanti.Close(); });
        TServerMethods1Client proxy(&baglanti);
        cagri(proxy);
        return Sonuc::Tamam;
    } catch (const platform::Error &) {
        if (m_hata == Hata::Yukari)
            throw;
        return Sonuc::Basarisiz;
    }
}

bool SunucuCagrisi::Calistir(const std::function<void(TServerMethods1Client &)> &cagri) const
{
    const Sonuc sonuc = Yurut(cagri);
    // Only a failed call under Mesaj gets the message; Tamam and Acilmadi return without one.
    if (sonuc == Sonuc::Basarisiz && m_hata == Hata::Mesaj)
        MesajGoster(kBaglantiKurulamiyor, 1, {platform::DialogButton::Ok},
                    platform::DialogButton::Ok);
    return sonuc == Sonuc::Tamam;
}

void SunucuCagrisi::ArkaPlanda(QObject *baglam, std::function<void(TServerMethods1Client &)> cagri,
                               std::function<void(bool)> sonra) const
{
    // The copy is made here: the main connection belongs to this thread.
    auto kopya = std::make_shared<platform::Connection>(m_bagc);
    // The worker opens silently: messages belong to the GUI thread.
    const Acilis acilis = m_acilis == Acilis::Bildirerek ? Acilis::Sessizce : m_acilis;
    const Hata hata = m_hata;
    const bool acilmazsaMesaj = m_acilis == Acilis::Bildirerek;
    // The result starts as Basarisiz, so an exception that escapes Yurut on the worker is read as
    // a failure by the continuation.
    auto sonuc = std::make_shared<Sonuc>(Sonuc::Basarisiz);
    platform::OffGuiThread(
        baglam,
        [kopya, acilis, hata, sonuc, cagri = std::move(cagri)] {
            // This is a fresh helper on the worker's copy; its m_kopyada stays false because kopya
            // already is the copy.
            SunucuCagrisi isci(*kopya);
            isci.m_acilis = acilis;
            isci.m_hata = hata;
            try {
                *sonuc = isci.Yurut(cagri);
            } catch (const platform::Error &) {
                throw; // Yukari: shown after the continuation
            } catch (...) {
                // Anything else a call may raise is a failed call like any other.
                if (hata == Hata::Yukari)
                    throw;
                *sonuc = Sonuc::Basarisiz;
            }
        },
        [sonuc, acilmazsaMesaj, hata, sonra = std::move(sonra)](std::exception_ptr yukari) {
            // The continuation is told success only for Tamam; the shared result is read here
            // after the worker has finished writing it.
            if (sonra)
                sonra(*sonuc == Sonuc::Tamam);
            // After the window has put itself back (busy picture off, controls on).
            if ((*sonuc == Sonuc::Acilmadi && acilmazsaMesaj) ||
                (*sonuc == Sonuc::Basarisiz && hata == Hata::Mesaj))
                MesajGoster(kBaglantiKurulamiyor, 1, {platform::DialogButton::Ok},
                            platform::DialogButton::Ok);
            if (yukari)
                platform::CurrentShell().ShowError(platform::ErrorText(yukari));
        });
}
