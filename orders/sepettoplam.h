#pragma once

#include <QLocale>
#include <QString>

namespace platform {
class DataSet;
}

// The amounts of the basket's totals panel, over the lines whose SEC is 1. The basket tab
// writes them under its grid and the order confirmation quotes the grand total, so both take
// them from here.
struct SepetToplamlari
{
    double toplam = 0;  // sum of TUTAR
    double indirim = 0; // sum of INDIRIMTUTAR
    double vergi = 0;   // sum of VERGITUTARI
    double ara = 0;     // toplam - indirim
    double genel = 0;   // vergi + ara

    // The discount and VAT rows are shown only above one lira; a cent's rounding dust is
    // not worth a row.
    bool IndirimGorunur() const { return indirim > 1; }
    bool VergiGorunur() const { return vergi > 1; }
};

// The tax rate of a line that names none.
inline constexpr double kVarsayilanKdv = 18;

// The tax of one line: the server's own VERGITUTARI where the line carries it; otherwise the
// line's net (TUTAR - INDIRIMTUTAR) at its KDV rate, rounded to cents; at kVarsayilanKdv only
// when the line has no rate either.
double SatirVergisi(const platform::DataSet &satirlar, int row, const QLocale &locale = QLocale());

// The KDV rate of a line, kVarsayilanKdv when it has none.
double SatirKdvOrani(const platform::DataSet &satirlar, int row);

// Adds up the selected lines of a basket, rounding each running sum to cents after every
// addition so that the panel agrees with the server's order totals. A closed or empty basket
// gives zeros. The cursor is not moved.
SepetToplamlari SepetToplamHesapla(const platform::DataSet &sepet,
                                   const QLocale &locale = QLocale());

// An amount as the totals panel writes it ("#,###,##0.00").
QString TutarYazisi(double value, const QLocale &locale = QLocale());

// The totals of an order or of a list of back-order lines: every line counts, the running
// sums are rounded to cents after each line, and the tax is the lines' own, as in the basket,
// so that one order shows one total wherever it is shown.
struct SiparisToplamlari
{
    double toplam = 0;  // sum of TUTAR
    double indirim = 0; // sum of INDIRIMTUTAR
    double ara = 0;     // toplam - indirim
    double vergi = 0;   // sum of the lines' tax (SatirVergisi)
    double genel = 0;   // ara + vergi
};
SiparisToplamlari SiparisToplamHesapla(const platform::DataSet &satirlar,
                                       const QLocale &locale = QLocale());

// The grand total as those windows write it ("#,###,##00.00": at least two integer digits).
QString GenelToplamYazisi(double value, const QLocale &locale = QLocale());
