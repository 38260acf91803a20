/*
 * Exercises the reader of server answers and the table decoder. An answer is a JSON object whose
 * first "result" member is an array, and each element is read by index as a string, integer,
 * boolean, JSON value or table. The cases cover blanks and escapes, and answers refused whole at
 * construction as against results refused only when read. They also cover tables whose members
 * come in any order, numbers converted from their own text, input cut at every length, and large
 * tables decoded on several threads. Helpers build one-cell and large tables and check every cell
 * of a large table against the values it was generated from.
 */
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/wirereply.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <thread>
#include <vector>

using platform::DataSet;
using platform::WireReply;

class TestWireReply : public QObject
{
    Q_OBJECT

private slots:
    void readsEachResultWhateverTheBlanks();
    void refusesBrokenAnswers_data();
    void refusesBrokenAnswers();
    void readsTablesInAnyMemberOrder_data();
    void readsTablesInAnyMemberOrder();
    void numbersReadAsTheirText_data();
    void numbersReadAsTheirText();
    void refusesMalformedNumbers_data();
    void refusesMalformedNumbers();
    void refusesEveryCutAnswer();
    void bigTablesLoadedTogetherKeepTheirOwnValues();
};

namespace {

// Three columns shared by the member-order and cut-answer tests: an integer N, a float F and a
// string AD. It is a fragment rather than an object, so callers join it with a rows member inside
// braces.
const QByteArray kColumns =
    R"("columns":[{"name":"N","type":"LargeInt"},{"name":"F","type":"Float"},)"
    R"({"name":"AD","type":"String"}])";

// A one-cell table of the given column type.
std::unique_ptr<DataSet> OneCell(const char *type, const QByteArray &cell)
{
    // The cell text goes in unchanged, so blanks or malformed text around a number reach the
    // decoder exactly as written.
    return platform::DecodeTable(R"({"columns":[{"name":"C","type":")" + QByteArray(type) +
                                 R"("}],"rows":[[)" + cell + "]]}");
}

// A table big enough for memory of its own, whose every cell tells its row and `seed`: a null
// where another seed has a value, texts of changing length.
QByteArray BigTable(int rows, int seed)
{
    QByteArray json = R"({"columns":[{"name":"N","type":"LargeInt"},{"name":"F","type":"Float"},)"
                      R"({"name":"AD","type":"String"}],"rows":[)";
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            json += ',';
        // Every third row, shifted by the seed, is null in all three columns. Other rows hold N =
        // r*7+seed, F = r + seed/2, and AD as (r+seed)%40 copies of one letter followed by r. For
        // seed 1, row 4 gives N 29, F 4.5 and AD "bbbbb4", and row 2 is the null row.
        if ((r + seed) % 3 == 0)
            json += "[null,null,null]";
        else
            json += '[' + QByteArray::number(qint64(r) * 7 + seed) + ',' +
                    QByteArray::number(r + seed * 0.5) + ",\"" +
                    QByteArray((r + seed) % 40, 'a' + seed % 26) + QByteArray::number(r) + "\"]";
    }
    return json + "]}";
}

// Where the first wrong cell is, or empty.
QString Mismatch(const DataSet &ds, int rows, int seed)
{
    // The count is checked first, so the per-row loop never reads past the decoded rows.
    if (ds.RecordCount() != rows)
        return QStringLiteral("%1 rows").arg(ds.RecordCount());
    for (int r = 0; r < rows; ++r) {
        const bool null = (r + seed) % 3 == 0;
        const auto &n = ds.Fields(0);
        const auto &f = ds.Fields(1);
        const auto &ad = ds.Fields(2);
        // A null row is null in all three columns at once, matching BigTable, and its text cell
        // must also read as an empty UTF-8 string.
        if (n.IsNullAt(r) != null || f.IsNullAt(r) != null || ad.IsNullAt(r) != null)
            return QStringLiteral("row %1: null").arg(r);
        // Floats are compared exactly. QByteArray::number prints six significant digits, which
        // covers every F here: the largest is 59999 + 5.5 = 60004.5.
        if (null ? !ad.Utf8At(r).empty()
                 : n.IntAt(r) != qint64(r) * 7 + seed || f.FloatAt(r) != r + seed * 0.5 ||
                       ad.StringAt(r) != QString((r + seed) % 40, QLatin1Char('a' + seed % 26)) +
                                             QString::number(r))
            return QStringLiteral("row %1: values").arg(r);
    }
    return {};
}

} // namespace

