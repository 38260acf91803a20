#pragma once

#include <QObject>

class QWidget;
class Tbakiyesiparisler;
class TSonucBilgisi;

namespace platform {
class Connection;
} // namespace platform

// The "Bakiyeler" tab: a new back-order list is built and loaded each time the tab is shown,
// and freed when another tab is.
class BakiyelerSekmesi : public QObject
{
    Q_OBJECT

public:
    BakiyelerSekmesi(platform::Connection *bagc, TSonucBilgisi *sbilgi, QWidget *sayfa,
                     QObject *parent = nullptr);

    Tbakiyesiparisler *Form() const { return m_form; }

private:
    void Goruldu();
    void Gizlendi();

    platform::Connection *m_bagc;
    TSonucBilgisi *m_sbilgi;
    QWidget *m_sayfa;
    QWidget *m_icerik;                   // the tab page's scrolling content
    Tbakiyesiparisler *m_form = nullptr; // a child of the tab page while shown
};
