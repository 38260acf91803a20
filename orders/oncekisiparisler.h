#pragma once

#include "session/common/sayfa.h"

#include <memory>

class QMenu;
class SekmeYukleme;

namespace platform {
class GridView;
} // namespace platform

// The "Önceki Siparişler" tab: the customer's previous orders, loaded on every show; from a
// row the order's detail, the back-order list and the order movements of every item.
class OncekiSiparisler : public Sayfa
{
    Q_OBJECT

public:
    explicit OncekiSiparisler(const SayfaYeri &yer);
    ~OncekiSiparisler() override;

    QString Ad() const override { return QStringLiteral("sonceki"); }
    QString Baslik() const override { return QStringLiteral("Önceki Siparişler"); }
    QIcon Resim() const override;
    void Yukle() override { soncekiShow(); }

    void soncekiShow();
    void S1Click();                   // "Siparişi İncele", also a double click
    void SipariBakiyeleriniz1Click(); // "Sipariş Bakiyeleriniz"
    void T1Click();                   // "Tüm Siparişler"
    void TekrarSiparisVerClick();     // "Tekrar Sipariş Ver": the order into the quick order
    bool Yukleniyor() const;

private:
    SayfaBaglami m;
    QWidget *m_sayfa;
    platform::GridView *cxGrid3;
    QMenu *poponceki;
    std::unique_ptr<SekmeYukleme> m_yukleme;
};
