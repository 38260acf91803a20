/*
 * Drives the wrapping tab widget as the main window uses it: nine tabs with pictures and long
 * captions in a window of a chosen width. The checks cover tab rectangles that hold their whole
 * text without overlapping, and a bar height equal to what its rows need. They also cover
 * re-wrapping when the width changes, hidden tabs closing up, mouse hits, and keyboard moves along
 * and between rows. Each test builds its own Fixture, which shows the window and waits for it to
 * be exposed, so that layout has run before any geometry is read.
 */
#include "platform/pictures.h"
#include "platform/wrappingtabbar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using platform::WrappingTabWidget;

namespace {

// The main window's nine tabs with counters as large as a busy day writes them.
const char *const kCaptions[] = {"1000=Stok Listesi", "12=Sepet",         "Önceki Siparişler",
                                 "Cari Ekstre",       "250=Yeni Stoklar", "1500=Kampanyalı Stoklar",
                                 "8=Duyurular",       "Bakiyeler",        "Sanal Pos"};

// Owns the window; the tab widget, pages and grids are all its children and go with it.
struct Fixture
{
    QWidget window;
    WrappingTabWidget *tabs;
    QList<QTableView *> grids;

    explicit Fixture(int width)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        tabs = new WrappingTabWidget(&window);
        tabs->setIconSize(QSize(24, 24));
        // Every tab rectangle is later checked against this minimum of 120 by 45.
        tabs->Bar()->SetMinimumTabSize(QSize(120, 45));
        layout->addWidget(tabs);
        int i = 0;
        for (const char *caption : kCaptions) {
            auto *page = new QWidget;
            auto *pageLayout = new QVBoxLayout(page);
            // Each page holds a table view, so the keyboard test can put focus inside a page
            // rather than on the bar.
            grids << new QTableView(page);
            pageLayout->addWidget(grids.last());
            tabs->addTab(page, platform::pictures::Tab(i++), QString::fromUtf8(caption));
        }
        window.resize(width, 600);
        window.show();
        // Geometry is settled only once the window is exposed and pending events, such as layout
        // requests, have been processed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }
};

} // namespace

class TestWrappingTabBar : public QObject
{
    Q_OBJECT

private slots:
    void everyTabWholeAndApart_data();
    void everyTabWholeAndApart();
    void rowsFollowTheWidth();
    void hiddenTabLeavesNoHole();
    void clickSelects();
    void keyboardMovesBetweenTabsAndRows();
};

void TestWrappingTabBar::everyTabWholeAndApart_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1100 px") << 1100;
    QTest::newRow("1366 px") << 1366;
    QTest::newRow("1600 px") << 1600;
    // At 500 px more rows are needed, yet every tab must still show its whole caption.
    QTest::newRow("narrow 500 px") << 500;
}

void TestWrappingTabBar::everyTabWholeAndApart()
{
    QFETCH(int, width);
    Fixture f(width);
    platform::WrappingTabBar *bar = f.tabs->Bar();
    QCOMPARE(bar->count(), 9);
    // The bar got the height its rows need, so nothing hangs below it.
    QCOMPARE(bar->height(), bar->heightForWidth(bar->width()));
    QVERIFY(bar->width() <= f.tabs->width());
    const QFontMetrics fm(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
        // Each tab's place in the wrapped layout must be non-empty and inside the bar, at least
        // the minimum size, wide enough for picture plus text, and clear of every earlier tab.
        const QRect r = bar->WrappedTabRect(i);
        QVERIFY2(!r.isEmpty(), qPrintable(bar->tabText(i)));
        QVERIFY2(bar->rect().contains(r), qPrintable(bar->tabText(i)));
        QVERIFY(r.width() >= 120 && r.height() >= 45);
        // Picture and whole text fit the tab.
        QVERIFY2(fm.horizontalAdvance(bar->tabText(i)) + bar->iconSize().width() <= r.width(),
                 qPrintable(bar->tabText(i)));
        // Comparing only with lower indices checks every pair exactly once.
        for (int j = 0; j < i; ++j)
            QVERIFY(!r.intersects(bar->WrappedTabRect(j)));
    }
    // The page starts below the last row.
    QVERIFY(f.tabs->currentWidget()->mapTo(&f.window, QPoint(0, 0)).y() >=
            bar->mapTo(&f.window, QPoint(0, bar->height())).y());
}

