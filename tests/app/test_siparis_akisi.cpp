#include "app/unit1.h"

#include "catalogue/stokayarintiu.h"
#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "orders/onaysipu.h"
#include "orders/sepetsayfasi.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "server/proxy/proxim.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/recordingshell.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// A dealer's order from search to the server, through the main window's own pages, against
// the real server.
class TestSiparisAkisi : public QObject
{
    Q_OBJECT

private slots:
    void findsAddsSelectsAndSendsAnOrder();
};

namespace {

int Orders(platform::Connection connection, int carino)
{
    connection.Open();
    TServerMethods1Client proxy(&connection);
    return proxy.OncekiSiparisler(carino)->RecordCount();
}

// Answers the next modal dialogs: the stock detail dialog with a quantity, the confirmation
// with "Evet".
void AnswerDialogs(QTimer &timer, int quantity)
{
    QObject::connect(&timer, &QTimer::timeout, [quantity] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *detail = qobject_cast<Tstokayarinti *>(modal)) {
            testsupport::Bul<QSpinBox>(*detail, "adet")->setValue(quantity);
            testsupport::Bul<QPushButton>(*detail, "ParcaliTus1")->click();
        } else if (auto *confirm = qobject_cast<TONAYSIP *>(modal)) {
            testsupport::Bul<QPushButton>(*confirm, "Button1")->click();
        }
    });
    timer.start(20);
}

} // namespace

void TestSiparisAkisi::findsAddsSelectsAndSendsAnOrder()
{
    testsupport::DemoServer server(300);
    testsupport::ShellGuard shell;
    auto bagc = std::make_unique<platform::Connection>();
    bagc->SetParam("HostName", "127.0.0.1");
    bagc->SetParam("Port", QString::number(server.port()));
    // What the sign-in leaves on the connection: the demo dealer's credentials.
    bagc->SetCredentials("BAYI", "1234", "DEMO-PC-0000");
    auto bilgi = std::make_unique<TSonucBilgisi>();
    {
        platform::Connection c = server.connection();
        c.Open();
        TServerMethods1Client proxy(&c);
        bilgi->Kopyala(*proxy.BuyukGetir("DEMO-PC-0000")); // what the sign-in leaves
    }
    const int carino = bilgi->CARINO();
    TForm1 form(std::move(bagc), std::move(bilgi));
    const int ordersBefore = Orders(server.connection(), carino);
    form.show();

    // Search, as the user does: the text and Enter.
    auto *araedit = testsupport::Bul<QLineEdit>(form, "araedit");
    auto *grid = testsupport::Bul<platform::GridView>(form, "cxGrid1");
    araedit->setText(QStringLiteral("FREN BALATASI"));
    QTest::keyClick(araedit, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(araedit->isEnabled() && grid->Data(), 10000);
    const int found = grid->Data()->RecordCount();
    QVERIFY(found > 0);
    auto *sayfalar = testsupport::Bul<QTabWidget>(form, "sPageControl1");
    QCOMPARE(sayfalar->tabText(0), QString::number(found) + QStringLiteral("=Stok Listesi"));

    // Add the first row with quantity 2: a double click on it.
    QTimer answers;
    AnswerDialogs(answers, 2);
    platform::DataSet &stok = *grid->Data();
    const int stokno = int(stok.FieldByName("STOK_STOKNO").IntAt(0));
    emit grid->DoubleClicked(0, QStringLiteral("ADI"));
    const SepetSayfasi *sepetSayfasi = form.findChild<SepetSayfasi *>();
    QVERIFY(sepetSayfasi);
    platform::DataSet *sepet = sepetSayfasi->sepet();
    QVERIFY(sepet);
    QVERIFY(sepet->Locate("STOKNO", stokno));
    QCOMPARE(sepet->FieldByName("MIKTAR").AsFloat(), 2.0);

    // Select every line and send with a note.
    QWidget &sepetSekmesi = *testsupport::Bul<QWidget>(form, "ssepet");
    testsupport::Bul<QPushButton>(sepetSekmesi, "Button4")->click();
    const int lines = sepetSayfasi->sepet()->RecordCount();
    auto *aciklamagir = testsupport::Bul<QPlainTextEdit>(sepetSekmesi, "aciklamagir");
    aciklamagir->setPlainText(QStringLiteral("Cuma teslim"));
    testsupport::Bul<QPushButton>(sepetSekmesi, "Button1")->click();

    QVERIFY(shell->messages.size() >= 1);
    QCOMPARE(shell->messages.last().text, QStringLiteral("Siparişiniz Gönderildi !"));
    QVERIFY(aciklamagir->toPlainText().isEmpty());
    QCOMPARE(sepetSayfasi->sepet()->RecordCount(), 0); // reloaded: everything was sent
    QCOMPARE(Orders(server.connection(), carino), ordersBefore + 1);
    QVERIFY(lines >= 1);
}

QTEST_MAIN(TestSiparisAkisi)
#include "test_siparis_akisi.moc"
