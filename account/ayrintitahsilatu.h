#pragma once

#include "platform/columnlayout.h"

#include <QDialog>

class QPushButton;
struct SayfaBaglami;

namespace platform {
class Connection;
class DataSet;
class GridView;
} // namespace platform

// "Evrak Ayrıntı": the rows of one collection or payment, and for a card payment its receipt
// as a PDF file.
class Tayrinti_tahsilat : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_tahsilat(QWidget *owner);
    ~Tayrinti_tahsilat() override;

    static platform::ColumnLayout Kolonlar();

    // The rows (Tahsilat) and the card payment's number (SanalposSiranoVer) over one opening
    // of `bagc` that tells the user when it fails; the window then stays empty. Sets `con`
    // and `sirano`, and shows "PDF Al" only for a card payment.
    void Yukle(platform::Connection &bagc, int idno);
    // "PDF Al": fetches the receipt into the Documents folder and opens it. A connection that
    // does not open raises platform::Error; any other failure saves and opens nothing.
    void belgeyazClick();

    platform::DataSet *TAH() const; // null before a load

    platform::GridView *cxGrid2;
    QPushButton *belgeyaz;               // "PDF Al"
    QPushButton *Button1;                // "Kapat"
    QPushButton *Button2;                // "Excel Kaydet"
    platform::Connection *con = nullptr; // borrowed: the main window's connection
    int sirano = 0;
};

// Opens the collection or payment `idno`.
void TahsilatIncele(const SayfaBaglami &baglam, int idno);

// The receipt file of card payment `sirano`: "sanalposodeme<sirano>.pdf" in the Documents folder.
QString DekontDosyasi(int sirano);
