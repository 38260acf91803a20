/*
 * Exercises the main window without a server: customer-type rules, the exit question answered
 * through the recording shell, the nine tabs and menu in order, and the header filled from the
 * session. It also covers the modal request forms, the web-site entry, the menu button and the
 * ticker. Most tests build TForm1 with no connection or session and read its widgets by object
 * name. DenemeSayfasi shows how an extra page joins through the builder passed to the constructor.
 */
#include "app/unit1.h"

#include "common/records/baglantiu.h"
#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "platform/deployment.h"
#include "platform/marquee/marqueecollection.h"
#include "platform/marquee/realtimemarquee.h"
#include "session/common/sayfa.h"
#include "support/bul.h"
#include "support/recordingshell.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Finds the child of type T under root by object name, passing the string to testsupport::Bul.
template <class T> T *W(const QObject &root, const char *name)
{
    return testsupport::Bul<T>(root, QLatin1String(name));
}

// A session with only the customer type set, for the type-dependent tests.
std::unique_ptr<TSonucBilgisi> MusteriTipli(int type)
{
    auto bilgi = std::make_unique<TSonucBilgisi>();
    bilgi->SetMusteriTipi(type);
    return bilgi;
}

// A page the main window knows nothing of: it is given only through the page list.
class DenemeSayfasi : public Sayfa
{
    Q_OBJECT

public:
    explicit DenemeSayfasi(const SayfaYeri &yer) : Sayfa(yer) {}

    // Ad() is the object name under which the test finds the page's tab widget.
    QString Ad() const override { return QStringLiteral("sdeneme"); }
    QString Baslik() const override { return QStringLiteral("Deneme"); }
    QIcon Resim() const override { return QIcon(); }
    // Visible to every type except 3, which the test uses for its hidden case.
    bool Gorunur(int musteriTipi) const override { return musteriTipi != 3; }
    // Counts its own loads on its caption.
    void Yukle() override { Sayac(++yuklenme); }

    // Starts at 0, so the first load captions the tab "1=Deneme" and the second "2=Deneme".
    int yuklenme = 0;
};

} // namespace

class TestUnit1 : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_shell = std::make_unique<testsupport::ShellGuard>(); }
    void cleanup() { m_shell.reset(); }

    void appliesTheCustomerTypeRules_data();
    void appliesTheCustomerTypeRules();
    void asksBeforeEnding_data();
    void asksBeforeEnding();
    void laysOutTheNinePagesInOrder();
    void aPageGivenThroughTheListGetsItsTab_data();
    void aPageGivenThroughTheListGetsItsTab();
    void writesTheHeaderFromTheSession();
    void menuEntriesOpenTheRequestFormsModally_data();
    void menuEntriesOpenTheRequestFormsModally();
    void webSiteEntryGivesTheFocusBackToTheSearch();
    void opensTheMenuFromAnywhereOnItsButton();
    void tickerShowsOnlyAText_data();
    void tickerShowsOnlyAText();

private:
    std::unique_ptr<testsupport::ShellGuard> m_shell;
};

void TestUnit1::appliesTheCustomerTypeRules_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("otherCustomer");
    QTest::addColumn<bool>("reports");
    QTest::addColumn<bool>("campaignPage");
    // Worked rows: only types 1 and 2 get the other-customer button and the reports entry, only
    // type 4 loses the campaign page, and the stock list stays visible for all five types.
    QTest::newRow("plain dealer") << 0 << false << false << true;
    QTest::newRow("salesperson") << 1 << true << true << true;
    QTest::newRow("salesperson with price authority") << 2 << true << true << true;
    QTest::newRow("narrow account") << 3 << false << false << true;
    QTest::newRow("no campaigns") << 4 << false << false << false;
}

