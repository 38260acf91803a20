/*
 * Tests three session helpers. ArkaPlanda runs work on a pool thread, and Await hands a
 * continuation back to the calling thread. BilgisayarIdAlFrom picks a machine identifier from a
 * disk serial, an adapter address and an alias list. TurkceMesajKutusu shows a modal box. The
 * background tests control timing with a QSemaphore that holds the worker, and use QTRY_ macros
 * that spin the event loop until the posted continuation is delivered. Errors escaping the work
 * are read from the ShellGuard's recorded errors rather than from a dialog. The box test drives
 * the real modal dialog from a polling timer.
 */
#include "session/common/beklesinu.h"
#include "session/common/utils.h"

#include "common/core/error.h"
#include "support/recordingshell.h"

#include <QApplication>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>

// The background helper, the machine identifier's rule and the Turkish message box.
class TestArkaplan : public QObject
{
    Q_OBJECT

private slots:
    void returnsAtOnceAndContinuesOnTheCallingThread();
    void showsAnEscapedErrorAfterTheContinuation();
    void keepsEachUsesOwnVariables();
    void runsNoContinuationForAWindowThatIsGone();
    void derivesTheMachineIdentifier_data();
    void derivesTheMachineIdentifier();
    void messageBoxFocusesTheNamedButton_data();
    void messageBoxFocusesTheNamedButton();
};

void TestArkaplan::returnsAtOnceAndContinuesOnTheCallingThread()
{
    // Holds the worker inside its work until Await has returned; without it the work could finish
    // first and the check on workDone would race.
    QSemaphore release;
    bool workDone = false;
    QThread *workThread = nullptr;
    QThread *contThread = nullptr;
    // Capturing locals by reference works only because the QTRY_ checks below keep this frame
    // alive until the continuation has run.
    ArkaPlanda([&] {
        release.acquire(); // the work cannot have ended before Await returned
        workThread = QThread::currentThread();
        workDone = true;
    })->Await([&] { contThread = QThread::currentThread(); });
    // Await must not block: the work still waits on the semaphore, so workDone is still false
    // here.
    QVERIFY(!workDone);
    release.release();
    // QTRY_VERIFY spins the event loop, and a continuation posted back to this thread is delivered
    // only that way; a plain sleep would never see it.
    QTRY_VERIFY(contThread != nullptr);
    QVERIFY(workDone);
    QCOMPARE(contThread, QThread::currentThread());
    // The work ran on another thread, while the continuation came back to the test's thread.
    QVERIFY(workThread != QThread::currentThread());
}

void TestArkaplan::showsAnEscapedErrorAfterTheContinuation()
{
    testsupport::ShellGuard shell;
    int errorsSeenByContinuation = -1;
    // The thrown platform::Error escapes the work; the helper reports it through the shell rather
    // than passing it to the continuation.
    ArkaPlanda([] { throw platform::Error(QStringLiteral("Sunucu hatası")); })->Await([&] {
        // Stays -1 if the continuation never runs, so the check below also proves that it ran.
        errorsSeenByContinuation = int(shell->errors.size());
    });
    QTRY_COMPARE(shell->errors.size(), 1);
    QCOMPARE(errorsSeenByContinuation, 0); // the continuation ran first
    QCOMPARE(shell->errors[0], QStringLiteral("Sunucu hatası"));
}

void TestArkaplan::keepsEachUsesOwnVariables()
{
    QList<int> seen;
    for (int i = 0; i < 5; ++i) {
        // Each round gets its own heap int, shared by its work and its continuation. Because value
        // and i are captured by value, the five loads never write into each other's slot.
        auto value = std::make_shared<int>(0);
        ArkaPlanda([value, i] { *value = i * 10; })->Await([&seen, value] { seen.append(*value); });
    }
    QTRY_COMPARE(seen.size(), 5);
    // Workers finish and continuations arrive in any order, so only the sorted set of results is
    // compared.
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, (QList<int>{0, 10, 20, 30, 40}));
}

void TestArkaplan::runsNoContinuationForAWindowThatIsGone()
{
    testsupport::ShellGuard shell;
    QSemaphore release;
    std::atomic<bool> workDone = false;
    bool continued = false;
    // A plain QObject stands for the window passed to the two-argument ArkaPlanda, which binds the
    // continuation to it.
    auto window = std::make_unique<QObject>();
    // The work fails too: a window that is gone shows nothing of it either.
    ArkaPlanda(window.get(), [&] {
        release.acquire();
        workDone = true;
        throw platform::Error(QStringLiteral("Sunucu hatası"));
    })->Await([&] { continued = true; });
    window.reset(); // closed while its work runs
    release.release();
    QTRY_VERIFY(workDone);
    // Once the worker has posted its continuation, delivering the posted events would run it.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // A short extra wait delivers any events posted late, before the test asserts that nothing
    // ran.
    QTest::qWait(20);
    QVERIFY(!continued);
    // The failure in the work was swallowed along with the continuation: no error reached the
    // shell.
    QVERIFY(shell->errors.isEmpty());

    // While it lives, the bound continuation runs as the unbound one does.
    QObject alive;
    bool ran = false;
    ArkaPlanda(&alive, [] {})->Await([&] { ran = true; });
    QTRY_VERIFY(ran);
}

