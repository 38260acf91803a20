#pragma once

#include "session/common/sayfa.h"

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class QTabWidget;

// The main window's tab pages, built and kept through the page contract (Sayfa): a page is one
// line, `Ekle<SepetSayfasi>()`, in the list the main window is given. The pages are children of
// the owner; this list only names them.
class SayfaDizisi
{
public:
    // Tabs go into `sekmeler`; each page's busy picture into `mesgulYeri`'s layout.
    SayfaDizisi(const SayfaBaglami &baglam, QTabWidget *sekmeler, QWidget *mesgulYeri,
                AramaCubugu arama, QObject *sahip);
    ~SayfaDizisi();
    SayfaDizisi(const SayfaDizisi &) = delete;
    SayfaDizisi &operator=(const SayfaDizisi &) = delete;

    // Builds a page of type P after those already there, as `P(const SayfaYeri &, args...)`,
    // and gives it its tab.
    template <class P, class... A> P *Ekle(A &&...args)
    {
        static_assert(std::is_base_of_v<Sayfa, P>, "a tab page implements Sayfa");
        const SayfaYeri yer = YeniYer();
        auto *sayfa = new P(yer, std::forward<A>(args)...); // a child of yer.sahip
        Yerlestir(sayfa);
        return sayfa;
    }

    const std::vector<Sayfa *> &Sayfalar() const { return m_sayfalar; }
    const SayfaBaglami &Baglam() const { return m_baglam; }
    SayfaOlaylari &Olaylar() { return m_olaylar; }

    // The tab page named `ad`, null for none.
    QWidget *Sekme(const QString &ad) const;
    void SekmeyeGec(const QString &ad);
    // A tab's visibility; a hidden tab keeps its place in the order.
    void SekmeGoster(const QString &ad, bool gorunur);
    bool SekmeGorunur(const QString &ad) const;
    // Each page's tab shown or hidden for `musteriTipi`, and each page's own rules.
    void MusteriTipiKurallari(int musteriTipi);
    void CariDegisti();

private:
    SayfaYeri YeniYer();
    void Yerlestir(Sayfa *sayfa);

    SayfaBaglami m_baglam;
    QTabWidget *m_sekmeler;
    QWidget *m_mesgulYeri;
    AramaCubugu m_arama;
    QObject *m_sahip;
    SayfaOlaylari m_olaylar;
    std::vector<Sayfa *> m_sayfalar;
};

// The pages a main window is built with, in tab order: one `Ekle` a page, and the links
// between pages of different features.
using SayfaListesi = std::function<void(SayfaDizisi &)>;
