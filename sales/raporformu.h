#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QDialog>
#include <memory>

class QDateTimeEdit;
class QPushButton;
class QTabWidget;

namespace platform {
class Connection;
class GridView;
} // namespace platform

// "Raporlar": the orders received and the items sold in a date range, each on its page. A page
// loads only when "Göster" is pressed while it is the active one; the other keeps what it last
// showed. Everything runs on the main thread, as the window waits for the server anyway.
class Traporform : public QDialog
{
    Q_OBJECT

public:
    // Works on its own clone of the main connection of `baglam`, for its session record.
    explicit Traporform(const SayfaBaglami &baglam);
    ~Traporform() override;

    static platform::ColumnLayout SiparisKolonlari();
    static platform::ColumnLayout StokKolonlari();

private:
    // "Göster": loads the active page. A connection that stays shut ends it without a message;
    // a server error reaches the caller (the default error display).
    void Button1Click();
    void SiparisleriYukle();
    void StoklariYukle();

    const SayfaBaglami m_baglam;
    std::unique_ptr<platform::Connection> bag; // its own clone of the main connection

    QDateTimeEdit *tarih1;
    QDateTimeEdit *tarih2;
    QPushButton *Button1; // "Göster"
    QTabWidget *PageControl1;
    QWidget *tabsiparis; // "Alınan Siparişler"
    QWidget *tabstok;    // "Satılan Stoklar"
    platform::GridView *siparisGrid;
    platform::GridView *stokGrid;
};

// "Raporlar" of the main window: the reports window in `baglam`, shown modally and freed.
void RaporlarAc(const SayfaBaglami &baglam);
