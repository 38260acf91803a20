// The demo account data: the same seed gives the same books, and the books hold together
// (invoice totals equal their lines, every document has its statement line, every card
// payment its receipt).

#include "appserver/accounts/accountsdemo.h"
#include "appserver/data/database.h"
#include "appserver/data/demo.h"
#include "support/scratchdatabase.h"
#include "support/tabletext.h"

#include <QSqlQuery>
#include <QtTest>
#include <cmath>
#include <memory>

using testsupport::QueryText;
using testsupport::ScratchDatabase;

namespace {

// Every statement line in order.
const QString kBooks = QStringLiteral(
    "SELECT cari_id, tarih, tur, evrakno, borc, alacak FROM cari_hareket ORDER BY id");

} // namespace

// Each private slot runs as one test, and each builds its own scratch databases, so no test sees
// rows written by another.
class TestAccountsDemo : public QObject
{
    Q_OBJECT

private slots:
    void shouldGiveSameBooksForSameSeed();
    void shouldKeepInvoiceTotalsEqualToTheirLines();
    void shouldLinkEveryDocumentToOneStatementLine();
    void shouldKeepReceiptOfEveryCardPayment();

private:
    // Builds a new scratch database, seeds the core demo with 80 items, then seeds the accounts
    // demo with the given seed and m_day on top of what the core demo left.
    std::unique_ptr<ScratchDatabase> Seeded(quint32 seed);

    // A fixed day keeps the books independent of the clock; the literal '2026-06-16' in the date
    // check below is the day after it and must move with it.
    const QDate m_day{2026, 6, 15};
};

std::unique_ptr<ScratchDatabase> TestAccountsDemo::Seeded(quint32 seed)
{
    auto scratch = std::make_unique<ScratchDatabase>();
    appserver::DemoOptions demo;
    demo.items = 80;
    appserver::SeedCoreDemo(scratch->Db(), demo);
    appserver::SeedAccountsDemo(scratch->Db(), seed, m_day);
    return scratch;
}

void TestAccountsDemo::shouldGiveSameBooksForSameSeed()
{
    // Two databases share seed 7 and a third uses seed 8, so one run checks both that the books
    // repeat and that they vary.
    std::unique_ptr<ScratchDatabase> first = Seeded(7);
    std::unique_ptr<ScratchDatabase> second = Seeded(7);
    std::unique_ptr<ScratchDatabase> other = Seeded(8);
    const QString books = QueryText(first->Db(), kBooks);
    // Requiring more than 100 rows keeps the two comparisons below from passing on near-empty
    // books.
    QVERIFY(books.count(QLatin1Char('\n')) > 100);
    QCOMPARE(QueryText(second->Db(), kBooks), books);
    QVERIFY(QueryText(other->Db(), kBooks) != books);
    // Every demo customer has an account to look at, and nothing is dated after the day.
    QCOMPARE(QueryText(first->Db(),
                       QStringLiteral("SELECT COUNT(*) FROM cari c WHERE NOT EXISTS"
                                      " (SELECT 1 FROM cari_hareket h WHERE h.cari_id = c.id)")),
             QStringLiteral("0"));
    // Counts statement lines dated the day after m_day or later; any such line fails the test.
    QCOMPARE(
        QueryText(first->Db(),
                  QStringLiteral("SELECT COUNT(*) FROM cari_hareket WHERE tarih >= '2026-06-16'")),
        QStringLiteral("0"));
    // At least one exchange rate row must be seeded.
    QVERIFY(QueryText(first->Db(), QStringLiteral("SELECT COUNT(*) FROM doviz_kur")).toInt() > 0);
    // Cheques fall due later and carry their number.
    QVERIFY(QueryText(first->Db(),
                      QStringLiteral("SELECT COUNT(*) FROM tahsilat_satir WHERE cins = 'Çek'"))
                .toInt() > 0);
    // Counts cheque lines whose due date is missing, falls on or before their collection's date,
    // or whose reference is empty; the demo must leave none.
    QCOMPARE(
        QueryText(
            first->Db(),
            QStringLiteral(
                "SELECT COUNT(*) FROM tahsilat_satir l JOIN tahsilat t ON t.id = l.tahsilat_id"
                " WHERE l.cins = 'Çek' AND (l.vade IS NULL OR l.vade <= t.tarih OR l.ref = '')")),
        QStringLiteral("0"));
}

