/*
 * Tests the client's table type and its JSON encoding. A DataSet of typed columns is decoded from
 * the server's table JSON or filled by appending values. It is opened and walked with a cursor,
 * located, edited, posted and cancelled. JsonWriter writes it back, so round trips check names,
 * types, sizes and every value. Further tests check string escaping against a byte-by-byte
 * reference, exact number round trips, out-of-calendar day numbers, and the writer's fast row
 * path. Decoding answers of very different sizes in turn and side by side must not mix their
 * values.
 */
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/jsonwriter.h"
#include "common/core/wirereply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <bit>
#include <limits>

using platform::DataSet;
using platform::FieldType;

class TestDataSet : public QObject
{
    Q_OBJECT

private slots:
    // The Turkish locale fixes the display format of dates and times, as in "31.12.9999 12:00:00".
    void init() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void keepsFieldClassesApart_data();
    void keepsFieldClassesApart();
    void readsValuesAndNulls();
    void appendsTextAsAnyValueWould_data();
    void appendsTextAsAnyValueWould();
    void walksAndLocatesRows();
    void editPostAndCancel();
    void refusesEditWhenClosedOrEmpty();
    void tableSurvivesWriterAndDecoder();
    void rejectsMalformedTables_data();
    void rejectsMalformedTables();
    void escapesTextBothWays_data();
    void escapesTextBothWays();
    void numbersSurviveExactly_data();
    void numbersSurviveExactly();
    void dayNumbersBeyondTheCalendarAreNoDate_data();
    void dayNumbersBeyondTheCalendarAreNoDate();
    void bigTablesMatchValueByValueWriting();
    void answersOfDifferentSizesDecodeInTurn();
};

namespace {

// A small basket-like table with every column type and a null in each.
const char *kTable = R"({"columns":[
 {"name":"SIRANO","type":"Integer","size":0},
 {"name":"IDNO","type":"LargeInt","size":0},
 {"name":"TUTAR","type":"Float","size":0},
 {"name":"KUR","type":"Currency","size":0},
 {"name":"STOKADI","type":"String","size":100},
 {"name":"ACIKLAMA","type":"Memo","size":0},
 {"name":"SEC","type":"Boolean","size":0},
 {"name":"TARIH","type":"Date","size":0},
 {"name":"SAAT","type":"DateTime","size":0},
 {"name":"RESIM","type":"Blob","size":0}],
 "rows":[
 [1, 9007199254740993, 1234567.5, 12.5, "FREN BALATASI \"ÖN\"", "satır\nsatır", true, 45000, 45000.5, "AAEC/w=="],
 [2, null, null, null, null, null, null, null, null, null],
 [3, 7, -0.25, 0, "ŞİŞE", "", false, 1, 0.25, ""]]})";

// Decodes afresh on every call, so each test starts on the first row with no earlier edits.
std::unique_ptr<DataSet> Load()
{
    return platform::DecodeTable(QByteArray(kTable));
}

} // namespace

void TestDataSet::keepsFieldClassesApart_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("isFloat");
    // Only the Float column reports IsFloatField; Currency has its own class and does not.
    QTest::newRow("integer") << "SIRANO"
                             << "TIntegerField" << false;
    QTest::newRow("large integer") << "IDNO"
                                   << "TLargeintField" << false;
    QTest::newRow("float") << "TUTAR"
                           << "TFloatField" << true;
    QTest::newRow("currency") << "KUR"
                              << "TCurrencyField" << false;
    QTest::newRow("string") << "STOKADI"
                            << "TWideStringField" << false;
    QTest::newRow("date") << "TARIH"
                          << "TDateField" << false;
}

void TestDataSet::keepsFieldClassesApart()
{
    QFETCH(QString, field);
    QFETCH(QString, className);
    QFETCH(bool, isFloat);
    const auto ds = Load();
    QCOMPARE(ds->FieldByName(field).ClassName(), className);
    QCOMPARE(ds->FieldByName(field).IsFloatField(), isFloat);
}

