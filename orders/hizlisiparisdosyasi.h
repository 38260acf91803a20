#pragma once

#include "hizlisiparisgirdisi.h"

#include <QByteArray>
#include <QString>

// A quick-order list from a file: an .xlsx workbook's first sheet (the basket's own Excel
// export too), or a .csv (or .txt) file.
namespace hizlisiparis {

// Reads the file by its extension; raises platform::Error with a text for the user when it is
// empty, not what its name says, or longer than kEnCokSatir rows.
Tablo DosyaOku(const QString &yol);

// Comma-separated text as RFC 4180 reads it: a quoted field may hold the separator, line
// breaks and doubled quotes. The separator is the one of ';', ',' and tab that the first line
// has most of (outside quotes).
Tablo CsvOku(const QString &metin);

// A text file's bytes: UTF-8 (with or without its mark) when they are valid UTF-8, otherwise
// Windows-1254, the Turkish Windows code page that older spreadsheets save in.
QString MetinCoz(const QByteArray &bytes);

} // namespace hizlisiparis
