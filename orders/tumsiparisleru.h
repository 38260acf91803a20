#pragma once

#include "platform/connection.h"

#include <QDialog>

class QPushButton;
class TSonucBilgisi;
struct SayfaBaglami;

namespace platform {
class GridView;
}

// "Sipariş Hareketleri": the order lines of all of a customer's orders, for every item or for
// one stock item.
class Ttumsiparisler : public QDialog
{
    Q_OBJECT

public:
    explicit Ttumsiparisler(QWidget *owner);

    const TSonucBilgisi *bilgi = nullptr; // borrowed
    int stokno = 0;                       // 0: every item
    platform::Connection bagim;           // the window's own copy of the main connection

    // Column rules by the session's customer type.
    void MusteriTipiKurallari(int musteriTipi);
    // One plain opening and the call; an error reaches the caller.
    void Getir();
    void Goster();

    platform::GridView *cxGrid1;
    QPushButton *Button1; // "Kapat"
    QPushButton *Button2; // "Excel Kaydet"
};

// Opens the order movements of item `stokno` (0: all) of the session's customer; a failed
// load goes to the default error display and the window is not shown.
void SiparisHareketleriAc(const SayfaBaglami &baglam, int stokno);
