#include "pagerig.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

namespace testsupport {

PageRig::PageRig(const platform::Connection &server, const QString &caption)
    : bagc(server), m_shell(std::make_unique<ShellGuard>()), m_window(std::make_unique<QWidget>())
{
    m_pages = new QTabWidget(m_window.get());
    m_page = new QWidget;
    m_other = new QWidget;
    m_pages->addTab(m_page, caption);
    m_pages->addTab(m_other, QStringLiteral("Başka"));
    m_search = new QLineEdit(m_window.get());
}

PageRig::~PageRig()
{
    m_window.reset(); // the pages go before the recorder they may still report to
    m_shell.reset();
}

QString PageRig::Caption() const
{
    return m_pages->tabText(m_pages->indexOf(m_page));
}

void PageRig::SwitchToPage()
{
    m_pages->setCurrentWidget(m_other);
    m_pages->setCurrentWidget(m_page);
}

void PageRig::Show(int width, int height)
{
    m_window->resize(width, height);
    m_pages->resize(width, height - 40);
    m_window->show();
}

} // namespace testsupport
