/*
 * Checks that text the program colours itself has enough contrast against the ground it is drawn
 * on. The contrast helper is first pinned to known ratios, then shown to flag a pale label and
 * pass a black one. After that, the main window is walked page by page for five customer types,
 * and the sign-in dialog is walked with its ticked check box. Every walk runs with the program's
 * look applied once for the whole run.
 */
#include "app/gorunum.h"
#include "app/unit1.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "session/login/girisformu.h"
#include "support/bul.h"
#include "support/contrast.h"
#include "support/recordingshell.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>

// Every text that the program colours itself must stay readable on the ground it is drawn on,
// in the program's own look, for every kind of user.
class TestOkunurluk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_shell = std::make_unique<testsupport::ShellGuard>(); }
    void cleanup() { m_shell.reset(); }

    void ratioFollowsTheStandard_data();
    void ratioFollowsTheStandard();
    void walkFindsAnUnreadableText();
    void mainWindowPagesAreReadable_data();
    void mainWindowPagesAreReadable();
    void signInIsReadable();

private:
    static QString Report(const QList<testsupport::ContrastFinding> &findings);
    std::unique_ptr<testsupport::ShellGuard> m_shell;
};

void TestOkunurluk::initTestCase()
{
    // Applied once to the application, so every walk sees the colours the program really uses.
    GorunumUygula(*qApp);
}

// One Describe() line per finding, joined as the failure text.
QString TestOkunurluk::Report(const QList<testsupport::ContrastFinding> &findings)
{
    QStringList lines;
    for (const auto &f : findings)
        lines << f.Describe();
    return lines.join(QLatin1Char('\n'));
}

void TestOkunurluk::ratioFollowsTheStandard_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // Each ratio must match within 0.01; red and white appear in both orders to show the ratio
    // does not depend on which colour is the text.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(12, 52, 97) << QColor(12, 52, 97) << 1.0;
    QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(Qt::red) << 4.0;
    QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
}

void TestOkunurluk::ratioFollowsTheStandard()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(testsupport::ContrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(testsupport::ContrastRatio(a, b))));
}

void TestOkunurluk::walkFindsAnUnreadableText()
{
    QWidget window;
    // Only the window sets a background and the labels set only a text colour, so the finding must
    // report the window's colour as the pale label's ground.
    window.setStyleSheet(QStringLiteral("background: rgb(225, 232, 240);"));
    auto *pale = new QLabel(QStringLiteral("Soluk yazı"), &window);
    pale->setStyleSheet(QStringLiteral("color: rgb(190, 190, 190);"));
    pale->setGeometry(10, 10, 200, 30);
    auto *clear = new QLabel(QStringLiteral("Okunur yazı"), &window);
    clear->setStyleSheet(QStringLiteral("color: black;"));
    clear->setGeometry(10, 50, 200, 30);
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto findings = testsupport::UnreadableTexts(&window);
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings[0].text, QStringLiteral("Soluk yazı"));
    QCOMPARE(findings[0].background, QColor(225, 232, 240));
}

void TestOkunurluk::mainWindowPagesAreReadable_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("dealer") << 0;
    QTest::newRow("salesperson") << 1;
    QTest::newRow("salesperson with price authority") << 2;
    QTest::newRow("narrow account") << 3;
    QTest::newRow("no campaigns") << 4;
}

void TestOkunurluk::mainWindowPagesAreReadable()
{
    QFETCH(int, type);
    auto bilgi = std::make_unique<TSonucBilgisi>();
    bilgi->SetMusteriTipi(type);
    TForm1 form(nullptr, std::move(bilgi));
    form.MusteriTipiKurallari();
    testsupport::Bul<QLabel>(form, "kullanicilbl")->setText(QStringLiteral("BAYI"));
    form.resize(1600, 900);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *sayfalar = testsupport::Bul<QTabWidget>(form, "sPageControl1");
    for (const char *ad : {"sstoklistesi", "ssepet", "sonceki", "sccariekstre", "syeniler",
                           "skampanyali", "sTabSheetduyuru"}) {
        // Pages that SayfaGorunur hides for the type are skipped, so each row checks only what
        // that kind of user can open.
        if (!form.SayfaGorunur(QLatin1String(ad)))
            continue;
        QWidget *page = testsupport::Bul<QWidget>(form, QLatin1String(ad));
        {
            // Only the look is under test: the page must not try to load from a server.
            const QSignalBlocker quiet(sayfalar);
            sayfalar->setCurrentWidget(page);
        }
        // Lets the newly current page lay out and paint before it is inspected.
        QApplication::processEvents();
        // The warning as a dealer with an overdue balance sees it.
        testsupport::Bul<QLabel>(form, "lbluyarbakiye")
            ->setText(QStringLiteral("Vadesi geçmiş bakiyeniz bulunmaktadır"));
        const auto findings = testsupport::UnreadableTexts(&form);
        // With OKUNURLUK_RESIM set, a screenshot per type and page is saved under /tmp for looking
        // into a failure.
        if (qEnvironmentVariableIsSet("OKUNURLUK_RESIM"))
            form.grab().save(
                QStringLiteral("/tmp/okunurluk-%1-%2.png").arg(type).arg(page->objectName()));
        // A failure names the page first, then gives one line per unreadable text.
        QVERIFY2(findings.isEmpty(),
                 qPrintable(page->objectName() + QLatin1Char('\n') + Report(findings)));
    }
}

void TestOkunurluk::signInIsReadable()
{
    platform::Connection connection;
    TSonucBilgisi session;
    // Built with no parent, a default session and an unopened connection; only the dialog's look
    // is examined.
    Tgirisform dialog({nullptr, &session, &connection});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto findings = testsupport::UnreadableTexts(&dialog);
    QVERIFY2(findings.isEmpty(), qPrintable(Report(findings)));
    auto *remember = testsupport::Bul<QCheckBox>(dialog, "benihatirla");
    // The tick is only drawn once the box is checked, so it is set before its contrast is measured
    // against the 3.0 floor.
    remember->setChecked(true);
    QVERIFY2(testsupport::TickContrast(remember) >= 3.0,
             qPrintable(QString::number(testsupport::TickContrast(remember))));
}

QTEST_MAIN(TestOkunurluk)
#include "test_okunurluk.moc"
