/*
 * Unit tests, without a server, for BakiyeHesapla and EvrakTuruBul. Ekstre builds a dataset shaped
 * like the statement from "borc/alacak" text and fills BAKIYE and D with stale values.
 * BakiyeHesapla then rewrites them, and Bakiyeler renders each row as "balance[mark]" for
 * comparison with a single expected string. The classification rows check that only the exact,
 * case-sensitive movement names map to a document kind.
 */
#include "account/ekstrehesabi.h"

#include "common/core/dataset.h"
#include "common/core/numberformat.h"

#include <QTest>

// Lets EvrakTuru serve as a QTest data column type.
Q_DECLARE_METATYPE(EvrakTuru)

// The statement's own arithmetic and the kind of document behind a row.
class TestEkstreHesabi : public QObject
{
    Q_OBJECT

private slots:
    // The expected balance strings use Turkish separators: "." for thousands and "," for decimals.
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void writesTheRunningBalanceAndItsMark_data();
    void writesTheRunningBalanceAndItsMark();
    void leavesRowsWithoutTheBalanceFieldsAlone();
    void classifiesTheMovementByItsExactName_data();
    void classifiesTheMovementByItsExactName();

private:
    // Rows "borc/alacak;..." ("-" for an empty amount) in a dataset shaped like the server's,
    // with a stale BAKIYE and D that the computation must overwrite.
    static std::unique_ptr<platform::DataSet> Ekstre(const QString &rows);
    // Renders each row as its formatted BAKIYE followed by D in brackets, joined by spaces. It
    // returns an empty string for an empty dataset.
    static QString Bakiyeler(platform::DataSet &ekstre);
};

std::unique_ptr<platform::DataSet> TestEkstreHesabi::Ekstre(const QString &rows)
{
    auto data = std::make_unique<platform::DataSet>();
    data->AddField(QStringLiteral("TURADI"), platform::FieldType::String, 50);
    data->AddField(QStringLiteral("BORC"), platform::FieldType::Float);
    data->AddField(QStringLiteral("ALACAK"), platform::FieldType::Float);
    data->AddField(QStringLiteral("BAKIYE"), platform::FieldType::Float);
    data->AddField(QStringLiteral("D"), platform::FieldType::String, 1);
    data->Open();
    // SkipEmptyParts turns the empty input into zero rows and ignores a trailing ";".
    for (const QString &row : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList amounts = row.split(QLatin1Char('/'));
        data->FieldByName(QStringLiteral("TURADI")).AppendUtf8("Satış Faturası");
        for (int i = 0; i < 2; ++i) {
            platform::Field &f = data->Fields(1 + i);
            if (amounts[i] == QLatin1String("-"))
                f.AppendNull();
            else
                f.AppendDouble(amounts[i].toDouble());
        }
        data->FieldByName(QStringLiteral("BAKIYE")).AppendDouble(12345);
        data->FieldByName(QStringLiteral("D")).AppendUtf8("X");
    }
    data->EndAppend();
    return data;
}

QString TestEkstreHesabi::Bakiyeler(platform::DataSet &ekstre)
{
    QStringList out;
    for (int row = 0; row < ekstre.RecordCount(); ++row)
        out << platform::FormatFloat(QStringLiteral("#,###,##0.00"),
                                     ekstre.FieldByName(QStringLiteral("BAKIYE")).FloatAt(row)) +
                   QLatin1Char('[') + ekstre.FieldByName(QStringLiteral("D")).StringAt(row) +
                   QLatin1Char(']');
    return out.join(QLatin1Char(' '));
}

