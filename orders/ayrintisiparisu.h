#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class SiparisDipPaneli;
class TSiparisDipAyrinti;
struct SayfaBaglami;

namespace platform {
class Connection;
class DataSet;
class GridView;
} // namespace platform

// "Sipariş Ayrıntısı": the lines of one order with its status, delivery, messages and totals.
// Nothing here goes back to the server.
class Tayrinti_siparis : public QDialog
{
    Q_OBJECT

public:
    explicit Tayrinti_siparis(QWidget *owner);
    ~Tayrinti_siparis() override;

    // The order's lines and its footer, each call behind its own connection opening that tells
    // the user when it fails; what could not be loaded stays empty.
    void Yukle(platform::Connection &bagc, int carino, int idno);
    // The totals, the footer texts and the window's place and size.
    void SepetHesapla();
    platform::DataSet *sepet() const;

    platform::GridView *cxGrid2;
    SiparisDipPaneli *dip;
    std::unique_ptr<TSiparisDipAyrinti> asagi;
};

// "Siparişi İncele": opens the detail window of order `idno` of the session's customer. Its
// "Tekrar Sipariş Ver" puts the order's lines into the quick order; `sepetDegisti` runs when
// lines went into the basket.
void SiparisIncele(const SayfaBaglami &baglam, int idno, std::function<void()> sepetDegisti = {});