void TestWireReply::readsEachResultWhateverTheBlanks()
{
    const WireReply reply(
        QByteArray("{ \"id\" : [1,{\"a\":[]}] ,\n \"res\\u0075lt\" :\t[ \"bir, \\\"iki\\\"\" ,\n"
                   "  -12 ,null , {\"columns\":[{\"name\":\"AD\\u0131\",\"type\":\"String\"}],"
                   "\"rows\":[ [ \"a\" ] ,[\"b\\n\"]] } , [1, \"]\"] , {\"x\" : {\"y\":2}} , "
                   "true\n] , \"result\":[9] }\r\n"));
    // The count is the length of the first result array; the later "result":[9] adds nothing.
    QCOMPARE(reply.Count(), 7);
    QCOMPARE(reply.String(0), QStringLiteral("bir, \"iki\""));
    QCOMPARE(reply.Int(1), -12);
    QVERIFY(reply.IsNull(2));
    // A table is not null; only the JSON null at index 2 is.
    QVERIFY(!reply.IsNull(3));
    const auto table = reply.Table(3);
    QCOMPARE(table->Fields(0).FieldName(), QStringLiteral("ADı"));
    QCOMPARE(table->RecordCount(), 2);
    QCOMPARE(table->Fields(0).StringAt(1), QStringLiteral("b\n"));
    QCOMPARE(reply.Json(4), QJsonValue(QJsonArray{1, QStringLiteral("]")}));
    QCOMPARE(reply.Json(5), QJsonValue(QJsonObject{{"x", QJsonObject{{"y", 2}}}}));
    QVERIFY(reply.Bool(6));
    // Read again and out of order: each result is its own text.
    QCOMPARE(reply.Table(3)->Fields(0).StringAt(0), QStringLiteral("a"));
    QCOMPARE(reply.String(0), QStringLiteral("bir, \"iki\""));
    // Index 7 is one past the last result and is a protocol error, while reading a table as a
    // string is a conversion error.
    QVERIFY_THROWS_EXCEPTION(platform::ProtocolError, reply.String(7));
    QVERIFY_THROWS_EXCEPTION(platform::ConversionError, reply.String(3));
}

void TestWireReply::refusesBrokenAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("read"); // the result read, or -1 when the answer itself is refused
    // Rows with -1 must fail as soon as the answer is constructed, because the envelope itself is
    // broken. Rows with 0 construct fine, and their fault surfaces only when result 0 is read.
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("not an object") << QByteArray("[1]") << -1;
    QTest::newRow("no result") << QByteArray(R"({"answer":[1]})") << -1;
    QTest::newRow("result not an array") << QByteArray(R"({"result":{"a":1}})") << -1;
    // A first "result" that is not an array is refused, even though a later member is a valid
    // array.
    QTest::newRow("the first result counts") << QByteArray(R"({"result":2,"result":[1]})") << -1;
    QTest::newRow("trailing text") << QByteArray(R"({"result":[1]} x)") << -1;
    QTest::newRow("a second document") << QByteArray(R"({"result":[1]}{})") << -1;
    QTest::newRow("missing comma") << QByteArray(R"({"result":[1 2]})") << -1;
    QTest::newRow("unclosed array") << QByteArray(R"({"result":[1,2})") << -1;
    QTest::newRow("unclosed string") << QByteArray(R"({"result":["ab]})") << -1;
    // \x01 is a raw control byte inside a string, which JSON text does not allow; the \xff on the
    // next row is not valid UTF-8.
    QTest::newRow("control character in text") << QByteArray("{\"result\":[\"a\x01\"]}") << -1;
    QTest::newRow("bad encoding") << QByteArray("{\"result\":[\"\xff\"]}") << -1;
    QTest::newRow("a string taken for a key") << QByteArray(R"({"result":["a":1]})") << -1;
    // From here on the faults lie inside one result, so the checks reach them only when that
    // result is read.
    QTest::newRow("bad literal") << QByteArray(R"({"result":[nul]})") << 0;
    QTest::newRow("bad number") << QByteArray(R"({"result":[01]})") << 0;
    QTest::newRow("bad escape") << QByteArray(R"({"result":["\q"]})") << 0;
    QTest::newRow("bad inner structure") << QByteArray(R"({"result":[[1,]]})") << 0;
    QTest::newRow("bad literal in a table")
        << QByteArray(R"({"result":[{"columns":[{"name":"A","type":"Boolean"}],"rows":[[tru]]}]})")
        << 0;
    QTest::newRow("bad escape in a table")
        << QByteArray(R"({"result":[{"columns":[{"name":"A","type":"String"}],"rows":[["\x"]]}]})")
        << 0;
    QTest::newRow("mismatched brackets in a table")
        << QByteArray(R"({"result":[{"columns":[{"name":"A","type":"String"}],"rows":[["x"}]}]})")
        << 0;
}

