// The customer account through the client's proxy over HTTP: the statement with its running
// balance, the invoice and collection behind a line, card payments and their receipts, the
// balance text and overdue warning, exchange rates, and what bad input gets.

#include "accountsfixture.h"

#include "appserver/accounts/cardpayment.h"
#include "appserver/data/database.h"
#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/daynumber.h"
#include "common/core/error.h"
#include "common/core/stream.h"
#include "server/proxy/proxim.h"

#include <QSqlQuery>
#include <QtTest>
#include <functional>

using Call = std::function<QString(TServerMethods1Client &, const AccountsFixture &)>;
// Registering Call lets QTest carry a lambda in a data column for the bad-input rows.
Q_DECLARE_METATYPE(Call)

using namespace testsupport;

namespace {

// Returns the day `back` days before today as yyyy-MM-dd; a negative back gives a future date,
// e.g. Iso(t, -20) is 20 days after t, which is how due dates are written.
QString Iso(const QDate &today, int back)
{
    return today.addDays(-back).toString(Qt::ISODate);
}

} // namespace

// QtTest runs the slots in declaration order, and all of them share one fixture, connection and
// proxy. The balance and warning rows for customer 4 expect nothing booked, so they must stay
// before shouldBookCardPaymentAsCollectionWithReceipt, which books a payment for that customer.
class TestAccountsStatement : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test slot.
    void initTestCase();
    // Runs once, after the last test slot.
    void cleanupTestCase();

    void shouldListStatementWithRunningBalanceAndMarks();
    void shouldCarryBalanceIntoStatementOfDateRange();
    void shouldGiveInvoiceLinesAndTotalsOfStatementLine();
    void shouldGiveNoInvoiceOfAnotherCustomerOrOfCollection();
    void shouldGiveCollectionLinesUnderTheirTurkishNames();
    void shouldGiveCardPaymentNumberOnlyForCardPayments();
    void shouldSendWholeReceiptWithItsSize();
    void shouldGiveBalanceTextForPaymentPage_data();
    void shouldGiveBalanceTextForPaymentPage();
    void shouldWarnOfOverdueDebtOnly_data();
    void shouldWarnOfOverdueDebtOnly();
    void shouldGiveLatestExchangeRates();
    void shouldBookCardPaymentAsCollectionWithReceipt();
    void shouldRefuseBadCardPaymentWithoutBookingAnything_data();
    void shouldRefuseBadCardPaymentWithoutBookingAnything();
    void shouldAnswerBadInputWithEmptyResult_data();
    void shouldAnswerBadInputWithEmptyResult();

private:
    // Owns the seeded data that every test reads; the connection is made from it.
    std::unique_ptr<AccountsFixture> m_fixture;
    std::unique_ptr<platform::Connection> m_connection;
    // Built on a raw pointer to m_connection, so it must not outlive that connection.
    std::unique_ptr<TServerMethods1Client> m_proxy;
    // Valid only after initTestCase has built the proxy, because it dereferences it without a
    // check.
    TServerMethods1Client &Proxy() { return *m_proxy; }
};

void TestAccountsStatement::initTestCase()
{
    // Created first, because the connection is obtained from it.
    m_fixture = std::make_unique<AccountsFixture>();
    // The statements of several customers: as the type 2 user, who may see every customer.
    m_connection = std::make_unique<platform::Connection>(
        m_fixture->ConnectionAs(QStringLiteral("PC-YETKILI")));
    // Opened before the proxy is built on it.
    m_connection->Open();
    m_proxy = std::make_unique<TServerMethods1Client>(m_connection.get());
}

void TestAccountsStatement::cleanupTestCase()
{
    // The proxy goes first because it holds a pointer into the connection, and the connection goes
    // before the fixture it came from.
    m_proxy.reset();
    m_connection.reset();
    m_fixture.reset();
}