void TestUnit1::appliesTheCustomerTypeRules()
{
    QFETCH(int, type);
    QFETCH(bool, otherCustomer);
    QFETCH(bool, reports);
    QFETCH(bool, campaignPage);
    TForm1 form(nullptr, MusteriTipli(type));
    form.MusteriTipiKurallari();
    // isVisibleTo(&form) is used because the form is never shown, so plain isVisible would be
    // false for every child.
    QCOMPARE(W<QPushButton>(form, "musteritus")->isVisibleTo(&form), otherCustomer);
    QCOMPARE(W<QAction>(form, "R1")->isVisible(), reports);
    QCOMPARE(form.SayfaGorunur(QStringLiteral("skampanyali")), campaignPage);
    QVERIFY(form.SayfaGorunur(QStringLiteral("sstoklistesi")));
}

void TestUnit1::asksBeforeEnding_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("exits");
    // Yes records exit code 0 instead of closing; No records no exit at all.
    QTest::newRow("yes ends at once") << int(platform::ResultYes) << QList<int>{0};
    QTest::newRow("no keeps everything") << int(platform::ResultNo) << QList<int>{};
}

void TestUnit1::asksBeforeEnding()
{
    QFETCH(int, answer);
    QFETCH(QList<int>, exits);
    TForm1 form;
    form.show();
    auto *araedit = W<QLineEdit>(form, "araedit");
    auto *sayfalar = W<QTabWidget>(form, "sPageControl1");
    araedit->setText(QStringLiteral("FREN"));
    sayfalar->setCurrentWidget(W<QWidget>(form, "ssepet"));
    (*m_shell)->answers.push_back(answer);
    // close() returns false for both answers, and the search text and current tab checked below
    // survive either way.
    QVERIFY(!form.close());
    QCOMPARE((*m_shell)->messages.size(), 1);
    const platform::MessageRequest &asked = (*m_shell)->messages[0];
    QCOMPARE(asked.text, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
    QCOMPARE(asked.kind, 3);
    QCOMPARE(asked.buttons, (QList<platform::DialogButton>{platform::DialogButton::Yes,
                                                           platform::DialogButton::No}));
    QCOMPARE(asked.focused, platform::DialogButton::Yes);
    QCOMPARE((*m_shell)->exitCodes, exits);
    QVERIFY(form.isVisible());
    QCOMPARE(araedit->text(), QStringLiteral("FREN"));
    QCOMPARE(sayfalar->currentWidget(), W<QWidget>(form, "ssepet"));
}

void TestUnit1::laysOutTheNinePagesInOrder()
{
    TForm1 form;
    auto *sayfalar = W<QTabWidget>(form, "sPageControl1");
    QStringList captions;
    for (int i = 0; i < sayfalar->count(); ++i)
        captions << sayfalar->tabText(i);
    QCOMPARE(captions, (QStringList{"Stok Listesi", "Sepet", "Önceki Siparişler", "Cari Ekstre",
                                    "Yeni Stoklar", "Kampanyalı Stoklar", "Duyurular", "Bakiyeler",
                                    "Sanal Pos"}));
    QStringList names;
    for (int i = 0; i < sayfalar->count(); ++i)
        names << sayfalar->widget(i)->objectName();
    QCOMPARE(names, (QStringList{"sstoklistesi", "ssepet", "sonceki", "sccariekstre", "syeniler",
                                 "skampanyali", "sTabSheetduyuru", "sTabbakiyeler", "ss"}));
    QCOMPARE(sayfalar->currentWidget(), W<QWidget>(form, "sstoklistesi"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Dorvena B2B Programı"));
    QStringList menu;
    for (QAction *a : W<QMenu>(form, "Genelmenu")->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Separators are written as "-" so the layout is compared too; the web-site entry is compared
    // with its own text because that depends on the deployment's address.
    QCOMPARE(menu.mid(0, 7), (QStringList{"Mail Gönder", "-", "Şifre Değiştirme İsteği", "-",
                                          W<QAction>(form, "websitesi1")->text(), "-", "Çıkış"}));
    QCOMPARE(menu.value(8), QStringLiteral("Raporlar"));
}

void TestUnit1::aPageGivenThroughTheListGetsItsTab_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a type that sees it") << 0 << true;
    QTest::newRow("a type it hides from") << 3 << false;
}

void TestUnit1::aPageGivenThroughTheListGetsItsTab()
{
    QFETCH(int, type);
    QFETCH(bool, shown);
    DenemeSayfasi *deneme = nullptr;
    // The builder first lays out the nine main pages through AnaSayfalar and then adds the test
    // page, so it lands tenth, at index 9.
    TForm1 form(nullptr, MusteriTipli(type), [&deneme](SayfaDizisi &s) {
        AnaSayfalar(s);
        deneme = s.Ekle<DenemeSayfasi>();
    });
    auto *sayfalar = W<QTabWidget>(form, "sPageControl1");
    QWidget *sekme = W<QWidget>(form, "sdeneme");
    QCOMPARE(sayfalar->count(), 10);
    QCOMPARE(sayfalar->indexOf(sekme), 9);
    QCOMPARE(sayfalar->tabText(9), QStringLiteral("Deneme"));
    // The pointer returned by Ekle leads to the same tab widget as the lookup by name.
    QCOMPARE(deneme->Sekme(), sekme);
    form.MusteriTipiKurallari();
    QCOMPARE(form.SayfaGorunur(QStringLiteral("sdeneme")), shown);
    if (!shown)
        return;
    // The page loads each time its tab is chosen, and counts on its caption.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    sayfalar->setCurrentWidget(sekme);
    // QTRY because the caption may change only after events are processed.
    QTRY_COMPARE(sayfalar->tabText(9), QStringLiteral("1=Deneme"));
    // Setting a QTabWidget to its current tab changes nothing, so the test goes to index 0 first
    // to make the second choice a real change.
    sayfalar->setCurrentIndex(0);
    sayfalar->setCurrentWidget(sekme);
    QTRY_COMPARE(sayfalar->tabText(9), QStringLiteral("2=Deneme"));
    // The busy pictures sit in the header, one per page.
    QCOMPARE(W<QWidget>(form, "mesgulYeri")->findChildren<platform::BusyIndicator *>().size(), 10);
}

void TestUnit1::writesTheHeaderFromTheSession()
{
    auto bilgi = std::make_unique<TSonucBilgisi>();
    bilgi->SetADI(QStringLiteral("AHMET"));
    bilgi->SetCariAdi(QStringLiteral("ÖZ KARDEŞLER OTO"));
    bilgi->SetSaticiAdi(QStringLiteral("MEHMET YILMAZ"));
    bilgi->SetSaticiTelefon(QStringLiteral("0212 555 1000"));
    bilgi->SetSaticiMail(QStringLiteral("m@d.example"));
    TForm1 form(nullptr, std::move(bilgi));
    form.AnaBilgiAl();
    QCOMPARE(W<QLabel>(form, "kullanicilbl")->text(), QStringLiteral("AHMET"));
    QCOMPARE(W<QLabel>(form, "cariadilbl")->text(), QStringLiteral("ÖZ KARDEŞLER OTO"));
    // The seller line joins name, " Telefonu: ", phone, " email: " and mail into one label text.
    QCOMPARE(W<QLabel>(form, "saticilbl")->text(),
             QStringLiteral("MEHMET YILMAZ Telefonu: 0212 555 1000 email: m@d.example"));
}

void TestUnit1::menuEntriesOpenTheRequestFormsModally_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Mail Gönder") << "M1"
                                 << "Tmailform"
                                 << "Mail Gönder";
    QTest::newRow("Şifre Değiştirme İsteği") << "N4"
                                             << "Tkullanicikayit"
                                             << "Şifre Değiştirme İsteği";
}

void TestUnit1::menuEntriesOpenTheRequestFormsModally()
{
    QFETCH(QString, entry);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    // No server here: the password form's load reports the connection and opens anyway.
    auto bagc = std::make_unique<platform::Connection>();
    bagc->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    // Port 1 on the loopback address leaves the connection nothing to reach, and the window gets
    // no session.
    bagc->SetParam(QStringLiteral("Port"), QStringLiteral("1"));
    TForm1 window(std::move(bagc), nullptr);
    QString seen;
    QTimer poll; // the form appears once its opening (a server call) is over
    poll.setInterval(20);
    // Each tick records the active modal's class name, title and whether the main window owns it,
    // then closes it; the last one seen is compared after trigger() returns.
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = QStringLiteral("%1 %2 %3")
                   .arg(QLatin1String(modal->metaObject()->className()), modal->windowTitle(),
                        modal->parentWidget() == &window ? QStringLiteral("owned")
                                                         : QStringLiteral("unowned"));
        modal->close();
    });
    poll.start();
    W<QAction>(window, qPrintable(entry))->trigger();
    // For M1 the expected text is "Tmailform Mail Gönder owned".
    QCOMPARE(seen, QStringLiteral("%1 %2 owned").arg(form, caption));
}

