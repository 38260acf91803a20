// Shared grid figures on a 100,000-row, 45-column stock table: handing a loaded DataSet to the
// grid until the first paint, the longest stretch the GUI thread is blocked meanwhile, paging
// through the rows, sorting (the longest GUI-thread block until the new order is shown),
// filtering, best fit, Excel export (on the GUI thread, and on a worker with the longest
// GUI-thread block meanwhile) and resident memory; and grouping the rows by one column with
// group footers, as the received-orders report shows them.
// Runs on the offscreen platform unless another is set.
#include "stocktable.h"

#include "common/core/dataset.h"
#include "common/core/jsonwriter.h"
#include "common/core/wirereply.h"
#include "platform/excelexportprogress.h"
#include "platform/gridfiltermodel.h"
#include "platform/gridgroupmodel.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using platform::CellKind;
using platform::DataSet;
using platform::FieldType;

namespace {

using bench::kDates;
using bench::kFloats;
using bench::kInts;
using bench::kStrings;
using bench::MakeStockTable;

// The stock list's shape: every field a column, about a dozen of them on screen, a status
// picture, a yes/no picture and a custom-drawn price column among them.
platform::ColumnLayout Layout(bool allShown)
{
    platform::ColumnLayout layout;
    const auto add = [&](const QString &field, CellKind kind, bool shown) {
        layout.push_back({.field = field,
                          .caption = field,
                          .shown = allShown || shown,
                          .weight = 2,
                          .kind = kind});
    };
    for (int i = 0; i < kInts; ++i)
        add(QStringLiteral("INT%1").arg(i),
            i == 0   ? CellKind::StatusPicture
            : i == 1 ? CellKind::YesNoPicture
                     : CellKind::Text,
            i < 3);
    for (int i = 0; i < kFloats; ++i)
        add(QStringLiteral("FLT%1").arg(i), CellKind::Text, i < 3);
    for (int i = 0; i < kStrings; ++i)
        add(QStringLiteral("STR%1").arg(i), i == 0 ? CellKind::WrappedText : CellKind::Text, i < 4);
    for (int i = 0; i < kDates; ++i)
        add(QStringLiteral("DT%1").arg(i), CellKind::Text, i < 1);
    layout.push_back(
        {.field = "FIYATBILGISI", .caption = "Fiyat Bilgisi", .kind = CellKind::CustomDrawn});
    return layout;
}

long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// Counts paints of the table's viewport.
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

struct SwapFigures
{
    double swapMs = 0;   // the hand-over itself
    double usableMs = 0; // until the first paint of the new rows
    double longestBlockMs = 0;
};

SwapFigures Swap(platform::GridView &grid, PaintCounter &counter, std::unique_ptr<DataSet> rows)
{
    SwapFigures figures;
    QElapsedTimer total;
    total.start();
    QElapsedTimer step;
    step.start();
    const int paintsBefore = counter.paints;
    grid.SetDataSet(std::move(rows));
    figures.swapMs = step.nsecsElapsed() / 1e6;
    figures.longestBlockMs = figures.swapMs;
    while (counter.paints == paintsBefore) {
        step.restart();
        QApplication::processEvents(QEventLoop::AllEvents);
        figures.longestBlockMs = std::max(figures.longestBlockMs, step.nsecsElapsed() / 1e6);
    }
    figures.usableMs = total.nsecsElapsed() / 1e6;
    return figures;
}

double Ms(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// The longest stretch the GUI thread is kept from its events from `work` until `done()`: the
// work itself, then how late a 5 ms tick comes while the event loop waits for a worker.
double LongestBlock(const std::function<void()> &work, const std::function<bool()> &done)
{
    double longest = Ms(work);
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6 - 5);
        sinceTick.restart();
    });
    tick.start(5);
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tick.stop();
    // The last stretch, until the loop came back from the step that finished the work.
    longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6 - 5);
    return longest;
}

