#pragma once

#include "platform/columnlayout.h"
#include "session/common/sayfa.h"

#include <QObject>
#include <memory>

class QMenu;
class SekmeYukleme;

namespace platform {
class DataSet;
class GridView;
} // namespace platform

// The "Cari Ekstre" tab: the customer's account movements, loaded on every show, with the
// running balance and its mark worked out here; from a row the invoice or collection behind it.
class CariEkstre : public Sayfa
{
    Q_OBJECT

public:
    explicit CariEkstre(const SayfaYeri &yer);
    ~CariEkstre() override;

    QString Ad() const override { return QStringLiteral("sccariekstre"); }
    QString Baslik() const override { return QStringLiteral("Cari Ekstre"); }
    QIcon Resim() const override;
    void Yukle() override { sccariekstreShow(); }

    static platform::ColumnLayout Kolonlar();

    void sccariekstreShow();
    void H1Click(); // "Hareket İncele", also a double click
    bool Yukleniyor() const;
    platform::DataSet *EKSTRE() const; // null before the first load

private:
    SayfaBaglami m;
    QWidget *m_sayfa;
    platform::GridView *cxGrid5;
    QMenu *popekstre;
    std::unique_ptr<SekmeYukleme> m_yukleme;
};
