#pragma once

#include "platform/connection.h"
#include "session/common/sayfakiti.h"
#include "common/records/baglantiu.h"
#include "support/recordingshell.h"

#include <QString>
#include <memory>

class QLineEdit;
class QTabWidget;
class QWidget;

namespace testsupport {

// What a page test needs around the page: a stand-in of the main window with its tab widget
// (the page's tab first, another tab after it so the page can be switched to), the search box,
// the main connection pointed at the test's server, a session record and the message recorder.
// The page is built on `Page()` with `Baglam()`.
class PageRig
{
public:
    // `caption` is the page's initial tab caption.
    PageRig(const platform::Connection &server, const QString &caption);
    ~PageRig();

    QWidget &Window() const { return *m_window; }
    QTabWidget &Pages() const { return *m_pages; }
    QWidget *Page() const { return m_page; }
    QLineEdit *SearchBox() const { return m_search; }
    RecordingShell &Shell() const { return **m_shell; }
    SayfaBaglami Baglam() { return {m_window.get(), &bilgi, &bagc}; }

    // The page's tab caption now.
    QString Caption() const;
    // Makes the other tab current, then the page's: what a user's click on the tab does.
    void SwitchToPage();
    void Show(int width = 1300, int height = 700);

    platform::Connection bagc;
    TSonucBilgisi bilgi;

private:
    std::unique_ptr<ShellGuard> m_shell;
    std::unique_ptr<QWidget> m_window;
    QTabWidget *m_pages = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_other = nullptr;
    QLineEdit *m_search = nullptr;
};

} // namespace testsupport
