/*
 * Checks the basket and order total functions with data-driven cases. Baskets come from
 * testsupport::Sepet, built from "SEC TUTAR INDIRIMTUTAR VERGITUTARI" strings; order lines come
 * from Satirlar, which adds a KDV rate column. Panel and Vergili turn the results into text
 * through TutarYazisi, and init sets the Turkish locale so expected values read like 1.234,50. The
 * cases fix which lines count, rounding after each addition, the above-1,00 rule for showing the
 * discount and VAT rows, and that SepetToplamHesapla and SiparisToplamHesapla agree on the same
 * lines.
 */
#include "sepetfixture.h"

#include "orders/sepettoplam.h"

#include <QLocale>
#include <QTest>

// The basket's totals panel: which lines count, rounding after every addition, and when the
// discount and VAT rows appear.
class TestSepetToplam : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function, so each one formats with a comma decimal and
    // dot thousands.
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void addsUpTheSelectedLines_data();
    void addsUpTheSelectedLines();
    void givesZerosForABasketNotLoaded();
    void leavesTheCursorWhereItWas();
    void addsUpEveryLineOfAnOrder_data();
    void addsUpEveryLineOfAnOrder();
    void givesAnOrderTheBasketsTotals_data();
    void givesAnOrderTheBasketsTotals();
    void takesTheTaxFromTheLinesRate_data();
    void takesTheTaxFromTheLinesRate();
};

namespace {

// Toplam|İndirim|Ara|Vergi|Genel|discount row|VAT row, as the panel shows them.
QString Panel(const SepetToplamlari &t)
{
    // The last two fields show the row's name when it is visible and "-" when it is hidden.
    return QStringList{TutarYazisi(t.toplam),
                       TutarYazisi(t.indirim),
                       TutarYazisi(t.ara),
                       TutarYazisi(t.vergi),
                       TutarYazisi(t.genel),
                       t.IndirimGorunur() ? QStringLiteral("indirim") : QStringLiteral("-"),
                       t.VergiGorunur() ? QStringLiteral("vergi") : QStringLiteral("-")}
        .join(QLatin1Char('|'));
}

} // namespace

void TestSepetToplam::addsUpTheSelectedLines_data()
{
    QTest::addColumn<QStringList>("satirlar"); // "SEC TUTAR INDIRIMTUTAR VERGITUTARI"
    QTest::addColumn<QString>("panel");

    QTest::newRow("empty basket") << QStringList{} << "0,00|0,00|0,00|0,00|0,00|-|-";
    QTest::newRow("lines but none selected")
        << QStringList{"0 100 20 16", "0 250 0 50"} << "0,00|0,00|0,00|0,00|0,00|-|-";
    // Only SEC 1 counts: 100 − 10 = 90 net, plus 18 tax, gives 108. A SEC of 2, an empty SEC and
    // SEC 0 are all left out.
    QTest::newRow("only SEC = 1 counts; empty and 2 do not")
        << QStringList{"1 100 10 18", "2 1000 100 180", "- 500 50 90", "0 7 0 1"}
        << "100,00|10,00|90,00|18,00|108,00|indirim|vergi";
    // 1000 + 234,5 = 1.234,50; minus 150 gives 1.084,50. The tax is 153 + 42,21 = 195,21, so the
    // grand total is 1.279,71.
    QTest::newRow("two selected lines") << QStringList{"1 1000 150 153", "1 234.5 0 42.21"}
                                        << "1.234,50|150,00|1.084,50|195,21|1.279,71|indirim|vergi";
    // Three half cents: rounded after every addition they make 0,03; rounded once at the end,
    // 0,02.
    QTest::newRow("rounded after every addition")
        << QStringList{"1 0.005 0.005 0.005", "1 0.005 0.005 0.005", "1 0.005 0.005 0.005"}
        << "0,03|0,03|0,00|0,03|0,03|-|-";
    // Each 10,004 rounds to 10,00 as it is added, giving 30,00 and not 30,012 rounded to 30,01.
    QTest::newRow("each line's own fractions rounded as they come")
        << QStringList{"1 10.004 0 0", "1 10.004 0 0", "1 10.004 0 0"}
        << "30,00|0,00|30,00|0,00|30,00|-|-";
    // The two halves make exactly 1,00 of discount and of VAT. A row shows only above 1,00, so
    // both stay hidden.
    QTest::newRow("discount and VAT of exactly 1,00 stay hidden")
        << QStringList{"1 50 0.5 0.5", "1 50 0.5 0.5"} << "100,00|1,00|99,00|1,00|100,00|-|-";
    QTest::newRow("1,01 is shown") << QStringList{"1 50 0.5 0.5", "1 50 0.51 0.51"}
                                   << "100,00|1,01|98,99|1,01|100,00|indirim|vergi";
    // 1,004 is rounded to 1,00 before the threshold is applied, so the rows stay hidden.
    QTest::newRow("a sum that rounds down to 1,00 stays hidden")
        << QStringList{"1 50 1.004 1.004"} << "50,00|1,00|49,00|1,00|50,00|-|-";
    // "-" makes a null value, which adds nothing. A VAT of 3,60 alone shows only the VAT row.
    QTest::newRow("empty amounts count as nothing")
        << QStringList{"1 - - -", "1 20 - 3.6"} << "20,00|0,00|20,00|3,60|23,60|-|vergi";
}

