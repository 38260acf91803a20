/*
 * Checks the number helpers: FormatFloat formats a picture string under a given locale,
 * FormatGeneral gives the shortest general form, RoundToCents and RoundHalfAwayFromZero round half
 * away from zero, and LocaliseTurkishAmounts rewrites Turkish-style amounts inside text for the
 * user's locale. Most rows use the Turkish locale, where '.' groups digits and ',' marks decimals.
 * The rounding rows judge halves by the shortest decimal digits of a double, not by the binary
 * value stored under them.
 */
#include "common/core/numberformat.h"

#include <QTest>
#include <cmath>

using platform::FormatFloat;

class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatsPicturesUnderTurkishLocale_data();
    void formatsPicturesUnderTurkishLocale();
    void followsTheGivenLocale();
    void generalFormIsShortest_data();
    void generalFormIsShortest();
    void roundsToCentsHalfAwayFromZero_data();
    void roundsToCentsHalfAwayFromZero();
    void roundsHalfAwayFromZeroByTheDigitsShown_data();
    void roundsHalfAwayFromZeroByTheDigitsShown();
    void writesTheWholesalersAmountsByTheUsersLocale_data();
    void writesTheWholesalersAmountsByTheUsersLocale();
};

// Shared by the Turkish rows. The expected strings show that the picture's ',' and '.' come out as
// this locale's grouping and decimal marks.
static const QLocale kTurkish(QLocale::Turkish, QLocale::Turkey);

void TestNumberFormat::formatsPicturesUnderTurkishLocale_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // In the picture, ',' asks for grouping, '0' for a digit that is always shown, '#' for an
    // optional digit, and '.' for the decimal point. Rows below rely on these rules: a tiny
    // negative that rounds to zero loses its sign, 999999.999 carries into a new group, two '0's
    // before the point force "05", no '0' drops the integer part of 0.5, ';' separates a section
    // for negatives that carries its own '-', and ".##" drops trailing zeros and the decimal mark.
    const QString grid = QStringLiteral("#,###,##0.00");
    QTest::newRow("grouped millions") << grid << 1234567.5 << "1.234.567,50";
    QTest::newRow("under one keeps a zero") << grid << 0.5 << "0,50";
    QTest::newRow("zero") << grid << 0.0 << "0,00";
    QTest::newRow("negative") << grid << -1234.567 << "-1.234,57";
    // 2.675 is stored slightly below the half in binary, yet it rounds up because its shortest
    // digits show an exact half.
    QTest::newRow("half rounds up") << grid << 2.675 << "2,68";
    QTest::newRow("negative half rounds away") << grid << -2.675 << "-2,68";
    QTest::newRow("tiny negative is zero") << grid << -0.001 << "0,00";
    QTest::newRow("carry into new group") << grid << 999999.999 << "1.000.000,00";
    QTest::newRow("two integer zeros") << QStringLiteral("#,###,##00.00") << 5.5 << "05,50";
    QTest::newRow("two integer zeros, large")
        << QStringLiteral("#,###,##00.00") << 12345.0 << "12.345,00";
    QTest::newRow("no integer zero drops it") << QStringLiteral("#,###,##.00") << 0.5 << ",50";
    QTest::newRow("no integer zero, large")
        << QStringLiteral("#,###,##.00") << 1234.005 << "1.234,01";
    QTest::newRow("TL positive") << QStringLiteral(",0.00 TL;-,0.00 TL") << 1500.0 << "1.500,00 TL";
    QTest::newRow("TL negative section")
        << QStringLiteral(",0.00 TL;-,0.00 TL") << -1500.25 << "-1.500,25 TL";
    QTest::newRow("optional decimals") << QStringLiteral("0.##") << 3.10 << "3,1";
    QTest::newRow("optional decimals whole") << QStringLiteral("0.##") << 3.0 << "3";
}

void TestNumberFormat::formatsPicturesUnderTurkishLocale()
{
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatFloat(picture, value, kTurkish), expected);
}

// The same picture under US English swaps the marks, so the marks come from the locale and not
// from the picture.
void TestNumberFormat::followsTheGivenLocale()
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(FormatFloat(QStringLiteral("#,###,##0.00"), 1234567.5, english),
             QStringLiteral("1,234,567.50"));
}

// 0.1 + 0.2 is stored as 0.30000000000000004, and the general form shows it as "0,3".
void TestNumberFormat::generalFormIsShortest_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fraction") << 1234.5 << "1234,5";
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("negative") << -0.25 << "-0,25";
    QTest::newRow("binary noise hidden") << 0.1 + 0.2 << "0,3";
}

void TestNumberFormat::generalFormIsShortest()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::FormatGeneral(value, kTurkish), expected);
}

