#pragma once

#include "session/common/sayfa.h"

class Tbakiyesiparisler;

// The "Bakiyeler" tab: a new back-order list is built and loaded each time the tab is shown,
// and freed when another tab is.
class BakiyelerSekmesi : public Sayfa
{
    Q_OBJECT

public:
    explicit BakiyelerSekmesi(const SayfaYeri &yer);

    QString Ad() const override { return QStringLiteral("sTabbakiyeler"); }
    QString Baslik() const override { return QStringLiteral("Bakiyeler"); }
    QIcon Resim() const override;
    // Built at once on every showing and freed on leaving: its own show handling.
    Yukleme NeZamanYuklenir() const override { return Yukleme::Kendisi; }

    Tbakiyesiparisler *Form() const { return m_form; }

private:
    void Goruldu();
    void Gizlendi();

    SayfaBaglami m;
    QWidget *m_sayfa;
    QWidget *m_icerik;                   // the tab page's scrolling content
    Tbakiyesiparisler *m_form = nullptr; // a child of the tab page while shown
};
