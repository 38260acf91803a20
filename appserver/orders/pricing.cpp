/*
 * Prices basket lines and stock items. Discount rates are applied one after another to what the
 * earlier ones left, amounts are rounded to cents halves away from zero, and rates are shown as
 * Turkish-formatted text. PriceItem chooses between a campaign price with no further discounts and
 * the list price less the customer's rates. CustomerDiscounts works out a customer's rate text and
 * total once, so that many items can be priced with them.
 */
#include "pricing.h"

#include "common/core/numberformat.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>

namespace appserver::orders {
namespace {

// Rates are shown the way the wholesaler writes them: Turkish decimal comma, no trailing zeros.
QString RateText(double rate)
{
    // A static local: built once on first use, thread-safely, and shared by every later call.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // The rate is rounded to two places before formatting, so 12.499 shows as 12,5.
    return platform::FormatGeneral(platform::RoundHalfAwayFromZero(rate, 2), turkish);
}

} // namespace

double Cents(double value)
{
    return platform::RoundHalfAwayFromZero(value, 2);
}

double ApplyDiscounts(double amount, const DiscountRates &rates)
{
    double x = amount;
    // Each rate takes its share of what is still left: 100 with 10 and 5 gives 100 − 10 = 90, then
    // 90 − 4.5 = 85.5.
    for (const double rate : rates) {
        if (rate > 0)
            x -= x * std::min(rate, 100.0) / 100;
    }
    return x;
}

LineAmounts ComputeLine(double unitPrice, double quantity, const DiscountRates &rates,
                        double vatRate)
{
    LineAmounts a;
    // Worked through: unit 10, quantity 3, rate 10, VAT 20 give tutar 30, netTutar 27,
    // indirimTutar 3, net unit 9, with VAT 10.8, kdvliTutar 32.4 and vergiTutari 5.4. The totals
    // come from rounded unit prices, not from the gross with VAT.
    const double gross = unitPrice * quantity;
    a.tutar = Cents(gross);
    a.netTutar = Cents(ApplyDiscounts(gross, rates));
    a.indirimTutar = Cents(a.tutar - a.netTutar);
    // A zero quantity gives a net unit price of 0 instead of dividing by zero.
    a.netBirimFiyat = quantity == 0 ? 0 : Cents(a.netTutar / quantity);
    a.kdvDahilBirimFiyat = Cents(a.netBirimFiyat * (vatRate / 100 + 1));
    a.kdvliTutar = Cents(a.kdvDahilBirimFiyat * quantity);
    a.vergiTutari = Cents(a.kdvliTutar - a.netTutar);
    return a;
}

QString DiscountText(const DiscountRates &rates)
{
    QStringList parts;
    for (const double rate : rates) {
        if (rate > 0)
            parts << RateText(std::min(rate, 100.0));
    }
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char('+'));
}

double TotalDiscountPercent(const DiscountRates &rates)
{
    // What the rates leave of 100 is subtracted from 100: rates 20 and 10 leave 72, so the total
    // is 28.
    return Cents(100 - ApplyDiscounts(100, rates));
}

CustomerDiscounts::CustomerDiscounts(const DiscountRates &customerRates)
    : rates(customerRates), text(DiscountText(customerRates)),
      total(TotalDiscountPercent(customerRates))
{
}

ItemPrice PriceItem(double listPrice, double campaignPrice, bool campaignFlag, double vatRate,
                    const DiscountRates &customerRates)
{
    // Builds a one-off CustomerDiscounts; pricing many items for one customer should build it once
    // and use the other overload.
    return PriceItem(listPrice, campaignPrice, campaignFlag, vatRate,
                     CustomerDiscounts(customerRates));
}

ItemPrice PriceItem(double listPrice, double campaignPrice, bool campaignFlag, double vatRate,
                    const CustomerDiscounts &customer)
{
    ItemPrice p;
    p.campaign = IsCampaign(campaignFlag, campaignPrice);
    if (p.campaign) {
        p.fiyat = campaignPrice;
        p.rates = {};
        // The campaign discount is how far the price sits below list, in percent: list 50 and
        // campaign 40 give 20, shown as "%20". A campaign price at or above list gives 0, and the
        // test also keeps listPrice above 0 before dividing.
        p.indirimYuzde =
            listPrice > campaignPrice ? Cents((listPrice - campaignPrice) * 100 / listPrice) : 0;
        p.indirimYazi = QLatin1Char('%') + RateText(p.indirimYuzde);
    } else {
        p.fiyat = listPrice;
        p.rates = customer.rates;
        p.indirimYuzde = customer.total;
        p.indirimYazi = customer.text;
    }
    // A campaign item has all rates zero here, so its netFiyat is the campaign price rounded to
    // cents.
    p.netFiyat = Cents(ApplyDiscounts(p.fiyat, p.rates));
    p.kdvDahil = Cents(p.netFiyat * (vatRate / 100 + 1));
    return p;
}

} // namespace appserver::orders
