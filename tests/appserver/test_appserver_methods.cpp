// Server methods through real HTTP: how each kind of value is answered, how inputs reach a
// handler, and what a client sees when a method fails.

#include "appserver/transport/builtinmethods.h"
#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodhandlers.h"
#include "appserver/transport/methodresult.h"
#include "appserver/transport/requesterror.h"
#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/wirereply.h"
#include "common/contract/methodtable.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <functional>
#include <httplib.h>
#include <stdexcept>

using appserver::MethodCall;
using appserver::MethodResult;
using appserver::ScriptedMethods;
using Script = std::function<void(ScriptedMethods &)>;
// Lets each row's setup lambda be stored in a QVariant, so that QTest::addColumn<Script> and
// QFETCH can carry it. Without this declaration the data functions below do not compile.
Q_DECLARE_METATYPE(Script)

namespace {

// The compact form of a JSON text, so that two frames compare as values, not as spellings.
QByteArray Normal(const QByteArray &json)
{
    // Zero-initialised so that the check below reads only what fromJson reported for this text.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // The body comes back prefixed instead of empty. An unparsable answer then can never equal a
    // valid expected frame, and its raw text shows in the QCOMPARE failure message.
    if (error.error != QJsonParseError::NoError)
        return "not JSON: " + json;
    // Compact output drops all whitespace, and QJsonObject writes its keys in sorted order. Frames
    // that differ only in spacing or member order therefore compare equal.
    return doc.toJson(QJsonDocument::Compact);
}

// Text that is not a JSON object gives an empty QJsonObject. A body without an "error" member then
// reads as an empty string in the failure test.
QJsonObject Parse(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// One marshalled object frame (type, id, fields) reused in three roles: an input parameter, the
// expected object result, and the source of the FCARINO value 5 that the typed-input test reads
// back.
const char *const kSonucBilgisi =
    R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":5}})";

// Builds a two-row table with one column each of Integer, String(50), Float and Boolean. Values
// are appended column by column, and each column gets exactly two, so both rows are complete
// before EndAppend and Open.
std::unique_ptr<platform::DataSet> SmallTable()
{
    auto table = std::make_unique<platform::DataSet>();
    table->AddField(QStringLiteral("SIRANO"), platform::FieldType::Integer);
    table->AddField(QStringLiteral("ADI"), platform::FieldType::String, 50);
    table->AddField(QStringLiteral("TUTAR"), platform::FieldType::Float);
    table->AddField(QStringLiteral("ONAY"), platform::FieldType::Boolean);
    table->Fields(0).AppendInt(1);
    table->Fields(1).AppendUtf8("Fren balatası");
    table->Fields(2).AppendDouble(1234.5);
    table->Fields(3).AppendBool(true);
    // The second value of every column is null, making row 2 all null. The expected frame shows it
    // as [null,null,null,null], and the client-decoder test checks it column by column.
    for (int c = 0; c < 4; ++c)
        table->Fields(c).AppendNull();
    table->EndAppend();
    table->Open();
    return table;
}

} // namespace

// One server is started for all test functions. Each row rescripts the shared methods rather than
// starting a server of its own.
class TestAppserverMethods : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void shouldAnswerEachValueKindInDeclarationOrder_data();
    void shouldAnswerEachValueKindInDeclarationOrder();
    void shouldDeliverTableWithNullsToTheClientDecoder();
    void shouldDeliverLargeTableIntact();
    void shouldHandTypedInputsToTheHandler();
    void shouldAnswerFailingMethodsWithStatusAndText_data();
    void shouldAnswerFailingMethodsWithStatusAndText();
    void shouldCheckEveryParameterAgainstItsType_data();
    void shouldCheckEveryParameterAgainstItsType();
    void shouldEchoAndReverseStrings_data();
    void shouldEchoAndReverseStrings();

private:
    // Sends one method call as a JSON POST on a fresh client and returns the raw HTTP result, so
    // status and body can be checked apart from the client library.
    httplib::Result Post(const QString &method, const QByteArray &body);

