#pragma once

#include <QDate>
#include <QString>

struct SayfaBaglami;

// Report numbers the salesperson console asks for.
inline constexpr int kCariOzetiRaporu = 6;        // one customer's summary, or all receivables
inline constexpr int kAlisSatisTablosuRaporu = 7; // a customer's purchases and sales

// The file a report is stored in: the Documents folder, "rapor" and the sum of the report
// number and the customer number (report 6 for customer 15 and report 7 for customer 14 share
// one file), ".pdf".
QString RaporDosyasi(int raporno, int carino);

// Fetches a report document over the connection of `baglam`, for its session record, and opens
// it with the system's PDF viewer. The old file of that name goes first. The connection is
// opened once, and a failure to open it reaches the caller; every later error is swallowed and
// leaves no file. A document whose length differs from the announced size, or an announced
// size of 0, is not written. Returns the file opened, or an empty text when there is none.
QString RaporIndir(const SayfaBaglami &baglam, int raporno, int carino, const QDate &tarih1,
                   const QDate &tarih2, const QString &saticiadi);