void TestArkaplan::derivesTheMachineIdentifier_data()
{
    QTest::addColumn<QString>("disk");
    QTest::addColumn<bool>("diskFails");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("expected");
    // Outer blanks are trimmed from the serial, and a usable serial wins even when an adapter
    // address exists.
    QTest::newRow("disk serial") << " WD-WX31A7RK " << false << "00-1A-2B-3C-4D-5E"
                                 << "WD-WX31A7RK";
    // Blanks inside the serial are removed too: "S3Z9 NB0K 4012" becomes "S3Z9NB0K4012".
    QTest::newRow("inner blanks joined") << "S3Z9 NB0K 4012" << false << ""
                                         << "S3Z9NB0K4012";
    // A serial that trims to nothing counts as missing, so the adapter address is used.
    QTest::newRow("empty serial falls back to the adapter") << "   " << false << "00-1A-2B-3C-4D-5E"
                                                            << "00-1A-2B-3C-4D-5E";
    QTest::newRow("failing disk falls back too") << "" << true << "00-1A-2B-3C-4D-5E"
                                                 << "00-1A-2B-3C-4D-5E";
    // A serial found in the alias list is replaced by the fixed id passed as the last argument,
    // here "900001".
    QTest::newRow("an alias stands for the fixed id") << "ALIAS-2" << false << ""
                                                      << "900001";
    // The disk throws and the adapter gives an empty string, so the result is empty rather than an
    // exception.
    QTest::newRow("nothing at all") << "" << true << ""
                                    << "";
}

void TestArkaplan::derivesTheMachineIdentifier()
{
    QFETCH(QString, disk);
    QFETCH(bool, diskFails);
    QFETCH(QString, mac);
    QFETCH(QString, expected);
    // Throws when diskFails so that the function's handling of a failing serial source is
    // exercised.
    const auto diskSerial = [&]() -> QString {
        if (diskFails)
            throw platform::Error(QStringLiteral("WMI cannot be reached"));
        return disk;
    };
    // Arguments in order: the serial source, the adapter source, the alias list and the id that
    // stands for any alias.
    QCOMPARE(BilgisayarIdAlFrom(
                 diskSerial, [&] { return mac; }, {"ALIAS-1", "ALIAS-2", "ALIAS-3", "ALIAS-4"},
                 "900001"),
             expected);
}

void TestArkaplan::messageBoxFocusesTheNamedButton_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<QString>("focusedText");
    QTest::addColumn<int>("result");
    // Each row pairs a focused button with its Turkish label and the code the box must return when
    // that button is clicked.
    QTest::newRow("no focused") << int(platform::DialogButton::No) << "Hayır" << 7;
    QTest::newRow("yes focused") << int(platform::DialogButton::Yes) << "Evet" << 6;
}

void TestArkaplan::messageBoxFocusesTheNamedButton()
{
    QFETCH(int, focused);
    QFETCH(QString, focusedText);
    QFETCH(int, result);
    QString title, focusText;
    QStringList labels;
    QTimer poll;
    // TurkceMesajKutusu blocks in the box's own event loop, so the timer that inspects and answers
    // the box fires inside that loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        // The box may not be shown yet; returning keeps the timer polling.
        if (!box || !box->isVisible())
            return;
        // Stopping first means the box is handled only once, even though clicking it spins more
        // events.
        poll.stop();
        title = box->windowTitle();
        for (QPushButton *b : box->findChildren<QPushButton *>())
            labels << b->text();
        // The button that has the focus within the box is the one a key press reaches.
        if (auto *focus = qobject_cast<QPushButton *>(box->focusWidget())) {
            focusText = focus->text();
            focus->click();
        } else {
            // With no focused button the box is closed so the test cannot hang; focusText then
            // stays empty and the final check fails.
            box->close();
        }
    });
    poll.start(10);
    platform::MessageRequest request;
    request.text = QStringLiteral("Silinsin mi ?");
    request.kind = 3;
    request.buttons = {platform::DialogButton::Yes, platform::DialogButton::No};
    request.focused = platform::DialogButton(focused);
    QCOMPARE(TurkceMesajKutusu(request), result);
    QCOMPARE(title, QStringLiteral("Soru"));
    labels.sort();
    // findChildren gives no layout order, so the labels are sorted before they are compared.
    QCOMPARE(labels, (QStringList{"Evet", "Hayır"}));
    QCOMPARE(focusText, focusedText);
}

QTEST_MAIN(TestArkaplan)
#include "test_arkaplan.moc"