void TestAccountsStatement::shouldListStatementWithRunningBalanceAndMarks()
{
    // The argument is the customer number; it returns customer 1's whole statement.
    const platform::DataSet *statement = Proxy().CariEkstreVer(1);
    QVERIFY(statement);
    QCOMPARE(ColumnTypes(*statement),
             QStringLiteral("CARINO:Integer,TARIH:Date,TURADI:String,EVRAK:String,BORC:Float,"
                            "ALACAK:Float,KUR:String,"
                            "BAKIYE:Float,D:String,IDNO:Integer,ACIKLAMA:String,VADE:Date"));
    // Running balance of customer 1: 318.59 debit, minus 150.00 gives 168.59, minus the 168.59
    // card payment gives 0.00, plus 1200.00 gives 1200.00, minus 60.00 gives 1140.00. D is B while
    // the customer owes, and the card document number is SP followed by the card number padded to
    // 8 digits with zeros.
    const QDate t = m_fixture->today;
    // A balance back at exactly 0 carries the blank mark.
    QCOMPARE(
        RowsText(*statement,
                 {"CARINO", "TARIH", "TURADI", "EVRAK", "BORC", "ALACAK", "BAKIYE", "D", "VADE"}),
        QStringList({QStringLiteral("1|%1|Satış Faturası|SF1|318.59|0.00|318.59|B|%2")
                         .arg(Iso(t, 90), Iso(t, 60)),
                     QStringLiteral("1|%1|Tahsilat|TH1|0.00|150.00|168.59|B|null").arg(Iso(t, 40)),
                     QStringLiteral("1|%1|Tahsilat|SP%2|0.00|168.59|0.00| |null")
                         .arg(Iso(t, 20))
                         .arg(m_fixture->cardNumber, 8, 10, QLatin1Char('0')),
                     QStringLiteral("1|%1|Satış Faturası|SF2|1200.00|0.00|1200.00|B|%2")
                         .arg(Iso(t, 10), Iso(t, -20)),
                     QStringLiteral("1|%1|Satış İade Faturası|IF1|0.00|60.00|1140.00|B|null")
                         .arg(Iso(t, 3))})
            .join(QLatin1Char('\n')));
    // IDNO is the movement id behind each line, in statement order; FaturaGetir, Tahsilat and
    // SanalposSiranoVer take this id.
    QCOMPARE(RowsText(*statement, {"IDNO"}),
             QStringList({QString::number(m_fixture->sf1), QString::number(m_fixture->th1),
                          QString::number(m_fixture->card), QString::number(m_fixture->sf2),
                          QString::number(m_fixture->if1)})
                 .join(QLatin1Char('\n')));

    // Customer 3 has only a credit, so the balance is negative and marked A.
    const platform::DataSet *credit = Proxy().CariEkstreVer(3);
    QCOMPARE(RowsText(*credit, {"ALACAK", "BAKIYE", "D"}), QStringLiteral("250.00|-250.00|A"));
    // A customer with nothing booked gets a set with no rows.
    QCOMPARE(Proxy().CariEkstreVer(4)->RecordCount(), 0);
}

void TestAccountsStatement::shouldCarryBalanceIntoStatementOfDateRange()
{
    const QDate t = m_fixture->today;
    // CariEkstreVer2 takes day numbers rather than QDate values.
    const double from = platform::DateToDayNumber(t.addDays(-25));
    const double until = platform::DateToDayNumber(t.addDays(-5));
    // The dates may come in either order.
    const platform::DataSet *range = Proxy().CariEkstreVer2(1, until, from);
    // The range t-25..t-5 keeps only SP (t-20) and SF2 (t-10). The balance carries what came
    // before: 168.59 minus the 168.59 card payment gives 0.00 with the blank mark, then plus
    // 1200.00 gives 1200.00 B.
    QCOMPARE(RowsText(*range, {"EVRAK", "BAKIYE", "D"}),
             QStringLiteral("SP%1|0.00| \nSF2|1200.00|B")
                 .arg(m_fixture->cardNumber, 8, 10, QLatin1Char('0')));

    // The heading carries the totals booked before `from`, SF1's 318.59 debit and TH1's 150.00
    // credit, giving a balance of 168.59 B dated t-25.
    const platform::DataSet *heading = Proxy().CariEkstreVer2Baslik(1, from);
    QCOMPARE(ColumnTypes(*heading),
             QStringLiteral("CARINO:Integer,CARIKOD:String,CARIADI:String,TARIH:Date,BORC:Float,"
                            "ALACAK:Float,BAKIYE:Float,D:String"));
    QCOMPARE(
        RowsText(*heading, {"CARIKOD", "CARIADI", "TARIH", "BORC", "ALACAK", "BAKIYE", "D"}),
        QStringLiteral("120.01.001|ÖZ KARDEŞLER OTO|%1|318.59|150.00|168.59|B").arg(Iso(t, 25)));
    // An unknown customer gets an empty heading, not an error.
    QCOMPARE(Proxy().CariEkstreVer2Baslik(999, from)->RecordCount(), 0);
}

