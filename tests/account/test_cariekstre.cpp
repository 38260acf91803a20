/*
 * Integration tests of the statement page against a demo server that is started once for the whole
 * run. initTestCase points the XDG Documents folder into a temporary home and pays 250,40 by test
 * card through the server's web form, keeping the receipt number and the PDF the server makes for
 * it. It also adds a "Devir" movement that has no document behind it. Before each test, init
 * builds a fresh PageRig for the demo dealer, and cleanup destroys it. Each test calls Yukle
 * first, then finds rows with Satir and reads their displayed text with Alan.
 */
#include "account/ayrintifaturau.h"
#include "account/ayrintitahsilatu.h"
#include "account/cariekstre.h"
#include "account/ekstrehesabi.h"
#include "account/sanalpos.h"

#include "appserver/accounts/cardpayment.h"
#include "appserver/accounts/statement.h"
#include "common/core/dataset.h"
#include "common/core/numberformat.h"
#include "common/records/baglantiu.h"
#include "platform/busyindicator.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "server/proxy/proxim.h"
#include "session/common/utils.h"
#include "support/bekle.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/pagerig.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <httplib.h>

// The statement tab against the real server on the demo database, as the demo dealer who has
// just paid by test card on the payment page: the running balance, the documents behind the
// rows, the receipt.
class TestCariEkstre : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, so every test shares the same payment receipt and the same "Devir" row.
    void initTestCase();
    void init();
    void cleanup();

    void showsTheRunningBalanceInTheServersOrder();
    void opensTheInvoiceBehindARow();
    void opensACollectionWithoutAReceipt();
    void savesAndOpensTheCardPaymentReceipt();
    void opensNothingForOtherMovements();
    void tellsTheUserWhenTheServerIsAway();

private:
    // Switches to the page and waits in two steps. The first wait ends when the statement dataset
    // exists or the shell has shown a message, as on a failed connection. The second then waits
    // until the page is no longer loading.
    void Yukle();
    // The first row whose TURADI and ACIKLAMA fit; -1 when none does.
    int Satir(const std::function<bool(const QString &turadi, const QString &aciklama)> &uyan);
    // Returns display text, so amounts come back formatted for the Turkish locale set in init,
    // such as "250,40".
    QString Alan(const char *field, int row) const;
    testsupport::RecordingShell &Shell() { return m_rig->Shell(); }

    // The temporary home; its "ayar" folder becomes XDG_CONFIG_HOME and its "Belgeler" folder the
    // Documents folder.
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::DemoServer> m_server;
    // The receipt number read from the payment page's answer; the saved file is named after it.
    int m_dekontNo = 0;
    // The PDF bytes the server produces for that receipt, compared byte for byte with the file the
    // page saves.
    QByteArray m_dekontPdf;
    std::unique_ptr<testsupport::PageRig> m_rig;
    CariEkstre *m_page = nullptr;
    platform::GridView *Grid() const
    {
        return testsupport::Bul<platform::GridView>(m_rig->Window(), "cxGrid5");
    }
};