// The whole path of a big answer, as the background call runs it: from the last byte received,
// the answer decoded into a DataSet on a worker while the GUI thread goes on with its events,
// then handed to the grid, until the first paint of the new rows.
SwapFigures ReceiveAndShow(platform::GridView &grid, PaintCounter &counter, QByteArray answer)
{
    QElapsedTimer total;
    total.start();
    std::unique_ptr<DataSet> loaded;
    std::atomic<bool> done = false;
    double decodeMs = 0;
    std::thread worker([&] {
        decodeMs = Ms([&] { loaded = platform::DecodeTable(std::move(answer)); });
        done = true;
        // Wakes the GUI thread, as the background call posts its result back.
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::QueuedConnection);
    });
    // The GUI thread waits in its event loop meanwhile; a 5 ms timer shows how late it gets to
    // its events.
    double longest = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6 - 5);
        sinceTick.restart();
    });
    tick.start(5);
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tick.stop();
    worker.join();
    SwapFigures figures = Swap(grid, counter, std::move(loaded));
    figures.swapMs = decodeMs; // the worker's part here
    figures.longestBlockMs = std::max(figures.longestBlockMs, longest);
    figures.usableMs = total.nsecsElapsed() / 1e6;
    return figures;
}

void Run(bool allShown, int rows)
{
    std::printf("\n== %s ==\n", allShown ? "all 46 columns shown"
                                         : "13 of 46 columns shown (the stock list's shape)");
    const long rssStart = ResidentKb();
    platform::GridView grid(Layout(allShown));
    grid.SetSummaries(
        {{"STR0", platform::SummaryKind::Count, {}}, {"FLT0", platform::SummaryKind::Sum, {}}});
    grid.SetCellPainter("FIYATBILGISI", [](QPainter &painter, const QStyleOptionViewItem &option,
                                           const platform::GridCell &cell) {
        const QString text = QStringLiteral("Liste Fiyatı: %1\r\nNetFiyat: %2")
                                 .arg(cell.data.Fields(kInts).DisplayTextAt(cell.sourceRow),
                                      cell.data.Fields(kInts + 1).DisplayTextAt(cell.sourceRow));
        painter.fillRect(option.rect, cell.selected       ? cell.appearance.selection
                                      : cell.shownRow % 2 ? cell.appearance.oddRow
                                                          : cell.appearance.evenRow);
        painter.drawText(option.rect.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter,
                         text);
    });
    grid.resize(1342, 800);
    grid.show();
    PaintCounter counter;
    grid.Table().viewport()->installEventFilter(&counter);
    while (counter.paints == 0)
        QApplication::processEvents();
    grid.ApplyProportionalWidths();

    std::vector<SwapFigures> swaps;
    long rssLoaded = 0, rssShown = 0;
    for (int run = 0; run < 3; ++run) {
        auto table = MakeStockTable(rows); // the background load's part, not timed
        if (run == 0)
            rssLoaded = ResidentKb();
        swaps.push_back(Swap(grid, counter, std::move(table)));
        if (run == 0)
            rssShown = ResidentKb();
    }
    const long rssReloaded = ResidentKb();
    std::sort(swaps.begin(), swaps.end(), [](auto &a, auto &b) { return a.usableMs < b.usableMs; });
    const SwapFigures &median = swaps[1];
    std::printf("rows: %d, footer: %s rows, sum %s\n", grid.ShownRowCount(),
                qPrintable(grid.FooterText("STR0")), qPrintable(grid.FooterText("FLT0")));
    std::printf("swap into the model:                 %8.2f ms (median of 3)\n", median.swapMs);
    std::printf("swap until the first paint (usable): %8.2f ms\n", median.usableMs);
    std::printf("longest GUI-thread block meanwhile:  %8.2f ms\n", median.longestBlockMs);

    QByteArray json;
    platform::JsonWriter(json).Table(*MakeStockTable(rows));
    std::vector<SwapFigures> paths;
    for (int run = 0; run < 3; ++run) {
        QByteArray answer; // as the connection leaves it: padding room after the text
        answer.reserve(json.size() + 64);
        answer.append(json);
        paths.push_back(ReceiveAndShow(grid, counter, std::move(answer)));
    }
    std::sort(paths.begin(), paths.end(), [](auto &a, auto &b) { return a.usableMs < b.usableMs; });
    std::printf("answer (%.1f MB) decoded on a worker until painted: %8.2f ms (median of 3; "
                "decode %.2f ms)\n",
                json.size() / 1e6, paths[1].usableMs, paths[1].swapMs);
    std::printf("longest GUI-thread block meanwhile:  %8.2f ms\n", paths[1].longestBlockMs);

    QScrollBar *bar = grid.Table().verticalScrollBar();
    QWidget *viewport = grid.Table().viewport();
    std::vector<double> pages;
    for (int i = 0; i < 100; ++i)
        pages.push_back(Ms([&] {
            bar->setValue(bar->value() + bar->pageStep());
            viewport->repaint();
        }));
    std::sort(pages.begin(), pages.end());
    std::printf("scroll one page + repaint:           %8.2f ms median, %.2f ms worst of 100\n",
                pages[50], pages.back());
    const double jump = Ms([&] {
        bar->setValue(bar->maximum() / 2);
        viewport->repaint();
    });
    std::printf("jump to the middle + repaint:        %8.2f ms\n", jump);

    QTableView &table = grid.Table();
    auto &rowsShown = *qobject_cast<platform::GridFilterModel *>(table.model());
    const auto sortBy = [&](const char *field, Qt::SortOrder order) {
        QElapsedTimer wall;
        wall.start();
        const double longest =
            LongestBlock([&] { table.sortByColumn(grid.Model().ColumnOf(field), order); },
                         [&] { return !rowsShown.IsSorting(); });
        std::printf("sort by %-5s %-10s longest GUI-thread block %8.2f ms, sorted after %8.2f ms\n",
                    field, order == Qt::AscendingOrder ? "ascending" : "descending", longest,
                    wall.nsecsElapsed() / 1e6);
    };
    sortBy("FLT0", Qt::AscendingOrder);  // numbers
    sortBy("STR1", Qt::AscendingOrder);  // text, 256 values
    sortBy("STR1", Qt::DescendingOrder); // the same column again: its ranks are known
    sortBy("STR0", Qt::AscendingOrder);  // text, about as many values as rows
    table.sortByColumn(-1, Qt::AscendingOrder);
    const double filter = Ms([&] {
        grid.SetColumnFilter("INT0", {"1", "3"});
        grid.FooterText("FLT0");
    });
    std::printf("value filter + footer recount:       %8.2f ms (%d rows left)\n", filter,
                grid.ShownRowCount());
    grid.ClearFilters();
    const double bestFit = Ms([&] { grid.BestFit(); });
    std::printf("best fit of every column:            %8.2f ms\n", bestFit);

    QTemporaryDir dir;
    QString file;
    const double exportMs =
        Ms([&] { file = grid.ExportToExcel(dir.filePath(QStringLiteral("liste.xlsx"))); });
    std::printf("Excel export of the shown rows, on the GUI thread: %8.2f ms (%.1f MB)\n", exportMs,
                QFileInfo(file).size() / 1e6);
    // As the pages run it: on a worker, the GUI thread going on with its events meanwhile.
    QString written;
    QElapsedTimer wall;
    wall.start();
    double startMs = 0;
    const double exportBlock = LongestBlock(
        [&] {
            startMs = Ms([&] {
                platform::ExcelExportProgress *progress =
                    grid.StartExcelExport(dir.filePath(QStringLiteral("arka.xlsx")));
                QObject::connect(progress, &platform::ExcelExportProgress::Written,
                                 [&](const QString &name) { written = name; });
            });
        },
        [&] { return !written.isEmpty(); });
    std::printf("Excel export on a worker: written after %8.2f ms (%.1f MB); longest GUI-thread "
                "block %8.2f ms (taking the rows %.2f ms)\n",
                wall.nsecsElapsed() / 1e6, QFileInfo(written).size() / 1e6, exportBlock, startMs);

    std::printf("resident memory: grid alone %ld MB, + a loaded table %ld MB, table shown %ld MB, "
                "after two more loads %ld MB, after sort/filter/fit/export %ld MB\n",
                rssStart / 1024, rssLoaded / 1024, rssShown / 1024, rssReloaded / 1024,
                ResidentKb() / 1024);
}

