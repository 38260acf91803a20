// The reading of marshalled objects on arbitrary bytes, as the client reads them from an answer:
// each result of the frame read by one reader (so a "ref" may name an object of an earlier
// result) as the class its "type" names, or as the session record when it names none. An object
// that reads must survive the writer: written, read and written again, it gives the same text.
#include "common/core/error.h"
#include "common/core/marshal.h"
#include "common/core/wirereply.h"
#include "common/contract/mobilstokunit.h"
#include "common/records/baglantiu.h"

#include <QJsonDocument>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using platform::marshal::Reader;
using platform::marshal::Writer;

template <class T> void CheckRoundTrip(const T &object)
{
    const QByteArray text = Writer().Text(object);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        __builtin_trap(); // the writer writes JSON
    std::unique_ptr<T> again;
    try {
        again = Reader().Read<T>(doc.object());
    } catch (const platform::Error &) {
        __builtin_trap(); // what the writer wrote, the reader reads
    }
    if (!again || Writer().Text(*again) != text)
        __builtin_trap();
    // The other form of the writer reads back as well.
    try {
        Reader().Read<T>(Writer().Write(object));
    } catch (const platform::Error &) {
        __builtin_trap();
    }
}

template <class T> void ReadAs(Reader &reader, const QJsonValue &value)
{
    std::unique_ptr<T> object;
    try {
        object = reader.Read<T>(value);
    } catch (const platform::Error &) {
        return;
    }
    if (object)
        CheckRoundTrip(*object);
}

struct Class
{
    const char *typeName;
    void (*read)(Reader &, const QJsonValue &);
};

template <class T> constexpr Class Of()
{
    return {T::TypeName, &ReadAs<T>};
}

constexpr Class kClasses[] = {
    Of<TSonucBilgisi>(),   Of<TSiparisDipAyrinti>(), Of<TTusSonuclari>(),
    Of<TMobilStok>(),      Of<TMobilStoklar>(),      Of<TMobilSepet>(),
    Of<TMobilSepetler>(),  Of<TMobilCariBilgisi>(),  Of<TAcilisEkran>(),
    Of<TAcilisEkranlar>(), Of<TAcilisEkranlariki>(),
};

void Read(Reader &reader, const QJsonValue &value)
{
    const QString type = value.toObject().value(QStringLiteral("type")).toString();
    for (const Class &c : kClasses) {
        if (type == QLatin1String(c.typeName)) {
            c.read(reader, value);
            return;
        }
    }
    ReadAs<TSonucBilgisi>(reader, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<platform::WireReply> reply;
    try {
        reply = std::make_unique<platform::WireReply>(
            QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const platform::Error &) {
        return 0;
    }
    Reader reader;
    for (int i = 0; i < reply->Count(); ++i) {
        QJsonValue value;
        try {
            value = reply->Json(i);
        } catch (const platform::Error &) {
            continue;
        }
        Read(reader, value);
    }
    return 0;
}
