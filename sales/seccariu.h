#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QDialog>

class QAction;
class QDate;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// "Cari Seçimi": the salesperson chooses the customer to act for, and sees how many customers
// have a filled basket and stand in each order state. Every call opens the connection once and
// lets an error reach the caller (the default error display); nothing here changes an order.
class Tseccari : public QDialog
{
    Q_OBJECT

public:
    // Where the picker is opened: at sign-in, giving up ends the program; from the main
    // window it only closes the picker and the current customer stays.
    enum class Yer { Giris, AnaPencere };

    // Choosing writes the customer into the live session record of `baglam`.
    explicit Tseccari(const SayfaBaglami &baglam, Yer yer = Yer::AnaPencere);

    static platform::ColumnLayout Kolonlar();

    // The counters, read once before the dialog is shown; they raise platform::Error.
    void SepetSayisiYaz();
    void TusSonuclari();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The search box's text (ı as i, trimmed), or one state's customers (codes 1 to 7).
    void CariListele();
    void DurumaGoreListele(int kod);
    // Takes the focused customer when its number is positive and closes with OK.
    void CariSec();
    // Fetches a report document and opens it (the old file of its name goes first).
    void RaporIndir(int raporno, int carino, const QDate &tarih1, const QDate &tarih2,
                    const QString &saticiadi);
    // The information box's value labels by field name ("ILCE" holds district/city, "VERGI"
    // tax office/number, "TLBAKIYE" the balance line).
    QLabel *Deger(const QString &alan) const;
    // One plain call for a customer list, then the rows shown and the first one focused.
    void Listele(const std::function<platform::DataSet *(class TServerMethods1Client &)> &cagri);
    void BilgiYaz(int sourceRow);
    void BakiyeleriniGoster();
    void C1Click();
    void CariAlSatTablosuSatcl1Click();
    void CariTopluAlacakVadeleri1Click();
    // CARINO and SATICISI of the focused customer; false when no row is focused.
    bool OdakliCari(int &carino, QString &saticisi) const;
    // Runs an event's work; an error goes to the default error display.
    void Olay(const std::function<void()> &is);

    // "Vazgeç": ends the program at sign-in, closes the picker elsewhere.
    void Button2Click();

    const SayfaBaglami m_baglam;
    Yer m_yer;
    QHash<QString, QLabel *> m_degerler;

    platform::GridView *cxGrid1;
    QLineEdit *NEdit1;
    QPushButton *sBitBtn2;
    QPushButton *sepettus;
    QPushButton *alinditus;
    QPushButton *onaylanditus;
    QPushButton *goruldutus;
    QPushButton *parcalihazirlandi;
    QPushButton *hazirlanditus;
    QPushButton *sevktus;
    QGroupBox *GroupBox1; // "Cari Bilgileri"
    QLabel *bakiye;
    QPushButton *Button1; // "Seç"
    QPushButton *Button2; // "Vazgeç"
    QMenu *PopupMenu1;
    QAction *C1;                       // "Cari Özeti Göster"
    QAction *B1;                       // "Bakiyelerini Göster"
    QAction *CariAlSatTablosuSatcl1;   // "Cari Alış Satış Tablosu (Satıcılı)"
    QAction *CariTopluAlacakVadeleri1; // "Cari Toplu Alacak Vadeleri"
};

// Opens the picker in `baglam` (counters first); true when a customer was chosen into its
// session record. A failure while counting goes to the default error display and the picker
// is not shown.
bool CariSecimiYap(const SayfaBaglami &baglam, Tseccari::Yer yer = Tseccari::Yer::AnaPencere);