    // The tests change scripts here after the server has started and expect its answers to follow
    // them. Rows call Remove first so that a script from an earlier row for the same method does
    // not linger.
    ScriptedMethods m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
};

void TestAppserverMethods::initTestCase()
{
    // Started once for the whole class. cleanupTestCase stops it before the scripted methods it
    // was given are destroyed.
    m_server = std::make_unique<testsupport::TestServer>(m_methods);
}

void TestAppserverMethods::cleanupTestCase()
{
    m_server.reset();
}

httplib::Result TestAppserverMethods::Post(const QString &method, const QByteArray &body)
{
    // A new client per call, so no keep-alive connection is carried from one row to the next.
    httplib::Client client("127.0.0.1", m_server->port());
    // A call slower than 60 seconds yields a result without a response, which QVERIFY(result) then
    // reports as a failure.
    client.set_read_timeout(std::chrono::seconds(60));
    // MethodPath gives the URL path for the method name, so the test posts where the client
    // library would.
    return client.Post(platform::MethodPath(method).toStdString(), body.toStdString(),
                       "application/json");
}

// Each row names a method, its parameter array as raw JSON, a script for its handler, and the
// exact answer frame. The result array lists outputs in declaration order, then the function
// result, with a stream's base64 last.
void TestAppserverMethods::shouldAnswerEachValueKindInDeclarationOrder_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray bilgi = kSonucBilgisi;
    QTest::newRow("string with quote, Turkish letters and NUL")
        << "KayanYaziGetir" << QByteArray("[]") << Script([](ScriptedMethods &m) {
               m.Returns("KayanYaziGetir", QString::fromUtf8("Kayan \"yazı\"\0son", 17));
           })
        << QByteArray(R"({"result":["Kayan \"yazı\"\u0000son"]})");
    // -2147483648 is the smallest 32-bit value. It must come back as is, not be rejected or
    // widened into another spelling.
    QTest::newRow("integer at the 32-bit edge")
        << "SanalposSiranoVer" << QByteArray("[5]")
        << Script([](ScriptedMethods &m) { m.Returns("SanalposSiranoVer", -2147483648LL); })
        << QByteArray(R"({"result":[-2147483648]})");
    // 9007199254740993 is 2^53+1, which a double cannot hold. The frame must carry the exact
    // digits, so the output may not pass through double on the way.
    QTest::newRow("Int64 output beyond double precision, then the stream")
        << "BannerResimVer" << QByteArray("[null]") << Script([](ScriptedMethods &m) {
               m.ReturnsStream("BannerResimVer", "xyz", 9007199254740993LL);
           })
        << QByteArray(R"({"result":[9007199254740993,"eHl6"]})");
    QTest::newRow("stream as base64 with its length in boy")
        << "ResimVer5" << QByteArray("[7,null]") << Script([](ScriptedMethods &m) {
               // Six bytes including a NUL and 0xff, so the length is passed explicitly. The frame
               // puts that length 6 first as an output and the base64 of all six bytes after it.
               m.ReturnsStream("ResimVer5", QByteArray("\x00\xff\x10"
                                                       "abc",
                                                       6));
           })
        << QByteArray(R"({"result":[6,"AP8QYWJj"]})");
    // Both doubles are outputs written before the integer function result. 0.1 checks that the
    // value is written back without extra digits.
    QTest::newRow("double outputs, then the integer result")
        << "KurlariAl" << QByteArray("[null,null]") << Script([](ScriptedMethods &m) {
               m.SetsOut("KurlariAl", "usd", 36.5);
               m.SetsOut("KurlariAl", "eur", 0.1);
               m.Returns("KurlariAl", 1);
           })
        << QByteArray(R"({"result":[36.5,0.1,1]})");
    // Seven inputs, including the marshalled object and a string among integers, produce only the
    // boolean result: inputs are never echoed in the frame.
    QTest::newRow("boolean") << "SiparisKaydet"
                             << "[" + bilgi + R"(,1,2,3,"not",4,5])"
                             << Script([](ScriptedMethods &m) { m.Returns("SiparisKaydet", true); })
                             << QByteArray(R"({"result":[true]})");
    // Each output is set to its own name's length. The frame's 8 and 10 in places two and three
    // can only be yenistok and kampnayali, which shows that declaration order wins over the order
    // of setting.
    QTest::newRow("six integer outputs in declaration order")
        << "BalonGetir2" << QByteArray("[9,null,null,null,null,null,null]")
        << Script([](ScriptedMethods &m) {
               // Set out of order on purpose: the frame follows the declaration.
               for (const char *name :
                    {"dosya", "Bakiye", "duyuru", "kampnayali", "yenistok", "sepet"})
                   m.SetsOut("BalonGetir2", name, int(std::strlen(name)));
               m.Returns("BalonGetir2", 0);
           })
        << QByteArray(R"({"result":[5,8,10,6,6,5,0]})");
    // A string, an object and four integers as inputs, then two nulls where the outputs stand. The
    // answer holds only the two outputs and the null function result.
    QTest::newRow("boolean and integer outputs around an input object")
        << "MobilStokaraAdimli"
        << "[\"kod\"," + bilgi + ",1,2,3,4,null,null]" << Script([](ScriptedMethods &m) {
               m.SetsOut("MobilStokaraAdimli", "kalan", false);
               m.SetsOut("MobilStokaraAdimli", "toplam", 12);
               m.Returns("MobilStokaraAdimli", QJsonValue::Null);
           })
        << QByteArray(R"({"result":[false,12,null]})");
    // The stream "pdf" puts its length 3 first, the string output follows, and the stream's base64
    // ends the frame, although the stream was scripted before the output.
    QTest::newRow("string output beside a stream")
        << "BelgeIndir" << QByteArray("[3,null,null]") << Script([](ScriptedMethods &m) {
               m.ReturnsStream("BelgeIndir", "pdf");
               m.SetsOut("BelgeIndir", "adi", QStringLiteral("rapor.pdf"));
           })
        << QByteArray(R"({"result":[3,"rapor.pdf","cGRm"]})");
    // An object result returns in the same marshalled form it was given, so the expected frame is
    // the constant itself inside the result array.
    QTest::newRow("object") << "BuyukGetir" << QByteArray(R"(["makine-1"])")
                            << Script([](ScriptedMethods &m) {
                                   m.Returns("BuyukGetir", Parse(kSonucBilgisi));
                               })
                            << R"({"result":[)" + bilgi + "]}";
    QTest::newRow("null object") << "BuyukGetir" << QByteArray(R"(["makine-2"])")
                                 << Script([](ScriptedMethods &m) {
                                        m.Returns("BuyukGetir", QJsonValue::Null);
                                    })
                                 << QByteArray(R"({"result":[null]})");
    // An array result stays one entry, nested as a whole inside the result array rather than
    // spread into it.
    QTest::newRow("JSON array") << "CarileriVer" << QByteArray("[]")
                                << Script([](ScriptedMethods &m) {
                                       m.Returns("CarileriVer",
                                                 QJsonArray{1, QStringLiteral("iki"),
                                                            QJsonValue::Null,
                                                            QJsonObject{{"a", true}}});
                                   })
                                << QByteArray(R"({"result":[[1,"iki",null,{"a":true}]]})");
    // A table is one result entry: an object of column descriptors (name, type, size) and rows as
    // arrays, with the null row all null.
    QTest::newRow("table with a null row")
        << "OncekiSiparisler" << QByteArray("[1]")
        << Script([](ScriptedMethods &m) { m.ReturnsTable("OncekiSiparisler", SmallTable()); })
        << QByteArray(
               R"({"result":[{"columns":[{"name":"SIRANO","type":"Integer","size":0},)"
               R"({"name":"ADI","type":"String","size":50},{"name":"TUTAR","type":"Float","size":0},)"
               R"({"name":"ONAY","type":"Boolean","size":0}],)"
               R"("rows":[[1,"Fren balatası",1234.5,true],[null,null,null,null]]}]})");
    // A method that declares no result answers an empty result array when the handler only
    // succeeds.
    QTest::newRow("procedure has no result entry")
        << "SepetSecimGuncelle" << QByteArray("[3,1]")
        << Script([](ScriptedMethods &m) { m.Succeeds("SepetSecimGuncelle"); })
        << QByteArray(R"({"result":[]})");
    QTest::newRow("raw answer of a test script passes unchanged")
        << "SepetSayisi"
        << "[" + bilgi + "]" << Script([](ScriptedMethods &m) {
               // A raw answer skips the declared types, so a string where a number is declared
               // reaches the client unchanged.
               m.AnswersRaw("SepetSayisi", 200, R"({"result":["not a number"]})");
           })
        << QByteArray(R"({"result":["not a number"]})");
}

