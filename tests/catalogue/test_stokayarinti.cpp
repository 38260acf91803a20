/*
 * Checks the stock detail dialog Tstokayarinti and the free functions around it without a server:
 * TutarlariHesapla's rounded cascade of discounts and VAT, the widgets and captions the dialog
 * shows for a detail built by YeniSatirAyrintisi or SepetSatiriAyrintisi, when Return accepts the
 * dialog, how an out-of-range or empty quantity is handled, and the lookups SepettekiSatir,
 * OdakStokno and ResimAdresi. ListeTablosu and SepetTablosu build small in-memory data sets, and
 * ListeSatiri::Oku and SepetSatiri::Oku read them from their current row. init switches the
 * default locale to Turkish before every test, so each expected amount is written with a comma for
 * decimals and a dot for thousands.
 */
#include "catalogue/orantiliresim.h"
#include "catalogue/sepetsatiracici.h"
#include "catalogue/stokayarintiu.h"
#include "catalogue/tutarhesabi.h"
#include "catalogue/tutarkutusu.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"
#include "platform/deployment.h"
#include "support/bul.h"
#include "support/recordingshell.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// Registers the list kind with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH in the caption test.
Q_DECLARE_METATYPE(KaynakListe)

using platform::FieldType;
using testsupport::Bul;

// The stock detail dialog on its own: the amounts, what the openers put into it, and its keys.
class TestStokayarinti : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void computesCascadedDiscountsAndVat_data();
    void computesCascadedDiscountsAndVat();
    void opensWithQuantityOneReadOnlyAmountsAndNoDefaultButton();
    void recomputesOnShowQuantityChangeAndTypedPrice();
    void fillsNewLineCaptionsAndPriceRightsByList_data();
    void fillsNewLineCaptionsAndPriceRightsByList();
    void fillsNewLineFromTheListRow();
    void fillsBasketLineWithItsQuantityAndPrice_data();
    void fillsBasketLineWithItsQuantityAndPrice();
    void confirmsOnEnterOnlyFromTheQuantityBox_data();
    void confirmsOnEnterOnlyFromTheQuantityBox();
    void raisesConversionErrorForAQuantityThatIsNotANumber();
    void refusesAQuantityOutsideItsRange_data();
    void refusesAQuantityOutsideItsRange();
    void findsTheBasketLineOfAnItem();
    void readsTheStockNumberOfTheFocusedRow();
    void asksThePictureFromTheAddressTheSignInChose_data();
    void asksThePictureFromTheAddressTheSignInChose();
};