void TestWireReply::refusesBrokenAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(int, read);
    if (read < 0) {
        QVERIFY_THROWS_EXCEPTION(platform::ProtocolError, WireReply{body});
        return;
    }
    const WireReply reply(body);
    // Both readers must refuse the same result, so neither Json nor Table can read past a broken
    // value.
    QVERIFY_THROWS_EXCEPTION(platform::ProtocolError, reply.Json(read));
    QVERIFY_THROWS_EXCEPTION(platform::ProtocolError, reply.Table(read));
}

void TestWireReply::readsTablesInAnyMemberOrder_data()
{
    QTest::addColumn<QByteArray>("table");
    const QByteArray rows = R"("rows":[[1,2.5,"x"],[null,-3,"\u00e7"]])";
    QTest::newRow("columns first") << "{" + kColumns + "," + rows + "}";
    QTest::newRow("rows first") << "{" + rows + "," + kColumns + "}";
    // The decoy "id" holds a "rows" member of its own. It must be skipped because it lies inside
    // another value, not at the table's top level.
    QTest::newRow("other members around")
        << R"({"id":{"rows":[]},)" + rows + R"(,"x":[1,[2]],)" + kColumns + "}";
    // The trailing empty rows and columns members are ignored, because only the first of each
    // counts. If the later ones won, the checks on three fields and two records would fail.
    QTest::newRow("the first of each counts")
        << "{" + kColumns + "," + rows + R"(,"rows":[],"columns":[]})";
}

void TestWireReply::readsTablesInAnyMemberOrder()
{
    QFETCH(QByteArray, table);
    // The same text is decoded both directly and as result 0 of an answer, so the two paths must
    // agree.
    for (const auto &ds :
         {platform::DecodeTable(table), WireReply("{\"result\":[" + table + "]}").Table(0)}) {
        QCOMPARE(ds->FieldCount(), 3);
        QCOMPARE(ds->RecordCount(), 2);
        QCOMPARE(ds->Fields(1).FloatAt(0), 2.5);
        QVERIFY(ds->Fields(0).IsNullAt(1));
        QCOMPARE(ds->Fields(2).StringAt(1), QStringLiteral("ç"));
    }
}

void TestWireReply::numbersReadAsTheirText_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<bool>("whole"); // fits the integer column
    // Rows marked true are also read into a LargeInt column; the others are read only as Float.
    QTest::newRow("zero") << QByteArray("0") << true;
    QTest::newRow("minus zero") << QByteArray("-0") << true;
    QTest::newRow("negative") << QByteArray("-7") << true;
    QTest::newRow("18 digits") << QByteArray("123456789012345678") << true;
    // Nineteen digits lie past 2^53, so a double cannot hold them exactly, while the integer
    // column must keep the exact value.
    QTest::newRow("19 digits") << QByteArray("1234567890123456789") << true;
    QTest::newRow("largest") << QByteArray("9223372036854775807") << true;
    QTest::newRow("smallest") << QByteArray("-9223372036854775808") << true;
    QTest::newRow("cents") << QByteArray("734.21") << false;
    QTest::newRow("small") << QByteArray("0.07") << false;
    QTest::newRow("negative cents") << QByteArray("-12.50") << false;
    QTest::newRow("tenth") << QByteArray("0.1") << false;
    // 15.0 and the exponent forms are whole in value but not integer text. For these the integer
    // column is expected to give the rounded double cast to qint64.
    QTest::newRow("whole with a point") << QByteArray("15.0") << true;
    QTest::newRow("15 digits") << QByteArray("99999999999999.9") << false;
    QTest::newRow("17 digits") << QByteArray("9999999999999999.9") << false;
    QTest::newRow("date and time") << QByteArray("45123.4567891234") << false;
    QTest::newRow("long date and time") << QByteArray("45123.45678912345678") << false;
    QTest::newRow("leading zeros in the fraction") << QByteArray("123456.000001") << false;
    QTest::newRow("exponent") << QByteArray("1e5") << true;
    QTest::newRow("exponent with fraction") << QByteArray("1.5E3") << true;
    QTest::newRow("negative exponent") << QByteArray("-2.5e-3") << false;
    // 2^64-1 is above the qint64 range, so it is only read as a float.
    QTest::newRow("unsigned") << QByteArray("18446744073709551615") << false;
    QTest::newRow("long decimal") << QByteArray("3.1415926535897932384626") << false;
}

