#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class SiparisDipPaneli;
class TSiparisDipAyrinti;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// Where the back-order list is shown; the columns a customer type sees differ by place.
enum class BakiyeYeri {
    Sekme,   // embedded in the "Bakiyeler" tab
    Pencere, // modal, from "Sipariş Bakiyeleriniz"
    Konsol   // modal and maximised, from the salesperson console
};

// The open back-order lines of a customer: delete a balance, change it, and (type 2) change
// its price. Loads and changes open the connection once and let an error go to the caller's
// default error display: a failed change is followed by neither the reload nor the
// confirmation.
class Tbakiyesiparisler : public QDialog
{
    Q_OBJECT

public:
    // The columns are those of `yer` for the context's customer type; "Fiyat Değiştir" for
    // type 2. In the tab (Sekme) the list is a part of the page, not a window of its own.
    Tbakiyesiparisler(const SayfaBaglami &baglam, BakiyeYeri yer);
    ~Tbakiyesiparisler() override;

    static platform::ColumnRules MusteriTipiKolonlari(BakiyeYeri yer);
    // Loads the lines (raises), then the totals and the footer.
    void BakiyeAlalim();
    void Goster();

private:
    // The context menu's commands; an error of the server reaches the default error display.
    void B1Click(); // "Bakiyeyi Sil"
    void B2Click(); // "Bakiye Değiştir"
    void F1Click(); // "Fiyat Değiştir"
    // The footer of the focused line's order (one server call).
    void OdakDegisti(int sourceRow);
    // A part of the "Bakiyeler" tab: no "Kapat", no legend of its own (the main window shows
    // one under every tab), and room for eight lines however short the window.
    void SekmeyeYerles();
    platform::DataSet *bakiyesepet() const;
    // Runs a command; a platform error goes to the default error display.
    template <class F> void Komut(F &&komut);
    void Degistir(const std::function<void(class TServerMethods1Client &)> &cagri);
    void Hesapla();

    const SayfaBaglami m_baglam; // the record is copied for every change
    platform::GridView *cxGrid2;
    QMenu *PopupMenu1;
    QAction *B1;
    QAction *B2;
    QAction *F1;
    SiparisDipPaneli *dip;
    QWidget *m_lejant;
    std::unique_ptr<TSiparisDipAyrinti> asagi;
};

// "Sipariş Bakiyeleriniz": the back-order list of the session's customer, modal.
void BakiyeleriGoster(const SayfaBaglami &baglam);
// The salesperson console's view of customer `carino`: the list works on a copy of the
// session record whose CARINO is that customer's, maximised and modal.
void KonsolBakiyeleriGoster(const SayfaBaglami &baglam, int carino);