void TestCariEkstre::initTestCase()
{
    // The Documents folder of this run: where the receipts go.
    QDir(m_home.path()).mkpath(QStringLiteral("ayar"));
    // The Documents folder is read from user-dirs.dirs under XDG_CONFIG_HOME, so writing this file
    // and setting the variable moves BelgelerKlasoru into the temporary home, as the comparison
    // below checks.
    QFile dirs(m_home.filePath(QStringLiteral("ayar/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + m_home.filePath(QStringLiteral("Belgeler")).toUtf8() +
               "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("ayar")).toUtf8());
    QCOMPARE(BelgelerKlasoru(), m_home.filePath(QStringLiteral("Belgeler")));

    m_server = std::make_unique<testsupport::DemoServer>(
        60, appserver::content::CardPaymentProvider::SimulatedBank);
    platform::Connection c = m_server->connection();
    c.Open();
    TServerMethods1Client proxy(&c);
    // The dealer's number and name come from the same record that init copies into the rig.
    const qint32 carino = proxy.BuyukGetir(QStringLiteral("DEMO-PC-0000"))->CARINO();
    const QString cariAdi = proxy.BuyukGetir(QStringLiteral("DEMO-PC-0000"))->CariAdi();
    // The dealer pays 250,40 by test card on the page the "Sanal Pos" tab opens.
    const QUrl adres =
        OdemeAdresi(m_server->url(QString()), carino, cariAdi, proxy.CariDurumVer(carino));
    // The form is fetched first because its hidden "islem" value must be sent back with the
    // payment.
    httplib::Client web("127.0.0.1", m_server->port());
    // httplib takes the host and port separately, so only the path and query of the address are
    // requested.
    const httplib::Result form =
        web.Get(adres.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority).toStdString());
    QVERIFY(form && form->status == 200);
    static const QRegularExpression token(QStringLiteral("name=\"islem\" value=\"([^\"]+)\""));
    const QUrlQuery sorgu(adres);
    QByteArray govde;
    // The dealer fields are copied, decoded, from the address's own query, so the POST carries
    // exactly what the page was opened with.
    const QList<QPair<QString, QString>> alanlar{
        {"carino", sorgu.queryItemValue("carino", QUrl::FullyDecoded)},
        {"sube", sorgu.queryItemValue("sube", QUrl::FullyDecoded)},
        {"firmasi", sorgu.queryItemValue("firmasi", QUrl::FullyDecoded)},
        {"bakiye", sorgu.queryItemValue("bakiye", QUrl::FullyDecoded)},
        {"islem", token.match(QString::fromStdString(form->body)).captured(1)},
        {"tutar", "250,40"},
        {"kartsahibi", "DENEME KART"},
        {"kartno", "4242 4242 4242 4242"},
        {"sonkullanma", QDate::currentDate().addYears(2).toString("MM/yy")},
        {"cvv", "123"}};
    // Builds an application/x-www-form-urlencoded body, percent-encoding each name and value and
    // joining the pairs with "&".
    for (const auto &[ad, deger] : alanlar)
        govde += (govde.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(ad) + '=' +
                 QUrl::toPercentEncoding(deger);
    const httplib::Result odendi =
        web.Post("/miravel.html", govde.toStdString(), "application/x-www-form-urlencoded");
    QVERIFY(odendi);
    QCOMPARE(odendi->status, 200);
    static const QRegularExpression dekont(QStringLiteral("Dekont No</td><td>(\\d+)<"));
    m_dekontNo = dekont.match(QString::fromStdString(odendi->body)).captured(1).toInt();
    QVERIFY(m_dekontNo > 0);
    // Read straight from the database, so the comparison later does not depend on the page's
    // download.
    m_dekontPdf = appserver::accounts::CardPaymentPdf(m_server->database(), m_dekontNo);
    QVERIFY(m_dekontPdf.startsWith("%PDF"));

    // A movement with no document behind it.
    appserver::accounts::Movement devir;
    devir.customerId = carino;
    devir.when = QDateTime::currentDateTime().addDays(-400);
    // "Devir" is an exact name that EvrakTuruBul maps to EvrakTuru::Yok, which
    // opensNothingForOtherMovements relies on.
    devir.kind = QStringLiteral("Devir");
    devir.number = QStringLiteral("DV1");
    devir.debit = 100.10;
    appserver::accounts::AddMovement(m_server->database(), devir);
}

void TestCariEkstre::init()
{
    // The expected texts use Turkish separators, such as "1.000,00".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_rig = std::make_unique<testsupport::PageRig>(m_server->connection());
    {
        platform::Connection c = m_server->connection();
        c.Open();
        TServerMethods1Client proxy(&c);
        // Copies the dealer's record into the rig, so the page loads that dealer's statement.
        m_rig->bilgi.Kopyala(*proxy.BuyukGetir("DEMO-PC-0000"));
    }
    m_page = m_rig->Ekle<CariEkstre>();
    m_rig->Show();
}

void TestCariEkstre::cleanup()
{
    // Destroys the rig, its window and the page before the next init builds new ones.
    m_rig.reset();
}

void TestCariEkstre::Yukle()
{
    m_rig->SwitchToPage();
    testsupport::OlanaKadar([this] { return m_page->EKSTRE() || Shell().messages.size(); });
    testsupport::OlanaKadar([this] { return !m_page->Yukleniyor(); });
}

int TestCariEkstre::Satir(
    const std::function<bool(const QString &turadi, const QString &aciklama)> &uyan)
{
    platform::DataSet &e = *m_page->EKSTRE();
    for (int row = 0; row < e.RecordCount(); ++row)
        if (uyan(e.FieldByName("TURADI").StringAt(row), e.FieldByName("ACIKLAMA").StringAt(row)))
            return row;
    return -1;
}

QString TestCariEkstre::Alan(const char *field, int row) const
{
    return m_page->EKSTRE()->FieldByName(QLatin1String(field)).DisplayTextAt(row);
}

void TestCariEkstre::showsTheRunningBalanceInTheServersOrder()
{
    Yukle();
    QVERIFY(Shell().messages.isEmpty());
    platform::DataSet &e = *m_page->EKSTRE();
    QVERIFY(e.RecordCount() > 3);
    double bakiye = 0, borc = 0, alacak = 0;
    // Recomputes the balance row by row, rounding to two decimals at each step. For example, a
    // debit of 1000 and then a credit of 400 must read "1.000,00" with mark "B" and then "600,00"
    // with mark "B". A zero balance gets a blank mark and a negative one gets "A".
    for (int row = 0; row < e.RecordCount(); ++row) {
        borc += e.FieldByName("BORC").FloatAt(row);
        alacak += e.FieldByName("ALACAK").FloatAt(row);
        bakiye = platform::RoundHalfAwayFromZero(
            bakiye + e.FieldByName("BORC").FloatAt(row) - e.FieldByName("ALACAK").FloatAt(row), 2);
        QCOMPARE(Alan("BAKIYE", row),
                 platform::FormatFloat(QStringLiteral("#,###,##0.00"), bakiye));
        QCOMPARE(Alan("D", row), bakiye > 0   ? QStringLiteral("B")
                                 : bakiye < 0 ? QStringLiteral("A")
                                              : QStringLiteral(" "));
    }
    // The last balance is the one the server gives the payment page.
    platform::Connection c = m_server->connection();
    c.Open();
    TServerMethods1Client proxy(&c);
    // QString::number ignores the locale and writes a decimal point with two places, which is the
    // form CariDurumVer returns.
    QCOMPARE(QString::number(bakiye, 'f', 2), proxy.CariDurumVer(m_rig->bilgi.CARINO()));

    QCOMPARE(Grid()->FooterText("BORC"),
             platform::FormatFloat(QStringLiteral("#,###,##0.00"), borc));
    QCOMPARE(Grid()->FooterText("ALACAK"),
             platform::FormatFloat(QStringLiteral("#,###,##0.00"), alacak));
    // With sorting off, the rows stay in the order in which the running balance was computed.
    QVERIFY(!Grid()->Table().isSortingEnabled());
    QVERIFY(Grid()->isEnabled());
    QVERIFY(!Grid()->IsColumnVisible("IDNO"));
    QVERIFY(!Grid()->IsColumnOffered("CARINO"));
    QCOMPARE(m_rig->Caption(), QStringLiteral("Cari Ekstre"));
}

void TestCariEkstre::opensTheInvoiceBehindARow()
{
    Yukle();
    const int row = Satir([](const QString &t, const QString &) { return t.contains("Fatura"); });
    QVERIFY(row >= 0);
    // The window opens for the focused row, so focus must be set before H1Click.
    Grid()->SetFocusedSourceRow(row);
    QString gorulen;
    bool dolu = false;
    // The handler is registered before H1Click, so it runs when the invoice window appears and
    // closes it again.
    testsupport::AcilincaYap<Tayrinti_fatura>(this, [&](Tayrinti_fatura &f) {
        // The lines fill the list's width once the window has its size (or more than fill
        // it, when the captions and amounts need more room than a small screen has).
        platform::GridView &grid = *testsupport::Bul<platform::GridView>(f, "cxGrid2");
        // Waits until the widths of the shown columns add up to at least the viewport width,
        // allowing 2 pixels of slack.
        dolu = QTest::qWaitFor([&grid] {
            QTableView &table = grid.Table();
            int toplam = 0;
            for (const int column : grid.ShownColumns())
                toplam += table.horizontalHeader()->sectionSize(column);
            return toplam >= table.viewport()->width() - 2;
        });
        // The left edge and the amounts by which the window is narrower and shorter than the
        // primary screen show where it was placed and how it was sized.
        const QRect ekran = QGuiApplication::primaryScreen()->geometry();
        const auto yazi = [&f](const char *ad) { return testsupport::Bul<QLabel>(f, ad)->text(); };
        gorulen = QStringList{f.windowTitle(),
                              yazi("_evrakno"),
                              yazi("geneltoplaml"),
                              yazi("_evrakcinsi"),
                              QString::number(grid.Data()->RecordCount() > 0),
                              QString::number(f.geometry().left()),
                              QString::number(ekran.width() - f.geometry().width()),
                              QString::number(ekran.height() - f.geometry().height())}
                      .join(QLatin1Char('|'));
        f.close();
    });
    m_page->H1Click();
    // The invoice's grand total is what the statement debits.
    QCOMPARE(gorulen, QStringList({QStringLiteral("Evrak Ayrıntısı"), Alan("EVRAK", row),
                                   Alan("BORC", row), Alan("TURADI", row), "1", "40", "80", "150"})
                          .join(QLatin1Char('|')));
    QVERIFY(dolu);
    QVERIFY(Shell().messages.isEmpty());
    QVERIFY(Shell().errors.isEmpty());
}

void TestCariEkstre::opensACollectionWithoutAReceipt()
{
    Yukle();
    // Skips the card payment, whose description mentions the virtual POS, to find a collection
    // that has no receipt.
    const int row = Satir([](const QString &t, const QString &a) {
        return t == QLatin1String("Tahsilat") && !a.contains(QLatin1String("Sanal POS"));
    });
    QVERIFY(row >= 0);
    QString gorulen;
    // A collection without a receipt shows sequence number 0 and hides the "belgeyaz" button. Its
    // lines must add up to the row's credit.
    testsupport::AcilincaYap<Tayrinti_tahsilat>(this, [&](Tayrinti_tahsilat &f) {
        const platform::DataSet &tah = *testsupport::Bul<platform::GridView>(f, "cxGrid2")->Data();
        double toplam = 0;
        for (int i = 0; i < tah.RecordCount(); ++i)
            toplam += tah.FieldByName(QStringLiteral("Tutar")).FloatAt(i);
        gorulen =
            QStringList{f.windowTitle(), QString::number(f.Sirano()),
                        QString::number(testsupport::Bul<QPushButton>(f, "belgeyaz")->isVisible()),
                        platform::FormatFloat(QStringLiteral("#,###,##0.00"), toplam)}
                .join(QLatin1Char('|'));
        f.close();
    });
    Grid()->SetFocusedSourceRow(row);
    // Opens the window by the grid's double-click signal rather than by H1Click.
    emit Grid()->DoubleClicked(row, QStringLiteral("TURADI"));
    QCOMPARE(gorulen, QStringList({QStringLiteral("Evrak Ayrıntı"), "0", "0", Alan("ALACAK", row)})
                          .join(QLatin1Char('|')));
}

void TestCariEkstre::savesAndOpensTheCardPaymentReceipt()
{
    Yukle();
    // The payment made on the page: its card's last digits and amount.
    const int row = Satir([](const QString &t, const QString &a) {
        // The payment made in initTestCase is recognised by its masked card number in the
        // description.
        return t == QLatin1String("Tahsilat") && a.contains(QLatin1String("**** 4242"));
    });
    QVERIFY(row >= 0);
    QCOMPARE(Alan("ALACAK", row), QStringLiteral("250,40"));
    // The receipt is saved in the Documents folder as sanalposodeme<receipt number>.pdf.
    const QString dosya =
        QDir(BelgelerKlasoru()).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(m_dekontNo));
    QDir().mkpath(BelgelerKlasoru());
    { // a receipt of an earlier fetch is replaced
        QFile eski(dosya);
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("eski");
    }
    QString gorulen;
    // Clicking "belgeyaz" saves the receipt and asks the shell to open it; the sequence number
    // must equal the receipt number.
    testsupport::AcilincaYap<Tayrinti_tahsilat>(this, [&](Tayrinti_tahsilat &f) {
        QPushButton *belgeyaz = testsupport::Bul<QPushButton>(f, "belgeyaz");
        gorulen = QStringLiteral("%1|%2").arg(f.Sirano()).arg(belgeyaz->isVisible());
        belgeyaz->click();
        f.close();
    });
    Grid()->SetFocusedSourceRow(row);
    m_page->H1Click();
    QCOMPARE(gorulen, QStringLiteral("%1|1").arg(m_dekontNo));
    QFile pdf(dosya);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The stale "eski" content must be gone, replaced by exactly the server's PDF.
    QCOMPARE(pdf.readAll(), m_dekontPdf);
    // Exactly one URL is opened, and it is the saved file.
    QCOMPARE(Shell().openedUrls, QList<QUrl>{QUrl::fromLocalFile(dosya)});
    QVERIFY(Shell().errors.isEmpty());
}

void TestCariEkstre::opensNothingForOtherMovements()
{
    Yukle();
    const int row =
        Satir([](const QString &t, const QString &) { return EvrakTuruBul(t) == EvrakTuru::Yok; });
    QVERIFY(row >= 0);
    bool acildi = false;
    // Any dialog at all that opens sets the flag.
    testsupport::AcilincaYap<QDialog>(this, [&](QDialog &d) {
        acildi = true;
        d.close();
    });
    Grid()->SetFocusedSourceRow(row);
    m_page->H1Click();
    // Gives a window that opens asynchronously time to appear before asserting that none did.
    QTest::qWait(50);
    QVERIFY(!acildi);
}

void TestCariEkstre::tellsTheUserWhenTheServerIsAway()
{
    platform::Connection kapali;
    // Nothing listens on port 1 of the local host, so the connection fails.
    kapali.SetParam(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    kapali.SetParam(QStringLiteral("Port"), QStringLiteral("1"));
    // Swapped in before Yukle, so the page loads through the unreachable connection.
    m_rig->bagc = kapali;
    Yukle();
    // The first wait in Yukle ends on this message, because no dataset is ever set.
    QCOMPARE(Shell().messages.size(), 1);
    QCOMPARE(Shell().messages[0].text, kBaglantiKurulamiyor);
    QCOMPARE(Shell().messages[0].kind, 1);
    QVERIFY(!m_page->EKSTRE());
    QVERIFY(Grid()->isEnabled());
}

QTEST_MAIN(TestCariEkstre)
#include "test_cariekstre.moc"
