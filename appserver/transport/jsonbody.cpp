#include "jsonbody.h"

#include "requesterror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/core/jsonwriter.h"

#include <string_view>

namespace appserver {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape at `at` (the backslash), or -1.
int Escaped(const QByteArray &body, qsizetype at)
{
    if (at + 6 > body.size() || body[at] != '\\' || body[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = HexDigit(body[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The offset of a "\uXXXX" escape that is half a surrogate pair without its other half, or -1.
// Qt's parser would put a replacement character in its place: a text silently changed.
qsizetype LoneSurrogate(const QByteArray &body)
{
    bool inString = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '"') {
            inString = !inString;
            continue;
        }
        if (!inString || c != '\\')
            continue;
        const int unit = Escaped(body, i);
        if (unit < 0) {
            ++i; // another escape: its second character cannot end the string
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return i; // a low half with no high half before it
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int next = Escaped(body, i + 6);
            if (next < 0xDC00 || next > 0xDFFF)
                return i;
            i += 6; // the pair's low half
        }
        i += 5;
    }
    return -1;
}

} // namespace

QJsonValue ParseJsonBody(const QByteArray &body)
{
    // QJsonDocument reads only arrays and objects at the top; wrapping the body in an array
    // accepts any single value and still rejects two values or trailing text.
    QByteArray wrapped;
    wrapped.reserve(body.size() + 2);
    wrapped.append('[').append(body).append(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError) {
        const int offset = qBound(0, error.offset - 1, int(body.size()));
        throw RequestError(400,
                           QStringLiteral("The request body is not valid JSON (%1 at offset %2)")
                               .arg(error.errorString())
                               .arg(offset));
    }
    if (body.contains("\\u")) {
        if (const qsizetype at = LoneSurrogate(body); at >= 0)
            throw RequestError(400, QStringLiteral("The request body is not valid JSON text (half "
                                                   "a UTF-16 surrogate pair at offset %1)")
                                        .arg(at));
    }
    const QJsonArray values = doc.array();
    if (values.size() != 1)
        throw RequestError(400,
                           values.isEmpty()
                               ? QStringLiteral("The request body is empty; JSON expected")
                               : QStringLiteral("The request body holds more than one JSON value"));
    return values.at(0);
}

} // namespace appserver

namespace appserver {

void WriteJsonText(platform::JsonWriter &writer, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void WriteJsonValue(platform::JsonWriter &writer, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        WriteJsonText(writer, value.toString());
        break;
    case QJsonValue::Double:
        if (value.toDouble() == 0 || value.toInteger(0) != 0)
            writer.Int(value.toInteger());
        else
            writer.Double(value.toDouble());
        break;
    case QJsonValue::Array:
    case QJsonValue::Object: {
        // Compact text of the document: Qt writes strings in full and integers exactly.
        const QByteArray json =
            value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        writer.Raw(std::string_view(json.constData(), size_t(json.size())));
        break;
    }
    default:
        writer.Value(value);
    }
}

} // namespace appserver
