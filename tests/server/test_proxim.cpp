/*
 * Tests the TServerMethods1Client proxy over a real connection to a TestServer whose answers come
 * from ScriptedMethods. Each test first scripts what a method returns, sets as output, raises or
 * answers raw. It then calls the proxy and checks both the converted result and what the server
 * recorded through LastCall and CallCount. init builds the methods, server, connection and proxy
 * in that order, and opens the connection before the proxy exists. cleanup tears them down in
 * reverse order.
 */
#include "common/contract/mobilstokunit.h"
#include "server/proxy/proxim.h"
#include "server/proxy/servercommand.h"
#include "common/records/baglantiu.h"

#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodresult.h"
#include "platform/connection.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/marshal.h"
#include "common/core/stream.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// The proxy against the real HTTP stack, with a scripted server behind it.
class TestProxim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusesAClosedConnection();
    void carriesScalarsBothWays();
    void sendsEveryParameterInOrder();
    void readsOutputParametersBeforeTheResult();
    void readsTablesWithNullsAndTypes();
    void readsStreamsInPieces();
    void readsObjectsAndNullObjects();
    void readsJsonArrays();
    void consumesObjectArgumentsAndSendsNullForNone();
    void preparesOnceAndReleasesResultsAtTheNextCall();
    void raisesTheServersMessage();
    void rejectsAnswersThatBreakTheContract_data();
    void rejectsAnswersThatBreakTheContract();

private:
    // The fields are declared in build order, and cleanup resets them from the proxy back to the
    // methods, so each one goes before what it was built from.
    std::unique_ptr<appserver::ScriptedMethods> m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<platform::Connection> m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;
};

void TestProxim::init()
{
    m_methods = std::make_unique<appserver::ScriptedMethods>();
    m_server = std::make_unique<testsupport::TestServer>(*m_methods);
    m_connection = std::make_unique<platform::Connection>(m_server->connection());
    // The connection is opened before the proxy is made, because the proxy constructor throws on a
    // connection that is not open, as refusesAClosedConnection checks.
    m_connection->Open();
    m_proxy = std::make_unique<TServerMethods1Client>(m_connection.get());
}

void TestProxim::cleanup()
{
    // The proxy goes first, since it holds the raw pointer taken from m_connection.
    m_proxy.reset();
    m_connection.reset();
    m_server.reset();
    m_methods.reset();
}

void TestProxim::refusesAClosedConnection()
{
    // This is a fresh connection from the same server that is never opened.
    platform::Connection closed = m_server->connection();
    try {
        TServerMethods1Client proxy(&closed);
        QFAIL("a proxy on a closed connection must not be made");
    } catch (const platform::Error &e) {
        QCOMPARE(
            e.Message(),
            QStringLiteral("Connection cannot be nil.  Make sure the connection has been opened."));
    }
    // A null connection must be refused with the same exception type.
    QVERIFY_THROWS_EXCEPTION(platform::Error, TServerMethods1Client(nullptr));
}

void TestProxim::carriesScalarsBothWays()
{
    // The text holds non-ASCII letters, quotes, a backslash, a newline and an embedded NUL
    // character, and all of them must survive the round trip unchanged.
    const QString text = QStringLiteral("Şişli \"ÇAĞ\" \\ oto\n%1").arg(QChar(0));
    m_methods->Handles("EchoString",
                       [](const appserver::MethodCall &c, appserver::MethodResult &r) {
                           r.SetString(c.String("Value"));
                       });
    QCOMPARE(m_proxy->EchoString(text), text);

    // The largest int as the result and a negative argument cover both directions of the 32-bit
    // integer.
    m_methods->Returns("SanalposSiranoVer", 2147483647);
    QCOMPARE(m_proxy->SanalposSiranoVer(-5), 2147483647);
    // LastCall exposes the parameters the server received, looked up by name.
    QCOMPARE(m_methods->LastCall("SanalposSiranoVer")->Int("idnosu"), -5);

    m_methods->Returns("SiparisKaydet", true);
    std::unique_ptr<TSonucBilgisi> bilgi = std::make_unique<TSonucBilgisi>();
    // The object goes in by unique_ptr, and only the boolean result is checked here.
    QVERIFY(m_proxy->SiparisKaydet(std::move(bilgi), 7, 1, 2, QStringLiteral("Acele"), 12, 0));

    // An empty string result must come back empty rather than raise an error.
    m_methods->Returns("CariDurumVer", QString());
    QCOMPARE(m_proxy->CariDurumVer(1), QString());
}

