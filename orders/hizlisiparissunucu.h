#pragma once

#include "hizlisiparissatiri.h"

#include "common/core/error.h"

#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

class TServerMethods1Client;
class TSonucBilgisi;

namespace platform {
class Connection;
class DataSet;
} // namespace platform

namespace hizlisiparis {

// How far a long run has come, shared by the worker (writes) and the window (reads, and asks
// to stop).
struct Ilerleme
{
    std::atomic<int> yapilan{0};
    std::atomic<int> toplam{0};
    std::atomic<bool> iptal{false};
};

// Raised when the user stopped a match.
class Iptal : public platform::Error
{
public:
    Iptal() : Error(QStringLiteral("İşlem iptal edildi.")) {}
};

// A server extension method called by name: its one table, or null when the server does not
// know the method (it answers 404, unknown method, or 501, not offered). Any other failure
// raises as a contract call does.
std::unique_ptr<platform::DataSet> UzantiCagir(platform::Connection &baglanti, const char *metot,
                                               const QByteArray &parametreler);

// The server's part of a quick order, on a worker, over an open connection and a proxy on it.
// It asks for the batch methods first and falls back to the contract's (StokAraGetir and
// SepetEkle2, one call per line) when the server does not offer them.
class SunucuIsi
{
public:
    // `bilgi` is a copy of the session record, never the live one.
    SunucuIsi(platform::Connection &baglanti, TServerMethods1Client &proxy,
              const TSonucBilgisi &bilgi, bool topluDene = true);

    // The candidates of each code, in the codes' order; a code that cannot be an item's code
    // (empty key, too long) gets none without being asked. Raises Iptal when stopped.
    std::vector<std::vector<EslesenStok>> Eslestir(const QStringList &kodlar, Ilerleme &ilerleme);

    struct EklenecekSatir
    {
        EslesenStok stok;
        int miktar = 1;
    };
    struct Eklenen
    {
        std::vector<char> eklendi; // per line
        QStringList hata;          // the server's reason per refused line
        QString kesinti;           // why the run stopped early (connection lost), if it did
        bool iptal = false;        // the user stopped it
    };
    // Adds the lines; a refused line does not stop the others. Each line is added once.
    Eklenen Ekle(const std::vector<EklenecekSatir> &satirlar, Ilerleme &ilerleme);

    // Whether the batch methods answered (false once the server said it does not know them).
    bool TopluVar() const { return m_toplu; }

private:
    std::unique_ptr<platform::DataSet> TopluEkle(const std::vector<EklenecekSatir> &satirlar,
                                                 const std::vector<size_t> &hangileri);

    platform::Connection &m_baglanti;
    TServerMethods1Client &m_proxy;
    const TSonucBilgisi &m_bilgi;
    bool m_toplu;
};

} // namespace hizlisiparis
