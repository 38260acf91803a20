/*
 * Checks the marquee in two layers: a small fixture steps a bare MarqueeScroller by hand and
 * compares its whole state, and a TRealTimeMarquee widget is driven by calling Tick directly so
 * wraps, pauses, resizing, rendering, placement, links and timer lifetime can be checked step by
 * step. StateOf turns the scroller's counters and offsets into one string, so each table row
 * checks every field at once. init installs a fresh testsupport::ShellGuard before every test and
 * cleanup drops it, so the URLs recorded as opened belong to one test only. The link tests read
 * those URLs through m_shell.
 */
#include "platform/marquee/marqueecollection.h"
#include "platform/marquee/marqueescroller.h"
#include "platform/marquee/realtimemarquee.h"
#include "support/recordingshell.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// The scroller's state as one compact string.
QString StateOf(const MarqueeScroller &s)
{
    // The fields keep the order of the expected strings in the data rows, so a failed row shows
    // every counter and offset side by side.
    return QStringLiteral("visible=%1 newest=%2@%3 oldest=%4@%5 started=%6 ended=%7")
        .arg(s.visibleCount)
        .arg(s.newestIndex)
        .arg(s.newestOffset)
        .arg(s.oldestIndex)
        .arg(s.oldestOffset)
        .arg(s.loopsStarted)
        .arg(s.loopsEnded);
}

// Two items, 50 and 30 pixels long, on a line 100 pixels wide; 20 pixels between the items and
// 100 between the passes.
struct TwoItems
{
    // Stepped only through Ticks and Resize, which always pass the fixture's current item count,
    // extent and lengths.
    MarqueeScroller scroller;
    int extent = 100;
    std::vector<int> lengths{50, 30};
    // Counts the Tick results that report a wrap; with these lengths that is one per 200 ticks.
    int wraps = 0;
    // Cleared as soon as a Tick reports finished. Ticks then stops, and a false value is what
    // later Tick calls would receive.
    bool active = true;

    // numLoops 0 keeps the line running without end, as the endless case in
    // stopsAfterNumLoopsPasses shows; 2 stops it after two passes.
    TwoItems(int spacing = 20, int loopSpacing = 100, unsigned numLoops = 0)
    {
        scroller.numLoops = numLoops;
        scroller.SetGaps(extent, spacing, loopSpacing);
    }
    // The lambda captures this and reads lengths at call time, so it sees later changes to the
    // vector and must not outlive the fixture. The index is used unchecked and has to lie within
    // lengths.
    MarqueeScroller::LengthOf Length() const
    {
        return [this](int index) { return lengths[size_t(index)]; };
    }
    // n is an upper bound: the loop stops early once a Tick has reported finished. In these rows
    // each tick moves the items one pixel, so one pass takes 50 + 20 + 30 + 100 = 200 ticks.
    void Ticks(int n)
    {
        for (int i = 0; i < n && active; ++i) {
            const auto r = scroller.Tick(int(lengths.size()), extent, Length(), active);
            wraps += r.wrapped;
            // Once false, active stays false even if a later result reports not finished.
            active = active && !r.finished;
        }
    }
    // Recalculate runs after the new extent is stored, so the scroller recounts against the new
    // width with the same lengths.
    void Resize(int newExtent)
    {
        extent = newExtent;
        scroller.Recalculate(int(lengths.size()), extent, Length());
    }
};

// The ticker is parented to parent and is deleted with it. The font has a pixel size rather than a
// point size, so measured item widths do not depend on the screen's dpi. It holds one HTML-styled
// item.
TRealTimeMarquee *TickerWith(QWidget &parent, const QString &html, int width = 400)
{
    auto *m = new TRealTimeMarquee(&parent);
    m->resize(width, 40);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    m->setFont(font);
    TMarqueeItem &item = m->Items().Add();
    item.SetText(html);
    item.SetStyle(msHTML);
    return m;
}

