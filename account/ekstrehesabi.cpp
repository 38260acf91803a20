/*
 * Holds the statement's own calculations, kept apart from its window.
 */
#include "ekstrehesabi.h"

#include "common/core/dataset.h"
#include "common/core/numberformat.h"

void BakiyeHesapla(platform::DataSet &ekstre)
{
    const platform::Field *borc = ekstre.FindField(QStringLiteral("BORC"));
    const platform::Field *alacak = ekstre.FindField(QStringLiteral("ALACAK"));
    platform::Field *bakiyeAlani = ekstre.FindField(QStringLiteral("BAKIYE"));
    platform::Field *d = ekstre.FindField(QStringLiteral("D"));
    // When any of the four fields is missing or the dataset is not active, the rows are left as
    // they are.
    if (!borc || !alacak || !bakiyeAlani || !d || !ekstre.Active())
        return;
    const auto tutar = [](const platform::Field &f, int row) {
        return f.IsNullAt(row) ? 0.0 : f.FloatAt(row);
    };
    // Example: the rows BORC 0.1, BORC 0.2 and ALACAK 0.3 give 0.1, then 0.3, then exactly 0,
    // which is marked " " and not "A".
    double bakiye = 0;
    for (int row = 0; row < ekstre.RecordCount(); ++row) {
        // Amounts are whole cents: rounding each step keeps binary residues from marking a
        // settled account as owing or owed.
        bakiye =
            platform::RoundHalfAwayFromZero(bakiye + (tutar(*borc, row) - tutar(*alacak, row)), 2);
        if (bakiye == 0)
            bakiye = 0; // no "-0,00"
        // Each row is selected, edited and posted in turn, and the next row's step builds on the
        // rounded value just written.
        ekstre.SetRow(row);
        ekstre.Edit();
        bakiyeAlani->SetAsFloat(bakiye);
        d->SetAsString(bakiye > 0   ? QStringLiteral("B")
                       : bakiye < 0 ? QStringLiteral("A")
                                    : QStringLiteral(" "));
        ekstre.Post();
    }
    ekstre.First();
}

EvrakTuru EvrakTuruBul(const QString &turadi)
{
    // "Satış Faturası" counts as an invoice because it contains "Fatura"; lowercase "tahsilat"
    // gives Yok.
    if (turadi == QLatin1String("Tediye") || turadi == QLatin1String("Tahsilat"))
        return EvrakTuru::Tahsilat;
    if (turadi.contains(QLatin1String("Fatura"), Qt::CaseSensitive))
        return EvrakTuru::Fatura;
    return EvrakTuru::Yok;
}
