/*
 * Collects what a handler sets as its output parameters and result, one slot per declared output
 * plus one for the result, and writes them as the JSON answer frame. Each setter finds its slot
 * (the last one for the result, by name for an output), checks that the setter suits the declared
 * type, then checks and stores the value. Encode refuses to write while any slot is unset, so a
 * handler that forgets a value raises instead of sending a short frame. The method info is held by
 * reference and must outlive the object.
 */
#include "methodresult.h"

#include <QJsonDocument>

#include "jsonbody.h"
#include "valuecheck.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/jsonwriter.h"
#include "common/contract/methodtable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace appserver {

using server::ParamType;

// One declared output or the result. Which member holds the value depends on the type: tables,
// streams and pre-marshalled objects have their own members, and everything else goes in value.
struct MethodResult::Slot
{
    explicit Slot(const server::ParamInfo *p) : param(p) {}
    const server::ParamInfo *param;
    // Becomes true on the first successful setter; a setter that raises leaves it as it was.
    bool set = false;
    QJsonValue value;                               // scalars, objects, arrays
    QByteArray text;                                // an object already marshalled
    QByteArray stream;                              // Stream
    std::shared_ptr<const platform::DataSet> table; // Reader, DataPacket
};

// Slots follow the declaration order of the parameters, taking only those marked out, and the
// result comes last; a procedure (result type None) gets no result slot.
MethodResult::MethodResult(const server::MethodInfo &method) : m_method(method)
{
    for (const server::ParamInfo &p : method.params)
        if (p.out)
            m_slots.push_back(Slot{&p});
    if (method.result.type != ParamType::None)
        m_slots.push_back(Slot{&method.result});
}

MethodResult::~MethodResult() = default;

QString MethodResult::SlotName(const Slot &slot) const
{
    return QStringLiteral("%1.%2").arg(QLatin1String(m_method.name),
                                       QLatin1String(slot.param->name));
}

MethodResult::Slot &MethodResult::ResultSlot()
{
    if (m_method.result.type == ParamType::None)
        throw platform::Error(QStringLiteral("%1 is a procedure, it has no result")
                                  .arg(QLatin1String(m_method.name)));
    // The constructor pushes the result slot last whenever the method has a result, so back() is
    // that slot.
    return m_slots.back();
}

MethodResult::Slot &MethodResult::OutSlot(std::string_view name)
{
    const auto it = std::find_if(m_slots.begin(), m_slots.end(), [name](const Slot &s) {
        // Slots are searched in declaration order; the first output with this name wins, and a
        // name with no output slot raises, naming the method and the parameter.
        return s.param->out && name == s.param->name;
    });
    if (it == m_slots.end())
        throw platform::Error(QStringLiteral("%1 has no output parameter %2")
                                  .arg(QLatin1String(m_method.name),
                                       QString::fromUtf8(name.data(), qsizetype(name.size()))));
    return *it;
}

void MethodResult::Require(const Slot &slot, std::initializer_list<ParamType> types,
                           const char *setter) const
{
    // The setter name goes into the message, so a SetInt call on a Double result reports which
    // setter was wrong for which slot.
    if (std::find(types.begin(), types.end(), slot.param->type) == types.end())
        throw platform::Error(
            QStringLiteral("%1 is %2, it cannot be set with %3()")
                .arg(SlotName(slot), ExpectedKind(*slot.param), QLatin1String(setter)));
}

void MethodResult::Store(Slot &slot, const QJsonValue &value)
{
    // A second check, on the value itself, after Require checked the kind of setter; on failure
    // the slot keeps its previous value and set flag.
    if (!FitsType(*slot.param, value))
        throw platform::Error(
            QStringLiteral("%1 must be %2, not %3")
                .arg(SlotName(slot), ExpectedKind(*slot.param), DescribeValue(value)));
    slot.value = value;
    slot.set = true;
}

namespace {

QJsonValue FiniteDouble(double value)
{
    // JSON has no NaN or infinity; writing null instead would pass a broken figure as success.
    if (!std::isfinite(value))
        throw platform::Error(
            QStringLiteral("A Double result must be a finite number, not %1").arg(value));
    return QJsonValue(value);
}

} // namespace

void MethodResult::SetString(const QString &value)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::String}, "SetString");
    Store(s, value);
}

void MethodResult::SetInt(qint32 value)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::Integer, ParamType::Int64}, "SetInt");
    // Widened to 64 bits, so the same stored value serves both an Integer and an Int64 slot.
    Store(s, qint64(value));
}

void MethodResult::SetInt64(qint64 value)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::Int64}, "SetInt64");
    Store(s, value);
}

void MethodResult::SetDouble(double value)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::Double}, "SetDouble");
    Store(s, FiniteDouble(value));
}

void MethodResult::SetBool(bool value)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::Boolean}, "SetBool");
    Store(s, value);
}

void MethodResult::SetTable(std::unique_ptr<platform::DataSet> table)
{
    // Ownership moves into a shared pointer to a const table; a null unique pointer gives a null
    // table, which Encode writes as null.
    SetTable(std::shared_ptr<const platform::DataSet>(std::move(table)));
}

