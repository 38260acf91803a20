/*
 * Tests the client-side reading of a quick order list, with no server involved. YapistirilanMetin
 * turns pasted text into a Tablo, SutunlariBul picks the code and quantity columns, Satirlar and
 * MiktarOku turn the cells into checked lines, DosyaOku reads files through CsvOku and MetinCoz,
 * and server::MatchKey folds codes to keys. The helpers in the anonymous namespace flatten each
 * result to one string, so every data row is checked with a single QCOMPARE. The file tests write
 * into m_dir, which lives as long as the test object.
 */
#include "orders/hizlisiparisdosyasi.h"
#include "orders/hizlisiparisgirdisi.h"
#include "orders/sepetsayfasi.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "platform/gridview.h"
#include "common/contract/extensionmethods.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace hizlisiparis;

// What a quick order reads from pasted text and files, before any server is asked.
class TestHizliSiparisGirdisi : public QObject
{
    Q_OBJECT

private slots:
    void readsPastedLines_data();
    void readsPastedLines();
    void refusesAListOverItsLimitWithTheLimit();
    void readsAQuantity_data();
    void readsAQuantity();
    void findsTheColumnsOfAWiderTable_data();
    void findsTheColumnsOfAWiderTable();
    void foldsCodesToOneKey_data();
    void foldsCodesToOneKey();
    void readsCsvByItsQuotingRules_data();
    void readsCsvByItsQuotingRules();
    void decodesUtf8AndWindows1254_data();
    void decodesUtf8AndWindows1254();
    void loadsTheBasketsOwnExcelExportBack();
    void refusesFilesThatAreNoList_data();
    void refusesFilesThatAreNoList();

private:
    // Holds the files the export and refusal tests write; it is removed together with the test
    // object.
    QTemporaryDir m_dir;
};

namespace {

// Each line as "no|kod|miktar|hata", one string for the whole list.
QString Ozet(const std::vector<GirdiSatiri> &satirlar)
{
    QStringList out;
    for (const GirdiSatiri &s : satirlar)
        out << QStringLiteral("%1|%2|%3|%4").arg(s.no).arg(s.kod).arg(s.miktar).arg(s.hata);
    return out.join(QLatin1String(" ; "));
}

QString Yapistir(const QString &metin)
{
    // The same three steps the window runs: text to table, find the columns, read the lines.
    const Tablo t = YapistirilanMetin(metin);
    return Ozet(Satirlar(t, SutunlariBul(t)));
}

// Cells are joined by '|' and rows by " / "; an empty row joins to nothing, so it shows as two
// blanks between slashes.
QString TabloYazisi(const Tablo &t)
{
    QStringList rows;
    for (const QStringList &r : t)
        rows << r.join(QLatin1Char('|'));
    return rows.join(QLatin1String(" / "));
}

} // namespace