// The longest stretch the GUI thread is blocked from `work` until the next paint of the rows.
double BlockUntilPainted(PaintCounter &counter, const std::function<void()> &work)
{
    const int paintsBefore = counter.paints;
    double longest = Ms(work);
    while (counter.paints == paintsBefore)
        longest = std::max(longest, Ms([] { QApplication::processEvents(); }));
    return longest;
}

void RunGrouping(int rows)
{
    std::printf("\n== grouping %d rows by one column, group footers (sum, count) ==\n", rows);
    platform::GridView grid(Layout(false));
    const std::vector<platform::GridSummary> summaries{{"FLT0", platform::SummaryKind::Sum, {}},
                                                       {"STR2", platform::SummaryKind::Count, {}}};
    grid.SetSummaries(summaries);
    grid.resize(1342, 800);
    grid.show();
    PaintCounter counter;
    grid.Table().viewport()->installEventFilter(&counter);
    while (counter.paints == 0)
        QApplication::processEvents();
    grid.SetDataSet(MakeStockTable(rows));
    grid.ApplyProportionalWidths();
    QApplication::processEvents();

    // Columns with 6, 256 and about as many values as rows.
    for (const char *field : {"INT0", "STR1", "STR0"}) {
        const double group = BlockUntilPainted(counter, [&] {
            grid.SetGrouping(QString::fromLatin1(field));
            grid.SetGroupSummaries(summaries);
            grid.SetGroupsExpanded(false);
        });
        const platform::GridGroupModel &groups = *grid.Groups();
        std::printf("by %-4s (%6d groups): group, closed, until painted: %8.2f ms longest block; "
                    "first footer %s / %s\n",
                    field, groups.GroupCount(), group, qPrintable(groups.FooterText(0, "FLT0")),
                    qPrintable(groups.FooterText(0, "STR2")));
        const double open = BlockUntilPainted(counter, [&] { grid.SetGroupsExpanded(true); });
        const auto &rowsShown = *grid.findChild<platform::GridFilterModel *>();
        const double sort = LongestBlock(
            [&] { grid.Table().sortByColumn(grid.Model().ColumnOf("FLT1"), Qt::AscendingOrder); },
            [&] { return !rowsShown.IsSorting(); });
        grid.Table().sortByColumn(-1, Qt::AscendingOrder);
        const double close = BlockUntilPainted(counter, [&] { grid.SetGroupsExpanded(false); });
        std::printf("                          open all %8.2f ms, sort inside groups %8.2f ms, "
                    "close all %8.2f ms\n",
                    open, sort, close);
    }

    // The report's load: new rows handed to a grid grouped by a column, then every group closed.
    grid.SetGrouping(QStringLiteral("STR1"));
    std::vector<double> loads;
    for (int run = 0; run < 3; ++run) {
        auto table = MakeStockTable(rows); // the background load's part, not timed
        loads.push_back(BlockUntilPainted(counter, [&] {
            grid.SetDataSet(std::move(table));
            grid.SetGroupsExpanded(false);
        }));
    }
    std::sort(loads.begin(), loads.end());
    std::printf("new rows into the grouped grid, closed, until painted: %8.2f ms longest block "
                "(median of 3)\n",
                loads[1]);
    std::printf("resident memory with the grouped grid: %ld MB\n", ResidentKb() / 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    const bool groupingOnly = argc > 2 && QByteArray(argv[2]) == "grouping";
    if (!groupingOnly) {
        Run(false, rows);
        Run(true, rows);
    }
    RunGrouping(rows);
    return 0;
}