namespace {

// Formats with two decimals and thousands grouping under the current default locale, so after init
// 1234.5 becomes "1.234,50"; the tests compare amounts as this text.
QString Tutar(double value)
{
    return platform::FormatFloat(QStringLiteral("#,###,##0.00"), value);
}

// One row of a stock, new-item or campaign list with the columns the openers read.
std::unique_ptr<platform::DataSet> ListeTablosu(int k)
{
    // Builds a one-row data set column by column: each field gets its single value, and EndAppend
    // and Open then make that row current for ListeSatiri::Oku. String columns get width 100,
    // numeric ones 0.
    auto ds = std::make_unique<platform::DataSet>();
    const auto add = [&](const char *name, FieldType type, const QVariant &value) {
        ds->AddField(QLatin1String(name), type, type == FieldType::String ? 100 : 0)
            .AppendVariant(value);
    };
    add("STOK_STOKNO", FieldType::Integer, 4711);
    add("BARKOD", FieldType::String, QStringLiteral("ANK-104711"));
    add("ADI", FieldType::String, QStringLiteral("FREN BALATASI ÖN FIAT DOBLO 1.3 MJT"));
    add("MARKA", FieldType::String, QStringLiteral("ANKAFREN"));
    add("FINISHKOD", FieldType::String, QStringLiteral("F0042"));
    add("MODEL", FieldType::String, QStringLiteral("FIAT DOBLO 1.3 MJT"));
    add("KDV", FieldType::Float, 20.0);
    // Price 100 with rates 10, 5, 0, 0 and VAT 20 gives the 102,60 VAT-inclusive unit the tests
    // expect at quantity 1: 100 → 90 → 85,50, then × 1,2.
    add("FIYAT", FieldType::Float, 100.0);
    add("IND1", FieldType::Float, 10.0);
    add("IND2", FieldType::Float, 5.0);
    add("IND3", FieldType::Float, 0.0);
    add("IND4", FieldType::Float, 0.0);
    add("INDIRIMYAZI", FieldType::String, QStringLiteral("10+5"));
    // k is the only column the callers vary: the rows named as campaign items pass 1, the others
    // pass 0.
    add("K", FieldType::Integer, k);
    ds->EndAppend();
    ds->Open();
    return ds;
}

// A basket of two lines with the columns the basket opener reads.
std::unique_ptr<platform::DataSet> SepetTablosu()
{
    auto ds = std::make_unique<platform::DataSet>();
    const auto add = [&](const char *name, FieldType type, const QVariant &first,
                         const QVariant &second) {
        platform::Field &f =
            ds->AddField(QLatin1String(name), type, type == FieldType::String ? 100 : 0);
        f.AppendVariant(first);
        f.AppendVariant(second);
    };
    add("SIRANO", FieldType::Integer, 31, 32);
    add("STOKNO", FieldType::Integer, 4711, 815);
    add("BARKOD", FieldType::String, QStringLiteral("ANK-104711"), QStringLiteral("DUR-100815"));
    add("STOKADI", FieldType::String, QStringLiteral("FREN BALATASI"),
        QStringLiteral("YAĞ FİLTRESİ"));
    add("MARKA", FieldType::String, QStringLiteral("ANKAFREN"), QStringLiteral("DURAPAR"));
    add("FINISHKOD", FieldType::String, QStringLiteral("F0042"), QStringLiteral("F0815"));
    add("MODEL", FieldType::String, QStringLiteral("FIAT DOBLO"), QStringLiteral("VW GOLF"));
    add("KDV", FieldType::Float, 20.0, 18.0);
    add("BIRIMFIYAT", FieldType::Float, 100.0, 42.5);
    add("MIKTAR", FieldType::Float, 3.0, 12.0);
    add("INDIRIMORANI1", FieldType::Float, 10.0, 0.0);
    add("INDIRIMORANI2", FieldType::Float, 5.0, 0.0);
    add("INDIRIMORANI3", FieldType::Float, 0.0, 0.0);
    add("INDIRIMORANI4", FieldType::Float, 0.0, 0.0);
    add("INDIRIMYAZI", FieldType::String, QStringLiteral("10+5"), QStringLiteral("0"));
    ds->EndAppend();
    ds->Open();
    return ds;
}

} // namespace