// Ticks until the condition holds (at most `limit` ticks); false when it never did.
template <typename Condition>
bool TickUntil(TRealTimeMarquee &m, Condition condition, int limit = 5000)
{
    // The condition is checked before each tick, so no tick happens if it already holds. The last
    // check comes after the limit-th tick.
    for (int i = 0; i < limit; ++i) {
        if (condition())
            return true;
        m.Tick();
    }
    return condition();
}

} // namespace

class TestMarquee : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts with its own shell guard, so openedUrls starts out empty.
    void init() { m_shell = std::make_unique<testsupport::ShellGuard>(); }
    void cleanup() { m_shell.reset(); }
    void holdsStillOnceAnItemWithAPauseIsInView_data();
    void holdsStillOnceAnItemWithAPauseIsInView();

    void movesItemsThroughTheirGaps_data();
    void movesItemsThroughTheirGaps();
    void stopsAfterNumLoopsPasses();
    void recountsOnResizeKeepingTheNewestItem_data();
    void recountsOnResizeKeepingTheNewestItem();
    void tickerRaisesTheWrapTwiceAndStops();
    void narrowerTickerKeepsThePositionOfTheNewestItem();
    void rendersEachItemOnce();
    void drawsTheItemWhereItStands();
    void opensOnlyWebAndMailLinks_data();
    void opensOnlyWebAndMailLinks();
    void linkFollowsTheTextUnderAStillMouse();
    void runsNoTimerWithoutItems();

private:
    std::unique_ptr<testsupport::ShellGuard> m_shell;
};

// Worked through the fixture: the first item enters on tick 1. The second enters on tick 70, which
// is the first item's 50 pixels plus the 20-pixel gap. The first item leaves at offset 150, the
// 100-pixel line plus its own 50. At tick 200 the second item reaches 130 (100 + 30) and leaves,
// and at that same moment its end is 100 pixels of loop spacing past the entry point, so a new
// pass starts with item 0 at offset 0.
void TestMarquee::movesItemsThroughTheirGaps_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("state");
    QTest::newRow("the first item enters at once")
        << 1 << "visible=1 newest=0@1 oldest=0@1 started=1 ended=0";
    QTest::newRow("the second waits for the first's length and the gap")
        << 69 << "visible=1 newest=0@69 oldest=0@69 started=1 ended=0";
    QTest::newRow("the second enters")
        << 70 << "visible=2 newest=1@0 oldest=0@70 started=1 ended=0";
    QTest::newRow("the first still shows its last pixel")
        << 149 << "visible=2 newest=1@79 oldest=0@149 started=1 ended=0";
    QTest::newRow("the first has left")
        << 150 << "visible=1 newest=1@80 oldest=1@80 started=1 ended=0";
    QTest::newRow("the pass ends as the next begins, a whole line apart")
        << 200 << "visible=1 newest=0@0 oldest=0@0 started=2 ended=1";
}

void TestMarquee::movesItemsThroughTheirGaps()
{
    QFETCH(int, ticks);
    QFETCH(QString, state);
    TwoItems line;
    line.Ticks(ticks);
    QCOMPARE(StateOf(line.scroller), state);
}

// With two passes the run stops, raises exactly two wraps and waits until the last item has left
// the line. The loopsStarted counter is expected back at 0 afterwards. The endless line runs 10000
// / 200 = 50 passes.
void TestMarquee::stopsAfterNumLoopsPasses()
{
    TwoItems line(20, 100, 2);
    line.Ticks(10000);
    QVERIFY(!line.active);
    QCOMPARE(line.wraps, 2);
    // The last item has scrolled out and nothing else entered.
    QCOMPARE(line.scroller.visibleCount, 0);
    QCOMPARE(line.scroller.loopsStarted, 0u);

    TwoItems endless;
    endless.Ticks(10000);
    QVERIFY(endless.active);
    QCOMPARE(endless.wraps, 50); // a pass takes 200 ticks
}