void TestHizliSiparisGirdisi::readsPastedLines_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("spreadsheet, tab") << "ABC-1\t3\nXYZ-2\t10\n"
                                      << "1|ABC-1|3| ; 2|XYZ-2|10|";
    QTest::newRow("semicolon") << "ABC-1;3\r\nXYZ-2 ; 4"
                               << "1|ABC-1|3| ; 2|XYZ-2|4|";
    QTest::newRow("comma") << "ABC-1,3"
                           << "1|ABC-1|3|";
    QTest::newRow("blank before the quantity") << "54C4 Z3EU5B 2"
                                               << "1|54C4 Z3EU5B|2|";
    QTest::newRow("missing quantity is one, blanks inside the code kept") << "54c4 z3e-u5b"
                                                                          << "1|54c4 z3e-u5b|1|";
    QTest::newRow("header line, blank lines and trailing blanks")
        << "Stok Kodu\tMiktar\n\nABC-1\t2   \n   \nXYZ-2\t1\t  \n"
        << "3|ABC-1|2| ; 5|XYZ-2|1|";
    // 12,5 is refused rather than read as a decimal. miktar stays 0, and the reason names the
    // quantity's column, B.
    QTest::newRow("decimal comma refused with its reason")
        << "ABC-1 12,5"
        << "1|ABC-1|0|Adet tam sayı olmalı, ondalıklı olamaz: 12,5 (B sütunu)";
    // The range 1 to 10000 includes both ends: 0 and 10001 are refused, 10000 is taken.
    QTest::newRow("zero and over the limit")
        << "A1\t0\nA2\t10001\nA3\t10000"
        << "1|A1|0|Miktar 1 ile 10000 arasında olmalı: 0 (B sütunu) ; "
           "2|A2|0|Miktar 1 ile 10000 arasında olmalı: 10001 (B sütunu) ; 3|A3|10000|";
    QTest::newRow("Turkish letters stay in the code") << "ŞİŞ-ĞÜÇ\t2"
                                                      << "1|ŞİŞ-ĞÜÇ|2|";
    QTest::newRow("quotes and SQL look-alikes are just text")
        << "'; DROP TABLE stok; --\t1\n\"A\"\"B\"\t2"
        << "1|'; DROP TABLE stok; --|1| ; 2|\"A\"\"B\"|2|";
    QTest::newRow("control characters are just text")
        << QStringLiteral("A\x01Z\t1") << QStringLiteral("1|A\x01Z|1|");
}

void TestHizliSiparisGirdisi::readsPastedLines()
{
    QFETCH(QString, metin);
    QFETCH(QString, beklenen);
    QCOMPARE(Yapistir(metin), beklenen);
}

void TestHizliSiparisGirdisi::refusesAListOverItsLimitWithTheLimit()
{
    QString uzun;
    // 10000 lines is over the limit; the message gives both the limit, 1000, and the count of
    // lines.
    for (int i = 0; i < 10000; ++i)
        uzun += QStringLiteral("KOD-%1\t1\n").arg(i);
    try {
        YapistirilanMetin(uzun);
        QFAIL("a list of 10000 lines was taken");
    } catch (const platform::Error &e) {
        QCOMPARE(e.Message(), QStringLiteral("Bir kerede en çok 1000 satır işlenebilir; bu listede "
                                             "10000 satır var. Listeyi bölerek deneyiniz."));
    }
    QString tam;
    // Blank lines do not count toward the limit: kEnCokSatir code lines, each followed by a blank
    // line, are still taken, and only the non-empty rows are counted.
    for (int i = 0; i < kEnCokSatir; ++i)
        tam += QStringLiteral("KOD-%1\t1\n\n").arg(i);
    const Tablo t = YapistirilanMetin(tam);
    QCOMPARE(
        int(std::count_if(t.begin(), t.end(), [](const QStringList &r) { return !r.isEmpty(); })),
        kEnCokSatir);
}

void TestHizliSiparisGirdisi::readsAQuantity_data()
{
    QTest::addColumn<QString>("hucre");
    QTest::addColumn<int>("deger");
    QTest::addColumn<bool>("gecerli");
    // An empty cell means one. Every refused cell gives a value of 0 together with a reason.
    QTest::newRow("empty is one") << "" << 1 << true;
    QTest::newRow("whole") << " 7 " << 7 << true;
    QTest::newRow("decimal point") << "1.5" << 0 << false;
    QTest::newRow("thousands") << "1.000" << 0 << false;
    QTest::newRow("text") << "beş" << 0 << false;
    QTest::newRow("negative") << "-3" << 0 << false;
    // A number too large for int is refused rather than wrapped around.
    QTest::newRow("huge") << "99999999999999999999" << 0 << false;
}

void TestHizliSiparisGirdisi::readsAQuantity()
{
    QFETCH(QString, hucre);
    QFETCH(int, deger);
    QFETCH(bool, gecerli);
    const Miktar m = MiktarOku(hucre);
    QCOMPARE(m.deger, deger);
    QCOMPARE(m.hata.isEmpty(), gecerli);
}