void TestStokayarinti::init()
{
    // Amounts are formatted and typed text is parsed through the default locale, so every test
    // runs under Turkish: "1.000,5" is read as 1000.5 and 85.5 shows as "85,50".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

void TestStokayarinti::computesCascadedDiscountsAndVat_data()
{
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<double>("miktar");
    QTest::addColumn<QList<double>>("oranlar");
    QTest::addColumn<double>("kdv");
    // discount | net unit | VAT-inclusive unit | line total
    QTest::addColumn<QString>("tutarlar");

    // 100 → 90 → 85,50 net; the discount is (100 − 85,50) × 3 = 43,50; 85,50 × 1,2 = 102,60, and ×
    // 3 = 307,80.
    QTest::newRow("100 x 3, 10 % then 5 %, VAT 20")
        << 100.0 << 3.0 << QList<double>{10, 5, 0, 0} << 20.0 << "43,50 | 85,50 | 102,60 | 307,80";
    QTest::newRow("rates 10, 0, 10, 0 leave 81 %")
        << 100.0 << 1.0 << QList<double>{10, 0, 10, 0} << 0.0 << "19,00 | 81,00 | 81,00 | 81,00";
    // The −5 drops out rather than adding 5 %, so the result matches the row above: 100 → 90 → 81.
    QTest::newRow("a negative rate is skipped")
        << 100.0 << 1.0 << QList<double>{10, -5, 10, 0} << 0.0 << "19,00 | 81,00 | 81,00 | 81,00";
    // 200 × 0,9⁴ = 131,22, which leaves a discount of 68,78.
    QTest::newRow("four rates cascade") << 200.0 << 1.0 << QList<double>{10, 10, 10, 10} << 0.0
                                        << "68,78 | 131,22 | 131,22 | 131,22";
    QTest::newRow("no rates") << 100.0 << 2.0 << QList<double>{0, 0, 0, 0} << 20.0
                              << "0,00 | 100,00 | 120,00 | 240,00";
    // Rounded once at the end this would be 20.0001 / 3 * 1.18 * 3 = 23,60.
    QTest::newRow("rounded after each step")
        << 10.0 << 3.0 << QList<double>{33.333, 0, 0, 0} << 18.0 << "10,00 | 6,67 | 7,87 | 23,61";
    // 0,125 ends at 0,13 rather than 0,12, so halves round up rather than to the even cent.
    QTest::newRow("half a cent rounds up")
        << 0.125 << 1.0 << QList<double>{0, 0, 0, 0} << 0.0 << "0,00 | 0,13 | 0,13 | 0,13";
    // Every amount, the unit ones too, is expected to be 0,00 when the quantity is 0.
    QTest::newRow("zero quantity")
        << 100.0 << 0.0 << QList<double>{10, 5, 0, 0} << 20.0 << "0,00 | 0,00 | 0,00 | 0,00";
    QTest::newRow("a rate of 100")
        << 100.0 << 2.0 << QList<double>{100, 0, 0, 0} << 20.0 << "200,00 | 0,00 | 0,00 | 0,00";
    // The 150 is capped, so the net stays at 0,00 rather than turning negative.
    QTest::newRow("a rate above 100 counts as 100")
        << 100.0 << 2.0 << QList<double>{150, 0, 0, 0} << 20.0 << "200,00 | 0,00 | 0,00 | 0,00";
    // 1.234,50 × 1,2 = 1.481,40, and × 10 = 14.814,00, which also checks the dot grouping of the
    // format.
    QTest::newRow("thousands") << 1234.5 << 10.0 << QList<double>{0, 0, 0, 0} << 20.0
                               << "0,00 | 1.234,50 | 1.481,40 | 14.814,00";
}

void TestStokayarinti::computesCascadedDiscountsAndVat()
{
    QFETCH(double, fiyat);
    QFETCH(double, miktar);
    QFETCH(QList<double>, oranlar);
    QFETCH(double, kdv);
    QFETCH(QString, tutarlar);

    // The four rates go in as a brace list; the four amounts are joined in the same order as the
    // tutarlar column.
    const SatirTutarlari t =
        TutarlariHesapla(fiyat, miktar, {oranlar[0], oranlar[1], oranlar[2], oranlar[3]}, kdv);
    QCOMPARE(QStringList({Tutar(t.indirim), Tutar(t.netBirim), Tutar(t.kdvDahil), Tutar(t.genel)})
                 .join(" | "),
             tutarlar);
}

void TestStokayarinti::opensWithQuantityOneReadOnlyAmountsAndNoDefaultButton()
{
    // An empty detail is enough here: the title, size, focus, range and button settings checked
    // below don't depend on the item.
    Tstokayarinti d(nullptr, {});
    d.show();

    QCOMPARE(d.windowTitle(), QStringLiteral("Sepete Ekle"));
    QCOMPARE(d.size(), QSize(550, 631));
    QSpinBox *adet = Bul<QSpinBox>(d, "adet");
    // Focus starts in the quantity box, which is the only box where Return confirms.
    QCOMPARE(d.focusWidget(), adet);
    QCOMPARE(QString("%1..%2 = %3").arg(adet->minimum()).arg(adet->maximum()).arg(adet->value()),
             QStringLiteral("1..10000 = 1"));
    for (const char *kutu : {"birimfiyat", "indtutar", "kdvdahiltutar", "geneltutar"})
        QVERIFY2(Bul<TutarKutusu>(d, kutu)->isReadOnly(), kutu);
    QPushButton *ekle = Bul<QPushButton>(d, "ParcaliTus1");
    QPushButton *vazgec = Bul<QPushButton>(d, "ParcaliTus2");
    QCOMPARE(ekle->text(), QStringLiteral("Sipariş ekle"));
    QCOMPARE(vazgec->text(), QStringLiteral("Vazgeç"));
    // Neither button is the default, which fits the Enter test: Return in the other boxes doesn't
    // accept the dialog.
    QVERIFY(!ekle->isDefault() && !vazgec->isDefault());
    QVERIFY(!Bul<OrantiliResim>(d, "Image1")->Picture().isNull()); // the placeholder
}

void TestStokayarinti::recomputesOnShowQuantityChangeAndTypedPrice()
{
    StokAyrintisi ayrinti;
    ayrinti.kdvoran = 20;
    ayrinti.ind = {10, 5, 0, 0};
    ayrinti.birimfiyat = 100;
    // fiyatDegisir makes the unit price editable, which the typed-price step below needs.
    ayrinti.fiyatDegisir = true;
    Tstokayarinti d(nullptr, ayrinti);
    const auto kutular = [&] {
        return QStringList({Bul<TutarKutusu>(d, "indtutar")->text(),
                            Bul<TutarKutusu>(d, "kdvdahiltutar")->text(),
                            Bul<TutarKutusu>(d, "geneltutar")->text()})
            .join(" | ");
    };

    d.show();
    // The amounts are filled on show: quantity 1 gives a discount of 14,50 (100 − 85,50), and both
    // the VAT-inclusive unit and the total are 102,60.
    QCOMPARE(kutular(), QStringLiteral("14,50 | 102,60 | 102,60"));
    // Changing the spin box recomputes at once: the unit stays at 102,60 while the discount and
    // the total triple.
    Bul<QSpinBox>(d, "adet")->setValue(3);
    QCOMPARE(kutular(), QStringLiteral("43,50 | 102,60 | 307,80"));

    TutarKutusu *birimfiyat = Bul<TutarKutusu>(d, "birimfiyat");
    // selectAll makes the typed text replace "100,00" instead of joining it.
    birimfiyat->selectAll();
    QTest::keyClicks(birimfiyat, "1.000,5");
    QCOMPARE(birimfiyat->Value(), 1000.5);
    // BirimFiyat returns the parsed box value as soon as the keys are typed.
    QCOMPARE(d.BirimFiyat(), 1000.5);
    // 3001,50 less 10 % and 5 %: 2566,2825; net unit 855,43; with VAT 1.026,52.
    QCOMPARE(kutular(), QStringLiteral("435,22 | 1.026,52 | 3.079,56"));
}

void TestStokayarinti::fillsNewLineCaptionsAndPriceRightsByList_data()
{
    QTest::addColumn<KaynakListe>("kaynak");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("musteriTipi");
    // price caption | discount caption | unit price | the dialog's own picture stock number
    QTest::addColumn<QString>("beklenen");

    // One template serves the stock-list rows, which differ only in whether the price may be
    // changed; the stock number 4711 reaches the dialog only from the stock list.
    const QString stok = "Fiyat: | İndirim: %10+5 | %1 | 4711";
    // Only customer types 1 and 2 may change a stock-list price; types 0, 3 and 4 see it
    // read-only.
    QTest::newRow("stock list, type 0") << KaynakListe::Stok << 0 << 0 << stok.arg("read-only");
    QTest::newRow("stock list, type 1") << KaynakListe::Stok << 0 << 1 << stok.arg("editable");
    QTest::newRow("stock list, type 2") << KaynakListe::Stok << 0 << 2 << stok.arg("editable");
    QTest::newRow("stock list, type 3") << KaynakListe::Stok << 0 << 3 << stok.arg("read-only");
    QTest::newRow("stock list, type 4") << KaynakListe::Stok << 0 << 4 << stok.arg("read-only");
    // A campaign item (k = 1) swaps both captions for the campaign ones.
    QTest::newRow("stock list, campaign item")
        << KaynakListe::Stok << 1 << 1 << "Kampanyalı Fiyat: | Kampanyalı 10+5 | editable | 4711";
    // The new-items list spaces its discount caption differently and hands the dialog stock number
    // 0.
    QTest::newRow("new items, type 2")
        << KaynakListe::Yeniler << 0 << 2 << "Fiyat: | İndirim:  % 10+5 | editable | 0";
    QTest::newRow("new items, type 3")
        << KaynakListe::Yeniler << 0 << 3 << "Fiyat: | İndirim:  % 10+5 | read-only | 0";
    QTest::newRow("new items, campaign item")
        << KaynakListe::Yeniler << 1 << 1 << "Kampanyalı Fiyat: | Kampanyalı 10+5 | editable | 0";
    // The campaign list keeps the price read-only even for type 1, and it shows campaign captions
    // even when k is 0.
    QTest::newRow("campaign items, type 1")
        << KaynakListe::Kampanyali << 1 << 1
        << "Kampanyalı Fiyat: | Kampanyalı 10+5 | read-only | 0";
    QTest::newRow("campaign items without the flag")
        << KaynakListe::Kampanyali << 0 << 2
        << "Kampanyalı Fiyat: | Kampanyalı 10+5 | read-only | 0";
}

void TestStokayarinti::fillsNewLineCaptionsAndPriceRightsByList()
{
    QFETCH(KaynakListe, kaynak);
    QFETCH(int, k);
    QFETCH(int, musteriTipi);
    QFETCH(QString, beklenen);

    // ListeSatiri::Oku reads the current, and only, row of the table built with this row's k.
    const StokAyrintisi ayrinti =
        YeniSatirAyrintisi(kaynak, ListeSatiri::Oku(*ListeTablosu(k)), musteriTipi);
    Tstokayarinti d(nullptr, ayrinti);
    QCOMPARE(
        QStringList({Bul<QLabel>(d, "Label2")->text(), Bul<QLabel>(d, "indirimoran")->text(),
                     Bul<TutarKutusu>(d, "birimfiyat")->isReadOnly() ? "read-only" : "editable",
                     QString::number(ayrinti.stokno)})
            .join(" | "),
        beklenen);
}

void TestStokayarinti::fillsNewLineFromTheListRow()
{
    // This is the stock list with customer type 0: the price box is read-only, but its text and
    // the amounts still come from the row.
    const StokAyrintisi ayrinti =
        YeniSatirAyrintisi(KaynakListe::Stok, ListeSatiri::Oku(*ListeTablosu(0)), 0);
    Tstokayarinti d(nullptr, ayrinti);

    QStringList etiketler;
    for (const char *ad : {"barkod", "adi", "finishkod", "marka", "model"})
        etiketler << Bul<QLabel>(d, ad)->text();
    QCOMPARE(etiketler.join(" | "),
             QStringLiteral("ANK-104711 | FREN BALATASI ÖN FIAT DOBLO 1.3 MJT | F0042 | ANKAFREN | "
                            "FIAT DOBLO 1.3 MJT"));
    // The detail keeps the row's IND1..IND4 and KDV as numbers, not the INDIRIMYAZI text.
    QCOMPARE(QString("%1 %2 %3 %4 kdv %5")
                 .arg(ayrinti.ind[0])
                 .arg(ayrinti.ind[1])
                 .arg(ayrinti.ind[2])
                 .arg(ayrinti.ind[3])
                 .arg(ayrinti.kdvoran),
             QStringLiteral("10 5 0 0 kdv 20"));
    QCOMPARE(Bul<TutarKutusu>(d, "birimfiyat")->text(), QStringLiteral("100,00"));
    QCOMPARE(Bul<QSpinBox>(d, "adet")->value(), 1);
    // The rates and the VAT are what the amounts are computed from: 100 less 10 % and 5 %,
    // with 20 % VAT.
    d.show();
    // 100 × 0,9 × 0,95 × 1,2 = 102,60 for the single default unit.
    QCOMPARE(Bul<TutarKutusu>(d, "geneltutar")->text(), QStringLiteral("102,60"));
}

void TestStokayarinti::fillsBasketLineWithItsQuantityAndPrice_data()
{
    QTest::addColumn<int>("musteriTipi");
    QTest::addColumn<bool>("fiyatDegisir");

    // The same customer-type rule holds for basket lines as for the stock list: only types 1 and 2
    // may change the price.
    QTest::newRow("type 0") << 0 << false;
    QTest::newRow("type 1") << 1 << true;
    QTest::newRow("type 2") << 2 << true;
    QTest::newRow("type 3") << 3 << false;
    QTest::newRow("type 4") << 4 << false;
}

void TestStokayarinti::fillsBasketLineWithItsQuantityAndPrice()
{
    QFETCH(int, musteriTipi);
    QFETCH(bool, fiyatDegisir);

    const std::unique_ptr<platform::DataSet> sepet = SepetTablosu();
    // Locate moves to the second line, so this also shows that SepetSatiri::Oku reads the current
    // row and not the first.
    QVERIFY(sepet->Locate("SIRANO", 32));
    const StokAyrintisi ayrinti = SepetSatiriAyrintisi(SepetSatiri::Oku(*sepet), musteriTipi);
    Tstokayarinti d(nullptr, ayrinti);
    d.show();

    QStringList etiketler;
    for (const char *ad : {"barkod", "adi", "finishkod", "marka", "model", "indirimoran", "Label2"})
        etiketler << Bul<QLabel>(d, ad)->text();
    // The discount caption is built from INDIRIMYAZI "0", and a basket line gets the plain
    // captions.
    QCOMPARE(etiketler.join(" | "),
             QStringLiteral(
                 "DUR-100815 | YAĞ FİLTRESİ | F0815 | DURAPAR | VW GOLF | İndirim: %0 | Fiyat:"));
    TutarKutusu *birimfiyat = Bul<TutarKutusu>(d, "birimfiyat");
    // The quantity comes from MIKTAR instead of defaulting to 1: 42,50 × 1,18 = 50,15, and × 12 =
    // 601,80; the stock number is this line's 815.
    QCOMPARE(QString("%1 x %2 = %3, stok %4")
                 .arg(Bul<QSpinBox>(d, "adet")->value())
                 .arg(birimfiyat->text(), Bul<TutarKutusu>(d, "geneltutar")->text())
                 .arg(ayrinti.stokno),
             QStringLiteral("12 x 42,50 = 601,80, stok 815"));
    QCOMPARE(!birimfiyat->isReadOnly(), fiyatDegisir);
}

void TestStokayarinti::confirmsOnEnterOnlyFromTheQuantityBox_data()
{
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<bool>("fiyatDegisir");
    QTest::addColumn<int>("tus");
    QTest::addColumn<bool>("onaylandi");

    // Both Return and keypad Enter confirm from the quantity box.
    QTest::newRow("Return in the quantity") << "adet" << false << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter in the quantity") << "adet" << false << int(Qt::Key_Enter) << true;
    // In the price box Return does nothing, whether or not the box is editable, and the same holds
    // in the read-only total.
    QTest::newRow("Return in the unit price")
        << "birimfiyat" << false << int(Qt::Key_Return) << false;
    QTest::newRow("Return in the editable unit price")
        << "birimfiyat" << true << int(Qt::Key_Return) << false;
    QTest::newRow("Return in the line total")
        << "geneltutar" << false << int(Qt::Key_Return) << false;
}

void TestStokayarinti::confirmsOnEnterOnlyFromTheQuantityBox()
{
    QFETCH(QString, kutu);
    QFETCH(bool, fiyatDegisir);
    QFETCH(int, tus);
    QFETCH(bool, onaylandi);

    StokAyrintisi ayrinti;
    ayrinti.fiyatDegisir = fiyatDegisir;
    Tstokayarinti d(nullptr, ayrinti);
    d.show();
    QWidget *target = d.findChild<QWidget *>(kutu);
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(tus));

    // Accepting closes the dialog with Accepted; otherwise it stays shown with result 0.
    QCOMPARE(d.isVisible(), !onaylandi);
    QCOMPARE(d.result(), onaylandi ? int(QDialog::Accepted) : 0);
}

