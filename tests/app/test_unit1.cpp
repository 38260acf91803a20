#include "app/unit1.h"

#include "platform/connection.h"
#include "platform/deployment.h"
#include "platform/marquee/marqueecollection.h"
#include "platform/marquee/realtimemarquee.h"
#include "common/records/baglantiu.h"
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
    TForm1 form;
    form.sbilgi->SetMusteriTipi(type);
    form.MusteriTipiKurallari();
    QCOMPARE(form.musteritus->isVisibleTo(&form), otherCustomer);
    QCOMPARE(form.R1->isVisible(), reports);
    QCOMPARE(form.SayfaGorunur(form.skampanyali), campaignPage);
    QVERIFY(form.SayfaGorunur(form.sstoklistesi));
}

void TestUnit1::asksBeforeEnding_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("exits");
    QTest::newRow("yes ends at once") << int(platform::ResultYes) << QList<int>{0};
    QTest::newRow("no keeps everything") << int(platform::ResultNo) << QList<int>{};
}

void TestUnit1::asksBeforeEnding()
{
    QFETCH(int, answer);
    QFETCH(QList<int>, exits);
    TForm1 form;
    form.show();
    form.araedit->setText(QStringLiteral("FREN"));
    form.sPageControl1->setCurrentWidget(form.ssepet);
    (*m_shell)->answers.push_back(answer);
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
    QCOMPARE(form.araedit->text(), QStringLiteral("FREN"));
    QCOMPARE(form.sPageControl1->currentWidget(), form.ssepet);
}

void TestUnit1::laysOutTheNinePagesInOrder()
{
    TForm1 form;
    QStringList captions;
    for (int i = 0; i < form.sPageControl1->count(); ++i)
        captions << form.sPageControl1->tabText(i);
    QCOMPARE(captions, (QStringList{"Stok Listesi", "Sepet", "Önceki Siparişler", "Cari Ekstre",
                                    "Yeni Stoklar", "Kampanyalı Stoklar", "Duyurular", "Bakiyeler",
                                    "Sanal Pos"}));
    QCOMPARE(form.sPageControl1->currentWidget(), form.sstoklistesi);
    QCOMPARE(form.windowTitle(), QStringLiteral("Dorvena B2B Programı"));
    QStringList menu;
    for (QAction *a : form.Genelmenu->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(menu.mid(0, 7), (QStringList{"Mail Gönder", "-", "Şifre Değiştirme İsteği", "-",
                                          form.websitesi1->text(), "-", "Çıkış"}));
    QCOMPARE(menu.value(8), QStringLiteral("Raporlar"));
}

void TestUnit1::writesTheHeaderFromTheSession()
{
    TForm1 form;
    form.sbilgi->SetADI(QStringLiteral("AHMET"));
    form.sbilgi->SetCariAdi(QStringLiteral("ÖZ KARDEŞLER OTO"));
    form.sbilgi->SetSaticiAdi(QStringLiteral("MEHMET YILMAZ"));
    form.sbilgi->SetSaticiTelefon(QStringLiteral("0212 555 1000"));
    form.sbilgi->SetSaticiMail(QStringLiteral("m@d.example"));
    form.AnaBilgiAl();
    QCOMPARE(form.kullanicilbl->text(), QStringLiteral("AHMET"));
    QCOMPARE(form.cariadilbl->text(), QStringLiteral("ÖZ KARDEŞLER OTO"));
    QCOMPARE(form.saticilbl->text(),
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
    TForm1 window;
    // No server here: the password form's load reports the connection and opens anyway.
    window.bagc->SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    window.bagc->SetParam(QStringLiteral("Port"), QStringLiteral("1"));
    QString seen;
    QTimer poll; // the form appears once its opening (a server call) is over
    poll.setInterval(20);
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
    QAction *action = entry == QLatin1String("M1") ? window.M1 : window.N4;
    action->trigger();
    QCOMPARE(seen, QStringLiteral("%1 %2 owned").arg(form, caption));
}

void TestUnit1::webSiteEntryGivesTheFocusBackToTheSearch()
{
    TForm1 window;
    window.show();
    window.araedit->setText(QStringLiteral("fren"));
    window.sPageControl1->setFocus();
    window.websitesi1->trigger();
    QCOMPARE((**m_shell).openedUrls,
             QList<QUrl>{QUrl(platform::Deployment::Current().firmWebAddress)});
    // The entry is captioned by what it opens, with the address's host.
    QCOMPARE(window.websitesi1->text(),
             QStringLiteral("Web Sitemiz (%1)")
                 .arg(QUrl(platform::Deployment::Current().firmWebAddress).authority()));
    QCOMPARE(window.focusWidget(), static_cast<QWidget *>(window.araedit));
    QCOMPARE(window.araedit->selectedText(), QStringLiteral("fren"));
}

void TestUnit1::opensTheMenuFromAnywhereOnItsButton()
{
    TForm1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString shown;
    QTimer::singleShot(50, this, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            shown = menu == window.Genelmenu ? QStringLiteral("Genelmenu") : QStringLiteral("?");
            menu->close();
        }
    });
    // A click on the picture, far from the arrow's strip.
    QTest::mouseClick(window.Button3, Qt::LeftButton, {}, window.Button3->rect().center());
    QCOMPARE(shown, QStringLiteral("Genelmenu"));
}

void TestUnit1::tickerShowsOnlyAText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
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
    QCOMPARE(form.kayanyazi->Spacing(), 5);
    QCOMPARE(form.kayanyazi->font().pixelSize(), 24);
    form.KayanYaziYenile(QStringLiteral("önceki metin"));
    form.KayanYaziYenile(text);
    QStringList shown;
    form.kayanyazi->Items().SaveToStrings(shown);
    QCOMPARE(shown, items);
    for (int i = 0; i < form.kayanyazi->Items().Count(); ++i)
        QCOMPARE(form.kayanyazi->Items().Items(i)->Style(), msHTML);
    // Active either way; only a ticker with an item runs its timer.
    QVERIFY(form.kayanyazi->Active());
    QCOMPARE(form.kayanyazi->TickPending(), !items.isEmpty());
}

QTEST_MAIN(TestUnit1)
#include "test_unit1.moc"
