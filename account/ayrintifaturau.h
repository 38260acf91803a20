#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// "Evrak Ayrıntısı": the lines of one invoice with its header and totals.
class Tayrinti_fatura : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_fatura(const SayfaBaglami &baglam);
    ~Tayrinti_fatura() override;

    static platform::ColumnLayout Kolonlar();

    // The lines (FaturaGetir) of the session customer's invoice `idno` and its totals
    // (FaturaAltGetir), each behind its own connection opening that tells the user when it
    // fails; what could not be loaded stays absent.
    void Yukle(int idno);
    // Best fit, the header and totals labels, the window's place and size. Raises
    // platform::Error when a field the labels need is missing (a load that failed).
    void EnIyile();

private:
    platform::DataSet *fatura() const; // the lines; null before a load

    const SayfaBaglami m_baglam;
    platform::GridView *cxGrid2;
    QLabel *_tarih;
    QLabel *_evrakcinsi;
    QLabel *_saticiadi;
    QLabel *_evrakno;
    QLabel *_vadegun;
    QLabel *aratoplaml;
    QLabel *indiriml;
    QLabel *nettutarl;
    QLabel *vergil;
    QLabel *geneltoplaml;
    QPushButton *Button1; // "Kapat"
    QPushButton *Button2; // "Excel Kaydet"
    std::unique_ptr<platform::DataSet> m_alt;
};

// Opens invoice `idno` of the session's customer. A window whose labels cannot be filled is
// not shown: the error goes to the default error display.
void FaturaIncele(const SayfaBaglami &baglam, int idno);