void TestAccountsStatement::shouldGiveInvoiceLinesAndTotalsOfStatementLine()
{
    // The second argument is the statement line's IDNO, here SF1's movement id.
    const platform::DataSet *lines = Proxy().FaturaGetir(1, int(m_fixture->sf1));
    // With a name list, only those columns are checked, in that order. In the row check below,
    // OEM-2 is 3 x 33.33 = 99.99; 10% off gives 89.991, then 5% off that gives 85.49. The total
    // discount is 14.50, the net unit price is 85.49 / 3 rounded to 28.50, and the tax is 20% of
    // 85.49 rounded to 17.10.
    QCOMPARE(
        ColumnTypes(*lines, {"OEMNO",
                             "STOKADI",
                             "FINISHKOD",
                             "MARKA",
                             "MODEL",
                             "ANAGRUP",
                             "BIRIM",
                             "STOKHAR_MIKTAR",
                             "STOKHAR_TLBIRIMFIYATI",
                             "STOKHAR_TLTUTAR",
                             "STOKHAR_INDIRIM1",
                             "STOKHAR_INDIRIM2",
                             "KDV",
                             "STOKHAR_TOPLAMINDIRIM",
                             "STOKHAR_TOPLAMMASRAF",
                             "STOKHAR_NETTLBIRIMFIYATI",
                             "STOKHAR_NETTLTUTAR",
                             "OZELKOD",
                             "BARKOD",
                             "STOKHAR_HAREKETTARIHI",
                             "STOKHAR_HAREKETTIPI2",
                             "EVRAKNO",
                             "STOKHAR_TLVERGI",
                             "IRSALIYEEVRAKNO",
                             "STOKHAR_IRSTARIHI",
                             "SATIRACIKLMASI",
                             "STOKHAR_SAAT",
                             "STOKHAR_VADE",
                             "SIPARISEVRAKNO",
                             "SIPARISTARIHI",
                             "IRSALIYETIP2",
                             "STOKHAR_INDIRIM8",
                             "STOKHAR_KURTL",
                             "SATICIADI",
                             "STOKHAR_CARINO",
                             "ENADI"}),
        QStringLiteral(
            "OEMNO:String,STOKADI:String,FINISHKOD:String,MARKA:String,MODEL:String,ANAGRUP:String,"
            "BIRIM:String,STOKHAR_MIKTAR:Float,STOKHAR_TLBIRIMFIYATI:Float,STOKHAR_TLTUTAR:Float,"
            "STOKHAR_INDIRIM1:Float,STOKHAR_INDIRIM2:Float,KDV:Float,STOKHAR_TOPLAMINDIRIM:Float,"
            "STOKHAR_TOPLAMMASRAF:Float,STOKHAR_NETTLBIRIMFIYATI:Float,STOKHAR_NETTLTUTAR:Float,"
            "OZELKOD:String,BARKOD:String,STOKHAR_HAREKETTARIHI:Date,STOKHAR_HAREKETTIPI2:String,"
            "EVRAKNO:String,STOKHAR_TLVERGI:Float,IRSALIYEEVRAKNO:String,STOKHAR_IRSTARIHI:Date,"
            "SATIRACIKLMASI:String,STOKHAR_SAAT:String,STOKHAR_VADE:Integer,SIPARISEVRAKNO:String,"
            "SIPARISTARIHI:Date,IRSALIYETIP2:String,STOKHAR_INDIRIM8:Float,STOKHAR_KURTL:Float,"
            "SATICIADI:String,STOKHAR_CARINO:Integer,ENADI:String"));
    // Gross, discounts applied one after the other, net, tax: each rounded to cents.
    QCOMPARE(
        RowsText(*lines, {"OEMNO", "STOKHAR_MIKTAR", "STOKHAR_TLBIRIMFIYATI", "STOKHAR_TLTUTAR",
                          "STOKHAR_INDIRIM1", "STOKHAR_INDIRIM2", "STOKHAR_TOPLAMINDIRIM",
                          "STOKHAR_NETTLBIRIMFIYATI", "STOKHAR_NETTLTUTAR", "STOKHAR_TLVERGI"}),
        QStringLiteral("OEM-1|2.00|100.00|200.00|10.00|0.00|20.00|90.00|180.00|36.00\n"
                       "OEM-2|3.00|33.33|99.99|10.00|5.00|14.50|28.50|85.49|17.10"));
    // The window's header labels come from the last line.
    QCOMPARE(RowsText(*lines, {"STOKHAR_HAREKETTARIHI", "STOKHAR_HAREKETTIPI2", "SATICIADI",
                               "EVRAKNO", "STOKHAR_VADE", "STOKHAR_SAAT"})
                 .section(QLatin1Char('\n'), 1),
             QStringLiteral("%1|Satış Faturası|AHMET SATICI|SF1|30|09:30")
                 .arg(Iso(m_fixture->today, 90)));

    // Totals are the sums of the two lines: 200.00 + 99.99 = 299.99, discount 20.00 + 14.50 =
    // 34.50, base 180.00 + 85.49 = 265.49, tax 36.00 + 17.10 = 53.10, and 265.49 + 53.10 = 318.59,
    // which is SF1's debit on the statement.
    const platform::DataSet *totals = Proxy().FaturaAltGetir(int(m_fixture->sf1));
    QCOMPARE(RowsText(*totals, {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"}),
             QStringLiteral("299.99|34.50|265.49|53.10|318.59"));
    QCOMPARE(ColumnTypes(*totals, {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"}),
             QStringLiteral(
                 "TOPLAM:Float,TOPLAMINDIRIM:Float,MATRAH:Float,KDVTUTAR:Float,KDVDAHIL:Float"));
}

void TestAccountsStatement::shouldGiveNoInvoiceOfAnotherCustomerOrOfCollection()
{
    // Customer 2 asking for customer 1's invoice line gets nothing.
    QCOMPARE(Proxy().FaturaGetir(2, int(m_fixture->sf1))->RecordCount(), 0);
    // A collection's movement id is not an invoice, so it gives no lines.
    QCOMPARE(Proxy().FaturaGetir(1, int(m_fixture->th1))->RecordCount(), 0);
    QCOMPARE(Proxy().FaturaAltGetir(int(m_fixture->th1))->RecordCount(), 0);
    // The columns are there all the same, so the window's labels find their fields.
    QVERIFY(Proxy().FaturaAltGetir(int(m_fixture->th1))->FindField(QStringLiteral("KDVDAHIL")));
}

void TestAccountsStatement::shouldGiveCollectionLinesUnderTheirTurkishNames()
{
    // Column names are Turkish, some with spaces or non-ASCII letters, so lookups must use the
    // exact text.
    const platform::DataSet *lines = Proxy().Tahsilat(int(m_fixture->th1));
    QCOMPARE(
        ColumnTypes(*lines),
        QStringLiteral("Tarih:Date,Türü:String,Cins:String,EvrakNo:String,Vade:Date,Tutar:Float,"
                       "Kur:String,KurTL:Float,Açıklama:String,Döviz Tutar:Float,Ref:String,"
                       "Saat:String"));
    const QDate t = m_fixture->today;
    // TH1 is split into 100.00 cash and a 50.00 cheque, making up its 150.00 credit on the
    // statement. Only the cheque has a due date (30 days ahead) and a reference; cash shows null
    // and an empty Ref.
    QCOMPARE(RowsText(*lines, {"Tarih", "Türü", "Cins", "EvrakNo", "Vade", "Tutar", "Açıklama",
                               "Ref", "Saat"}),
             QStringLiteral("%1|Tahsilat|Nakit|TH1|null|100.00|Elden tahsilat||11:15\n"
                            "%1|Tahsilat|Çek|TH1|%2|50.00|Elden tahsilat|ÇEK-77|11:15")
                 .arg(Iso(t, 40), Iso(t, -30)));
    // An invoice's movement id gives no collection lines.
    QCOMPARE(Proxy().Tahsilat(int(m_fixture->sf1))->RecordCount(), 0);
}

void TestAccountsStatement::shouldGiveCardPaymentNumberOnlyForCardPayments()
{
    // The card line's movement id maps to its receipt number; any other kind of line maps to 0.
    QCOMPARE(Proxy().SanalposSiranoVer(int(m_fixture->card)), m_fixture->cardNumber);
    // A positive number keeps the real answer apart from the 0 given for other lines.
    QVERIFY(m_fixture->cardNumber > 0);
    QCOMPARE(Proxy().SanalposSiranoVer(int(m_fixture->th1)), 0);
    QCOMPARE(Proxy().SanalposSiranoVer(int(m_fixture->sf1)), 0);
    const platform::DataSet *lines = Proxy().Tahsilat(int(m_fixture->card));
    // The card collection's amount equals the 168.59 credit of the SP statement line.
    QCOMPARE(RowsText(*lines, {"Cins", "Tutar", "Ref"}),
             QStringLiteral("Kredi Kartı|168.59|123456"));
}

void TestAccountsStatement::shouldSendWholeReceiptWithItsSize()
{
    // Preset to -1 so the test can see that the call writes the size.
    qint64 size = -1;
    // This call takes the receipt number, not the movement id.
    platform::MemoryStream *stream = Proxy().SAnalPosPdfVer(m_fixture->cardNumber, size);
    QVERIFY(stream);
    // The stream is rewound to the start before it is read.
    stream->Seek(0);
    const QByteArray pdf = platform::ReadAllInPieces(*stream);
    QVERIFY(size > 1024);
    // The size reported through the out-parameter must match the bytes actually read.
    QCOMPARE(pdf.size(), size);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));

    size = -1;
    // For an unknown receipt number the stream returned is still dereferenced, and both it and the
    // size must be empty.
    stream = Proxy().SAnalPosPdfVer(99999, size);
    QCOMPARE(size, 0);
    QCOMPARE(stream->Size(), 0);
}

void TestAccountsStatement::shouldGiveBalanceTextForPaymentPage_data()
{
    QTest::addColumn<int>("carino");
    QTest::addColumn<QString>("text");
    // Customer 1's balance is the 1140.00 on the last line of its statement.
    QTest::newRow("debtor") << 1 << QStringLiteral("1140.00");
    QTest::newRow("overdue debtor") << 2 << QStringLiteral("500.00");
    // A credit balance is given with a minus sign.
    QTest::newRow("in credit") << 3 << QStringLiteral("-250.00");
    QTest::newRow("nothing booked") << 4 << QStringLiteral("0.00");
    // An unknown or negative customer gets an empty string, unlike "0.00" for a known customer
    // with nothing booked.
    QTest::newRow("unknown customer") << 999 << QString();
    QTest::newRow("negative number") << -1 << QString();
}

void TestAccountsStatement::shouldGiveBalanceTextForPaymentPage()
{
    QFETCH(int, carino);
    QFETCH(QString, text);
    QCOMPARE(Proxy().CariDurumVer(carino), text);
}

void TestAccountsStatement::shouldWarnOfOverdueDebtOnly_data()
{
    QTest::addColumn<int>("carino");
    QTest::addColumn<QString>("warning");
    // The expected due date comes from the clock, 40 days back, written as dd.MM.yyyy, so this
    // row's text changes from day to day.
    const QString due = QDate::currentDate().addDays(-40).toString(QStringLiteral("dd.MM.yyyy"));
    // Customer 1's credits of 150.00 + 168.59 = 318.59 fully cover SF1, which fell due at t-60,
    // and SF2 is not due until t+20, so nothing is overdue.
    QTest::newRow("old debt paid by credits in due order") << 1 << QString();
    // The amount is written with a decimal comma and followed by the number of days overdue.
    QTest::newRow("part of a debt past due")
        << 2
        << QStringLiteral(
               "Vadesi geçmiş 500,00 TL borcunuz bulunmaktadır. En eski vade: %1 (40 gün)")
               .arg(due);
    QTest::newRow("in credit") << 3 << QString();
    QTest::newRow("nothing booked") << 4 << QString();
    QTest::newRow("unknown customer") << 999 << QString();
}

void TestAccountsStatement::shouldWarnOfOverdueDebtOnly()
{
    QFETCH(int, carino);
    QFETCH(QString, warning);
    QCOMPARE(Proxy().CariVadeGunGecmismiBul(carino), warning);
}

void TestAccountsStatement::shouldGiveLatestExchangeRates()
{
    double usd = 0, eur = 0;
    // Returns 1 and fills both rates through the reference arguments.
    QCOMPARE(Proxy().KurlariAl(usd, eur), 1);
    // The rates are compared exactly as doubles.
    QCOMPARE(usd, 32.45);
    QCOMPARE(eur, 35.2);
}

void TestAccountsStatement::shouldBookCardPaymentAsCollectionWithReceipt()
{
    // The payment is written straight to the database, then read back through the proxy.
    appserver::accounts::CardPayment payment;
    payment.customerId = 4;
    payment.amount = 1234.565; // half a cent rounds away from zero
    payment.cardDigits = QStringLiteral("5400-0000-0000-9876");
    payment.cardHolder = QStringLiteral("FATMA ŞAHİN");
    const appserver::accounts::CardPaymentReceipt receipt =
        RecordCardPayment(m_fixture->Db(), payment);

    const platform::DataSet *statement = Proxy().CariEkstreVer(4);
    // 1234.565 is booked as a 1234.57 credit, which leaves customer 4 at -1234.57 marked A, and
    // the line's IDNO is the new movement id.
    QCOMPARE(RowsText(*statement, {"TURADI", "BORC", "ALACAK", "BAKIYE", "D", "IDNO"}),
             QStringLiteral("Tahsilat|0.00|1234.57|-1234.57|A|%1").arg(receipt.movementId));
    // The new movement id maps to the new receipt number.
    QCOMPARE(Proxy().SanalposSiranoVer(int(receipt.movementId)), receipt.number);
    qint64 size = 0;
    platform::MemoryStream *stream = Proxy().SAnalPosPdfVer(receipt.number, size);
    // The bytes served must match the PDF that RecordCardPayment returned.
    QCOMPARE(platform::ReadAllInPieces(*stream), receipt.pdf);
    QCOMPARE(size, receipt.pdf.size());

    // Only the last four digits of the card are kept anywhere.
    QSqlQuery stored = m_fixture->Db().Exec(
        QStringLiteral("SELECT kartson4, kartsahibi, tutar FROM sanalpos_odeme WHERE id = ?"),
        {receipt.number});
    QVERIFY(stored.next());
    // Dashes and all but the last four digits are dropped from the stored card number.
    QCOMPARE(stored.value(0).toString(), QStringLiteral("9876"));
    QCOMPARE(stored.value(1).toString(), QStringLiteral("FATMA ŞAHİN"));
    // The stored amount is the rounded one.
    QCOMPARE(stored.value(2).toDouble(), 1234.57);
}

// Each row gives the payment fields and the exact error message expected.
void TestAccountsStatement::shouldRefuseBadCardPaymentWithoutBookingAnything_data()
{
    QTest::addColumn<int>("carino");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown customer") << 999 << 10.0 << "1234"
                                      << ""
                                      << "Cari bulunamadı: 999";
    // Customer 0 is refused like an unknown one, and the message names the number.
    QTest::newRow("no customer") << 0 << 10.0 << "1234"
                                 << ""
                                 << "Cari bulunamadı: 0";
    QTest::newRow("negative amount")
        << 1 << -5.0 << "1234"
        << ""
        << "Ödeme tutarı 0,01 ile 10.000.000,00 TL arasında olmalıdır.";
    // 0.004 is below one cent, so it falls outside the allowed range just as a negative amount
    // does.
    QTest::newRow("less than a cent")
        << 1 << 0.004 << "1234"
        << ""
        << "Ödeme tutarı 0,01 ile 10.000.000,00 TL arasında olmalıdır.";
    QTest::newRow("too much") << 1 << 10000000.01 << "1234"
                              << ""
                              << "Ödeme tutarı 0,01 ile 10.000.000,00 TL arasında olmalıdır.";
    // NaN gets its own message instead of the range message.
    QTest::newRow("not a number") << 1 << qQNaN() << "1234"
                                  << ""
                                  << "Ödeme tutarı geçersiz.";
    // Letters, three digits and twenty digits are each refused.
    QTest::newRow("letters in card") << 1 << 10.0 << "12ab"
                                     << ""
                                     << "Kart numarası geçersiz.";
    QTest::newRow("three digits") << 1 << 10.0 << "123"
                                  << ""
                                  << "Kart numarası geçersiz.";
    QTest::newRow("twenty digits") << 1 << 10.0 << QString(20, QLatin1Char('1')) << ""
                                   << "Kart numarası geçersiz.";
    // 101 characters is over the limit for the holder's name.
    QTest::newRow("overlong holder")
        << 1 << 10.0 << "1234" << QString(101, QLatin1Char('A')) << "Kart sahibinin adı çok uzun.";
}

void TestAccountsStatement::shouldRefuseBadCardPaymentWithoutBookingAnything()
{
    QFETCH(int, carino);
    QFETCH(double, amount);
    QFETCH(QString, digits);
    QFETCH(QString, holder);
    QFETCH(QString, error);
    // Row counts are taken before the call, so a partly written payment would show up below.
    const qint64 movements = m_fixture->Count(QStringLiteral("cari_hareket"));
    const qint64 payments = m_fixture->Count(QStringLiteral("sanalpos_odeme"));
    const qint64 collections = m_fixture->Count(QStringLiteral("tahsilat"));
    appserver::accounts::CardPayment payment;
    payment.customerId = carino;
    payment.amount = amount;
    payment.cardDigits = digits;
    payment.cardHolder = holder;
    try {
        RecordCardPayment(m_fixture->Db(), payment);
        // Reached only if RecordCardPayment returned without throwing.
        QFAIL("the payment was booked");
    } catch (const platform::Error &e) {
        QCOMPARE(e.Message(), error);
    }
    // All three tables must keep their counts after the refusal.
    QCOMPARE(m_fixture->Count(QStringLiteral("cari_hareket")), movements);
    QCOMPARE(m_fixture->Count(QStringLiteral("sanalpos_odeme")), payments);
    QCOMPARE(m_fixture->Count(QStringLiteral("tahsilat")), collections);
}

// Each row's lambda makes one bad call and turns its answer into text, so counts, sizes and error
// messages can share one column.
void TestAccountsStatement::shouldAnswerBadInputWithEmptyResult_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("answer");
    QTest::newRow("statement of a negative customer")
        << Call([](TServerMethods1Client &p, const AccountsFixture &) {
               return QString::number(p.CariEkstreVer(-7)->RecordCount());
           })
        << "0";
    QTest::newRow("invoice of a negative line")
        << Call([](TServerMethods1Client &p, const AccountsFixture &) {
               return QString::number(p.FaturaGetir(1, -5)->RecordCount());
           })
        << "0";
    QTest::newRow("totals of an unknown line")
        << Call([](TServerMethods1Client &p, const AccountsFixture &) {
               // The largest int value is used as a line id that does not exist.
               return QString::number(p.FaturaAltGetir(2147483647)->RecordCount());
           })
        << "0";
    QTest::newRow("collection of line 0")
        << Call([](TServerMethods1Client &p, const AccountsFixture &) {
               return QString::number(p.Tahsilat(0)->RecordCount());
           })
        << "0";
    QTest::newRow("card payment of a negative line")
        << Call([](TServerMethods1Client &p, const AccountsFixture &) {
               return QString::number(p.SanalposSiranoVer(-1));
           })
        << "0";
    QTest::newRow("receipt of a negative number")
        << Call([](TServerMethods1Client &p, const AccountsFixture &) {
               qint64 size = -1;
               // The returned stream is not used; only the size is checked.
               p.SAnalPosPdfVer(-3, size);
               return QString::number(size);
           })
        << "0";
    QTest::newRow("range with a date out of the calendar")
        << Call([](TServerMethods1Client &p, const AccountsFixture &) {
               try {
                   // 1e9 is not a calendar day, but 45000 is, and the error names tarih1, the
                   // first date argument.
                   p.CariEkstreVer2(1, 1e9, 45000);
                   return QStringLiteral("answered");
               } catch (const platform::Error &e) {
                   return e.Message();
               }
           })
        << "Geçersiz tarih (tarih1)";
}

void TestAccountsStatement::shouldAnswerBadInputWithEmptyResult()
{
    QFETCH(Call, call);
    QFETCH(QString, answer);
    // Every lambda gets the fixture, though none of them uses it.
    QCOMPARE(call(Proxy(), *m_fixture), answer);
    // The server is still answering.
    QCOMPARE(Proxy().CariDurumVer(1), QStringLiteral("1140.00"));
}

// Generates main for this test class; the moc include below is needed for the Q_OBJECT class
// declared in this .cpp.
QTEST_MAIN(TestAccountsStatement)
#include "test_accounts_statement.moc"
