/*
 * Runs a tab page's load through SunucuCagrisi in the background, with a shared running flag that
 * the completion clears to prevent overlapping loads. The list form wraps the caller's call so
 * that the rows are fetched and formatted on the worker, then handed to the page on the GUI
 * thread.
 */
#include "sekmeyukleme.h"

#include "sunucucagrisi.h"
#include "utils.h"

#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/error.h"

bool SekmeYukleme::Yukle(const platform::Connection &bagc, Cagri cagri)
{
    // This is a shared slot: the worker writes the rows into it and the GUI continuation moves
    // them out, so both lambdas must hold the same one.
    auto rows = std::make_shared<std::unique_ptr<platform::DataSet>>();
    return Yukle(
        bagc,
        [rows, cagri = std::move(cagri)](TServerMethods1Client &proxy) {
            *rows = cagri(proxy);
            if (!*rows)
                throw platform::Error(QStringLiteral("Liste gelmedi"));
            SayiBicimle(**rows);
        },
        [yuklendi = m_sayfa.yuklendi, rows] {
            if (yuklendi)
                yuklendi(std::move(*rows));
        });
}

bool SekmeYukleme::Yukle(const platform::Connection &bagc,
                         std::function<void(TServerMethods1Client &proxy)> cagri,
                         std::function<void()> bitti)
{
    // The flag sits behind a shared_ptr so the completion can still clear it after this object is
    // destroyed; while it is true, every call returns false and starts nothing.
    if (*m_running)
        return false;
    *m_running = true;
    if (m_sayfa.mesgul)
        m_sayfa.mesgul->Start();
    if (m_sayfa.grid)
        m_sayfa.grid->setEnabled(false);

    // Any failure of the load is the one connection message, shown by the call helper once
    // the page has been put back.
    platform::Connection ayarlar(bagc); // only its parameters: the worker makes its own copy
    // ArkaPlanda is bound to the grid, so if the grid is destroyed the completion does not run,
    // and the flag, grid and busy picture are not reset.
    SunucuCagrisi(ayarlar)
        .Kuralla(SunucuCagrisi::Kural::Mesajla)
        .ArkaPlanda(
            m_sayfa.grid, std::move(cagri),
            [sayfa = m_sayfa, running = m_running, bitti = std::move(bitti)](bool basarili) {
                *running = false;
                if (sayfa.grid)
                    sayfa.grid->setEnabled(true);
                if (sayfa.mesgul)
                    sayfa.mesgul->Stop();
                // On failure bitti is skipped, so in the list form yuklendi never receives the
                // rows.
                if (!basarili) {
                    if (sayfa.basarisiz)
                        sayfa.basarisiz();
                    return;
                }
                if (bitti)
                    bitti();
            });
    return true;
}
