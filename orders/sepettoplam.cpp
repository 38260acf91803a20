/*
 * Computes the amounts for the basket and order totals panels from line datasets and formats them
 * as text. Each line's tax comes from SatirVergisi, which uses the server's VERGITUTARI when
 * present and otherwise taxes the line's net at its KDV rate. Both total functions add TUTAR,
 * INDIRIMTUTAR and that tax, rounding to cents after each addition. The basket version counts only
 * lines whose SEC is 1. The two text helpers differ only in their number pattern.
 */
#include "sepettoplam.h"

#include "common/core/dataset.h"
#include "common/core/numberformat.h"

namespace {

// A field counts for a row only when the dataset has the column and the cell is not null; a null
// return tells callers to use their default.
const platform::Field *DoluAlan(const platform::DataSet &d, const char *name, int row)
{
    const platform::Field *f = d.FindField(QLatin1String(name));
    return f && !f->IsNullAt(row) ? f : nullptr;
}

// A missing column or null cell reads as 0, so a line without INDIRIMTUTAR is taxed on its full
// TUTAR.
double Sayi(const platform::DataSet &d, const char *name, int row)
{
    const platform::Field *f = DoluAlan(d, name, row);
    return f ? f->FloatAt(row) : 0;
}

} // namespace

double SatirKdvOrani(const platform::DataSet &satirlar, int row)
{
    const platform::Field *kdv = DoluAlan(satirlar, "KDV", row);
    return kdv ? kdv->FloatAt(row) : kVarsayilanKdv;
}

double SatirVergisi(const platform::DataSet &satirlar, int row, const QLocale &locale)
{
    if (const platform::Field *vergi = DoluAlan(satirlar, "VERGITUTARI", row))
        return vergi->FloatAt(row);
    // Example: TUTAR 100, INDIRIMTUTAR 10, no VERGITUTARI, KDV 18 gives 90 * 18 / 100 = 16.20.
    const double net = Sayi(satirlar, "TUTAR", row) - Sayi(satirlar, "INDIRIMTUTAR", row);
    return platform::RoundToCents(net * SatirKdvOrani(satirlar, row) / 100, locale);
}

SepetToplamlari SepetToplamHesapla(const platform::DataSet &sepet, const QLocale &locale)
{
    SepetToplamlari t;
    if (!sepet.Active() || sepet.RecordCount() == 0)
        return t;
    // FieldByName expects these three columns to exist; only the per-line tax path tolerates
    // missing or null columns.
    const platform::Field &sec = sepet.FieldByName(QStringLiteral("SEC"));
    const platform::Field &tutar = sepet.FieldByName(QStringLiteral("TUTAR"));
    const platform::Field &indirim = sepet.FieldByName(QStringLiteral("INDIRIMTUTAR"));
    for (int row = 0; row < sepet.RecordCount(); ++row) {
        if (sec.IntAt(row) != 1)
            continue;
        t.toplam = platform::RoundToCents(t.toplam + tutar.FloatAt(row), locale);
        t.indirim = platform::RoundToCents(t.indirim + indirim.FloatAt(row), locale);
        t.vergi = platform::RoundToCents(t.vergi + SatirVergisi(sepet, row, locale), locale);
    }
    // ara and genel are built from the already rounded sums, so they agree with the figures the
    // panel shows.
    t.ara = platform::RoundToCents(t.toplam - t.indirim, locale);
    t.genel = platform::RoundToCents(t.vergi + t.ara, locale);
    return t;
}

QString TutarYazisi(double value, const QLocale &locale)
{
    return platform::FormatFloat(QStringLiteral("#,###,##0.00"), value, locale);
}

SiparisToplamlari SiparisToplamHesapla(const platform::DataSet &satirlar, const QLocale &locale)
{
    SiparisToplamlari t;
    if (satirlar.Active() && satirlar.RecordCount() > 0) {
        const platform::Field &tutar = satirlar.FieldByName(QStringLiteral("TUTAR"));
        const platform::Field &indirim = satirlar.FieldByName(QStringLiteral("INDIRIMTUTAR"));
        for (int row = 0; row < satirlar.RecordCount(); ++row) {
            t.toplam = platform::RoundToCents(t.toplam + tutar.FloatAt(row), locale);
            t.indirim = platform::RoundToCents(t.indirim + indirim.FloatAt(row), locale);
            t.vergi = platform::RoundToCents(t.vergi + SatirVergisi(satirlar, row, locale), locale);
        }
    }
    t.ara = platform::RoundToCents(t.toplam - t.indirim, locale);
    t.genel = platform::RoundToCents(t.ara + t.vergi, locale);
    return t;
}

QString GenelToplamYazisi(double value, const QLocale &locale)
{
    return platform::FormatFloat(QStringLiteral("#,###,##00.00"), value, locale);
}
