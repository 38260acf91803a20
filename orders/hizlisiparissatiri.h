#pragma once

#include "hizlisiparisgirdisi.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class QLocale;
struct SepetToplamlari;

namespace platform {
class DataSet;
}

namespace hizlisiparis {

// An item a code matched, with what the basket line needs: the columns the stock detail dialog
// sends with SepetEkle2, and what the preview shows.
struct EslesenStok
{
    int stokno = 0; // STOK_STOKNO
    QString barkod; // BARKOD, the item's code
    QString adi, marka, finishkod, model, indirimyazi;
    QString barkodno;   // BARKOD_BARKODNO, the barcode
    QStringList oemler; // OEM1..OEM4, OEMNO
    double kdv = 0, fiyat = 0, netfiyat = 0, kdvdahil = 0;
    std::array<double, 4> ind{};
    int k = 0;     // campaign flag
    int durum = 0; // stock state picture

    // Row `row` of a stock list (StokAraGetir) or of the batch match (StokEslestir).
    static EslesenStok Oku(const platform::DataSet &liste, int row);
    // Whether `anahtar` (a MatchKey) is this item's code, barcode, finish code or an OEM number.
    bool Eslesir(const QString &anahtar) const;
};

enum class Durum {
    Bulundu,        // "Bulundu"
    Bulunamadi,     // "Bulunamadı"
    BirdenCok,      // "Birden çok eşleşme": the user picks one
    GecersizMiktar, // "Geçersiz miktar"
    SatistanKalkti, // "Satıştan kalktı": a reordered item no longer sold
    Eklendi,        // "Sepete eklendi"
    Reddedildi,     // the server refused the line; the reason beside it
    Bekliyor        // not matched yet
};
QString DurumYazisi(Durum durum);

// One line of the preview.
struct OnizlemeSatiri
{
    GirdiSatiri girdi;
    std::optional<int> beklenenStokno; // a reordered line: the item the order had
    bool eslestirildi = false;
    std::vector<EslesenStok> adaylar;
    std::optional<size_t> secilen; // the candidate the user picked
    bool eklendi = false;
    QString hata; // the server's reason when it refused the line

    Durum Durumu() const;
    // The item the line adds: the one candidate, the one picked, the reordered item.
    const EslesenStok *Stok() const;
    // Ready for "Sepete Ekle": an item and a quantity, not added yet.
    bool Eklenebilir() const { return !eklendi && Durumu() == Durum::Bulundu; }
};

// Fills the matched candidates of a line; a reordered line keeps only its own item.
void AdaylariYaz(OnizlemeSatiri &satir, std::vector<EslesenStok> adaylar);

// The preview's rows for the shared grid: one per line (NO, YAZILAN, BARKOD, ADI, MARKA,
// FINISHKOD, NETFIYAT, KDVDAHIL, DURUM, MIKTAR, TUTAR, SATIRDURUMU, ACIKLAMA).
std::unique_ptr<platform::DataSet> OnizlemeTablosu(const std::vector<OnizlemeSatiri> &satirlar,
                                                   const QLocale &locale);

// The totals of the lines that would be added, as the basket adds its lines up.
SepetToplamlari Toplamlar(const std::vector<OnizlemeSatiri> &satirlar, const QLocale &locale);

} // namespace hizlisiparis