// After 100 ticks item 0 sits at offset 100 and item 1 at 30. With a 40-pixel line, item 0 lies
// beyond 40 + 50 and drops out. With loopSpacing 0 a pass is 100 ticks long, so after 140 ticks
// the new item 0 is at 40, the previous pass's item 1 at 70 and its item 0 at 140, which is still
// under 100 + 50. All three are counted, and the oldest belongs to the previous pass.
void TestMarquee::recountsOnResizeKeepingTheNewestItem_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("loopSpacing");
    QTest::addColumn<int>("extent");
    QTest::addColumn<QString>("state");
    QTest::newRow("narrower: the older item falls out")
        << 100 << 100 << 40 << "visible=1 newest=1@30 oldest=1@30 started=1 ended=0";
    QTest::newRow("wider again: it is counted back")
        << 100 << 100 << 100 << "visible=2 newest=1@30 oldest=0@100 started=1 ended=0";
    QTest::newRow("no step back into a pass that never started")
        << 1 << 0 << 100 << "visible=1 newest=0@1 oldest=0@1 started=1 ended=0";
    QTest::newRow("a step back into the previous pass")
        << 140 << 0 << 100 << "visible=3 newest=0@40 oldest=0@140 started=2 ended=0";
}

// Resize keeps the newest item's index and offset and recounts the older items from them.
void TestMarquee::recountsOnResizeKeepingTheNewestItem()
{
    QFETCH(int, ticks);
    QFETCH(int, loopSpacing);
    QFETCH(int, extent);
    QFETCH(QString, state);
    TwoItems line(20, loopSpacing);
    line.Ticks(ticks);
    line.Resize(extent);
    QCOMPARE(StateOf(line.scroller), state);
}

// A tick is pending only while the ticker runs. Wrapped reaches the spy through a posted event, so
// the events are processed before the count is checked. After the second pass nothing remains
// visible.
void TestMarquee::tickerRaisesTheWrapTwiceAndStops()
{
    QWidget parent;
    TRealTimeMarquee *m = TickerWith(parent, QStringLiteral("<B>Kampanya</B> başladı"));
    m->SetNumLoops(2);
    QSignalSpy wraps(m, &TRealTimeMarquee::Wrapped);
    m->SetActive(true);
    QVERIFY(m->TickPending());
    QVERIFY(TickUntil(*m, [m] { return !m->Active(); }));
    QVERIFY(!m->TickPending());
    QCoreApplication::processEvents(); // the wrap is posted to the window
    QCOMPARE(wraps.count(), 2);
    QCOMPARE(m->VisibleCount(), 0);
}

// Each DUR element adds 500 ms of pause to the item, so two add up to 1000.
void TestMarquee::holdsStillOnceAnItemWithAPauseIsInView_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("pause");
    QTest::newRow("no DUR") << "<B>Kampanya</B>" << 0;
    QTest::newRow("one DUR") << "<DUR><B>Kampanya</B></DUR>" << 500;
    QTest::newRow("two DURs") << "<DUR>Yeni</DUR> <DUR>Kampanya</DUR>" << 1000;
}

// The check starts once the whole item is in view, at a newest offset of at least its width. Five
// manual ticks then either move it by five steps or leave it still. During the pause the widget's
// own timer runs inside qWait, and the offset must hold at half the pause. It must move within the
// pause plus 500 ms, and not earlier than 50 ms before the pause ends.
void TestMarquee::holdsStillOnceAnItemWithAPauseIsInView()
{
    QFETCH(QString, html);
    QFETCH(int, pause);
    QWidget parent;
    TRealTimeMarquee *m = TickerWith(parent, html);
    m->SetActive(true);
    TMarqueeItem *item = m->Items().Items(0);
    const int length = item->Size().width();
    QCOMPARE(item->PauseMs(), pause);
    QVERIFY(TickUntil(*m, [m, length] { return m->Position().newestOffset >= length; }));
    const int reached = m->Position().newestOffset;
    QElapsedTimer held;
    held.start();
    for (int i = 0; i < 5; ++i)
        m->Tick();
    if (pause == 0) {
        QCOMPARE(m->Position().newestOffset, reached + 5 * m->Step());
        return;
    }
    QCOMPARE(m->Position().newestOffset, reached); // still, while the pause lasts
    QTest::qWait(pause / 2 - int(held.elapsed())); // the ticker's own timer ticks meanwhile
    QCOMPARE(m->Position().newestOffset, reached);
    QTRY_VERIFY_WITH_TIMEOUT(m->Position().newestOffset > reached, pause + 500);
    QVERIFY(held.elapsed() >= pause - 50);
}