void TestAppserverMethods::shouldAnswerEachValueKindInDeclarationOrder()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, parameters);
    QFETCH(Script, script);
    QFETCH(QByteArray, expected);
    // Clears any handler an earlier row left for this method, for example the other BuyukGetir
    // row, before this row's script runs.
    m_methods.Remove(method);
    script(m_methods);

    // Wraps the row's array as the "_parameters" member, the one frame shape the server accepts.
    const auto result = Post(method, R"({"_parameters":)" + parameters + "}");

    QVERIFY(result);
    QCOMPARE(result->status, 200);
    // Both sides are normalised, so the expected literals need not match the server's spacing or
    // key order.
    QCOMPARE(Normal(QByteArray::fromStdString(result->body)), Normal(expected));
}

// Goes through the client library instead of raw HTTP, so the table frame must decode back into a
// DataSet with types and nulls intact.
void TestAppserverMethods::shouldDeliverTableWithNullsToTheClientDecoder()
{
    m_methods.ReturnsTable("OncekiSiparisler", SmallTable());
    platform::Connection connection = m_server->connection();
    connection.Open();

    // WireReply parses the answer frame. Table(0) decodes its first entry, the only one this
    // method returns.
    const platform::WireReply reply(connection.Call("OncekiSiparisler", R"({"_parameters":[1]})"));
    const auto table = reply.Table(0);

    QCOMPARE(table->RecordCount(), 2);
    QCOMPARE(table->FieldByName("TUTAR").DataType(), platform::FieldType::Float);
    QCOMPARE(table->Fields(1).StringAt(0), QString::fromUtf8("Fren balatası"));
    QCOMPARE(table->Fields(2).FloatAt(0), 1234.5);
    // Every column of the second row must read as null. The column name is printed if one does
    // not.
    for (int c = 0; c < 4; ++c)
        QVERIFY2(table->Fields(c).IsNullAt(1), qPrintable(table->Fields(c).FieldName()));
}