void TestProxim::sendsEveryParameterInOrder()
{
    m_methods->Returns("SepetEkle2", 1);
    auto bilgi = std::make_unique<TSonucBilgisi>();
    bilgi->SetCARINO(1021);
    const int result = m_proxy->SepetEkle2(std::move(bilgi), 1021, 55, QStringLiteral("DUR-100055"),
                                           QStringLiteral("FREN BALATASI ÖN"), 3, 20, 100.25, 10,
                                           12, 0, 5, 0.5, 0);
    QCOMPARE(result, 1);
    const auto call = m_methods->LastCall("SepetEkle2");
    QVERIFY(call);
    // The whole parameter list is compared as compact JSON. The first element is copied from the
    // call itself, since the marshalled object is checked separately below, so this pins the
    // count, order and JSON type of the other thirteen values.
    QCOMPARE(QJsonDocument(call->Parameters()).toJson(QJsonDocument::Compact).mid(0),
             QJsonDocument(QJsonArray{call->Parameters().at(0), 1021, 55, "DUR-100055",
                                      "FREN BALATASI ÖN", 3, 20, 100.25, 10, 12, 0, 5, 0.5, 0})
                 .toJson(QJsonDocument::Compact));
    // Marshalled objects carry their values under "fields", keyed by the F-prefixed field name.
    QCOMPARE(call->Object("bilgim").toObject().value("fields").toObject().value("FCARINO").toInt(),
             1021);
}

void TestProxim::readsOutputParametersBeforeTheResult()
{
    // Output parameters are scripted apart from the result, so the proxy must fill usd and eur
    // from the answer as well as return 1.
    m_methods->SetsOut("KurlariAl", "usd", 32.4512);
    m_methods->SetsOut("KurlariAl", "eur", 35.1);
    m_methods->Returns("KurlariAl", 1);
    double usd = 0, eur = 0;
    QCOMPARE(m_proxy->KurlariAl(usd, eur), 1);
    QCOMPARE(usd, 32.4512);
    QCOMPARE(eur, 35.1);

    m_methods->SetsOut("BelgeIndir", "adi", QStringLiteral("fatura.pdf"));
    m_methods->ReturnsStream("BelgeIndir", QByteArray("%PDF-1.4"));
    // It starts at -1 to prove the proxy wrote it; the expected 8 is the length of the scripted
    // bytes.
    qint64 size = -1;
    QString adi;
    platform::MemoryStream *stream = m_proxy->BelgeIndir(9, size, adi);
    QVERIFY(stream);
    QCOMPARE(size, 8);
    QCOMPARE(adi, QStringLiteral("fatura.pdf"));
    QCOMPARE(stream->Bytes(), QByteArray("%PDF-1.4"));
    // Parameter 1 is the size output, and the proxy sends null in its place.
    QVERIFY(m_methods->LastCall("BelgeIndir")->Parameters().at(1).isNull()); // outputs go as null
}

void TestProxim::readsTablesWithNullsAndTypes()
{
    // This builds a two-row table: the first row has every field set, and the second row comes
    // from AppendEmptyRow, so each of its fields is null.
    auto table = std::make_unique<platform::DataSet>();
    table->AddField("STOK_STOKNO", platform::FieldType::Integer);
    table->AddField("ADI", platform::FieldType::String, 100);
    table->AddField("LISTEFIYAT1", platform::FieldType::Float);
    table->AddField("TARIH", platform::FieldType::DateTime);
    table->Fields(0).AppendInt(7);
    table->Fields(1).AppendUtf8("YAĞ FİLTRESİ");
    table->Fields(2).AppendDouble(1450.5);
    table->Fields(3).AppendDouble(45000.25);
    table->AppendEmptyRow();
    table->Open();
    table->EndAppend();
    m_methods->ReturnsTable("SepetVer2", std::move(table));

    platform::DataSet *rows = m_proxy->SepetVer2(1);
    QVERIFY(rows);
    QCOMPARE(rows->RecordCount(), 2);
    // The Float field must keep its field class after the trip, not turn into another numeric
    // type.
    QCOMPARE(rows->FieldByName("LISTEFIYAT1").ClassName(), QStringLiteral("TFloatField"));
    QCOMPARE(rows->FieldByName("ADI").AsString(), QStringLiteral("YAĞ FİLTRESİ"));
    // The double stored in TARIH must be read back as a date-time value, not as a number.
    QCOMPARE(rows->FieldByName("TARIH").Value().toDateTime(),
             QDateTime(QDate(2023, 3, 15), QTime(6, 0)));
    // On the second row the nulls must stay null rather than turn into 0 or an empty string.
    rows->Next();
    QVERIFY(rows->FieldByName("STOK_STOKNO").IsNull());
    QVERIFY(rows->FieldByName("ADI").IsNull());
}