void TestSepetToplam::addsUpTheSelectedLines()
{
    QFETCH(QStringList, satirlar);
    QFETCH(QString, panel);
    QCOMPARE(Panel(SepetToplamHesapla(*testsupport::Sepet(satirlar))), panel);
}

void TestSepetToplam::givesZerosForABasketNotLoaded()
{
    // A default dataset that was never opened yields all zeros rather than failing.
    platform::DataSet kapali;
    QCOMPARE(Panel(SepetToplamHesapla(kapali)), QStringLiteral("0,00|0,00|0,00|0,00|0,00|-|-"));
}

void TestSepetToplam::leavesTheCursorWhereItWas()
{
    // The sum walks every row but must put the cursor back on the row it found it on.
    auto sepet = testsupport::Sepet({"1 10 0 0", "1 20 0 0", "1 30 0 0"});
    sepet->SetRow(1);
    SepetToplamHesapla(*sepet);
    QCOMPARE(sepet->Row(), 1);
}

void TestSepetToplam::addsUpEveryLineOfAnOrder_data()
{
    QTest::addColumn<QStringList>("satirlar"); // SEC is not looked at
    QTest::addColumn<QString>("panel");        // Toplam|İndirim|Ara|Vergi|Genel
    // GenelToplamYazisi pads the grand total to two integer digits, giving "00,00" here and
    // "07,00" below.
    QTest::newRow("no lines: the grand total with two digits")
        << QStringList{} << "0,00|0,00|0,00|0,00|00,00";
    // SEC is ignored, "-" included. Each 10,004 rounds to 10,00, giving 20,00; the tax is 1,8 × 2
    // = 3,60.
    QTest::newRow("rounded after each line: 10,004 twice")
        << QStringList{"0 10.004 0 1.8", "- 10.004 0 1.8"} << "20,00|0,00|20,00|3,60|23,60";
    QTest::newRow("the lines' own tax, as the basket adds it")
        << QStringList{"1 100 10 18"} << "100,00|10,00|90,00|18,00|108,00";
    // 6 − 0,07 = 5,93 net, plus 1,07 tax, gives 7,00, padded to 07,00.
    QTest::newRow("a grand total under ten")
        << QStringList{"0 6 0.07 1.07"} << "6,00|0,07|5,93|1,07|07,00";
}

void TestSepetToplam::addsUpEveryLineOfAnOrder()
{
    QFETCH(QStringList, satirlar);
    QFETCH(QString, panel);
    const SiparisToplamlari t = SiparisToplamHesapla(*testsupport::Sepet(satirlar));
    QCOMPARE(QStringList({TutarYazisi(t.toplam), TutarYazisi(t.indirim), TutarYazisi(t.ara),
                          TutarYazisi(t.vergi), GenelToplamYazisi(t.genel)})
                 .join(QLatin1Char('|')),
             panel);
}

