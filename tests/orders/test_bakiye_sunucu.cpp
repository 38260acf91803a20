/*
 * Exercises the back-order form against a demo server that is started once for the whole run. Each
 * test begins with a fresh recording shell, a connection, the demo dealer's session info fetched
 * over the proxy, and a form that has already loaded its list; cleanup destroys the form first and
 * then the shell. A test focuses a grid line, queues a Yes for the shell's question, triggers an
 * action, and then reads the reloaded dataset. Lines are found again by STOKHAR_NO because their
 * row positions can change after a reload.
 */
#include "orders/bakiyedegistiru.h"
#include "orders/bakiyesiparisleru.h"

#include "common/core/dataset.h"
#include "common/records/baglantiu.h"
#include "platform/connection.h"
#include "platform/gridview.h"
#include "server/proxy/proxim.h"
#include "session/common/sayfakiti.h"
#include "support/bul.h"
#include "support/demoserver.h"
#include "support/recordingshell.h"

#include <QAction>
#include <QApplication>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

// The back-order list of the demo dealer against the real server: a change shows in the reload
// that follows it, a deleted balance is gone, and another customer's record changes nothing.
class TestBakiyeSunucu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheChangedBalanceAfterTheReload();
    void dropsADeletedBalance();
    void changesNothingForAnotherCustomersRecord();

private:
    int Focus(int row); // focuses a line; returns its STOKHAR_NO
    int Row(int stokharNo) const;
    platform::GridView &Grid() const
    {
        return *testsupport::Bul<platform::GridView>(*m_form, "cxGrid2");
    }
    platform::DataSet *Lines() const { return Grid().Data(); } // the list as loaded
    void Trigger(const char *action) { testsupport::Bul<QAction>(*m_form, action)->trigger(); }
    testsupport::RecordingShell &Shell() { return **m_shell; }

    std::unique_ptr<testsupport::DemoServer> m_server;
    std::unique_ptr<testsupport::ShellGuard> m_shell;
    platform::Connection m_bagc;
    TSonucBilgisi m_bilgi;
    std::unique_ptr<Tbakiyesiparisler> m_form;
};

void TestBakiyeSunucu::initTestCase()
{
    m_server = std::make_unique<testsupport::DemoServer>(200);
}

void TestBakiyeSunucu::init()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_shell = std::make_unique<testsupport::ShellGuard>();
    // The form uses m_bagc. The separate connection in the block below is opened only to fetch the
    // session info, and it goes out of scope before the form is built.
    m_bagc = m_server->connection();
    {
        platform::Connection c = m_server->connection();
        c.Open();
        TServerMethods1Client proxy(&c);
        // The form is given the address of m_bilgi, so any later change to its CARINO reaches the
        // form's next command and reload. The third test depends on this.
        m_bilgi.Kopyala(*proxy.BuyukGetir(QStringLiteral("DEMO-PC-0000")));
    }
    m_form = std::make_unique<Tbakiyesiparisler>(SayfaBaglami{nullptr, &m_bilgi, &m_bagc},
                                                 BakiyeYeri::Pencere);
    m_form->resize(1300, 700);
    m_form->show();
    m_form->BakiyeAlalim();
    // At least two lines are required because dropsADeletedBalance focuses row 1.
    QVERIFY(Lines());
    QVERIFY(Lines()->RecordCount() >= 2);
}

void TestBakiyeSunucu::cleanup()
{
    // The form is released before the shell guard, which is the reverse of the order init creates
    // them in.
    m_form.reset();
    m_shell.reset();
}

int TestBakiyeSunucu::Focus(int row)
{
    QTableView &table = Grid().Table();
    table.setCurrentIndex(table.model()->index(row, 1));
    // The current index is a view row. FocusedSourceRow maps it back to the dataset row before
    // STOKHAR_NO is read.
    const int source = Grid().FocusedSourceRow();
    return int(Lines()->FieldByName("STOKHAR_NO").IntAt(source));
}

// Performs a linear search of the loaded list and returns -1 when the line is gone, which
// dropsADeletedBalance checks for.
int TestBakiyeSunucu::Row(int stokharNo) const
{
    const platform::DataSet &d = *Lines();
    for (int r = 0; r < d.RecordCount(); ++r)
        if (d.FieldByName("STOKHAR_NO").IntAt(r) == stokharNo)
            return r;
    return -1;
}

void TestBakiyeSunucu::showsTheChangedBalanceAfterTheReload()
{
    const int line = Focus(0);
    const double before = Lines()->FieldByName("KALAN").FloatAt(Row(line));
    // This always differs from the old balance: a balance of 5 becomes 1, and a balance of 1 or
    // less becomes 2.
    const double newBalance = before > 1 ? 1 : 2;
    Shell().answers.push_back(platform::ResultYes);
    // A zero-delay shot runs only once the dialog's own event loop spins, so by then the change
    // dialog is the active modal widget.
    QTimer::singleShot(0, this, [newBalance] {
        auto *dialog = qobject_cast<Tbakiyedegistir *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        testsupport::Bul<QSpinBox>(*dialog, "adet")->setValue(int(newBalance));
        dialog->accept();
    });
    Trigger("B2");
    QCOMPARE(Shell().errors, QStringList{});
    QCOMPARE(Shell().messages.last().text, QStringLiteral("Bakiye Değiştirildi !"));
    // The line is looked up again because the reload may have moved it.
    QVERIFY(Row(line) >= 0);
    QCOMPARE(Lines()->FieldByName("KALAN").FloatAt(Row(line)), newBalance);
}

void TestBakiyeSunucu::dropsADeletedBalance()
{
    const int count = Lines()->RecordCount();
    const int line = Focus(1);
    Shell().answers.push_back(platform::ResultYes);
    Trigger("B1");
    QCOMPARE(Shell().errors, QStringList{});
    QCOMPARE(Lines()->RecordCount(), count - 1);
    QCOMPARE(Row(line), -1);
}

void TestBakiyeSunucu::changesNothingForAnotherCustomersRecord()
{
    const int count = Lines()->RecordCount();
    // With CARINO one higher, the session no longer matches the focused line's customer, so the
    // server refuses the delete.
    m_bilgi.SetCARINO(m_bilgi.CARINO() + 1); // a record forged for the next customer
    Focus(0);
    Shell().answers.push_back(platform::ResultYes);
    Trigger("B1");
    // The refusal reaches the default error display; no reload follows it.
    QCOMPARE(Shell().errors.size(), 1);
    // The customer is restored before the reload so that the count is compared against the
    // original customer's list.
    m_bilgi.SetCARINO(m_bilgi.CARINO() - 1);
    m_form->BakiyeAlalim();
    QCOMPARE(Lines()->RecordCount(), count);
}

QTEST_MAIN(TestBakiyeSunucu)
#include "test_bakiye_sunucu.moc"