void TestAppserverMethods::shouldDeliverLargeTableIntact()
{
    // 100000 rows make the frame large enough that any cut or reordering in transfer shows at the
    // checked rows.
    constexpr int kRows = 100000;
    auto table = std::make_unique<platform::DataSet>();
    table->AddField(QStringLiteral("STOKNO"), platform::FieldType::Integer);
    table->AddField(QStringLiteral("KOD"), platform::FieldType::String, 30);
    table->AddField(QStringLiteral("FIYAT"), platform::FieldType::Currency);
    for (int r = 0; r < kRows; ++r) {
        table->Fields(0).AppendInt(r);
        table->Fields(1).AppendUtf8(QStringLiteral("KOD-%1").arg(r).toStdString());
        // r + 0.25 is exact in binary for every r used, so the exact FloatAt comparisons hold,
        // even for the Currency column.
        table->Fields(2).AppendDouble(r + 0.25);
    }
    table->EndAppend();
    table->Open();
    m_methods.ReturnsTable("StokAraGetir", std::move(table));
    platform::Connection connection = m_server->connection();
    connection.Open();

    // A string and the marshalled object as inputs, matching the parameters this method is
    // declared with.
    const platform::WireReply reply(connection.Call(
        "StokAraGetir", QByteArray(R"({"_parameters":["KOD",)") + kSonucBilgisi + "]}"));
    const auto received = reply.Table(0);

    QCOMPARE(received->RecordCount(), kRows);
    // Spot checks at the first row, an inner row and the last row (99999) in place of all 100000.
    for (int r : {0, 54321, kRows - 1}) {
        QCOMPARE(received->Fields(0).IntAt(r), qint64(r));
        QCOMPARE(received->Fields(1).StringAt(r), QStringLiteral("KOD-%1").arg(r));
        QCOMPARE(received->Fields(2).FloatAt(r), r + 0.25);
    }
}

