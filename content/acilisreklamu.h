#pragma once

#include "session/common/sayfakiti.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QLabel;
class QScrollArea;
class QSlider;
class QToolButton;
class QPushButton;

namespace platform {
class BusyIndicator;
class Connection;
} // namespace platform

// The opening adverts: one page at a time, paged with the arrows or the buttons, closed by any
// other key or "Kapat"; a click on a picture with a target closes with OK and leaves the target
// in `arama` for the opener.
class Tacilisreklam : public QDialog
{
    Q_OBJECT

public:
    explicit Tacilisreklam(const SayfaBaglami &baglam);
    ~Tacilisreklam() override;

    // Takes a clone of the connection of its context and loads page 1.
    void Ac();
    bool Yukleniyor() const { return m_yukleniyor; }

    int adet = 0;
    int sirasi = 1;
    QString arama;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Loads page `i` (1-based) in the background; the buttons are off meanwhile.
    void REsimGoster(int i);
    void Button1Click();    // previous page
    void Button2Click();    // next page
    void Button1xxxClick(); // "Kapat"
    void cxImage1Click();
    void ResmiYerlestir();

    const SayfaBaglami m_baglam;
    std::unique_ptr<platform::Connection> con;
    bool m_yukleniyor = false;
    QImage m_resim;
    QScrollArea *m_resimAlani;

    QLabel *Label1;
    QLabel *cxImage1;
    QSlider *zoom; // 100 % fits the picture into its area; more shows it larger, scrolling
    QToolButton *Button1;
    QToolButton *Button2;
    platform::BusyIndicator *gifstokara;
    QLabel *Label2;
    QPushButton *Button1xxx;
};

// What the main window does with a target of an advert or an announcement.
struct ReklamHedefleri
{
    std::function<void()> kampanyali;         // "#KAMPANYA#": the campaign page
    std::function<void()> yeniler;            // "#YENİ#": the new-items page
    std::function<void(const QString &)> ara; // any other text: a stock search for it
};
// Follows `arama` as it stands (not trimmed); a blank target does nothing.
void HedefeGit(const QString &arama, const ReklamHedefleri &hedefler);