// The same results are checked under two locales whose marks differ, so cent rounding does not
// depend on the locale's separators. 85.494999 stays below the half, while 1.005, stored below it,
// still rounds up.
void TestNumberFormat::roundsToCentsHalfAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("already cents") << 256.5 << 256.5;
    QTest::newRow("half cent up") << 0.125 << 0.13;
    QTest::newRow("half cent negative") << -0.125 << -0.13;
    QTest::newRow("below half") << 85.494999 << 85.49;
    QTest::newRow("thousands") << 12345.678 << 12345.68;
    QTest::newRow("binary half") << 1.005 << 1.01;
    QTest::newRow("zero") << 0.0 << 0.0;
}

void TestNumberFormat::roundsToCentsHalfAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(platform::RoundToCents(value, kTurkish), expected);
    QCOMPARE(platform::RoundToCents(value, QLocale(QLocale::English, QLocale::UnitedStates)),
             expected);
}

// By the shortest digits that show the value, whether or not the double below them lies a hair
// under the half; the same double as reading those digits rounded would give.
void TestNumberFormat::roundsHalfAwayFromZeroByTheDigitsShown_data()
{
    // 1.0049999999 shows digits below the half, so it stays 1.0. The billion-cent row scales to
    // about 1.2e10 cents, more than a 32-bit int holds. The last two rows fix the sign of a zero
    // result: a tiny negative keeps its minus, and negative zero comes back positive.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("half stored below") << 0.285 << 2 << 0.29;
    QTest::newRow("half stored below, negative") << -2.675 << 2 << -2.68;
    QTest::newRow("half stored above") << 1.115 << 2 << 1.12;
    QTest::newRow("just below a half") << 1.0049999999 << 2 << 1.0;
    QTest::newRow("just above a half") << 1.0050000001 << 2 << 1.01;
    QTest::newRow("price") << 1234.5678 << 2 << 1234.57;
    QTest::newRow("no decimals") << 2.5 << 0 << 3.0;
    QTest::newRow("no decimals, negative") << -2.5 << 0 << -3.0;
    QTest::newRow("four decimals") << 1.00005 << 4 << 1.0001;
    QTest::newRow("six decimals") << 0.1234565 << 6 << 0.123457;
    QTest::newRow("beyond a billion cents") << 123456789.125 << 2 << 123456789.13;
    QTest::newRow("eight decimals") << 0.123456785 << 8 << 0.12345679;
    QTest::newRow("tiny negative") << -0.001 << 2 << -0.0;
    QTest::newRow("negative zero") << -0.0 << 2 << 0.0;
}

void TestNumberFormat::roundsHalfAwayFromZeroByTheDigitsShown()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double rounded = platform::RoundHalfAwayFromZero(value, decimals);
    QCOMPARE(rounded, expected);
    // -0.0 and 0.0 compare equal as doubles, so the sign bit is compared on its own.
    QCOMPARE(std::signbit(rounded), std::signbit(expected));
}

// Only a group of digits with exactly two decimals written the Turkish way is rewritten; the date
// in the warning is left as it is. German uses the same marks as Turkish, so its text is
// unchanged. The last row shows that one or three decimals, digits inside a code and a bare number
// are left alone.
void TestNumberFormat::writesTheWholesalersAmountsByTheUsersLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString warning = QStringLiteral(
        "Vadesi geçmiş 12.345,60 TL borcunuz bulunmaktadır. En eski vade: 31.12.2026 (24 gün)");
    QTest::newRow("Turkish: as sent") << "tr_TR" << warning << warning;
    QTest::newRow("English: the amount only")
        << "en_US" << warning
        << "Vadesi geçmiş 12,345.60 TL borcunuz bulunmaktadır. En eski vade: 31.12.2026 (24 gün)";
    QTest::newRow("German keeps the Turkish marks") << "de_DE" << warning << warning;
    QTest::newRow("several, negative, under one thousand, at the ends") << "en_US"
                                                                        << "-1.000.000,00 ve 5,07"
                                                                        << "-1,000,000.00 ve 5.07";
    QTest::newRow("not amounts: one decimal, three decimals, a code, a bare number")
        << "en_US"
        << "1,5 / 2,125 / AB-12,34X9 / 1234"
        << "1,5 / 2,125 / AB-12,34X9 / 1234";
}

void TestNumberFormat::writesTheWholesalersAmountsByTheUsersLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(platform::LocaliseTurkishAmounts(text, QLocale(locale)), shown);
}

// The number helpers need no GUI, so no QGuiApplication is created.
QTEST_GUILESS_MAIN(TestNumberFormat)
#include "test_numberformat.moc"