void TestUnit1::webSiteEntryGivesTheFocusBackToTheSearch()
{
    TForm1 window;
    window.show();
    auto *araedit = W<QLineEdit>(window, "araedit");
    auto *websitesi1 = W<QAction>(window, "websitesi1");
    araedit->setText(QStringLiteral("fren"));
    // Focus is moved away first, so the test shows the entry bringing it back to the search box.
    W<QTabWidget>(window, "sPageControl1")->setFocus();
    websitesi1->trigger();
    // Exactly one URL reached the shell: the deployment's firm address.
    QCOMPARE((**m_shell).openedUrls,
             QList<QUrl>{QUrl(platform::Deployment::Current().firmWebAddress)});
    // The entry is captioned by what it opens, with the address's host.
    QCOMPARE(websitesi1->text(),
             QStringLiteral("Web Sitemiz (%1)")
                 .arg(QUrl(platform::Deployment::Current().firmWebAddress).authority()));
    QCOMPARE(window.focusWidget(), static_cast<QWidget *>(araedit));
    // The search text is left selected, so typing replaces it.
    QCOMPARE(araedit->selectedText(), QStringLiteral("fren"));
}

void TestUnit1::opensTheMenuFromAnywhereOnItsButton()
{
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString shown;
    // Armed before the click, because the result is read only after mouseClick returns; shown
    // stays empty if no popup is active at 50 ms, and becomes "?" for any other menu.
    QTimer::singleShot(50, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            shown = menu->objectName() == QLatin1String("Genelmenu") ? QStringLiteral("Genelmenu")
                                                                     : QStringLiteral("?");
            menu->close();
        }
    });
    // A click on the picture, far from the arrow's strip.
    auto *button3 = W<QToolButton>(window, "Button3");
    QTest::mouseClick(button3, Qt::LeftButton, {}, button3->rect().center());
    QCOMPARE(shown, QStringLiteral("Genelmenu"));
}

