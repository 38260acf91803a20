#pragma once

#include "content/acilisreklamu.h"
#include "session/common/sayfa.h"

#include <QImage>
#include <memory>
#include <vector>

class QTableWidget;
class SekmeYukleme;
class TServerMethods1Client;

// The "Duyurular" tab: the wholesaler's announcements as large pictures, one per row, in the
// server's order, rebuilt on every show; a double click follows an announcement's target.
class Duyurular : public Sayfa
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

    // `hedefler` are where a double click on an announcement leads.
    Duyurular(const SayfaYeri &yer, ReklamHedefleri hedefler);
    ~Duyurular() override;

    QString Ad() const override { return QStringLiteral("sTabSheetduyuru"); }
    QString Baslik() const override { return QStringLiteral("Duyurular"); }
    QIcon Resim() const override;
    void Yukle() override { sTabSheetduyuruShow(); }

    void sTabSheetduyuruShow(); // loads in the background
    void cxGridduyuruBandedDuyuruDblClick();
    // Replaces all rows (the continuation of a successful load).
    void Doldur(const std::vector<Duyuru> &duyurular);
    bool Yukleniyor() const;

private:
    // The background part of the load: the announcements with their pictures decoded.
    static void DuyurulariGetir(TServerMethods1Client &proxy, std::vector<Duyuru> &gelen);

    SayfaBaglami m;
    QWidget *m_sayfa;
    ReklamHedefleri m_hedefler;
    QTableWidget *cxGridduyuru;
    std::unique_ptr<SekmeYukleme> m_yukleme;
};