void TestWireReply::numbersReadAsTheirText()
{
    QFETCH(QByteArray, number);
    QFETCH(bool, whole);
    // The text's own value, rounded once to the nearest double.
    bool ok = false;
    // The expected value comes from Qt's own conversion of the same text, so the float column must
    // give that very double, not merely a close one.
    const double expected = number.toDouble(&ok);
    QVERIFY(ok);
    bool isInteger = false;
    // toLongLong fails on text with a point or an exponent, so isInteger chooses between the exact
    // integer and the cast of the double. For example, "1.5E3" is expected as qint64(1500.0) =
    // 1500.
    const qint64 integer = number.toLongLong(&isInteger);
    // Each number is tried bare, and again with a space and a newline on both sides, which JSON
    // allows around a value.
    for (const QByteArray &blanks : {QByteArray(), QByteArray(" \n")}) {
        QCOMPARE(OneCell("Float", blanks + number + blanks)->Fields(0).FloatAt(0), expected);
        if (whole)
            QCOMPARE(OneCell("LargeInt", blanks + number + blanks)->Fields(0).IntAt(0),
                     isInteger ? integer : qint64(expected));
    }
}

void TestWireReply::refusesMalformedNumbers_data()
{
    QTest::addColumn<QByteArray>("number");
    // Each text breaks the JSON number grammar in some way: a leading zero before more digits, no
    // digit before or after a point, an empty exponent, a plus sign, hex, or trailing characters.
    for (const char *text : {"01", "-01", "00.5", "1.", ".5", "-", "+1", "1.2.3", "1e", "1e+",
                             "0x10", "1-2", "--1", "1.5x", "12a"})
        QTest::newRow(text) << QByteArray(text);
}

void TestWireReply::refusesMalformedNumbers()
{
    QFETCH(QByteArray, number);
    // The refusal must come from DecodeTable itself and be a protocol error, not a later
    // conversion error.
    QVERIFY_THROWS_EXCEPTION(platform::ProtocolError, OneCell("Float", number));
}

void TestWireReply::refusesEveryCutAnswer()
{
    // An answer cut anywhere is refused, never read short or past its end.
    const QByteArray table =
        "{" + kColumns + R"(,"rows":[[1,2.5,"a\"b"],[null,-3.25,"çok"],[true,1e3,""]]})";
    // The table sits at result 1, between a string and a number, so cuts inside the table and cuts
    // after it are both covered.
    const QByteArray answer = "{\"result\":[\"x\"," + table + ",12]}";
    // Every prefix, from empty up to one byte short, must be refused. The catch takes any
    // platform::Error, so a throw from either construction or the table read counts.
    for (qsizetype length = 0; length < answer.size(); ++length) {
        const QByteArray cut = answer.left(length);
        bool refused = false;
        try {
            const WireReply reply(cut);
            // Reading the table as well means a prefix counts as refused whether the constructor
            // or the table decoder throws.
            reply.Table(1);
        } catch (const platform::Error &) {
            refused = true;
        }
        QVERIFY2(refused, cut.constData());
    }
    // The bare table gets the same treatment through DecodeTable alone.
    for (qsizetype length = 0; length < table.size(); ++length)
        QVERIFY_THROWS_EXCEPTION(platform::Error, platform::DecodeTable(table.left(length)));
    // The whole answer, by contrast, must read, and with all three rows.
    QCOMPARE(WireReply(answer).Table(1)->RecordCount(), 3);
}

// Big tables reuse the memory of those that went: loaded on several threads at once, each
// keeping the one before alive while the next loads, every table still holds its own values.
void TestWireReply::bigTablesLoadedTogetherKeepTheirOwnValues()
{
    constexpr int kRows = 60000;
    constexpr int kThreads = 3;
    constexpr int kRounds = 4;
    // Each thread writes only its own failure text, so no lock is needed, and joining the threads
    // makes the texts visible to the test thread.
    std::vector<QString> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            std::unique_ptr<DataSet> previous;
            int previousSeed = 0;
            // Seeds run from 0 to 11 as t*4+round, so no two tables share a seed and any mixing of
            // memory shows as wrong values. A thread stops at its first failure.
            for (int round = 0; round < kRounds && failures[size_t(t)].isEmpty(); ++round) {
                const int seed = t * kRounds + round;
                auto table = platform::DecodeTable(BigTable(kRows, seed));
                failures[size_t(t)] = Mismatch(*table, kRows, seed);
                // The previous table is checked again after the next one has been decoded while it
                // is still alive, so a new load writing into its memory would show up.
                if (previous && failures[size_t(t)].isEmpty())
                    failures[size_t(t)] = Mismatch(*previous, kRows, previousSeed);
                previous = std::move(table);
                previousSeed = seed;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // QVERIFY must run on the test thread, so failures travel as text and are checked only after
    // every thread has joined.
    for (int t = 0; t < kThreads; ++t)
        QVERIFY2(failures[size_t(t)].isEmpty(), qPrintable(failures[size_t(t)]));
}

QTEST_GUILESS_MAIN(TestWireReply)
#include "test_wirereply.moc"
