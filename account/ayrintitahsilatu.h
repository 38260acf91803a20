#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QDialog>

class QPushButton;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// "Evrak Ayrıntı": the rows of one collection or payment, and for a card payment its receipt
// as a PDF file.
class Tayrinti_tahsilat : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_tahsilat(const SayfaBaglami &baglam);
    ~Tayrinti_tahsilat() override;

    static platform::ColumnLayout Kolonlar();

    // The rows (Tahsilat) and the card payment's number (SanalposSiranoVer) over one opening
    // of the connection that tells the user when it fails; the window then stays empty. Shows
    // "PDF Al" only for a card payment.
    void Yukle(int idno);
    // The card payment's number the last load found; 0 for none.
    int Sirano() const { return m_sirano; }

private:
    // "PDF Al": fetches the receipt into the Documents folder and opens it. A connection that
    // does not open raises platform::Error; any other failure saves and opens nothing.
    void belgeyazClick();

    const SayfaBaglami m_baglam;
    platform::GridView *cxGrid2;
    QPushButton *belgeyaz; // "PDF Al"
    QPushButton *Button1;  // "Kapat"
    QPushButton *Button2;  // "Excel Kaydet"
    int m_sirano = 0;
};

// Opens the collection or payment `idno`.
void TahsilatIncele(const SayfaBaglami &baglam, int idno);

// The receipt file of card payment `sirano`: "sanalposodeme<sirano>.pdf" in the Documents folder.
QString DekontDosyasi(int sirano);