void TestHizliSiparisGirdisi::findsTheColumnsOfAWiderTable_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("header names them") << "Açıklama\tAdet\tParça No\nFİLTRE\t4\tABC-1"
                                       << "2|ABC-1|4|";
    // With no header, the column that holds only whole numbers becomes the quantity, and the first
    // column the code.
    QTest::newRow("no header: the column of whole numbers") << "ABC-1\tFİLTRE\t4\nXYZ-2\tBALATA\t2"
                                                            << "1|ABC-1|4| ; 2|XYZ-2|2|";
    // A header with no quantity column makes every line count as one.
    QTest::newRow("header without a quantity column: every line one")
        << "Kod\tAçıklama\nABC-1\tFİLTRE"
        << "2|ABC-1|1|";
}

void TestHizliSiparisGirdisi::findsTheColumnsOfAWiderTable()
{
    QFETCH(QString, metin);
    QFETCH(QString, beklenen);
    QCOMPARE(Yapistir(metin), beklenen);
}

void TestHizliSiparisGirdisi::foldsCodesToOneKey_data()
{
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("anahtar");
    QTest::newRow("blanks and dashes") << "54c4 z3e-u5b"
                                       << "54C4Z3EU5B";
    QTest::newRow("dots, slashes, underscores") << "04.e/115_561\\x"
                                                << "04E115561X";
    // Turkish letters fold to plain capitals: ş to S, both ı and İ to I, and so on, with blanks
    // dropped.
    QTest::newRow("Turkish letters") << "şığüöçİı ŞĞÜÖÇ"
                                     << "SIGUOCIISGUOC";
    QTest::newRow("tab and no-break space") << QStringLiteral("A\tB\u00A0C") << "ABC";
    QTest::newRow("other characters stay") << "A+B(1)"
                                           << "A+B(1)";
}

void TestHizliSiparisGirdisi::foldsCodesToOneKey()
{
    QFETCH(QString, kod);
    QFETCH(QString, anahtar);
    QCOMPARE(server::MatchKey(kod), anahtar);
}

void TestHizliSiparisGirdisi::readsCsvByItsQuotingRules_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("tablo");
    QTest::newRow("semicolon, Excel's Turkish save") << "Kod;Miktar\r\nA-1;2\r\n"
                                                     << "Kod|Miktar / A-1|2";
    // A quoted field may hold the separator and a line break, and a doubled quote inside it stands
    // for one quote.
    QTest::newRow("quoted separator, doubled quote, line break")
        << "\"A,1\",\"say \"\"x\"\"\"\n\"B\nC\",3"
        << "A,1|say \"x\" / B\nC|3";
    QTest::newRow("empty rows kept empty, no final line break") << "A,1\n,\n\nB,2"
                                                                << "A|1 /  /  / B|2";
    QTest::newRow("tab separated") << "A\t1\nB\t2\n"
                                   << "A|1 / B|2";
}

void TestHizliSiparisGirdisi::readsCsvByItsQuotingRules()
{
    QFETCH(QString, metin);
    QFETCH(QString, tablo);
    QCOMPARE(TabloYazisi(CsvOku(metin)), tablo);
}

void TestHizliSiparisGirdisi::decodesUtf8AndWindows1254_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("metin");
    QTest::newRow("UTF-8") << QByteArray("\xC5\x9E\x45\x4B\x45\x52") << QStringLiteral("ŞEKER");
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBF\xC4\xB0Z") << QStringLiteral("İZ");
    QTest::newRow("Windows-1254 Turkish letters")
        << QByteArray("\xD0\xDD\xDE\xF0\xFD\xFE\xC7\xE7\xD6\xF6\xDC\xFC")
        << QStringLiteral("ĞİŞğışÇçÖöÜü");
    QTest::newRow("Windows-1254 punctuation and a hole")
        << QByteArray("\x80\x93\x94\x81") << QStringLiteral("€“”\uFFFD");
}

void TestHizliSiparisGirdisi::decodesUtf8AndWindows1254()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, metin);
    // Besides plain UTF-8, the UTF-8 byte order mark is dropped, and bytes that are not UTF-8 are
    // read as Windows-1254; the "hole" row shows a byte with no character turning into U+FFFD.
    QCOMPARE(MetinCoz(bytes), metin);
}

