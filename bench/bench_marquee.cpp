// The ticker's figures. 1) Rendering a 2,000-character HTML item: parsing alone, parsing and
// measuring, and the whole rendering into the item's picture with its links. 2) The CPU the
// process uses while the main window, otherwise idle, scrolls one long HTML item at the default
// interval (10 ms, 1 pixel), against the same window without the ticker running.
// Run it on a real or virtual screen for the second figure:
//   DISPLAY=:14 QT_QPA_PLATFORM=xcb build/release/bench/bench_marquee
#include "app/unit1.h"
#include "platform/html/simplehtml.h"
#include "platform/marquee/marqueecollection.h"
#include "platform/marquee/realtimemarquee.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

// A ticker text of exactly `length` characters, in the server's style.
QString TickerText(int length)
{
    const QString piece = QStringLiteral(
        "<B><FONT COLOR=\"#FFD700\">Dorvena B2B</FONT></B> &bull; Kampanyalı ürünlerde "
        "<FONT COLOR=\"#FF6060\" SIZE=+2><B>%15</B></FONT> indirim &bull; <I>Fren balatası</I>"
        "<SUP>&reg;</SUP> &bull; <A HREF=\"http://127.0.0.1:8080/\"><U>Web sitemiz</U></A> ");
    QString text;
    while (text.size() + piece.size() <= length)
        text += piece;
    return text + QStringLiteral("Aynı gün kargo. ").repeated(length).left(length - text.size());
}

struct Figures
{
    double median = 0, p90 = 0;
};

template <typename Work> Figures Time(int runs, Work work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10]};
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the paints of the ticker: one per tick while it scrolls.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct Load
{
    double cpuPercent = 0;
    double paintsPerSecond = 0;
};

Load Measure(TForm1 &form, PaintCounter &counter, int seconds)
{
    counter.paints = 0;
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    return {100.0 * (CpuSeconds() - cpu0) / elapsed, counter.paints / elapsed};
}

} // namespace

int main(int argc, char **argv)
{
    // Without a screen the figures come from the offscreen platform, which has no X server.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString item = TickerText(2000);
    std::printf("HTML item: %lld characters, valid=%d\n", qlonglong(item.size()),
                int(TSimpleHTML(item).IsValid()));

    TRealTimeMarquee marquee;
    marquee.resize(1350, 40);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(24);
    marquee.setFont(arial);
    TMarqueeItem &rendered = marquee.Items().Add();
    rendered.SetText(item);
    rendered.SetStyle(msHTML);
    const Figures parse = Time(200, [&] { TSimpleHTML document(item); });
    const Figures measure = Time(200, [&] {
        TSimpleHTML document(item);
        QImage surface(1, 1, QImage::Format_ARGB32_Premultiplied);
        html::Canvas canvas(&surface, arial, Qt::white);
        document.Extend(canvas);
    });
    const Figures render = Time(200, [&] {
        rendered.Unprepare();
        rendered.Prepare();
    });
    std::printf("render 2,000-char HTML item (ms, median / p90): parse %.3f / %.3f, "
                "parse+measure %.3f / %.3f, whole item into its picture %.3f / %.3f (%dx%d px)\n",
                parse.median, parse.p90, measure.median, measure.p90, render.median, render.p90,
                rendered.Size().width(), rendered.Size().height());

    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    TForm1 form; // not signed in: the window alone, as it idles after start-up
    form.show();
    PaintCounter counter;
    auto *kayanyazi = form.findChild<TRealTimeMarquee *>(QStringLiteral("kayanyazi"));
    kayanyazi->installEventFilter(&counter);
    Measure(form, counter, 2); // settle
    const Load idle = Measure(form, counter, seconds);
    form.KayanYaziYenile(item);
    Measure(form, counter, 2);
    const Load scrolling = Measure(form, counter, seconds);
    std::printf("platform %s, window %dx%d, ticker %dx%d, interval %u ms, step %d px\n",
                qPrintable(QGuiApplication::platformName()), form.width(), form.height(),
                kayanyazi->width(), kayanyazi->height(), kayanyazi->Interval(), kayanyazi->Step());
    std::printf("idle window:        %.2f %% of one core, %.1f ticker paints/s\n", idle.cpuPercent,
                idle.paintsPerSecond);
    std::printf("ticker scrolling:   %.2f %% of one core, %.1f ticker paints/s (target < 3 %%)\n",
                scrolling.cpuPercent, scrolling.paintsPerSecond);
    return 0;
}