void TestAccountsDemo::shouldKeepInvoiceTotalsEqualToTheirLines()
{
    // A different seed from the other tests, so these rules are checked on other books too.
    std::unique_ptr<ScratchDatabase> db = Seeded(11);
    // Lists the invoices whose totals differ from their lines by a cent or more.
    QCOMPARE(
        QueryText(
            db->Db(),
            QStringLiteral(
                "SELECT f.evrakno FROM fatura f JOIN (SELECT fatura_id, SUM(tutar) AS tutar,"
                " SUM(toplamindirim) AS indirim, SUM(nettutar) AS net, SUM(vergi) AS vergi,"
                " COUNT(*) AS satir FROM fatura_satir GROUP BY fatura_id) l ON l.fatura_id = f.id"
                " WHERE ABS(f.toplam - l.tutar) > 0.005 OR ABS(f.toplamindirim - l.indirim) > 0.005"
                " OR ABS(f.matrah - l.net) > 0.005 OR ABS(f.kdvtutar - l.vergi) > 0.005"
                " OR ABS(f.kdvdahil - f.matrah - f.kdvtutar) > 0.005 OR l.satir = 0")),
        QString());
    // The inner join in the check above drops invoices that have no lines at all, so this separate
    // count is what catches them.
    QCOMPARE(QueryText(db->Db(),
                       QStringLiteral("SELECT COUNT(*) FROM fatura f WHERE NOT EXISTS"
                                      " (SELECT 1 FROM fatura_satir l WHERE l.fatura_id = f.id)")),
             QStringLiteral("0"));
    // At least one invoice with yon below zero must exist, so the credit-side rules checked in the
    // statement-line test get exercised.
    QVERIFY(
        QueryText(db->Db(), QStringLiteral("SELECT COUNT(*) FROM fatura WHERE yon < 0")).toInt() >
        0);
}

void TestAccountsDemo::shouldLinkEveryDocumentToOneStatementLine()
{
    std::unique_ptr<ScratchDatabase> db = Seeded(12);
    // The LEFT JOIN keeps an invoice with no statement line, and COUNT(h.id) is then 0. An invoice
    // is listed unless it has exactly one line, whose debit plus credit matches kdvdahil within
    // half a cent and which sits on the debit side when yon > 0 and on the credit side when yon <
    // 0.
    QCOMPARE(QueryText(
                 db->Db(),
                 QStringLiteral(
                     "SELECT f.evrakno FROM fatura f LEFT JOIN cari_hareket h ON h.fatura_id = f.id"
                     " GROUP BY f.id, f.evrakno, f.kdvdahil, f.yon"
                     " HAVING COUNT(h.id) <> 1 OR ABS(SUM(h.borc + h.alacak) - f.kdvdahil) > 0.005"
                     " OR (f.yon > 0 AND SUM(h.alacak) > 0) OR (f.yon < 0 AND SUM(h.borc) > 0)")),
             QString());
    // The same rule for collections: exactly one statement line each, and its amount equals tutar
    // within half a cent.
    QCOMPARE(
        QueryText(
            db->Db(),
            QStringLiteral(
                "SELECT t.evrakno FROM tahsilat t LEFT JOIN cari_hareket h ON h.tahsilat_id = t.id"
                " GROUP BY t.id, t.evrakno, t.tutar"
                " HAVING COUNT(h.id) <> 1 OR ABS(SUM(h.borc + h.alacak) - t.tutar) > 0.005")),
        QString());
}

void TestAccountsDemo::shouldKeepReceiptOfEveryCardPayment()
{
    std::unique_ptr<ScratchDatabase> db = Seeded(13);
    // Columns by index: payment id, receipt PDF, last four card digits, the collection's amount
    // and the payment's own amount.
    QSqlQuery q = db->Db().Exec(
        QStringLiteral("SELECT p.id, p.pdf, p.kartson4, t.tutar, p.tutar FROM sanalpos_odeme p"
                       " JOIN tahsilat t ON t.id = p.tahsilat_id"));
    int payments = 0;
    while (q.next()) {
        ++payments;
        // The stored receipt must begin with the PDF header bytes.
        QVERIFY(q.value(1).toByteArray().startsWith("%PDF-"));
        QCOMPARE(q.value(2).toString().size(), 4);
        // The doubles are compared exactly, so both amounts must be stored as the same value.
        QCOMPARE(q.value(3).toDouble(), q.value(4).toDouble());
    }
    // Without this count, an empty payment table would pass the loop above vacuously.
    QVERIFY(payments > 0);
    // No card payment may be left without its collection.
    QCOMPARE(
        QueryText(db->Db(),
                  QStringLiteral("SELECT COUNT(*) FROM sanalpos_odeme WHERE tahsilat_id IS NULL")),
        QStringLiteral("0"));
}

// Generates main for this test class; the moc include below is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(TestAccountsDemo)
#include "test_accounts_demo.moc"
