#pragma once

#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "session/common/sayfadizisi.h"
#include "support/recordingshell.h"

#include <QString>
#include <memory>

class QLineEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace testsupport {

// What a page test needs around the page: a stand-in of the main window with its tab widget,
// the search bar, the place for busy pictures, the main connection pointed at the test's
// server, a session record and the message recorder. The page is built through the page
// contract, as the main window builds it: `Ekle<SepetSayfasi>()`; a tab named "baska" follows
// the first page so that the page can be switched to.
class PageRig
{
public:
    explicit PageRig(const platform::Connection &server);
    ~PageRig();

    template <class P, class... A> P *Ekle(A &&...args)
    {
        P *sayfa = m_sayfalar->Ekle<P>(std::forward<A>(args)...);
        BaskaSekme();
        return sayfa;
    }

    QWidget &Window() const { return *m_window; }
    QTabWidget &Pages() const { return *m_pages; }
    // The first page's tab page.
    QWidget *Page() const;
    QLineEdit *SearchBox() const { return m_search; }
    QToolButton *SearchButton() const { return m_ara; }
    QToolButton *ClearButton() const { return m_temizle; }
    SayfaOlaylari &Olaylar() const { return m_sayfalar->Olaylar(); }
    RecordingShell &Shell() const { return **m_shell; }
    SayfaBaglami Baglam() { return {m_window.get(), &bilgi, &bagc}; }

    // The first page's tab caption now.
    QString Caption() const;
    // Makes the other tab current, then the page's: what a user's click on the tab does.
    void SwitchToPage();
    void Show(int width = 1300, int height = 700);

    platform::Connection bagc;
    TSonucBilgisi bilgi;

private:
    void BaskaSekme();

    std::unique_ptr<ShellGuard> m_shell;
    std::unique_ptr<QWidget> m_window;
    QTabWidget *m_pages = nullptr;
    QWidget *m_other = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_ara = nullptr;
    QToolButton *m_temizle = nullptr;
    std::unique_ptr<SayfaDizisi> m_sayfalar;
};

} // namespace testsupport