void TestStokayarinti::raisesConversionErrorForAQuantityThatIsNotANumber()
{
    Tstokayarinti d(nullptr, {});
    QSpinBox *adet = Bul<QSpinBox>(d, "adet");
    // setValue comes first, to show that Miktar follows the box while its text is a number.
    adet->setValue(7);
    QCOMPARE(d.Miktar(), 7);
    auto *edit = adet->findChild<QLineEdit *>();
    QVERIFY(edit);
    // Clearing the editor directly makes Miktar throw platform::ConversionError rather than fall
    // back to the earlier 7.
    edit->setText(QString());
    QVERIFY_THROWS_EXCEPTION(platform::ConversionError, d.Miktar());
}

void TestStokayarinti::refusesAQuantityOutsideItsRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("10001") << "10001" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("10000") << "10000" << true;
}

void TestStokayarinti::refusesAQuantityOutsideItsRange()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // ShellGuard collects the messages the dialog raises, so the test can count them and read
    // their kind and text.
    testsupport::ShellGuard shell;
    Tstokayarinti d(nullptr, {});
    d.show();
    QSpinBox *adet = Bul<QSpinBox>(d, "adet");
    // Setting the editor text directly puts an out-of-range number in front of the dialog's own
    // check on Return.
    adet->findChild<QLineEdit *>()->setText(typed);
    QTest::keyClick(adet, Qt::Key_Return);
    QCOMPARE(d.result(), accepted ? int(QDialog::Accepted) : 0);
    QCOMPARE(d.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(d.Miktar(), typed.toInt());
        QVERIFY(shell->messages.isEmpty());
    } else {
        QCOMPARE(shell->messages.size(), 1);
        QCOMPARE(shell->messages[0].kind, 0); // a warning, as for other missing input
        QCOMPARE(shell->messages[0].text,
                 QStringLiteral("Lütfen 1 ile 10000 arasında bir adet giriniz !"));
        // After the warning, focus is back in the quantity box; when the window holds no focus at
        // all, there is nothing to check.
        QVERIFY(adet->hasFocus() || !QApplication::focusWidget());
    }
}

