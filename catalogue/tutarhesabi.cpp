/*
 * Prices one order line: it chains the discount rates onto price times quantity, then derives net
 * total, net unit price, VAT-inclusive unit price and grand total, each rounded through
 * platform::RoundToCents from the rounded figure before it.
 */
#include "tutarhesabi.h"

#include "common/core/numberformat.h"

#include <algorithm>

SatirTutarlari TutarlariHesapla(double birimFiyat, double miktar,
                                const std::array<double, 4> &oranlar, double kdvOran,
                                const QLocale &locale)
{
    const double brut = birimFiyat * miktar;
    double x = brut;
    // Each positive rate cuts what the earlier ones left: 200 with rates 10 and 5 becomes 180,
    // then 171, a discount of 29 rather than 30.
    for (const double oran : oranlar) {
        // Above 100 the line would turn negative; the server caps a rate at 100 as well.
        if (oran > 0)
            x = x - x * std::min(oran, 100.0) / 100;
    }
    SatirTutarlari t;
    t.indirim = brut - x;
    t.netToplam = platform::RoundToCents(x, locale);
    // A zero quantity gives a net unit price of 0, and so a VAT-inclusive price and grand total of
    // 0, instead of a division by zero.
    t.netBirim = miktar == 0 ? 0.0 : platform::RoundToCents(t.netToplam / miktar, locale);
    t.kdvDahil = platform::RoundToCents(t.netBirim * (kdvOran / 100 + 1), locale);
    t.genel = platform::RoundToCents(t.kdvDahil * miktar, locale);
    return t;
}