void TestAppserverMethods::shouldHandTypedInputsToTheHandler()
{
    QString seen;
    // The handler fills seen before the answer is sent, so it is complete once Post returns.
    m_methods.Handles("SepetEkle2", [&seen](const MethodCall &call, MethodResult &result) {
        // Reads the same call by name and by index. Index 3 is "869-01" and index 13 is 7.75,
        // counting the object as index 0 among the 14 values of the body.
        seen = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(call.Object("bilgim")
                            .toObject()
                            .value("fields")
                            .toObject()
                            .value("FCARINO")
                            .toInt())
                   .arg(call.Int("carino"))
                   .arg(call.Int64("stokno"))
                   .arg(call.String(3))
                   .arg(call.String("stokadi"))
                   .arg(call.Double("miktar"))
                   .arg(call.Double(13));
        // The answer 42 shows "k" read 21, the value at index 10. A wrong name-to-index mapping
        // would give another number.
        result.SetInt(call.Int("k") * 2);
    });
    const QByteArray body =
        QByteArray(R"({"_parameters":[)") + kSonucBilgisi +
        R"(,-12,2147483647,"869-01","Yağ filtresi",2.5,18,10,0,1,21,0,0,7.75]})";

    const auto result = Post("SepetEkle2", body);

    QVERIFY(result);
    QCOMPARE(result->status, 200);
    QCOMPARE(QByteArray::fromStdString(result->body), QByteArray(R"({"result":[42]})"));
    QCOMPARE(seen, QString::fromUtf8("5|-12|2147483647|869-01|Yağ filtresi|2.5|7.75"));
    const auto last = m_methods.LastCall("SepetEkle2");
    QVERIFY(last);
    // All 14 values are kept. The barkod lookup by name returns the same "869-01" as String(3).
    QCOMPARE(last->Parameters().size(), 14);
    QCOMPARE(last->String("barkod"), QStringLiteral("869-01"));
}