void TestDataSet::readsValuesAndNulls()
{
    const auto ds = Load();
    QVERIFY(ds->Active());
    QCOMPARE(ds->RecordCount(), 3);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so this checks that large integers
    // are not read through a double.
    QCOMPARE(ds->FieldByName("IDNO").AsLargeInt(), Q_INT64_C(9007199254740993));
    QCOMPARE(ds->FieldByName("STOKADI").AsString(), QStringLiteral("FREN BALATASI \"ÖN\""));
    QCOMPARE(ds->FieldByName("ACIKLAMA").AsString(), QStringLiteral("satır\nsatır"));
    // The whole part of the day number is the date and the fraction the time of day, so 45000.5 is
    // noon on the same day as 45000.
    QCOMPARE(ds->FieldByName("TARIH").Value().toDate(), QDate(2023, 3, 15));
    QCOMPARE(ds->FieldByName("SAAT").Value().toDateTime(),
             QDateTime(QDate(2023, 3, 15), QTime(12, 0)));
    QCOMPARE(ds->FieldByName("RESIM").AsBytes(), QByteArray("\x00\x01\x02\xff", 4));
    QVERIFY(ds->FieldByName("SEC").AsBoolean());

    ds->Next();
    for (int i = 0; i < ds->FieldCount(); ++i)
        QVERIFY2(i == 0 || ds->Fields(i).IsNull(), qPrintable(ds->Fields(i).FieldName()));
    // A null reads as 0.0 or an empty string, and its display text is empty.
    QCOMPARE(ds->FieldByName("TUTAR").AsFloat(), 0.0);
    QCOMPARE(ds->FieldByName("STOKADI").AsString(), QString());
    QCOMPARE(ds->FieldByName("TUTAR").DisplayText(), QString());
}

void TestDataSet::appendsTextAsAnyValueWould_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("texts");
    // Turkish letters, a character of three bytes, one beyond 16 bits, an empty text between
    // others, and a long text of wide characters (the column's room is made for the widest).
    const QStringList texts = {QStringLiteral("ŞİŞE ÖN"), QString(), QStringLiteral("€uro 😀"),
                               QString(300, QChar(0x20AC)), QStringLiteral("x")};
    QTest::newRow("string") << int(FieldType::String) << texts;
    QTest::newRow("memo") << int(FieldType::Memo) << texts;
    QTest::newRow("integer") << int(FieldType::Integer) << QStringList{"12", "-7"};
    QTest::newRow("float") << int(FieldType::Float) << QStringList{"2.5", "-0.25"};
}

void TestDataSet::appendsTextAsAnyValueWould()
{
    QFETCH(int, type);
    QFETCH(QStringList, texts);
    DataSet direct, variant;
    // Each value is appended once directly and once through a QVariant. Both columns must end up
    // holding the same values.
    direct.AddField(QStringLiteral("F"), FieldType(type), 0);
    variant.AddField(QStringLiteral("F"), FieldType(type), 0);
    for (const QString &text : texts) {
        direct.Fields(0).AppendString(text);
        variant.Fields(0).AppendVariant(QVariant(text));
    }
    // Open comes before EndAppend here, as in MakeTable and the other tests that fill tables by
    // hand.
    direct.Open();
    direct.EndAppend();
    variant.Open();
    variant.EndAppend();
    QCOMPARE(direct.RecordCount(), int(texts.size()));
    for (int row = 0; row < int(texts.size()); ++row) {
        QCOMPARE(direct.Fields(0).ValueAt(row), variant.Fields(0).ValueAt(row));
        // Text columns are also compared with the source texts; number columns only with each
        // other.
        if (FieldType(type) == FieldType::String || FieldType(type) == FieldType::Memo)
            QCOMPARE(direct.Fields(0).StringAt(row), texts[row]);
    }
}

void TestDataSet::walksAndLocatesRows()
{
    const auto ds = Load();
    QStringList seen;
    for (ds->First(); !ds->Eof(); ds->Next())
        seen << ds->FieldByName("SIRANO").AsString();
    QCOMPARE(seen.join(','), QStringLiteral("1,2,3"));
    // After walking past the end, RecNo reports 3, the last row.
    QCOMPARE(ds->RecNo(), 3);

    // A successful Locate moves the cursor to the matching row.
    QVERIFY(ds->Locate("STOKADI", QStringLiteral("ŞİŞE")));
    QCOMPARE(ds->FieldByName("SIRANO").AsInteger(), 3);
    QVERIFY(ds->Locate("sirano", 2)); // field names are not case-sensitive
    QCOMPARE(ds->RecNo(), 2);
    QVERIFY(!ds->Locate("SIRANO", 99));
    QCOMPARE(ds->RecNo(), 2); // a failed locate leaves the cursor
    // An unknown field name throws, unlike a value that is not found.
    QVERIFY_THROWS_EXCEPTION(platform::Error, ds->Locate("NOPE", 1));
}

