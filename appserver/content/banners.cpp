/*
 * Reads and replaces the three banner pictures in the banner table, at most one row per place.
 * Places 1 and 2 hold GIF pictures and place 3 (bottom) holds a BMP. StoreBanner checks a
 * picture's size, signature and decoding before it deletes the old row and inserts the new one in
 * one transaction. Empty bytes just clear the place.
 */
#include "banners.h"

#include "appserver/data/database.h"
#include "common/core/error.h"

#include <QBuffer>
#include <QImageReader>

namespace appserver::content {
namespace {

const char *FormatOf(BannerSlot slot)
{
    return slot == BannerSlot::Bottom ? "bmp" : "gif";
}

void RequirePicture(BannerSlot slot, const QByteArray &bytes)
{
    if (bytes.size() > kMaxBannerBytes)
        throw platform::Error(QStringLiteral("A banner may have at most %1 bytes, not %2")
                                  .arg(kMaxBannerBytes)
                                  .arg(bytes.size()));
    // Both the leading bytes and a full decode must succeed, so a file with the right signature
    // but unreadable data is refused too.
    const bool signature = slot == BannerSlot::Bottom
                               ? bytes.startsWith("BM")
                               : bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
    // QBuffer takes a non-const QByteArray, hence the copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatOf(slot));
    if (!signature || reader.read().isNull())
        throw platform::Error(
            slot == BannerSlot::Bottom
                ? QStringLiteral("The bottom banner must be a Windows bitmap (BMP)")
                : QStringLiteral("Banner %1 must be a GIF picture").arg(int(slot)));
}

} // namespace

BannerSlot BannerSlotOf(int number)
{
    // For example, 2 becomes BannerSlot(2), while 0 or 4 throws.
    if (number < 1 || number > 3)
        throw platform::Error(
            QStringLiteral("A banner's place is 1 (header), 2 (strip) or 3 (bottom), not %1")
                .arg(number));
    return BannerSlot(number);
}

QByteArray BannerPicture(Database &db, BannerSlot slot)
{
    // A place with no row gives an empty QByteArray.
    return db.Scalar(QStringLiteral("SELECT resim FROM banner WHERE yer = ?"), {int(slot)})
        .toByteArray();
}

void StoreBanner(Database &db, BannerSlot slot, const QByteArray &bytes)
{
    // Empty bytes skip the check: they mean the place is to be cleared.
    if (!bytes.isEmpty())
        RequirePicture(slot, bytes);
    Transaction tx(db);
    // Deleting and then inserting in one transaction keeps at most one row per place. With empty
    // bytes, only the delete runs.
    db.Exec(QStringLiteral("DELETE FROM banner WHERE yer = ?"), {int(slot)});
    if (!bytes.isEmpty())
        db.Exec(QStringLiteral("INSERT INTO banner (yer, tur, resim, degisti) VALUES (?, ?, ?, ?)"),
                {int(slot), QString::fromLatin1(FormatOf(slot)).toUpper(), bytes, NowText()});
    tx.Commit();
}

} // namespace appserver::content
