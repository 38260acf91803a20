/*
 * Holds helpers shared by tab pages. Tab captions and switching find the owning QTabWidget by
 * walking up the widget tree. The rest are an on-show loader, Excel export, column-width hooks
 * that run on each grid resize, a scrolling content frame and the stock status legend. None of
 * them keeps state of its own; the grid hooks last as long as the grid's connections.
 */
#include "sayfakiti.h"

#include "common/core/error.h"
#include "platform/excelexportprogress.h"
#include "platform/gridview.h"
#include "platform/pictures.h"
#include "platform/shell.h"
#include "session/common/hatagoster.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The tab widget that shows `sayfa` as one of its tabs, with the tab's index.
std::pair<QTabWidget *, int> Sekme(QWidget *sayfa)
{
    // The walk starts at the parent because a QTabWidget keeps its pages inside an internal stack,
    // so the tab widget is an ancestor a few levels up; an ancestor that does not list the widget
    // as a tab is passed over.
    for (QWidget *w = sayfa ? sayfa->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *sekmeler = qobject_cast<QTabWidget *>(w)) {
            const int index = sekmeler->indexOf(sayfa);
            if (index >= 0)
                return {sekmeler, index};
        }
    }
    return {nullptr, -1};
}

} // namespace

namespace sayfakiti {

void Adlandir(std::initializer_list<std::pair<QObject *, const char *>> adlar)
{
    for (const auto &[nesne, ad] : adlar)
        nesne->setObjectName(QLatin1String(ad));
}

QString SayiliBaslik(int adet, const QString &ad)
{
    // SayiliBaslik(5, "Sepet") gives "5=Sepet"; a negative count keeps its minus sign.
    return QString::number(adet) + QLatin1Char('=') + ad;
}

void SekmeBasligi(QWidget *sayfa, const QString &baslik)
{
    if (const auto [sekmeler, index] = Sekme(sayfa); sekmeler)
        sekmeler->setTabText(index, baslik);
}

void SekmeyeGec(QWidget *sayfa)
{
    if (const auto [sekmeler, index] = Sekme(sayfa); sekmeler)
        sekmeler->setCurrentIndex(index);
}

void GosterilinceYukle(QWidget *sayfa, QObject *baglam, std::function<void()> yukle)
{
    QTabWidget *sekmeler = Sekme(sayfa).first;
    Q_ASSERT(sekmeler);
    // The context is baglam, so loading stops once the page object is gone; the index is checked
    // because every tab change in the widget fires this.
    QObject::connect(sekmeler, &QTabWidget::currentChanged, baglam,
                     [sekmeler, sayfa, baglam, yukle = std::move(yukle)](int index) {
                         // The zero-delay timer puts the load off to the next event-loop pass,
                         // after the switch is painted; if baglam is destroyed before then, the
                         // timer does not fire.
                         if (sekmeler->widget(index) == sayfa)
                             QTimer::singleShot(0, baglam, yukle);
                     });
}

bool ExcelKaydet(platform::GridView &grid)
{
    const QString file = platform::CurrentShell().SaveFileName(QStringLiteral("Excel (*.xlsx)"));
    // An empty name means the save dialog was cancelled, and nothing is exported.
    if (file.isEmpty())
        return false;
    // Only errors raised while starting the export are caught here; a later failure comes through
    // Failed, with the progress object as the connection's context.
    return HatasiGosterilerek([&] {
        platform::ExcelExportProgress *export_ = grid.StartExcelExport(file);
        QObject::connect(
            export_, &platform::ExcelExportProgress::Failed, export_,
            [](const QString &message) { platform::CurrentShell().ShowError(message); });
    });
}

void IcerigeGoreDoldurBagla(platform::GridView &grid)
{
    // Queued: when the grid hears of its new size its table has not been given it yet.
    QObject::connect(
        &grid, &platform::GridView::Resized, &grid,
        [&grid] {
            grid.BestFit();
            grid.FitToWidth();
        },
        Qt::QueuedConnection);
}

void GenislikKuraliBagla(platform::GridView &grid, Her ne_zaman)
{
    QObject::connect(&grid, &platform::GridView::Resized, &grid, [&grid, ne_zaman] {
        // With Etkinken a grid disabled during a load (SekmeYukleme turns it off) keeps its
        // current column layout.
        if (ne_zaman == Her::Etkinken && !grid.isEnabled())
            return;
        const QScreen *screen = QGuiApplication::primaryScreen();
        // A null screen falls back to BestFit. For example, a 1920-wide primary screen gets
        // proportional widths, while a 1024-wide one gets BestFit. The primary screen is judged,
        // not the one the window is on.
        if (screen && screen->geometry().width() > 1152)
            grid.ApplyProportionalWidths();
        else
            grid.BestFit();
    });
}

QWidget *KaydirilanIcerik(QWidget *sayfa)
{
    auto *layout = new QVBoxLayout(sayfa);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *alan = new QScrollArea(sayfa);
    alan->setObjectName(QStringLiteral("kaydirma"));
    alan->setFrameShape(QFrame::NoFrame);
    alan->setWidgetResizable(true);
    // Only vertical scrolling is used: with widgetResizable the content is sized to the area's
    // width.
    alan->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *icerik = new QWidget(alan);
    icerik->setObjectName(QStringLiteral("icerik"));
    alan->setWidget(icerik);
    layout->addWidget(alan);
    return icerik;
}

QWidget *DurumAciklamasi(QWidget *parent)
{
    auto *strip = new QWidget(parent);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(6, 0, 6, 0);
    row->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    "), strip));
    const struct
    {
        int status;
        const char *text;
    } legend[] = {{1, " Stok mevcut  "},      {2, " Telefon Açınız  "}, {3, " Yolda  "},
                  {5, " Tedarik Sürecinde "}, {4, " Özel Sipariş  "},   {0, " Yok  "}};
    // The legend is shown in list order, not status order: status 5 comes before status 4.
    for (const auto &entry : legend) {
        auto *picture = new QLabel(strip);
        picture->setPixmap(platform::pictures::Status(entry.status));
        row->addWidget(picture);
        row->addWidget(new QLabel(QString::fromUtf8(entry.text), strip));
    }
    row->addStretch(1);
    return strip;
}

} // namespace sayfakiti