void TestDataSet::editPostAndCancel()
{
    const auto ds = Load();
    ds->Locate("SIRANO", 3);
    ds->Edit();
    // The Boolean column takes an integer, and 1 reads back as true.
    ds->FieldByName("SEC").SetAsInteger(1);
    ds->FieldByName("STOKADI").SetAsString(QStringLiteral("YENİ AD"));
    ds->Post();
    QVERIFY(ds->FieldByName("SEC").AsBoolean());
    QCOMPARE(ds->FieldByName("STOKADI").AsString(), QStringLiteral("YENİ AD"));

    ds->Edit();
    ds->FieldByName("TUTAR").SetAsFloat(10);
    ds->FieldByName("TUTAR").SetAsFloat(20);
    ds->FieldByName("STOKADI").Clear();
    // Cancel undoes every change since Edit, both sets of TUTAR and the clear, back to the row's
    // -0.25. The name posted before stays.
    ds->Cancel();
    QCOMPARE(ds->FieldByName("TUTAR").AsFloat(), -0.25);
    QCOMPARE(ds->FieldByName("STOKADI").AsString(), QStringLiteral("YENİ AD"));

    // Other rows are untouched by edits of this one.
    ds->First();
    QCOMPARE(ds->FieldByName("STOKADI").AsString(), QStringLiteral("FREN BALATASI \"ÖN\""));
    // Setting a field outside an edit throws.
    QVERIFY_THROWS_EXCEPTION(platform::Error,
                             ds->FieldByName("SEC").SetAsInteger(0)); // not in edit
}

void TestDataSet::refusesEditWhenClosedOrEmpty()
{
    DataSet closed;
    QVERIFY(!closed.Active());
    QVERIFY_THROWS_EXCEPTION(platform::Error, closed.Edit());
    DataSet empty;
    empty.AddField("SEC", FieldType::Integer);
    empty.Open();
    QVERIFY(empty.Eof());
    // An open table with no rows is at Eof, and Edit is refused just as on a closed table.
    QVERIFY_THROWS_EXCEPTION(platform::Error, empty.Edit());
}

void TestDataSet::tableSurvivesWriterAndDecoder()
{
    const auto original = Load();
    QByteArray json;
    // The writer's output is decoded again, and names, types, sizes and each value must match the
    // original.
    platform::JsonWriter(json).Table(*original);
    const auto copy = platform::DecodeTable(json);
    QCOMPARE(copy->RecordCount(), original->RecordCount());
    QCOMPARE(copy->FieldCount(), original->FieldCount());
    for (int c = 0; c < original->FieldCount(); ++c) {
        QCOMPARE(copy->Fields(c).FieldName(), original->Fields(c).FieldName());
        QCOMPARE(copy->Fields(c).DataType(), original->Fields(c).DataType());
        QCOMPARE(copy->Fields(c).Size(), original->Fields(c).Size());
        for (int r = 0; r < original->RecordCount(); ++r)
            QCOMPARE(copy->Fields(c).ValueAt(r), original->Fields(c).ValueAt(r));
    }
}

void TestDataSet::rejectsMalformedTables_data()
{
    QTest::addColumn<QByteArray>("json");
    // The two columns every malformed case below shares.
    const QByteArray cols =
        R"("columns":[{"name":"A","type":"Integer"},{"name":"B","type":"String"}])";
    QTest::newRow("not json") << QByteArray("{\"columns\":[");
    QTest::newRow("no rows") << "{" + cols + "}";
    QTest::newRow("unknown type") << QByteArray(
        R"({"columns":[{"name":"A","type":"Money"}],"rows":[]})");
    QTest::newRow("short row") << "{" + cols + R"(,"rows":[[1]]})";
    QTest::newRow("long row") << "{" + cols + R"(,"rows":[[1,"x",2]]})";
    QTest::newRow("row not array") << "{" + cols + R"(,"rows":[{"A":1}]})";
    QTest::newRow("text in integer") << "{" + cols + R"(,"rows":[["abc","x"]]})";
    // A JSON number with a fraction is refused for an Integer column rather than being cut to a
    // whole number.
    QTest::newRow("fraction in integer") << "{" + cols + R"(,"rows":[[1.5,"x"]]})";
    QTest::newRow("array in cell") << "{" + cols + R"(,"rows":[[1,["x"]]]})";
    // 2^64 - 1 is past the largest qint64, and 1e19 is whole but also past it (about 9.22e18), so
    // both are refused.
    QTest::newRow("integer past 64 bits")
        << "{" + cols + R"(,"rows":[[18446744073709551615,"x"]]})";
    QTest::newRow("huge whole float in integer") << "{" + cols + R"(,"rows":[[1e19,"x"]]})";
}