void TestStokayarinti::findsTheBasketLineOfAnItem()
{
    const std::unique_ptr<platform::DataSet> sepet = SepetTablosu();
    // Stock 815 is on the second line, SIRANO 32; the function returns that number and leaves the
    // cursor on the line.
    QCOMPARE(SepettekiSatir(sepet.get(), 815).value_or(-1), 32);
    QCOMPARE(sepet->FieldByName("SIRANO").AsInteger(), 32); // positioned on the line
    // An unknown stock number, a null set and a set that was never opened all give no line.
    QVERIFY(!SepettekiSatir(sepet.get(), 999));
    QVERIFY(!SepettekiSatir(nullptr, 815));
    platform::DataSet closed;
    QVERIFY(!SepettekiSatir(&closed, 815));
}

void TestStokayarinti::readsTheStockNumberOfTheFocusedRow()
{
    const std::unique_ptr<platform::DataSet> liste = ListeTablosu(0);
    // The second argument is the focused row index: 0 is the only row, while −1 and 1 (past the
    // end) give nothing.
    QCOMPARE(OdakStokno(*liste, 0).value_or(-1), 4711);
    QVERIFY(!OdakStokno(*liste, -1)); // no focused row
    QVERIFY(!OdakStokno(*liste, 1));
}

void TestStokayarinti::asksThePictureFromTheAddressTheSignInChose_data()
{
    QTest::addColumn<QString>("gecerliip");
    QTest::addColumn<int>("webPort");
    QTest::addColumn<QString>("adres");

    // The sign-in address is compared with the LAN address: when they are equal the LAN address is
    // used, and anything else, the empty string included, picks the web host.
    QTest::newRow("inside the firm: the LAN address")
        << "192.168.1.10" << 80 << "http://192.168.1.10/resimgoster.ashx?id=4711";
    QTest::newRow("from outside: the web host")
        << "b2b.firma.example" << 80 << "http://b2b.firma.example/resimgoster.ashx?id=4711";
    QTest::newRow("before the sign-in: the web host")
        << "" << 80 << "http://b2b.firma.example/resimgoster.ashx?id=4711";
    // Port 80 is left out of the address, and any other port is written after the host.
    QTest::newRow("a web port of its own")
        << "192.168.1.10" << 8080 << "http://192.168.1.10:8080/resimgoster.ashx?id=4711";
}

void TestStokayarinti::asksThePictureFromTheAddressTheSignInChose()
{
    QFETCH(QString, gecerliip);
    QFETCH(int, webPort);
    QFETCH(QString, adres);

    platform::Deployment deployment;
    deployment.firmWebHost = "b2b.firma.example";
    deployment.serverLanAddress = "192.168.1.10";
    deployment.webPort = webPort;
    QCOMPARE(ResimAdresi(4711, gecerliip, deployment), adres);
}

QTEST_MAIN(TestStokayarinti)
#include "test_stokayarinti.moc"
