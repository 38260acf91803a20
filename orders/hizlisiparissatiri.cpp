/*
 * Holds a preview line's matched items and turns them into what the dialog shows. EslesenStok::Oku
 * reads one item from a result row, and AdaylariYaz stores a line's candidates.
 * OnizlemeSatiri::Stok and Durumu derive the chosen item and the line's state from its fields.
 * OnizlemeTablosu and Toplamlar turn the lines into the grid's data set and the totals, both
 * pricing a line through Tutarlar.
 */
#include "hizlisiparissatiri.h"

#include "sepettoplam.h"

#include "common/core/dataset.h"
#include "common/core/numberformat.h"
#include "common/contract/extensionmethods.h"

namespace hizlisiparis {
namespace {

// A missing field or a null value gives an empty text (and 0 in Sayi), so every EslesenStok member
// gets a value even when the result lacks that column.
QString Metin(const platform::DataSet &d, const char *alan, int row)
{
    const platform::Field *f = d.FindField(QLatin1String(alan));
    return f && !f->IsNullAt(row) ? f->StringAt(row) : QString();
}

double Sayi(const platform::DataSet &d, const char *alan, int row)
{
    const platform::Field *f = d.FindField(QLatin1String(alan));
    return f && !f->IsNullAt(row) ? f->FloatAt(row) : 0;
}

// The line's gross amount and its discount, as the stock detail dialog computes them.
std::pair<double, double> Tutarlar(const EslesenStok &s, int miktar, const QLocale &locale)
{
    // Rates apply one after another to what remains rather than adding up. Price 100, quantity 2
    // and rates 10 and 5 give gross 200, then 180, then 171, so a discount of 29. A rate of zero
    // or below is skipped.
    const double brut = s.fiyat * miktar;
    double x = brut;
    for (double r : s.ind) {
        if (r > 0)
            x -= x * r / 100;
    }
    return {platform::RoundToCents(brut, locale), platform::RoundToCents(brut - x, locale)};
}

} // namespace

// Reads one result row by field name. OEM1 to OEM4 and OEMNO all go into oemler, so Eslesir checks
// each of them.
EslesenStok EslesenStok::Oku(const platform::DataSet &liste, int row)
{
    EslesenStok s;
    s.stokno = int(Sayi(liste, "STOK_STOKNO", row));
    s.barkod = Metin(liste, "BARKOD", row);
    s.adi = Metin(liste, "ADI", row);
    s.marka = Metin(liste, "MARKA", row);
    s.finishkod = Metin(liste, "FINISHKOD", row);
    s.model = Metin(liste, "MODEL", row);
    s.indirimyazi = Metin(liste, "INDIRIMYAZI", row);
    s.barkodno = Metin(liste, "BARKOD_BARKODNO", row);
    for (const char *oem : {"OEM1", "OEM2", "OEM3", "OEM4", "OEMNO"})
        s.oemler << Metin(liste, oem, row);
    s.kdv = Sayi(liste, "KDV", row);
    s.fiyat = Sayi(liste, "FIYAT", row);
    s.netfiyat = Sayi(liste, "NETFIYAT", row);
    s.kdvdahil = Sayi(liste, "KDVDAHIL", row);
    s.ind = {Sayi(liste, "IND1", row), Sayi(liste, "IND2", row), Sayi(liste, "IND3", row),
             Sayi(liste, "IND4", row)};
    s.k = int(Sayi(liste, "K", row));
    s.durum = int(Sayi(liste, "DURUM", row));
    return s;
}

// anahtar is compared with the key of the barcode, the barcode number, the finish code and every
// OEM number. An empty anahtar matches nothing.
bool EslesenStok::Eslesir(const QString &anahtar) const
{
    if (anahtar.isEmpty())
        return false;
    if (server::MatchKey(barkod) == anahtar || server::MatchKey(barkodno) == anahtar ||
        server::MatchKey(finishkod) == anahtar)
        return true;
    for (const QString &oem : oemler) {
        if (server::MatchKey(oem) == anahtar)
            return true;
    }
    return false;
}

QString DurumYazisi(Durum durum)
{
    switch (durum) {
    case Durum::Bulundu:
        return QStringLiteral("Bulundu");
    case Durum::Bulunamadi:
        return QStringLiteral("Bulunamadı");
    case Durum::BirdenCok:
        return QStringLiteral("Birden çok eşleşme");
    case Durum::GecersizMiktar:
        return QStringLiteral("Geçersiz miktar");
    case Durum::SatistanKalkti:
        return QStringLiteral("Satıştan kalktı");
    case Durum::Eklendi:
        return QStringLiteral("Sepete eklendi");
    case Durum::Reddedildi:
        return QStringLiteral("Eklenemedi");
    case Durum::Bekliyor:
        return QStringLiteral("Bekliyor");
    }
    return {};
}

// A choice wins while its index is within the candidates. Otherwise a single candidate is the
// item, and none or several leave no item.
const EslesenStok *OnizlemeSatiri::Stok() const
{
    if (secilen && *secilen < adaylar.size())
        return &adaylar[*secilen];
    return adaylar.size() == 1 ? &adaylar.front() : nullptr;
}

// Checked in priority order: added, add failure, input error, not matched yet, resolved, an
// expected item with no candidate, then none or many. An input error with no code shows as not
// found rather than as a bad quantity.
Durum OnizlemeSatiri::Durumu() const
{
    if (eklendi)
        return Durum::Eklendi;
    if (!hata.isEmpty())
        return Durum::Reddedildi;
    if (!girdi.hata.isEmpty())
        return girdi.kod.isEmpty() ? Durum::Bulunamadi : Durum::GecersizMiktar;
    if (!eslestirildi)
        return Durum::Bekliyor;
    if (Stok())
        return Durum::Bulundu;
    if (beklenenStokno)
        return Durum::SatistanKalkti;
    return adaylar.empty() ? Durum::Bulunamadi : Durum::BirdenCok;
}

void AdaylariYaz(OnizlemeSatiri &satir, std::vector<EslesenStok> adaylar)
{
    satir.eslestirildi = true;
    // An earlier choice is cleared because the candidates are replaced. For a line with an
    // expected stock number, only candidates with that number are kept, cut to the first one so
    // Stok resolves it.
    satir.secilen.reset();
    satir.adaylar.clear();
    for (EslesenStok &aday : adaylar) {
        if (!satir.beklenenStokno || aday.stokno == *satir.beklenenStokno)
            satir.adaylar.push_back(std::move(aday));
    }
    if (satir.beklenenStokno && satir.adaylar.size() > 1)
        satir.adaylar.resize(1);
}

std::unique_ptr<platform::DataSet> OnizlemeTablosu(const std::vector<OnizlemeSatiri> &satirlar,
                                                   const QLocale &locale)
{
    using platform::FieldType;
    auto d = std::make_unique<platform::DataSet>();
    platform::Field &no = d->AddField(QStringLiteral("NO"), FieldType::Integer);
    platform::Field &yazilan = d->AddField(QStringLiteral("YAZILAN"), FieldType::String, 200);
    platform::Field &barkod = d->AddField(QStringLiteral("BARKOD"), FieldType::String, 50);
    platform::Field &adi = d->AddField(QStringLiteral("ADI"), FieldType::String, 200);
    platform::Field &marka = d->AddField(QStringLiteral("MARKA"), FieldType::String, 50);
    platform::Field &finish = d->AddField(QStringLiteral("FINISHKOD"), FieldType::String, 50);
    platform::Field &net = d->AddField(QStringLiteral("NETFIYAT"), FieldType::Float);
    platform::Field &kdvli = d->AddField(QStringLiteral("KDVDAHIL"), FieldType::Float);
    platform::Field &durum = d->AddField(QStringLiteral("DURUM"), FieldType::Integer);
    platform::Field &miktar = d->AddField(QStringLiteral("MIKTAR"), FieldType::Integer);
    platform::Field &tutar = d->AddField(QStringLiteral("TUTAR"), FieldType::Float);
    platform::Field &satirDurumu =
        d->AddField(QStringLiteral("SATIRDURUMU"), FieldType::String, 50);
    platform::Field &aciklama = d->AddField(QStringLiteral("ACIKLAMA"), FieldType::String, 300);
    for (const OnizlemeSatiri &s : satirlar) {
        no.AppendInt(s.girdi.no);
        yazilan.AppendString(s.girdi.yazilan);
        const EslesenStok *stok = s.Stok();
        if (stok) {
            barkod.AppendString(stok->barkod);
            adi.AppendString(stok->adi);
            marka.AppendString(stok->marka);
            finish.AppendString(stok->finishkod);
            net.AppendDouble(stok->netfiyat);
            kdvli.AppendDouble(stok->kdvdahil);
            durum.AppendInt(stok->durum);
        } else {
            // Each field gets exactly one value per line, null where there is no item, so all
            // columns keep the same row count.
            for (platform::Field *f : {&barkod, &adi, &marka, &finish, &net, &kdvli, &durum})
                f->AppendNull();
        }
        // On an input error the quantity is left null, since MiktarOku then left 0 or the line has
        // no code.
        if (s.girdi.hata.isEmpty())
            miktar.AppendInt(s.girdi.miktar);
        else
            miktar.AppendNull();
        // The amount is gross minus discount, rounded again: price 100, quantity 2 and rates 10
        // and 5 give 171.
        if (stok && s.girdi.hata.isEmpty()) {
            const auto [brut, indirim] = Tutarlar(*stok, s.girdi.miktar, locale);
            tutar.AppendDouble(platform::RoundToCents(brut - indirim, locale));
        } else {
            tutar.AppendNull();
        }
        const Durum dr = s.Durumu();
        satirDurumu.AppendString(DurumYazisi(dr));
        QString not_;
        // A not-found line shows the input's reason only when it has one, such as a missing code;
        // a plain miss gets no note.
        if (dr == Durum::GecersizMiktar || (dr == Durum::Bulunamadi && !s.girdi.hata.isEmpty()))
            not_ = s.girdi.hata;
        else if (dr == Durum::Reddedildi)
            not_ = s.hata;
        else if (dr == Durum::BirdenCok)
            not_ = QStringLiteral("%1 ürün eşleşti; seçmek için çift tıklayınız")
                       .arg(s.adaylar.size());
        aciklama.AppendString(not_);
    }
    d->EndAppend();
    d->Open();
    return d;
}

SepetToplamlari Toplamlar(const std::vector<OnizlemeSatiri> &satirlar, const QLocale &locale)
{
    using platform::FieldType;
    platform::DataSet d;
    platform::Field &sec = d.AddField(QStringLiteral("SEC"), FieldType::Integer);
    platform::Field &tutar = d.AddField(QStringLiteral("TUTAR"), FieldType::Float);
    platform::Field &indirim = d.AddField(QStringLiteral("INDIRIMTUTAR"), FieldType::Float);
    platform::Field &kdv = d.AddField(QStringLiteral("KDV"), FieldType::Float);
    // Only lines that Eklenebilir accepts are summed. Each goes in as a selected row with its
    // gross amount, discount and VAT rate, and the set is handed to SepetToplamHesapla.
    for (const OnizlemeSatiri &s : satirlar) {
        if (!s.Eklenebilir())
            continue;
        const auto [brut, ind] = Tutarlar(*s.Stok(), s.girdi.miktar, locale);
        sec.AppendInt(1);
        tutar.AppendDouble(brut);
        indirim.AppendDouble(ind);
        kdv.AppendDouble(s.Stok()->kdv);
    }
    d.EndAppend();
    d.Open();
    return SepetToplamHesapla(d, locale);
}

} // namespace hizlisiparis
