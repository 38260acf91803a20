#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QObject;
class QTabWidget;
class QWidget;
class TSonucBilgisi;

namespace platform {
class Connection;
class GridView;
} // namespace platform

// What every page and dialog of the main window works with. The main window owns all three
// for the whole run; a page keeps the context by value.
struct SayfaBaglami
{
    QWidget *pencere = nullptr;           // the main window: dialogs centre on it
    TSonucBilgisi *sbilgi = nullptr;      // the live session record (copied for each call)
    platform::Connection *bagc = nullptr; // the main connection

    // The same context for the windows a window opens: they centre on `sahip`.
    SayfaBaglami Altinda(QWidget *sahip) const
    {
        SayfaBaglami alt = *this;
        alt.pencere = sahip;
        return alt;
    }
};

// The small things every tab page does the same way. A page is composed of these, the call
// helper (SunucuCagrisi), the tab load (SekmeYukleme) and the shared grid with its column
// layout and customer-type rules.
namespace sayfakiti {

// Gives each object the name it is known by (its member's name): how tests and the window's
// own code find a page's or a dialog's widgets.
void Adlandir(std::initializer_list<std::pair<QObject *, const char *>> adlar);

// "5=Sepet": the row count before the page's name, as the tab captions show it.
QString SayiliBaslik(int adet, const QString &ad);
// Writes the caption of the tab that holds `sayfa`; nothing when no tab holds it.
void SekmeBasligi(QWidget *sayfa, const QString &baslik);
// Makes `sayfa` the current tab of the tab widget that holds it.
void SekmeyeGec(QWidget *sayfa);
// Runs `yukle` every time `sayfa` becomes the current tab, once the switch has been painted
// (loading talks to the server). `baglam` ends the connection when it goes.
void GosterilinceYukle(QWidget *sayfa, QObject *baglam, std::function<void()> yukle);
// "Excel Kaydet": asks for an .xlsx file and writes the grid's shown rows and columns to it
// on a worker, with a progress window that can cancel; the page stays usable meanwhile. A
// failure is shown by the default error display. False when no file was chosen.
bool ExcelKaydet(platform::GridView &grid);
// The widget a tab page lays its content into: it fills `sayfa` and scrolls up and down
// when the page is shorter than its content needs, so that a list keeps its minimum rows
// (GridView::SetMinimumRows) and the panels under it stay reachable.
QWidget *KaydirilanIcerik(QWidget *sayfa);
// The status legend under a list: "Durum Açıklaması:" and each stock status picture with its
// text, blanks as they stand. The caller places and colours the strip.
QWidget *DurumAciklamasi(QWidget *parent);
// Lays the grid's columns out by their weights on a screen wider than 1152 pixels, or to
// their contents on a smaller one, each time the grid is resized: only while it is enabled
// (a grid being loaded keeps its layout), or also while it is not (Her::Zaman).
enum class Her { Etkinken, Zaman };
void GenislikKuraliBagla(platform::GridView &grid, Her ne_zaman = Her::Etkinken);
// Fits the columns to their contents and stretches them over the grid's width, each time the
// grid is resized: the detail windows' lists. Judged afresh every time, so a layout pass made
// before the window had its size leaves nothing behind.
void IcerigeGoreDoldurBagla(platform::GridView &grid);

} // namespace sayfakiti