namespace {

// Lines "TUTAR INDIRIMTUTAR KDV VERGITUTARI" ("-" for an empty value) of an order, all of
// them selected as a basket would send them.
std::unique_ptr<platform::DataSet> Satirlar(const QStringList &satirlar)
{
    // Every line gets SEC 1, so the basket sum counts the same lines the order sum does.
    auto d = std::make_unique<platform::DataSet>();
    platform::Field &sec = d->AddField(QStringLiteral("SEC"), platform::FieldType::Integer);
    std::vector<platform::Field *> alanlar;
    for (const char *name : {"TUTAR", "INDIRIMTUTAR", "KDV", "VERGITUTARI"})
        alanlar.push_back(&d->AddField(QLatin1String(name), platform::FieldType::Float));
    for (const QString &satir : satirlar) {
        const QStringList v = satir.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Each line must have exactly four space-separated values. The assert checks this only in
        // debug builds.
        Q_ASSERT(v.size() == 4);
        sec.AppendInt(1);
        for (int i = 0; i < 4; ++i) {
            if (v[i] == QLatin1String("-"))
                alanlar[size_t(i)]->AppendNull();
            else
                alanlar[size_t(i)]->AppendDouble(v[i].toDouble());
        }
    }
    // Appending ends before the dataset is opened for reading.
    d->EndAppend();
    d->Open();
    return d;
}

QString Vergili(double vergi, double genel)
{
    return TutarYazisi(vergi) + QLatin1Char('|') + TutarYazisi(genel);
}

} // namespace

// One order, one total: the order detail and the back-order list add up the same tax as the
// basket and the confirmation did for the same lines.
void TestSepetToplam::givesAnOrderTheBasketsTotals_data()
{
    QTest::addColumn<QStringList>("satirlar");
    QTest::addColumn<QString>("vergiGenel");
    // 21.240,55 + 3,90 = 21.244,45; the tax is 4.248,11 + 0,78 = 4.248,89; the grand total is
    // 25.493,34.
    QTest::newRow("20 %") << QStringList{"21240.55 0 20 4248.11", "3.9 0 20 0.78"}
                          << "4.248,89|25.493,34";
    QTest::newRow("18 %") << QStringList{"100 10 18 16.2"} << "16,20|106,20";
    QTest::newRow("0 %") << QStringList{"250 25 0 0"} << "0,00|225,00";
    // The tax is 20 + 18 + 0 + 0 = 38,00, and 300,01 + 38,00 = 338,01.
    QTest::newRow("mixed") << QStringList{"100 0 20 20", "100 0 18 18", "100 0 0 0", "0.01 0 8 0"}
                           << "38,00|338,01";
}

void TestSepetToplam::givesAnOrderTheBasketsTotals()
{
    QFETCH(QStringList, satirlar);
    QFETCH(QString, vergiGenel);
    const auto lines = Satirlar(satirlar);
    const SepetToplamlari sepet = SepetToplamHesapla(*lines);
    const SiparisToplamlari siparis = SiparisToplamHesapla(*lines);
    QCOMPARE(Vergili(sepet.vergi, sepet.genel), vergiGenel);
    QCOMPARE(Vergili(siparis.vergi, siparis.genel), vergiGenel);
    // The nets are compared as text, so a difference below one cent would not fail the check.
    QCOMPARE(TutarYazisi(siparis.ara), TutarYazisi(sepet.ara));
}

// A server that sends no tax amount: each line's net at its own rate, rounded per line.
void TestSepetToplam::takesTheTaxFromTheLinesRate_data()
{
    QTest::addColumn<QStringList>("satirlar");
    QTest::addColumn<QString>("vergiGenel");
    // The net is 100 − 10 = 90, and 20 % of it is 18,00.
    QTest::newRow("20 %") << QStringList{"100 10 20 -"} << "18,00|108,00";
    QTest::newRow("0 %") << QStringList{"100 10 0 -"} << "0,00|90,00";
    // With no rate the line is taxed at 18 %: 90 × 0,18 = 16,20.
    QTest::newRow("no rate: 18 %") << QStringList{"100 10 - -"} << "16,20|106,20";
    // 0,025 and 0,025 rounded per line are 0,03 + 0,03; at once 0,05.
    QTest::newRow("rounded per line") << QStringList{"1.25 0 2 -", "1.25 0 2 -"} << "0,06|2,56";
    // The carried 18 is used as given, while the others are computed: 20 + 18 + 0 = 38,00, and 300
    // + 38 = 338,00.
    QTest::newRow("mixed with lines that carry their tax")
        << QStringList{"100 0 20 -", "100 0 18 18", "100 0 0 -"} << "38,00|338,00";
}

void TestSepetToplam::takesTheTaxFromTheLinesRate()
{
    QFETCH(QStringList, satirlar);
    QFETCH(QString, vergiGenel);
    const SiparisToplamlari t = SiparisToplamHesapla(*Satirlar(satirlar));
    QCOMPARE(Vergili(t.vergi, t.genel), vergiGenel);
}

QTEST_MAIN(TestSepetToplam)
#include "test_sepettoplam.moc"