void TestProxim::readsStreamsInPieces()
{
    // The bytes follow the pattern i*7 wrapped to a char; with 3000 bytes, every byte value
    // occurs, so a misplaced piece changes the content.
    QByteArray picture(3000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    m_methods->ReturnsStream("ResimVer5", picture);
    qint64 boy = 0;
    platform::MemoryStream *stream = m_proxy->ResimVer5(55, boy);
    QCOMPARE(boy, 3000);
    QCOMPARE(platform::ReadAllInPieces(*stream), picture);

    // A stream shorter than the size the server gave: the caller sees the difference.
    m_methods->ReturnsStream("BannerResimVer", QByteArray(1024, 'x'), 4096);
    qint64 size = 0;
    // The size reported here is the scripted 4096, while the stream itself holds only the 1024
    // bytes sent.
    platform::MemoryStream *banner = m_proxy->BannerResimVer(size);
    QCOMPARE(size, 4096);
    QCOMPARE(platform::ReadAllInPieces(*banner).size(), 1024);
}

void TestProxim::readsObjectsAndNullObjects()
{
    TSonucBilgisi sent;
    sent.SetADI(QStringLiteral("AHMET"));
    sent.SetCARINO(1021);
    sent.SetVarmi(true);
    sent.SetMusteriTipi(2);
    // The object is written by the same marshal Writer, so the proxy's reader is tested against
    // the writer's own format.
    m_methods->Returns("BuyukGetir", platform::marshal::Writer().Write(sent));
    TSonucBilgisi *got = m_proxy->BuyukGetir(QStringLiteral("WD-1"));
    QVERIFY(got);
    QCOMPARE(got->ADI(), QStringLiteral("AHMET"));
    QCOMPARE(got->CARINO(), 1021);
    QVERIFY(got->Varmi());
    QCOMPARE(got->MusteriTipi(), 2);
    QCOMPARE(got->Version(), 1); // missing pairs keep the defaults... here it was sent as 1
    QCOMPARE(m_methods->LastCall("BuyukGetir")->String("idsi"), QStringLiteral("WD-1"));

    // A JSON null for an object result gives a null pointer, not an empty object.
    m_methods->Returns("BuyukGetir", QJsonValue::Null);
    QCOMPARE(m_proxy->BuyukGetir(QStringLiteral("WD-2")), nullptr);

    // A list of objects with a ref to an earlier id.
    const QJsonObject ekran{{"type", "mobilstokunit.TAcilisEkran"},
                            {"id", 2},
                            {"fields", QJsonObject{{"FSiraNo", 1},
                                                   {"FResim", "FFD8"},
                                                   {"FBaslik", "Kampanya"},
                                                   {"FArama", "#KAMPANYA#"}}}};
    // The second list entry is only a ref to id 2, so the reader must resolve it to the object
    // read just before; Ekranlar()[1] then carries the first entry's values.
    const QJsonObject holder{
        {"type", "mobilstokunit.TAcilisEkranlariki"},
        {"id", 1},
        {"fields",
         QJsonObject{
             {"FEkranlar", QJsonArray{ekran, QJsonObject{{"type", "mobilstokunit.TAcilisEkran"},
                                                         {"ref", 2}}}}}}};
    m_methods->Returns("AcilisEkranlarVer2", holder);
    TAcilisEkranlariki *list = m_proxy->AcilisEkranlarVer2();
    QVERIFY(list);
    QCOMPARE(int(list->Ekranlar().size()), 2);
    QCOMPARE(list->Ekranlar()[1]->Arama(), QStringLiteral("#KAMPANYA#"));
    // FResim travels as hex text, and HexCoz turns "FFD8" into the two bytes 0xFF 0xD8.
    QCOMPARE(HexCoz(list->Ekranlar()[0]->Resim()), QByteArray("\xff\xd8"));
}

void TestProxim::readsJsonArrays()
{
    // A mixed array of a number, a text and a nested object is passed through as plain JSON.
    m_methods->Returns("CarileriVer", QJsonArray{1, "iki", QJsonObject{{"uc", 3}}});
    QJsonArray *array = m_proxy->CarileriVer();
    QVERIFY(array);
    QCOMPARE(*array, (QJsonArray{1, "iki", QJsonObject{{"uc", 3}}}));
}

void TestProxim::consumesObjectArgumentsAndSendsNullForNone()
{
    m_methods->Returns("SepetHepsiniSil", 1);
    TSonucBilgisi live;
    live.SetCARINO(77);
    live.SetADI(QStringLiteral("AYŞE"));
    // The call consumes a copy made with Kopyala, while live stays with the test to show that the
    // source object is untouched.
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(live);
    m_proxy->SepetHepsiniSil(std::move(copy));
    QVERIFY(!copy); // the call took it
    QCOMPARE(live.CARINO(), 77);
    const QJsonObject sent = m_methods->LastCall("SepetHepsiniSil")->Object("bilgi").toObject();
    QCOMPARE(sent.value("type").toString(), QStringLiteral("baglantiu.TSonucBilgisi"));
    QCOMPARE(sent.value("fields").toObject().value("FADI").toString(), QStringLiteral("AYŞE"));

    // Passing no object must send JSON null for that parameter.
    m_proxy->SepetHepsiniSil(nullptr);
    QVERIFY(m_methods->LastCall("SepetHepsiniSil")->Object("bilgi").isNull());
}

void TestProxim::preparesOnceAndReleasesResultsAtTheNextCall()
{
    // The table is null, since only the command bookkeeping matters in this test.
    m_methods->ReturnsTable("OncekiSiparisler", nullptr);
    QCOMPARE(m_proxy->Command("OncekiSiparisler"),
             nullptr); // nothing prepared before the first call
    m_proxy->OncekiSiparisler(1);
    const server::ServerCommand *command = m_proxy->Command("OncekiSiparisler");
    QVERIFY(command);
    // One result is owned after the first call.
    QCOMPARE(command->OwnedCount(), 1);
    m_proxy->OncekiSiparisler(2);
    QCOMPARE(m_proxy->Command("OncekiSiparisler"), command); // the same prepared command
    QCOMPARE(command->OwnedCount(), 1);                      // the first result is gone

    // Another method's results are its own command's; each call of it replaces only those.
    m_methods->Returns("BuyukGetir", platform::marshal::Writer().Write(TSonucBilgisi()));
    m_proxy->BuyukGetir(QStringLiteral("X"));
    QCOMPARE(command->OwnedCount(), 1);
    QCOMPARE(m_proxy->Command("BuyukGetir")->OwnedCount(), 1);
    // The server saw two calls of OncekiSiparisler, even though the command was prepared only
    // once.
    QCOMPARE(m_methods->CallCount("OncekiSiparisler"), 2);

    // A result taken over leaves the command and outlives the proxy.
    platform::DataSet *rows = m_proxy->OncekiSiparisler(3);
    // Devral takes the result out of the command's ownership, so the next call or the proxy's
    // destruction no longer affects it.
    std::unique_ptr<platform::DataSet> mine = m_proxy->Devral(rows);
    QCOMPARE(mine.get(), rows);
    QCOMPARE(command->OwnedCount(), 0);
    QCOMPARE(m_proxy->Devral(rows), nullptr); // only once
    m_proxy.reset();
    QVERIFY(mine->Active());
}

void TestProxim::raisesTheServersMessage()
{
    // Raises makes the server answer with an error that carries this message.
    m_methods->Raises("SepetSatirSil", QStringLiteral("Sepet satırı bulunamadı"));
    try {
        // The call must throw ServerError with the server's own text, not a generic transport
        // error.
        m_proxy->SepetSatirSil(std::make_unique<TSonucBilgisi>(), 5, QString());
        QFAIL("the server's error must reach the caller");
    } catch (const platform::ServerError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Sepet satırı bulunamadı"));
    }
    // The connection stays usable after an error.
    m_methods->Returns("SepetSayisi", 4);
    QCOMPARE(m_proxy->SepetSayisi(std::make_unique<TSonucBilgisi>()), 4);

    // A method the server does not offer.
    QVERIFY_THROWS_EXCEPTION(platform::ServerError, m_proxy->TeslimVer());
}

// Each row is a body that comes with HTTP status 200, and the proxy must refuse it for a method
// whose result is a 32-bit int.
void TestProxim::rejectsAnswersThatBreakTheContract_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("not json") << QByteArray("{\"result\":[1");
    QTest::newRow("no result") << QByteArray("{\"answer\":[1]}");
    QTest::newRow("too many values") << QByteArray("{\"result\":[1,2]}");
    QTest::newRow("too few values") << QByteArray("{\"result\":[]}");
    QTest::newRow("text for an integer") << QByteArray("{\"result\":[\"bir\"]}");
    QTest::newRow("fraction for an integer") << QByteArray("{\"result\":[1.5]}");
    // The value is one past the unsigned 32-bit range, so it fits neither a signed nor an unsigned
    // 32-bit int.
    QTest::newRow("over 32 bits") << QByteArray("{\"result\":[4294967296]}");
}

void TestProxim::rejectsAnswersThatBreakTheContract()
{
    QFETCH(QByteArray, body);
    // With status 200, only the body's contents can make the call fail.
    m_methods->AnswersRaw("SepetSayisi", 200, body);
    QVERIFY_THROWS_EXCEPTION(platform::Error,
                             m_proxy->SepetSayisi(std::make_unique<TSonucBilgisi>()));
}

// This builds a main with a QCoreApplication, which gives the network stack an event loop without
// a GUI.
QTEST_GUILESS_MAIN(TestProxim)
#include "test_proxim.moc"
