/*
 * Builds the main window's tab pages in order. YeniYer makes each page's tab, busy picture and
 * context, the page's constructor runs, and then Yerlestir names, captions and pictures the tab
 * and hooks the on-show load. The kept list then serves several jobs: lookup by name, showing or
 * hiding tabs, customer-type rules and the customer change, each walking the pages in the order
 * they were added. Requests to change tab arrive through the shared SayfaOlaylari signal.
 */
#include "sayfadizisi.h"

#include "platform/busyindicator.h"

#include <QLayout>
#include <QTabWidget>

SayfaDizisi::SayfaDizisi(const SayfaBaglami &baglam, QTabWidget *sekmeler, QWidget *mesgulYeri,
                         AramaCubugu arama, QObject *sahip)
    : m_baglam(baglam), m_sekmeler(sekmeler), m_mesgulYeri(mesgulYeri), m_arama(arama),
      m_sahip(sahip)
{
    // The tab widget is the connection's context, so the link ends if the tab widget goes first;
    // an unknown name does nothing.
    QObject::connect(&m_olaylar, &SayfaOlaylari::SekmeyeGit, m_sekmeler,
                     [this](const QString &ad) { SekmeyeGec(ad); });
}

SayfaDizisi::~SayfaDizisi() = default;

SayfaYeri SayfaDizisi::YeniYer()
{
    SayfaYeri yer;
    yer.baglam = m_baglam;
    // The tab is there before the page is built: a page connects to its tab widget at once.
    yer.sekme = new QWidget(m_sekmeler);
    m_sekmeler->addTab(yer.sekme, QString());
    yer.mesgul = new platform::BusyIndicator(m_mesgulYeri);
    // A busy place with no layout still parents the busy picture but does not lay it out.
    if (QLayout *layout = m_mesgulYeri->layout())
        layout->addWidget(yer.mesgul);
    yer.arama = m_arama;
    yer.olaylar = &m_olaylar;
    yer.sahip = m_sahip;
    return yer;
}

void SayfaDizisi::Yerlestir(Sayfa *sayfa)
{
    QWidget *sekme = sayfa->Sekme();
    sekme->setObjectName(sayfa->Ad());
    const int index = m_sekmeler->indexOf(sekme);
    m_sekmeler->setTabText(index, sayfa->Baslik());
    m_sekmeler->setTabIcon(index, sayfa->Resim());
    // GosterilinceYukle finds the tab widget by walking up from the tab, which works only because
    // YeniYer added the tab before the page was built.
    if (sayfa->NeZamanYuklenir() == Sayfa::Yukleme::Gosterilince)
        sayfakiti::GosterilinceYukle(sekme, sayfa, [sayfa] { sayfa->Yukle(); });
    m_sayfalar.push_back(sayfa);
    if (m_sayfalar.size() == 1)
        m_sekmeler->setCurrentWidget(sekme); // the first page is the one the user starts on
}

QWidget *SayfaDizisi::Sekme(const QString &ad) const
{
    // This is a linear search in tab order, so with duplicate names the first page added wins.
    for (Sayfa *sayfa : m_sayfalar)
        if (sayfa->Ad() == ad)
            return sayfa->Sekme();
    return nullptr;
}

void SayfaDizisi::SekmeyeGec(const QString &ad)
{
    if (QWidget *sekme = Sekme(ad))
        sayfakiti::SekmeyeGec(sekme);
}

void SayfaDizisi::SekmeGoster(const QString &ad, bool gorunur)
{
    // For an unknown name Sekme gives null, indexOf gives -1, and nothing changes.
    const int index = m_sekmeler->indexOf(Sekme(ad));
    if (index >= 0)
        m_sekmeler->setTabVisible(index, gorunur);
}

bool SayfaDizisi::SekmeGorunur(const QString &ad) const
{
    const int index = m_sekmeler->indexOf(Sekme(ad));
    return index >= 0 && m_sekmeler->isTabVisible(index);
}

void SayfaDizisi::MusteriTipiKurallari(int musteriTipi)
{
    for (Sayfa *sayfa : m_sayfalar) {
        SekmeGoster(sayfa->Ad(), sayfa->Gorunur(musteriTipi));
        sayfa->MusteriTipiKurallari(musteriTipi);
    }
}

void SayfaDizisi::CariDegisti()
{
    for (Sayfa *sayfa : m_sayfalar)
        sayfa->CariDegisti();
}
