/*
 * Implements one prepared server call. The call keeps each parameter as encoded JSON text, wraps
 * those texts into a request body, and sends the body over the connection. It checks the answer's
 * value count and keeps the answer for readers that go by position. Tables, streams, arrays and
 * objects read from the answer are heap objects that the command tracks and frees at its next
 * Execute or on destruction. Set parameters first, then call Execute, then call the readers.
 */
#include "servercommand.h"

#include "platform/connection.h"
#include "common/core/callback.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/jsonwriter.h"
#include "common/core/stream.h"
#include "common/core/wirereply.h"

#include <QJsonDocument>

namespace server {

// Starts every declared parameter as the JSON text null, so a parameter that is never set is still
// sent and the position count stays right.
ServerCommand::ServerCommand(platform::Connection &connection, const MethodInfo &method)
    : m_connection(connection), m_method(method), m_params(method.params.size(), QByteArray("null"))
{
}

ServerCommand::~ServerCommand()
{
    // Frees any result that the caller did not take over through Take or Release.
    ReleaseResults();
}

void ServerCommand::ReleaseResults()
{
    for (const OwnedResult &result : m_owned)
        result.destroy(result.ptr);
    m_owned.clear();
}

void ServerCommand::SetString(int index, const QString &value)
{
    QByteArray &out = m_params[size_t(index)];
    out.clear();
    // The buffer was cleared first, so the writer replaces the old value instead of appending to
    // it.
    platform::JsonWriter(out).String(value);
}

void ServerCommand::SetInt(int index, qint64 value)
{
    QByteArray &out = m_params[size_t(index)];
    out.clear();
    platform::JsonWriter(out).Int(value);
}

void ServerCommand::SetDouble(int index, double value)
{
    QByteArray &out = m_params[size_t(index)];
    out.clear();
    platform::JsonWriter(out).Double(value);
}

void ServerCommand::SetBool(int index, bool value)
{
    QByteArray &out = m_params[size_t(index)];
    out.clear();
    platform::JsonWriter(out).Bool(value);
}

void ServerCommand::SetNull(int index)
{
    m_params[size_t(index)] = QByteArray("null");
}

void ServerCommand::SetCallback(int index, const platform::Callback *callback)
{
    // A null callback is sent as null; any other callback is sent as {"callback":"name"}.
    if (!callback) {
        SetNull(index);
        return;
    }
    QByteArray &out = m_params[size_t(index)];
    out.clear();
    platform::JsonWriter w(out);
    w.BeginObject();
    w.Key("callback");
    w.String(callback->Name());
    w.EndObject();
}

void ServerCommand::SetMarshalled(int index, const QJsonObject &object)
{
    m_params[size_t(index)] = QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void ServerCommand::Execute()
{
    // The previous answer's results are released now, as the callers expect.
    ReleaseResults();
    // The reply and reader are cleared before the call. If Call throws, no stale answer from an
    // earlier run can be read.
    m_reply.reset();
    m_unmarshal = platform::marshal::Reader();

    QByteArray body;
    body.reserve(64);
    // For example, the parameters 5 and an output yield {"_parameters":[5,null]}.
    body.append("{\"_parameters\":[");
    for (size_t i = 0; i < m_params.size(); ++i) {
        if (i)
            body.append(',');
        // Output parameters travel as null whatever was set.
        body.append(m_method.params[i].out ? QByteArray("null") : m_params[i]);
    }
    body.append("]}");

    const QByteArray answer = m_connection.Call(QString::fromLatin1(m_method.name), body);
    auto reply = std::make_unique<platform::WireReply>(answer);
    // The answer is checked before it is stored. A wrong count leaves m_reply empty and throws
    // ProtocolError.
    if (reply->Count() != m_method.ResultCount())
        throw platform::ProtocolError(QStringLiteral("%1 answered %2 values, expected %3")
                                          .arg(QLatin1String(m_method.name))
                                          .arg(reply->Count())
                                          .arg(m_method.ResultCount()));
    m_reply = std::move(reply);
}

QString ServerCommand::String(int position) const
{
    // These readers use m_reply, so they may be called only after an Execute that succeeded.
    return m_reply->String(position);
}

qint32 ServerCommand::Int32(int position) const
{
    return m_reply->Int32(position);
}

qint64 ServerCommand::Int64(int position) const
{
    return m_reply->Int(position);
}

double ServerCommand::Double(int position) const
{
    return m_reply->Double(position);
}

bool ServerCommand::Bool(int position) const
{
    return m_reply->Bool(position);
}

QJsonValue ServerCommand::Json(int position) const
{
    return m_reply->Json(position);
}

platform::DataSet *ServerCommand::Table(int position)
{
    // Keep tracks only a non-null table.
    return Keep(m_reply->Table(position));
}

platform::MemoryStream *ServerCommand::Stream(int position)
{
    // A null answer gives nullptr, and nothing is added to the owned list.
    if (m_reply->IsNull(position))
        return nullptr;
    return Keep(std::make_unique<platform::MemoryStream>(m_reply->Stream(position)));
}

QJsonArray *ServerCommand::JsonArray(int position)
{
    const QJsonValue value = m_reply->Json(position);
    // Null gives nullptr. A value that is not an array throws. An array is copied onto the heap
    // and kept.
    if (value.isNull())
        return nullptr;
    if (!value.isArray())
        throw platform::ConversionError(
            QStringLiteral("Result %1: expected a JSON array").arg(position));
    return Keep(std::make_unique<QJsonArray>(value.toArray()));
}

} // namespace server