void TestWrappingTabBar::rowsFollowTheWidth()
{
    Fixture f(1600);
    platform::WrappingTabBar *bar = f.tabs->Bar();
    // Rows and height at 1600 px are kept, so the shrink to 700 and the return can be compared
    // against them.
    const int wideRows = bar->RowCount();
    const int wideHeight = bar->height();
    f.window.resize(700, 600);
    // QTRY_ waits because the re-wrap follows from queued resize and layout events, not from the
    // resize call itself.
    QTRY_VERIFY(bar->RowCount() > wideRows);
    QTRY_COMPARE(bar->height(), bar->heightForWidth(bar->width()));
    QVERIFY(bar->height() > wideHeight);
    f.window.resize(1600, 600);
    QTRY_COMPARE(bar->RowCount(), wideRows);
    // Going back to the same width must restore exactly the earlier height.
    QTRY_COMPARE(bar->height(), wideHeight);
}

void TestWrappingTabBar::hiddenTabLeavesNoHole()
{
    Fixture f(1100);
    platform::WrappingTabBar *bar = f.tabs->Bar();
    // Tab 2's place before tab 1 is hidden, used below to show that tab 2 moves left into the gap.
    const QRect before = bar->WrappedTabRect(2);
    f.tabs->setTabVisible(1, false);
    QApplication::processEvents();
    QVERIFY(bar->WrappedTabRect(1).isEmpty());
    // Tab 2 now starts right after tab 0, at the neighbour spacing, so a hidden tab takes no room
    // at all.
    QCOMPARE(bar->WrappedTabRect(2).topLeft(), bar->WrappedTabRect(0).topRight() + QPoint(3, 0));
    QVERIFY(bar->WrappedTabRect(2).left() < before.left());
    // A point one tab width left of tab 2's old centre now lands on tab 2, so hit testing follows
    // the new layout.
    QCOMPARE(bar->TabAtPoint(before.center() - QPoint(before.width(), 0)), 2);
}

void TestWrappingTabBar::clickSelects()
{
    Fixture f(1100);
    platform::WrappingTabBar *bar = f.tabs->Bar();
    QSignalSpy changed(f.tabs, &QTabWidget::currentChanged);
    const QRect last = bar->WrappedTabRect(8);
    QVERIFY(last.top() > 0); // on a later row at 1100 px
    QTest::mouseClick(bar, Qt::LeftButton, {}, last.center());
    QCOMPARE(f.tabs->currentIndex(), 8);
    QCOMPARE(changed.count(), 1);
    // Between two tabs nothing changes.
    const QRect first = bar->WrappedTabRect(0);
    // One pixel past tab 0's right edge lies in the gap before the next tab, where a click must
    // leave the current tab alone.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(first.right() + 1, first.center().y()));
    QCOMPARE(f.tabs->currentIndex(), 8);
}

void TestWrappingTabBar::keyboardMovesBetweenTabsAndRows()
{
    Fixture f(1100);
    platform::WrappingTabBar *bar = f.tabs->Bar();
    // With tab 1 hidden, Ctrl+Tab from tab 0 must go straight to 2, and Ctrl+Shift+Tab from 2 back
    // to 0.
    f.tabs->setTabVisible(1, false);
    // Ctrl+Tab works also while a grid inside the page has the focus, and skips hidden tabs.
    f.grids[0]->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f.grids[0], Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.tabs->currentIndex(), 2);
    // The current focus widget is used because changing pages can move the focus away from the
    // first grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.tabs->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.tabs->currentIndex(), 8); // wraps round

    // On the bar: arrows along a row, Down to the nearest tab of the next row and Up back.
    f.tabs->setCurrentIndex(0);
    bar->setFocus();
    // From tab 0, Right skips the hidden tab 1 and lands on 2.
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(f.tabs->currentIndex(), 2);
    QVERIFY(bar->RowCount() >= 2);
    QTest::keyClick(bar, Qt::Key_Down);
    // Which tab Down reaches depends on the layout at 1100 px, so only its row is checked: it must
    // lie below tab 2's.
    const int below = f.tabs->currentIndex();
    QVERIFY(bar->WrappedTabRect(below).top() > bar->WrappedTabRect(2).top());
    QTest::keyClick(bar, Qt::Key_Up);
    // Up must come back to tab 2's row, not necessarily to tab 2 itself.
    QCOMPARE(bar->WrappedTabRect(f.tabs->currentIndex()).top(), bar->WrappedTabRect(2).top());
}

QTEST_MAIN(TestWrappingTabBar)
#include "test_wrappingtabbar.moc"