void MethodResult::SetTable(std::shared_ptr<const platform::DataSet> table)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::Reader, ParamType::DataPacket}, "SetTable");
    s.table = std::move(table);
    // The value is reset to null; for tables, Encode reads only the table pointer.
    s.value = QJsonValue(QJsonValue::Null);
    s.set = true;
}

void MethodResult::SetStream(const QByteArray &bytes)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::Stream}, "SetStream");
    s.stream = bytes;
    s.set = true;
}

void MethodResult::SetObject(const QJsonValue &object)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::Object}, "SetObject");
    // Only the shape is checked here: the class of a result object is the handler's word.
    if (!object.isNull() && !object.isObject())
        throw platform::Error(QStringLiteral("%1 must be an object or null, not %2")
                                  .arg(SlotName(s), DescribeValue(object)));
    s.value = object;
    s.set = true;
}

void MethodResult::SetObjectText(const QByteArray &marshalled)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::Object}, "SetObjectText");
    const QJsonDocument doc = QJsonDocument::fromJson(marshalled);
    if (!doc.isObject())
        throw platform::Error(QStringLiteral("%1 must be a marshalled object").arg(SlotName(s)));
    // Non-empty text takes precedence over value in Encode, so the marshalled bytes are written as
    // they are; they were parsed here only to check that they form an object.
    s.value = QJsonValue();
    s.text = marshalled;
    s.set = true;
}

void MethodResult::SetJsonArray(const QJsonArray &array)
{
    Slot &s = ResultSlot();
    Require(s, {ParamType::JsonArray}, "SetJsonArray");
    Store(s, array);
}

void MethodResult::SetValue(const QJsonValue &value)
{
    Slot &s = ResultSlot();
    // Tables and streams are left out: they need their own members, which Store does not fill.
    Require(s,
            {ParamType::String, ParamType::Integer, ParamType::Int64, ParamType::Double,
             ParamType::Boolean, ParamType::Object, ParamType::JsonArray},
            "SetValue");
    Store(s, value);
}

void MethodResult::SetString(std::string_view name, const QString &value)
{
    Slot &s = OutSlot(name);
    Require(s, {ParamType::String}, "SetString");
    Store(s, value);
}

void MethodResult::SetInt(std::string_view name, qint32 value)
{
    Slot &s = OutSlot(name);
    Require(s, {ParamType::Integer, ParamType::Int64}, "SetInt");
    Store(s, qint64(value));
}

void MethodResult::SetInt64(std::string_view name, qint64 value)
{
    Slot &s = OutSlot(name);
    Require(s, {ParamType::Int64}, "SetInt64");
    Store(s, value);
}

void MethodResult::SetDouble(std::string_view name, double value)
{
    Slot &s = OutSlot(name);
    Require(s, {ParamType::Double}, "SetDouble");
    Store(s, FiniteDouble(value));
}

void MethodResult::SetBool(std::string_view name, bool value)
{
    Slot &s = OutSlot(name);
    Require(s, {ParamType::Boolean}, "SetBool");
    Store(s, value);
}

void MethodResult::SetValue(std::string_view name, const QJsonValue &value)
{
    // There is no Require here: the value is checked only by FitsType against the parameter's
    // declared type.
    Store(OutSlot(name), value);
}

void MethodResult::SetRawAnswer(int status, QByteArray body)
{
    // Only recorded; Dispatch checks Raw before Encode, so the slots and their set flags are never
    // looked at.
    m_raw = RawAnswer{status, std::move(body)};
}

QByteArray MethodResult::Encode() const
{
    // All slots are checked before anything is written, so a missing value raises with nothing
    // half-encoded.
    for (const Slot &s : m_slots)
        if (!s.set)
            throw platform::Error(QStringLiteral("%1 was not set by the method").arg(SlotName(s)));
    QByteArray out;
    platform::JsonWriter w(out);
    w.BeginObject();
    w.Key("result");
    w.BeginArray();
    for (const Slot &s : m_slots) {
        switch (s.param->type) {
        case ParamType::Reader:
        case ParamType::DataPacket:
            // A null table writes JSON null in its place in the array.
            if (s.table)
                w.Table(*s.table);
            else
                w.Null();
            break;
        case ParamType::Stream: {
            // Streams go out as a base64 string; for example, three bytes become four characters.
            const QByteArray base64 = s.stream.toBase64();
            w.String(std::string_view(base64.constData(), size_t(base64.size())));
            break;
        }
        case ParamType::Double:
            w.Double(s.value.toDouble());
            break;
        case ParamType::Object:
            if (!s.text.isEmpty()) {
                w.Raw(std::string_view(s.text.constData(), size_t(s.text.size())));
                break;
            }
            WriteJsonValue(w, s.value);
            break;
        default:
            WriteJsonValue(w, s.value);
        }
    }
    w.EndArray();
    w.EndObject();
    return out;
}

} // namespace appserver