// Each row sets up one way for a call to fail, with the HTTP status expected and a piece of text
// the error must contain.
void TestAppserverMethods::shouldAnswerFailingMethodsWithStatusAndText_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<Script>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("error raised by the method")
        << "SanalposSiranoVer" << QByteArray("[1]") << Script([](ScriptedMethods &m) {
               // A platform error raised by the handler gives 500 and its message, Turkish letters
               // included, unchanged.
               m.Raises("SanalposSiranoVer", QString::fromUtf8("Kayıt bulunamadı: İĞÜŞ"));
           })
        << 500 << QString::fromUtf8("Kayıt bulunamadı: İĞÜŞ");
    // After Remove and an empty script the method has no handler, which answers 501 instead of
    // 500.
    QTest::newRow("method without a handler")
        << "SepetVer2" << QByteArray("[1]") << Script([](ScriptedMethods &) {}) << 501
        << "SepetVer2 is not offered by this server";
    QTest::newRow("result never set")
        << "SanalposSiranoVer" << QByteArray("[1]")
        << Script([](ScriptedMethods &m) { m.Succeeds("SanalposSiranoVer"); }) << 500
        << "SanalposSiranoVer.Result was not set by the method";
    // With usd set and eur not, the error names the first output left unset.
    QTest::newRow("output never set")
        << "KurlariAl" << QByteArray("[null,null]") << Script([](ScriptedMethods &m) {
               m.SetsOut("KurlariAl", "usd", 1.5);
               m.Returns("KurlariAl", 1);
           })
        << 500 << "KurlariAl.eur was not set by the method";
    QTest::newRow("result of the wrong kind")
        << "SanalposSiranoVer" << QByteArray("[1]")
        << Script([](ScriptedMethods &m) { m.Returns("SanalposSiranoVer", QStringLiteral("7")); })
        << 500 << "SanalposSiranoVer.Result must be a whole number within 32 bits";
    QTest::newRow("double that JSON cannot carry")
        << "KurlariAl" << QByteArray("[null,null]") << Script([](ScriptedMethods &m) {
               m.Handles("KurlariAl", [](const MethodCall &, MethodResult &r) {
                   // NaN has no JSON form, so setting it must fail the call instead of producing
                   // an invalid frame.
                   r.SetDouble("usd", std::nan(""));
               });
           })
        << 500 << "must be a finite number";
    QTest::newRow("input read as another type")
        << "SanalposSiranoVer" << QByteArray("[1]") << Script([](ScriptedMethods &m) {
               m.Handles("SanalposSiranoVer", [](const MethodCall &c, MethodResult &r) {
                   // Reading an input with the wrong getter is the handler's fault, so it gives
                   // 500, not the 400 of a bad request.
                   r.SetInt(c.String("idnosu").size());
               });
           })
        << 500 << "cannot be read with String()";
    QTest::newRow("exception that is not a platform error")
        << "SanalposSiranoVer" << QByteArray("[1]")
        << Script([](ScriptedMethods &m) {
               // The exception text "disk dolu" is not expected in the answer. Only the method
               // name and the start of the request reference are.
               m.Handles("SanalposSiranoVer", [](const MethodCall &, MethodResult &) {
                   throw std::runtime_error("disk dolu");
               });
           })
        // Its text is for the log: the client learns which request to ask about.
        << 500 << "SanalposSiranoVer failed (request ";
}

void TestAppserverMethods::shouldAnswerFailingMethodsWithStatusAndText()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, parameters);
    QFETCH(Script, script);
    QFETCH(int, status);
    QFETCH(QString, error);
    m_methods.Remove(method);
    script(m_methods);
    const QByteArray body = R"({"_parameters":)" + parameters + "}";

    const auto result = Post(method, body);

    QVERIFY(result);
    // The error text is read from the "error" member of the JSON body.
    QCOMPARE(result->status, status);
    const QString text = Parse(QString::fromStdString(result->body)).value("error").toString();
    QVERIFY2(text.contains(error), qPrintable(text));
    // The client raises the server's own text.
    platform::Connection connection = m_server->connection();
    connection.Open();
    // The same call through the client library must raise a ServerError instead of returning a
    // reply.
    try {
        connection.Call(method, body);
        QFAIL("the call did not fail");
    } catch (const platform::ServerError &e) {
        // Each request has an id of its own.
        const auto withoutId = [](const QString &t) { return t.section(" (request ", 0, 0); };
        // section keeps the text before the request id, or the whole text if there is none. Two
        // requests' messages can then be compared although their ids differ.
        QCOMPARE(withoutId(e.Message()), withoutId(text));
    }
}

