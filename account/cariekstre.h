#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfakiti.h"

#include <QObject>
#include <memory>

class QMenu;
class SekmeYukleme;

namespace platform {
class BusyIndicator;
class DataSet;
class GridView;
} // namespace platform

// The "Cari Ekstre" tab: the customer's account movements, loaded on every show, with the
// running balance and its mark worked out here; from a row the invoice or collection behind it.
class CariEkstre : public QObject
{
    Q_OBJECT

public:
    // `sayfa` is the tab page (sccariekstre); `gifekstre` its busy picture in the header.
    CariEkstre(const SayfaBaglami &baglam, QWidget *sayfa, platform::BusyIndicator *gifekstre,
               QObject *parent = nullptr);
    ~CariEkstre() override;

    static platform::ColumnLayout Kolonlar();

    void sccariekstreShow();
    void H1Click(); // "Hareket İncele", also a double click
    bool Yukleniyor() const;
    platform::DataSet *EKSTRE() const; // null before the first load

    platform::GridView *cxGrid5;
    QMenu *popekstre;

private:
    SayfaBaglami m;
    QWidget *m_sayfa;
    std::unique_ptr<SekmeYukleme> m_yukleme;
};
