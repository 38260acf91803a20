#include "bakiyelersekmesi.h"

#include "bakiyesiparisleru.h"

#include "platform/pictures.h"
#include "session/common/hatagoster.h"
#include "session/common/sayfakiti.h"

#include <QTabWidget>
#include <QVBoxLayout>

BakiyelerSekmesi::BakiyelerSekmesi(const SayfaYeri &yer)
    : Sayfa(yer), m(yer.baglam), m_sayfa(yer.sekme)
{
    // A short window scrolls the tab rather than leave the list a row or two.
    m_icerik = sayfakiti::KaydirilanIcerik(m_sayfa);
    auto *layout = new QVBoxLayout(m_icerik);
    layout->setContentsMargins(0, 0, 0, 0);
    QTabWidget *sekmeler = nullptr;
    for (QWidget *w = m_sayfa->parentWidget(); w && !sekmeler; w = w->parentWidget())
        sekmeler = qobject_cast<QTabWidget *>(w);
    Q_ASSERT(sekmeler);
    connect(sekmeler, &QTabWidget::currentChanged, this, [this, sekmeler](int index) {
        if (sekmeler->widget(index) == m_sayfa)
            Goruldu();
        else
            Gizlendi();
    });
}

QIcon BakiyelerSekmesi::Resim() const
{
    return platform::pictures::Tab(7);
}

void BakiyelerSekmesi::Goruldu()
{
    Gizlendi();
    m_form = new Tbakiyesiparisler(m.Altinda(m_icerik), BakiyeYeri::Sekme);
    if (!HatasiGosterilerek([this] { m_form->BakiyeAlalim(); })) {
        // No empty form in the tab that would look like a customer without balances.
        Gizlendi();
        return;
    }
    m_icerik->layout()->addWidget(m_form);
    m_form->show();
}

void BakiyelerSekmesi::Gizlendi()
{
    delete m_form; // a new one is built and loaded on the next showing
    m_form = nullptr;
}
