#pragma once

#include "content/acilisreklamu.h"
#include "session/common/sayfakiti.h"

#include <QImage>
#include <QObject>
#include <memory>
#include <vector>

class QTableWidget;
class SekmeYukleme;
class QWidget;
class TServerMethods1Client;

namespace platform {
class BusyIndicator;
}

// The "Duyurular" tab: the wholesaler's announcements as large pictures, one per row, in the
// server's order, rebuilt on every show; a double click follows an announcement's target.
class Duyurular : public QObject
{
    Q_OBJECT

public:
    // One announcement as the page shows it.
    struct Duyuru
    {
        QImage resim; // null for none
        QString baslik;
        QString arama; // the target, as the server gave it
    };

    Duyurular(const SayfaBaglami &baglam, QWidget *sayfa, platform::BusyIndicator *gifduyuru,
              ReklamHedefleri hedefler, QObject *parent = nullptr);
    ~Duyurular() override;

    void sTabSheetduyuruShow(); // loads in the background
    void cxGridduyuruBandedDuyuruDblClick();
    // Replaces all rows (the continuation of a successful load).
    void Doldur(const std::vector<Duyuru> &duyurular);
    bool Yukleniyor() const;

    QTableWidget *cxGridduyuru;

private:
    // The background part of the load: the announcements with their pictures decoded.
    static void DuyurulariGetir(TServerMethods1Client &proxy, std::vector<Duyuru> &gelen);

    SayfaBaglami m;
    QWidget *m_sayfa;
    platform::BusyIndicator *m_mesgul;
    ReklamHedefleri m_hedefler;
    std::unique_ptr<SekmeYukleme> m_yukleme;
};
