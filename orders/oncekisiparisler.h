#pragma once

#include "session/common/sayfakiti.h"

#include <QObject>
#include <memory>

class QMenu;
class QAction;
class SekmeYukleme;

namespace platform {
class BusyIndicator;
class GridView;
} // namespace platform

// The "Önceki Siparişler" tab: the customer's previous orders, loaded on every show; from a
// row the order's detail, the back-order list and the order movements of every item.
class OncekiSiparisler : public QObject
{
    Q_OBJECT

public:
    // `sayfa` is the tab page (sonceki); `gifoncekiler` its busy picture in the header.
    OncekiSiparisler(const SayfaBaglami &baglam, QWidget *sayfa,
                     platform::BusyIndicator *gifoncekiler, QObject *parent = nullptr);
    ~OncekiSiparisler() override;

    void soncekiShow();
    void S1Click();                   // "Siparişi İncele", also a double click
    void SipariBakiyeleriniz1Click(); // "Sipariş Bakiyeleriniz"
    void T1Click();                   // "Tüm Siparişler"
    void TekrarSiparisVerClick();     // "Tekrar Sipariş Ver": the order into the quick order
    bool Yukleniyor() const;

    platform::GridView *cxGrid3;
    QMenu *poponceki;

signals:
    // Lines of a past order went into the basket.
    void SepetDegisti();

private:
    SayfaBaglami m;
    QWidget *m_sayfa;
    std::unique_ptr<SekmeYukleme> m_yukleme;
};