void TestUnit1::tickerShowsOnlyAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // HTML with spaces at both ends; the expected item keeps it exactly, with tags, entity and
    // spaces.
    const QString html = QStringLiteral(" <B>Kampanya</B> &bull; ");
    QTest::newRow("HTML as received") << html << QStringList{html};
    QTest::newRow("blank") << QStringLiteral(" \t\r\n ") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
}

void TestUnit1::tickerShowsOnlyAText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    TForm1 form;
    auto *kayanyazi = W<TRealTimeMarquee>(form, "kayanyazi");
    QCOMPARE(kayanyazi->Spacing(), 5);
    QCOMPARE(kayanyazi->font().pixelSize(), 24);
    // An earlier text is set first, so the rows prove the new text replaces it and blank or empty
    // text leaves no item.
    form.KayanYaziYenile(QStringLiteral("önceki metin"));
    form.KayanYaziYenile(text);
    QStringList shown;
    kayanyazi->Items().SaveToStrings(shown);
    QCOMPARE(shown, items);
    for (int i = 0; i < kayanyazi->Items().Count(); ++i)
        QCOMPARE(kayanyazi->Items().Items(i)->Style(), msHTML);
    // Active either way; only a ticker with an item runs its timer.
    QVERIFY(kayanyazi->Active());
    // Only the HTML row, the one that leaves an item, expects a pending tick.
    QCOMPARE(kayanyazi->TickPending(), !items.isEmpty());
}

QTEST_MAIN(TestUnit1)
#include "test_unit1.moc"