void TestEkstreHesabi::writesTheRunningBalanceAndItsMark_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("expected");
    // 1000 gives 1.000,00 B, minus 400 gives 600,00 B, minus 600 gives 0,00 with a blank mark, and
    // minus 100 gives -100,00 A.
    QTest::newRow("debit, then credits past zero") << "1000/0;0/400;0/600;0/100"
                                                   << "1.000,00[B] 600,00[B] 0,00[ ] -100,00[A]";
    // 0.1 + 0.2 - 0.3 is 5.6e-17 in binary: unrounded, the settled account would read "B".
    QTest::newRow("cents that cancel") << "0.1/0;0.2/0;0/0.3"
                                       << "0,10[B] 0,30[B] 0,00[ ]";
    QTest::newRow("cents that cancel from the credit side")
        << "0/0.7;0.1/0;0.6/0;19.99/0;0/19.99"
        << "-0,70[A] -0,60[A] 0,00[ ] 19,99[B] 0,00[ ]";
    // 1000 - 333,33 = 666,67, minus 333,33 = 333,34, and minus 333,34 = 0,00, so the last payment
    // settles the account exactly.
    QTest::newRow("many small payments of a large invoice")
        << "1000/0;0/333.33;0/333.33;0/333.34"
        << "1.000,00[B] 666,67[B] 333,34[B] 0,00[ ]";
    // A null amount adds nothing. A credit of 250 gives -250,00 A, and a debit of 100 then gives
    // -150,00 A.
    QTest::newRow("an empty amount counts as nothing") << "-/250;100/-"
                                                       << "-250,00[A] -150,00[A]";
    QTest::newRow("no rows") << ""
                             << "";
}

void TestEkstreHesabi::writesTheRunningBalanceAndItsMark()
{
    QFETCH(QString, rows);
    QFETCH(QString, expected);
    auto ekstre = Ekstre(rows);
    BakiyeHesapla(*ekstre);
    QCOMPARE(Bakiyeler(*ekstre), expected);
    // After the computation the dataset is back in Browse on its first row, or on row -1 when it
    // has no rows.
    QCOMPARE(ekstre->CurrentState(), platform::DataSet::State::Browse);
    QCOMPARE(ekstre->Row(), ekstre->RecordCount() ? 0 : -1);
}

// Without a BAKIYE field, BakiyeHesapla must not touch the row's mark.
void TestEkstreHesabi::leavesRowsWithoutTheBalanceFieldsAlone()
{
    platform::DataSet data;
    data.AddField(QStringLiteral("BORC"), platform::FieldType::Float);
    data.AddField(QStringLiteral("ALACAK"), platform::FieldType::Float);
    data.AddField(QStringLiteral("D"), platform::FieldType::String, 1);
    data.Open();
    data.Fields(0).AppendDouble(5);
    data.Fields(1).AppendDouble(0);
    data.Fields(2).AppendUtf8("X");
    data.EndAppend();
    BakiyeHesapla(data);
    QCOMPARE(data.Fields(2).StringAt(0), QStringLiteral("X"));
}

void TestEkstreHesabi::classifiesTheMovementByItsExactName_data()
{
    QTest::addColumn<QString>("turadi");
    QTest::addColumn<EvrakTuru>("expected");
    QTest::newRow("collection") << "Tahsilat" << EvrakTuru::Tahsilat;
    // "Tediye" is also handled as a collection.
    QTest::newRow("payment") << "Tediye" << EvrakTuru::Tahsilat;
    QTest::newRow("sales invoice") << "Satış Faturası" << EvrakTuru::Fatura;
    QTest::newRow("invoice first") << "Fatura" << EvrakTuru::Fatura;
    QTest::newRow("return invoice") << "Satış İade Faturası" << EvrakTuru::Fatura;
    QTest::newRow("lower-case collection") << "tahsilat" << EvrakTuru::Yok;
    QTest::newRow("collection with more words") << "Tahsilat Makbuzu" << EvrakTuru::Yok;
    QTest::newRow("lower-case invoice") << "satış faturası" << EvrakTuru::Yok;
    QTest::newRow("opening balance") << "Devir" << EvrakTuru::Yok;
    QTest::newRow("empty") << "" << EvrakTuru::Yok;
}

void TestEkstreHesabi::classifiesTheMovementByItsExactName()
{
    QFETCH(QString, turadi);
    QFETCH(EvrakTuru, expected);
    QCOMPARE(EvrakTuruBul(turadi), expected);
}

QTEST_GUILESS_MAIN(TestEkstreHesabi)
#include "test_ekstrehesabi.moc"