// Once both items are visible and have moved 30 more ticks, the ticker is narrowed to the newest
// item's offset. Qt delivers a hidden widget's pending resize event when it is shown, so show
// comes before the checks. The newest item keeps its index and offset, and only it still counts as
// visible.
void TestMarquee::narrowerTickerKeepsThePositionOfTheNewestItem()
{
    QWidget parent;
    TRealTimeMarquee *m = TickerWith(parent, QStringLiteral("Kısa"));
    m->Items().Add().SetText(QStringLiteral("İkinci"));
    m->SetSpacing(5);
    m->SetActive(true);
    QVERIFY(TickUntil(*m, [m] { return m->VisibleCount() == 2; }));
    for (int i = 0; i < 30; ++i)
        m->Tick();
    const int newest = m->Position().newestOffset;
    QCOMPARE(m->Position().newestIndex, 1);
    m->resize(newest, 40); // the first item's end now lies beyond the left edge
    parent.show();
    QCOMPARE(m->Position().newestIndex, 1);
    QCOMPARE(m->Position().newestOffset, newest);
    QCOMPARE(m->VisibleCount(), 1);
}

// The owner-draw handler is called once across 1000 ticks, so the rendered bitmap is reused from
// tick to tick. A palette change forces exactly one more render on the next tick.
void TestMarquee::rendersEachItemOnce()
{
    QWidget parent;
    auto *m = new TRealTimeMarquee(&parent);
    m->resize(300, 40);
    int drawn = 0;
    m->OnDrawItem = [&drawn](TRealTimeMarquee &, TMarqueeItem &, QImage &bitmap) {
        ++drawn;
        bitmap = QImage(80, 30, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
    };
    m->Items().Add().SetStyle(msOwnerDraw);
    m->SetActive(true);
    for (int i = 0; i < 1000; ++i)
        m->Tick();
    QCOMPARE(drawn, 1);
    QPalette palette = m->palette();
    palette.setColor(QPalette::Window, Qt::darkBlue);
    m->setPalette(palette); // a colour change renders again
    m->Tick();
    QCOMPARE(drawn, 2);
}

// The ticker is 300 pixels wide and the black window colour shows outside the bitmap. After 50
// ticks the 20×10 bitmap stands at x = 300 − 50 = 250 and y = (40 − 10) / 2 = 15. The grabbed
// pixels are red at the centre and black one pixel beyond each side.
void TestMarquee::drawsTheItemWhereItStands()
{
    QWidget parent;
    auto *m = new TRealTimeMarquee(&parent);
    m->resize(300, 40);
    QPalette palette = m->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m->setPalette(palette);
    m->OnDrawItem = [](TRealTimeMarquee &, TMarqueeItem &, QImage &bitmap) {
        bitmap = QImage(20, 10, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
    };
    m->Items().Add().SetStyle(msOwnerDraw);
    m->SetActive(true);
    for (int i = 0; i < 50; ++i)
        m->Tick();
    const QRect rect = m->ItemRect(m->Items().Items(0));
    QCOMPARE(rect, QRect(250, 15, 20, 10)); // 50 pixels in from the right edge, centred
    const QImage shot = m->grab().toImage();
    QCOMPARE(shot.pixelColor(rect.center()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(rect.left() - 1, rect.center().y()), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(rect.right() + 1, rect.center().y()), QColor(Qt::black));
}

// Only http and https with a host and mailto with an address open, and the scheme may be in any
// case. File URLs, bare or relative paths, script URLs and other schemes never reach the shell.
void TestMarquee::opensOnlyWebAndMailLinks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << QStringLiteral("http://127.0.0.1:8080/kampanya") << true;
    QTest::newRow("https") << QStringLiteral("https://example.com/") << true;
    QTest::newRow("mailto") << QStringLiteral("mailto:satis@example.com") << true;
    QTest::newRow("scheme in capitals") << QStringLiteral("HTTP://example.com/") << true;
    QTest::newRow("a local file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("a program's path") << QStringLiteral("/usr/bin/xterm") << false;
    QTest::newRow("a relative name") << QStringLiteral("setup.exe") << false;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
    QTest::newRow("another scheme") << QStringLiteral("smb://host/share") << false;
    QTest::newRow("http without a host") << QStringLiteral("http:/etc/passwd") << false;
    QTest::newRow("mailto without an address") << QStringLiteral("mailto:") << false;
}

// The target is HTML-escaped so it survives the quoted HREF attribute. Clicked fires once for
// every row. The shell records a URL only for allowed targets, and it is compared with QUrl's
// normalised form of the target, such as the lower-cased scheme.
void TestMarquee::opensOnlyWebAndMailLinks()
{
    QFETCH(QString, target);
    QFETCH(bool, opens);
    QWidget parent;
    QString markup = QStringLiteral("<A HREF=\"%1\">Tıklayın</A>").arg(target.toHtmlEscaped());
    TRealTimeMarquee *m = TickerWith(parent, markup);
    QSignalSpy clicks(m, &TRealTimeMarquee::Clicked);
    m->SetActive(true);
    TMarqueeItem *item = m->Items().Items(0);
    // The wait lasts until the whole item is in view, so the centre of its rectangle lies on the
    // link text.
    QVERIFY(TickUntil(*m, [&] { return m->Position().newestOffset >= item->Size().width(); }));
    const QPoint middle = m->ItemRect(item).center();
    QCOMPARE(m->LinkAtPoint(middle), target);
    QTest::mouseClick(m, Qt::LeftButton, {}, middle);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE((*m_shell)->openedUrls.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE((*m_shell)->openedUrls.constFirst().toString(), QUrl(target).toString());
}

// The real cursor is placed and an enter event is sent, so the widget knows the mouse is inside
// without moving it. Ticks then scroll the link under the still point and past it again. Each time
// the posted cursor update has to be processed before the active link and the cursor shape change.
void TestMarquee::linkFollowsTheTextUnderAStillMouse()
{
    QWidget parent;
    TRealTimeMarquee *m =
        TickerWith(parent, QStringLiteral("Duyuru <A HREF=\"http://a/\">bağlantı</A>"));
    parent.resize(400, 40);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QPoint still(100, 20);
    QCursor::setPos(m->mapToGlobal(still));
    QEnterEvent enter(still, still, m->mapToGlobal(still));
    QApplication::sendEvent(m, &enter);
    QVERIFY(m->MouseIsInside());
    m->SetActive(true);
    QVERIFY(TickUntil(*m, [m, &still] { return m->LinkAtPoint(still) == "http://a/"; }));
    QCoreApplication::processEvents(); // the posted cursor refresh
    QCOMPARE(m->ActiveLink(), QStringLiteral("http://a/"));
    QCOMPARE(m->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(TickUntil(*m, [m, &still] { return m->LinkAtPoint(still).isEmpty(); }));
    QCoreApplication::processEvents();
    QCOMPARE(m->ActiveLink(), QString());
    QCOMPARE(m->cursor().shape(), Qt::ArrowCursor);
}

// An active ticker with no items runs no timer. Adding an item starts the timer and clearing the
// items stops it, yet the ticker stays active.
void TestMarquee::runsNoTimerWithoutItems()
{
    TRealTimeMarquee m;
    m.SetActive(true);
    QVERIFY(!m.TickPending());
    m.Items().Add().SetText(QStringLiteral("x"));
    QVERIFY(m.TickPending());
    m.Items().Clear();
    QVERIFY(!m.TickPending());
    QVERIFY(m.Active());
}

// QTEST_MAIN creates a QApplication here, which the widget tests need.
QTEST_MAIN(TestMarquee)
#include "test_marquee.moc"
