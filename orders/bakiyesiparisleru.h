#pragma once

#include "platform/columnlayout.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class SiparisDipPaneli;
class TSiparisDipAyrinti;
class TSonucBilgisi;

namespace platform {
class Connection;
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
    explicit Tbakiyesiparisler(QWidget *owner);
    ~Tbakiyesiparisler() override;

    platform::Connection *bagim = nullptr; // borrowed
    const TSonucBilgisi *bilgi = nullptr;  // borrowed; a copy travels with every change

    static platform::ColumnRules MusteriTipiKolonlari(BakiyeYeri yer);
    // The column table of `yer` for `bilgi`'s customer type; "Fiyat Değiştir" for type 2.
    void KolonlariAyarla(BakiyeYeri yer);
    // A part of the "Bakiyeler" tab: no "Kapat", no legend of its own (the main window shows
    // one under every tab), and room for eight lines however short the window.
    void SekmeyeYerles();
    // Loads the lines (raises), then the totals and the footer.
    void BakiyeAlalim();
    void Goster();

    // The context menu's commands; an error of the server reaches the default error display.
    void B1Click(); // "Bakiyeyi Sil"
    void B2Click(); // "Bakiye Değiştir"
    void F1Click(); // "Fiyat Değiştir"
    // The footer of the focused line's order (one server call).
    void OdakDegisti(int sourceRow);

    platform::DataSet *bakiyesepet() const;
    platform::GridView *cxGrid2;
    QMenu *PopupMenu1;
    QAction *B1;
    QAction *B2;
    QAction *F1;
    SiparisDipPaneli *dip;
    std::unique_ptr<TSiparisDipAyrinti> asagi;

private:
    QWidget *m_lejant;
    // Runs a command; a platform error goes to the default error display.
    template <class F> void Komut(F &&komut);
    void Degistir(const std::function<void(class TServerMethods1Client &)> &cagri);
    void Hesapla();
};

// "Sipariş Bakiyeleriniz": the back-order list of the session's customer, modal.
void BakiyeleriGoster(QWidget *owner, platform::Connection *bagc, const TSonucBilgisi *sbilgi);
// The salesperson console's view of a chosen customer: a copy of the session record whose
// CARINO is that customer's, maximised and modal, on the console's connection.
void KonsolBakiyeleriGoster(QWidget *owner, platform::Connection *bagc,
                            std::unique_ptr<TSonucBilgisi> bilgi);
