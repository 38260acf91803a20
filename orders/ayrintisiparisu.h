#pragma once

#include "session/common/sayfakiti.h"

#include <QDialog>
#include <functional>
#include <memory>

class SiparisDipPaneli;
class TSiparisDipAyrinti;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// "Sipariş Ayrıntısı": the lines of one order with its status, delivery, messages and totals.
// Nothing here goes back to the server.
class Tayrinti_siparis : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_siparis(const SayfaBaglami &baglam);
    ~Tayrinti_siparis() override;

    // The lines and the footer of the session customer's order `idno`, each call behind its
    // own connection opening that tells the user when it fails; what could not be loaded
    // stays empty.
    void Yukle(int idno);
    // The totals, the footer texts and the window's place and size.
    void SepetHesapla();
    platform::DataSet *sepet() const; // the order's lines; null before a load

private:
    const SayfaBaglami m_baglam;
    platform::GridView *cxGrid2;
    SiparisDipPaneli *dip;
    std::unique_ptr<TSiparisDipAyrinti> asagi;
};

// "Siparişi İncele": opens the detail window of order `idno` of the session's customer. Its
// "Tekrar Sipariş Ver" puts the order's lines into the quick order; `sepetDegisti` runs when
// lines went into the basket.
void SiparisIncele(const SayfaBaglami &baglam, int idno, std::function<void()> sepetDegisti = {});