void TestDataSet::rejectsMalformedTables()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(platform::Error, platform::DecodeTable(json));
}

namespace {

// JSON string escaping written out byte by byte, independently of the writer's bulk scan.
QByteArray ReferenceQuoted(const QByteArray &text)
{
    QByteArray out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20)
            out += "\\u00" + QByteArray::number(c, 16).rightJustified(2, '0');
        else
            out += ch;
    }
    return out + "\"";
}

// A table of the given rows whose texts grow along the table (so the decoder's estimate from
// the first rows falls short), with nulls, booleans and blobs among them.
std::unique_ptr<DataSet> MakeTable(int rows, int seed)
{
    // With r / 50 repeats added, text grows from one copy of the prefix at row 0 to sixty at row
    // 2999.
    auto ds = std::make_unique<DataSet>();
    ds->AddField("N", FieldType::LargeInt);
    ds->AddField("AD", FieldType::String, 60);
    ds->AddField("FIYAT", FieldType::Float);
    ds->AddField("SEC", FieldType::Boolean);
    ds->AddField("RESIM", FieldType::Blob);
    for (int r = 0; r < rows; ++r) {
        // N is r × seed, so each seed gives its own values.
        ds->Fields(0).AppendInt(qint64(r) * seed);
        // Every row where r % 7 == 3 has a null name.
        if (r % 7 == 3)
            ds->Fields(1).AppendNull();
        else
            ds->Fields(1).AppendUtf8(QByteArray("ŞİŞE \"%1\" ")
                                         .repeated(1 + r / 50)
                                         .append(QByteArray::number(r + seed))
                                         .toStdString());
        ds->Fields(2).AppendDouble(r * 0.01 + seed);
        ds->Fields(3).AppendBool(r % 2 == 0);
        // Blobs run from zero to four bytes, r % 5 copies of byte r, so empty blobs appear too.
        ds->Fields(4).AppendBytes(QByteArray(r % 5, char(r)));
    }
    ds->Open();
    ds->EndAppend();
    return ds;
}

void CompareTables(const DataSet &actual, const DataSet &expected)
{
    QCOMPARE(actual.RecordCount(), expected.RecordCount());
    QCOMPARE(actual.FieldCount(), expected.FieldCount());
    for (int c = 0; c < expected.FieldCount(); ++c)
        for (int r = 0; r < expected.RecordCount(); ++r)
            QCOMPARE(actual.Fields(c).ValueAt(r), expected.Fields(c).ValueAt(r));
}

// Writes a whole table through the writer's Table path, the one the tests round-trip.
QByteArray Encode(const DataSet &table)
{
    QByteArray json;
    platform::JsonWriter(json).Table(table);
    return json;
}

} // namespace

void TestDataSet::escapesTextBothWays_data()
{
    QTest::addColumn<QByteArray>("text");
    // The writer scans eight bytes at a time: put each kind of escape at every offset of a word.
    const QByteArray specials("\"\\\n\r\t\x01\x1f\x00", 8);
    for (qsizetype k = 0; k < specials.size(); ++k)
        for (int at = 0; at < 10; ++at)
            QTest::addRow("byte %d at %d", int(specials[k]), at)
                << QByteArray(at, 'a') + specials[k] + QByteArray(9 - at, 'b');
    QTest::newRow("empty") << QByteArray();
    // DEL and the line separator U+2028 are written unescaped, like any other byte from 0x20 up.
    QTest::newRow("utf-8 and DEL pass through") << QByteArray("ŞİŞE ÖN \x7f \xe2\x80\xa8 ğüı");
    QByteArray controls;
    // Bytes 1 to 127, so every control byte and every printable ASCII byte is escaped or copied in
    // one text.
    for (int c = 1; c < 0x80; ++c)
        controls += char(c);
    QTest::newRow("every ASCII byte") << controls;
    // The only escape comes after 5000 plain bytes, at the end of the text.
    QTest::newRow("long with escape at the end") << QByteArray(5000, 'x') + '"';
}

