#include "common/contract/methodtable.h"
#include "common/contract/mobilstokunit.h"
#include "server/proxy/proxim.h"
#include "common/records/baglantiu.h"

#include "appserver/transport/methodcall.h"
#include "appserver/transport/methodresult.h"
#include "platform/connection.h"
#include "common/core/callback.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/marshal.h"
#include "common/core/stream.h"
#include "support/scriptedmethods.h"
#include "support/testserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <functional>
#include <map>
#include <tuple>
#include <type_traits>

// Every method of the contract's table, called through the typed proxy against a server that
// checks each request against the same table: the proxy must send the method's name, one value
// of the declared kind per parameter in the declared order (outputs as null), and read every
// output and the result back from where the table puts them. The proxy's C++ signature is read
// too, so an int where the table says Int64, or a value where it says an output, is caught even
// where the wire would not show it.
namespace {

using server::ParamType;
using Scalars = std::tuple<int, qint64, double, bool, QString>;

// A parameter's sample value depends on its position, so that two swapped parameters of one
// kind do not look right.
QJsonValue SampleJson(ParamType type, int position)
{
    switch (type) {
    case ParamType::Integer:
        return 100 + position;
    case ParamType::Int64:
        return double(5'000'000'000LL + position);
    case ParamType::Double:
        return position + 0.25;
    case ParamType::Boolean:
        return true;
    case ParamType::String:
        return QStringLiteral("ş%1").arg(position);
    default:
        return QJsonValue::Null;
    }
}

const QByteArray kStreamBytes("%PDF");

// One C++ parameter of a proxy method: its declared kind, whether it is an output, the sample
// it is called with, and what came back into it.
template <class A> struct Argument
{
    using V = std::remove_cvref_t<A>;
    static constexpr bool kOut =
        std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

    static std::optional<ParamType> Kind()
    {
        if constexpr (std::is_same_v<V, int>)
            return ParamType::Integer;
        else if constexpr (std::is_same_v<V, qint64>)
            return ParamType::Int64;
        else if constexpr (std::is_same_v<V, double>)
            return ParamType::Double;
        else if constexpr (std::is_same_v<V, bool>)
            return ParamType::Boolean;
        else if constexpr (std::is_same_v<V, QString>)
            return ParamType::String;
        else if constexpr (std::is_same_v<V, const platform::Callback *>)
            return ParamType::Callback;
        else if constexpr (std::is_same_v<V, const QObject *>)
            return ParamType::Object;
        else if constexpr (std::is_same_v<V, std::unique_ptr<TSonucBilgisi>>)
            return ParamType::Object;
        else
            return std::nullopt;
    }

    explicit Argument(int position) : value(Initial(position)) {}

    static V Initial(int position)
    {
        if constexpr (std::is_same_v<V, std::unique_ptr<TSonucBilgisi>>) {
            auto record = std::make_unique<TSonucBilgisi>();
            record->SetCARINO(100 + position);
            return record;
        } else if constexpr (std::is_pointer_v<V>) {
            return nullptr;
        } else if constexpr (kOut) {
            return V{}; // an output starts empty, so a value read back shows
        } else if constexpr (std::is_same_v<V, qint64>) {
            return 5'000'000'000LL + position;
        } else if constexpr (std::is_same_v<V, QString>) {
            return SampleJson(ParamType::String, position).toString();
        } else if constexpr (std::is_same_v<V, bool>) {
            return true;
        } else {
            return V(SampleJson(*Kind(), position).toDouble());
        }
    }

    decltype(auto) Pass()
    {
        if constexpr (std::is_same_v<V, std::unique_ptr<TSonucBilgisi>>)
            return std::move(value);
        else if constexpr (kOut)
            return static_cast<V &>(value);
        else
            return static_cast<const V &>(value);
    }

    // What arrived in an output, as the wire would carry it.
    QJsonValue Read() const
    {
        if constexpr (std::is_same_v<V, qint64>)
            return double(value);
        else if constexpr (std::is_arithmetic_v<V> || std::is_same_v<V, QString>)
            return QJsonValue(value);
        else
            return QJsonValue::Undefined;
    }

    V value;
};

struct ParameterShape
{
    std::optional<ParamType> kind;
    bool out;
};

// What one call through the proxy gave back.
struct Outcome
{
    std::vector<QJsonValue> outputs; // by position; Undefined for inputs
    bool resultRead = false;         // the result came back as the sample the server sent
    QString resultProblem;
};

struct ProxyMethod
{
    std::vector<ParameterShape> parameters;
    std::optional<ParamType> resultKind; // None for void
    const char *resultClass = nullptr;   // for an object result
    std::function<QJsonValue()> objectSample;
    std::function<Outcome(TServerMethods1Client &)> call;
};

template <class R> void ReadResult(R result, const QJsonValue &sent, Outcome &outcome)
{
    if constexpr (std::is_same_v<R, int> || std::is_same_v<R, bool> || std::is_same_v<R, QString>) {
        outcome.resultRead = QJsonValue(result) == sent;
        if (!outcome.resultRead)
            outcome.resultProblem =
                QStringLiteral("read %1, sent %2")
                    .arg(QJsonDocument(QJsonArray{QJsonValue(result)})
                             .toJson(QJsonDocument::Compact),
                         QJsonDocument(QJsonArray{sent}).toJson(QJsonDocument::Compact));
    } else if constexpr (std::is_same_v<R, platform::DataSet *>) {
        outcome.resultRead = result && result->RecordCount() == 1 &&
                             result->FieldByName("SIRANO").AsInteger() == 4242;
    } else if constexpr (std::is_same_v<R, platform::MemoryStream *>) {
        outcome.resultRead = result && result->Bytes() == kStreamBytes;
    } else if constexpr (std::is_same_v<R, QJsonArray *>) {
        outcome.resultRead = result && *result == sent.toArray();
    } else {
        outcome.resultRead = result != nullptr;
    }
}

template <class R> std::optional<ParamType> ResultKind()
{
    if constexpr (std::is_void_v<R>)
        return ParamType::None;
    else if constexpr (std::is_same_v<R, int>)
        return ParamType::Integer;
    else if constexpr (std::is_same_v<R, bool>)
        return ParamType::Boolean;
    else if constexpr (std::is_same_v<R, QString>)
        return ParamType::String;
    else if constexpr (std::is_same_v<R, platform::DataSet *>)
        return std::nullopt; // Reader or DataPacket, both read as a table
    else if constexpr (std::is_same_v<R, platform::MemoryStream *>)
        return ParamType::Stream;
    else if constexpr (std::is_same_v<R, QJsonArray *>)
        return ParamType::JsonArray;
    else
        return ParamType::Object;
}

// The sample result the server sends for the declared type; set in the handler and kept for
// the proxy's side of the check.
QJsonValue ResultSample(ParamType type)
{
    switch (type) {
    case ParamType::Integer:
        return 4242;
    case ParamType::Boolean:
        return true;
    case ParamType::String:
        return QStringLiteral("Çağrı sonucu");
    case ParamType::JsonArray:
        return QJsonArray{1, QStringLiteral("İki")};
    default:
        return QJsonValue::Null;
    }
}

template <class R, class... A> ProxyMethod Method(R (TServerMethods1Client::*method)(A...))
{
    ProxyMethod shape;
    shape.parameters = {ParameterShape{Argument<A>::Kind(), Argument<A>::kOut}...};
    shape.resultKind = ResultKind<R>();
    if constexpr (std::is_pointer_v<R>) {
        using T = std::remove_pointer_t<R>;
        if constexpr (requires { T::TypeName; }) {
            shape.resultClass = T::TypeName;
            shape.objectSample = [] { return platform::marshal::Writer().Write(T()); };
        }
    }
    shape.call = [method](TServerMethods1Client &proxy) {
        return [&]<size_t... I>(std::index_sequence<I...>)
        {
            std::tuple<Argument<A>...> arguments{Argument<A>(int(I))...};
            Outcome outcome;
            const QJsonValue sent = ResultSample(ResultKind<R>().value_or(ParamType::Reader));
            if constexpr (std::is_void_v<R>) {
                (proxy.*method)(std::get<I>(arguments).Pass()...);
                outcome.resultRead = true;
            } else {
                ReadResult<R>((proxy.*method)(std::get<I>(arguments).Pass()...), sent, outcome);
            }
            outcome.outputs = {std::get<I>(arguments).Read()...};
            return outcome;
        }
        (std::index_sequence_for<A...>{});
    };
    return shape;
}

#define B2B_METHOD(name)                                                                           \
    {                                                                                              \
        QStringLiteral(#name), Method(&TServerMethods1Client::name)                                \
    }

// Every proxy method, by the name it is known by in the table.
const std::map<QString, ProxyMethod> &ProxyMethods()
{
    static const std::map<QString, ProxyMethod> methods = {
        B2B_METHOD(SepetVer2),
        B2B_METHOD(OncekiSiparisler),
        B2B_METHOD(CariEkstreVer),
        B2B_METHOD(KampanyaliVer2),
        B2B_METHOD(BakiyelerVer2),
        B2B_METHOD(BuyukGetir),
        B2B_METHOD(ResimVer5),
        B2B_METHOD(SAnalPosPdfVer),
        B2B_METHOD(StokAraGetir),
        B2B_METHOD(YenilerVer2),
        B2B_METHOD(SepetEkle2),
        B2B_METHOD(SepetGuncelle2),
        B2B_METHOD(SepetHepsiniSil),
        B2B_METHOD(SepetSatirSil),
        B2B_METHOD(SiparisKaydet),
        B2B_METHOD(SiparisAyrintisi2),
        B2B_METHOD(FaturaGetir),
        B2B_METHOD(FaturaAltGetir),
        B2B_METHOD(Tahsilat),
        B2B_METHOD(SanalposSiranoVer),
        B2B_METHOD(BakiyeDuzenle),
        B2B_METHOD(BakiyeDegistir),
        B2B_METHOD(BakiyeFiyatDegistir),
        B2B_METHOD(SiparisAytintisiDip),
        B2B_METHOD(CariAra),
        B2B_METHOD(SepetSayisi),
        B2B_METHOD(TusSonuclariVer),
        B2B_METHOD(CariSepetVer),
        B2B_METHOD(KayanYaziGetir),
        B2B_METHOD(BannerResimVer),
        B2B_METHOD(BannerResimVer2),
        B2B_METHOD(BannerResimVer3),
        B2B_METHOD(RaporGetir),
        B2B_METHOD(BalonGetir),
        B2B_METHOD(TumSiparislerVer),
        B2B_METHOD(SepetSecimGuncelle),
        B2B_METHOD(MailGonserCari),
        B2B_METHOD(MailGonserCariNormal),
        B2B_METHOD(MobilCariBilgisiGetir),
        B2B_METHOD(AcilisReklamAdet),
        B2B_METHOD(AcilisREklamVer),
        B2B_METHOD(AcilisEkranlarVer2),
        B2B_METHOD(RaporAlinanSiparisler),
        B2B_METHOD(RaporEnCokSatilanStoklar),
        B2B_METHOD(CariDurumVer),
        B2B_METHOD(CariVadeGunGecmismiBul),
        B2B_METHOD(DSServerModuleCreate),
        B2B_METHOD(EchoString),
        B2B_METHOD(ReverseString),
        B2B_METHOD(StokAra),
        B2B_METHOD(SepetVer),
        B2B_METHOD(TeslimVer),
        B2B_METHOD(KargoVer),
        B2B_METHOD(KargolarVer),
        B2B_METHOD(OncekiSiparisler2),
        B2B_METHOD(CariEkstreVer2),
        B2B_METHOD(CariEkstreVer2Baslik),
        B2B_METHOD(YenilerVer),
        B2B_METHOD(VastorYenilerVer),
        B2B_METHOD(YenilerVerMobile),
        B2B_METHOD(KampanyaliVer),
        B2B_METHOD(VastorKampanyaliVer),
        B2B_METHOD(KampanyaliVermMobil),
        B2B_METHOD(DuyuruVer),
        B2B_METHOD(DuyuruVer2),
        B2B_METHOD(BakiyelerVer),
        B2B_METHOD(ResimVer6),
        B2B_METHOD(StokAraBrisal),
        B2B_METHOD(StokAraPelindo2),
        B2B_METHOD(Tolmerk),
        B2B_METHOD(StokAraVastor),
        B2B_METHOD(StokAraPelindo),
        B2B_METHOD(SepetEkle),
        B2B_METHOD(SepetGuncelle),
        B2B_METHOD(CikisGonder),
        B2B_METHOD(Oncekiler),
        B2B_METHOD(SiparisAyrintisi),
        B2B_METHOD(DosyaIndir),
        B2B_METHOD(BelgeIndir),
        B2B_METHOD(BelgeIndir2),
        B2B_METHOD(KurlariAl),
        B2B_METHOD(MobilStokara),
        B2B_METHOD(MobilStokNoAra),
        B2B_METHOD(SepetMobilVer),
        B2B_METHOD(AcilisEkranlarVer),
        B2B_METHOD(MobilStokaraGeri),
        B2B_METHOD(MobilStokaraAdimli),
        B2B_METHOD(DepartmanlariGetir),
        B2B_METHOD(VastordeAra),
        B2B_METHOD(DosyaListesi),
        B2B_METHOD(DosyaListesi2),
        B2B_METHOD(AcilisEkranlariVerData),
        B2B_METHOD(BuyukResimVer),
        B2B_METHOD(HttpResimVer),
        B2B_METHOD(KucukResimVer),
        B2B_METHOD(SifremiUnuttum),
        B2B_METHOD(BalonGetir2),
        B2B_METHOD(MobilSiparisKaydet),
        B2B_METHOD(AramaGonderAl),
        B2B_METHOD(CarileriVer),
        B2B_METHOD(KavrunVer),
        B2B_METHOD(SiparisAlinirmi),
    };
    return methods;
}

#undef B2B_METHOD

// A marshalled type names its unit too ("baglantiu.TSonucBilgisi"); the table only the class.
QString ClassOf(const QString &marshalledType)
{
    return marshalledType.section(QLatin1Char('.'), -1);
}

QString KindName(std::optional<ParamType> kind)
{
    if (!kind)
        return QStringLiteral("table");
    static const char *const names[] = {"String",    "Integer",  "Int64",      "Double",
                                        "Boolean",   "Reader",   "DataPacket", "Stream",
                                        "JsonArray", "Callback", "Object",     "None"};
    return QString::fromLatin1(names[int(*kind)]);
}

// The server's answer for a method: each output and the result a sample of its declared type.
void Answer(const appserver::MethodCall &call, appserver::MethodResult &result,
            const ProxyMethod &proxy)
{
    const server::MethodInfo &method = call.Method();
    for (size_t i = 0; i < method.params.size(); ++i) {
        const server::ParamInfo &p = method.params[i];
        if (!p.out)
            continue;
        // A stream's size output says how many bytes follow.
        if (p.type == ParamType::Int64 && method.result.type == ParamType::Stream)
            result.SetInt64(p.name, kStreamBytes.size());
        else
            result.SetValue(p.name, SampleJson(p.type, int(i)));
    }
    switch (method.result.type) {
    case ParamType::None:
        break;
    case ParamType::Reader:
    case ParamType::DataPacket: {
        auto table = std::make_unique<platform::DataSet>();
        table->AddField("SIRANO", platform::FieldType::Integer);
        table->Fields(0).AppendInt(4242);
        table->Open();
        table->EndAppend();
        result.SetTable(std::move(table));
        break;
    }
    case ParamType::Stream:
        result.SetStream(kStreamBytes);
        break;
    case ParamType::Object:
        result.SetObject(proxy.objectSample ? proxy.objectSample() : QJsonValue());
        break;
    case ParamType::Int64:
        result.SetInt64(5'000'000'099LL);
        break;
    default:
        result.SetValue(ResultSample(method.result.type));
        break;
    }
}

} // namespace

class TestContract : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void coversEveryMethodOfTheTable();
    void proxySendsAndReadsWhatTheTableSays_data();
    void proxySendsAndReadsWhatTheTableSays();

private:
    std::unique_ptr<appserver::ScriptedMethods> m_methods;
    std::unique_ptr<testsupport::TestServer> m_server;
    std::unique_ptr<platform::Connection> m_connection;
    std::unique_ptr<TServerMethods1Client> m_proxy;
};

void TestContract::init()
{
    m_methods = std::make_unique<appserver::ScriptedMethods>();
    m_server = std::make_unique<testsupport::TestServer>(*m_methods);
    m_connection = std::make_unique<platform::Connection>(m_server->connection());
    m_connection->Open();
    m_proxy = std::make_unique<TServerMethods1Client>(m_connection.get());
}

void TestContract::cleanup()
{
    m_proxy.reset();
    m_connection.reset();
    m_server.reset();
    m_methods.reset();
}

void TestContract::coversEveryMethodOfTheTable()
{
    QSet<QString> inTable;
    for (const server::MethodInfo &method : server::ServerMethods())
        inTable.insert(QString::fromLatin1(method.name));
    QSet<QString> inProxy;
    for (const auto &[name, method] : ProxyMethods())
        inProxy.insert(name);
    QCOMPARE(QSet<QString>(inTable).subtract(inProxy), QSet<QString>());
    QCOMPARE(QSet<QString>(inProxy).subtract(inTable), QSet<QString>());
}

void TestContract::proxySendsAndReadsWhatTheTableSays_data()
{
    QTest::addColumn<QString>("name");
    for (const server::MethodInfo &method : server::ServerMethods())
        QTest::newRow(method.name) << QString::fromLatin1(method.name);
}

void TestContract::proxySendsAndReadsWhatTheTableSays()
{
    QFETCH(QString, name);
    const server::MethodInfo *method = server::FindMethod(name);
    QVERIFY(method);
    const auto found = ProxyMethods().find(name);
    QVERIFY2(found != ProxyMethods().end(), "no proxy method");
    const ProxyMethod &proxy = found->second;

    // The C++ signature against the table.
    QCOMPARE(int(proxy.parameters.size()), int(method->params.size()));
    for (size_t i = 0; i < method->params.size(); ++i) {
        const server::ParamInfo &p = method->params[i];
        const QString where = QStringLiteral("parameter %1 (%2)").arg(i).arg(p.name);
        QVERIFY2(proxy.parameters[i].kind == p.type,
                 qPrintable(where + QStringLiteral(": the proxy takes ") +
                            KindName(proxy.parameters[i].kind) +
                            QStringLiteral(", the table says ") + KindName(p.type)));
        QVERIFY2(proxy.parameters[i].out == p.out,
                 qPrintable(where + (p.out ? QStringLiteral(" is an output")
                                           : QStringLiteral(" is an input"))));
    }
    if (proxy.resultKind) {
        QCOMPARE(KindName(proxy.resultKind), KindName(method->result.type));
    } else {
        QVERIFY2(method->result.type == ParamType::Reader ||
                     method->result.type == ParamType::DataPacket,
                 "the proxy returns a table");
    }
    if (method->result.type == ParamType::Object)
        QCOMPARE(ClassOf(QString::fromLatin1(proxy.resultClass)),
                 QString::fromLatin1(method->result.className));

    // The wire: the server decodes the request by the table (a value of another kind is
    // refused there) and answers samples of the declared types.
    m_methods->Handles(name,
                       [&proxy](const appserver::MethodCall &call,
                                appserver::MethodResult &result) { Answer(call, result, proxy); });
    Outcome outcome;
    try {
        outcome = proxy.call(*m_proxy);
    } catch (const platform::Error &e) {
        QFAIL(qPrintable(QStringLiteral("the call failed: ") + e.Message()));
    }
    QCOMPARE(m_methods->CallCount(name), 1);
    const std::optional<appserver::MethodCall> call = m_methods->LastCall(name);
    QVERIFY(call);
    for (size_t i = 0; i < method->params.size(); ++i) {
        const server::ParamInfo &p = method->params[i];
        const QJsonValue sent = call->Parameters().at(qsizetype(i));
        const QString where = QStringLiteral("parameter %1 (%2)").arg(i).arg(p.name);
        if (p.out) {
            QVERIFY2(sent.isNull(), qPrintable(where + QStringLiteral(" goes as null")));
            const QJsonValue expected =
                p.type == ParamType::Int64 && method->result.type == ParamType::Stream
                    ? QJsonValue(double(kStreamBytes.size()))
                    : SampleJson(p.type, int(i));
            QVERIFY2(
                outcome.outputs[i] == expected,
                qPrintable(where + QStringLiteral(" is not read back where the table puts it")));
        } else if (p.type == ParamType::Object) {
            if (!sent.isNull()) {
                QCOMPARE(ClassOf(sent.toObject().value("type").toString()),
                         QString::fromLatin1(p.className ? p.className : "TObject"));
                if (QLatin1String(p.className) == QLatin1String("TSonucBilgisi"))
                    QCOMPARE(sent.toObject().value("fields").toObject().value("FCARINO").toInt(),
                             100 + int(i));
            }
        } else if (p.type == ParamType::Callback) {
            QVERIFY(sent.isNull() || sent.isObject());
        } else {
            QVERIFY2(sent == SampleJson(p.type, int(i)),
                     qPrintable(where + QStringLiteral(" carries another parameter's value")));
        }
    }
    QVERIFY2(outcome.resultRead,
             qPrintable(QStringLiteral("the result is not read back ") + outcome.resultProblem));
}

QTEST_GUILESS_MAIN(TestContract)
#include "test_contract.moc"