void TestHizliSiparisGirdisi::loadsTheBasketsOwnExcelExportBack()
{
    // A basket as the basket page shows it, saved with its "Excel Kaydet".
    auto sepet = std::make_unique<platform::DataSet>();
    // The same field names the basket page uses; with SepetSayfasi::Kolonlar on the grid, the
    // export carries that page's column headers.
    platform::Field &sec = sepet->AddField(QStringLiteral("SEC"), platform::FieldType::Integer);
    platform::Field &barkod =
        sepet->AddField(QStringLiteral("BARKOD"), platform::FieldType::String, 50);
    platform::Field &adi =
        sepet->AddField(QStringLiteral("STOKADI"), platform::FieldType::String, 100);
    platform::Field &miktar = sepet->AddField(QStringLiteral("MIKTAR"), platform::FieldType::Float);
    const struct
    {
        const char *kod, *ad;
        double miktar;
    } satirlar[] = {{"DUR-100001", "MOTOR TAKOZU", 3}, {"ŞAN-100002", "ŞANZIMAN", 12}};
    for (const auto &s : satirlar) {
        sec.AppendInt(1);
        barkod.AppendString(QString::fromUtf8(s.kod));
        adi.AppendString(QString::fromUtf8(s.ad));
        miktar.AppendDouble(s.miktar);
    }
    sepet->EndAppend();
    sepet->Open();
    platform::GridView grid(SepetSayfasi::Kolonlar());
    grid.SetDataSet(std::move(sepet));
    // ExportToExcel returns the path it wrote, which is then read back as a list.
    const QString yol = grid.ExportToExcel(m_dir.filePath(QStringLiteral("sepet.xlsx")));

    const Tablo tablo = DosyaOku(yol);
    const Sutunlar sutunlar = SutunlariBul(tablo);
    // The export's first row is found as a header, so the lines are numbered 2 and 3 and the codes
    // come from the BARKOD column.
    QVERIFY(sutunlar.baslik);
    QCOMPARE(Ozet(Satirlar(tablo, sutunlar)), QStringLiteral("2|DUR-100001|3| ; 3|ŞAN-100002|12|"));
}

void TestHizliSiparisGirdisi::refusesFilesThatAreNoList_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QByteArray>("icerik");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("an .xlsx that is not one")
        << "liste.xlsx" << QByteArray("KOD;MIKTAR\nA;1\n") << "bir Excel (.xlsx) dosyası değil";
    // Only a zip end record, with no entries, so there is no sheet to read.
    QTest::newRow("a zip without a sheet")
        << "bos.xlsx" << QByteArray("PK\x05\x06" + QByteArray(18, '\0'))
        << "bir Excel (.xlsx) dosyası değil";
    QTest::newRow("an empty file") << "bos.csv" << QByteArray() << "boş bir dosya";
    QTest::newRow("a workbook named .csv")
        << "kitap.csv" << QByteArray("PK\x03\x04rest") << "bir CSV dosyası değil";
    // A blank line and a lone separator leave no rows.
    QTest::newRow("blank lines only") << "bosluk.csv" << QByteArray("\r\n ;\r\n") << "satır yok";
}

void TestHizliSiparisGirdisi::refusesFilesThatAreNoList()
{
    QFETCH(QString, ad);
    QFETCH(QByteArray, icerik);
    QFETCH(QString, mesaj);
    const QString yol = m_dir.filePath(ad);
    QFile f(yol);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(icerik);
    f.close();
    // Each bad file has to be refused with a platform::Error whose message contains mesaj; a
    // returned table fails the test.
    try {
        DosyaOku(yol);
        QFAIL("the file was read as a list");
    } catch (const platform::Error &e) {
        QVERIFY2(e.Message().contains(mesaj), qPrintable(e.Message()));
    }
}

QTEST_MAIN(TestHizliSiparisGirdisi)
#include "test_hizlisiparisgirdisi.moc"
