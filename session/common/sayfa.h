#pragma once

#include "session/common/sayfakiti.h"

#include <QIcon>
#include <QObject>
#include <QString>

class QLineEdit;
class QToolButton;
class QWidget;

namespace platform {
class BusyIndicator;
} // namespace platform

// The links the main window keeps between pages of different features: a page or a menu entry
// asks for something here, and the page that can do it answers; neither knows the other.
class SayfaOlaylari : public QObject
{
    Q_OBJECT

signals:
    // The basket changed somewhere else (an order repeated, the quick order): reload it.
    void SepetDegisti();
    // A stock search for `metin` (an advert's or an announcement's target).
    void StokAra(const QString &metin);
    // Make the tab page named `ad` the current tab.
    void SekmeyeGit(const QString &ad);
};

// The header's search bar, where the stock list takes its text from.
struct AramaCubugu
{
    QLineEdit *araedit = nullptr;
    QToolButton *SpeedButton2 = nullptr; // "Ara"
    QToolButton *SpeedButton1 = nullptr; // "Temizle"
};

// What the main window gives a tab page when it builds it: the context every page and dialog
// works with, the tab page to fill, the page's busy picture in the header, the search bar and
// the links between pages. The main window owns all of them for the whole run.
struct SayfaYeri
{
    SayfaBaglami baglam;
    QWidget *sekme = nullptr;                  // the tab page the page lays its content into
    platform::BusyIndicator *mesgul = nullptr; // hidden until the page starts it
    AramaCubugu arama;
    SayfaOlaylari *olaylar = nullptr;
    QObject *sahip = nullptr; // the page's parent
};

// A tab page of the main window. The main window knows its pages only through this: it makes a
// tab for each, captioned and pictured as the page says, shows it to the customer types the page
// names, loads it when the page says, and tells every page about a change of customer.
class Sayfa : public QObject
{
    Q_OBJECT

public:
    // When the page loads its list.
    enum class Yukleme {
        Gosterilince, // every time its tab becomes the current one (Yukle)
        Kendisi       // when it decides: a search, the start-up work, its own show handling
    };

    explicit Sayfa(const SayfaYeri &yer);
    ~Sayfa() override;

    // The tab page's object name ("ssepet"): how the pages and the tests name the tab.
    virtual QString Ad() const = 0;
    // The tab's caption before the first count ("Sepet").
    virtual QString Baslik() const = 0;
    // The name after the count, "5=Sepet"; the caption unless the page says otherwise.
    virtual QString SayacAdi() const { return Baslik(); }
    virtual QIcon Resim() const = 0;
    // Whether a user of `musteriTipi` sees the tab at all.
    virtual bool Gorunur(int musteriTipi) const;
    // The columns and buttons a user of `musteriTipi` gets on the page.
    virtual void MusteriTipiKurallari(int musteriTipi);
    virtual Yukleme NeZamanYuklenir() const { return Yukleme::Gosterilince; }
    // The load on show; nothing for a page that loads by itself.
    virtual void Yukle();
    // Another customer was chosen for the session: the page drops or reloads what it shows.
    virtual void CariDegisti();

    QWidget *Sekme() const { return m_yer.sekme; }

protected:
    // Writes the count into the tab's caption: "5=Sepet".
    void Sayac(int adet);
    // Puts the caption back as it was before any count.
    void BasligaDon();
    const SayfaBaglami &Baglam() const { return m_yer.baglam; }
    platform::BusyIndicator *Mesgul() const { return m_yer.mesgul; }
    const AramaCubugu &Arama() const { return m_yer.arama; }
    SayfaOlaylari *Olaylar() const { return m_yer.olaylar; }

private:
    SayfaYeri m_yer;
};
