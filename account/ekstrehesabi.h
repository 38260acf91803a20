#pragma once

#include <QString>

namespace platform {
class DataSet;
}

// What the statement computes itself, apart from the window that shows it.

// Writes the running balance into BAKIYE and its mark into D on every row, in the order the
// server sent the rows: debit minus credit so far, rounded to cents after each row so that a
// balance that comes back to zero is exactly zero; "B" above zero, "A" below, " " at zero.
// An empty BORC or ALACAK counts as 0. Nothing happens when the rows lack one of the four
// fields. The cursor ends on the first row.
void BakiyeHesapla(platform::DataSet &ekstre);

// The kind of document behind a statement row, by its TURADI.
enum class EvrakTuru {
    Yok,     // nothing to open
    Fatura,  // an invoice: Tayrinti_fatura
    Tahsilat // a collection or payment: Tayrinti_tahsilat
};
// "Tediye" and "Tahsilat" exactly are collections; any other text with "Fatura" in it is an
// invoice; the comparisons are case-sensitive.
EvrakTuru EvrakTuruBul(const QString &turadi);