// Checks request decoding alone, against a declaration built in the test, with no server involved.
void TestAppserverMethods::shouldCheckEveryParameterAgainstItsType_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error"); // empty: accepted

    // One parameter of each kind, and an output. Each row changes one value of a valid call.
    const QList<QByteArray> valid = {R"("metin")", "1", "2", "1.5", "true", "null", "null", "null"};
    // with(1, "1.5") gives {"_parameters":["metin",1.5,2,1.5,true,null,null,null]}: one valid call
    // with just that slot replaced.
    const auto with = [&valid](int index, const QByteArray &value) {
        QList<QByteArray> values = valid;
        values[index] = value;
        return R"({"_parameters":[)" + values.join(',') + "]}";
    };
    // Replacing a slot with its own valid value yields the baseline call, which must decode
    // without error.
    QTest::newRow("all valid") << with(0, R"("metin")") << "";
    QTest::newRow("String: number")
        << with(0, "1") << "parameter 0 (s) must be a string, not the number 1";
    QTest::newRow("String: null") << with(0, "null")
                                  << "parameter 0 (s) must be a string, not null";
    QTest::newRow("Integer: largest") << with(1, "2147483647") << "";
    QTest::newRow("Integer: smallest") << with(1, "-2147483648") << "";
    // 3.0 is accepted as an Integer because its value is whole, however it is spelled.
    QTest::newRow("Integer: whole written with a point") << with(1, "3.0") << "";
    QTest::newRow("Integer: fraction")
        << with(1, "1.5") << "parameter 1 (i) must be a whole number within 32 bits";
    QTest::newRow("Integer: above 32 bits") << with(1, "2147483648") << "not the number 2147483648";
    QTest::newRow("Integer: below 32 bits")
        << with(1, "-2147483649") << "not the number -2147483649";
    QTest::newRow("Integer: digits in a string") << with(1, R"("12")") << R"(not the string "12")";
    QTest::newRow("Integer: boolean") << with(1, "true") << "not true";
    QTest::newRow("Int64: largest") << with(2, "9223372036854775807") << "";
    // 1e19 exceeds the largest 64-bit value, about 9.22e18, so it is refused even though it is
    // whole.
    QTest::newRow("Int64: beyond 64 bits")
        << with(2, "1e19") << "parameter 2 (l) must be a whole number within 64 bits";
    QTest::newRow("Int64: fraction") << with(2, "0.5") << "parameter 2 (l)";
    QTest::newRow("Double: whole number") << with(3, "3") << "";
    QTest::newRow("Double: string") << with(3, R"("1.5")") << "parameter 3 (d) must be a number";
    QTest::newRow("Double: null") << with(3, "null")
                                  << "parameter 3 (d) must be a number, not null";
    QTest::newRow("Boolean: number") << with(4, "1") << "parameter 4 (b) must be true or false";
    QTest::newRow("Boolean: string") << with(4, R"("true")") << "parameter 4 (b)";
    QTest::newRow("Object: marshalled") << with(5, kSonucBilgisi) << "";
    // A reference to an object marshalled earlier is accepted in place of a full object.
    QTest::newRow("Object: later reference")
        << with(5, R"({"type":"baglantiu.TSonucBilgisi","ref":1})") << "";
    QTest::newRow("Object: another class")
        << with(5, R"({"type":"baglantiu.TTusSonuclari","id":1,"fields":{}})")
        << "parameter 5 (o) must be a marshalled TSonucBilgisi object";
    QTest::newRow("Object: without fields")
        << with(5, R"({"type":"baglantiu.TSonucBilgisi","id":1})") << "parameter 5 (o)";
    QTest::newRow("Object: string") << with(5, R"("TSonucBilgisi")") << "parameter 5 (o)";
    QTest::newRow("Callback: named") << with(6, R"({"callback":"geri"})") << "";
    QTest::newRow("Callback: bare name")
        << with(6, R"("geri")") << "parameter 6 (c) must be a callback";
    QTest::newRow("Callback: empty name") << with(6, R"({"callback":""})") << "parameter 6 (c)";
    // Output slots must be sent as null. Any value there is a 400.
    QTest::newRow("output sent with a value")
        << with(7, "5") << "parameter 7 (r) is an output and must be null";
    // The parameter count must match exactly, in either direction.
    QTest::newRow("too few") << QByteArray(R"({"_parameters":["metin",1]})")
                             << "Sample takes 8 parameters, the request has 2";
    QTest::newRow("too many") << QByteArray(
                                     R"({"_parameters":["a",1,2,1.5,true,null,null,null,0]})")
                              << "Sample takes 8 parameters, the request has 9";
    QTest::newRow("no _parameters")
        << QByteArray(R"({"parameters":[]})") << "the request has no \"_parameters\"";
    QTest::newRow("_parameters not an array") << QByteArray(R"({"_parameters":{"0":"a"}})")
                                              << "\"_parameters\" must be an array, not an object";
    QTest::newRow("frame is an array")
        << QByteArray("[]") << "must be an object with \"_parameters\"";
    // The three rows below reject the body before any parameter is looked at: truncated JSON,
    // trailing data after the first value, and no body at all.
    QTest::newRow("not JSON") << QByteArray(R"({"_parameters":[)") << "not valid JSON";
    QTest::newRow("two JSON values") << QByteArray(R"({"_parameters":[]} {})") << "not valid JSON";
    QTest::newRow("empty body") << QByteArray() << "The request body is empty";
}

