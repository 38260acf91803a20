#pragma once

#include "platform/connection.h"
#include "session/common/sayfakiti.h"

#include <QDialog>

class QPushButton;

namespace platform {
class GridView;
}

// "Sipariş Hareketleri": the order lines of all of a customer's orders, for every item or for
// one stock item.
class Ttumsiparisler : public QDialog
{
    Q_OBJECT

public:
    // stokno: the one item whose lines are shown; 0 for every item. The columns follow the
    // context's customer type.
    Ttumsiparisler(const SayfaBaglami &baglam, int stokno);

    // One plain opening and the call; an error reaches the caller.
    void Getir();
    void Goster();

private:
    const SayfaBaglami m_baglam;
    int m_stokno;
    platform::Connection m_bagim; // the window's own copy of the main connection

    platform::GridView *cxGrid1;
    QPushButton *Button1; // "Kapat"
    QPushButton *Button2; // "Excel Kaydet"
};

// Opens the order movements of item `stokno` (0: all) of the session's customer; a failed
// load goes to the default error display and the window is not shown.
void SiparisHareketleriAc(const SayfaBaglami &baglam, int stokno);
