/*
 * Builds a test window with a tab widget, a search line edit, two tool buttons and an empty widget
 * with a horizontal layout, and gives them all to a SayfaDizisi that adds pages as tabs. Ekle adds
 * a page through it, then adds the "baska" tab once, so SwitchToPage has a tab to leave. The
 * destructor removes the window before the shell guard.
 */
#include "pagerig.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace testsupport {

PageRig::PageRig(const platform::Connection &server)
    : bagc(server), m_shell(std::make_unique<ShellGuard>()), m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(QStringLiteral("rig"));
    m_pages = new QTabWidget(m_window.get());
    m_search = new QLineEdit(m_window.get());
    m_search->setObjectName(QStringLiteral("araedit"));
    m_ara = new QToolButton(m_window.get());
    m_ara->setObjectName(QStringLiteral("SpeedButton2"));
    m_temizle = new QToolButton(m_window.get());
    m_temizle->setObjectName(QStringLiteral("SpeedButton1"));
    auto *mesgulYeri = new QWidget(m_window.get());
    new QHBoxLayout(mesgulYeri);
    // Built last because it takes the widgets made above; bagc and bilgi, declared before every
    // private member, already exist when Baglam() hands out their addresses.
    m_sayfalar = std::make_unique<SayfaDizisi>(
        Baglam(), m_pages, mesgulYeri, AramaCubugu{m_search, m_ara, m_temizle}, m_window.get());
}

PageRig::~PageRig()
{
    m_window.reset(); // the pages go before the recorder they may still report to
    // The guard's destructor puts back the shell that was installed before the rig.
    m_shell.reset();
}

void PageRig::BaskaSekme()
{
    // Only one such tab is made, however many pages are added.
    if (m_other)
        return;
    m_other = new QWidget;
    m_other->setObjectName(QStringLiteral("baska"));
    m_pages->addTab(m_other, QStringLiteral("Başka"));
}

QWidget *PageRig::Page() const
{
    // Null until a page has been added.
    return m_sayfalar->Sayfalar().empty() ? nullptr : m_sayfalar->Sayfalar().front()->Sekme();
}

QString PageRig::Caption() const
{
    return m_pages->tabText(m_pages->indexOf(Page()));
}

void PageRig::SwitchToPage()
{
    // Making the page current while it already is current changes nothing, so the other tab is
    // selected first and the page then gets a real change.
    m_pages->setCurrentWidget(m_other);
    m_pages->setCurrentWidget(Page());
}

void PageRig::Show(int width, int height)
{
    m_window->resize(width, height);
    // The tabs are 40 pixels shorter than the window: the default 1300×700 gives 1300×660.
    m_pages->resize(width, height - 40);
    m_window->show();
}

} // namespace testsupport