void TestDataSet::escapesTextBothWays()
{
    QFETCH(QByteArray, text);
    // The view carries its size explicitly, so an embedded NUL stays part of the text.
    const std::string_view view(text.constData(), size_t(text.size()));

    QByteArray json;
    platform::JsonWriter(json).String(view);
    // The writer must match the reference byte for byte, and Qt's own JSON parser must read it
    // back as the same text.
    QCOMPARE(json, ReferenceQuoted(text));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + json + "]");
    QCOMPARE(doc.array().at(0).toString(), QString::fromUtf8(text));

    DataSet table;
    table.AddField("AD", FieldType::Memo);
    table.Fields(0).AppendUtf8(view);
    table.Open();
    table.EndAppend();
    const QByteArray encoded = Encode(table);
    // A table cell is escaped the same way, shown in a one-row, one-column table.
    QVERIFY(encoded.contains("[[" + ReferenceQuoted(text) + "]]"));
    const auto decoded = platform::DecodeTable(encoded);
    // BytesAt returns the raw bytes, so the decoder's unescaping is checked exactly.
    QCOMPARE(decoded->Fields(0).BytesAt(0), text);
}

void TestDataSet::numbersSurviveExactly_data()
{
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<double>("number");
    QTest::newRow("extremes") << std::numeric_limits<qint64>::max()
                              << std::numeric_limits<double>::max();
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min()
                            << std::numeric_limits<double>::lowest();
    QTest::newRow("tiny") << qint64(-1) << std::numeric_limits<double>::denorm_min();
    QTest::newRow("cents") << qint64(0) << 1234567.89;
    QTest::newRow("negative cents") << qint64(-42) << -0.07;
    // 0.1 + 0.2 is not exactly 0.3 in binary floating point, so its shortest decimal form needs
    // many digits.
    QTest::newRow("not cents") << qint64(9007199254740993) << 0.1 + 0.2;
    QTest::newRow("big with cents") << qint64(1) << 90071992547409.93;
    QTest::newRow("past cents range") << qint64(2) << 9.0e15 + 2;
    QTest::newRow("date and time") << qint64(3) << 45000.0 + 1.0 / 3;
    // Whole numbers past the 64-bit integers, whose shortest form has no exponent.
    QTest::newRow("2^64") << qint64(4) << 18446744073709551616.0;
    QTest::newRow("beyond 2^64") << qint64(5) << 922337203685477580800.0;
    QTest::newRow("negative beyond 2^64") << qint64(6) << -1e21;
}

void TestDataSet::numbersSurviveExactly()
{
    QFETCH(qint64, integer);
    QFETCH(double, number);
    DataSet table;
    table.AddField("N", FieldType::LargeInt);
    table.AddField("F", FieldType::Float);
    table.Fields(0).AppendInt(integer);
    table.Fields(1).AppendDouble(number);
    table.Open();
    table.EndAppend();
    const auto decoded = platform::DecodeTable(Encode(table));
    QCOMPARE(decoded->Fields(0).IntAt(0), integer);
    // Comparing bit patterns is stricter than ==: it would catch a last-bit rounding difference
    // and a changed sign of zero.
    QCOMPARE(std::bit_cast<quint64>(decoded->Fields(1).FloatAt(0)), std::bit_cast<quint64>(number));
}

void TestDataSet::dayNumbersBeyondTheCalendarAreNoDate_data()
{
    QTest::addColumn<QByteArray>("dayNumber");
    QTest::addColumn<QString>("shown");
    // Day 2958465 is the last day held, 31.12.9999, and the half makes it noon.
    QTest::newRow("last day held") << QByteArray("2958465.5") << "31.12.9999 12:00:00";
    QTest::newRow("far future") << QByteArray("1e300") << "";
    QTest::newRow("far past") << QByteArray("-1e300") << "";
    // Each of these lies outside the calendar, so it shows as empty text and gives an invalid date
    // and date-time.
    QTest::newRow("past 64-bit days") << QByteArray("9.3e18") << "";
    QTest::newRow("past milliseconds range") << QByteArray("2e11") << "";
}

