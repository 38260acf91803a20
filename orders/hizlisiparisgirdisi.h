#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What the user gave the quick order: pasted text or a file's rows, read into lines of a code
// and a quantity. Nothing here talks to the server.
namespace hizlisiparis {

// Rows of cells as pasted or read from a file.
using Tablo = std::vector<QStringList>;

// The most lines one quick order takes; a longer list is refused with this number.
inline constexpr int kEnCokSatir = 1000;
// The dialog's own limits for a quantity.
inline constexpr int kEnAzMiktar = 1;
inline constexpr int kEnCokMiktar = 10000;
// A code longer than this is not sent to the server: it cannot be any item's code.
inline constexpr int kEnUzunKod = 100;

// One line of the list: where it was, what was there, and what it means.
struct GirdiSatiri
{
    int no = 0;      // the line's (or row's) number, 1-based, as the user counts
    QString yazilan; // the line as given, for the preview
    QString kod;
    int miktar = 1;
    QString hata; // why the quantity or the code cannot be used; empty when it can
};

// Which column holds the code and which the quantity (0-based; -1: no quantity column, so
// every line is 1), and whether the first row is a header.
struct Sutunlar
{
    int kod = 0;
    int miktar = 1;
    bool baslik = false;
    size_t baslikSatiri = 0; // the header's row (the first that holds anything)
};

// Pasted text into rows, one per line (a blank line is an empty row, so rows keep the lines'
// numbers): a tab-separated line (a spreadsheet's) into its cells; otherwise ';'
// separates, or the last blank- or comma-separated word is the quantity when it looks like a
// number. Blank lines go, trailing blanks go. Raises platform::Error when the text has more than
// kEnCokSatir lines that hold anything.
Tablo YapistirilanMetin(const QString &metin);

// The columns of a table: from a header row when the first row names them ("Kod", "Barkod",
// "Miktar", "Adet", ...), otherwise the first column for the code and the first other column
// whose every filled cell is a whole number for the quantity (the second column when none is).
Sutunlar SutunlariBul(const Tablo &tablo);

// The lines of a table read with the given columns; the header row and empty rows are left
// out. A missing quantity is 1; a decimal, a number out of 1..10000 or a text gets its reason.
std::vector<GirdiSatiri> Satirlar(const Tablo &tablo, const Sutunlar &sutunlar);

// A quantity cell: the number, or the reason it is no quantity (empty: 1).
struct Miktar
{
    int deger = 1;
    QString hata;
};
Miktar MiktarOku(const QString &hucre);

// "A", "B", ... "AA": a column as a spreadsheet names it, for the messages and the choosers.
QString SutunAdi(int sutun);

} // namespace hizlisiparis
