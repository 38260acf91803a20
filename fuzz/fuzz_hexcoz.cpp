// The decoding of a picture sent as hexadecimal text, on arbitrary text: the bytes read as UTF-8
// (as the text arrives) and, for characters beyond Latin-1, as UTF-16. What decodes must be what
// Qt's own hexadecimal decoder makes of the same digits.
#include "common/core/error.h"
#include "common/contract/mobilstokunit.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void Check(const QString &text)
{
    QByteArray bytes;
    try {
        bytes = HexCoz(text);
    } catch (const platform::ConversionError &) {
        return;
    }
    if (bytes.size() != (text.size() + 1) / 2)
        __builtin_trap();
    // Every character was a hexadecimal digit, so the text is plain ASCII.
    const QByteArray digits = text.toLatin1();
    const qsizetype even = digits.size() & ~qsizetype(1);
    if (QByteArray::fromHex(digits.left(even)) != bytes.left(even / 2))
        __builtin_trap();
    if (even != digits.size() &&
        bytes.back() != char(QByteArray::fromHex("0" + digits.right(1))[0]))
        __builtin_trap(); // a last single digit is read as one digit
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Check(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString wide(qsizetype(size / 2), Qt::Uninitialized); // the input need not be aligned
    std::memcpy(wide.data(), data, size_t(wide.size()) * sizeof(QChar));
    Check(wide);
    return 0;
}