void TestDataSet::dayNumbersBeyondTheCalendarAreNoDate()
{
    QFETCH(QByteArray, dayNumber);
    QFETCH(QString, shown);
    // The same number goes into a Date column and a DateTime column, and both must agree.
    const auto ds = platform::DecodeTable(R"({"columns":[{"name":"T","type":"Date"},)"
                                          R"({"name":"S","type":"DateTime"}],"rows":[[)" +
                                          dayNumber + "," + dayNumber + "]]}");
    QCOMPARE(ds->Fields(1).DisplayTextAt(0), shown);
    QCOMPARE(ds->Fields(0).ValueAt(0).toDate().isValid(), !shown.isEmpty());
    QCOMPARE(ds->Fields(1).ValueAt(0).toDateTime().isValid(), !shown.isEmpty());
    // The number itself is kept, and goes back to the server as it came.
    QCOMPARE(ds->Fields(0).FloatAt(0), dayNumber.toDouble());
}

void TestDataSet::bigTablesMatchValueByValueWriting()
{
    // Table() writes rows through its own fast path; the value-by-value calls are the reference.
    const auto table = MakeTable(3000, 7);
    QByteArray expected;
    {
        platform::JsonWriter w(expected);
        w.BeginObject();
        w.Key("columns");
        w.BeginArray();
        for (int c = 0; c < table->FieldCount(); ++c) {
            const auto &f = table->Fields(c);
            w.BeginObject();
            w.Key("name");
            w.String(f.FieldName());
            w.Key("type");
            w.String(platform::FieldTypeName(f.DataType()));
            w.Key("size");
            w.Int(f.Size());
            w.EndObject();
        }
        w.EndArray();
        w.Key("rows");
        w.BeginArray();
        for (int r = 0; r < table->RecordCount(); ++r) {
            w.BeginArray();
            for (int c = 0; c < table->FieldCount(); ++c) {
                const auto &f = table->Fields(c);
                // Nulls are checked first. Booleans are written from their integer as non-zero,
                // blobs as base64, and String and Memo as UTF-8 text.
                if (f.IsNullAt(r))
                    w.Null();
                else if (f.DataType() == FieldType::LargeInt)
                    w.Int(f.IntAt(r));
                else if (f.DataType() == FieldType::Boolean)
                    w.Bool(f.IntAt(r) != 0);
                else if (f.DataType() == FieldType::Float)
                    w.Double(f.FloatAt(r));
                else if (f.DataType() == FieldType::Blob)
                    w.String(f.BytesAt(r).toBase64().toStdString());
                else
                    w.String(f.Utf8At(r));
            }
            w.EndArray();
        }
        w.EndArray();
        w.EndObject();
    }
    // Written after text already in the buffer, as inside an answer frame.
    QByteArray framed = "{\"result\":[";
    platform::JsonWriter(framed).Table(*table);
    QCOMPARE(framed.mid(11), expected);
}

void TestDataSet::answersOfDifferentSizesDecodeInTurn()
{
    // Parsers are kept per thread between answers: a big answer, then a small one, then two
    // alive at once, then a big one again must each read their own values.
    const auto big = MakeTable(3000, 1);
    const auto small = MakeTable(2, 2);
    const auto bigger = MakeTable(4000, 3);
    const auto first = platform::DecodeTable(Encode(*big));
    CompareTables(*first, *big);
    const auto second = platform::DecodeTable(Encode(*small));
    CompareTables(*second, *small);
    // Checked again after the small answer, so decoding it must not have changed the first table's
    // values.
    CompareTables(*first, *big);

    {
        // Each reply holds a table at index 0 and a string at index 1. Both replies are alive
        // while they are read.
        platform::WireReply one("{\"result\":[" + Encode(*big) + ",\"bir\"]}");
        platform::WireReply two("{\"result\":[" + Encode(*small) + ",\"iki\"]}");
        CompareTables(*one.Table(0), *big);
        QCOMPARE(one.String(1), QStringLiteral("bir"));
        CompareTables(*two.Table(0), *small);
        QCOMPARE(two.String(1), QStringLiteral("iki"));
    }
    CompareTables(*platform::DecodeTable(Encode(*bigger)), *bigger);

    // A loaded table still takes rows and edits past what the load reserved.
    first->AppendEmptyRow();
    first->Last();
    first->Edit();
    first->FieldByName("AD").SetAsString(QStringLiteral("SON SATIR"));
    first->Post();
    QCOMPARE(first->FieldByName("AD").AsString(), QStringLiteral("SON SATIR"));
    // Row 2998 still matches the source after the new row is added.
    QCOMPARE(first->Fields(1).StringAt(2998), big->Fields(1).StringAt(2998));
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDataSet)
#include "test_dataset.moc"