void TestAppserverMethods::shouldCheckEveryParameterAgainstItsType()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    using P = server::ParamType;
    // The fourth value of each parameter marks it as an output, as the row with "r" sent a value
    // shows. The object parameter also names the class its frames must carry.
    const server::MethodInfo sample{"Sample",
                                    {{"s", P::String, nullptr, false},
                                     {"i", P::Integer, nullptr, false},
                                     {"l", P::Int64, nullptr, false},
                                     {"d", P::Double, nullptr, false},
                                     {"b", P::Boolean, nullptr, false},
                                     {"o", P::Object, "TSonucBilgisi", false},
                                     {"c", P::Callback, nullptr, false},
                                     {"r", P::Int64, nullptr, true}},
                                    {"Result", P::None, nullptr, true},
                                    false};

    QString raised;
    int status = 0;
    // Only RequestError is caught. Any other exception escapes and fails the row.
    try {
        MethodCall::Decode(sample, body);
    } catch (const appserver::RequestError &e) {
        raised = e.Message();
        status = e.Status();
    }

    // An empty expected error means the body must decode with nothing raised. Otherwise the status
    // must be 400 and the text must contain the expected piece.
    if (error.isEmpty()) {
        QVERIFY2(raised.isEmpty(), qPrintable(raised));
    } else {
        QCOMPARE(status, 400);
        QVERIFY2(raised.contains(error), qPrintable(raised));
    }
}

void TestAppserverMethods::shouldEchoAndReverseStrings_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("echo") << "EchoString" << QString::fromUtf8("Şanzıman")
                          << QString::fromUtf8("Şanzıman");
    QTest::newRow("echo empty") << "EchoString" << QString() << QString();
    QTest::newRow("reverse") << "ReverseString" << QString::fromUtf8("Çağrı")
                             << QString::fromUtf8("ırğaÇ");
    // The emoji is one surrogate pair. Reversing must keep its two halves together and in order.
    QTest::newRow("reverse keeps surrogate pairs")
        << "ReverseString" << QString::fromUtf8("a😀b") << QString::fromUtf8("b😀a");
}

void TestAppserverMethods::shouldEchoAndReverseStrings()
{
    QFETCH(QString, method);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // A server of its own with only the built-in methods, apart from the shared scripted one.
    appserver::MethodHandlers handlers;
    appserver::RegisterBuiltinMethods(handlers);
    testsupport::TestServer server(handlers);
    platform::Connection connection = server.connection();
    connection.Open();
    // Built with QJsonDocument so the value is escaped correctly. An empty QString becomes "".
    const QByteArray body = QJsonDocument(QJsonObject{{"_parameters", QJsonArray{value}}})
                                .toJson(QJsonDocument::Compact);

    const platform::WireReply reply(connection.Call(method, body));

    // Both built-in methods answer exactly one result entry, the string.
    QCOMPARE(reply.Count(), 1);
    QCOMPARE(reply.String(0), expected);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAppserverMethods)
#include "test_appserver_methods.moc"
